#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlet::utf8 {

inline constexpr char32_t replacementCharacter = 0xFFFD;
inline constexpr std::string_view replacementText = "\xEF\xBF\xBD";

// One decoded scalar and the number of bytes it took. An ill-formed sequence yields
// `replacementCharacter` and the length of its maximal well-formed prefix (at least 1), so that
// each ill-formed subpart stands for exactly one replacement character.
struct Scalar {
    char32_t value;
    std::size_t length;
    bool valid;
};

Scalar decodeAt(std::string_view text, std::size_t position);

void append(std::string& out, char32_t scalar);

// Whether the bytes end with the well-formed start of a multi-byte character whose remaining
// bytes are missing.
bool endsInsideCharacter(std::string_view bytes);

// Appends `bytes` as well-formed UTF-8, with U+FFFD for every ill-formed subpart.
void appendLossy(std::string& out, std::string_view bytes);

} // namespace parlet::utf8
