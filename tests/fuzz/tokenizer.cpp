// tokenizer.json: loaded or refused with TokenizerError. A loaded tokenizer encodes and decodes
// texts, answers every id it holds, and builds the engine's tokenizer (special tokens, language
// tokens, splitting into words) without failing.

#include "FuzzSupport.h"
#include "engine/tokenizer/BpeTokenizer.h"
#include "engine/tokenizer/WhisperTokenizerWrapper.h"

#include <nlohmann/json.hpp>

using parlet::BpeTokenizer;

// Reads the input as JSON and loads a BpeTokenizer from it, then asks it for each id from -1 up to
// a capped limit, checking that every token text it returns maps back to an id. It then decodes
// that whole run of ids and moves the tokenizer into the WhisperTokenizerWrapper, which encodes,
// decodes and splits three fixed texts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // With exceptions turned off, malformed JSON yields a discarded value instead of throwing.
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) {
        return 0;
    }
    std::optional<BpeTokenizer> loaded;
    try {
        loaded.emplace(BpeTokenizer::fromJson(json));
    } catch (const parlet::TokenizerError&) {
        return 0;
    }
    std::size_t sum = 0;
    // The cap keeps runs fast: an idLimit of 51865 still asks only ids -1 through 4096.
    const std::int64_t limit = std::min<std::int64_t>(loaded->idLimit(), 4096);
    std::vector<std::int64_t> all;
    for (std::int64_t id = -1; id <= limit; ++id) {
        if (const auto token = loaded->idToToken(id)) {
            fuzz::require(loaded->tokenToId(*token).has_value(), "token text without an id");
            sum += token->size();
        }
        all.push_back(id);
    }
    // The decoded list also holds -1 and any ids without a token.
    sum += loaded->decode(all).size() + loaded->endsInsideCharacter(all);
    // After this move, loaded must not be used again.
    const parlet::WhisperTokenizerWrapper whisper(std::move(*loaded));
    // The three texts cover non-ASCII text with an emoji, special-token markup, and bytes that are
    // not valid UTF-8.
    for (const std::string text :
         {"Hello world, jak se máš? 😀", "<|startoftranscript|><|en|> text<|0.00|>", "\xFF\xC3 x"}) {
        const auto ids = whisper.encode(text);
        sum += whisper.decode(ids).size();
        const auto [words, wordTokens] = whisper.splitToWordTokens(ids);
        fuzz::require(words.size() == wordTokens.size(), "words and their tokens differ in count");
    }
    fuzz::keep(sum + whisper.allLanguageTokens().size());
    return 0;
}
