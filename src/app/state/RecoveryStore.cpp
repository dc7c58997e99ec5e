/*
 * Saves, reads and removes the recovery copy as JSON. Reading gives none for a missing copy and
 * throws for one that exists but cannot be opened or parsed.
 */
#include "app/state/RecoveryStore.h"

#include "app/AtomicFile.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace vendra {
namespace {

// An absent or non-string key gives none rather than an error.
std::optional<std::filesystem::path> optionalPath(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string()) {
        return std::nullopt;
    }
    return std::filesystem::path(found->get<std::string>());
}

} // namespace

std::filesystem::path RecoveryStore::standardFolder() {
    // XDG_STATE_HOME counts only when it is an absolute path. With HOME unset or empty, the folder
    // is relative to the working directory.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
        return std::filesystem::path(state) / "vendra";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "state" / "vendra";
}

void RecoveryStore::write(const RecoveredWork& work) const {
    if (!std::filesystem::exists(folder_)) {
        std::filesystem::create_directories(folder_);
        // The permissions are set only on a newly made folder, to read, write and search for the
        // owner alone; an existing folder keeps its own.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    }
    nlohmann::json json;
    json["savedAt"] = work.savedAt;
    if (work.video) {
        json["video"] = work.video->string();
    }
    if (work.projectFile) {
        json["projectFile"] = work.projectFile->string();
    }
    json["project"] = work.project;
    // The replace handler writes invalid UTF-8 in texts as U+FFFD instead of throwing.
    writeFileAtomically(file(), json.dump(1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<RecoveredWork> RecoveryStore::read() const {
    std::ifstream stream(file(), std::ios::binary);
    if (!stream) {
        if (std::filesystem::exists(file())) {
            throw std::system_error(errno, std::generic_category(), file().string());
        }
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    try {
        const nlohmann::json json = nlohmann::json::parse(bytes.str());
        RecoveredWork work;
        work.project = json.at("project").get<Project>();
        work.video = optionalPath(json, "video");
        work.projectFile = optionalPath(json, "projectFile");
        work.savedAt = json.value("savedAt", std::string());
        return work;
    } catch (const nlohmann::json::exception& error) {
        throw JsonFormatError(file().string() + ": " + error.what());
    }
}

void RecoveryStore::remove() const {
    std::filesystem::remove(file());
}

} // namespace vendra
