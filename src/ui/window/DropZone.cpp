/*
 * Lays out the invitation shown when nothing is open: a faded symbol, a large title, a wrapping
 * subtitle and three buttons in a column centred between stretches. The choose button only emits
 * chooseFileRequested for the window to handle, while the other two call the state directly. All
 * three buttons are disabled while the state is busy; this is checked on every phase change and on
 * retranslation. The owner sets the drop-target flag during a drag, and paintEvent draws the
 * dashed frame from that flag.
 */
#include "ui/window/DropZone.h"

#include "app/state/AppState.h"
#include "ui/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendra {

// The labels and buttons are made without a parent; adding them to the layout set on this widget
// gives them one.
DropZone::DropZone(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), title_(new QLabel), subtitle_(new QLabel),
      choose_(new QPushButton), openWithout_(new QPushButton), importSRT_(new QPushButton) {
    auto* picture = new QLabel;
    // The picture uses the text colour at half opacity and is drawn at the widget's device pixel
    // ratio, so it stays sharp on dense screens.
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.5);
    picture->setPixmap(symbolPixmap(Symbol::captions, 56, secondary, devicePixelRatioF()));
    picture->setAlignment(Qt::AlignCenter);
    QFont titleFont = title_->font();
    // 1.6 times the default size: a 10 pt font becomes 16 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignCenter);
    subtitle_->setAlignment(Qt::AlignCenter);
    subtitle_->setWordWrap(true);
    subtitle_->setForegroundRole(QPalette::PlaceholderText);
    choose_->setDefault(true);
    choose_->setMinimumHeight(36);
    // Drawn in the highlight colour, and in palette(mid) while disabled, so a busy state shows on
    // the main button.
    choose_->setStyleSheet(QStringLiteral(
        "QPushButton { background: palette(highlight); color: palette(highlighted-text);"
        " border: none; border-radius: 8px; padding: 8px 22px; font-size: 11pt;"
        " font-weight: 600; }"
        "QPushButton:disabled { background: palette(mid); }"));

    // Equal stretches on both sides centre the two secondary buttons in their row.
    auto* secondRow = new QHBoxLayout;
    secondRow->addStretch(1);
    secondRow->addWidget(openWithout_);
    secondRow->addWidget(importSRT_);
    secondRow->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->setSpacing(10);
    buttons->addWidget(choose_, 0, Qt::AlignHCenter);
    buttons->addLayout(secondRow);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 48, 48, 48);
    column->setSpacing(16);
    // Equal stretches above and below keep the whole group vertically centred at any window
    // height.
    column->addStretch(1);
    column->addWidget(picture);
    column->addWidget(title_);
    column->addWidget(subtitle_);
    column->addLayout(buttons);
    column->addStretch(1);

    // The button only emits a signal; the window that owns this widget decides how a file is
    // picked and started.
    connect(choose_, &QPushButton::clicked, this, &DropZone::chooseFileRequested);
    connect(openWithout_, &QPushButton::clicked, &state_, &AppState::openVideoWithoutTranscription);
    connect(importSRT_, &QPushButton::clicked, &state_, &AppState::importSRT);
    // Each phase change may start or end a busy state, so the buttons are checked again.
    connect(&state_, &AppState::phaseChanged, this, &DropZone::refreshEnabled);
    retranslate();
}

// Repaints only when the flag actually changes.
void DropZone::setDropTargeted(bool targeted) {
    if (targeted_ != targeted) {
        targeted_ = targeted;
        update();
    }
}

void DropZone::refreshEnabled() {
    const bool busy = state_.isBusy();
    choose_->setEnabled(!busy);
    openWithout_->setEnabled(!busy);
    importSRT_->setEnabled(!busy);
}

void DropZone::retranslate() {
    title_->setText(text(TextKey::dropTitle));
    subtitle_->setText(text(TextKey::dropSubtitle));
    choose_->setText(text(TextKey::chooseFile));
    openWithout_->setText(text(TextKey::openVideoNoTranscription));
    importSRT_->setText(text(TextKey::importSRT));
    // Ends with refreshEnabled, so the constructor's call also sets the first enabled state.
    refreshEnabled();
}

// LanguageChange arrives when the application's translation changes; the texts are set again and
// the event still goes on to QWidget.
bool DropZone::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    return QWidget::event(event);
}

void DropZone::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Accent colour while a drag hovers; otherwise the text colour at 40% opacity.
    QColor colour = targeted_ ? SymbolColors::accent() : palette().color(QPalette::WindowText);
    if (!targeted_) {
        colour.setAlphaF(0.4);
    }
    QPen pen(colour, 2);
    pen.setDashPattern({4, 4}); // in pen widths: dashes of 8 pixels
    painter.setPen(pen);
    if (targeted_) {
        QColor wash = SymbolColors::accent();
        wash.setAlphaF(0.06);
        painter.setBrush(wash);
    }
    // Inset 24 pixels from each side with 12-pixel corners. The brush is set only while targeted,
    // so otherwise only the dashed outline is drawn.
    painter.drawRoundedRect(QRectF(rect()).adjusted(24, 24, -24, -24), 12, 12);
}

} // namespace vendra
