/*
 * Picks one language's text with fallbacks, and converts the code-to-text map to and from JSON.
 */
#include "localization/LocalizedText.h"

#include <nlohmann/json.hpp>

namespace vendra {

std::optional<std::string> LocalizedText::text(std::string_view code) const {
    if (auto found = values.find(std::string(code)); found != values.end()) {
        return found->second;
    }
    if (auto english = values.find("en"); english != values.end()) {
        return english->second;
    }
    if (!values.empty()) {
        // "Any one" is the smallest code in map order: asking {"de", "fr"} for "cs" gives the "de"
        // text.
        return values.begin()->second;
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, const LocalizedText& text) {
    json = text.values;
}

void from_json(const nlohmann::json& json, LocalizedText& text) {
    // Clearing first means every early return below leaves an empty text.
    text.values.clear();
    if (json.is_string()) {
        text.values["en"] = json.get<std::string>();
        return;
    }
    if (!json.is_object()) {
        return;
    }
    // The result is built aside, so one non-string value anywhere discards the whole object:
    // {"en":"x","de":1} reads as empty.
    std::map<std::string, std::string> values;
    for (const auto& [code, value] : json.items()) {
        if (!value.is_string()) {
            return;
        }
        values[code] = value.get<std::string>();
    }
    text.values = std::move(values);
}

} // namespace vendra
