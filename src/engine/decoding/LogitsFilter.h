#pragma once

// Rules that forbid tokens before the sampler picks one. Every filter works on one step's scores
// over the whole vocabulary as float32 (the decoder converts the model's float16 logits once per
// step) and forbids a token by setting its score to negative infinity.

#include "engine/tokenizer/WhisperTokenizer.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace parlet {

class LogitsFiltering {
public:
    virtual ~LogitsFiltering() = default;

    // `logits`: the step's scores, changed in place. `tokens`: the window's tokens so far, the
    // prompt included.
    virtual void filterLogits(std::span<float> logits, std::span<const int> tokens) const = 0;
};

// Forbids a fixed list of ids at every step.
class SuppressTokensFilter : public LogitsFiltering {
public:
    explicit SuppressTokensFilter(std::vector<int> suppressTokens);

    const std::vector<int>& suppressTokens() const { return suppressTokens_; }
    void filterLogits(std::span<float> logits, std::span<const int> tokens) const override;

private:
    std::vector<int> suppressTokens_;
};

// Forbids a blank or an immediate end as the first sampled token.
class SuppressBlankFilter : public LogitsFiltering {
public:
    SuppressBlankFilter(SpecialTokens specialTokens, int64_t sampleBegin);

    const SpecialTokens& specialTokens() const { return specialTokens_; }
    int64_t sampleBegin() const { return sampleBegin_; }
    void filterLogits(std::span<float> logits, std::span<const int> tokens) const override;

private:
    SpecialTokens specialTokens_;
    int64_t sampleBegin_;
};

// Keeps the timestamp tokens in well-formed pairs: text between an opening and a closing
// timestamp, timestamps never decreasing, and a timestamp forced when the timestamps together are
// more probable than any single text token.
class TimestampRulesFilter : public LogitsFiltering {
public:
    TimestampRulesFilter(SpecialTokens specialTokens, int64_t sampleBegin,
                         std::optional<int64_t> maxInitialTimestampIndex, bool isModelMultilingual);

    const SpecialTokens& specialTokens() const { return specialTokens_; }
    int64_t sampleBegin() const { return sampleBegin_; }
    std::optional<int64_t> maxInitialTimestampIndex() const { return maxInitialTimestampIndex_; }
    bool isModelMultilingual() const { return isModelMultilingual_; }
    void filterLogits(std::span<float> logits, std::span<const int> tokens) const override;

    // Position in `tokens` where sampled tokens begin, or nothing when the rules are off for this
    // window (a multilingual prompt without its task token among the first three tokens).
    std::optional<int64_t> effectiveSampleBegin(std::span<const int> tokens) const;

    // True when the log-sum-exp of the timestamp scores exceeds the largest text score, which is
    // the log-softmax comparison with the common normaliser cancelled out.
    bool timestampsOutweighText(std::span<const float> logits) const;

private:
    SpecialTokens specialTokens_;
    int64_t sampleBegin_;
    std::optional<int64_t> maxInitialTimestampIndex_;
    bool isModelMultilingual_;
};

// Leaves only language tokens, for language detection.
class LanguageLogitsFilter : public LogitsFiltering {
public:
    LanguageLogitsFilter(const std::set<int64_t>& allLanguageTokens, int64_t logitsDim,
                         int64_t sampleBegin);

    const std::set<int64_t>& allLanguageTokens() const { return allLanguageTokens_; }
    int64_t logitsDim() const { return logitsDim_; }
    int64_t sampleBegin() const { return sampleBegin_; }
    void filterLogits(std::span<float> logits, std::span<const int> tokens) const override;

private:
    std::set<int64_t> allLanguageTokens_;
    int64_t logitsDim_;
    int64_t sampleBegin_;
    // The non-language ids as half-open runs [begin, end), so a step fills a few ranges instead
    // of writing fifty thousand single entries.
    std::vector<std::pair<int64_t, int64_t>> nonLanguageRanges_;
};

} // namespace parlet
