/*
 * Checks SubtitleSegmenter, which turns timed words into cues and splits a cue's text into
 * balanced lines. segment cleans the words, groups them and fixes the cue ends, while packWords
 * and adjustTiming let the tests reach the grouping and the timing separately. The grouping tests
 * pin strict limits on length, duration and pauses. They also pin how trailing non-terminal words
 * move into the next cue when a limit closes one. The timing tests pin how ends grow for minimum
 * duration and reading speed and shrink for maximum duration and the minimum gap.
 */
#include "subtitles/SubtitleSegmenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

namespace vendra {
namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// These helpers each project the cues onto one field, so EXPECT_THAT can compare plain lists.
std::vector<Lines> linesOf(const std::vector<SubtitleCue>& cues) {
    std::vector<Lines> lines;
    for (const SubtitleCue& cue : cues) {
        lines.push_back(cue.lines);
    }
    return lines;
}

std::vector<double> startsOf(const std::vector<SubtitleCue>& cues) {
    std::vector<double> starts;
    for (const SubtitleCue& cue : cues) {
        starts.push_back(cue.start);
    }
    return starts;
}

std::vector<double> endsOf(const std::vector<SubtitleCue>& cues) {
    std::vector<double> ends;
    for (const SubtitleCue& cue : cues) {
        ends.push_back(cue.end);
    }
    return ends;
}

// A cue with the given times and, by default, one two-character line, used in the timing cases.
SubtitleCue cueAt(double start, double end, Lines lines = {"ab"}) {
    return SubtitleCue{.start = start, .end = end, .lines = std::move(lines)};
}

TEST(Segment, SentenceEndStartsNewCueAndTimingIsFixed) {
    SubtitleSegmenter segmenter;
    // The period of světe. closes the first cue. Its end of 0.9 is raised toward the one-second
    // minDuration but stops 0.083 before the next start at 1.0. The last cue, 1.0 to 1.2, grows to
    // 2.0.
    auto cues = segmenter.segment({{"Ahoj", 0.0, 0.4}, {"světe.", 0.5, 0.9}, {"Jak", 1.0, 1.2}});
    EXPECT_THAT(linesOf(cues), ElementsAre(Lines{"Ahoj světe."}, Lines{"Jak"}));
    EXPECT_THAT(startsOf(cues), ElementsAre(0.0, 1.0));
    EXPECT_THAT(endsOf(cues), ElementsAre(1.0 - 0.083, 2.0));
}

TEST(Segment, CleansWordsAndHandlesEmptyInput) {
    SubtitleSegmenter segmenter;
    EXPECT_TRUE(segmenter.segment({}).empty());
    // Words made only of spaces, tabs, ideographic spaces or no-break spaces are dropped, so no
    // cue is made.
    EXPECT_TRUE(segmenter.segment({{" \t", 0, 1}, {"\u3000\u00A0", 1, 2}}).empty());

    // Spaces around words, including no-break and em spaces, are trimmed, and empty words are
    // dropped.
    auto cues = segmenter.segment(
        {{" \tDobrý\u00A0", 0, 0.5}, {"", 0.5, 0.6}, {"\u2003den\t", 0.6, 1.0}, {"\n", 1, 1.1}});
    ASSERT_EQ(cues.size(), 1u);
    // Line feeds are not trimmed, so that word survives as its own text.
    EXPECT_THAT(cues[0].lines, ElementsAre("Dobrý den \n"));
}

TEST(Segment, PauseLongerThanPauseBreakStartsNewCue) {
    // The pause equals pauseBreak exactly even in doubles, so the first case tests the boundary
    // itself: 0.8 keeps one cue and only a longer pause splits.
    ASSERT_EQ(1.8 - 1.0, 0.8);
    SubtitleSegmenter segmenter;
    auto exact = segmenter.segment({{"jedna", 0.5, 1.0}, {"dva", 1.8, 2.0}});
    EXPECT_THAT(linesOf(exact), ElementsAre(Lines{"jedna dva"}));
    auto longer = segmenter.segment({{"jedna", 0.5, 1.0}, {"dva", 1.81, 2.0}});
    EXPECT_THAT(linesOf(longer), ElementsAre(Lines{"jedna"}, Lines{"dva"}));
}

TEST(Segment, LengthLimitIsStrict) {
    SubtitleSegmenter segmenter;
    const std::string first(42, 'x');
    // 42 + 1 + 41 = 84 fits two lines of 42; 85 does not.
    auto fits = segmenter.packWords({{first, 0, 1}, {std::string(41, 'y'), 1, 2}});
    EXPECT_EQ(fits.size(), 1u);
    // 42 + 1 + 42 = 85 clusters exceeds two lines of 42, so a second cue starts.
    auto tooLong = segmenter.packWords({{first, 0, 1}, {std::string(42, 'y'), 1, 2}});
    EXPECT_EQ(tooLong.size(), 2u);
}

TEST(Segment, DurationLimitIsStrict) {
    SubtitleSegmenter segmenter(SegmentationSettings{.pauseBreak = 10});
    // The span 0 to 7 equals maxDuration 7 and stays one cue, while ending at 7.01 exceeds it.
    // pauseBreak is raised to 10 so that the five-second pause does not split the words first.
    auto exact = segmenter.packWords({{"od", 0, 1}, {"rána", 6, 7}});
    EXPECT_EQ(exact.size(), 1u);
    auto longer = segmenter.packWords({{"od", 0, 1}, {"rána", 6, 7.01}});
    EXPECT_EQ(longer.size(), 2u);
}

TEST(Segment, CarriesTrailingNonTerminalWordsOnlyWhenALimitCloses) {
    SubtitleSegmenter segmenter;
    struct Case {
        const char* name;
        std::vector<WordToken> words;
        std::vector<Lines> lines;
        std::vector<double> starts;
    };
    // When a pause, length or duration limit closes a cue, trailing non-terminal words such as a,
    // A na, ale or že move to the next cue, which then starts at their start. They stay when
    // punctuation is attached, when they form the whole group, at the end of input, or when a
    // sentence end closes the cue.
    const std::vector<Case> cases = {
        {"pause carries",
         {{"jdu", 0, 0.3}, {"a", 0.4, 0.5}, {"domů", 2.0, 2.3}},
         {{"jdu"}, {"a domů"}},
         {0, 0.4}},
        {"upper case and several words keep their order",
         {{"jdu", 0, 0.3}, {"A", 0.4, 0.5}, {"na", 0.5, 0.6}, {"hory", 2.0, 2.3}},
         {{"jdu"}, {"A na hory"}},
         {0, 0.4}},
        {"length carries",
         {{std::string(40, 'x'), 0, 1}, {"ale", 1, 1.2}, {std::string(41, 'y'), 1.2, 2}},
         {{std::string(40, 'x')}, {"ale", std::string(41, 'y')}},
         {0, 1}},
        {"duration carries",
         {{"jdu", 0, 0.5}, {"že", 6, 6.2}, {"ne", 7, 7.5}},
         {{"jdu"}, {"že ne"}},
         {0, 6}},
        {"punctuation attached is not carried",
         {{"jdu", 0, 0.3}, {"a,", 0.4, 0.5}, {"domů", 2.0, 2.3}},
         {{"jdu a,"}, {"domů"}},
         {0, 2}},
        {"a group of only the word keeps it",
         {{"a", 0, 0.3}, {"domů", 2.0, 2.3}},
         {{"a"}, {"domů"}},
         {0, 2}},
        {"end of input keeps it", {{"jdu", 0, 0.3}, {"a", 0.4, 0.5}}, {{"jdu a"}}, {0}},
        {"sentence end flushes without carrying",
         {{"Jdu", 0, 0.3}, {"na.", 0.4, 0.5}, {"Pak", 0.6, 0.8}},
         {{"Jdu na."}, {"Pak"}},
         {0, 0.6}},
    };
    for (const Case& c : cases) {
        auto cues = segmenter.packWords(c.words);
        EXPECT_EQ(linesOf(cues), c.lines) << c.name;
        EXPECT_EQ(startsOf(cues), c.starts) << c.name;
    }
}

TEST(Segment, CarriedWordsJoinWithoutRepeatingTheTests) {
    SubtitleSegmenter segmenter;
    // "a" is carried over the first pause; the second pause (a → domů) is not tested again,
    // but the last word of the new group (domů) is tested against the next one as usual.
    auto cues = segmenter.packWords(
        {{"jdu", 0, 0.3}, {"a", 0.4, 0.5}, {"domů", 5.0, 5.3}, {"teď", 5.4, 5.6}});
    // packWords leaves the ends at each cue's last word, here 0.3 and 5.6, without any timing fix.
    EXPECT_THAT(linesOf(cues), ElementsAre(Lines{"jdu"}, Lines{"a domů teď"}));
    EXPECT_THAT(endsOf(cues), ElementsAre(0.3, 5.6));
}

TEST(Segment, IsDeterministicApartFromIds) {
    SubtitleSegmenter segmenter;
    std::vector<WordToken> words;
    // Sixty words with periodic sentence ends and short words, enough to form several cues.
    for (int i = 0; i < 60; ++i) {
        words.push_back(
            {i % 7 == 6 ? "konec." : (i % 5 == 0 ? "a" : "slovo"), i * 0.4, i * 0.4 + 0.3});
    }
    auto first = segmenter.segment(words);
    auto second = segmenter.segment(words);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].start, second[i].start);
        EXPECT_EQ(first[i].end, second[i].end);
        EXPECT_EQ(first[i].lines, second[i].lines);
        // Only the ids differ between runs, since each new cue draws a fresh one.
        EXPECT_NE(first[i].id, second[i].id);
    }
}

TEST(BreakIntoLines, ShortTextsStayOnOneLine) {
    SubtitleSegmenter segmenter;
    // Empty or blank text gives no lines, runs of spaces collapse to one, and a single word over
    // the limit stays whole on one line.
    EXPECT_TRUE(segmenter.breakIntoLines("").empty());
    EXPECT_TRUE(segmenter.breakIntoLines("    ").empty());
    EXPECT_THAT(segmenter.breakIntoLines("  dobrý   den "), ElementsAre("dobrý den"));
    const std::string longWord(60, 'x');
    EXPECT_THAT(segmenter.breakIntoLines(longWord), ElementsAre(longWord));

    SubtitleSegmenter singleLine(SegmentationSettings{.maxLines = 1});
    const std::string longText = std::string(40, 'a') + " " + std::string(40, 'b') + " c";
    // With maxLines 1 the text is never broken, even past the length limit.
    EXPECT_THAT(singleLine.breakIntoLines(longText), ElementsAre(longText));
}

TEST(BreakIntoLines, ChoosesBalancedBreakPreferringPunctuation) {
    SubtitleSegmenter segmenter;
    const std::string w20(20, 'w');
    // Both breaks score 21: the earlier one wins.
    EXPECT_THAT(segmenter.breakIntoLines(w20 + " " + w20 + " " + w20),
                ElementsAre(w20, w20 + " " + w20));

    // Comma break: 21 | 29 scores -2; plain break: 29 | 21 scores 8.
    const std::string withComma = std::string(20, 'a') + ",";
    const std::string middle(7, 'b');
    const std::string tail(21, 'c');
    EXPECT_THAT(segmenter.breakIntoLines(withComma + " " + middle + " " + tail),
                ElementsAre(withComma, middle + " " + tail));

    // An ellipsis counts as a sentence end; exactly 10 better balance ties, earlier wins.
    const std::string ellipsis = std::string(15, 'e') + "\u2026";
    EXPECT_THAT(
        segmenter.breakIntoLines(ellipsis + " " + std::string(9, 'f') + " " + std::string(16, 'g')),
        ElementsAre(ellipsis, std::string(9, 'f') + " " + std::string(16, 'g')));
}

TEST(BreakIntoLines, NonTerminalWordLosesToAnyOtherBreak) {
    SubtitleSegmenter segmenter;
    const std::string left(19, 'l');
    const std::string right(22, 'r');
    // After "na" the lines would be 22 | 22; after the first word 19 | 25 still wins.
    EXPECT_THAT(segmenter.breakIntoLines(left + " na " + right), ElementsAre(left, "na " + right));
    // A capitalised non-terminal word is refused as a break point in the same way.
    EXPECT_THAT(segmenter.breakIntoLines(left + " Že " + right), ElementsAre(left, "Že " + right));
}

TEST(BreakIntoLines, FallsBackToHalfTheWordsAndNeverExceedsTwoLines) {
    SubtitleSegmenter segmenter;
    const std::string w40(40, 'x');
    // No single break fits: after ab both lines are 43, over 42. The words are therefore split
    // into halves of two words each.
    EXPECT_THAT(segmenter.breakIntoLines(w40 + " ab " + w40 + " cd"),
                ElementsAre(w40 + " ab", w40 + " cd"));

    SubtitleSegmenter threeLines(SegmentationSettings{.maxLineLength = 10, .maxLines = 3});
    // Even with maxLines 3 and a length of 10, the output is two lines, with the eight words split
    // four and four.
    auto lines = threeLines.breakIntoLines("jedna dva tři čtyři pět šest sedm osm");
    EXPECT_THAT(lines, ElementsAre("jedna dva tři čtyři", "pět šest sedm osm"));
}

TEST(BreakIntoLines, CountsLengthsInUserPerceivedCharacters) {
    SubtitleSegmenter segmenter(SegmentationSettings{.maxLineLength = 5});
    // Five clusters although eleven bytes: fits one line.
    EXPECT_THAT(segmenter.breakIntoLines("e\u0301e\u0301 e\u0301e\u0301"),
                ElementsAre("e\u0301e\u0301 e\u0301e\u0301"));
}

TEST(AdjustTiming, FixesEndsForDurationsReadingSpeedAndGaps) {
    // 19 + 1 + 20 = 40 clusters, which at maxCPS 17 need 40 / 17 ≈ 2.35 seconds.
    const std::string forty = std::string(19, 'a') + " " + std::string(20, 'b');
    struct Case {
        const char* name;
        SegmentationSettings rules;
        std::vector<SubtitleCue> cues;
        std::vector<double> ends;
    };
    const double never = std::numeric_limits<double>::infinity();
    // With the defaults (minDuration 1, maxDuration 7, maxCPS 17, minGap 0.083), a cue from 3 to
    // 3.2 ends at 4.0 when last, but at 3.417 when the next starts at 3.5. A cue from 1 to 11 is
    // cut to 8. An overlap is cut back to minGap before the next start, unless that would put the
    // end before the cue's own start, as 1.05 − 0.083 < 1 does, in which case the overlap stays.
    const std::vector<Case> cases = {
        {"last short cue gets exactly minDuration", {}, {cueAt(3, 3.2)}, {4.0}},
        {"short cue stops short of the next start",
         {},
         {cueAt(3, 3.2), cueAt(3.5, 5)},
         {3.5 - 0.083, 5}},
        {"too fast cue lengthened into free time", {}, {cueAt(2, 3.5, {forty})}, {2 + 40 / 17.0}},
        {"reading-speed lengthening stops at the next cue",
         {},
         {cueAt(2, 3.5, {forty}), cueAt(3.8, 5)},
         {3.8 - 0.083, 5}},
        {"reading-speed lengthening stops at maxDuration",
         {},
         {cueAt(0, 1, {std::string(200, 'z')})},
         {7}},
        {"too long cue cut to maxDuration", {}, {cueAt(1, 11)}, {8}},
        {"overlap cut back to leave minGap", {}, {cueAt(0, 2.5), cueAt(2, 4)}, {2 - 0.083, 4}},
        {"short cue ending after the next start is only cut back",
         {},
         {cueAt(0, 0.6), cueAt(0.5, 2)},
         {0.5 - 0.083, 2}},
        {"next cue not after the start leaves the overlap",
         {},
         {cueAt(1, 1.5), cueAt(1.05, 3)},
         {1.5, 3}},
        {"infinite maxCPS never lengthens", {.maxCPS = never}, {cueAt(2, 3.5, {forty})}, {3.5}},
        {"zero-length cue read against next cue",
         {},
         {cueAt(1, 1, {forty}), cueAt(1.5, 3)},
         {1.5 - 0.083, 3}},
    };
    for (const Case& c : cases) {
        std::vector<SubtitleCue> cues = c.cues;
        // Each case uses a fresh segmenter. adjustTiming edits the ends in place and must leave
        // the starts and lines untouched.
        SubtitleSegmenter(c.rules).adjustTiming(cues);
        ASSERT_EQ(cues.size(), c.ends.size()) << c.name;
        for (size_t i = 0; i < cues.size(); ++i) {
            EXPECT_DOUBLE_EQ(cues[i].end, c.ends[i]) << c.name << " cue " << i;
            EXPECT_EQ(cues[i].start, c.cues[i].start) << c.name;
            EXPECT_EQ(cues[i].lines, c.cues[i].lines) << c.name;
        }
    }
}

} // namespace
} // namespace vendra
