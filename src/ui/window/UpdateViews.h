#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vendra {

class AppState;
class UpdateChecker;

// The strip at the top of the main window while a newer version is known: the version, the
// notes of the newest entry in the interface language, a download button (the download page
// in the browser) and "Not Now".
class UpdateBanner : public QWidget {
    Q_OBJECT

public:
    UpdateBanner(AppState& state, UpdateChecker& updates, QWidget* parent = nullptr);

    QLabel& title() { return *title_; }
    QLabel& notes() { return *notes_; }

    bool event(QEvent* event) override;

private:
    void refresh();

    AppState& state_;
    UpdateChecker& updates_;
    QLabel* title_;
    QLabel* notes_;
    QPushButton* download_;
    QPushButton* dismiss_;
};

// The answer of a check by hand that found nothing newer.
class UpToDateDialog : public QDialog {
    Q_OBJECT

public:
    UpToDateDialog(UpdateChecker& updates, QWidget* parent = nullptr);
};

// The list of changes shown once after an update: every entry of the shipped changelog with
// its date and notes in the interface language.
class WhatsNewDialog : public QDialog {
    Q_OBJECT

public:
    explicit WhatsNewDialog(AppState& state, QWidget* parent = nullptr);
};

} // namespace vendra
