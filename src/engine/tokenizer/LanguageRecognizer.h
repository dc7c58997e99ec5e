#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlet {

// The dominant language of a text as a language code ("en", "cs", "ja", "zh", "th", ...), or
// nothing when the text gives no usable evidence. Chinese in either script is "zh".
std::optional<std::string> dominantLanguage(std::string_view text);

} // namespace parlet
