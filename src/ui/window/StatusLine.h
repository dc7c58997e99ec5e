#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vendra {

class AppState;
class UpdateChecker;

// The bar under the editor: what the application is doing (ready; download, loading and
// transcription progress with the engine's partial text; done with the number of cues; the
// last failure), a cancel button while busy, the missing-video note, the unsaved mark, the
// video's file name and the support button.
class StatusLine : public QWidget {
    Q_OBJECT

public:
    StatusLine(AppState& state, UpdateChecker& updates, QWidget* parent = nullptr);

    QLabel& phaseLabel() { return *phaseText_; }
    QLabel& partialText() { return *partial_; }
    QProgressBar& progress() { return *progress_; }
    QLabel& phaseIcon() { return *phaseIcon_; }
    QPushButton& cancelButton() { return *cancel_; }
    QLabel& missingVideoNote() { return *missingNote_; }
    QLabel& unsavedMark() { return *unsaved_; }
    QLabel& fileName() { return *fileName_; }

    bool event(QEvent* event) override;

private:
    void refresh();

    AppState& state_;
    QLabel* phaseIcon_;
    QProgressBar* progress_;
    QProgressBar* spinner_;
    QLabel* phaseText_;
    QLabel* partial_;
    QPushButton* cancel_;
    QWidget* missing_;
    QLabel* missingNote_;
    QLabel* unsaved_;
    QLabel* fileName_;
    QPushButton* donate_;
};

} // namespace vendra
