#pragma once

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <optional>
#include <vector>

namespace vendra {

class AppState;

// Project files the desktop hands to the application. Until the main window has appeared (and
// the state is known) the latest request waits; afterwards a request opens the first file as a
// project unless a transcription runs. A file that cannot be read or decoded shows the
// openProjectFailedFmt message in the status line.
class ProjectHandOver : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The main window has appeared: a waiting request is opened now.
    void setState(AppState* state);
    // Only the first file counts; none does nothing.
    void open(const std::vector<std::filesystem::path>& files);

    const std::optional<std::filesystem::path>& pending() const { return pending_; }

private:
    QPointer<AppState> state_;
    std::optional<std::filesystem::path> pending_;
};

// Runs the window application until it quits and answers the exit status: the main window
// with its menus, the settings window, one application state and update checker for the life
// of the process. `handedOver` are project files the desktop asked to open; when another
// instance of the application runs, they are given to it instead and this one ends at once.
int runWindowApplication(int& argc, char** argv,
                         const std::vector<std::filesystem::path>& handedOver);

} // namespace vendra
