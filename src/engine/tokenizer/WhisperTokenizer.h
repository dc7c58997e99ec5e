#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parlet {

// Ids of the tokens the decoder treats specially, each resolved from its token text with a
// fallback id for vocabularies that lack it.
struct SpecialTokens {
    std::int64_t endToken = 50257;
    std::int64_t englishToken = 50259;
    std::int64_t noSpeechToken = 50362;
    std::int64_t noTimestampsToken = 50363;
    // Every id at or above it is a special token; the same id as `endToken`.
    std::int64_t specialTokenBegin = 50257;
    std::int64_t startOfPreviousToken = 50361;
    std::int64_t startOfTranscriptToken = 50258;
    // Id t stands for the time (t - timeTokenBegin) * 0.02 s.
    std::int64_t timeTokenBegin = 50364;
    std::int64_t transcribeToken = 50359;
    std::int64_t translateToken = 50358;
    std::int64_t whitespaceToken = 220;

    bool operator==(const SpecialTokens&) const = default;
};

// Token ids grouped into words: words[i] is the decoded text of wordTokens[i].
struct WordTokens {
    std::vector<std::string> words;
    std::vector<std::vector<std::int64_t>> wordTokens;
};

// The engine's view of a tokenizer. Implementations are immutable after construction and safe to
// use from several threads at once.
class WhisperTokenizer {
public:
    virtual ~WhisperTokenizer() = default;

    virtual std::vector<std::int64_t> encode(std::string_view text) const = 0;
    // Special tokens come out as their texts ("<|en|>", "<|0.00|>"); an incomplete multi-byte
    // character comes out as U+FFFD.
    virtual std::string decode(std::span<const std::int64_t> tokens) const = 0;
    virtual std::optional<std::int64_t> convertTokenToId(std::string_view token) const = 0;
    virtual std::optional<std::string> convertIdToToken(std::int64_t id) const = 0;
    virtual const SpecialTokens& specialTokens() const = 0;
    virtual const std::set<std::int64_t>& allLanguageTokens() const = 0;
    virtual WordTokens splitToWordTokens(std::span<const std::int64_t> tokenIds) const = 0;
};

} // namespace parlet
