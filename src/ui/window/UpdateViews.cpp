/*
 * Builds the update views. UpdateBanner shows itself only while UpdateChecker holds an available
 * update and re-reads it on availableChanged and on a language change. Its download button opens
 * UpdateChecker::downloadURL for the installed interface language. "Not Now" calls
 * dismissAvailable, which clears the update, so the same signal hides the banner. UpToDateDialog
 * and WhatsNewDialog build their content once in their constructors and have no refresh. Two
 * helpers make a fixed-size icon label and a wrapping secondary-colour label.
 */
#include "ui/window/UpdateViews.h"

#include "app/state/AppState.h"
#include "ui/Symbols.h"
#include "updates/Changelog.h"
#include "updates/UpdateChecker.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vendra {
namespace {

// The label is fixed to size × size so the icon takes exactly that room. The pixmap is rendered at
// the device pixel ratio of the widget it goes on.
QLabel* pictogram(Symbol symbol, int size, const QColor& color, const QWidget* on) {
    auto* label = new QLabel;
    label->setPixmap(symbolPixmap(symbol, size, color, on->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// Secondary text wraps by default; callers that want one line turn wrapping off.
QLabel* secondary(const QString& content = QString()) {
    auto* label = new QLabel(content);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    return label;
}

} // namespace

UpdateBanner::UpdateBanner(AppState& state, UpdateChecker& updates, QWidget* parent)
    : QWidget(parent), state_(state), updates_(updates), title_(new QLabel), notes_(secondary()),
      download_(new QPushButton), dismiss_(new QPushButton) {
    setObjectName(QStringLiteral("updateBanner"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#updateBanner { background: rgba(31, 111, 235, 31); }"));
    // Undoes the helper's word wrap, so the notes stay on a single line.
    notes_->setWordWrap(false);
    download_->setDefault(true);
    download_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #1f6feb; color: white; border: none; border-radius: 6px;"
        " padding: 4px 14px; } QPushButton:hover { background: #1a5fd0; }"));
    dismiss_->setFlat(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(title_);
    texts->addWidget(notes_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(12);
    row->addWidget(pictogram(Symbol::update, 22, SymbolColors::accent(), this));
    // Stretch 1 on the text column pushes both buttons to the right edge.
    row->addLayout(texts, 1);
    row->addWidget(download_);
    row->addWidget(dismiss_);
    // downloadURL falls back to the site root when the offered link is not on the product site.
    connect(download_, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(updates_.downloadURL(languageCode(installedInterfaceLanguage())));
    });
    // Dismissing clears the available update, which emits availableChanged and so hides the banner
    // through refresh.
    connect(dismiss_, &QPushButton::clicked, &updates_, &UpdateChecker::dismissAvailable);
    connect(&updates_, &UpdateChecker::availableChanged, this, &UpdateBanner::refresh);
    refresh();
}

void UpdateBanner::refresh() {
    // Visibility is set before the early return, so a hidden banner keeps its old texts until the
    // next update arrives.
    setVisible(updates_.available().has_value());
    if (!updates_.available()) {
        return;
    }
    const std::optional<ChangelogEntry> latest = updates_.available()->latest();
    title_->setText(formatText(TextKey::updateAvailableFmt,
                               {QString::fromStdString(latest ? latest->version : "0")}));
    const std::optional<std::string> notes =
        latest ? latest->notes.text(languageCode(installedInterfaceLanguage())) : std::nullopt;
    // Missing or empty notes hide the line. Text is only set when notes exist, so the hidden label
    // may keep earlier text.
    notes_->setVisible(notes && !notes->empty());
    if (notes) {
        notes_->setText(QStringLiteral("— ") + QString::fromStdString(*notes));
    }
    download_->setText(text(TextKey::updateDownloadButton));
    dismiss_->setText(text(TextKey::updateDismiss));
}

bool UpdateBanner::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    return QWidget::event(event);
}

UpToDateDialog::UpToDateDialog(UpdateChecker& updates, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Vendra"));
    // The fixed width makes the wrapped message break at the same place every time.
    setFixedWidth(320);
    auto* title = new QLabel(text(TextKey::updateUpToDateTitle));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    auto* message = secondary(formatText(TextKey::updateUpToDateMessageFmt,
                                         {QString::fromStdString(updates.currentVersion())}));
    message->setAlignment(Qt::AlignCenter);
    auto* support = new QPushButton(symbolIcon(Symbol::heartFill, SymbolColors::support()),
                                    text(TextKey::supportButton));
    support->setFlat(true);
    support->setCursor(Qt::PointingHandCursor);
    connect(support, &QPushButton::clicked, this,
            [&updates] { QDesktopServices::openUrl(updates.site().donationPage); });
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(pictogram(Symbol::done, 38, SymbolColors::success(), this), 0,
                      Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(support, 0, Qt::AlignHCenter);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

WhatsNewDialog::WhatsNewDialog(AppState& state, QWidget* parent) : QDialog(parent) {
    // The language here comes from AppState, while the banner reads installedInterfaceLanguage.
    const std::string_view code = languageCode(state.language());
    setWindowTitle(Changelog::title(code));
    resize(460, 420);
    auto* heading = new QHBoxLayout;
    heading->addWidget(pictogram(Symbol::sparkles, 24, SymbolColors::accent(), this));
    auto* title = new QLabel(Changelog::title(code));
    QFont large = title->font();
    large.setPointSizeF(large.pointSizeF() * 1.4);
    large.setBold(true);
    title->setFont(large);
    heading->addWidget(title, 1);

    auto* list = new QWidget;
    auto* entries = new QVBoxLayout(list);
    entries->setSpacing(12);
    // Each entry gives a row with the bold version on the left and the date on the right. Its
    // notes go below only when they exist and are not empty.
    for (const ChangelogEntry& entry : Changelog::entries()) {
        auto* line = new QHBoxLayout;
        auto* version =
            new QLabel(QStringLiteral("Vendra ") + QString::fromStdString(entry.version));
        QFont bold = version->font();
        bold.setBold(true);
        version->setFont(bold);
        line->addWidget(version);
        line->addStretch(1);
        // formatReleaseDate returns the raw text when it is not a yyyy-MM-dd date.
        line->addWidget(secondary(formatReleaseDate(QString::fromStdString(entry.date), code)));
        entries->addLayout(line);
        if (const auto notes = entry.notes.text(code); notes && !notes->empty()) {
            entries->addWidget(secondary(QString::fromStdString(*notes)));
        }
    }
    // The trailing stretch keeps a short list at the top of the scroll area.
    entries->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    // The list follows the viewport width, so long notes wrap instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->addLayout(heading);
    layout->addWidget(scroll, 1);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

} // namespace vendra
