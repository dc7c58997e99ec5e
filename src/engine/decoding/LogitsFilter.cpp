/*
 * Implements the logits filters. Each forbids tokens by writing negative infinity, through forbid
 * for single ids and forbidRange for runs; both ignore ids outside the vocabulary. The filters
 * keep only construction-time state and are const, so one instance serves every step. The
 * timestamp filter first finds where sampled tokens begin. It then applies its pairing and
 * ordering rules to the sampled suffix, and finally forces a timestamp when the timestamps'
 * combined mass wins.
 */
#include "engine/decoding/LogitsFilter.h"

#include "engine/decoding/LogitsMath.h"

#include <algorithm>
#include <limits>

namespace parlet {
namespace {

constexpr float forbidden = -std::numeric_limits<float>::infinity();

// Forbids ids [begin, end), clipped to the vocabulary.
void forbidRange(std::span<float> logits, int64_t begin, int64_t end) {
    const auto size = static_cast<int64_t>(logits.size());
    // Clamping makes out-of-range or reversed bounds shrink or vanish. With size 100, [90, 120)
    // fills 90…99 and [50, 40) fills nothing.
    begin = std::clamp<int64_t>(begin, 0, size);
    end = std::clamp<int64_t>(end, begin, size);
    std::fill(logits.begin() + begin, logits.begin() + end, forbidden);
}

void forbid(std::span<float> logits, int64_t id) {
    // Ids that are negative or not below the vocabulary size are skipped.
    if (id >= 0 && id < static_cast<int64_t>(logits.size())) {
        logits[static_cast<std::size_t>(id)] = forbidden;
    }
}

} // namespace

SuppressTokensFilter::SuppressTokensFilter(std::vector<int> suppressTokens)
    : suppressTokens_(std::move(suppressTokens)) {}

void SuppressTokensFilter::filterLogits(std::span<float> logits, std::span<const int>) const {
    // Listing an id more than once only forbids it again.
    for (int id : suppressTokens_) {
        forbid(logits, id);
    }
}

SuppressBlankFilter::SuppressBlankFilter(SpecialTokens specialTokens, int64_t sampleBegin)
    : specialTokens_(specialTokens), sampleBegin_(sampleBegin) {}

void SuppressBlankFilter::filterLogits(std::span<float> logits, std::span<const int> tokens) const {
    // Fires only when exactly sampleBegin tokens exist, which is the first sampled step; later
    // steps leave both tokens open.
    if (static_cast<int64_t>(tokens.size()) == sampleBegin_) {
        forbid(logits, specialTokens_.whitespaceToken);
        forbid(logits, specialTokens_.endToken);
    }
}

TimestampRulesFilter::TimestampRulesFilter(SpecialTokens specialTokens, int64_t sampleBegin,
                                           std::optional<int64_t> maxInitialTimestampIndex,
                                           bool isModelMultilingual)
    : specialTokens_(specialTokens), sampleBegin_(sampleBegin),
      maxInitialTimestampIndex_(maxInitialTimestampIndex),
      isModelMultilingual_(isModelMultilingual) {}

std::optional<int64_t>
TimestampRulesFilter::effectiveSampleBegin(std::span<const int> tokens) const {
    // Single-language models always use the configured begin.
    if (!isModelMultilingual_) {
        return sampleBegin_;
    }
    // Only the first three tokens are searched. Sampling begins one past the task token, but never
    // before sampleBegin_. Tokens [start, language, transcribe] give k = 2, so the begin is 3.
    const std::size_t checked = std::min<std::size_t>(3, tokens.size());
    for (std::size_t k = 0; k < checked; ++k) {
        if (tokens[k] == specialTokens_.transcribeToken ||
            tokens[k] == specialTokens_.translateToken) {
            return std::max<int64_t>(static_cast<int64_t>(k) + 1, sampleBegin_);
        }
    }
    return std::nullopt;
}

bool TimestampRulesFilter::timestampsOutweighText(std::span<const float> logits) const {
    // timeTokenBegin is clamped into the vocabulary. Ids below it count as text and ids from it
    // upward as timestamps.
    const auto split = static_cast<std::size_t>(
        std::clamp<int64_t>(specialTokens_.timeTokenBegin, 0, static_cast<int64_t>(logits.size())));
    const float timestampLogSumExp = logSumExp(logits.subspan(split));
    const float maxTextTokenLogit = maxValue(logits.first(split));
    // With every timestamp forbidden, logSumExp gives −inf and the result is false.
    return timestampLogSumExp > maxTextTokenLogit;
}

void TimestampRulesFilter::filterLogits(std::span<float> logits,
                                        std::span<const int> tokens) const {
    const std::optional<int64_t> begin = effectiveSampleBegin(tokens);
    const auto tokenCount = static_cast<int64_t>(tokens.size());
    // The rules stay off when there is no begin or while the tokens are still inside the prompt.
    if (!begin || tokenCount < *begin) {
        return;
    }
    const int64_t timeTokenBegin = specialTokens_.timeTokenBegin;
    const auto vocabularySize = static_cast<int64_t>(logits.size());

    forbid(logits, specialTokens_.noTimestampsToken);

    const std::span<const int> sampled = tokens.subspan(static_cast<std::size_t>(*begin));
    if (!sampled.empty()) {
        const bool lastIsTimestamp = sampled.back() >= timeTokenBegin;
        // A lone first sampled token counts as having a timestamp before it. So a single opening
        // timestamp is handled like a pair, and text must follow.
        const bool secondLastIsTimestamp =
            sampled.size() < 2 || sampled[sampled.size() - 2] >= timeTokenBegin;
        const bool lastClosesSegment = lastIsTimestamp && !secondLastIsTimestamp;

        if (lastIsTimestamp) {
            if (secondLastIsTimestamp) {
                forbidRange(logits, timeTokenBegin, vocabularySize);
            } else {
                // After a closing timestamp only ids from endToken upward stay open: the end
                // token, anything between it and the timestamps, and the timestamps themselves.
                forbidRange(logits, 0, specialTokens_.endToken);
            }
        }

        const auto lastTimestamp = std::find_if(sampled.rbegin(), sampled.rend(),
                                                [&](int token) { return token >= timeTokenBegin; });
        if (lastTimestamp != sampled.rend()) {
            // Timestamps may never go backwards. A closing timestamp T+10 forbids [T, T+10), so
            // the next segment may open at the same time. Otherwise [T, T+11) is forbidden.
            const int64_t end = lastClosesSegment ? *lastTimestamp : int64_t{*lastTimestamp} + 1;
            forbidRange(logits, timeTokenBegin, end);
        }
    } else if (maxInitialTimestampIndex_) {
        // At the first sampled step, a maximum index of 50 leaves only T…T+50 open.
        forbidRange(logits, timeTokenBegin + *maxInitialTimestampIndex_ + 1, vocabularySize);
    }

    // Runs after the other rules so it sees the scores they already forbade. When it is true,
    // every id below the timestamps is forbidden, the end token included.
    if (timestampsOutweighText(logits)) {
        forbidRange(logits, 0, timeTokenBegin);
    }
}

LanguageLogitsFilter::LanguageLogitsFilter(const std::set<int64_t>& allLanguageTokens,
                                           int64_t logitsDim, int64_t sampleBegin)
    : allLanguageTokens_(allLanguageTokens), logitsDim_(logitsDim), sampleBegin_(sampleBegin) {
    // Collects the maximal runs between language ids. Dimension 10 with languages {3, 4, 7} gives
    // [0,3), [5,7) and [8,10). Language ids at or beyond logitsDim are ignored.
    int64_t runBegin = 0;
    for (int64_t id = 0; id < logitsDim_; ++id) {
        if (allLanguageTokens_.contains(id)) {
            if (runBegin < id) {
                nonLanguageRanges_.emplace_back(runBegin, id);
            }
            runBegin = id + 1;
        }
    }
    if (runBegin < logitsDim_) {
        nonLanguageRanges_.emplace_back(runBegin, logitsDim_);
    }
}

void LanguageLogitsFilter::filterLogits(std::span<float> logits,
                                        std::span<const int> tokens) const {
    // Until sampleBegin tokens exist, the filter does nothing.
    if (static_cast<int64_t>(tokens.size()) < sampleBegin_) {
        return;
    }
    for (const auto& [begin, end] : nonLanguageRanges_) {
        forbidRange(logits, begin, end);
    }
}

} // namespace parlet
