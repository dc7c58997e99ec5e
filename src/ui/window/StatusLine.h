#pragma once

#include "ui/window/ElidedLabel.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vendra {

class AppState;
class UpdateChecker;

// The bar under the editor: what the application is doing (ready; connecting, download, loading
// and transcription progress with the engine's partial text; done with the number of cues; the
// last failure with a button that shows it whole with its technical detail), a cancel button
// while busy, the missing-video note, the unsaved mark, the video's file name and the support
// button. No text in it ever widens the window: long ones are cut off with an ellipsis and
// shown whole in their tooltip.
class StatusLine : public QWidget {
    Q_OBJECT

public:
    StatusLine(AppState& state, UpdateChecker& updates, QWidget* parent = nullptr);

    ElidedLabel& phaseLabel() { return *phaseText_; }
    QPushButton& detailsButton() { return *details_; }
    QLabel& partialText() { return *partial_; }
    QProgressBar& progress() { return *progress_; }
    QLabel& phaseIcon() { return *phaseIcon_; }
    QPushButton& cancelButton() { return *cancel_; }
    QLabel& missingVideoNote() { return *missingNote_; }
    QLabel& unsavedMark() { return *unsaved_; }
    ElidedLabel& fileName() { return *fileName_; }

    bool event(QEvent* event) override;

private:
    void refresh();
    void showDetails();

    AppState& state_;
    QLabel* phaseIcon_;
    QProgressBar* progress_;
    QProgressBar* spinner_;
    ElidedLabel* phaseText_;
    QLabel* partial_;
    QPushButton* cancel_;
    QPushButton* details_;
    QWidget* missing_;
    QLabel* missingNote_;
    QLabel* unsaved_;
    ElidedLabel* fileName_;
    QPushButton* donate_;
};

} // namespace vendra
