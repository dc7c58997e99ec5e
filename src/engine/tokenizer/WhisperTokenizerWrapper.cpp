/*
 * Adapts a BpeTokenizer to the engine's WhisperTokenizer interface. Text and id conversions
 * forward to the wrapped tokenizer, while the special-token ids and the set of language-token ids
 * are looked up once in the constructor and kept. Word grouping first decodes only the text tokens
 * to guess the language. It then either keeps the character runs of splitTokensOnUnicode or joins
 * them into space-delimited words in splitTokensOnSpaces.
 */
#include "engine/tokenizer/WhisperTokenizerWrapper.h"

#include "engine/records/Constants.h"
#include "engine/tokenizer/LanguageRecognizer.h"
#include "engine/tokenizer/Utf8.h"

#include <algorithm>
#include <array>
#include <unicode/uchar.h>

namespace parlet {

namespace {

// Languages written without spaces between words: their tokens are grouped by characters.
constexpr std::array<std::string_view, 6> characterSplitLanguages{"zh", "ja", "th",
                                                                  "lo", "my", "yue"};

// Ill-formed bytes decode to U+FFFD with valid false, and such a scalar never counts as a space.
bool isSpace(const utf8::Scalar& scalar) {
    return scalar.valid && u_isUWhiteSpace(static_cast<UChar32>(scalar.value));
}

// Whether the text, trimmed of whitespace at both ends, is one punctuation character.
bool isSinglePunctuation(std::string_view text) {
    std::optional<char32_t> found;
    for (std::size_t position = 0; position < text.size();) {
        const utf8::Scalar scalar = utf8::decodeAt(text, position);
        position += scalar.length;
        if (isSpace(scalar)) {
            continue;
        }
        // A second non-space character or any ill-formed bytes rule the text out: " , " qualifies,
        // "..." does not.
        if (found || !scalar.valid) {
            return false;
        }
        found = scalar.value;
    }
    return found && u_ispunct(static_cast<UChar32>(*found));
}

} // namespace

// Members are initialised in declaration order, so specialTokens_ is ready before
// resolveLanguageTokens reads specialTokenBegin from it; swapping their declarations in the header
// would break this.
WhisperTokenizerWrapper::WhisperTokenizerWrapper(
    BpeTokenizer tokenizer, std::optional<std::filesystem::path> tokenizerFolder)
    : tokenizer_(std::move(tokenizer)), tokenizerFolder_(std::move(tokenizerFolder)),
      specialTokens_(resolveSpecialTokens()), allLanguageTokens_(resolveLanguageTokens()) {}

SpecialTokens WhisperTokenizerWrapper::resolveSpecialTokens() const {
    const auto id = [this](std::string_view text, std::int64_t fallback) {
        return tokenizer_.tokenToId(text).value_or(fallback);
    };
    SpecialTokens tokens;
    // Each id falls back to its fixed value when the vocabulary lacks the text. "<|endoftext|>"
    // fills both endToken and specialTokenBegin.
    tokens.endToken = id("<|endoftext|>", 50257);
    tokens.englishToken = id("<|en|>", 50259);
    tokens.noSpeechToken = id("<|nospeech|>", 50362);
    tokens.noTimestampsToken = id("<|notimestamps|>", 50363);
    tokens.specialTokenBegin = id("<|endoftext|>", 50257);
    tokens.startOfPreviousToken = id("<|startofprev|>", 50361);
    tokens.startOfTranscriptToken = id("<|startoftranscript|>", 50258);
    tokens.timeTokenBegin = id("<|0.00|>", 50364);
    tokens.transcribeToken = id("<|transcribe|>", 50359);
    tokens.translateToken = id("<|translate|>", 50358);
    tokens.whitespaceToken = id(" ", 220);
    return tokens;
}

std::set<std::int64_t> WhisperTokenizerWrapper::resolveLanguageTokens() const {
    std::set<std::int64_t> ids;
    for (const auto& [name, code] : Constants::languages()) {
        const auto id = tokenizer_.tokenToId("<|" + code + "|>");
        // Only ids above specialTokenBegin count, so a code that resolves to an ordinary text
        // token or to the end token itself is left out. The set also drops duplicate ids.
        if (id && *id > specialTokens_.specialTokenBegin) {
            ids.insert(*id);
        }
    }
    return ids;
}

std::vector<std::int64_t> WhisperTokenizerWrapper::encode(std::string_view text) const {
    return tokenizer_.encode(text);
}

std::string WhisperTokenizerWrapper::decode(std::span<const std::int64_t> tokens) const {
    return tokenizer_.decode(tokens);
}

std::optional<std::int64_t>
WhisperTokenizerWrapper::convertTokenToId(std::string_view token) const {
    return tokenizer_.tokenToId(token);
}

std::optional<std::string> WhisperTokenizerWrapper::convertIdToToken(std::int64_t id) const {
    return tokenizer_.idToToken(id);
}

WordTokens
WhisperTokenizerWrapper::splitToWordTokens(std::span<const std::int64_t> tokenIds) const {
    std::vector<std::int64_t> textTokens;
    // Special tokens are left out of the text used for language detection, but the full id list,
    // specials included, is what gets grouped below.
    std::copy_if(tokenIds.begin(), tokenIds.end(), std::back_inserter(textTokens),
                 [this](std::int64_t id) { return id < specialTokens_.specialTokenBegin; });
    // When no dominant language is found, the text is split on spaces.
    const auto language = dominantLanguage(decode(textTokens));
    if (language && std::find(characterSplitLanguages.begin(), characterSplitLanguages.end(),
                              *language) != characterSplitLanguages.end()) {
        return splitTokensOnUnicode(tokenIds);
    }
    return splitTokensOnSpaces(tokenIds);
}

WordTokens
WhisperTokenizerWrapper::splitTokensOnUnicode(std::span<const std::int64_t> tokens) const {
    WordTokens result;
    if (tokens.empty()) {
        return result;
    }
    std::vector<std::int64_t> group;
    for (const std::int64_t id : tokens) {
        group.push_back(id);
        // A group closes as soon as its bytes do not stop inside a character. Ill-formed bytes
        // and a literal U+FFFD close it as well: they will never be completed by later ids.
        if (!tokenizer_.endsInsideCharacter(group)) {
            // A group ends at a character boundary, so decoding it alone gives whole characters.
            result.words.push_back(decode(group));
            result.wordTokens.push_back(std::move(group));
            group.clear();
        }
    }
    return result;
}

WordTokens
WhisperTokenizerWrapper::splitTokensOnSpaces(std::span<const std::int64_t> tokens) const {
    WordTokens subwords = splitTokensOnUnicode(tokens);
    WordTokens result;
    for (std::size_t i = 0; i < subwords.words.size(); ++i) {
        std::string& text = subwords.words[i];
        std::vector<std::int64_t>& ids = subwords.wordTokens[i];
        // Every group holds at least one id, so front() is defined. The first run always opens a
        // word, so back() below is never taken on an empty list. Example: the runs " hel", "lo"
        // and "," give the words " hello" and ",".
        const bool startsWord = ids.front() >= specialTokens_.specialTokenBegin ||
                                (!text.empty() && text.front() == ' ') ||
                                isSinglePunctuation(text) || result.words.empty();
        if (startsWord) {
            result.words.push_back(std::move(text));
            result.wordTokens.push_back(std::move(ids));
        } else {
            // A run without a leading space joins the previous word, in both its text and its ids.
            result.words.back() += text;
            result.wordTokens.back().insert(result.wordTokens.back().end(), ids.begin(), ids.end());
        }
    }
    return result;
}

} // namespace parlet
