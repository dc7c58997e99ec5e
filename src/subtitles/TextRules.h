#pragma once

#include <string>
#include <string_view>

namespace vendra::textrules {

// Ends a sentence: . ! ? …
bool isSentenceEnd(std::string_view character);
// Ends a clause: , ; : —
bool isClauseEnd(std::string_view character);
// A short Czech preposition or conjunction that should not end a line or a cue; compares the
// word's locale-independent lower-case form exactly, so attached punctuation never matches.
bool isNonTerminalWord(std::string_view word);

// The Unicode default (root locale) lower-case mapping of UTF-8 text.
std::string lowercased(std::string_view utf8);
// Removes Unicode space separators and horizontal tabs from both ends; line breaks stay.
std::string_view trimSpaces(std::string_view utf8);

} // namespace vendra::textrules
