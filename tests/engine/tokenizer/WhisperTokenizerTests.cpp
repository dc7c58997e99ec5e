/*
 * Checks WhisperTokenizerWrapper against the shared multilingual fixture and against a tiny
 * hand-built vocabulary. The tests cover special-token ids and their fallbacks, the set of
 * language tokens, forwarding of encode, decode and id lookups, and how splitToWordTokens and
 * splitTokensOnUnicode group ids into words. The flatten and concat helpers join id groups so that
 * each split can be compared with the ids it came from. The last test covers dominantLanguage,
 * which works on text rather than ids.
 */
#include "engine/records/Constants.h"
#include "engine/tokenizer/ByteLevel.h"
#include "engine/tokenizer/LanguageRecognizer.h"
#include "engine/tokenizer/WhisperTokenizerWrapper.h"
#include "tokenizer/TokenizerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using parlet::WhisperTokenizerWrapper;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Joins split groups back in order; equality with the input shows that a split neither drops nor
// reorders ids.
std::vector<std::int64_t> flatten(const std::vector<std::vector<std::int64_t>>& groups) {
    std::vector<std::int64_t> ids;
    for (const auto& group : groups) {
        ids.insert(ids.end(), group.begin(), group.end());
    }
    return ids;
}

std::vector<std::int64_t> concat(std::initializer_list<std::vector<std::int64_t>> parts) {
    std::vector<std::int64_t> ids;
    for (const auto& part : parts) {
        ids.insert(ids.end(), part.begin(), part.end());
    }
    return ids;
}

// Byte tokens 0-255 and a few special tokens at ids of its own, without most Whisper specials.
WhisperTokenizerWrapper smallTokenizer() {
    // Each byte value n maps to id n through its byte-level text, so every single byte has a
    // token; the added specials are placed with gaps between their ids.
    nlohmann::json vocabulary = nlohmann::json::object();
    for (int byte = 0; byte < 256; ++byte) {
        vocabulary[parlet::byteLevel::bytesToTokenText(std::string(1, static_cast<char>(byte)))] =
            byte;
    }
    nlohmann::json added = nlohmann::json::array();
    for (const auto& [content, id] :
         std::vector<std::pair<std::string, int>>{{"<|de|>", 299},
                                                  {"<|endoftext|>", 300},
                                                  {"<|en|>", 302},
                                                  {"<|cs|>", 303},
                                                  {"<|0.00|>", 310}}) {
        added.push_back({{"id", id}, {"content", content}, {"special", true}});
    }
    // Minimal tokenizer JSON: a BPE model with only a vocab and no merges list, plus the
    // added_tokens list that fromJson reads for the specials.
    const nlohmann::json data = {{"model", {{"type", "BPE"}, {"vocab", vocabulary}}},
                                 {"added_tokens", added}};
    return WhisperTokenizerWrapper(parlet::BpeTokenizer::fromJson(data));
}

TEST(TokenizerWhisper, ResolvesSpecialTokensOfTheMultilingualLayout) {
    const parlet::SpecialTokens& tokens = tokenizer_fixture::whisperTokenizer().specialTokens();
    // Multilingual layout: end of text is 50257, start of transcript follows, then 99 language
    // tokens from 50259, and translate comes at 50259 + 99 = 50358.
    EXPECT_EQ(tokens.endToken, 50257);
    EXPECT_EQ(tokens.englishToken, 50259);
    EXPECT_EQ(tokens.noSpeechToken, 50362);
    EXPECT_EQ(tokens.noTimestampsToken, 50363);
    EXPECT_EQ(tokens.specialTokenBegin, 50257);
    EXPECT_EQ(tokens.startOfPreviousToken, 50361);
    EXPECT_EQ(tokens.startOfTranscriptToken, 50258);
    EXPECT_EQ(tokens.timeTokenBegin, 50364);
    EXPECT_EQ(tokens.transcribeToken, 50359);
    EXPECT_EQ(tokens.translateToken, 50358);
    // A byte-level vocabulary has no plain " " token.
    EXPECT_EQ(tokens.whitespaceToken, 220);
}

TEST(TokenizerWhisper, FallsBackForMissingSpecialTokensAndKeepsOnlyLanguageTokensAboveTheBegin) {
    const WhisperTokenizerWrapper tokenizer = smallTokenizer();
    const parlet::SpecialTokens& tokens = tokenizer.specialTokens();
    EXPECT_EQ(tokens.endToken, 300);
    EXPECT_EQ(tokens.specialTokenBegin, 300);
    EXPECT_EQ(tokens.englishToken, 302);
    EXPECT_EQ(tokens.timeTokenBegin, 310);
    // Specials missing from the small vocabulary keep the multilingual default ids, even though
    // those lie far beyond its highest id, 310.
    EXPECT_EQ(tokens.noSpeechToken, 50362);
    EXPECT_EQ(tokens.noTimestampsToken, 50363);
    EXPECT_EQ(tokens.startOfPreviousToken, 50361);
    EXPECT_EQ(tokens.startOfTranscriptToken, 50258);
    EXPECT_EQ(tokens.transcribeToken, 50359);
    EXPECT_EQ(tokens.translateToken, 50358);
    EXPECT_EQ(tokens.whitespaceToken, 220);
    // "<|de|>" lies below the special range and is no language token.
    EXPECT_THAT(tokenizer.allLanguageTokens(), ElementsAre(302, 303));
}

TEST(TokenizerWhisper, KnowsOneLanguageTokenPerCode) {
    const auto& tokenizer = tokenizer_fixture::whisperTokenizer();
    const auto& languageTokens = tokenizer.allLanguageTokens();
    // 99 of the 100 codes ("yue" only exists in the large-v3 layout), aliases counted once.
    EXPECT_EQ(languageTokens.size(), 99u);
    // First and last language ids: 50357 - 50259 + 1 = 99, matching the set size, so the language
    // ids are contiguous.
    EXPECT_EQ(*languageTokens.begin(), 50259);
    EXPECT_EQ(*languageTokens.rbegin(), 50357);
    EXPECT_TRUE(languageTokens.contains(*tokenizer.convertTokenToId("<|my|>")));
    EXPECT_EQ(tokenizer.decode(std::vector<std::int64_t>{*tokenizer.convertTokenToId("<|haw|>")}),
              "<|haw|>");

    // 112 names map onto 100 codes because some languages have several names, such as burmese and
    // myanmar both giving my.
    const auto& languages = parlet::Constants::languages();
    EXPECT_EQ(languages.size(), 112u);
    EXPECT_EQ(parlet::Constants::languageCodes().size(), 100u);
    EXPECT_EQ(languages.at("burmese"), "my");
    EXPECT_EQ(languages.at("myanmar"), "my");
    EXPECT_EQ(languages.at("haitian creole"), "ht");
    EXPECT_EQ(languages.at("cantonese"), "yue");
}

TEST(TokenizerWhisper, ForwardsToTheTokenizer) {
    const auto& tokenizer = tokenizer_fixture::whisperTokenizer();
    EXPECT_THAT(tokenizer.encode("Hello world"), ElementsAre(15496, 995));
    EXPECT_EQ(tokenizer.decode(std::vector<std::int64_t>{50258, 50259, 50359, 18435}),
              "<|startoftranscript|><|en|><|transcribe|> Hello");
    // Time tokens step by 0.02 s from timeTokenBegin 50364: <|0.02|> is 50365, and <|1.00|> is
    // 50364 + 50 = 50414.
    EXPECT_EQ(tokenizer.convertTokenToId("<|0.02|>"), 50365);
    // An unknown token text gives nullopt rather than some fallback id.
    EXPECT_EQ(tokenizer.convertTokenToId("<|zz|>"), std::nullopt);
    EXPECT_EQ(tokenizer.convertIdToToken(50414), "<|1.00|>");
}

TEST(TokenizerWhisper, SplitsSpacedTextIntoWordsWithPunctuationApart) {
    const auto& tokenizer = tokenizer_fixture::whisperTokenizer();
    const auto text = tokenizer.encode(" Hello, world's end.");
    // Wraps the text in a start time, an end time and end of text, so that special tokens appear
    // as words of their own.
    const auto ids = concat({{50364}, text, {50414, 50257}});
    const parlet::WordTokens split = tokenizer.splitToWordTokens(ids);
    // Words begin at a leading space or a punctuation mark, while the apostrophe stays inside "
    // world's", which spans two ids.
    EXPECT_THAT(split.words, ElementsAre("<|0.00|>", " Hello", ",", " world's", " end", ".",
                                         "<|1.00|>", "<|endoftext|>"));
    EXPECT_THAT(split.wordTokens[3], ElementsAre(995, 338));
    EXPECT_EQ(flatten(split.wordTokens), ids);
}

TEST(TokenizerWhisper, KeepsMultiByteCharactersWholeInSpacedText) {
    const auto& tokenizer = tokenizer_fixture::whisperTokenizer();
    const auto ids = tokenizer.encode(" Příliš žluťoučký kůň úpěl.");
    const parlet::WordTokens split = tokenizer.splitToWordTokens(ids);
    // The accented letters take several UTF-8 bytes each, and no word is cut inside a character.
    EXPECT_THAT(split.words, ElementsAre(" Příliš", " žluťoučký", " kůň", " úpěl", "."));
    EXPECT_EQ(flatten(split.wordTokens), ids);
}

TEST(TokenizerWhisper, SplitsUnspacedScriptsIntoCharacters) {
    const auto& tokenizer = tokenizer_fixture::whisperTokenizer();
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"こんにちは、世界。", {"こ", "ん", "に", "ち", "は", "、", "世", "界", "。"}},
        {"你好，世界", {"你", "好", "，", "世", "界"}},
        {"สวัสดี", {"ส", "ว", "ั", "ส", "ด", "ี"}},
    };
    // Japanese, Chinese and Thai are written without spaces, so each character becomes its own
    // word, and Thai vowel signs are split out as separate entries too.
    for (const auto& [text, characters] : cases) {
        const auto ids = concat({{50258}, tokenizer.encode(text), {50257}});
        const parlet::WordTokens split = tokenizer.splitToWordTokens(ids);
        std::vector<std::string> expected = characters;
        expected.insert(expected.begin(), "<|startoftranscript|>");
        expected.push_back("<|endoftext|>");
        EXPECT_THAT(split.words, ElementsAreArray(expected)) << text;
        EXPECT_EQ(flatten(split.wordTokens), ids) << text;
    }
}

TEST(TokenizerWhisper, DropsIdsThatNeverCompleteACharacter) {
    const auto& tokenizer = tokenizer_fixture::whisperTokenizer();
    // 47249 holds the first three bytes of "😀".
    const parlet::WordTokens split =
        tokenizer.splitToWordTokens(std::vector<std::int64_t>{18435, 47249});
    // The trailing id never completes a character, so it is dropped from both words and
    // wordTokens; here flatten would not give back the input.
    EXPECT_THAT(split.words, ElementsAre(" Hello"));
    EXPECT_THAT(split.wordTokens, ElementsAre(ElementsAre(18435)));

    // Empty input yields empty results without error.
    const parlet::WordTokens empty = tokenizer.splitToWordTokens(std::vector<std::int64_t>{});
    EXPECT_TRUE(empty.words.empty());
    EXPECT_TRUE(empty.wordTokens.empty());
}

TEST(TokenizerWhisper, KeepsWordsAfterAReplacementCharacterOrAStrayByte) {
    const auto& tokenizer = tokenizer_fixture::whisperTokenizer();
    // 4210 is a literal U+FFFD, 222 a lone continuation byte; neither waits for more bytes.
    const auto ids = concat(
        {tokenizer.encode(" a"), {4210}, tokenizer.encode(" b"), {222}, tokenizer.encode(" c")});
    // splitTokensOnUnicode only groups ids into whole characters, and each of the two odd ids
    // becomes a U+FFFD piece of its own.
    const parlet::WordTokens split = tokenizer.splitTokensOnUnicode(ids);
    EXPECT_THAT(split.words, ElementsAre(" a", "\uFFFD", " b", "\uFFFD", " c"));
    EXPECT_EQ(flatten(split.wordTokens), ids);
    // splitToWordTokens then joins each U+FFFD piece to the word before it, since the piece has no
    // leading space, and the next word still starts fresh.
    EXPECT_THAT(tokenizer.splitToWordTokens(ids).words, ElementsAre(" a\uFFFD", " b\uFFFD", " c"));
}

TEST(TokenizerWhisper, RecognisesTheDominantLanguage) {
    // Han text alone gives zh, Han text with kana such as 東京へ行きます gives ja, and text without
    // letters, including the empty string, gives nullopt.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"Hello world, this is a test of the recogniser.", "en"},
        {" Dobrý den, jak se dnes máte?", "cs"},
        {"你好", "zh"},
        {"我們今天去學校。", "zh"},
        {"こんにちは", "ja"},
        {"東京へ行きます", "ja"},
        {"สวัสดีครับ", "th"},
        {"ສະບາຍດີ", "lo"},
        {"မင်္ဂလာပါ", "my"},
        {"안녕하세요", "ko"},
        {"", std::nullopt},
        {" 1234 !!", std::nullopt},
    };
    for (const auto& [text, language] : cases) {
        EXPECT_EQ(parlet::dominantLanguage(text), language) << text;
    }
}

} // namespace
