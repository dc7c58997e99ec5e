#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vendra {

class AppState;

// Shown while nothing is open: an invitation to drop a video, framed by a dashed rounded
// border that turns to the accent colour while a drag hovers, with buttons to choose a file
// and transcribe it, open a video without transcription, or import SRT.
class DropZone : public QWidget {
    Q_OBJECT

public:
    explicit DropZone(AppState& state, QWidget* parent = nullptr);

    void setDropTargeted(bool targeted);
    bool isDropTargeted() const { return targeted_; }

    QPushButton& chooseButton() { return *choose_; }
    QLabel& title() { return *title_; }

    bool event(QEvent* event) override;

signals:
    void chooseFileRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();
    void refreshEnabled();

    AppState& state_;
    bool targeted_ = false;
    QLabel* title_;
    QLabel* subtitle_;
    QPushButton* choose_;
    QPushButton* openWithout_;
    QPushButton* importSRT_;
};

} // namespace vendra
