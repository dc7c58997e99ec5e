#pragma once

#include "ui/preview/MediaPlayerModel.h"

#include <QGraphicsView>
#include <QPointer>
#include <QWidget>

class QGraphicsScene;
class QGraphicsVideoItem;
class QLabel;
class QSlider;
class QToolButton;

namespace vendra {

class AppState;
class SubtitleOverlayItem;

// The picture: a graphics view holding the video item and, above it, the subtitle box. A click
// on the picture (the box lets clicks through) toggles playback.
class VideoView : public QGraphicsView {
    Q_OBJECT

public:
    explicit VideoView(QWidget* parent = nullptr);

signals:
    void clicked();
    void resized();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// The video preview: the application state's player on a black ground with its control bar
// along the bottom of the pane (play and pause, position, time, sound; no full screen), and
// over the picture the lines of the cues on screen at the player's position (all of them where
// cues overlap): near the picture's bottom edge, however much black lies around it, at the
// chosen size scaled with the picture, and above the control bar.
class PlayerPane : public QWidget {
    Q_OBJECT

public:
    explicit PlayerPane(AppState& state, QWidget* parent = nullptr);
    ~PlayerPane() override;

    // The player shown; none without a video.
    MediaPlayerModel* model() const { return model_; }
    // The subtitle box (for the window's tests and screenshots).
    const SubtitleOverlayItem& overlay() const { return *overlay_; }
    VideoView& view() { return *view_; }
    // Where the picture lies in the view.
    QRectF picture() const;

    bool event(QEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void attachPlayer();
    void refreshOverlay();
    void layoutScene();
    void refreshControls();
    void retranslate();

    AppState& state_;
    QPointer<PlayerModel> shown_;
    QPointer<MediaPlayerModel> model_;
    QGraphicsScene* scene_;
    QGraphicsVideoItem* video_;
    SubtitleOverlayItem* overlay_;
    VideoView* view_;
    QWidget* controls_;
    QToolButton* playButton_;
    QSlider* positionSlider_;
    QLabel* timeLabel_;
    QToolButton* muteButton_;
    bool scrubbing_ = false;
    QStringList shownLines_;
};

} // namespace vendra
