#pragma once

#include "files/Project.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vendra {

// The open work as the window last saved it for itself: the project (words, cues, rules,
// model), the video and the user's project file it belongs to, and when it was saved.
struct RecoveredWork {
    Project project;
    std::optional<std::filesystem::path> video;
    std::optional<std::filesystem::path> projectFile;
    std::string savedAt; // local time, ISO 8601

    bool operator==(const RecoveredWork&) const = default;
};

// The copy of unsaved work that lets the next start offer it back after a crash: one file in
// the user's state folder, never the user's own project file. It exists exactly while there is
// unsaved work, so finding it at start means the last run did not end cleanly.
class RecoveryStore {
public:
    // $XDG_STATE_HOME/vendra, else ~/.local/state/vendra.
    static std::filesystem::path standardFolder();

    explicit RecoveryStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file() const { return folder_ / "unsaved-work.json"; }

    // Replaces the copy as a whole (a crash while writing leaves the previous one); the folder
    // is made, private to the user, when missing. Throws std::system_error or
    // std::filesystem::filesystem_error when it cannot be written.
    void write(const RecoveredWork& work) const;
    // The copy; none when there is none. Throws JsonFormatError (or a system error) for a copy
    // that cannot be read.
    std::optional<RecoveredWork> read() const;
    // Removes the copy; nothing when there is none. Throws std::filesystem::filesystem_error.
    void remove() const;

private:
    std::filesystem::path folder_;
};

} // namespace vendra
