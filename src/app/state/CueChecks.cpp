/*
 * Checks and derives data from cues: which cues overlap, which lines break the line rules, how
 * typed text becomes lines, and estimated word times for cues that came without words. All
 * functions are free and work only on the values passed in.
 */
#include "app/state/CueChecks.h"

#include "subtitles/Graphemes.h"
#include "subtitles/SubtitleSegmenter.h"

namespace vendra {
namespace {

// Trims spaces, tabs and other blanks but not '\n'; typedLines trims each line after splitting.
// Example: "  ab \t" becomes "ab". A text of blanks only becomes empty.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

// Relies on the list being sorted by start. Example: A 0–5, B 1–2, C 3–4. A ends last, so B and C
// both get A as partner, while A keeps the first partner found, B.
std::vector<std::optional<std::size_t>> overlapPartners(const std::vector<SubtitleCue>& cues) {
    std::vector<std::optional<std::size_t>> partners(cues.size());
    std::optional<std::size_t> latestEnding;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (latestEnding && cues[*latestEnding].end > cues[i].start) {
            partners[i] = latestEnding;
            if (!partners[*latestEnding]) {
                partners[*latestEnding] = i;
            }
        }
        // Tracks the cue reaching furthest. It is the only earlier cue that can still overlap a
        // later start.
        if (!latestEnding || cues[i].end > cues[*latestEnding].end) {
            latestEnding = i;
        }
    }
    return partners;
}

LineProblems lineProblems(const SubtitleCue& cue, const SegmentationSettings& rules) {
    LineProblems problems;
    for (std::size_t i = 0; i < cue.lines.size(); ++i) {
        if (characterCount(cue.lines[i]) > rules.maxLineLength) {
            problems.longLines.push_back(i + 1);
        }
    }
    // Compared as a signed count because maxLines is signed.
    problems.tooManyLines = std::int64_t(cue.lines.size()) > rules.maxLines;
    return problems;
}

std::vector<std::string> typedLines(std::string_view text, const SegmentationSettings& rules) {
    if (text.find('\n') == std::string_view::npos) {
        std::vector<std::string> lines = SubtitleSegmenter(rules).breakIntoLines(trimmed(text));
        return lines.empty() ? std::vector<std::string>{""} : lines;
    }
    std::vector<std::string> lines;
    std::size_t from = 0;
    // The loop runs up to and including the text's end, so the last line is taken even without a
    // final '\n'. A trailing '\n' only adds an empty piece, which is skipped.
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        if (const std::string_view line = trimmed(text.substr(from, end - from)); !line.empty()) {
            lines.emplace_back(line);
        }
        from = end + 1;
    }
    return lines.empty() ? std::vector<std::string>{""} : lines;
}

std::vector<WordToken> estimatedWords(const std::vector<SubtitleCue>& cues) {
    std::vector<WordToken> words;
    for (const SubtitleCue& cue : cues) {
        std::vector<std::string> texts;
        std::int64_t characters = 0;
        for (const std::string& line : cue.lines) {
            std::size_t from = 0;
            // Words are split at spaces and tabs only.
            while ((from = line.find_first_not_of(" \t", from)) != std::string::npos) {
                const std::size_t end = std::min(line.find_first_of(" \t", from), line.size());
                texts.push_back(line.substr(from, end - from));
                // Each word counts its characters plus one for the following gap. Example: "Hi
                // all" in a cue from 0 to 2 gives 3 + 4 = 7 characters, so "Hi" runs from 0 to 6/7
                // and "all" from 6/7 to 2.
                characters += characterCount(texts.back()) + 1;
                from = end;
            }
        }
        // A cue without words gives no tokens, and its time is simply skipped.
        const double perCharacter = characters > 0 ? cue.duration() / double(characters) : 0;
        double time = cue.start;
        for (std::string& text : texts) {
            const double length = double(characterCount(text) + 1) * perCharacter;
            words.push_back({std::move(text), time, time + length});
            time += length;
        }
    }
    return words;
}

} // namespace vendra
