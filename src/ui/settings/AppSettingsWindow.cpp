/*
 * A fixed-width settings dialog with three tabs: general (interface language, open and export
 * folders, update checks), models, and support links. Controls write straight into AppState or
 * UpdateChecker. AppState's change signals call refreshGeneral, which writes the values back into
 * the widgets with signals blocked. FolderRow wraps a read/write callback pair for an optional
 * folder. ModelsTab lists each model with its disk size, a delete or download button and download
 * progress; it reads and removes files through a ModelDisk and asks through a replaceable
 * confirmDeletion callback. All texts are reapplied on a LanguageChange event.
 */
#include "ui/settings/AppSettingsWindow.h"

#include "app/ModelStore.h"
#include "app/state/AppState.h"
#include "app/state/ModelSizes.h"
#include "app/state/StatusText.h"
#include "localization/AppLanguage.h"
#include "ui/Symbols.h"
#include "updates/UpdateChecker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace vendra {
namespace {

QLabel* sectionHeading() {
    auto* label = new QLabel;
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Smaller type in the placeholder text colour, for secondary lines such as paths and sizes.
QLabel* smallSecondary() {
    auto* label = new QLabel;
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QFrame* groupBox(QLayout* content) {
    auto* frame = new QFrame;
    // The object name matches the #settingsGroup selector in the window's style sheet, which gives
    // these frames their rounded bordered background.
    frame->setObjectName(QStringLiteral("settingsGroup"));
    frame->setLayout(content);
    return frame;
}

// A default-constructed colour is passed through to symbolIcon when none is given.
QToolButton* iconButton(Symbol symbol, const QColor& color = QColor()) {
    auto* button = new QToolButton;
    button->setIcon(symbolIcon(symbol, color));
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    return button;
}

// Maps the model's display text key id back to a TextKey and returns that localized text.
QString modelName(WhisperModel model) {
    return text(*textKeyFromId(displayTextKey(model)));
}

} // namespace

// Binds the disk operations to ModelStore's static functions; ModelsTab only ever calls them
// through the ModelDisk it was given.
ModelDisk ModelDisk::standard() {
    return {.sizeOnDisk = [](WhisperModel model) { return ModelStore::sizeOnDisk(model); },
            .remove = [](WhisperModel model) { ModelStore::deleteModel(model); }};
}

// Sizes are formatted in the locale of the installed interface language.
QString fileSizeText(std::int64_t bytes) {
    return sizeText(bytes,
                    QLocale(QLatin1String(languageCode(installedInterfaceLanguage()).data())));
}

// ---- Folder rows ------------------------------------------------------------------------------

FolderRow::FolderRow(TextKey title, TextKey defaultText,
                     std::function<std::optional<std::filesystem::path>()> read,
                     std::function<void(const std::optional<std::filesystem::path>&)> write,
                     QWidget* parent)
    : QWidget(parent), titleKey_(title), defaultKey_(defaultText), read_(std::move(read)),
      write_(std::move(write)), title_(new QLabel), path_(smallSecondary()),
      reset_(iconButton(Symbol::reset)), choose_(iconButton(Symbol::folder)) {
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(title_);
    texts->addWidget(path_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(texts, 1);
    row->addWidget(reset_);
    row->addWidget(choose_);
    // With an ignored horizontal policy, a long path cannot widen the row; refresh elides it to
    // whatever width the label receives, at least 40.
    path_->setMinimumWidth(40);
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(reset_, &QToolButton::clicked, this, [this] {
        // Writing no folder returns the setting to its default, and the refresh shows the default
        // text and hides this button.
        write_(std::nullopt);
        refresh();
    });
    connect(choose_, &QToolButton::clicked, this, &FolderRow::choose);
    refresh();
}

void FolderRow::choose() {
    QFileDialog dialog(window());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, text(TextKey::chooseFolderPrompt));
    // The dialog opens at the current custom folder when one is set, otherwise at its own default
    // directory.
    if (const auto current = read_()) {
        dialog.setDirectory(QString::fromStdString(current->string()));
    }
    // Cancelling, or accepting with no selection, leaves the setting untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    write_(std::filesystem::path(dialog.selectedFiles().front().toStdString()));
    refresh();
}

void FolderRow::refresh() {
    title_->setText(text(titleKey_));
    const std::optional<std::filesystem::path> folder = read_();
    // A custom folder shows its path; no folder shows the localized default description instead.
    const QString shown = folder ? QString::fromStdString(folder->string()) : text(defaultKey_);
    path_->setText(
        path_->fontMetrics().elidedText(shown, Qt::ElideMiddle, std::max(40, path_->width())));
    path_->setToolTip(shown);
    // The reset button appears only when a custom folder is set.
    reset_->setVisible(folder.has_value());
    reset_->setToolTip(text(TextKey::resetPathHelp));
    choose_->setToolTip(text(TextKey::choosePathHelp));
}

void FolderRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Elision depends on the label's width, so the text is recomputed on every resize.
    refresh();
}

// ---- Models tab -------------------------------------------------------------------------------

ModelsTab::ModelsTab(AppState& state, ModelDisk disk, QWidget* parent)
    : QWidget(parent), state_(state), disk_(std::move(disk)), heading_(sectionHeading()) {
    // The default confirmation is a modal dialog. Being a public member, it can be replaced so
    // askToDelete runs without one.
    confirmDeletion = [this](WhisperModel model) { return confirmWithDialog(model); };
    auto* list = new QVBoxLayout;
    list->setContentsMargins(12, 8, 8, 8);
    list->setSpacing(8);
    bool first = true;
    for (WhisperModel model : allWhisperModels) {
        // A sunken rule separates consecutive rows and is never placed above the first.
        if (!first) {
            auto* line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            list->addWidget(line);
        }
        first = false;
        // Positional initialisation, so the order must follow Row's members: name, size, remove,
        // download, progress box, bar, percent, stop.
        Row row{new QLabel,
                smallSecondary(),
                iconButton(Symbol::trash, SymbolColors::failure()),
                iconButton(Symbol::download, SymbolColors::accent()),
                new QWidget,
                new QProgressBar,
                new QLabel,
                iconButton(Symbol::xmark, SymbolColors::failure())};
        // Progress is kept in thousandths, e.g. a fraction of 0.4567 becomes 456.
        row.progress->setRange(0, 1000);
        row.progress->setTextVisible(false);
        row.progress->setFixedWidth(60);
        row.progress->setFixedHeight(8);
        auto* progressRow = new QHBoxLayout(row.progressBox);
        progressRow->setContentsMargins(0, 0, 0, 0);
        progressRow->addWidget(row.progress);
        progressRow->addWidget(row.percent);
        progressRow->addWidget(row.stop);
        // Stop cancels the state's current download; only the downloading model's row shows it.
        connect(row.stop, &QToolButton::clicked, &state_, &AppState::cancelModelDownload);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(row.name);
        texts->addWidget(row.size);
        auto* line = new QHBoxLayout;
        line->addLayout(texts, 1);
        line->addWidget(row.remove);
        line->addWidget(row.progressBox);
        line->addWidget(row.download);
        list->addLayout(line);
        connect(row.remove, &QToolButton::clicked, this, [this, model] { askToDelete(model); });
        connect(row.download, &QToolButton::clicked, this,
                [this, model] { state_.downloadModel(model); });
        // rows_ maps each model to its widgets; refreshRows walks it.
        rows_.emplace(model, row);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(heading_);
    layout->addWidget(groupBox(list));
    layout->addStretch(1);

    // A change of downloading model means a download started or ended, so disk sizes are re-read.
    // Progress, phase and transcription changes only re-render from the cached sizes.
    connect(&state_, &AppState::downloadingModelChanged, this, &ModelsTab::refreshSizes);
    connect(&state_, &AppState::downloadProgressChanged, this, &ModelsTab::refreshRows);
    connect(&state_, &AppState::phaseChanged, this, &ModelsTab::refreshRows);
    connect(&state_, &AppState::isTranscribingChanged, this, &ModelsTab::refreshRows);
    // Sets texts and renders rows, but sizes stay empty until the first Show event calls
    // refreshSizes.
    retranslate();
}

void ModelsTab::refreshSizes() {
    for (WhisperModel model : allWhisperModels) {
        // A model without a size is treated as absent from disk and dropped from the cache.
        if (const std::optional<std::int64_t> size = disk_.sizeOnDisk(model)) {
            modelSizes_[model] = *size;
        } else {
            modelSizes_.erase(model);
        }
    }
    refreshRows();
}

void ModelsTab::refreshRows() {
    // Deletion and downloads are blocked while the state is busy or transcribing.
    const bool busy = state_.isBusy() || state_.isTranscribing();
    for (auto& [model, row] : rows_) {
        row.name->setText(modelName(model));
        const auto size = modelSizes_.find(model);
        const bool onDisk = size != modelSizes_.end();
        const bool downloading = state_.downloadingModel() == model;
        const ModelSizes expected = vendra::modelSizes(model);
        // On disk: the actual size. Otherwise: "not downloaded" followed by the expected download
        // and on-disk sizes.
        row.size->setText(
            onDisk ? formatText(TextKey::modelOnDiskFmt, {fileSizeText(size->second)})
                   : text(TextKey::notDownloaded) + QStringLiteral(" · ") +
                         formatText(TextKey::modelSizesFmt, {fileSizeText(expected.download),
                                                             fileSizeText(expected.onDisk)}));
        row.remove->setVisible(onDisk);
        row.remove->setEnabled(!busy);
        row.remove->setToolTip(text(TextKey::deleteModelHelp));
        row.remove->setAccessibleName(text(TextKey::deleteModelHelp) + QStringLiteral(": ") +
                                      modelName(model));
        // Progress shows only in the row of the model being downloaded, and only while its files
        // are not yet on disk.
        row.progressBox->setVisible(!onDisk && downloading);
        // Every row receives the same progress value, but only the downloading row shows it.
        row.progress->setValue(int(state_.downloadProgress() * 1000));
        row.percent->setText(QString::number(wholePercent(state_.downloadProgress())) +
                             QStringLiteral(" %"));
        row.stop->setToolTip(text(TextKey::cancel));
        row.stop->setAccessibleName(text(TextKey::cancel) + QStringLiteral(": ") +
                                    modelName(model));
        row.download->setVisible(!onDisk && !downloading);
        // While any model downloads, every download button is disabled, so at most one download is
        // started from here.
        row.download->setEnabled(!busy && !state_.downloadingModel());
        row.download->setToolTip(text(TextKey::downloadModelHelp));
    }
}

void ModelsTab::askToDelete(WhisperModel model) {
    // modelToDelete_ names the model for as long as the confirmation callback runs, then is
    // cleared whatever the answer.
    modelToDelete_ = model;
    const bool confirmed = confirmDeletion(model);
    modelToDelete_.reset();
    if (confirmed) {
        // Any exception from removal is swallowed; the sizes re-read right after show whether the
        // files are gone.
        try {
            disk_.remove(model);
        } catch (...) {
            // The refreshed sizes show whether the model is still there.
        }
        refreshSizes();
    }
}

bool ModelsTab::confirmWithDialog(WhisperModel model) {
    const auto size = modelSizes_.find(model);
    // An unknown size yields an empty string in the delete button's label.
    const QString sizeText = size == modelSizes_.end() ? QString() : fileSizeText(size->second);
    QMessageBox box(window());
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Vendra"));
    box.setText(formatText(TextKey::deleteConfirmTitleFmt, {modelName(model)}));
    box.setInformativeText(text(TextKey::deleteConfirmMessage));
    QPushButton* remove = box.addButton(formatText(TextKey::deleteButtonFmt, {sizeText}),
                                        QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(text(TextKey::cancel), QMessageBox::RejectRole);
    // Cancel is the default button, so pressing Enter does not delete.
    box.setDefaultButton(cancel);
    box.exec();
    // True only when the delete button itself was clicked; closing the box or choosing Cancel
    // returns false.
    return box.clickedButton() == remove;
}

void ModelsTab::retranslate() {
    heading_->setText(text(TextKey::modelsSection));
    refreshRows();
}

bool ModelsTab::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    } else if (event->type() == QEvent::Show) {
        // Sizes are re-read each time the tab is shown, picking up changes made while it was
        // hidden.
        refreshSizes();
    }
    return QWidget::event(event);
}

// ---- The window -------------------------------------------------------------------------------

AppSettingsWindow::AppSettingsWindow(AppState& state, UpdateChecker& updates, ModelDisk disk,
                                     QWidget* parent)
    : QDialog(parent), state_(state), updates_(updates), tabs_(new QTabWidget),
      models_(new ModelsTab(state, std::move(disk))) {
    // Fixed width; FolderRow elides paths to fit it.
    setFixedWidth(480);
    setMinimumHeight(420);
    setStyleSheet(QStringLiteral("#settingsGroup { background: palette(base);"
                                 " border: 1px solid palette(midlight); border-radius: 8px; }"));
    tabs_->setDocumentMode(true);
    tabs_->setIconSize(QSize(18, 18));
    // Tabs start without text; retranslate sets texts by index 0, 1, 2, so this order must match.
    tabs_->addTab(makeGeneralTab(), symbolIcon(Symbol::gear), QString());
    tabs_->addTab(models_, symbolIcon(Symbol::chip), QString());
    tabs_->addTab(makeSupportTab(), symbolIcon(Symbol::heart, SymbolColors::support()), QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(tabs_);

    connect(&state_, &AppState::languageChanged, this, &AppSettingsWindow::refreshGeneral);
    connect(&state_, &AppState::autoCheckUpdatesChanged, this, &AppSettingsWindow::refreshGeneral);
    connect(&state_, &AppState::openDirectoryChanged, this, &AppSettingsWindow::refreshGeneral);
    connect(&state_, &AppState::exportDirectoryChanged, this, &AppSettingsWindow::refreshGeneral);
    retranslate();
}

QWidget* AppSettingsWindow::makeGeneralTab() {
    auto* tab = new QWidget;
    language_ = new QComboBox;
    for (AppLanguage language : allAppLanguages) {
        // Items are filled in allAppLanguages order, so a combo index maps straight back into that
        // list.
        language_->addItem(QString(), QString::fromUtf8(rawValue(language).data()));
    }
    // activated fires only on a user choice, not on setCurrentIndex, so refreshGeneral's updates
    // never call setLanguage.
    connect(language_, &QComboBox::activated, this,
            [this](int index) { state_.setLanguage(allAppLanguages[size_t(index)]); });
    auto* languageBox = new QVBoxLayout;
    languageBox->setContentsMargins(12, 10, 12, 10);
    languageBox->addWidget(language_);

    // Each row reads and writes its folder through AppState; the state's directory signals then
    // refresh both rows via refreshGeneral.
    openRow_ = new FolderRow(
        TextKey::openPathTitle, TextKey::openPathDefault, [this] { return state_.openDirectory(); },
        [this](const std::optional<std::filesystem::path>& folder) {
            state_.setOpenDirectory(folder);
        });
    exportRow_ = new FolderRow(
        TextKey::exportPathTitle, TextKey::exportPathDefault,
        [this] { return state_.exportDirectory(); },
        [this](const std::optional<std::filesystem::path>& folder) {
            state_.setExportDirectory(folder);
        });
    auto* paths = new QVBoxLayout;
    paths->setContentsMargins(12, 10, 8, 10);
    paths->setSpacing(8);
    paths->addWidget(openRow_);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    paths->addWidget(line);
    paths->addWidget(exportRow_);

    autoCheck_ = new QCheckBox;
    // toggled also fires on programmatic changes, which is why refreshGeneral blocks this box's
    // signals while setting it.
    connect(autoCheck_, &QCheckBox::toggled, this,
            [this](bool on) { state_.setAutoCheckUpdates(on); });
    version_ = new QLabel;
    checkNow_ = new QPushButton;
    connect(checkNow_, &QPushButton::clicked, &updates_, &UpdateChecker::checkNow);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(version_, 1);
    versionRow->addWidget(checkNow_);
    auto* updatesBox = new QVBoxLayout;
    updatesBox->setContentsMargins(12, 10, 12, 10);
    updatesBox->addWidget(autoCheck_);
    updatesBox->addLayout(versionRow);

    languageHeading_ = sectionHeading();
    pathsHeading_ = sectionHeading();
    updatesHeading_ = sectionHeading();
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);
    layout->addWidget(languageHeading_);
    layout->addWidget(groupBox(languageBox));
    layout->addSpacing(10);
    layout->addWidget(pathsHeading_);
    layout->addWidget(groupBox(paths));
    layout->addSpacing(10);
    layout->addWidget(updatesHeading_);
    layout->addWidget(groupBox(updatesBox));
    layout->addStretch(1);
    return tab;
}

QWidget* AppSettingsWindow::makeSupportTab() {
    auto* tab = new QWidget;
    auto* heart = new QLabel;
    heart->setPixmap(
        symbolPixmap(Symbol::heartFill, 40, SymbolColors::support(), devicePixelRatioF()));
    heart->setAlignment(Qt::AlignCenter);
    supportTitle_ = new QLabel;
    QFont title = supportTitle_->font();
    title.setPointSizeF(title.pointSizeF() * 1.35);
    title.setBold(true);
    supportTitle_->setFont(title);
    supportTitle_->setAlignment(Qt::AlignCenter);
    supportMessage_ = new QLabel;
    supportMessage_->setWordWrap(true);
    supportMessage_->setAlignment(Qt::AlignCenter);
    supportButton_ = new QPushButton;
    supportButton_->setIcon(symbolIcon(Symbol::cup, Qt::white));
    supportButton_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #e53e8a; color: white; border: none; border-radius: 7px;"
        " padding: 7px 16px; font-weight: 600; } QPushButton:hover { background: #d12f79; }"));
    connect(supportButton_, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(updates_.site().donationPage); });
    siteLink_ = new QPushButton;
    siteLink_->setFlat(true);
    siteLink_->setCursor(Qt::PointingHandCursor);
    siteLink_->setStyleSheet(QStringLiteral(
        "QPushButton { color: palette(link); border: none; text-decoration: underline; }"));
    connect(siteLink_, &QPushButton::clicked, this, [this] {
        // Opens the site's root path with a lang query carrying the current interface language
        // code, replacing any path and query in the stored address.
        QUrl site = updates_.site().webSite;
        site.setPath(QStringLiteral("/"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("lang"),
                           QString::fromLatin1(languageCode(state_.language()).data()));
        site.setQuery(query);
        QDesktopServices::openUrl(site);
    });

    auto* column = new QWidget;
    column->setFixedWidth(360);
    auto* inner = new QVBoxLayout(column);
    inner->setSpacing(16);
    inner->addWidget(heart);
    inner->addWidget(supportTitle_);
    inner->addWidget(supportMessage_);
    inner->addWidget(supportButton_, 0, Qt::AlignHCenter);
    inner->addWidget(siteLink_, 0, Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(tab);
    layout->addStretch(1);
    layout->addWidget(column, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return tab;
}

void AppSettingsWindow::refreshGeneral() {
    // Signals stay blocked for the whole function, so reflecting state into the widgets never
    // writes back into the state.
    const QSignalBlocker quietLanguage(language_);
    // Each language item is relabelled in the current language, and the state's language becomes
    // the selected one.
    for (size_t i = 0; i < allAppLanguages.size(); ++i) {
        language_->setItemText(int(i), text(labelKey(allAppLanguages[i])));
        if (allAppLanguages[i] == state_.language()) {
            language_->setCurrentIndex(int(i));
        }
    }
    openRow_->refresh();
    exportRow_->refresh();
    const QSignalBlocker quietCheck(autoCheck_);
    // Set under the second blocker, which lasts to the end of the function like the first.
    autoCheck_->setChecked(state_.autoCheckUpdates());
}

// Runs after both tab builders have created their widgets, since it writes into them; it ends by
// reloading the general values.
void AppSettingsWindow::retranslate() {
    setWindowTitle(text(TextKey::appSettings));
    tabs_->setTabText(0, text(TextKey::generalTab));
    tabs_->setTabText(1, text(TextKey::modelsSection));
    tabs_->setTabText(2, text(TextKey::supportTab));
    languageHeading_->setText(text(TextKey::languageSection));
    pathsHeading_->setText(text(TextKey::pathsSection));
    updatesHeading_->setText(text(TextKey::updatesSection));
    autoCheck_->setText(text(TextKey::autoCheckToggle));
    version_->setText(formatText(TextKey::currentVersionFmt,
                                 {QString::fromStdString(updates_.currentVersion())}));
    checkNow_->setText(text(TextKey::checkNowButton));
    supportTitle_->setText(text(TextKey::supportTitle));
    supportMessage_->setText(text(TextKey::supportMessage));
    supportButton_->setText(text(TextKey::supportButton));
    // The link is labelled with the site's host name, not a translated text.
    siteLink_->setText(updates_.site().host());
    refreshGeneral();
}

bool AppSettingsWindow::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    return QDialog::event(event);
}

} // namespace vendra
