#pragma once

#include "subtitles/Models.h"

#include <QString>
#include <optional>
#include <vector>

namespace vendra {

// Finding and replacing in cue texts. A cue's text is its lines joined by line breaks; positions
// and lengths count UTF-16 units of that text.

struct FindOptions {
    bool matchCase = false;
    // Only matches with no letter, digit or underscore right before or after them.
    bool wholeWords = false;
};

struct TextPosition {
    std::size_t cue = 0;
    qsizetype offset = 0;

    bool operator==(const TextPosition&) const = default;
};

struct TextMatch {
    TextPosition at;
    qsizetype length = 0;

    bool operator==(const TextMatch&) const = default;
};

QString cueText(const SubtitleCue& cue);

// The first match at or after `from`, going on from the first cue after the last one; none for an
// empty query or when nothing matches.
std::optional<TextMatch> findMatch(const std::vector<SubtitleCue>& cues, const QString& query,
                                   const FindOptions& options, TextPosition from);

// The text with every match replaced by `replacement` taken literally, and how many there were.
struct Replaced {
    QString text;
    int count = 0;
};
Replaced replaceAllIn(const QString& text, const QString& query, const QString& replacement,
                      const FindOptions& options);

// Whether the match is still found exactly there in the text.
bool matchesAt(const QString& text, const QString& query, const FindOptions& options,
               qsizetype offset, qsizetype length);

} // namespace vendra
