#pragma once

#include "app/state/CueSearch.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vendra {

class AppState;

// Finding and replacing in the cue texts, beside the window: Find Next selects the cue of the
// next match (going round the list), Replace replaces the match found last and finds the next,
// Replace All replaces every match as one undo step and says how many.
class FindReplaceDialog : public QDialog {
    Q_OBJECT

public:
    explicit FindReplaceDialog(AppState& state, QWidget* parent = nullptr);

    QLineEdit& findField() { return *find_; }
    QLineEdit& replaceField() { return *replace_; }
    QCheckBox& matchCase() { return *matchCase_; }
    QCheckBox& wholeWords() { return *wholeWords_; }
    QPushButton& findNextButton() { return *findNext_; }
    QPushButton& replaceButton() { return *replaceOne_; }
    QPushButton& replaceAllButton() { return *replaceAll_; }
    QLabel& status() { return *status_; }
    // The match found last, if any.
    const std::optional<TextMatch>& match() const { return match_; }

    void findNext();
    void replaceCurrent();
    void replaceEverywhere();

    bool event(QEvent* event) override;

private:
    FindOptions options() const;
    TextPosition searchStart() const;
    void retranslate();

    AppState& state_;
    QLabel* findLabel_;
    QLineEdit* find_;
    QLabel* replaceLabel_;
    QLineEdit* replace_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWords_;
    QPushButton* findNext_;
    QPushButton* replaceOne_;
    QPushButton* replaceAll_;
    QLabel* status_;
    std::optional<TextMatch> match_;
};

} // namespace vendra
