/*
 * Turns update feed and changelog bodies into UpdateInfo and ChangelogEntry values through
 * nlohmann::json's to_json and from_json hooks. The helpers member and stringMember turn a missing
 * key or a wrong type into UpdateFeedError, so parseUpdateFeed reports malformed bodies with that
 * one exception type, while parseChangelog catches it and gives an empty list. latest() picks the
 * highest version by comparing with isNewer.
 */
#include "updates/UpdateFeed.h"

#include "updates/Version.h"

#include <nlohmann/json.hpp>

namespace vendra {
namespace {

// Checks the container before looking up the key, so a value that is not an object gets "expected
// a JSON object" rather than a "missing key" message.
const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        throw UpdateFeedError("expected a JSON object");
    }
    auto found = object.find(key);
    if (found == object.end()) {
        throw UpdateFeedError(std::string("missing key \"") + key + "\"");
    }
    return *found;
}

std::string stringMember(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = member(object, key);
    if (!value.is_string()) {
        throw UpdateFeedError(std::string("key \"") + key + "\" is not a string");
    }
    return value.get<std::string>();
}

nlohmann::json parseJson(std::string_view body) {
    // Parses with no callback and exceptions switched off, so bad text comes back as a discarded
    // value and is rethrown as UpdateFeedError instead of the library's parse error.
    nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) {
        throw UpdateFeedError("not valid JSON");
    }
    return json;
}

} // namespace

std::optional<ChangelogEntry> UpdateInfo::latest() const {
    const ChangelogEntry* best = nullptr;
    for (const ChangelogEntry& entry : entries) {
        // Replaces the best only when strictly newer, so of equal versions such as "1.2" and
        // "1.2.0" the earlier entry stays.
        if (!best || isNewer(entry.version, best->version)) {
            best = &entry;
        }
    }
    return best ? std::optional(*best) : std::nullopt;
}

void to_json(nlohmann::json& json, const ChangelogEntry& entry) {
    json = {{"version", entry.version}, {"date", entry.date}, {"notes", entry.notes}};
}

void from_json(const nlohmann::json& json, ChangelogEntry& entry) {
    entry.version = stringMember(json, "version");
    entry.date = stringMember(json, "date");
    // The notes get no type check here; what they may hold is up to LocalizedText's own
    // conversion.
    entry.notes = member(json, "notes").get<LocalizedText>();
}

void to_json(nlohmann::json& json, const UpdateInfo& info) {
    json = {{"url", info.url}, {"entries", info.entries}};
}

void from_json(const nlohmann::json& json, UpdateInfo& info) {
    info.url = stringMember(json, "url");
    const nlohmann::json& entries = member(json, "entries");
    if (!entries.is_array()) {
        throw UpdateFeedError("key \"entries\" is not an array");
    }
    // Cleared first so that reading into an UpdateInfo that already has entries leaves none of the
    // old ones.
    info.entries.clear();
    for (const nlohmann::json& entry : entries) {
        info.entries.push_back(entry.get<ChangelogEntry>());
    }
}

UpdateInfo parseUpdateFeed(std::string_view body) {
    return parseJson(body).get<UpdateInfo>();
}

std::vector<ChangelogEntry> parseChangelog(std::string_view body) {
    try {
        nlohmann::json json = parseJson(body);
        // A body that is valid JSON but not an array also gives an empty list, without throwing.
        if (!json.is_array()) {
            return {};
        }
        return json.get<std::vector<ChangelogEntry>>();
    } catch (const UpdateFeedError&) {
        return {};
    }
}

} // namespace vendra
