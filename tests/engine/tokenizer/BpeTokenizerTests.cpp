/*
 * Tests BpeTokenizer against a fixture vocabulary. They cover known encodings in both directions,
 * round trips of varied scripts, exact matching of special tokens before BPE, how decode treats
 * partial bytes and unknown ids, lookups between token texts and ids, and the word-piece splitter.
 * They also check that malformed or unsupported tokenizer JSON is refused with TokenizerError,
 * that nesting depth and ids are bounded, that loading from a folder needs the configuration file,
 * and that one tokenizer can be shared across threads.
 */
#include "engine/tokenizer/BpeTokenizer.h"
#include "engine/tokenizer/PreTokenizer.h"
#include "tokenizer/TokenizerFixture.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

using parlet::BpeTokenizer;
using parlet::TokenizerError;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// The text decode puts in place of bytes that do not form a whole character.
const std::string replacement = "\xEF\xBF\xBD";

struct KnownEncoding {
    std::string text;
    std::vector<std::int64_t> ids;
};

// GPT-2's encodings of these texts; the ids at and above 50257 are the Whisper special tokens of
// the fixture.
const std::vector<KnownEncoding> knownEncodings = {
    {"Hello world", {15496, 995}},
    {" Hello world", {18435, 995}},
    {"Hello, world!", {15496, 11, 995, 0}},
    {"don't", {9099, 470}},
    {"I'm here, they're ready and we'll see",
     {40, 1101, 994, 11, 484, 821, 3492, 290, 356, 1183, 766}},
    {"The year 2023 had 365 days; pi is 3.14159.",
     {464, 614, 1160, 1954, 550, 21268, 1528, 26, 31028, 318, 513, 13, 1415, 19707, 13}},
    {" Příliš žluťoučký kůň úpěl ďábelské ódy.",
     {350, 129,   247, 8836, 4528, 32790, 25370, 122,  2290, 129, 98,   280, 46195,
      74,  127,   121, 479,  129,  107,   129,   230,  6184, 118, 79,   128, 249,
      75,  34754, 237, 6557, 65,   1424,  74,    2634, 6184, 111, 9892, 13}},
    {"😀", {47249, 222}},
    {"Emoji 🎉 party 👍🏽!",
     {36, 5908, 7285, 12520, 236, 231, 2151, 50169, 235, 8582, 237, 121, 0}},
    {" Hello   world\n\nNew line", {18435, 220, 220, 995, 198, 198, 3791, 1627}},
    {"<|startoftranscript|><|en|><|transcribe|> Hello<|0.00|>",
     {50258, 50259, 50359, 18435, 50364}},
};

// Both directions are checked for each text, so decode must give back the exact text, special
// tokens included.
TEST(TokenizerBpe, EncodesKnownTexts) {
    const BpeTokenizer tokenizer = tokenizer_fixture::loadBpeTokenizer();
    for (const auto& known : knownEncodings) {
        EXPECT_THAT(tokenizer.encode(known.text), ElementsAreArray(known.ids)) << known.text;
        EXPECT_EQ(tokenizer.decode(known.ids), known.text);
    }
}

// Only the round trip is checked. The empty string, long runs of one letter and spaces, and text
// that merely resembles special tokens must all come back unchanged.
TEST(TokenizerBpe, RoundTripsVariedText) {
    const BpeTokenizer tokenizer = tokenizer_fixture::loadBpeTokenizer();
    const std::vector<std::string> texts = {
        "",
        " ",
        "\t\ttabs and  double  spaces  ",
        "Ελληνικά κείμενα και русский текст",
        "日本語のテキストと中文文本",
        "สวัสดีครับ ສະບາຍດີ မင်္ဂလာပါ",
        "MixedCASE123abc'S 'quoted' \"double\" — dash… ellipsis",
        "a\r\nb\u00a0c\u2028d\u3000e",
        "<|notaspecialtoken|> <|endoftext",
        std::string(3000, 'a') + " " + std::string(500, ' ') + "end",
    };
    for (const auto& text : texts) {
        EXPECT_EQ(tokenizer.decode(tokenizer.encode(text)), text) << text;
    }
}

TEST(TokenizerBpe, MatchesSpecialTokensBeforeBpeAndOnlyExactly) {
    const BpeTokenizer tokenizer = tokenizer_fixture::loadBpeTokenizer();
    // Special tokens are cut out before BPE runs, so "a<|endoftext|>b" gives 64, 50257, 65 and not
    // pieces of the marker.
    EXPECT_THAT(tokenizer.encode("a<|endoftext|>b"), ElementsAre(64, 50257, 65));
    EXPECT_THAT(tokenizer.encode("<|30.00|><|nospeech|>"), ElementsAre(51864, 50362));
    // Texts that only resemble special tokens stay text.
    for (const auto id : tokenizer.encode("<|endoftext|<|xx|> <|0.001|> <|EN|>")) {
        EXPECT_LT(id, 50257);
    }
}

TEST(TokenizerBpe, DecodesSpecialTokensAsTextsAndIncompleteBytesAsReplacement) {
    const BpeTokenizer tokenizer = tokenizer_fixture::loadBpeTokenizer();
    EXPECT_EQ(tokenizer.decode(std::vector<std::int64_t>{50258, 50259, 50359, 50364, 15496, 51864}),
              "<|startoftranscript|><|en|><|transcribe|><|0.00|>Hello<|30.00|>");
    // "😀" is [47249, 222]: its first id holds three of the four bytes.
    EXPECT_EQ(tokenizer.decode(std::vector<std::int64_t>{15496, 47249}), "Hello" + replacement);
    EXPECT_EQ(tokenizer.decode(std::vector<std::int64_t>{47249, 15496}), replacement + "Hello");
    // 222 alone holds only the last byte of the emoji, so it too decodes to the replacement.
    EXPECT_EQ(tokenizer.decode(std::vector<std::int64_t>{222}), replacement);
    EXPECT_EQ(tokenizer.decode(std::vector<std::int64_t>{}), "");
    // Ids outside the vocabulary (50256 is unassigned in the fixture) are skipped.
    EXPECT_EQ(tokenizer.decode(std::vector<std::int64_t>{-1, 50256, 995, 99999999}), " world");
}

TEST(TokenizerBpe, ConvertsBetweenTokenTextsAndIds) {
    const BpeTokenizer tokenizer = tokenizer_fixture::loadBpeTokenizer();
    EXPECT_EQ(tokenizer.tokenToId("\xC4\xA0world"), 995); // "Ġworld"
    EXPECT_EQ(tokenizer.tokenToId("<|cs|>"), 50283);
    // Vocabulary keys are in byte-level form, so the plain text " world" is not a token.
    EXPECT_EQ(tokenizer.tokenToId(" world"), std::nullopt);
    EXPECT_EQ(tokenizer.idToToken(995), "\xC4\xA0world");
    EXPECT_EQ(tokenizer.idToToken(50363), "<|notimestamps|>");
    EXPECT_EQ(tokenizer.idToToken(50256), std::nullopt);
    EXPECT_EQ(tokenizer.idToToken(51865), std::nullopt);
    EXPECT_EQ(tokenizer.idToToken(-5), std::nullopt);
    // idLimit is one past the highest id, <|30.00|> = 51864.
    EXPECT_EQ(tokenizer.idLimit(), 51865);
}

TEST(TokenizerBpe, SplitsIntoWordPiecesLikeGpt2) {
    // Contractions match only in lower case, so "'S" splits into "'" and "S". In a run of spaces,
    // all but the last space form a piece of their own, and the last one attaches to the next
    // word. A trailing run stays whole.
    const std::vector<std::pair<std::string, std::vector<std::string_view>>> cases = {
        {"Hello world", {"Hello", " world"}},
        {"I'm  here\n", {"I", "'m", " ", " here", "\n"}},
        {"abc123def", {"abc", "123", "def"}},
        {"x\n\ny", {"x", "\n", "\n", "y"}},
        {"!!! ok?!", {"!!!", " ok", "?!"}},
        {"'S 's 'll've", {"'", "S", " '", "s", " '", "ll", "'ve"}},
        {"3.14 Příliš", {"3", ".", "14", " Příliš"}},
        {"end  ", {"end", "  "}},
        {"a\u00a0b", {"a", "\u00a0", "b"}},
        {" \u3000x", {" ", "\u3000", "x"}},
        {"Ⅻ½ 日本", {"Ⅻ½", " 日本"}},
    };
    for (const auto& [text, pieces] : cases) {
        EXPECT_THAT(parlet::splitIntoWordPieces(text), ElementsAreArray(pieces)) << text;
    }
    // Ill-formed bytes are kept as symbols and the pieces still cover the text.
    const std::string broken = "ab\xFF\xC3 c";
    EXPECT_THAT(parlet::splitIntoWordPieces(broken), ElementsAre("ab", "\xFF\xC3", " c"));
}

TEST(TokenizerBpe, RejectsBrokenOrUnsupportedFiles) {
    const auto vocabulary = nlohmann::json{{"a", 0}, {"b", 1}, {"ab", 2}};
    // The files are refused because one is not an object, one names a model type other than BPE,
    // one merge names an unknown symbol "c", one merge lacks a space, one id is negative, one id
    // is a string, one has a normalizer and one has an end_of_word_suffix.
    const std::vector<nlohmann::json> broken = {
        nlohmann::json::array(),
        {{"model", {{"type", "WordPiece"}, {"vocab", vocabulary}}}},
        {{"model",
          {{"type", "BPE"}, {"vocab", vocabulary}, {"merges", nlohmann::json::array({"a c"})}}}},
        {{"model",
          {{"type", "BPE"}, {"vocab", vocabulary}, {"merges", nlohmann::json::array({"ab"})}}}},
        {{"model", {{"type", "BPE"}, {"vocab", {{"a", -1}}}}}},
        {{"model", {{"type", "BPE"}, {"vocab", {{"a", "zero"}}}}}},
        {{"model", {{"type", "BPE"}, {"vocab", vocabulary}}},
         {"normalizer", {{"type", "Lowercase"}}}},
        {{"model", {{"type", "BPE"}, {"vocab", vocabulary}, {"end_of_word_suffix", "</w>"}}}},
    };
    for (const auto& data : broken) {
        EXPECT_THROW(BpeTokenizer::fromJson(data), TokenizerError) << data.dump();
    }
    // A model without a type is accepted, as are merges given as pairs and a null pre_tokenizer.
    // "aab" then becomes "a" and the merged "ab", giving 0, 2.
    const auto merges =
        nlohmann::json{{"model",
                        {{"vocab", vocabulary},
                         {"merges", nlohmann::json::array({nlohmann::json::array({"a", "b"})})}}},
                       {"pre_tokenizer", nullptr}};
    EXPECT_THAT(BpeTokenizer::fromJson(merges).encode("aab"), ElementsAre(0, 2));
}

// A tokenizer.json read from text, as a file from elsewhere would be.
std::string fromTextFailure(const std::string& text) {
    try {
        BpeTokenizer::fromJson(nlohmann::json::parse(text));
    } catch (const TokenizerError& error) {
        return error.what();
    }
    ADD_FAILURE() << "accepted: " << text.substr(0, 200);
    return {};
}

TEST(TokenizerBpe, RefusesDeeplyNestedPreTokenizersWithoutExhaustingTheStack) {
    const std::string model = R"("model": {"type": "BPE", "vocab": {"a": 0}})";
    // Wraps one ByteLevel pre-tokenizer in the given number of Sequence levels.
    const auto nested = [&](int levels) {
        std::string text = "{" + model + ", \"pre_tokenizer\": ";
        for (int i = 0; i < levels; ++i) {
            text += R"({"type": "Sequence", "pretokenizers": [)";
        }
        text += R"({"type": "ByteLevel", "add_prefix_space": false})";
        for (int i = 0; i < levels; ++i) {
            text += "]}";
        }
        return text + "}";
    };
    // 200 000 levels overflowed the stack before the nesting was bounded.
    EXPECT_THAT(fromTextFailure(nested(200'000)), testing::HasSubstr("nest deeper than"));
    // The limit sits between 8 levels, which load, and 9, which are refused with the same message
    // as 200 000.
    EXPECT_THAT(fromTextFailure(nested(9)), testing::HasSubstr("nest deeper than"));
    EXPECT_NO_THROW(BpeTokenizer::fromJson(nlohmann::json::parse(nested(8))));
}

TEST(TokenizerBpe, IdsAreBoundedByTheTokensTheFileDeclares) {
    // One id near 2^24 in a tiny file made three tables of 16 million entries each.
    EXPECT_THAT(fromTextFailure(R"({"model": {"vocab": {"a": 0, "b": 16777000}}})"),
                testing::HasSubstr("out of range: 16777000"));
    EXPECT_THAT(fromTextFailure(R"({"model": {"vocab": {"a": 0}},
                                    "added_tokens": [{"id": 9000, "content": "<|x|>"}]})"),
                testing::HasSubstr("out of range: 9000"));
    // Numbers that are not whole ids are named, not converted.
    for (const char* id : {"1e300", "1.5", "-1", "true", "18446744073709551615"}) {
        // The vocabulary has only "a", so the message names that token.
        EXPECT_THAT(fromTextFailure(std::string(R"({"model": {"vocab": {"a": )") + id + "}}}"),
                    testing::HasSubstr("Token id of a"))
            << id;
    }
    // Small gaps, as in hand-made files, are fine.
    const auto gaps = BpeTokenizer::fromJson(nlohmann::json::parse(
        R"({"model": {"vocab": {"a": 0, "b": 1}}, "added_tokens": [{"id": 5, "content": "<|x|>"}]})"));
    EXPECT_EQ(gaps.tokenToId("<|x|>"), 5);
}

// The folder name carries the process id, so separate test processes do not share one folder.
// TearDown removes it with its contents.
class TokenizerFolder : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("vendra-tokenizer-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "tokenizer.json") << tokenizer_fixture::tokenizerJsonText();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_F(TokenizerFolder, NeedsTheConfigurationBesideTheTokenizer) {
    // The steps depend on each other. A missing config throws TokenizerConfigurationMissing, and a
    // malformed config throws TokenizerError. Copying the real config makes loading work.
    // Overwriting tokenizer.json with truncated text then makes loading fail again.
    EXPECT_THROW(BpeTokenizer::fromFolder(folder_), parlet::TokenizerConfigurationMissing);
    std::ofstream(folder_ / "tokenizer_config.json") << "[1, 2";
    EXPECT_THROW(BpeTokenizer::fromFolder(folder_), TokenizerError);
    std::filesystem::copy_file(VENDRA_TEST_DATA_DIR "/tokenizer/tokenizer_config.json",
                               folder_ / "tokenizer_config.json",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_THAT(BpeTokenizer::fromFolder(folder_).encode("Hello world"), ElementsAre(15496, 995));
    std::ofstream(folder_ / "tokenizer.json") << "{\"model\": ";
    EXPECT_THROW(BpeTokenizer::fromFolder(folder_), TokenizerError);
}

TEST(TokenizerBpe, EncodesAndDecodesFromSeveralThreadsAtOnce) {
    const BpeTokenizer tokenizer = tokenizer_fixture::loadBpeTokenizer();
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        texts.push_back(" sample " + std::to_string(i * 7919) + " Příliš žluťoučký kůň " +
                        std::string(static_cast<std::size_t>(i % 13), 'x') + "<|0.00|>日本語");
    }
    // Every thread starts with a cold word cache, so lookups and insertions race.
    const BpeTokenizer reference = tokenizer_fixture::loadBpeTokenizer();
    std::vector<std::vector<std::int64_t>> expected;
    for (const auto& text : texts) {
        expected.push_back(reference.encode(text));
    }
    // Each thread counts into its own slot, so the counters themselves are never written
    // concurrently.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    // Thread t steps through the texts by t + 1 from an offset of round, modulo
                    // 200, so the threads hit the same words in different orders.
                    const std::size_t k = (i * (t + 1) + round) % texts.size();
                    const auto ids = tokenizer.encode(texts[k]);
                    if (ids != expected[k] || tokenizer.decode(ids) != texts[k]) {
                        ++failures[t];
                    }
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_THAT(failures, ElementsAre(0, 0, 0, 0));
}

} // namespace
