#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vendra {

// A 128-bit identifier; cues are found by it during selection and editing.
struct Uuid {
    std::array<uint8_t, 16> bytes{};

    // A fresh random (version 4, RFC 4122 variant) identifier.
    static Uuid random();
    // Reads the canonical 36-character 8-4-4-4-12 form, hexadecimal digits in either case.
    static std::optional<Uuid> parse(std::string_view text);
    // The canonical form in upper case.
    std::string toString() const;

    auto operator<=>(const Uuid&) const = default;
};

} // namespace vendra
