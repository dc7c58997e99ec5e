#pragma once

#include "app/state/UserInteraction.h"

#include <QMainWindow>
#include <QPointer>
#include <QUndoStack>
#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QMimeData;
class QSplitter;
class QStackedWidget;
class QToolButton;

namespace vendra {

class AppState;
class AppSettingsWindow;
class CueCommands;
class CueTableView;
class DropZone;
class PlayerPane;
class RecentFilesMenu;
class SettingsSidebar;
class StatusLine;
class TimelineView;
class UpdateBanner;
class UpdateChecker;

// Whether a dropped or handed-over file is one the window opens: a video or audio file
// (transcribed) or a project (opened). Anything else (a text file, a folder) is refused.
enum class DroppedFileKind { media, project, refused };
DroppedFileKind classifyDroppedFile(const QString& path);

// The main window: the update banner, the rules panel, the cue table beside the video preview
// (or the drop zone while nothing is open), and the status line; the toolbar and menus with the
// file, project, model, language and view commands, the cue timing commands (CueCommands) also
// in the table's context menu; files dropped anywhere on it; the answers
// of update checks and the list of changes. It asks the user for the application state (open
// and save panels, alerts) and holds the undo stack every cue edit records on. Closing it quits
// the application, after asking about unsaved cues. The timeline runs under the editor across
// the whole width.
class MainWindow : public QMainWindow, public UserInteraction {
    Q_OBJECT

public:
    MainWindow(AppState& state, UpdateChecker& updates, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The unsaved-changes question: true when quitting may go on (nothing to ask, saved,
    // or not saved on purpose), false when the user cancelled or saving failed.
    bool confirmQuit();

    // The settings window, made on first use.
    AppSettingsWindow& settingsWindow();
    void showSettingsWindow();

    // Parts, for the application and its tests.
    QUndoStack& undoStack() { return undo_; }
    DropZone& dropZone() { return *dropZone_; }
    CueTableView& cueTable() { return *cueTable_; }
    PlayerPane& playerPane() { return *playerPane_; }
    TimelineView& timeline() { return *timeline_; }
    StatusLine& statusLine() { return *statusLine_; }
    SettingsSidebar& sidebar() { return *sidebar_; }
    UpdateBanner& updateBanner() { return *banner_; }
    QToolButton& openVideoButton() { return *openVideoButton_; }
    QToolButton& projectButton() { return *projectButton_; }
    QToolButton& languageButton() { return *languageButton_; }
    QToolButton& regenerateButton() { return *regenerateButton_; }
    QToolButton& exportButton() { return *exportButton_; }
    QComboBox& modelPicker() { return *modelPicker_; }
    QAction& action(const char* name);
    QMenu& fileMenu() { return *fileMenu_; }
    QMenu& timingMenu() { return *timingMenu_; }
    QMenu& cueContextMenu() { return *cueContextMenu_; }
    CueCommands& cueCommands() { return *cueCommands_; }
    RecentFilesMenu& recentFilesMenu() { return *recentFilesMenu_; }
    // Whether the editor (rather than the drop zone) is shown.
    bool showsEditor() const;

    // UserInteraction: Qt's own dialogs.
    std::optional<std::filesystem::path> chooseFileToOpen(const OpenPanelRequest&) override;
    void chooseSaveLocation(const SavePanelRequest&,
                            std::function<void(const std::filesystem::path&)> onChosen) override;
    std::optional<std::filesystem::path>
    chooseSaveLocationModally(const SavePanelRequest&) override;
    std::optional<int> showAlert(const AlertRequest&) override;

    // Chooses a video in the open panel and transcribes it.
    void chooseVideoAndTranscribe();

    bool event(QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* makeAction(const char* name, QKeySequence shortcut = {});
    void buildActions();
    void buildMenus();
    void buildTimingMenu();
    void buildCueContextMenu();
    void buildToolBar();
    void buildLanguageMenu();
    void refreshLayout();
    void refreshCommands();
    void refreshLanguageMenu();
    void retranslate();
    void showManualResult();
    void showWhatsNew();
    bool acceptsDrag(const QMimeData* data) const;

    AppState& state_;
    UpdateChecker& updates_;
    QUndoStack undo_;
    QHash<QString, QAction*> actions_;
    UpdateBanner* banner_;
    SettingsSidebar* sidebar_;
    QStackedWidget* content_;
    DropZone* dropZone_;
    QSplitter* editor_;
    CueTableView* cueTable_;
    PlayerPane* playerPane_;
    TimelineView* timeline_;
    StatusLine* statusLine_;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* timingMenu_ = nullptr;
    QMenu* moveStartMenu_ = nullptr;
    QMenu* moveEndMenu_ = nullptr;
    QMenu* moveCueMenu_ = nullptr;
    QMenu* cueContextMenu_ = nullptr;
    CueCommands* cueCommands_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    RecentFilesMenu* recentFilesMenu_ = nullptr;
    QMenu* openVideoMenu_ = nullptr;
    QMenu* projectMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QMenu* audioLanguages_ = nullptr;
    QToolButton* openVideoButton_ = nullptr;
    QToolButton* projectButton_ = nullptr;
    QToolButton* languageButton_ = nullptr;
    QToolButton* regenerateButton_ = nullptr;
    QToolButton* sidebarButton_ = nullptr;
    QToolButton* settingsButton_ = nullptr;
    QToolButton* exportButton_ = nullptr;
    QComboBox* modelPicker_ = nullptr;
    QPointer<AppSettingsWindow> settings_;
    bool quitConfirmed_ = false;
};

} // namespace vendra
