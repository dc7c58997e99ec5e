/*
 * Tests the pure cue-timing helpers. They nudge one or both edges of a cue, shift a set of cues,
 * split a cue at a time or at a text cursor, and merge two cues. They also pick the words inside a
 * cue and find the cue at, or next to, a time. The nudge, shift and split helpers return new
 * values and show a refused edit as an empty optional. They refuse a negative time, an end past a
 * known video length, or a part shorter than 0.1 s. A split keeps the original id on the first
 * part and gives the second part a new one.
 */
#include "app/state/CueTiming.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vendra {
namespace {

// Builds a cue with the given times and lines, leaving every other field at its default.
SubtitleCue cue(double start, double end, std::vector<std::string> lines) {
    SubtitleCue made;
    made.start = start;
    made.end = end;
    made.lines = std::move(lines);
    return made;
}

TEST(CueTiming, NudgesMoveTheChosenTimesAndRefuseImpossibleOnes) {
    struct Case {
        CueEdge edge;
        double delta;
        std::optional<double> videoLength;
        std::optional<std::pair<double, double>> expected;
    };
    // Each case starts from the cue 1.0–2.0, and "whole" moves both edges by the same delta. The
    // expectations fix nudgeStep at 0.1 s and frameStep at 0.04 s. The refusals: -0.95 on the end
    // leaves only 0.05 s. -1.1 on the start or the whole cue gives a start of -0.1. Adding 0.1 s
    // to the end gives 2.1, past a video of 2.05.
    const Case cases[] = {
        {CueEdge::start, -nudgeStep, std::nullopt, std::pair(0.9, 2.0)},
        {CueEdge::start, frameStep, std::nullopt, std::pair(1.04, 2.0)},
        {CueEdge::end, nudgeStep, 10.0, std::pair(1.0, 2.1)},
        {CueEdge::whole, -frameStep, std::nullopt, std::pair(0.96, 1.96)},
        {CueEdge::whole, nudgeStep, 10.0, std::pair(1.1, 2.1)},
        // At least 0.1 s stays: 0.9 s later would leave exactly 0.1 s, 1.0 s nothing.
        {CueEdge::start, 0.9, std::nullopt, std::pair(1.9, 2.0)},
        {CueEdge::start, 1.0, std::nullopt, std::nullopt},
        {CueEdge::end, -0.95, std::nullopt, std::nullopt},
        // No time below zero, no end past the video.
        {CueEdge::start, -1.1, std::nullopt, std::nullopt},
        {CueEdge::whole, -1.1, std::nullopt, std::nullopt},
        {CueEdge::end, nudgeStep, 2.05, std::nullopt},
        {CueEdge::whole, nudgeStep, 2.05, std::nullopt},
    };
    for (const Case& c : cases) {
        const SubtitleCue original = cue(1.0, 2.0, {"a"});
        const std::optional<SubtitleCue> moved =
            nudgedCue(original, c.edge, c.delta, c.videoLength);
        // Whether a result exists is checked first, so a refused nudge never reaches the
        // dereferences below.
        ASSERT_EQ(moved.has_value(), c.expected.has_value()) << int(c.edge) << " " << c.delta;
        if (moved) {
            EXPECT_NEAR(moved->start, c.expected->first, 1e-9) << int(c.edge) << " " << c.delta;
            EXPECT_NEAR(moved->end, c.expected->second, 1e-9) << int(c.edge) << " " << c.delta;
            // A nudge keeps the id and the text; only the times change.
            EXPECT_EQ(moved->id, original.id);
            EXPECT_EQ(moved->lines, original.lines);
        }
    }
}

TEST(CueTiming, ShiftMovesOnlyTheChosenCuesKeepsTheOrderAndRefusesNegativeStarts) {
    const std::vector<SubtitleCue> cues = {cue(0.5, 1, {"a"}), cue(2, 3, {"b"}), cue(4, 5, {"c"})};
    // Shifting cues 0 and 1 by 2.5 s takes them to 3–3.5 and 4.5–5.5. Cue 1 then starts after cue
    // 2 (4–5), so the result is re-sorted by start.
    const std::optional<std::vector<SubtitleCue>> later =
        shiftedCues(cues, {cues[0].id, cues[1].id}, 2.5);
    ASSERT_TRUE(later);
    ASSERT_EQ(later->size(), 3u);
    // The second cue now starts after the third, which stays where it was.
    EXPECT_EQ((*later)[0].id, cues[0].id);
    EXPECT_DOUBLE_EQ((*later)[0].start, 3.0);
    EXPECT_DOUBLE_EQ((*later)[0].end, 3.5);
    EXPECT_EQ((*later)[1], cues[2]);
    EXPECT_EQ((*later)[2].id, cues[1].id);
    EXPECT_DOUBLE_EQ((*later)[2].start, 4.5);
    EXPECT_DOUBLE_EQ((*later)[2].end, 5.5);

    // Cue 0 starts at 0.5, so -0.5 brings it exactly to zero and is allowed. -0.6 would make it
    // -0.1 and refuses the whole shift.
    EXPECT_TRUE(shiftedCues(cues, {cues[0].id}, -0.5));
    EXPECT_FALSE(shiftedCues(cues, {cues[0].id, cues[2].id}, -0.6));
    // A start that would go negative only in a cue that is not shifted does not matter.
    EXPECT_TRUE(shiftedCues(cues, {cues[2].id}, -3.0));
}

TEST(CueTiming, SplitDividesTheWordsByTheirTimes) {
    const SubtitleCue original = cue(1.0, 4.0, {"one two", "three four"});
    // Uneven word times: by the characters alone the cut would come after "two".
    const std::vector<WordToken> words = {
        {"one", 1.0, 1.3}, {"two", 1.3, 1.6}, {"three", 1.7, 2.2}, {"four", 2.3, 3.9}};
    const SegmentationSettings rules;
    // The cut at 2.25 s falls after "three" ends at 2.2 and before "four" starts at 2.3, so three
    // words go to the first part. The first part ends and the second starts exactly at the cut,
    // the outer times stay, and each part here comes back as a single line.
    const auto parts = splitCue(original, 2.25, words, rules);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->first.id, original.id);
    EXPECT_NE(parts->second.id, original.id);
    EXPECT_EQ(parts->first.lines, (std::vector<std::string>{"one two three"}));
    EXPECT_EQ(parts->second.lines, (std::vector<std::string>{"four"}));
    EXPECT_DOUBLE_EQ(parts->first.start, 1.0);
    EXPECT_DOUBLE_EQ(parts->first.end, 2.25);
    EXPECT_DOUBLE_EQ(parts->second.start, 2.25);
    EXPECT_DOUBLE_EQ(parts->second.end, 4.0);
}

TEST(CueTiming, SplitWithoutMatchingWordTimesDividesTheCharactersAtAWordBoundary) {
    struct Case {
        double time;
        std::vector<WordToken> words;
        std::string first;
        std::string second;
    };
    // 19 characters over 1.9 s: each tenth of a second stands for one character.
    const Case cases[] = {
        {1.95, {}, "aaaa bbbb", "cccc dddd"},
        {1.3, {}, "aaaa", "bbbb cccc dddd"},
        {2.5, {}, "aaaa bbbb cccc", "dddd"},
        {1.1, {}, "", "aaaa bbbb cccc dddd"},
        // Words that do not make up the text (it was edited) are not used.
        {1.95,
         {{"aaaa", 1.0, 1.1}, {"bbbb", 1.1, 1.2}, {"xxxx", 1.2, 1.3}, {"dddd", 1.3, 1.4}},
         "aaaa bbbb",
         "cccc dddd"},
    };
    // The cue runs 1.0–2.9, and the line break counts as one of the 19 characters. The cut goes to
    // the nearest word boundary. For example, 1.3 s is 3 characters in, closest to the end of
    // "aaaa". 1.1 s is 1 character in, closest to the start, which leaves the first part empty.
    // The last case falls back to characters and gives the same cut as the first.
    for (const Case& c : cases) {
        const auto parts = splitCue(cue(1.0, 2.9, {"aaaa bbbb", "cccc dddd"}), c.time, c.words,
                                    SegmentationSettings());
        ASSERT_TRUE(parts) << c.time;
        EXPECT_EQ(parts->first.lines, std::vector<std::string>{c.first}) << c.time;
        EXPECT_EQ(parts->second.lines, std::vector<std::string>{c.second}) << c.time;
    }
}

TEST(CueTiming, SplitNeedsTimeInsideTheCueForBothParts) {
    const SubtitleCue original = cue(1.0, 2.0, {"a b"});
    // In the cue 1.0–2.0 each part needs at least 0.1 s, so cuts outside the cue or within 0.1 s
    // of either end are refused. 1.1 leaves exactly 0.1 s for the first part.
    for (double time : {0.5, 1.0, 1.05, 1.95, 2.0, 3.0}) {
        EXPECT_FALSE(splitCue(original, time, {}, SegmentationSettings())) << time;
    }
    EXPECT_TRUE(splitCue(original, 1.1, {}, SegmentationSettings()));
}

TEST(CueTiming, SplitAtTheTextCursorTimesTheCutByTheWordsOrTheCharacters) {
    const std::vector<WordToken> words = {
        {"one", 1.0, 1.3}, {"two", 1.3, 1.6}, {"three", 1.7, 2.2}, {"four", 2.3, 3.9}};
    struct Case {
        std::string before;
        std::string after;
        std::vector<WordToken> words;
        std::optional<double> time;
    };
    // "one two three four" over 3 s: 18 characters, or 16 without the spaces.
    const Case cases[] = {
        // Between words: the next word's start, wherever the cursor sits in the space.
        {"one two three ", "four", words, 2.3},
        {"one two\nthree", " four", words, 2.3},
        {"one", " two three four", words, 1.3},
        // Inside a word, or no word times, or a text edited since: the characters' share.
        {"one tw", "o three four", {}, 1.0 + 3.0 * 6 / 18},
        {"one tw", "o three four", words, 1.0 + 3.0 * 6 / 18},
        {"one two ", "three four", {}, 1.0 + 3.0 * 7 / 17},
        {"one two ", "tree four", words, 1.0 + 3.0 * 7 / 16},
        // No word on one side.
        {"", "one two three four", words, std::nullopt},
        {" \n", "one two three four", {}, std::nullopt},
        {"one two three four", " ", words, std::nullopt},
        // The first word's end leaves the first part too short.
        {"one",
         " two three four",
         {{"one", 1.0, 1.05}, {"two", 1.05, 1.6}, words[2], words[3]},
         std::nullopt},
    };
    const SubtitleCue original = cue(1.0, 4.0, {"one two", "three four"});
    for (const Case& c : cases) {
        // splitCueAtText is given the text on each side of the cursor rather than a time, and
        // derives the cut time itself. For example, "one tw" is 6 of 18 characters, so the cut is
        // 1.0 + 3.0 × 6/18 = 2.0 s.
        const auto parts =
            splitCueAtText(original, c.before, c.after, c.words, SegmentationSettings());
        // When no time is expected the split must be refused, and the loop moves on without
        // touching the parts.
        ASSERT_EQ(parts.has_value(), c.time.has_value()) << c.before << '|' << c.after;
        if (!parts) {
            continue;
        }
        EXPECT_NEAR(parts->first.end, *c.time, 1e-9) << c.before << '|' << c.after;
        EXPECT_NEAR(parts->second.start, *c.time, 1e-9) << c.before << '|' << c.after;
        EXPECT_EQ(parts->first.id, original.id);
        EXPECT_DOUBLE_EQ(parts->first.start, 1.0);
        EXPECT_DOUBLE_EQ(parts->second.end, 4.0);
        // The texts are the two sides, their white space tidied.
        std::string first = c.before;
        std::string second = c.after;
        // Applies the tidy-up the expected texts assume: newlines become spaces and spaces at both
        // ends go. So "one two\nthree" becomes "one two three", and " four" becomes "four".
        for (std::string* text : {&first, &second}) {
            std::replace(text->begin(), text->end(), '\n', ' ');
            text->erase(0, text->find_first_not_of(' '));
            text->erase(text->find_last_not_of(' ') + 1);
        }
        EXPECT_EQ(parts->first.lines, std::vector<std::string>{first});
        EXPECT_EQ(parts->second.lines, std::vector<std::string>{second});
    }
}

TEST(CueTiming, MergeJoinsTextsAndSpansBothCues) {
    SegmentationSettings rules;
    rules.maxLineLength = 16;
    const SubtitleCue first = cue(1.0, 2.0, {"Hello there"});
    const SubtitleCue second = cue(2.5, 4.0, {"my friend", "again"});
    // mergedCues keeps the first cue's id and spans from the first cue's start to the second cue's
    // end, covering the 0.5 s gap. The joined text is re-wrapped to lines of at most
    // maxLineLength, here 16, which gives two lines.
    const SubtitleCue merged = mergedCues(first, second, rules);
    EXPECT_EQ(merged.id, first.id);
    EXPECT_DOUBLE_EQ(merged.start, 1.0);
    EXPECT_DOUBLE_EQ(merged.end, 4.0);
    EXPECT_EQ(merged.lines.size(), 2u);
    std::string text;
    // Rejoining the lines with spaces must give back every word in order, wherever the line breaks
    // fell.
    for (const std::string& line : merged.lines) {
        EXPECT_LE(line.size(), 16u) << line;
        text += (text.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(text, "Hello there my friend again");
}

TEST(CueTiming, WordsWithinTakeThoseWhoseMiddleIsInTheCue) {
    const std::vector<WordToken> words = {
        {"a", 0.0, 0.9}, {"b", 0.9, 1.3}, {"c", 1.5, 1.9}, {"d", 1.9, 2.3}};
    // A word counts when its midpoint lies in the cue. "a" (middle 0.45) and "d" (middle 2.1) are
    // out. "b" starts before 1.0, but its middle, 1.1, is in.
    const std::vector<WordToken> within = wordsWithin(cue(1.0, 2.0, {}), words);
    ASSERT_EQ(within.size(), 2u);
    EXPECT_EQ(within[0].text, "b");
    EXPECT_EQ(within[1].text, "c");
}

TEST(CueTiming, CueAtTimeAndNeighbours) {
    const std::vector<SubtitleCue> cues = {cue(1, 2, {"a"}), cue(3, 5, {"b"}), cue(4, 6, {"c"})};
    // A cue's end is exclusive: 1.0, the first cue's start, finds it, while 2.0, its end, finds
    // nothing.
    EXPECT_EQ(cueIndexAt(cues, 0.5), std::nullopt);
    EXPECT_EQ(cueIndexAt(cues, 1.0), 0u);
    EXPECT_EQ(cueIndexAt(cues, 2.0), std::nullopt);
    EXPECT_EQ(cueIndexAt(cues, 3.5), 1u);
    EXPECT_EQ(cueIndexAt(cues, 4.5), 2u); // the later of two overlapping cues

    struct Case {
        std::optional<std::size_t> current;
        double time;
        int step;
        std::optional<std::size_t> expected;
    };
    // With a current index given, the step moves from that index, and time 0 plays no part.
    // Without one, the step goes from the time: 2.5 lies between cues 0 and 1, so forward gives 1
    // and back gives 0. A step past either end of the list gives nothing.
    const Case cases[] = {
        {0u, 0, 1, 1u},
        {1u, 0, -1, 0u},
        {0u, 0, -1, std::nullopt},
        {2u, 0, 1, std::nullopt},
        {std::nullopt, 2.5, 1, 1u},
        {std::nullopt, 2.5, -1, 0u},
        {std::nullopt, 0.5, -1, std::nullopt},
        {std::nullopt, 9, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(neighbourCueIndex(cues, c.current, c.time, c.step), c.expected)
            << c.time << " " << c.step;
    }
}

} // namespace
} // namespace vendra
