/*
 * Tests the cue search helpers: replacing every match in a string, finding the next match across a
 * list of cues with wrap-around, and checking for a match at one exact offset. Options switch on
 * case matching and whole-word matching. A position is a cue index plus a character offset into
 * that cue's lines joined by newlines.
 */
#include "app/state/CueSearch.h"

#include <gtest/gtest.h>

namespace vendra {
namespace {

// Builds a cue with only its lines set, since search looks at nothing else.
SubtitleCue cue(std::vector<std::string> lines) {
    SubtitleCue made;
    made.lines = std::move(lines);
    return made;
}

TEST(CueSearch, ReplaceAllHonoursCaseAndWholeWordsAndTakesTheReplacementLiterally) {
    struct Case {
        QString text;
        QString query;
        QString replacement;
        FindOptions options;
        QString expected;
        int count;
    };
    // Without matchCase, "cat" also hits "Cat" and the "cat" inside "scatter", giving 3
    // replacements; whole words drops the "scatter" hit. The accented case shows case folding
    // beyond ASCII. The "a.b" case shows that neither the query nor "$1\0" in the replacement is
    // treated as a pattern.
    const Case cases[] = {
        {"Cat cat scatter", "cat", "dog", {}, "dog dog sdogter", 3},
        {"Cat cat scatter", "cat", "dog", {.matchCase = true}, "Cat dog sdogter", 2},
        {"Cat cat scatter", "cat", "dog", {.wholeWords = true}, "dog dog scatter", 2},
        {"Cat cat scatter",
         "cat",
         "dog",
         {.matchCase = true, .wholeWords = true},
         "Cat dog scatter",
         1},
        {"Čaj, čaj!", "ČAJ", "tea", {.wholeWords = true}, "tea, tea!", 2},
        {"a.b a+b", "a.b", "$1\\0", {}, "$1\\0 a+b", 1},
        {"nothing here", "x", "y", {}, "nothing here", 0},
        {"empty query", "", "y", {}, "empty query", 0},
    };
    for (const Case& c : cases) {
        const Replaced replaced = replaceAllIn(c.text, c.query, c.replacement, c.options);
        EXPECT_EQ(replaced.text, c.expected)
            << c.text.toStdString() << " / " << c.query.toStdString();
        EXPECT_EQ(replaced.count, c.count)
            << c.text.toStdString() << " / " << c.query.toStdString();
    }
}

TEST(CueSearch, FindGoesOnFromThePositionAndWrapsAround) {
    const std::vector<SubtitleCue> cues = {cue({"one fish", "two fish"}), cue({"red bird"}),
                                           cue({"blue fish"})};
    EXPECT_EQ(cueText(cues[0]), QStringLiteral("one fish\ntwo fish"));
    const FindOptions any;
    struct Case {
        TextPosition from;
        std::optional<TextMatch> expected;
    };
    // Offsets index into "one fish\ntwo fish": the first fish is at 4, the second at 13 (9 for
    // "one fish\n" plus 4). A search from offset 14 passes both and moves on to cue 2, where "blue
    // fish" has fish at 5.
    const Case cases[] = {
        {{0, 0}, TextMatch{{0, 4}, 4}},  {{0, 5}, TextMatch{{0, 13}, 4}},
        {{0, 14}, TextMatch{{2, 5}, 4}}, {{1, 0}, TextMatch{{2, 5}, 4}},
        {{2, 6}, TextMatch{{0, 4}, 4}}, // past the last one: from the top again
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findMatch(cues, QStringLiteral("FISH"), any, c.from), c.expected)
            << c.from.cue << ":" << c.from.offset;
    }
    // With case matching, "FISH" occurs nowhere, so nothing is found even after wrapping.
    EXPECT_EQ(findMatch(cues, QStringLiteral("FISH"), {.matchCase = true}, {0, 0}), std::nullopt);
    // The only match lies before the starting point in the starting cue: found by wrapping.
    EXPECT_EQ(findMatch(cues, QStringLiteral("red"), any, {1, 3}), (TextMatch{{1, 0}, 3}));
    // An empty query finds nothing.
    EXPECT_EQ(findMatch(cues, QString(), any, {0, 0}), std::nullopt);
}

TEST(CueSearch, MatchesAtChecksTheExactPlace) {
    const QString text = QStringLiteral("the theme");
    // At offset 4, "the" is the start of "theme", so it matches without whole words but not with
    // them.
    EXPECT_TRUE(matchesAt(text, QStringLiteral("THE"), {}, 4, 3));
    EXPECT_FALSE(matchesAt(text, QStringLiteral("THE"), {.wholeWords = true}, 4, 3));
    // Offset 1 begins "he ", which is not the query.
    EXPECT_FALSE(matchesAt(text, QStringLiteral("the"), {}, 1, 3));
    EXPECT_TRUE(matchesAt(text, QStringLiteral("the"), {.wholeWords = true}, 0, 3));
}

} // namespace
} // namespace vendra
