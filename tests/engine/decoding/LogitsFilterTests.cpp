/*
 * Checks each logits filter by running its filterLogits on a fresh score vector for a given token
 * history, then comparing the set of ids pushed to negative infinity with an expected set. The ids
 * follow the 30-entry layout of smallVocabulary, and the expected sets are built with range and
 * unite. The timestamp-rules cases cover timestamp pairing, forcing a timestamp when the timestamp
 * mass beats the best text score, the log-sum-exp at scores past the float exponent range, and the
 * first-timestamp limit. The blank, suppress-list and language filters are checked at their sample
 * begin and away from it.
 */
#include "engine/decoding/LogitsFilter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <vector>

namespace parlet {
namespace {

// forbiddenIds tests exact equality with this value, so a filter that only lowers a score does not
// count as forbidding it.
constexpr float inf = std::numeric_limits<float>::infinity();

// A 30-entry vocabulary: text 0–9, specials 10–16, timestamps 17–29 (t = 17 + k is k × 0.02 s).
SpecialTokens smallVocabulary() {
    // endToken and specialTokenBegin are both 10, so ids 0–9 are the whole text range and range(0,
    // 10) in the cases means every text token.
    SpecialTokens st;
    st.whitespaceToken = 1;
    st.endToken = 10;
    st.specialTokenBegin = 10;
    st.startOfTranscriptToken = 11;
    st.englishToken = 12;
    st.translateToken = 13;
    st.transcribeToken = 14;
    st.startOfPreviousToken = 15;
    st.noTimestampsToken = 16;
    st.timeTokenBegin = 17;
    return st;
}
// Timestamps run from tb up to 29, so range(tb, 30) is the full timestamp set.
constexpr int vocabulary = 30;
// Equal to timeTokenBegin; the cases write a timestamp of k × 0.02 s as tb + k.
constexpr int tb = 17;

// Text scores of 5 and timestamp scores of 0: no probability-mass forcing unless a case says so.
std::vector<float> plainLogits() {
    // The 13 timestamps at 0 have a log-sum-exp of ln 13 ≈ 2.56, which is below the text maximum
    // of 5, so the mass rule leaves these cases alone.
    std::vector<float> logits(vocabulary, 0.0f);
    for (int i = 0; i < tb; ++i) {
        logits[i] = 5.0f;
    }
    return logits;
}

// Finite scores are left out however low they are, so only ids that a filter fully forbade appear.
std::set<int> forbiddenIds(const std::vector<float>& logits) {
    std::set<int> ids;
    for (int i = 0; i < static_cast<int>(logits.size()); ++i) {
        if (logits[i] == -inf) {
            ids.insert(i);
        }
    }
    return ids;
}

// Half-open: range(tb, tb + 8) holds tb through tb + 7.
std::set<int> range(int begin, int end) {
    std::set<int> ids;
    for (int i = begin; i < end; ++i) {
        ids.insert(i);
    }
    return ids;
}

std::set<int> unite(std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// tokens is the whole history, prompt included; multilingual selects the sample begin in the loop
// below.
struct TimestampCase {
    const char* name;
    std::vector<int> tokens;
    std::set<int> forbidden;
    bool multilingual = true;
};

TEST(TimestampRulesFilter, ForbidsWhatWouldBreakTimestampPairs) {
    // These four tokens fill the positions before sample begin 4, so a case's sampled tokens start
    // at index 4.
    const std::vector<int> prompt{11, 12, 14, tb}; // start, language, task, 0.00 s
    auto after = [&](std::vector<int> sampled) {
        std::vector<int> tokens = prompt;
        tokens.insert(tokens.end(), sampled.begin(), sampled.end());
        return tokens;
    };
    // In the closing-timestamp case the history ends in text 3 and then tb + 8. Its expected set
    // forbids the no-timestamps token, text 0–9 and timestamps tb to tb + 7, which leaves the end
    // token and timestamps from tb + 8 on. A text token after tb + 5 instead forbids only tb to tb
    // + 5.
    const std::vector<TimestampCase> cases = {
        {"prompt only: no-timestamps token only", after({}), {16}},
        {"lone opening timestamp: all timestamps", after({tb + 5}), unite({16}, range(tb, 30))},
        {"closing timestamp: text below end token and earlier timestamps",
         after({tb + 5, 3, tb + 8}), unite(unite({16}, range(0, 10)), range(tb, tb + 8))},
        {"text after a timestamp: that timestamp and earlier ones", after({tb + 5, 3}),
         unite({16}, range(tb, tb + 6))},
        {"two timestamps in a row: all timestamps", after({tb + 5, 3, tb + 8, tb + 8}),
         unite({16}, range(tb, 30))},
        {"previous text moves the task token out of reach: no rules",
         {15, 4, 11, 12, 14, tb, tb + 5},
         {}},
        {"too few tokens for the begin: no rules", {11, 12, 14}, {}, true},
        {"English-only model counts from the sample begin",
         {11, tb, tb + 5},
         unite({16}, range(tb, 30)),
         false},
    };
    for (const auto& c : cases) {
        // Four tokens precede the sample in the multilingual prompt (start, language, task,
        // initial timestamp) and two in the English-only one (start, initial timestamp).
        const int64_t sampleBegin = c.multilingual ? 4 : 2;
        const TimestampRulesFilter filter(smallVocabulary(), sampleBegin, std::nullopt,
                                          c.multilingual);
        // filterLogits writes into the vector, so each case starts from fresh scores.
        std::vector<float> logits = plainLogits();
        filter.filterLogits(logits, c.tokens);
        EXPECT_EQ(forbiddenIds(logits), c.forbidden) << c.name;
    }
}

TEST(TimestampRulesFilter, ForcesATimestampWhenTimestampsOutweighText) {
    const TimestampRulesFilter filter(smallVocabulary(), 4, std::nullopt, true);
    const std::vector<int> tokens{11, 12, 14, tb};
    // 13 timestamps at 1.0 sum to log-sum-exp 1 + ln 13 ≈ 3.565.
    for (const auto& [textMax, forced] :
         std::vector<std::pair<float, bool>>{{3.5f, true}, {3.6f, false}}) {
        // Timestamps stay at 1.0 while text and special ids drop to 0, so only logits[3] competes
        // with the timestamp mass.
        std::vector<float> logits(vocabulary, 1.0f);
        for (int i = 0; i < tb; ++i) {
            logits[i] = 0.0f;
        }
        // 3.5 is below 1 + ln 13 ≈ 3.565 and must be forbidden; 3.6 is above it and must survive.
        logits[3] = textMax;
        filter.filterLogits(logits, tokens);
        EXPECT_EQ(logits[3] == -inf, forced) << textMax;
        // Forcing a timestamp only removes text; the timestamp scores are left as they were.
        EXPECT_EQ(logits[tb + 2], 1.0f);
    }
}

TEST(TimestampRulesFilter, MassTestStaysExactForScoresBeyondTheExponentRange) {
    const TimestampRulesFilter filter(smallVocabulary(), 4, std::nullopt, true);
    // exp(200) overflows a float: an unshifted sum would be infinite and always win.
    std::vector<float> logits(vocabulary, 200.0f);
    for (int i = 0; i < tb; ++i) {
        logits[i] = 0.0f;
    }
    logits[2] = 203.0f; // above 200 + ln 13 ≈ 202.56
    filter.filterLogits(logits, std::vector<int>{11, 12, 14, tb});
    // 203 exceeds 202.56, so the text score must stand, which holds only if the sum is shifted by
    // its maximum before exponentiating.
    EXPECT_EQ(logits[2], 203.0f);

    // The same vector is reused. At 202, below 202.56, the timestamps carry more mass and the text
    // score is forbidden.
    logits[2] = 202.0f;
    filter.filterLogits(logits, std::vector<int>{11, 12, 14, tb});
    EXPECT_EQ(logits[2], -inf);
}

TEST(TimestampRulesFilter, MaxInitialTimestampLimitsOnlyTheFirstSampledTimestamp) {
    const TimestampRulesFilter filter(smallVocabulary(), 4, 3, true);
    std::vector<float> first = plainLogits();
    filter.filterLogits(first, std::vector<int>{11, 12, 14, tb});
    // Right after the prompt, the limit of 3 keeps only tb to tb + 3 open, so tb + 4 to 29 are
    // forbidden.
    EXPECT_EQ(forbiddenIds(first), unite({16}, range(tb + 4, 30)));

    std::vector<float> later = plainLogits();
    filter.filterLogits(later, std::vector<int>{11, 12, 14, tb, tb + 2, 3});
    // Once tb + 2 has been sampled the limit no longer applies; the text after it forbids only tb
    // to tb + 2.
    EXPECT_EQ(forbiddenIds(later), unite({16}, range(tb, tb + 3)));
}

TEST(SuppressBlankFilter, FiresOnlyAtTheSampleBegin) {
    const SuppressBlankFilter filter(smallVocabulary(), 4);
    std::vector<float> atBegin = plainLogits();
    filter.filterLogits(atBegin, std::vector<int>{11, 12, 14, tb});
    // The four-token history equals the sample begin of 4; there the whitespace token 1 and the
    // end token 10 are forbidden.
    EXPECT_EQ(forbiddenIds(atBegin), (std::set<int>{1, 10}));

    // A history one token short of the sample begin and one a token past it both leave the scores
    // untouched.
    for (const std::vector<int>& tokens : {std::vector<int>{11, 12, 14}, {11, 12, 14, tb, 3}}) {
        std::vector<float> logits = plainLogits();
        filter.filterLogits(logits, tokens);
        EXPECT_TRUE(forbiddenIds(logits).empty());
    }
}

TEST(SuppressTokensFilter, ForbidsListedIdsAndIgnoresIdsOutsideTheVocabulary) {
    const SuppressTokensFilter filter({2, 7, -1, 500});
    std::vector<float> logits = plainLogits();
    filter.filterLogits(logits, std::vector<int>{11});
    // −1 and 500 lie outside the 30-id vector, and the expected set shows they are skipped rather
    // than written.
    EXPECT_EQ(forbiddenIds(logits), (std::set<int>{2, 7}));
}

TEST(LanguageLogitsFilter, LeavesOnlyLanguageTokensFromTheSampleBegin) {
    const LanguageLogitsFilter filter({12, 13, 20}, vocabulary, 1);
    std::vector<float> logits = plainLogits();
    // With sample begin 1 and one token of history, every id except 12, 13 and 20 is forbidden,
    // whether it is text, special or timestamp.
    filter.filterLogits(logits, std::vector<int>{11});
    std::set<int> expected = range(0, vocabulary);
    expected.erase(12);
    expected.erase(13);
    expected.erase(20);
    EXPECT_EQ(forbiddenIds(logits), expected);

    std::vector<float> early = plainLogits();
    // An empty history is shorter than the sample begin, so the filter changes nothing.
    filter.filterLogits(early, std::vector<int>{});
    EXPECT_TRUE(forbiddenIds(early).empty());
}

} // namespace
} // namespace parlet
