/*
 * Reads SRT text by normalising line breaks and byte-order marks, splitting it at blank lines and
 * parsing each block on its own. A block holds an optional numeric index, a timing line "start -->
 * end", then text lines. Blocks that fail any check are dropped instead of stopping the import,
 * and the surviving cues are sorted by start.
 */
#include "files/Exporters.h"

#include <algorithm>
#include <charconv>

namespace vendra {
namespace {

// Only spaces and tabs are trimmed; an all-blank line becomes empty.
std::string_view trimSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Always returns at least one piece, and adjacent separators give empty pieces: "a\n\n\n\nb" split
// on "\n\n" gives "a", "" and "b".
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (auto at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (auto at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        result.append(text.substr(start, at - start));
        result.append(to);
        start = at + from.size();
    }
    result.append(text.substr(start));
    return result;
}

// The whole text as a number with an optional sign; no surrounding spaces allowed.
template <typename Number>
std::optional<Number> parseWhole(std::string_view text) {
    // from_chars does not take a leading '+', so one is stripped. It is kept before a '-', so
    // "+-3" still fails instead of reading as -3.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Digits with at most one full stop among or after them: no sign, exponent, "nan" or "inf".
bool isUnsignedDecimal(std::string_view text) {
    const auto digits = std::ranges::count_if(text, [](char c) { return c >= '0' && c <= '9'; });
    const auto stops = std::ranges::count(text, '.');
    // Examples: "1.5" and "07" pass, while "1e3", "." and "-1" fail.
    return digits > 0 && stops <= 1 && std::size_t(digits + stops) == text.size();
}

// Only times the exporter can write back are read: a negative, non-decimal or far too large
// piece would make a cue that could not survive the next export and import.
std::optional<double> parseTime(std::string_view text) {
    // Commas become full stops so that "01,500" reads as 1.5 through from_chars.
    const std::string dotted = replaceAll(trimSpacesAndTabs(text), ",", ".");
    std::vector<double> pieces;
    for (std::string_view piece : split(dotted, ":")) {
        // Pieces left empty by doubled or edge colons are skipped, not rejected; only the
        // non-empty pieces are counted.
        if (piece.empty()) {
            continue;
        }
        if (!isUnsignedDecimal(piece)) {
            return std::nullopt;
        }
        const auto number = parseWhole<double>(piece);
        if (!number) {
            return std::nullopt;
        }
        pieces.push_back(*number);
    }
    if (pieces.size() != 3) {
        return std::nullopt;
    }
    // Minutes and seconds are not bounded by 60. Example: "01:02:03,5" gives 3600 + 120 + 3.5 =
    // 3723.5.
    const double seconds = pieces[0] * 3600 + pieces[1] * 60 + pieces[2];
    // The negated comparison also rejects a NaN.
    if (!(seconds <= SRTExporter::latestTime)) {
        return std::nullopt;
    }
    return seconds;
}

std::optional<SubtitleCue> parseBlock(std::string_view block) {
    std::vector<std::string_view> lines = split(block, "\n");
    std::size_t next = 0;
    const std::string_view first = trimSpacesAndTabs(lines[0]);
    // A first line holding a whole integer is an index and is skipped without checking its value;
    // otherwise the first line itself must be the timing line.
    if (!first.empty() && parseWhole<std::int64_t>(first)) {
        ++next;
    }
    if (next >= lines.size() || lines[next].find("-->") == std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<std::string_view> times = split(lines[next], "-->");
    // A second "-->" gives three pieces and rejects the block.
    if (times.size() != 2) {
        return std::nullopt;
    }
    const auto start = parseTime(times[0]);
    const auto end = parseTime(times[1]);
    if (!start || !end) {
        return std::nullopt;
    }
    SubtitleCue cue;
    cue.start = *start;
    // An end before the start is raised to the start, giving a zero-length cue.
    cue.end = *end > *start ? *end : *start;
    for (++next; next < lines.size(); ++next) {
        const std::string_view line = trimSpacesAndTabs(lines[next]);
        if (!line.empty()) {
            cue.lines.emplace_back(line);
        }
    }
    // A block with a timing line but no text is dropped.
    if (cue.lines.empty()) {
        return std::nullopt;
    }
    return cue;
}

} // namespace

std::optional<double> SRTImporter::parseTimestamp(std::string_view text) {
    return parseTime(text);
}

std::vector<SubtitleCue> SRTImporter::parse(std::string_view text) {
    // "\r\n" is replaced first, so each one becomes one line feed rather than two, which would
    // split blocks. Byte-order marks are removed wherever they appear.
    const std::string normalised =
        replaceAll(replaceAll(replaceAll(text, "\r\n", "\n"), "\r", "\n"), "\xEF\xBB\xBF", "");
    std::vector<SubtitleCue> cues;
    for (std::string_view block : split(normalised, "\n\n")) {
        if (auto cue = parseBlock(block)) {
            cues.push_back(std::move(*cue));
        }
    }
    // The sort is stable, so cues with equal starts keep their file order.
    std::stable_sort(cues.begin(), cues.end(),
                     [](const SubtitleCue& a, const SubtitleCue& b) { return a.start < b.start; });
    return cues;
}

} // namespace vendra
