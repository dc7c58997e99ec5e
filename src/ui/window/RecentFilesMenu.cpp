/*
 * Builds the File menu's recent-files submenu from AppState's list and keeps it current. Showing
 * the menu and a queued list change both rebuild every item from scratch, while a phase change
 * only re-evaluates whether the menu itself is enabled. rebuild ends by calling refreshEnabled, so
 * the enabled state always matches the fresh contents.
 */
#include "ui/window/RecentFilesMenu.h"

#include "app/state/AppState.h"
#include "localization/Strings.h"

#include <QEvent>

namespace vendra {

RecentFilesMenu::RecentFilesMenu(AppState& state, QWidget* parent) : QMenu(parent), state_(state) {
    setObjectName(QStringLiteral("recentFilesMenu"));
    setToolTipsVisible(true);
    connect(this, &QMenu::aboutToShow, this, &RecentFilesMenu::rebuild);
    // Queued: choosing an item changes the list, and the chosen item must outlive its signal.
    connect(&state_, &AppState::recentFilesChanged, this, &RecentFilesMenu::rebuild,
            Qt::QueuedConnection);
    connect(&state_, &AppState::phaseChanged, this, &RecentFilesMenu::refreshEnabled);
    rebuild();
}

void RecentFilesMenu::rebuild() {
    setTitle(text(TextKey::openRecent));
    clear();
    for (const RecentFiles::Entry& entry : state_.recentFiles()) {
        const QString name = QString::fromStdString(entry.file.filename().string());
        const QString folder = QString::fromStdString(entry.file.parent_path().string());
        QAction* item = addAction(name + QStringLiteral(" — ") + folder);
        item->setToolTip(QString::fromStdString(entry.file.string()));
        // A file that is gone keeps its row, just disabled.
        item->setEnabled(entry.present);
        connect(item, &QAction::triggered, this,
                [this, file = entry.file] { state_.openRecentFile(file); });
    }
    // Checked before the separator is added: an empty list gets no clear item, and refreshEnabled
    // then disables the whole submenu.
    if (!isEmpty()) {
        addSeparator();
        QAction* clearList = addAction(text(TextKey::clearRecent));
        clearList->setObjectName(QStringLiteral("clearRecent"));
        connect(clearList, &QAction::triggered, &state_, &AppState::clearRecentFiles);
    }
    refreshEnabled();
}

void RecentFilesMenu::refreshEnabled() {
    menuAction()->setEnabled(!isEmpty() && !state_.isBusy());
}

bool RecentFilesMenu::event(QEvent* event) {
    // Title and clear item come from text(), so a language change needs fresh items.
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
    return QMenu::event(event);
}

} // namespace vendra
