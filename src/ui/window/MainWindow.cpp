/*
 * Builds the main window and answers the state's requests for dialogs. The constructor assembles
 * the widgets, with the settings sidebar beside a stack that switches between the drop zone and
 * the table-and-preview splitter, the update banner above, and the timeline and status line below.
 * It then hands the state its undo stack and this window as the user interaction, builds every
 * action into actions_ by name, and builds the menus and the toolbar from those names. State
 * signals drive refreshLayout and refreshCommands, which set what is visible and what is enabled.
 * File dialogs, alerts, update answers and the list of changes open here when the state calls.
 * Dropped files are classified and then opened after the drop has returned.
 */
#include "ui/window/MainWindow.h"

#include "app/state/AppState.h"
#include "localization/AudioLanguage.h"
#include "ui/Symbols.h"
#include "ui/cues/CueTableView.h"
#include "ui/preview/PlayerPane.h"
#include "ui/settings/AppSettingsWindow.h"
#include "ui/settings/SettingsSidebar.h"
#include "ui/timeline/TimelineView.h"
#include "ui/window/CueCommands.h"
#include "ui/window/DropZone.h"
#include "ui/window/InitialWindowSize.h"
#include "ui/window/RecentFilesMenu.h"
#include "ui/window/StatusLine.h"
#include "ui/window/UpdateViews.h"
#include "updates/Changelog.h"
#include "updates/UpdateChecker.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendra {
namespace {

// The return after the switch covers a value outside the enumeration's named cases.
TextKey filterName(FileKind kind) {
    switch (kind) {
    case FileKind::media:
        return TextKey::filterMedia;
    case FileKind::srt:
        return TextKey::filterSRT;
    case FileKind::webVTT:
        return TextKey::filterWebVTT;
    case FileKind::project:
        return TextKey::filterProject;
    }
    return TextKey::filterProject;
}

// A file dialog filter: the translated name followed, in parentheses, by every pattern of the kind
// separated by spaces.
QString filterText(FileKind kind) {
    return text(filterName(kind)) + QStringLiteral(" (") +
           namePatterns(kind).join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Drops the leading "*." of the first pattern, so "*.abc" gives "abc". The save dialog appends
// this suffix when the typed name has none.
QString suffixOf(FileKind kind) {
    return namePatterns(kind).front().mid(2);
}

// An absent folder gives an empty string.
QString folderText(const std::optional<std::filesystem::path>& folder) {
    return folder ? QString::fromStdString(folder->string()) : QString();
}

} // namespace

// Anything that is not a regular file, such as a folder or a missing path, is refused. The project
// suffix is checked first, compared in lower case with the first project pattern. Otherwise a
// video or audio MIME type marks the file as media; the database may judge this from the content
// as well as from the name. A suffix listed in the media patterns also counts, so "CLIP.MOV" is
// media when "*.mov" is among them.
DroppedFileKind classifyDroppedFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        return DroppedFileKind::refused;
    }
    const QString suffix = info.suffix().toLower();
    if (namePatterns(FileKind::project).front() == QStringLiteral("*.") + suffix) {
        return DroppedFileKind::project;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    const QString name = type.name();
    if (name.startsWith(QStringLiteral("video/")) || name.startsWith(QStringLiteral("audio/")) ||
        namePatterns(FileKind::media).contains(QStringLiteral("*.") + suffix)) {
        return DroppedFileKind::media;
    }
    return DroppedFileKind::refused;
}

MainWindow::MainWindow(AppState& state, UpdateChecker& updates, QWidget* parent)
    : QMainWindow(parent), state_(state), updates_(updates),
      banner_(new UpdateBanner(state, updates)), sidebar_(new SettingsSidebar(state)),
      content_(new QStackedWidget), dropZone_(new DropZone(state)), editor_(new QSplitter),
      cueTable_(new CueTableView(state)), playerPane_(new PlayerPane(state)),
      timeline_(new TimelineView(state)), statusLine_(new StatusLine(state, updates)) {
    setWindowTitle(QStringLiteral("Vendra"));
    setObjectName(QStringLiteral("mainWindow"));
    // Sized to the free area of the screen the window is on, or to the preferred size when no
    // screen is known yet.
    resize(initialWindowSize(screen() ? screen()->availableGeometry() : QRect()));
    setAcceptDrops(true);
    setUnifiedTitleAndToolBarOnMac(false);

    // The state keeps both pointers; the destructor clears them before this window goes away.
    state_.setUndoStack(&undo_);
    state_.setUserInteraction(this);

    cueTable_->setMinimumWidth(460);
    playerPane_->setMinimumWidth(300);
    editor_->addWidget(cueTable_);
    editor_->addWidget(playerPane_);
    // Extra width is shared 3 to 2 between the table and the preview.
    editor_->setStretchFactor(0, 3);
    editor_->setStretchFactor(1, 2);
    // Neither the table nor the preview can be dragged down to nothing; the splitter stops at
    // their minimum widths.
    editor_->setChildrenCollapsible(false);
    content_->addWidget(dropZone_);
    content_->addWidget(editor_);

    auto* split = new QSplitter;
    split->addWidget(sidebar_);
    split->addWidget(content_);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    // At least 760 × 480 for the content, and more when the rules panel and the preview need
    // it (a strut keeps the content's own minimum width, which a fixed minimum would replace),
    // so the table and the preview never overlap.
    auto* central = new QWidget;
    central->setMinimumHeight(480);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(banner_);
    column->addWidget(split, 1);
    // The whole width under the panel, the table and the preview.
    column->addWidget(timeline_);
    column->addWidget(statusLine_);
    column->addStrut(760);
    setCentralWidget(central);

    // Order matters. The menus and the toolbar look actions up by name, so buildActions runs
    // first, and retranslate below needs the menus and buttons to exist.
    buildActions();
    buildMenus();
    buildToolBar();

    connect(dropZone_, &DropZone::chooseFileRequested, this, &MainWindow::chooseVideoAndTranscribe);
    // Anything that can change which page shows, whether the preview shows or whether the sidebar
    // shows re-runs the layout.
    for (auto signal : {&AppState::videoURLChanged, &AppState::cuesChanged,
                        &AppState::playerChanged, &AppState::showSettingsChanged}) {
        connect(&state_, signal, this, &MainWindow::refreshLayout);
    }
    for (auto signal : {&AppState::phaseChanged, &AppState::cuesChanged, &AppState::videoURLChanged,
                        &AppState::isTranscribingChanged, &AppState::selectedModelChanged,
                        &AppState::showSettingsChanged, &AppState::downloadingModelChanged}) {
        connect(&state_, signal, this, &MainWindow::refreshCommands);
    }
    connect(&state_, &AppState::audioLanguageCodeChanged, this, &MainWindow::refreshLanguageMenu);
    connect(&state_, &AppState::showWhatsNewChanged, this, &MainWindow::showWhatsNew);
    connect(&updates_, &UpdateChecker::manualResultChanged, this, &MainWindow::showManualResult);

    // retranslate also runs refreshLanguageMenu and refreshCommands, so the toolbar starts in step
    // with the state, and refreshLayout then picks the starting page.
    retranslate();
    refreshLayout();
}

// The state must not keep pointers to this window or its undo stack once they are gone.
MainWindow::~MainWindow() {
    state_.setUserInteraction(nullptr);
    state_.setUndoStack(nullptr);
}

// The name is both the object name and the key in actions_; the text is set later by retranslate.
QAction* MainWindow::makeAction(const char* name, QKeySequence shortcut) {
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    actions_.insert(QLatin1String(name), action);
    return action;
}

// Every name used here must have been registered by makeAction, by the undo and redo entries or by
// the cue commands.
QAction& MainWindow::action(const char* name) {
    return *actions_.value(QLatin1String(name));
}

void MainWindow::buildActions() {
    connect(makeAction("openVideo", QKeySequence(Qt::CTRL | Qt::Key_O)), &QAction::triggered, this,
            &MainWindow::chooseVideoAndTranscribe);
    connect(makeAction("openVideoNoTranscription"), &QAction::triggered, &state_,
            &AppState::openVideoWithoutTranscription);
    connect(makeAction("importSRT", QKeySequence(Qt::CTRL | Qt::Key_I)), &QAction::triggered,
            &state_, &AppState::importSRT);
    connect(makeAction("importWebVTT", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)),
            &QAction::triggered, &state_, &AppState::importWebVTT);
    connect(makeAction("openProject", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)),
            &QAction::triggered, &state_, &AppState::openProject);
    connect(makeAction("saveProject", QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered,
            &state_, &AppState::saveProject);
    connect(makeAction("saveProjectAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
            &QAction::triggered, &state_, &AppState::saveProjectAs);
    connect(makeAction("exportSRT", QKeySequence(Qt::CTRL | Qt::Key_E)), &QAction::triggered,
            &state_, &AppState::exportSRT);
    connect(makeAction("exportWebVTT", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)),
            &QAction::triggered, &state_, &AppState::exportWebVTT);
    connect(makeAction("appSettings", QKeySequence(Qt::CTRL | Qt::Key_Comma)), &QAction::triggered,
            this, &MainWindow::showSettingsWindow);
    QAction* quit = makeAction("quit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // The undo stack's own actions enable themselves from the stack's state. They are stored under
    // fixed names so the menus find them like the rest.
    QAction* undo = undo_.createUndoAction(this);
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence::Undo);
    actions_.insert(QStringLiteral("undo"), undo);
    QAction* redo = undo_.createRedoAction(this);
    redo->setObjectName(QStringLiteral("redo"));
    // Redo takes two shortcuts, Ctrl+Shift+Z and Ctrl+Y.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    actions_.insert(QStringLiteral("redo"), redo);
    QAction* deleteCue = makeAction("deleteCue", QKeySequence(Qt::Key_Delete));
    // With this context, and the action added to the table, Delete acts only while the table or
    // one of its children has focus, so Delete in other fields keeps its usual meaning.
    deleteCue->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    cueTable_->table().addAction(deleteCue);
    connect(deleteCue, &QAction::triggered, this,
            [this] { state_.deleteCues(cueTable_->selectedCueIds()); });
    connect(makeAction("addCue", QKeySequence(Qt::CTRL | Qt::Key_N)), &QAction::triggered, &state_,
            &AppState::addCue);
    connect(makeAction("duplicateCue", QKeySequence(Qt::CTRL | Qt::Key_D)), &QAction::triggered,
            &state_, &AppState::duplicateSelectedCue);
    connect(makeAction("fitTimeline", QKeySequence(Qt::CTRL | Qt::Key_0)), &QAction::triggered,
            timeline_, &TimelineView::fitWholeRecording);
    // The cue commands' actions are merged into actions_ under their object names, so the menus
    // can name them like the window's own actions.
    cueCommands_ = new CueCommands(state_, *cueTable_, *this);
    for (QAction* command : cueCommands_->actions()) {
        actions_.insert(command->objectName(), command);
    }

    connect(makeAction("whatsNew"), &QAction::triggered, this,
            [this] { state_.setShowWhatsNew(true); });
    connect(makeAction("checkForUpdates"), &QAction::triggered, &updates_,
            &UpdateChecker::checkNow);
    connect(makeAction("support"), &QAction::triggered, this,
            [this] { QDesktopServices::openUrl(updates_.site().donationPage); });
    // A modal box showing the running version through the formatted about text.
    connect(makeAction("about"), &QAction::triggered, this, [this] {
        QMessageBox box(this);
        box.setWindowTitle(text(TextKey::aboutVendra));
        box.setIconPixmap(QIcon(QStringLiteral(":/desktop/vendra.svg")).pixmap(64, 64));
        box.setText(QStringLiteral("<b>Vendra</b>"));
        box.setInformativeText(formatText(TextKey::aboutMessageFmt,
                                          {QString::fromStdString(updates_.currentVersion())}));
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
    });
}

// Menus are created with empty titles; retranslate fills them in.
void MainWindow::buildMenus() {
    fileMenu_ = menuBar()->addMenu(QString());
    fileMenu_->addAction(&action("openVideo"));
    fileMenu_->addAction(&action("openVideoNoTranscription"));
    fileMenu_->addAction(&action("importSRT"));
    fileMenu_->addAction(&action("importWebVTT"));
    fileMenu_->addAction(&action("openProject"));
    recentFilesMenu_ = new RecentFilesMenu(state_, this);
    fileMenu_->addMenu(recentFilesMenu_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(&action("saveProject"));
    fileMenu_->addAction(&action("saveProjectAs"));
    fileMenu_->addSeparator();
    fileMenu_->addAction(&action("exportSRT"));
    fileMenu_->addAction(&action("exportWebVTT"));
    fileMenu_->addSeparator();
    fileMenu_->addAction(&action("appSettings"));
    fileMenu_->addSeparator();
    fileMenu_->addAction(&action("quit"));

    editMenu_ = menuBar()->addMenu(QString());
    editMenu_->addAction(&action("undo"));
    editMenu_->addAction(&action("redo"));
    editMenu_->addSeparator();
    editMenu_->addAction(&action("addCue"));
    editMenu_->addAction(&action("duplicateCue"));
    editMenu_->addAction(&action("deleteCue"));
    editMenu_->addSeparator();
    editMenu_->addAction(&action("splitCue"));
    editMenu_->addAction(&action("mergeCues"));
    editMenu_->addAction(&action("shiftTimes"));
    editMenu_->addSeparator();
    editMenu_->addAction(&action("findReplace"));
    // Added here, so the timing menu sits between Edit and View in the menu bar.
    buildTimingMenu();
    buildCueContextMenu();

    viewMenu_ = menuBar()->addMenu(QString());
    viewMenu_->addAction(&action("fitTimeline"));

    helpMenu_ = menuBar()->addMenu(QString());
    helpMenu_->addAction(&action("whatsNew"));
    helpMenu_->addAction(&action("checkForUpdates"));
    helpMenu_->addSeparator();
    helpMenu_->addAction(&action("support"));
    helpMenu_->addSeparator();
    helpMenu_->addAction(&action("about"));
}

void MainWindow::buildTimingMenu() {
    timingMenu_ = menuBar()->addMenu(QString());
    timingMenu_->addAction(&action("playPause"));
    timingMenu_->addAction(&action("playCue"));
    timingMenu_->addSeparator();
    timingMenu_->addAction(&action("previousCue"));
    timingMenu_->addAction(&action("nextCue"));
    timingMenu_->addSeparator();
    timingMenu_->addAction(&action("setStartHere"));
    timingMenu_->addAction(&action("setEndHere"));
    timingMenu_->addSeparator();
    // Each submenu gets the four nudge actions named prefix plus step, the same names addNudges
    // builds, e.g. "cueFrameLater".
    const std::pair<QMenu**, const char*> nudges[] = {
        {&moveStartMenu_, "start"}, {&moveEndMenu_, "end"}, {&moveCueMenu_, "cue"}};
    for (const auto& [menu, prefix] : nudges) {
        *menu = timingMenu_->addMenu(QString());
        for (const char* step : {"Earlier", "Later", "FrameEarlier", "FrameLater"}) {
            (*menu)->addAction(&action((std::string(prefix) + step).c_str()));
        }
    }
}

void MainWindow::buildCueContextMenu() {
    cueContextMenu_ = new QMenu(this);
    // An empty name stands for a separator.
    for (const char* name : {"playCue", "", "setStartHere", "setEndHere", "", "splitCue",
                             "mergeCues", "shiftTimes", "", "duplicateCue", "deleteCue"}) {
        if (*name) {
            cueContextMenu_->addAction(&action(name));
        } else {
            cueContextMenu_->addSeparator();
        }
    }
    QTableView& table = cueTable_->table();
    table.setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in viewport coordinates; mapping through the viewport puts the menu at the
    // pointer.
    connect(&table, &QWidget::customContextMenuRequested, this, [this, &table](QPoint at) {
        cueContextMenu_->popup(table.viewport()->mapToGlobal(at));
    });
}

void MainWindow::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Vendra"));
    bar->setObjectName(QStringLiteral("mainToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(18, 18));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);

    // InstantPopup opens the menu on any click, since these buttons have no action of their own.
    auto menuButton = [bar](Symbol symbol, QMenu* menu) {
        auto* button = new QToolButton;
        button->setIcon(symbolIcon(symbol));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(button);
        return button;
    };
    openVideoMenu_ = new QMenu(this);
    openVideoMenu_->addAction(&action("openVideo"));
    openVideoMenu_->addAction(&action("openVideoNoTranscription"));
    openVideoMenu_->addSeparator();
    openVideoMenu_->addAction(&action("importSRT"));
    openVideoMenu_->addAction(&action("importWebVTT"));
    openVideoButton_ = menuButton(Symbol::openVideo, openVideoMenu_);

    projectMenu_ = new QMenu(this);
    projectMenu_->addAction(&action("openProject"));
    projectMenu_->addSeparator();
    projectMenu_->addAction(&action("saveProject"));
    projectMenu_->addAction(&action("saveProjectAs"));
    projectButton_ = menuButton(Symbol::folder, projectMenu_);

    bar->addSeparator();
    modelPicker_ = new QComboBox;
    modelPicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Items follow the model list's order, so a combo index is also an index into that list. The
    // item data is each model's raw value, and the text comes from retranslate.
    for (WhisperModel model : allWhisperModels) {
        modelPicker_->addItem(QString(), QString::fromUtf8(rawValue(model).data()));
    }
    // activated fires only on the user's choice, so refreshCommands setting the index does not
    // call back into the state.
    connect(modelPicker_, &QComboBox::activated, this,
            [this](int index) { state_.setSelectedModel(allWhisperModels[size_t(index)]); });
    bar->addWidget(modelPicker_);

    languageMenu_ = new QMenu(this);
    buildLanguageMenu();
    languageButton_ = menuButton(Symbol::globe, languageMenu_);

    auto plainButton = [bar](Symbol symbol, Qt::ToolButtonStyle style) {
        auto* button = new QToolButton;
        button->setIcon(symbolIcon(symbol));
        button->setToolButtonStyle(style);
        bar->addWidget(button);
        return button;
    };
    regenerateButton_ = plainButton(Symbol::regenerate, Qt::ToolButtonTextBesideIcon);
    // Starts over on the open video; this does nothing when no video is known.
    connect(regenerateButton_, &QToolButton::clicked, this, [this] {
        if (state_.videoURL()) {
            state_.start(*state_.videoURL());
        }
    });

    // An expanding spacer pushes the remaining buttons to the toolbar's right end.
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);

    sidebarButton_ = plainButton(Symbol::sidebar, Qt::ToolButtonIconOnly);
    sidebarButton_->setCheckable(true);
    // Flips the state's flag; the checked look is set back from the state in refreshCommands.
    connect(sidebarButton_, &QToolButton::clicked, this,
            [this] { state_.setShowSettings(!state_.showSettings()); });
    settingsButton_ = plainButton(Symbol::gear, Qt::ToolButtonIconOnly);
    connect(settingsButton_, &QToolButton::clicked, this, &MainWindow::showSettingsWindow);
    exportButton_ = plainButton(Symbol::exportFile, Qt::ToolButtonTextBesideIcon);
    connect(exportButton_, &QToolButton::clicked, &state_, &AppState::exportSRT);
    // A click writes SRT, what video editors take; the arrow offers the other format.
    auto* exportMenu = new QMenu(this);
    exportMenu->addAction(&action("exportSRT"));
    exportMenu->addAction(&action("exportWebVTT"));
    exportButton_->setMenu(exportMenu);
    // MenuButtonPopup lets the main part of the button export SRT, while its arrow opens the menu.
    exportButton_->setPopupMode(QToolButton::MenuButtonPopup);
}

// The first entry is automatic detection with an empty code, followed by a submenu of every known
// language. All entries share one exclusive group, so checking one unchecks the others, and any
// choice stores the chosen item's code in the state.
void MainWindow::buildLanguageMenu() {
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    QAction* automatic = languageMenu_->addAction(QString());
    automatic->setObjectName(QStringLiteral("autoDetect"));
    automatic->setCheckable(true);
    automatic->setData(QString());
    group->addAction(automatic);
    audioLanguages_ = languageMenu_->addMenu(QString());
    for (const AudioLanguage& language : allAudioLanguages) {
        QAction* item = audioLanguages_->addAction(
            QString::fromUtf8(language.name.data(), qsizetype(language.name.size())));
        item->setCheckable(true);
        item->setData(QString::fromLatin1(language.code.data(), qsizetype(language.code.size())));
        group->addAction(item);
    }
    connect(group, &QActionGroup::triggered, this,
            [this](QAction* item) { state_.setAudioLanguageCode(item->data().toString()); });
}

// Only the submenu's items are compared. When the stored code matches none of them, including the
// empty code of automatic detection, the automatic entry is checked instead.
void MainWindow::refreshLanguageMenu() {
    const QString code = state_.audioLanguageCode();
    bool known = false;
    for (QAction* item : audioLanguages_->actions()) {
        const bool chosen = item->data().toString() == code;
        item->setChecked(chosen);
        known = known || chosen;
    }
    languageMenu_->actions().front()->setChecked(!known);
    languageButton_->setText(audioLanguageLabel(code.toStdString()));
}

// Any content shows the editor and the timeline; otherwise the drop zone shows. The preview shows
// only while a player exists.
void MainWindow::refreshLayout() {
    const bool editing = state_.hasContent();
    content_->setCurrentWidget(editing ? static_cast<QWidget*>(editor_) : dropZone_);
    playerPane_->setVisible(state_.player() != nullptr);
    sidebar_->setVisible(state_.showSettings());
    timeline_->setVisible(editing);
}

bool MainWindow::showsEditor() const {
    return content_->currentWidget() == editor_;
}

// File commands that open something are disabled while busy; saving and exporting need at least
// one cue.
void MainWindow::refreshCommands() {
    const bool busy = state_.isBusy();
    const bool hasCues = !state_.cues().empty();
    for (const char* name :
         {"openVideo", "openVideoNoTranscription", "importSRT", "importWebVTT", "openProject"}) {
        action(name).setEnabled(!busy);
    }
    for (const char* name : {"saveProject", "saveProjectAs", "exportSRT", "exportWebVTT"}) {
        action(name).setEnabled(hasCues);
    }
    openVideoButton_->setEnabled(!busy);
    modelPicker_->setEnabled(!busy);
    // The picker's index is the selected model's position in the model list, the same order the
    // items were added in.
    modelPicker_->setCurrentIndex(
        int(std::find(allWhisperModels.begin(), allWhisperModels.end(), state_.selectedModel()) -
            allWhisperModels.begin()));
    languageButton_->setEnabled(!busy);
    // Regenerating needs a video and is disabled while busy or transcribing.
    regenerateButton_->setEnabled(state_.videoURL().has_value() && !busy &&
                                  !state_.isTranscribing());
    exportButton_->setEnabled(hasCues);
    sidebarButton_->setChecked(state_.showSettings());
}

// Sets every menu title, action text and toolbar label from the current language, then refreshes
// the language menu and the enabled states.
void MainWindow::retranslate() {
    fileMenu_->setTitle(text(TextKey::menuFile));
    editMenu_->setTitle(text(TextKey::menuEdit));
    viewMenu_->setTitle(text(TextKey::menuView));
    helpMenu_->setTitle(text(TextKey::menuHelp));
    timingMenu_->setTitle(text(TextKey::menuTiming));
    moveStartMenu_->setTitle(text(TextKey::moveStartMenu));
    moveEndMenu_->setTitle(text(TextKey::moveEndMenu));
    moveCueMenu_->setTitle(text(TextKey::moveCueMenu));
    cueCommands_->retranslate();
    const std::pair<const char*, TextKey> texts[] = {
        {"openVideo", TextKey::openVideo},
        {"openVideoNoTranscription", TextKey::openVideoNoTranscription},
        {"importSRT", TextKey::importSRT},
        {"importWebVTT", TextKey::importWebVTT},
        {"openProject", TextKey::openProject},
        {"saveProject", TextKey::saveProject},
        {"saveProjectAs", TextKey::saveProjectAs},
        {"exportSRT", TextKey::exportSRT},
        {"exportWebVTT", TextKey::exportWebVTT},
        {"appSettings", TextKey::appSettings},
        {"quit", TextKey::quitApp},
        {"undo", TextKey::undo},
        {"redo", TextKey::redo},
        {"addCue", TextKey::addCue},
        {"duplicateCue", TextKey::duplicateCue},
        {"deleteCue", TextKey::deleteCue},
        {"fitTimeline", TextKey::fitTimeline},
        {"checkForUpdates", TextKey::checkForUpdates},
        {"support", TextKey::supportButton},
        {"about", TextKey::aboutVendra},
    };
    for (const auto& [name, key] : texts) {
        action(name).setText(text(key));
    }
    action("openProject").setToolTip(text(TextKey::openProjectHelp));
    // The changes entry takes its title from the changelog, in the installed interface language.
    action("whatsNew").setText(Changelog::title(languageCode(installedInterfaceLanguage())));

    openVideoButton_->setText(text(TextKey::openVideo));
    openVideoButton_->setToolTip(text(TextKey::openVideoHelp));
    projectButton_->setText(text(TextKey::projectMenu));
    projectButton_->setToolTip(text(TextKey::saveProjectHelp));
    // Four names in the order the picker's items were added from the model list.
    const QString modelNames[] = {text(TextKey::modelSmall), text(TextKey::modelTurboCompact),
                                  text(TextKey::modelTurbo), text(TextKey::modelLarge)};
    for (int i = 0; i < 4; ++i) {
        modelPicker_->setItemText(i, modelNames[i]);
    }
    modelPicker_->setToolTip(text(TextKey::modelPicker));
    modelPicker_->setAccessibleName(text(TextKey::modelPicker));
    languageMenu_->actions().front()->setText(text(TextKey::autoDetect));
    audioLanguages_->setTitle(text(TextKey::audioLanguage));
    languageButton_->setToolTip(text(TextKey::audioLanguage));
    regenerateButton_->setText(text(TextKey::regenerate));
    regenerateButton_->setToolTip(text(TextKey::regenerateHelp));
    sidebarButton_->setText(text(TextKey::sidebarToggle));
    sidebarButton_->setToolTip(text(TextKey::sidebarToggleHelp));
    settingsButton_->setText(text(TextKey::appSettings));
    settingsButton_->setToolTip(text(TextKey::appSettings));
    exportButton_->setText(text(TextKey::exportSRT));
    exportButton_->setToolTip(text(TextKey::exportSRTHelp));
    refreshLanguageMenu();
    refreshCommands();
}

bool MainWindow::event(QEvent* event) {
    // The menus do not exist yet early in construction, so a language change before then is
    // skipped; the constructor calls retranslate itself.
    if (event->type() == QEvent::LanguageChange && fileMenu_) {
        retranslate();
    }
    return QMainWindow::event(event);
}

// Made on first use. The Qt::Window flag makes it a top-level window of its own while it stays
// owned by this window.
AppSettingsWindow& MainWindow::settingsWindow() {
    if (!settings_) {
        settings_ = new AppSettingsWindow(state_, updates_, ModelDisk::standard(), this);
        settings_->setWindowFlag(Qt::Window);
    }
    return *settings_;
}

void MainWindow::showSettingsWindow() {
    AppSettingsWindow& window = settingsWindow();
    window.show();
    window.raise();
    window.activateWindow();
}

// Ignored while busy. pickVideo gives nothing when the user cancels, and then nothing starts.
void MainWindow::chooseVideoAndTranscribe() {
    if (state_.isBusy()) {
        return;
    }
    if (const std::optional<std::filesystem::path> video = state_.pickVideo()) {
        state_.start(*video);
    }
}

bool MainWindow::confirmQuit() {
    return state_.confirmQuit();
}

// Confirmation is asked once: after a close has been confirmed, later close events are accepted
// without asking. The state is closed cleanly and the settings window is closed along with this
// one.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!quitConfirmed_ && !confirmQuit()) {
        event->ignore();
        return;
    }
    quitConfirmed_ = true;
    state_.closeCleanly();
    if (settings_) {
        settings_->close();
    }
    event->accept();
}

// ---- Panels and alerts ------------------------------------------------------------------------

std::optional<std::filesystem::path> MainWindow::chooseFileToOpen(const OpenPanelRequest& request) {
    // Modal: returns the one existing file chosen, or nothing when cancelled.
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filterText(request.kind));
    if (request.startFolder) {
        dialog.setDirectory(folderText(request.startFolder));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

// Opened with open(), so this returns at once. The callback runs only when a file is chosen, and
// the dialog deletes itself when closed.
void MainWindow::chooseSaveLocation(const SavePanelRequest& request,
                                    std::function<void(const std::filesystem::path&)> onChosen) {
    auto* dialog = new QFileDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(filterText(request.kind));
    dialog->setDefaultSuffix(suffixOf(request.kind));
    if (request.startFolder) {
        dialog->setDirectory(folderText(request.startFolder));
    }
    dialog->selectFile(request.defaultName);
    connect(dialog, &QFileDialog::fileSelected, this,
            [onChosen = std::move(onChosen)](const QString& file) {
                onChosen(std::filesystem::path(file.toStdString()));
            });
    dialog->open();
}

std::optional<std::filesystem::path>
MainWindow::chooseSaveLocationModally(const SavePanelRequest& request) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filterText(request.kind));
    dialog.setDefaultSuffix(suffixOf(request.kind));
    if (request.startFolder) {
        dialog.setDirectory(folderText(request.startFolder));
    }
    dialog.selectFile(request.defaultName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

// Returns the clicked button's position in request.buttons, or nothing when the box closes without
// one of them. The first button is the default. The title is HTML-escaped because it is wrapped in
// bold markup, while the message is shown as given.
std::optional<int> MainWindow::showAlert(const AlertRequest& request) {
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("alert"));
    box.setWindowTitle(QStringLiteral("Vendra"));
    box.setWindowModality(Qt::WindowModal);
    box.setIcon(request.style == AlertStyle::warning ? QMessageBox::Warning
                                                     : QMessageBox::Information);
    box.setText(QStringLiteral("<b>") + request.title.toHtmlEscaped() + QStringLiteral("</b>"));
    box.setInformativeText(request.message);
    QList<QPushButton*> buttons;
    for (const QString& label : request.buttons) {
        buttons << box.addButton(label, QMessageBox::ActionRole);
    }
    if (!buttons.isEmpty()) {
        box.setDefaultButton(buttons.front());
    }
    box.exec();
    // A click on any button the box added itself is not in the list, so indexOf gives -1 and the
    // result is empty.
    const auto index = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

// ---- Update answers and the list of changes ---------------------------------------------------

void MainWindow::showManualResult() {
    // Nothing to show once the result has been cleared. Clearing it when either box closes lets
    // the next manual check show again.
    if (!updates_.manualResult()) {
        return;
    }
    if (*updates_.manualResult() == ManualCheckResult::upToDate) {
        auto* dialog = new UpToDateDialog(updates_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::finished, &updates_, &UpdateChecker::clearManualResult);
        dialog->open();
        return;
    }
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Vendra"));
    box->setText(QStringLiteral("<b>") + text(TextKey::updateCheckFailedTitle).toHtmlEscaped() +
                 QStringLiteral("</b>"));
    box->setInformativeText(text(TextKey::updateCheckFailedMessage));
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    connect(box, &QDialog::finished, &updates_, &UpdateChecker::clearManualResult);
    box->open();
}

void MainWindow::showWhatsNew() {
    // Opens only while the flag is set. Closing the dialog clears the flag, and any later notice
    // with the flag off opens nothing.
    if (!state_.showWhatsNew()) {
        return;
    }
    auto* dialog = new WhatsNewDialog(state_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] { state_.setShowWhatsNew(false); });
    dialog->open();
}

// ---- Drag and drop ----------------------------------------------------------------------------

bool MainWindow::acceptsDrag(const QMimeData* data) const {
    // Only the first URL decides, and it has to be a local file of a kind that classifyDroppedFile
    // accepts; nothing is accepted while busy.
    if (state_.isBusy() || !data->hasUrls() || data->urls().isEmpty()) {
        return false;
    }
    const QUrl first = data->urls().front();
    return first.isLocalFile() &&
           classifyDroppedFile(first.toLocalFile()) != DroppedFileKind::refused;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsDrag(event->mimeData())) {
        event->acceptProposedAction();
        // Highlights the drop zone while an acceptable file hovers; leaving or dropping clears it.
        dropZone_->setDropTargeted(true);
    } else {
        event->ignore();
    }
}

// Checked again on each move, since the busy state can change during a drag.
void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (acceptsDrag(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event) {
    dropZone_->setDropTargeted(false);
    QMainWindow::dragLeaveEvent(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
    dropZone_->setDropTargeted(false);
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first file opens; the beep signals that the others are left out.
    if (urls.size() > 1) {
        QApplication::beep();
    }
    const QString file = urls.front().toLocalFile();
    const DroppedFileKind kind = classifyDroppedFile(file);
    // The drop is answered at once; the file is opened right after, from the event loop.
    QTimer::singleShot(0, this, [this, file, kind] {
        const std::filesystem::path path(file.toStdString());
        // Projects open as projects; every other accepted kind starts as media.
        if (kind == DroppedFileKind::project) {
            state_.openProjectFile(path);
        } else {
            state_.start(path);
        }
    });
}

} // namespace vendra
