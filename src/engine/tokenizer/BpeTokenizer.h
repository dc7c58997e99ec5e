#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace parlet {

// A tokenizer.json that cannot be read or uses features this loader does not implement.
class TokenizerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A tokenizer folder without its tokenizer_config.json.
class TokenizerConfigurationMissing : public TokenizerError {
public:
    using TokenizerError::TokenizerError;
};

// Byte-level BPE tokenizer read from the tokenizer.json format: a BPE model over the 256 byte
// characters with ranked merges, the pre-tokenizer split into word pieces, and added tokens that
// are matched in the raw text before any BPE. Immutable after loading apart from an internal,
// lock-guarded cache of encoded word pieces, so one instance may serve many threads at once.
class BpeTokenizer {
public:
    static BpeTokenizer fromJson(const nlohmann::json& tokenizerData);
    static BpeTokenizer fromFile(const std::filesystem::path& tokenizerJson);
    // Reads "tokenizer.json" of the folder; the folder must also hold a "tokenizer_config.json"
    // with a JSON object (else TokenizerConfigurationMissing or TokenizerError).
    static BpeTokenizer fromFolder(const std::filesystem::path& folder);

    BpeTokenizer(BpeTokenizer&&) noexcept;
    BpeTokenizer& operator=(BpeTokenizer&&) noexcept;
    ~BpeTokenizer();

    // The ids of the text; post-processing templates are not applied.
    std::vector<std::int64_t> encode(std::string_view text) const;

    // Added tokens come out as their texts; bytes that do not form UTF-8 come out as U+FFFD.
    // Ids the vocabulary lacks are skipped.
    std::string decode(std::span<const std::int64_t> ids) const;

    // Whether the ids' bytes stop inside a multi-byte character, which later ids may complete.
    bool endsInsideCharacter(std::span<const std::int64_t> ids) const;

    // Added tokens first, then the vocabulary.
    std::optional<std::int64_t> tokenToId(std::string_view token) const;
    std::optional<std::string> idToToken(std::int64_t id) const;

    // One more than the largest id in use.
    std::int64_t idLimit() const;

private:
    struct Tables;
    explicit BpeTokenizer(std::unique_ptr<Tables> tables);
    static std::unique_ptr<Tables> readTables(const nlohmann::json& data);

    std::unique_ptr<Tables> tables_;
};

} // namespace parlet
