#pragma once

#include "engine/tokenizer/BpeTokenizer.h"
#include "engine/tokenizer/WhisperTokenizer.h"

#include <filesystem>
#include <optional>

namespace parlet {

// The engine's tokenizer over a loaded tokenizer.json: resolves the special and language tokens
// once and groups tokens into words for word timestamps.
class WhisperTokenizerWrapper : public WhisperTokenizer {
public:
    explicit WhisperTokenizerWrapper(
        BpeTokenizer tokenizer,
        std::optional<std::filesystem::path> tokenizerFolder = std::nullopt);

    std::vector<std::int64_t> encode(std::string_view text) const override;
    std::string decode(std::span<const std::int64_t> tokens) const override;
    std::optional<std::int64_t> convertTokenToId(std::string_view token) const override;
    std::optional<std::string> convertIdToToken(std::int64_t id) const override;
    const SpecialTokens& specialTokens() const override { return specialTokens_; }
    const std::set<std::int64_t>& allLanguageTokens() const override { return allLanguageTokens_; }
    // Splits by characters for text recognised as Chinese, Japanese, Thai, Lao, Burmese or
    // Cantonese, by spaces otherwise.
    WordTokens splitToWordTokens(std::span<const std::int64_t> tokenIds) const override;

    const std::optional<std::filesystem::path>& tokenizerFolder() const { return tokenizerFolder_; }

    // Groups ids into the shortest runs whose bytes end at a character boundary; ids after the
    // last boundary (an unfinished character at the end) are dropped.
    WordTokens splitTokensOnUnicode(std::span<const std::int64_t> tokens) const;
    // Joins the character runs into words that start at a space, a special token or a single
    // punctuation character.
    WordTokens splitTokensOnSpaces(std::span<const std::int64_t> tokens) const;

private:
    SpecialTokens resolveSpecialTokens() const;
    std::set<std::int64_t> resolveLanguageTokens() const;

    BpeTokenizer tokenizer_;
    std::optional<std::filesystem::path> tokenizerFolder_;
    SpecialTokens specialTokens_;
    std::set<std::int64_t> allLanguageTokens_;
};

} // namespace parlet
