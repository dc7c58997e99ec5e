#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>

namespace vendra {

// The kinds of file the panels offer.
enum class FileKind {
    media,  // movies and audio files
    srt,    // SRT subtitles, also plain text
    webVTT, // WebVTT subtitles
    project // Vendra projects (*.vendra), also bare project JSON
};

// Name filters for a file dialog, e.g. {"*.srt", "*.txt"}. The first pattern of a saved kind is
// its extension.
QStringList namePatterns(FileKind kind);

struct OpenPanelRequest {
    FileKind kind;
    std::optional<std::filesystem::path> startFolder; // none: the panel's own default
};

struct SavePanelRequest {
    FileKind kind;                                    // srt, webVTT or project
    QString defaultName;                              // file name with extension
    std::optional<std::filesystem::path> startFolder; // none: the panel's own default
};

enum class AlertStyle { informational, warning };

struct AlertRequest {
    AlertStyle style;
    QString title;
    QString message;     // may be empty
    QStringList buttons; // left to right in reading order; the first is the default
};

// What the application state asks of the user: panels and alerts. The main window implements
// it; tests answer it. Everything is called on the main thread.
class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // A modal single-selection open panel; none when cancelled.
    virtual std::optional<std::filesystem::path> chooseFileToOpen(const OpenPanelRequest&) = 0;

    // A save panel that does not block (a sheet on the window), allowing new folders: calls
    // `onChosen` on the main thread once the user confirms a location, never when cancelled.
    virtual void chooseSaveLocation(const SavePanelRequest&,
                                    std::function<void(const std::filesystem::path&)> onChosen) = 0;

    // The same panel, modal; none when cancelled.
    virtual std::optional<std::filesystem::path>
    chooseSaveLocationModally(const SavePanelRequest&) = 0;

    // A modal alert: the index in `buttons` of the button pressed, none when closed otherwise.
    virtual std::optional<int> showAlert(const AlertRequest&) = 0;
};

} // namespace vendra
