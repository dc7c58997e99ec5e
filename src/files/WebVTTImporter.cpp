#include "files/Exporters.h"
#include "files/WebVTT.h"

#include <algorithm>
#include <charconv>
#include <unicode/utf8.h>

namespace vendra {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view timeForms = "HH:MM:SS.mmm or MM:SS.mmm";

std::string_view trimSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Lines of spaces and tabs alone end a block too: sloppy writers leave them, and a cue's text
// never needs them.
bool isBlank(std::string_view line) {
    return trimSpacesAndTabs(line).empty();
}

bool hasArrow(std::string_view line) {
    return line.find("-->") != std::string_view::npos;
}

bool startsWithWord(std::string_view line, std::string_view word) {
    return line.starts_with(word) &&
           (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t');
}

// Comments, style sheets and region definitions: nothing of them becomes a cue.
bool isSkippedBlock(std::string_view firstLine) {
    return startsWithWord(firstLine, "NOTE") || startsWithWord(firstLine, "STYLE") ||
           startsWithWord(firstLine, "REGION");
}

// At most 40 bytes of a line for a message, cut at a character boundary.
std::string quoted(std::string_view text) {
    constexpr std::size_t limit = 40;
    std::size_t cut = text.size();
    if (cut > limit) {
        cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
    }
    std::string result = "\"";
    result.append(text.substr(0, cut));
    result += cut < text.size() ? "…\"" : "\"";
    return result;
}

[[noreturn]] void refuse(std::size_t lineNumber, const std::string& what) {
    throw WebVTTFormatError("WebVTT line " + std::to_string(lineNumber) + ": " + what);
}

std::optional<std::int64_t> digitsValue(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits ||
        !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
    }
    return value;
}

struct Timing {
    double start;
    double end;
};

// "start --> end" and cue settings after the end, which are dropped: positions and alignment
// mean nothing to a cue here.
Timing parseTiming(std::string_view line, std::size_t lineNumber) {
    const auto arrow = line.find("-->");
    const std::string_view startText = trimSpacesAndTabs(line.substr(0, arrow));
    std::string_view rest = line.substr(arrow + 3);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    const std::string_view endText = rest.substr(0, rest.find_first_of(" \t"));
    const auto start = WebVTTImporter::parseTimestamp(startText);
    if (!start) {
        refuse(lineNumber, "the start time " + quoted(startText) + " is not a time (" +
                               std::string(timeForms) + ")");
    }
    const auto end = WebVTTImporter::parseTimestamp(endText);
    if (!end) {
        refuse(lineNumber, "the end time " + quoted(endText) + " is not a time (" +
                               std::string(timeForms) + ")");
    }
    return {*start, std::max(*end, *start)};
}

void appendCodePoint(std::string& text, UChar32 c) {
    char buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, c);
    text.append(buffer, std::size_t(length));
}

// Decodes the character reference at the start of `text` (which begins with "&") onto `out` and
// returns its length, or 0 when it is none this reader knows; the "&" then stands for itself.
// References to control characters stay as written: a decoded line break would split the line.
std::size_t decodeReference(std::string_view text, std::string& out) {
    const auto semicolon = text.find(';');
    if (semicolon == std::string_view::npos || semicolon > 10) {
        return 0;
    }
    const std::string_view name = text.substr(1, semicolon - 1);
    static constexpr std::pair<std::string_view, UChar32> named[] = {
        {"amp", '&'},   {"lt", '<'},      {"gt", '>'},     {"quot", '"'},
        {"apos", '\''}, {"nbsp", 0x00A0}, {"lrm", 0x200E}, {"rlm", 0x200F},
    };
    for (const auto& [entity, c] : named) {
        if (name == entity) {
            appendCodePoint(out, c);
            return semicolon + 1;
        }
    }
    if (name.size() < 2 || name[0] != '#') {
        return 0;
    }
    const bool hexadecimal = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hexadecimal ? 2 : 1);
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hexadecimal ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value < 0x20 || value == 0x7F || value > 0x10FFFF || U_IS_SURROGATE(value)) {
        return 0;
    }
    appendCodePoint(out, UChar32(value));
    return semicolon + 1;
}

// One line of a cue's text: styling tags (bold, italics, classes, voices, ruby, timestamps) are
// dropped, since a cue holds plain lines; an unclosed tag runs to the end of the line.
std::string cueText(std::string_view line) {
    std::string text;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '<') {
            const auto close = line.find('>', i);
            if (close == std::string_view::npos) {
                break;
            }
            i = close + 1;
            continue;
        }
        if (line[i] == '&') {
            if (const std::size_t length = decodeReference(line.substr(i), text)) {
                i += length;
                continue;
            }
        }
        text += line[i];
        ++i;
    }
    return std::string(trimSpacesAndTabs(text));
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (auto at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::string withLineFeeds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            result += text[i];
        } else {
            result += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        }
    }
    return result;
}

} // namespace

std::string WebVTTImporter::decodeText(std::span<const std::uint8_t> data) {
    if (data.size() >= 2 &&
        ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        throw WebVTTFormatError("the file is UTF-16; WebVTT files are UTF-8 only");
    }
    const auto* bytes = data.data();
    const auto length = static_cast<std::int64_t>(data.size());
    for (std::int64_t i = 0; i < length;) {
        const std::int64_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            const auto lineNumber = 1 + std::count(bytes, bytes + start, std::uint8_t('\n'));
            refuse(std::size_t(lineNumber), "invalid UTF-8 at byte " + std::to_string(start) +
                                                "; WebVTT files are UTF-8 only");
        }
    }
    return {reinterpret_cast<const char*>(bytes), data.size()};
}

std::optional<double> WebVTTImporter::parseTimestamp(std::string_view text) {
    const auto firstColon = text.find(':');
    const auto lastColon = text.rfind(':');
    if (firstColon == std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<std::int64_t> hours = 0;
    std::string_view minutesText = text.substr(0, firstColon);
    if (lastColon != firstColon) {
        // A 12-digit bound keeps the sum below in 64 bits; latestTime decides the rest.
        hours = digitsValue(text.substr(0, firstColon), 12);
        minutesText = text.substr(firstColon + 1, lastColon - firstColon - 1);
    }
    const std::string_view secondsText = text.substr(lastColon + 1);
    if (secondsText.size() != 6 || secondsText[2] != '.') {
        return std::nullopt;
    }
    const auto minutes = digitsValue(minutesText, 2);
    const auto seconds = digitsValue(secondsText.substr(0, 2), 2);
    const auto millis = digitsValue(secondsText.substr(3), 3);
    if (!hours || !minutes || !seconds || !millis || *minutes > 59 || *seconds > 59) {
        return std::nullopt;
    }
    const std::int64_t total = ((*hours * 60 + *minutes) * 60 + *seconds) * 1000 + *millis;
    if (double(total) > SRTExporter::latestTime * 1000) {
        return std::nullopt;
    }
    return double(total) / 1000;
}

std::vector<SubtitleCue> WebVTTImporter::parse(std::string_view text) {
    if (text.starts_with(byteOrderMark)) {
        text.remove_prefix(byteOrderMark.size());
    }
    const std::string normalised = withLineFeeds(text);
    const std::vector<std::string_view> lines = splitLines(normalised);
    if (!startsWithWord(lines[0], "WEBVTT")) {
        refuse(1, "a WebVTT file begins with the line WEBVTT, this one with " + quoted(lines[0]));
    }
    // Header lines (some writers put Kind: and Language: there) run to the first empty line.
    std::size_t i = 1;
    while (i < lines.size() && !isBlank(lines[i]) && !hasArrow(lines[i])) {
        ++i;
    }
    std::vector<SubtitleCue> cues;
    while (i < lines.size()) {
        if (isBlank(lines[i])) {
            ++i;
            continue;
        }
        if (isSkippedBlock(lines[i])) {
            while (i < lines.size() && !isBlank(lines[i])) {
                ++i;
            }
            continue;
        }
        if (!hasArrow(lines[i])) {
            // The cue's identifier; cues here are known by position alone.
            if (i + 1 >= lines.size() || !hasArrow(lines[i + 1])) {
                refuse(i + 1, quoted(lines[i]) + " is not followed by a timing line such as "
                                                 "00:00:01.000 --> 00:00:04.000");
            }
            ++i;
        }
        const Timing timing = parseTiming(lines[i], i + 1);
        SubtitleCue cue;
        cue.start = timing.start;
        cue.end = timing.end;
        // A line with an arrow starts the next cue even without an empty line before it.
        for (++i; i < lines.size() && !isBlank(lines[i]) && !hasArrow(lines[i]); ++i) {
            if (std::string line = cueText(lines[i]); !line.empty()) {
                cue.lines.push_back(std::move(line));
            }
        }
        if (!cue.lines.empty()) {
            cues.push_back(std::move(cue));
        }
    }
    std::stable_sort(cues.begin(), cues.end(),
                     [](const SubtitleCue& a, const SubtitleCue& b) { return a.start < b.start; });
    return cues;
}

} // namespace vendra
