/*
 * Computes the timing edits on cues: nudging an edge, shifting cues, splitting a cue at a time or
 * at a text cursor, merging two cues, and finding cues by time. Each function returns new values
 * and leaves its input untouched, and rejections come back as none. Word times place a split
 * whenever the timed words match the cue's text word for word. Otherwise characters are shared out
 * over the cue's time.
 */
#include "app/state/CueTiming.h"

#include "app/state/CueChecks.h"
#include "subtitles/Graphemes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace vendra {
namespace {

// Sums of steps in tenths and hundredths differ from exact values by this much at most.
constexpr double tolerance = 0.0005;

// Stable, so cues that start together keep their order.
void sortByStart(std::vector<SubtitleCue>& cues) {
    std::stable_sort(cues.begin(), cues.end(),
                     [](const SubtitleCue& a, const SubtitleCue& b) { return a.start < b.start; });
}

// The words of a text, split at any white space.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

std::string joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        if (!text.empty()) {
            text += ' ';
        }
        text += parts[i];
    }
    return text;
}

// The timed words' texts split at white space, as the cue's text is.
std::vector<std::string> timedTextsOf(const std::vector<WordToken>& timedWords) {
    std::vector<std::string> texts;
    for (const WordToken& word : timedWords) {
        for (std::string& part : wordsOf(word.text)) {
            texts.push_back(std::move(part));
        }
    }
    return texts;
}

// Whether the timed words are the text's own words, one each, so that their times place it.
bool wordsMakeUpText(const std::vector<WordToken>& timedWords,
                     const std::vector<std::string>& textWords) {
    // The counts must also match, so a timed word holding two text words fails even when the
    // joined texts agree.
    return timedWords.size() == textWords.size() && timedTextsOf(timedWords) == textWords;
}

// The two parts of a cut at `time`, each with its lines broken by the rules; none unless both
// last at least shortestCueLength.
std::optional<std::pair<SubtitleCue, SubtitleCue>> cutAt(const SubtitleCue& cue, double time,
                                                         const std::string& firstText,
                                                         const std::string& secondText,
                                                         const SegmentationSettings& rules) {
    // Each part must last at least shortestCueLength, within tolerance.
    if (time - cue.start < shortestCueLength - tolerance ||
        cue.end - time < shortestCueLength - tolerance) {
        return std::nullopt;
    }
    // The first part copies the cue and keeps its id and all other fields. The second starts from
    // a default cue with only times and lines set.
    SubtitleCue first = cue;
    first.end = time;
    first.lines = typedLines(firstText, rules);
    SubtitleCue second;
    second.start = time;
    second.end = cue.end;
    second.lines = typedLines(secondText, rules);
    return std::pair{std::move(first), std::move(second)};
}

// How many of the cue's words go to the first part.
std::size_t wordsBefore(const std::vector<std::string>& textWords,
                        const std::vector<WordToken>& timedWords, double time, double share) {
    // A word goes to the first part when its middle lies before the cut.
    if (wordsMakeUpText(timedWords, textWords)) {
        return std::size_t(
            std::count_if(timedWords.begin(), timedWords.end(), [&](const WordToken& word) {
                return (word.start + word.end) / 2 < time;
            }));
    }
    // No word times for this text: the boundary whose share of the characters is nearest.
    const double total = double(characterCount(joined(textWords, 0, textWords.size())));
    std::size_t best = 0;
    // Starts from the distance of putting no words first. Example: "a bb ccc" has 8 characters, so
    // at a share of 0.5 the target is 4. One word gives 1 (distance 3), two give "a bb" = 4
    // (distance 0), so two words go first.
    double bestDistance = share * total;
    for (std::size_t count = 1; count <= textWords.size(); ++count) {
        const double distance =
            std::abs(double(characterCount(joined(textWords, 0, count))) - share * total);
        if (distance < bestDistance) {
            best = count;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

std::optional<SubtitleCue> nudgedCue(const SubtitleCue& cue, CueEdge edge, double delta,
                                     std::optional<double> videoLength) {
    SubtitleCue moved = cue;
    // CueEdge::start moves only the start, CueEdge::end only the end, and any other edge moves
    // both.
    if (edge != CueEdge::end) {
        moved.start += delta;
    }
    if (edge != CueEdge::start) {
        moved.end += delta;
    }
    // Rejects a start before 0, a cue shorter than shortestCueLength, or an end past the video.
    // Differences within tolerance pass, and a slightly negative start is then clamped to 0.
    if (moved.start < -tolerance || moved.end - moved.start < shortestCueLength - tolerance ||
        (videoLength && moved.end > *videoLength + tolerance)) {
        return std::nullopt;
    }
    moved.start = std::max(0.0, moved.start);
    return moved;
}

std::optional<std::vector<SubtitleCue>> shiftedCues(const std::vector<SubtitleCue>& cues,
                                                    const std::vector<Uuid>& ids, double offset) {
    std::vector<SubtitleCue> shifted = cues;
    for (SubtitleCue& cue : shifted) {
        if (std::find(ids.begin(), ids.end(), cue.id) == ids.end()) {
            continue;
        }
        cue.start += offset;
        cue.end += offset;
        // One selected cue landing before 0 rejects the whole shift. Only starts are clamped; ends
        // keep their shifted value.
        if (cue.start < -tolerance) {
            return std::nullopt;
        }
        cue.start = std::max(0.0, cue.start);
    }
    sortByStart(shifted);
    return shifted;
}

// A word belongs to the cue whose half-open span [start, end) holds the word's middle, so a word
// is never counted in two back-to-back cues.
std::vector<WordToken> wordsWithin(const SubtitleCue& cue, const std::vector<WordToken>& words) {
    std::vector<WordToken> within;
    std::copy_if(words.begin(), words.end(), std::back_inserter(within),
                 [&](const WordToken& word) {
                     const double middle = (word.start + word.end) / 2;
                     return middle >= cue.start && middle < cue.end;
                 });
    return within;
}

std::optional<std::pair<SubtitleCue, SubtitleCue>> splitCue(const SubtitleCue& cue, double time,
                                                            const std::vector<WordToken>& words,
                                                            const SegmentationSettings& rules) {
    std::string text;
    for (const std::string& line : cue.lines) {
        // Lines are joined with spaces, so the cue's line breaks do not count as words.
        text += line + ' ';
    }
    const std::vector<std::string> textWords = wordsOf(text);
    const std::size_t count =
        wordsBefore(textWords, words, time, (time - cue.start) / (cue.end - cue.start));
    return cutAt(cue, time, joined(textWords, 0, count), joined(textWords, count, textWords.size()),
                 rules);
}

std::optional<std::pair<SubtitleCue, SubtitleCue>>
splitCueAtText(const SubtitleCue& cue, const std::string& before, const std::string& after,
               const std::vector<WordToken>& words, const SegmentationSettings& rules) {
    const std::vector<std::string> firstWords = wordsOf(before);
    const std::vector<std::string> secondWords = wordsOf(after);
    if (firstWords.empty() || secondWords.empty()) {
        return std::nullopt;
    }
    const std::string firstText = joined(firstWords, 0, firstWords.size());
    const std::string secondText = joined(secondWords, 0, secondWords.size());
    std::vector<std::string> textWords = firstWords;
    textWords.insert(textWords.end(), secondWords.begin(), secondWords.end());
    // A cursor inside a word leaves its halves as two words, which the timed words never match.
    double time = 0;
    // Needs the timed words to be exactly the before and after words in order. The cut then falls
    // at the start of the first word after the cursor.
    if (wordsMakeUpText(words, textWords)) {
        time = words[firstWords.size()].start;
    } else {
        // Example: "one two" (7 characters) before and "three" (5) after, in a cue from 10 to 22,
        // gives 10 + 12 × 7/12 = 17.
        const double firstCharacters = double(characterCount(firstText));
        const double share =
            firstCharacters / (firstCharacters + double(characterCount(secondText)));
        time = cue.start + (cue.end - cue.start) * share;
    }
    return cutAt(cue, time, firstText, secondText, rules);
}

SubtitleCue mergedCues(const SubtitleCue& first, const SubtitleCue& second,
                       const SegmentationSettings& rules) {
    std::string text;
    for (const SubtitleCue* cue : {&first, &second}) {
        for (const std::string& line : cue->lines) {
            if (!line.empty()) {
                // Empty lines are skipped and the rest are joined with single spaces. The text has
                // no line breaks left, so typedLines breaks it again by the rules.
                text += (text.empty() ? "" : " ") + line;
            }
        }
    }
    // Keeps the first cue's id and start, and ends at whichever cue ends later.
    SubtitleCue merged = first;
    merged.end = std::max(first.end, second.end);
    merged.lines = typedLines(text, rules);
    return merged;
}

// Returns the last cue in the list whose [start, end) holds the time, so among overlapping cues
// the later one wins.
std::optional<std::size_t> cueIndexAt(const std::vector<SubtitleCue>& cues, double time) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (cues[i].start <= time && time < cues[i].end) {
            found = i;
        }
    }
    return found;
}

std::optional<std::size_t> neighbourCueIndex(const std::vector<SubtitleCue>& cues,
                                             std::optional<std::size_t> current, double time,
                                             int step) {
    // With a current cue, the result is simply the index moved by step, and none past either end.
    if (current) {
        const auto next = std::ptrdiff_t(*current) + step;
        if (next < 0 || next >= std::ptrdiff_t(cues.size())) {
            return std::nullopt;
        }
        return std::size_t(next);
    }
    // Relies on the list being sorted by start. A positive step finds the first cue starting after
    // the time, a negative one the last cue starting before it. A step of 0 finds none.
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (step > 0 && cues[i].start > time) {
            return i;
        }
        if (step < 0 && cues[i].start < time) {
            found = i;
        }
    }
    return found;
}

} // namespace vendra
