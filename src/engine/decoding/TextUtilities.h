#pragma once

#include <span>
#include <string_view>

namespace parlet::TextUtilities {

// Uncompressed ÷ compressed size of the ids written as 32-bit integers in machine byte order,
// compressed as a raw DEFLATE stream at zlib's default level. Positive infinity when compression
// fails.
float compressionRatio(std::span<const int> tokens);

// The same over the UTF-8 bytes of a text; positive infinity for an empty text.
float compressionRatio(std::string_view text);

} // namespace parlet::TextUtilities
