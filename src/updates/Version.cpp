/*
 * Compares dotted version strings and gives the compiled-in version. versionNumbers splits a
 * string at full stops and turns each piece into an integer with pieceValue, and isNewer compares
 * the two lists position by position.
 */
#include "updates/Version.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace vendra {
namespace {

// A whole decimal number with an optional sign, or 0 for anything else (also on overflow).
int64_t pieceValue(std::string_view piece) {
    std::string_view digits = piece;
    // from_chars accepts a leading '-' but not '+', so one '+' is stripped by hand: "+7" gives 7.
    // "+-3" is refused, so a number never carries two signs.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            return 0;
        }
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // digits.empty() catches a lone "+". Trailing text fails the end check: "0b" gives 0.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        return 0;
    }
    return value;
}

std::vector<int64_t> versionNumbers(std::string_view version) {
    std::vector<int64_t> numbers;
    while (!version.empty()) {
        const size_t stop = version.find('.');
        const std::string_view piece = version.substr(0, stop);
        // Empty pieces are skipped, so "1..2" and "1.2." both read as [1, 2].
        if (!piece.empty()) {
            numbers.push_back(pieceValue(piece));
        }
        if (stop == std::string_view::npos) {
            break;
        }
        version.remove_prefix(stop + 1);
    }
    return numbers;
}

} // namespace

bool isNewer(std::string_view a, std::string_view b) {
    const std::vector<int64_t> left = versionNumbers(a);
    const std::vector<int64_t> right = versionNumbers(b);
    // The shorter list counts as padded with zeros: "1.2" against "1.2.0" compares [1, 2, 0] with
    // [1, 2, 0], so neither is newer.
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int64_t x = i < left.size() ? left[i] : 0;
        const int64_t y = i < right.size() ? right[i] : 0;
        if (x != y) {
            return x > y;
        }
    }
    return false;
}

std::string_view applicationVersion() {
    return VENDRA_VERSION;
}

} // namespace vendra
