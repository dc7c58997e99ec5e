/*
 * Lays out the status bar's widgets once and then drives all their visibility and text from one
 * refresh that reads AppState. Every listed state signal and a language change call refresh, and
 * no other code here changes those widgets. The cancel button goes straight to AppState. The
 * details button opens a modal box with the last failure's message and detail. The support button
 * opens the donation page of the UpdateChecker's site.
 */
#include "ui/window/StatusLine.h"

#include "app/state/AppState.h"
#include "app/state/StatusText.h"
#include "ui/Symbols.h"
#include "ui/window/ElidedLabel.h"
#include "updates/UpdateChecker.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace vendra {

StatusLine::StatusLine(AppState& state, UpdateChecker& updates, QWidget* parent)
    : QWidget(parent), state_(state), phaseIcon_(new QLabel), progress_(new QProgressBar),
      spinner_(new QProgressBar), phaseText_(new ElidedLabel), partial_(new QLabel),
      cancel_(new QPushButton), details_(new QPushButton), missing_(new QWidget),
      missingNote_(new QLabel), unsaved_(new QLabel), fileName_(new ElidedLabel),
      donate_(new QPushButton) {
    setObjectName(QStringLiteral("statusLine"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#statusLine { background: palette(window);"
                                 " border-top: 1px solid palette(midlight); }"));
    // refresh maps a fraction from 0 to 1 onto these integer steps, e.g. 0.4237 becomes 423.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setMaximumWidth(240);
    progress_->setMinimumWidth(120);
    progress_->setFixedHeight(10);
    // A range of 0 to 0 makes QProgressBar show a busy animation instead of a value.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(48, 10);
    partial_->setForegroundRole(QPalette::PlaceholderText);
    // An ignored horizontal size policy lets the partial text shrink below its content, so a long
    // tail cannot widen the bar. The minimum width keeps a sliver visible.
    partial_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    partial_->setMinimumWidth(60);
    cancel_->setIcon(symbolIcon(Symbol::xmark));
    cancel_->setIconSize(QSize(12, 12));
    // One font, 0.9 of the normal size, is shared by the cancel and details buttons.
    QFont small = cancel_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    cancel_->setFont(small);
    details_->setFont(small);

    auto* missingRow = new QHBoxLayout(missing_);
    missingRow->setContentsMargins(0, 0, 0, 0);
    missingRow->setSpacing(4);
    auto* missingIcon = new QLabel;
    missingIcon->setPixmap(
        symbolPixmap(Symbol::warning, 16, SymbolColors::caution(), devicePixelRatioF()));
    missingNote_->setStyleSheet(QStringLiteral("color: #e87b0c;"));
    missingNote_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    missingNote_->setMinimumWidth(80);
    missingRow->addWidget(missingIcon);
    missingRow->addWidget(missingNote_, 1);

    QFont caption = unsaved_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    unsaved_->setFont(caption);
    unsaved_->setForegroundRole(QPalette::PlaceholderText);
    fileName_->setForegroundRole(QPalette::PlaceholderText);
    donate_->setFlat(true);
    donate_->setCursor(Qt::PointingHandCursor);
    donate_->setIcon(symbolIcon(Symbol::heart, SymbolColors::support()));
    donate_->setIconSize(QSize(12, 12));
    donate_->setFont(caption);
    donate_->setStyleSheet(QStringLiteral("QPushButton { color: #e53e8a; border: none;"
                                          " padding: 2px 4px; }"));

    // Stretch factors share the spare width 1:3:4 between phase text, partial text and the
    // missing-video note. The final stretch pushes the unsaved mark, the file name and the support
    // button to the right edge.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(phaseIcon_);
    row->addWidget(progress_);
    row->addWidget(spinner_);
    row->addWidget(phaseText_, 1);
    row->addWidget(partial_, 3);
    row->addWidget(cancel_);
    row->addWidget(details_);
    row->addWidget(missing_, 4);
    row->addStretch(1);
    row->addWidget(unsaved_);
    row->addWidget(fileName_);
    row->addWidget(donate_);

    connect(cancel_, &QPushButton::clicked, &state_, &AppState::cancelTranscription);
    connect(details_, &QPushButton::clicked, this, &StatusLine::showDetails);
    // updates is captured by reference, so the UpdateChecker must outlive this widget.
    connect(donate_, &QPushButton::clicked, this,
            [&updates] { QDesktopServices::openUrl(updates.site().donationPage); });
    // Each of these signals triggers the same full refresh. A new state the bar shows needs its
    // signal added here.
    for (auto signal : {&AppState::phaseChanged, &AppState::cuesChanged,
                        &AppState::missingVideoChanged, &AppState::hasUnsavedChangesChanged,
                        &AppState::videoURLChanged, &AppState::isTranscribingChanged}) {
        connect(&state_, signal, this, &StatusLine::refresh);
    }
    refresh();
}

void StatusLine::refresh() {
    using Kind = TranscriptionPhase::Kind;
    const TranscriptionPhase& phase = state_.phase();
    // A download with no positive fraction yet counts as connecting and shows the spinner instead
    // of the bar. Written as !(fraction > 0), a NaN fraction also counts as connecting.
    const bool connecting = phase.kind == Kind::downloadingModel && !(phase.fraction > 0);
    const bool determinate = (phase.kind == Kind::downloadingModel && !connecting) ||
                             phase.kind == Kind::convertingModel ||
                             phase.kind == Kind::loadingModel || phase.kind == Kind::transcribing;
    progress_->setVisible(determinate);
    // Out-of-range fractions are clamped, e.g. 1.2 shows 1000 and -0.1 shows 0.
    progress_->setValue(int(std::clamp(phase.fraction, 0.0, 1.0) * 1000));
    // Phases outside this list and the determinate one, such as ready, show neither bar nor
    // spinner.
    spinner_->setVisible(phase.kind == Kind::extractingAudio || connecting);
    const bool done = phase.kind == Kind::done;
    const bool failed = phase.kind == Kind::failed;
    phaseIcon_->setVisible(done || failed);
    // The pixmap is only rendered when the icon is shown.
    if (done || failed) {
        phaseIcon_->setPixmap(symbolPixmap(done ? Symbol::done : Symbol::warningFill, 16,
                                           done ? SymbolColors::success() : SymbolColors::failure(),
                                           devicePixelRatioF()));
    }
    phaseText_->setText(phaseStatusText(phase, state_.cues().size(), state_.strings()));
    // Only a failure gets its full text as a tooltip. Otherwise the tooltip is cleared so an old
    // message cannot linger.
    phaseText_->setToolTip(failed ? phaseText_->text() : QString());
    details_->setVisible(failed);
    details_->setText(text(TextKey::detailsButton));
    partial_->setVisible(phase.kind == Kind::transcribing);
    // Outside transcription the partial text is cleared as well as hidden.
    partial_->setText(phase.kind == Kind::transcribing ? partialTextTail(phase.text) : QString());

    // Cancel shows while either flag is set, so it covers both the model work and transcription.
    cancel_->setVisible(state_.isBusy() || state_.isTranscribing());
    cancel_->setText(text(TextKey::cancel));
    missing_->setVisible(state_.missingVideo());
    missingNote_->setText(text(TextKey::missingVideoNote));
    missingNote_->setToolTip(text(TextKey::missingVideoNote));
    // No cues means nothing to save, so the mark stays hidden even with unsaved changes.
    unsaved_->setVisible(state_.hasUnsavedChanges() && !state_.cues().empty());
    unsaved_->setText(QStringLiteral("• ") + text(TextKey::unsavedBadge));
    // The label shows only the file name; the tooltip carries the full path.
    fileName_->setVisible(state_.videoURL().has_value());
    fileName_->setText(state_.videoURL()
                           ? QString::fromStdString(state_.videoURL()->filename().string())
                           : QString());
    fileName_->setToolTip(state_.videoURL() ? QString::fromStdString(state_.videoURL()->string())
                                            : QString());
    donate_->setText(text(TextKey::donateLink));
    donate_->setToolTip(text(TextKey::supportButton));
}

void StatusLine::showDetails() {
    // Parented to the top-level window and run modally; exec blocks until OK is pressed.
    QMessageBox box(window());
    box.setObjectName(QStringLiteral("failureDetails"));
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Vendra"));
    box.setText(QString::fromStdString(state_.phase().message));
    // With no detail, no detailed text is set, so QMessageBox shows no "Show Details" button.
    if (!state_.failureDetail().empty()) {
        box.setDetailedText(QString::fromStdString(state_.failureDetail()));
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool StatusLine::event(QEvent* event) {
    // All captions come from text(), so a language change re-runs refresh.
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    return QWidget::event(event);
}

} // namespace vendra
