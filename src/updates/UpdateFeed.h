#pragma once

#include "localization/LocalizedText.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vendra {

// One released version with its notes.
struct ChangelogEntry {
    std::string version; // dotted, e.g. "1.4.2"; also the entry's identity
    std::string date;    // "yyyy-MM-dd"
    LocalizedText notes; // per interface language

    bool operator==(const ChangelogEntry&) const = default;
};

// The update feed: the newest version's download page and the released versions.
struct UpdateInfo {
    std::string url;
    std::vector<ChangelogEntry> entries; // in any order

    // The entry with the highest version (isNewer), the first of equal ones; none when empty.
    std::optional<ChangelogEntry> latest() const;

    bool operator==(const UpdateInfo&) const = default;
};

// A feed body that is not a feed: not JSON, or a required key missing or of the wrong type.
class UpdateFeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a feed body: a JSON object with the string "url" and the array "entries", each entry an
// object with the strings "version" and "date" and the localized "notes". Other keys are
// ignored. Throws UpdateFeedError.
UpdateInfo parseUpdateFeed(std::string_view body);

// Reads the changelog that ships with the application: a JSON array of entries as in the feed.
// Anything else gives an empty list.
std::vector<ChangelogEntry> parseChangelog(std::string_view body);

void to_json(nlohmann::json& json, const ChangelogEntry& entry);
void from_json(const nlohmann::json& json, ChangelogEntry& entry);
void to_json(nlohmann::json& json, const UpdateInfo& info);
void from_json(const nlohmann::json& json, UpdateInfo& info);

} // namespace vendra
