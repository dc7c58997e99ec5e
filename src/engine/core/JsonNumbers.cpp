/*
 * Accepts a JSON value only when the library stores it as an integer that fits the given range.
 */
#include "engine/core/JsonNumbers.h"

#include <nlohmann/json.hpp>

namespace korvan {

std::optional<std::int64_t> wholeNumberIn(const nlohmann::json& value, std::int64_t minimum,
                                          std::int64_t maximum) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // Unsigned values are compared as unsigned, so one above the int64 maximum is refused
        // before the cast below could wrap it; a negative maximum refuses every unsigned value.
        if (maximum < 0 || number > static_cast<std::uint64_t>(maximum) ||
            (minimum > 0 && number < static_cast<std::uint64_t>(minimum))) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < minimum || number > maximum) {
            return std::nullopt;
        }
        return number;
    }
    return std::nullopt;
}

} // namespace korvan
