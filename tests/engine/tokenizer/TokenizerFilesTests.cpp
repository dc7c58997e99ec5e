/*
 * Generates tokenizer files for a given vocabulary size into a temporary folder named after the
 * process id, loads them back through BpeTokenizer::fromFolder and WhisperTokenizerWrapper, and
 * checks where the special tokens land. SetUp picks the folder, generate writes and then reads it,
 * and TearDown removes it after each test. The tests cover the special-token layout for several
 * sizes, merging of letters into longer tokens, and sizes too small to hold the special tokens.
 */
#include "engine/tokenizer/WhisperTokenizerWrapper.h"
#include "model-generator/TokenizerFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using parlet::BpeTokenizer;
using parlet::WhisperTokenizerWrapper;

namespace {

class GeneratedTokenizerFiles : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("vendra-generated-tokenizer-" + std::to_string(getpid()));
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Writes the files first and then reads them from the same folder; the wrapper also receives
    // the folder path.
    WhisperTokenizerWrapper generate(int vocabularySize) {
        writeTokenizerFiles(folder_, vocabularySize);
        return WhisperTokenizerWrapper(BpeTokenizer::fromFolder(folder_), folder_);
    }

    std::filesystem::path folder_;
};

TEST_F(GeneratedTokenizerFiles, LayOutTheSpecialTokensAtTheTopOfTheVocabulary) {
    struct Layout {
        int vocabularySize;
        std::int64_t endOfText;
        std::size_t languages;
    };
    // Worked example for 51865: end of text is 50257 and 99 languages follow. Time tokens
    // therefore start at 50257 + 8 + 99 = 50364 and run through 51864, which is 1501 ids for 0.00
    // to 30.00 in 0.02 steps. For 1864, end of text lands at 256, just above ids 0-255.
    for (const Layout layout : {Layout{51865, 50257, 99}, Layout{51866, 50257, 100},
                                Layout{51864, 50256, 99}, Layout{1864, 256, 99}}) {
        const WhisperTokenizerWrapper tokenizer = generate(layout.vocabularySize);
        const parlet::SpecialTokens& tokens = tokenizer.specialTokens();
        const std::int64_t eot = layout.endOfText;
        const auto languages = static_cast<std::int64_t>(layout.languages);
        EXPECT_EQ(tokens.endToken, eot);
        EXPECT_EQ(tokens.specialTokenBegin, eot);
        EXPECT_EQ(tokens.startOfTranscriptToken, eot + 1);
        EXPECT_EQ(tokens.englishToken, eot + 2);
        EXPECT_EQ(tokens.translateToken, eot + 2 + languages);
        EXPECT_EQ(tokens.transcribeToken, eot + 3 + languages);
        // The id eot + 4 + languages lies between transcribe and start-of-previous and is not
        // checked here.
        EXPECT_EQ(tokens.startOfPreviousToken, eot + 5 + languages);
        EXPECT_EQ(tokens.noSpeechToken, eot + 6 + languages);
        EXPECT_EQ(tokens.noTimestampsToken, eot + 7 + languages);
        EXPECT_EQ(tokens.timeTokenBegin, eot + 8 + languages);
        EXPECT_EQ(tokenizer.convertTokenToId("<|30.00|>"), layout.vocabularySize - 1);
        EXPECT_EQ(tokenizer.allLanguageTokens().size(), layout.languages);
        // The id just below end of text must still be an ordinary token, so the generated
        // vocabulary is filled up to it.
        EXPECT_EQ(tokenizer.convertIdToToken(eot - 1).has_value(), true);

        const std::string text = " the tea is hot, Příliš žluťoučký 日本";
        const auto ids = tokenizer.encode(text);
        EXPECT_EQ(tokenizer.decode(ids), text);
        // Ordinary text must round-trip and never encode to a special id, whatever the vocabulary
        // size.
        for (const auto id : ids) {
            EXPECT_LT(id, eot);
        }
    }
}

TEST_F(GeneratedTokenizerFiles, MergeLettersIntoLongerTokens) {
    const WhisperTokenizerWrapper tokenizer = generate(51865);
    EXPECT_EQ(tokenizer.encode(" tea").size(), 1u);
    EXPECT_EQ(tokenizer.encode(" the tea is hot").size(), 4u);
}

TEST_F(GeneratedTokenizerFiles, RefuseVocabulariesWithoutRoomForTheSpecialTokens) {
    // 1863 is one short of the smallest size accepted above, and 50 leaves no room even for ids
    // 0-255.
    EXPECT_THROW(writeTokenizerFiles(folder_, 1863), std::invalid_argument);
    EXPECT_THROW(writeTokenizerFiles(folder_, 50), std::invalid_argument);
}

} // namespace
