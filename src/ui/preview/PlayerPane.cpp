/*
 * Shows the application state's current player as a video item filling a graphics view, with a
 * subtitle box above the picture and a translucent control bar laid over the bottom of the pane.
 * attachPlayer rewires signals whenever the state's player changes. Position ticks then drive
 * refreshOverlay, which rebuilds the cue lines and re-lays the scene, and refreshControls, which
 * sets icons, slider and time text. layoutScene recomputes the scene rect, the overlay's font and
 * position and the bar's geometry whenever the view or pane is resized, shown, or the video's
 * native size changes. Only a MediaPlayerModel receives the video sink and drives the controls;
 * any other player still drives the subtitle overlay.
 */
#include "ui/preview/PlayerPane.h"

#include "app/state/AppState.h"
#include "ui/Symbols.h"
#include "ui/preview/MediaPlayerModel.h"
#include "ui/preview/OverlayLayout.h"
#include "ui/preview/SubtitleOverlay.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsVideoItem>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vendra {
namespace {

// Height in pixels of the control bar; layoutScene uses it both to size the bar at the pane's
// bottom and as the margin passed to overlayBottom.
constexpr int controlBarHeight = 34;

QString clockText(double seconds) {
    // Written as a negated comparison so NaN, which fails every comparison, is also shown as zero
    // along with negative times.
    if (!(seconds > 0)) {
        seconds = 0;
    }
    // Works in whole tenths, truncating. For 3725.47 s that is 37254 tenths: hours 1, minutes 62 %
    // 60 = 2, seconds 3725 % 60 = 5, tenth 4, giving "1:02:05.4".
    const auto tenths = static_cast<long long>(seconds * 10);
    const long long hours = tenths / 36000;
    const long long minutes = tenths / 600 % 60;
    const long long secs = tenths / 10 % 60;
    const QString rest = QStringLiteral("%1:%2.%3")
                             .arg(minutes, 2, 10, QLatin1Char('0'))
                             .arg(secs, 2, 10, QLatin1Char('0'))
                             .arg(tenths % 10);
    // Hours are prefixed unpadded and only when nonzero, so times under an hour read like
    // "02:05.4".
    return hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(rest) : rest;
}

} // namespace

// Scroll bars off and top-left alignment keep the scene rect, which layoutScene sets to exactly
// the viewport size, mapped one to one onto the viewport.
VideoView::VideoView(QWidget* parent) : QGraphicsView(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(Qt::black);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                   QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Click focus lets a click on the picture take keyboard focus away from other widgets.
    setFocusPolicy(Qt::ClickFocus);
}

// The scene sees the press first. A left press anywhere emits clicked because the subtitle item
// accepts no mouse buttons.
void VideoView::mousePressEvent(QMouseEvent* event) {
    QGraphicsView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit clicked();
    }
}

// Emitted after the base resize so the viewport already has its new size when PlayerPane lays out
// the scene.
void VideoView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    emit resized();
}

PlayerPane::PlayerPane(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), scene_(new QGraphicsScene(this)),
      video_(new QGraphicsVideoItem), overlay_(new SubtitleOverlayItem), view_(new VideoView(this)),
      controls_(new QWidget(this)), playButton_(new QToolButton),
      positionSlider_(new QSlider(Qt::Horizontal)), timeLabel_(new QLabel),
      muteButton_(new QToolButton) {
    // Auto-filled black background so no other colour shows around the view while the pane is laid
    // out.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);

    scene_->setBackgroundBrush(Qt::black);
    scene_->addItem(video_);
    scene_->addItem(overlay_);
    video_->setAspectRatioMode(Qt::KeepAspectRatio);
    // A Z value of 1 stacks the subtitle box above the video item, which keeps the default 0.
    overlay_->setZValue(1);
    // Stays hidden until refreshOverlay finds at least one line to show.
    overlay_->setVisible(false);
    view_->setScene(scene_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    // The control bar lies over the bottom of the picture.
    controls_->setObjectName(QStringLiteral("playerControls"));
    controls_->setAttribute(Qt::WA_StyledBackground);
    controls_->setStyleSheet(
        QStringLiteral("#playerControls { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 rgba(0,0,0,90), stop:1 rgba(0,0,0,190)); }"
                       "QToolButton { border: none; padding: 3px; border-radius: 5px; }"
                       "QToolButton:hover { background: rgba(255,255,255,40); }"
                       "QLabel { color: white; }"));
    auto* bar = new QHBoxLayout(controls_);
    bar->setContentsMargins(8, 2, 10, 2);
    bar->setSpacing(8);
    playButton_->setIconSize(QSize(20, 20));
    playButton_->setAutoRaise(true);
    playButton_->setFocusPolicy(Qt::NoFocus);
    muteButton_->setIconSize(QSize(18, 18));
    muteButton_->setAutoRaise(true);
    muteButton_->setFocusPolicy(Qt::NoFocus);
    positionSlider_->setFocusPolicy(Qt::NoFocus);
    // The slider counts milliseconds. It stays at an empty range until refreshControls learns a
    // duration.
    positionSlider_->setRange(0, 0);
    QFont digits = timeLabel_->font();
    digits.setStyleHint(QFont::Monospace);
    digits.setFamily(QStringLiteral("monospace"));
    digits.setPointSizeF(digits.pointSizeF() * 0.9);
    timeLabel_->setFont(digits);
    bar->addWidget(playButton_);
    bar->addWidget(positionSlider_, 1);
    bar->addWidget(timeLabel_);
    bar->addWidget(muteButton_);

    connect(playButton_, &QToolButton::clicked, this, [this] {
        if (model_) {
            model_->togglePlayback();
        }
    });
    connect(muteButton_, &QToolButton::clicked, this, [this] {
        if (model_) {
            model_->setMuted(!model_->isMuted());
            // Refreshed by hand, since no mute signal is connected here, so the speaker icon flips
            // at once.
            refreshControls();
        }
    });
    // scrubbing_ marks a drag in progress, so valueChanged turns slider movement into seeks only
    // while the user holds the handle.
    connect(positionSlider_, &QSlider::sliderPressed, this, [this] { scrubbing_ = true; });
    connect(positionSlider_, &QSlider::sliderReleased, this, [this] { scrubbing_ = false; });
    // Converts milliseconds to seconds, e.g. 12500 seeks to 12.5 s. Values written by
    // refreshControls are signal-blocked, so playback ticks never seek.
    connect(positionSlider_, &QSlider::valueChanged, this, [this](int milliseconds) {
        if (model_ && (scrubbing_ || positionSlider_->isSliderDown())) {
            model_->seek(milliseconds / 1000.0);
        }
    });
    // Page steps from clicking the groove have already moved sliderPosition, so that position is
    // sought directly. Drag moves are left to valueChanged.
    connect(positionSlider_, &QSlider::actionTriggered, this, [this](int action) {
        // A click on the groove jumps there.
        if (model_ && action != QAbstractSlider::SliderMove &&
            action != QAbstractSlider::SliderNoAction) {
            model_->seek(positionSlider_->sliderPosition() / 1000.0);
        }
    });
    connect(view_, &VideoView::clicked, this, [this] {
        if (model_) {
            model_->togglePlayback();
        }
    });
    // The view reports its own resizes because its viewport size, not the pane's, defines the
    // scene rect.
    connect(view_, &VideoView::resized, this, &PlayerPane::layoutScene);
    // Queued: the video's size arrives from the decoder's side of the player.
    connect(video_, &QGraphicsVideoItem::nativeSizeChanged, this, &PlayerPane::layoutScene,
            Qt::QueuedConnection);

    connect(&state_, &AppState::playerChanged, this, &PlayerPane::attachPlayer);
    connect(&state_, &AppState::cuesChanged, this, &PlayerPane::refreshOverlay);
    connect(&state_, &AppState::previewSubtitleSizeChanged, this, &PlayerPane::refreshOverlay);
    // Picks up whatever player the state already holds, then sets the button icons and tooltips
    // for the first time.
    attachPlayer();
    retranslate();
}

// The pane does not own the model, so the model is told to stop feeding the video item's sink
// before that item is destroyed with the scene.
PlayerPane::~PlayerPane() {
    if (model_) {
        model_->setVideoSink(nullptr);
    }
}

void PlayerPane::attachPlayer() {
    // Re-entry with the same player does nothing, so repeated playerChanged signals never
    // duplicate connections.
    if (state_.player() == shown_) {
        return;
    }
    if (shown_) {
        // Drops every connection from the previous player to this pane, including the lambda and
        // the model-only signals.
        disconnect(shown_, nullptr, this, nullptr);
    }
    if (model_) {
        // The previous media player releases the sink before a new one takes it.
        model_->setVideoSink(nullptr);
    }
    shown_ = state_.player();
    // Null for players that are not a MediaPlayerModel. The pane then shows only the overlay, with
    // the controls disabled.
    model_ = dynamic_cast<MediaPlayerModel*>(shown_.data());
    if (shown_) {
        // The overlay follows any player's position; the picture and the controls need the
        // media player.
        connect(shown_, &PlayerModel::currentTimeChanged, this, [this] {
            refreshOverlay();
            refreshControls();
        });
    }
    if (model_) {
        model_->setVideoSink(video_->videoSink());
        connect(model_, &MediaPlayerModel::playbackStateChanged, this,
                &PlayerPane::refreshControls);
        connect(model_, &PlayerModel::durationChanged, this, &PlayerPane::refreshControls);
    }
    // Both refreshes run even with no player, resetting the overlay and controls to their empty
    // state.
    refreshOverlay();
    refreshControls();
}

void PlayerPane::refreshOverlay() {
    // Reads the state's player, not model_, so any player type positions the subtitles; with none,
    // the time is 0.
    const double now = state_.player() ? state_.player()->currentTime() : 0;
    shownLines_.clear();
    // Every cue covering the time contributes all its lines, in cue order then line order, so
    // overlapping cues stack in one box.
    for (const SubtitleCue* cue : cuesOnScreen(state_.cues(), now)) {
        for (const std::string& line : cue->lines) {
            shownLines_ << QString::fromStdString(line);
        }
    }
    overlay_->setText(shownLines_.join(QLatin1Char('\n')));
    overlay_->setVisible(!shownLines_.isEmpty());
    // New text changes the box size, so the scene is laid out again to re-centre it.
    layoutScene();
}

void PlayerPane::layoutScene() {
    const QSize area = view_->viewport()->size();
    // Scene coordinates equal viewport pixels; the video item fills them and keeps the aspect
    // ratio inside.
    scene_->setSceneRect(0, 0, area.width(), area.height());
    video_->setPos(0, 0);
    video_->setSize(QSizeF(area));
    // The rectangle the picture actually occupies within the viewport, used to scale the font and
    // to place the box over the picture rather than the black bars.
    const QRectF picture = pictureRect(QSizeF(area), video_->nativeSize());
    overlay_->setFontPixelSize(overlayFontPixels(fontPointSize(state_.previewSubtitleSize()),
                                                 picture, shownLines_, overlay_->font()));
    const QRectF box = overlay_->boundingRect();
    // Centred on the picture and raised so its bottom sits at overlayBottom, rounded to whole
    // pixels.
    overlay_->setPos(
        std::round(picture.center().x() - box.width() / 2),
        std::round(overlayBottom(picture, area.height(), controlBarHeight) - box.height()));
    // The bar uses the pane's own size and is raised above the view so it is drawn over the
    // picture.
    controls_->setGeometry(0, height() - controlBarHeight, width(), controlBarHeight);
    controls_->raise();
}

QRectF PlayerPane::picture() const {
    return pictureRect(QSizeF(view_->viewport()->size()), video_->nativeSize());
}

void PlayerPane::refreshControls() {
    // With no media player everything reads as stopped, zero length and disabled.
    const bool playing = model_ && model_->isPlaying();
    playButton_->setIcon(symbolIcon(playing ? Symbol::pause : Symbol::play, Qt::white));
    playButton_->setToolTip(text(playing ? TextKey::pause : TextKey::play));
    playButton_->setEnabled(model_ != nullptr);
    const double length = model_ ? model_->duration() : 0;
    const double now = model_ ? model_->currentTime() : 0;
    positionSlider_->setEnabled(model_ != nullptr && length > 0);
    // Seconds become milliseconds, e.g. 90.5 s gives a range of 0..90500.
    positionSlider_->setRange(0, static_cast<int>(std::llround(length * 1000)));
    // Leaves the handle alone while the user holds it, so playback ticks don't snap it back
    // mid-drag.
    if (!positionSlider_->isSliderDown()) {
        // Blocking signals keeps this programmatic update from reaching the valueChanged seek
        // handler.
        const QSignalBlocker quiet(positionSlider_);
        positionSlider_->setValue(static_cast<int>(std::llround(now * 1000)));
    }
    timeLabel_->setText(clockText(now) + QStringLiteral(" / ") + clockText(length));
    const bool sound = model_ && model_->hasAudioOutput();
    // The mute button appears only when the media player reports an audio output.
    muteButton_->setVisible(sound);
    muteButton_->setIcon(
        symbolIcon(model_ && model_->isMuted() ? Symbol::speakerOff : Symbol::speaker, Qt::white));
}

void PlayerPane::retranslate() {
    refreshControls();
}

// The base handler still runs for every event after the pane's own handling.
bool PlayerPane::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        layoutScene();
    }
    return QWidget::event(event);
}

void PlayerPane::keyPressEvent(QKeyEvent* event) {
    // Space toggles playback only with a media player; every other key, and Space without one,
    // goes to QWidget.
    if (event->key() == Qt::Key_Space && model_) {
        model_->togglePlayback();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vendra
