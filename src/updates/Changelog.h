#pragma once

#include "updates/UpdateFeed.h"

#include <QString>
#include <string_view>
#include <vector>

namespace vendra {

// The list of changes that ships with the application (resource ":/changelog.json").
struct Changelog {
    // Read once, on first use; empty when the resource is missing or not a list of entries.
    static const std::vector<ChangelogEntry>& entries();

    // Heading of the list of changes for an interface-language code; English for other codes.
    static QString title(std::string_view languageCode);
};

// A release date for display: "yyyy-MM-dd" shown as a long date (without weekday) of the
// language's locale, e.g. "March 5, 2025" in English; any other text is shown as written.
QString formatReleaseDate(const QString& date, std::string_view languageCode);

} // namespace vendra
