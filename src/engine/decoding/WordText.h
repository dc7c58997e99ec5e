#pragma once

// Text tests used when word timings merge punctuation into words.

#include <string>
#include <string_view>

namespace parlet::WordText {

// `text` with horizontal whitespace (space separators and tab, not line breaks) removed at both
// ends.
std::string trimmed(std::string_view text);

// Whether `text` begins with a character of the Unicode White_Space property.
bool startsWithWhitespace(std::string_view text);

// Whether `part` is not empty and occurs in `text` as a contiguous run, canonically equivalent
// characters taken as equal.
bool contains(std::string_view text, std::string_view part);

} // namespace parlet::WordText
