/*
 * Maps each TextKey to its name and back, using a name array expanded from the same key list as
 * the enum.
 */
#include "localization/TextKey.h"

namespace vendra {
namespace {

// The names are stringized in list order, so ids[i] is the name of the key whose value is i.
constexpr std::array<std::string_view, allTextKeys.size()> ids = {
#define VENDRA_TEXT_KEY_ID(name) #name,
    VENDRA_TEXT_KEYS(VENDRA_TEXT_KEY_ID)
#undef VENDRA_TEXT_KEY_ID
};

} // namespace

std::string_view textId(TextKey key) {
    // There is no bounds check, so key must be one of the enumerators.
    return ids[static_cast<std::size_t>(key)];
}

std::optional<TextKey> textKeyFromId(std::string_view id) {
    // A linear, exact search: "dropTitle" gives TextKey::dropTitle, while "droptitle" gives none.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == id) {
            return allTextKeys[i];
        }
    }
    return std::nullopt;
}

} // namespace vendra
