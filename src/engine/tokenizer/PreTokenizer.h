#pragma once

#include <string_view>
#include <vector>

namespace parlet {

// Splits text into the pieces that byte-level BPE encodes one by one: English contractions
// ('s 't 're 've 'm 'll 'd), runs of letters, of digits and of other symbols each with at most
// one leading space, and runs of whitespace (a run followed by text leaves its last character to
// the next piece). Ill-formed UTF-8 bytes count as symbols. The pieces cover the text exactly.
std::vector<std::string_view> splitIntoWordPieces(std::string_view text);

} // namespace parlet
