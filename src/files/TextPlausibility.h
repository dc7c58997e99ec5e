#pragma once

#include <optional>
#include <string_view>

namespace vendra {

// How badly a decoded text fits the alphabets of the languages its code page could hold: the
// fewest characters that the best-fitting language would not write (letters outside its
// alphabet, stray signs, words mixing scripts, a lone accented letter where the language has no
// such word, Czech spelling that Czech never uses). 0 means some language writes every
// character. Absent when the text holds control characters, which no text does. Used to choose
// among the candidate code pages of a file without a declared encoding.
std::optional<int> implausibility(std::string_view utf8);

} // namespace vendra
