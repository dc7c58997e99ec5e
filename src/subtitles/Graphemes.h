#pragma once

#include <cstdint>
#include <string_view>

namespace vendra {

// Number of user-perceived characters (extended grapheme clusters) in UTF-8 text.
int64_t characterCount(std::string_view utf8);

// The last user-perceived character of UTF-8 text; empty for empty text.
std::string_view lastCharacter(std::string_view utf8);

} // namespace vendra
