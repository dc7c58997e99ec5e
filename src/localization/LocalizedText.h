#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vendra {

// One text in several languages, keyed by two-letter language code; carried by downloaded data
// (the change notes of the update feed and of the changelog).
struct LocalizedText {
    std::map<std::string, std::string> values;

    // The text for the code, else the English one, else any one; none when there is no text.
    std::optional<std::string> text(std::string_view code) const;

    bool operator==(const LocalizedText&) const = default;
};

// Reading accepts an object of code → text or a single string (the English text); any other
// value reads as an empty text rather than failing. Writing gives the object form.
void to_json(nlohmann::json& json, const LocalizedText& text);
void from_json(const nlohmann::json& json, LocalizedText& text);

} // namespace vendra
