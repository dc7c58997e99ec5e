/*
 * Splits timed words into subtitle cues. segment trims the words and drops empty ones, packWords
 * feeds them one by one to a CuePacker that decides where each cue ends, and adjustTiming then
 * moves only the cue ends. Each finished group's text is split by breakIntoLines into one or two
 * lines. Lengths count user-perceived characters plus one per space between words.
 */
#include "subtitles/SubtitleSegmenter.h"

#include "subtitles/TextRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vendra {
namespace {

using textrules::isClauseEnd;
using textrules::isNonTerminalWord;
using textrules::isSentenceEnd;

// A word with its length in user-perceived characters, counted once.
struct MeasuredWord {
    // Points into the vector passed to packWords, so that vector must outlive the packer.
    const WordToken* word;
    int64_t length;
};

// Joins words[begin, end) with single spaces; an empty range gives an empty string.
std::string joinWords(const std::vector<std::string_view>& words, size_t begin, size_t end) {
    std::string joined;
    for (size_t i = begin; i < end; ++i) {
        if (i > begin) {
            joined.push_back(' ');
        }
        joined.append(words[i]);
    }
    return joined;
}

// Runs of spaces and spaces at either end yield no empty words, so " a  b " gives a and b; only
// the ASCII space splits.
std::vector<std::string_view> splitAtSpaces(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        size_t space = text.find(' ', at);
        size_t end = space == std::string_view::npos ? text.size() : space;
        if (end > at) {
            words.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    return words;
}

// The group of words that will become the next cue, with the cues finished so far.
class CuePacker {
public:
    explicit CuePacker(const SubtitleSegmenter& segmenter) : segmenter_(segmenter) {}

    // A new word first closes the group when the group's last word ends a sentence, or when taking
    // the word would break a rule. With the defaults the capacity is 42 × 2 = 84, so a group 80
    // long cannot take a 5-character word: 80 + 1 + 5 = 86.
    void add(const MeasuredWord& word) {
        if (!group_.empty()) {
            const SegmentationSettings& rules = segmenter_.settings();
            const WordToken& first = *group_.front().word;
            const WordToken& last = *group_.back().word;
            // 128-bit arithmetic keeps extreme rule values from overflowing.
            __int128 withWord = static_cast<__int128>(currentLength()) + 1 + word.length;
            __int128 capacity = static_cast<__int128>(rules.maxLineLength) * rules.maxLines;
            // Checked first, so a sentence end closes the group without carrying words, even when
            // a limit is also exceeded.
            if (isSentenceEnd(lastCharacter(last.text))) {
                flush(false);
            } else if (capacity < withWord || rules.maxDuration < word.word->end - first.start ||
                       rules.pauseBreak < word.word->start - last.end) {
                flush(true);
            }
        }
        group_.push_back(word);
        lengthSum_ += word.length;
    }

    // Flushes the last group without carrying, so no word is left behind.
    std::vector<SubtitleCue> finish() {
        flush(false);
        return std::move(cues_);
    }

private:
    int64_t currentLength() const {
        // Sum of word lengths plus one space between each pair; zero for an empty group.
        return group_.empty() ? 0 : lengthSum_ + static_cast<int64_t>(group_.size()) - 1;
    }

    void flush(bool carryHanging) {
        if (group_.empty()) {
            return;
        }
        std::vector<MeasuredWord> carried;
        if (carryHanging) {
            // Keeps at least one word in the cue; trailing short words such as a or na move to the
            // next group in their original order, since each goes in at the front.
            while (group_.size() >= 2 && isNonTerminalWord(group_.back().word->text)) {
                carried.insert(carried.begin(), group_.back());
                group_.pop_back();
            }
        }
        std::string text;
        for (const MeasuredWord& word : group_) {
            if (!text.empty()) {
                text.push_back(' ');
            }
            text.append(word.word->text);
        }
        SubtitleCue cue;
        // The span covers only the kept words; carried words' times go with the next cue.
        cue.start = group_.front().word->start;
        cue.end = group_.back().word->end;
        cue.lines = segmenter_.breakIntoLines(text);
        cues_.push_back(std::move(cue));

        group_ = std::move(carried);
        lengthSum_ = 0;
        for (const MeasuredWord& word : group_) {
            lengthSum_ += word.length;
        }
    }

    const SubtitleSegmenter& segmenter_;
    std::vector<MeasuredWord> group_;
    int64_t lengthSum_ = 0;
    std::vector<SubtitleCue> cues_;
};

} // namespace

// Words empty after trimming are dropped; no words left gives no cues.
std::vector<SubtitleCue> SubtitleSegmenter::segment(const std::vector<WordToken>& words) const {
    std::vector<WordToken> cleaned;
    cleaned.reserve(words.size());
    for (const WordToken& word : words) {
        std::string_view text = textrules::trimSpaces(word.text);
        if (!text.empty()) {
            cleaned.push_back(WordToken{std::string(text), word.start, word.end});
        }
    }
    if (cleaned.empty()) {
        return {};
    }
    std::vector<SubtitleCue> cues = packWords(cleaned);
    adjustTiming(cues);
    return cues;
}

std::vector<SubtitleCue> SubtitleSegmenter::packWords(const std::vector<WordToken>& words) const {
    CuePacker packer(*this);
    for (const WordToken& word : words) {
        packer.add(MeasuredWord{&word, characterCount(word.text)});
    }
    return packer.finish();
}

std::vector<std::string> SubtitleSegmenter::breakIntoLines(std::string_view text) const {
    std::vector<std::string_view> words = splitAtSpaces(text);
    const size_t count = words.size();
    if (count == 0) {
        return {};
    }
    std::vector<int64_t> lengths(count);
    int64_t total = static_cast<int64_t>(count) - 1;
    for (size_t i = 0; i < count; ++i) {
        lengths[i] = characterCount(words[i]);
        total += lengths[i];
    }
    // One line when all fits, when only one line is allowed, or for a single word; any maxLines
    // above one still gives at most two lines.
    if (total <= settings_.maxLineLength || settings_.maxLines == 1 || count == 1) {
        return {joinWords(words, 0, count)};
    }

    size_t bestBreak = 0;
    double bestScore = std::numeric_limits<double>::infinity();
    bool found = false;
    int64_t firstLength = -1;
    // Tries a break after each word but the last. firstLength starts at -1 so that adding length +
    // 1 counts the spaces; restLength drops the space at the break. E.g. lengths 4, 5, 3, 2, 3
    // total 21; with a limit of 10 only k = 1 fits, giving 10 and 10.
    for (size_t k = 0; k + 1 < count; ++k) {
        firstLength += lengths[k] + 1;
        int64_t restLength = total - firstLength - 1;
        if (firstLength > settings_.maxLineLength || restLength > settings_.maxLineLength) {
            continue;
        }
        // Lower is better: the length difference, 10 less after clause or sentence punctuation,
        // 100 more when the first line would end in a non-terminal word. Ties keep the earliest
        // break.
        double score = std::abs(static_cast<double>(firstLength - restLength));
        std::string_view last = lastCharacter(words[k]);
        if (isClauseEnd(last) || isSentenceEnd(last)) {
            score -= 10;
        }
        if (isNonTerminalWord(words[k])) {
            score += 100;
        }
        if (!found || score < bestScore) {
            found = true;
            bestScore = score;
            bestBreak = k;
        }
    }
    // No balanced break fits both lines: split the words in half and let the lines run long.
    size_t firstLineWords = found ? bestBreak + 1 : count / 2;
    // With no fitting break, five words split two and three.
    return {joinWords(words, 0, firstLineWords), joinWords(words, firstLineWords, count)};
}

// latestEnd keeps minGap before the next cue's start and is infinite for the last cue.
void SubtitleSegmenter::adjustTiming(std::vector<SubtitleCue>& cues) const {
    const double infinity = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < cues.size(); ++i) {
        SubtitleCue& cue = cues[i];
        const double start = cue.start;
        double end = cue.end;

        if (settings_.maxDuration < end - start) {
            end = start + settings_.maxDuration;
        }
        const double latestEnd =
            i + 1 < cues.size() ? cues[i + 1].start - settings_.minGap : infinity;
        // Extends a short cue toward minDuration but not past latestEnd; an end already beyond
        // latestEnd stays. E.g. start 10, end 10.4, next start 11, minGap 0.083 give 10.917.
        if (end - start < settings_.minDuration) {
            end = std::min(end <= latestEnd ? latestEnd : end, start + settings_.minDuration);
        }
        // cps() reads the stored end, so the end so far is written before the speed check.
        cue.end = end;
        if (cue.cps() > settings_.maxCPS) {
            // E.g. 34 characters at 17 per second need 2 seconds; the end only grows, up to
            // latestEnd and maxDuration.
            double readableEnd =
                start + static_cast<double>(cue.characterCount()) / settings_.maxCPS;
            double allowedEnd = std::min(latestEnd, readableEnd);
            if (end < allowedEnd) {
                end = std::min(start + settings_.maxDuration, allowedEnd);
            }
        }
        // Trims an overlap into the gap, except when the next cue starts too soon for any positive
        // duration.
        if (latestEnd < end && latestEnd > start) {
            end = latestEnd;
        }
        cue.end = end;
    }
}

} // namespace vendra
