#pragma once

#include <QMenu>

namespace vendra {

class AppState;

// The File menu's list of recent projects and videos, most recent first: each item shows the
// file's name and folder and opens it; a file that is gone stays listed, greyed out. The list
// ends with an item that clears it.
class RecentFilesMenu : public QMenu {
    Q_OBJECT

public:
    explicit RecentFilesMenu(AppState& state, QWidget* parent = nullptr);

    bool event(QEvent* event) override;

private:
    // Files may come and go while the window is open, so the items are made anew before the
    // menu shows.
    void rebuild();
    // Disabled without files, and while busy, as opening is.
    void refreshEnabled();

    AppState& state_;
};

} // namespace vendra
