#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace korvan {

// The value as a whole number in [minimum, maximum]; none for anything else (a fraction, an
// exponent form, a boolean, a string, a number out of range). Outside files may hold any of
// these, and converting such a value with the JSON library's get<>() can be undefined.
std::optional<std::int64_t> wholeNumberIn(const nlohmann::json& value, std::int64_t minimum,
                                          std::int64_t maximum);

} // namespace korvan
