/*
 * Builds a synthetic byte-level BPE tokenizer in the Whisper layout and writes it as two JSON
 * files. writeTokenizerFiles first lists the special tokens and checks that the size holds them
 * plus the 256 byte tokens. It then has addTextVocabulary fill every id below the first special
 * with byte tokens and letter merges. Last, it puts the specials at the top of the vocabulary,
 * both in the vocab map and in the added-token list.
 */
#include "TokenizerFiles.h"

#include "engine/tokenizer/ByteLevel.h"

#include <array>
#include <cstdio>
#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Language tokens in the order of the Whisper vocabulary.
constexpr std::array<std::string_view, 100> languageCodes{
    "en", "zh", "de", "es", "ru", "ko", "fr", "ja", "pt",  "tr", "pl", "ca", "nl", "ar", "sv",
    "it", "id", "hi", "fi", "vi", "he", "uk", "el", "ms",  "cs", "ro", "da", "hu", "ta", "no",
    "th", "ur", "hr", "bg", "lt", "la", "mi", "ml", "cy",  "sk", "te", "fa", "lv", "bn", "sr",
    "az", "sl", "kn", "et", "mk", "br", "eu", "is", "hy",  "ne", "mn", "bs", "kk", "sq", "sw",
    "gl", "mr", "pa", "si", "km", "sn", "yo", "so", "af",  "oc", "ka", "be", "tg", "sd", "gu",
    "am", "yi", "lo", "uz", "fo", "ht", "ps", "tk", "nn",  "mt", "sa", "lb", "my", "bo", "tl",
    "mg", "as", "tt", "ln", "ha", "ba", "jw", "su", "haw", "yue"};
// The timestamps step by 0.02 seconds, so 1501 of them span 0.00 to 30.00: i = 1500 gives 3000
// hundredths, "<|30.00|>".
constexpr int timestampCount = 1501;
constexpr int largeV3VocabularySize = 51866;

std::vector<std::string> specialTokenTexts(int vocabularySize) {
    // Only a size of exactly 51866 takes all 100 codes, ending with "yue"; every other size takes
    // the first 99. That gives 2 + 99 + 6 + 1501 = 1608 specials, or 1609, so the minimum size is
    // 256 + 1608 = 1864.
    const std::size_t languages = vocabularySize == largeV3VocabularySize ? 100 : 99;
    std::vector<std::string> texts{"<|endoftext|>", "<|startoftranscript|>"};
    for (std::size_t i = 0; i < languages; ++i) {
        texts.push_back("<|" + std::string(languageCodes[i]) + "|>");
    }
    for (const char* text : {"<|translate|>", "<|transcribe|>", "<|startoflm|>", "<|startofprev|>",
                             "<|nospeech|>", "<|notimestamps|>"}) {
        texts.emplace_back(text);
    }
    for (int i = 0; i < timestampCount; ++i) {
        char text[16];
        // Splits i * 2 hundredths into seconds and hundredths, e.g. i = 75 gives 150, written
        // "<|1.50|>"; the longest text, "<|30.00|>", fits easily in 16 bytes.
        std::snprintf(text, sizeof text, "<|%d.%02d|>", i * 2 / 100, i * 2 % 100);
        texts.emplace_back(text);
    }
    return texts;
}

// Vocabulary keys and merge halves must be in the ByteLevel text form rather than raw bytes,
// because the ByteLevel pre-tokenizer maps input bytes into that form before lookup.
std::string tokenText(std::string_view bytes) {
    return parlet::byteLevel::bytesToTokenText(bytes);
}

// Byte tokens 0-255 (id = byte), then merges that grow space-led words letter by letter, breadth
// first, until `textSize` ids are used. Only words that start with a space are merged: a merge
// order then always builds a word from its start, so every such word in the vocabulary encodes
// as one token; other text stays in byte tokens.
void addTextVocabulary(int textSize, nlohmann::json& vocabulary, nlohmann::json& merges) {
    // Ids 0 to 255 equal the byte values, so any input can be encoded from byte tokens alone, even
    // when no merges fit.
    for (int byte = 0; byte < 256; ++byte) {
        vocabulary[tokenText(std::string(1, static_cast<char>(byte)))] = byte;
    }
    constexpr std::string_view letters = "etaoinshrdlucmfwypvbgkqjxz";
    // The queue starts with the lone space, which is byte token 32. Each stem taken from the front
    // appends up to 26 longer words to the back, so " e", " t" and the other one-letter words all
    // come before any two-letter word.
    std::deque<std::string> stems{" "};
    int nextId = 256;
    // Stops exactly at textSize, if need be partway through a stem's letters; with textSize = 256
    // no merge is made at all. The deque never runs empty, since each stem it gives up adds more
    // stems.
    while (nextId < textSize) {
        const std::string stem = std::move(stems.front());
        stems.pop_front();
        for (std::size_t i = 0; i < letters.size() && nextId < textSize; ++i) {
            const std::string letter(1, letters[i]);
            // Each stem already has an id, either byte 32 or an earlier word, so this merge is
            // valid. Pushing merges in id order makes a merge's rank follow the id of its result.
            merges.push_back(tokenText(stem) + " " + tokenText(letter));
            std::string word = stem;
            word += letter;
            vocabulary[tokenText(word)] = nextId++;
            stems.push_back(std::move(word));
        }
    }
}

// Binary mode keeps the newline untranslated. Checking the stream after the write also catches a
// file that failed to open.
void writeJson(const std::filesystem::path& path, const nlohmann::json& data, int indent) {
    std::ofstream stream(path, std::ios::binary);
    stream << data.dump(indent) << '\n';
    if (!stream) {
        throw std::runtime_error("Cannot write " + path.string());
    }
}

} // namespace

void writeTokenizerFiles(const std::filesystem::path& folder, int vocabularySize) {
    const std::vector<std::string> specials = specialTokenTexts(vocabularySize);
    const int minimumSize = 256 + static_cast<int>(specials.size());
    if (vocabularySize < minimumSize) {
        throw std::invalid_argument("Vocabulary size " + std::to_string(vocabularySize) +
                                    " cannot hold the byte and special tokens (at least " +
                                    std::to_string(minimumSize) + ")");
    }
    // The first special id: for 51865 it is 51865 - 1608 = 50257, and the text vocabulary fills
    // ids 0 to 50256.
    const int endOfText = vocabularySize - static_cast<int>(specials.size());

    nlohmann::json vocabulary = nlohmann::json::object();
    nlohmann::json merges = nlohmann::json::array();
    addTextVocabulary(endOfText, vocabulary, merges);
    nlohmann::json added = nlohmann::json::array();
    for (std::size_t i = 0; i < specials.size(); ++i) {
        const int id = endOfText + static_cast<int>(i);
        vocabulary[specials[i]] = id;
        // Listing the specials as added tokens with "special" true makes the tokenizer match each
        // one whole instead of splitting it into bytes.
        added.push_back({{"id", id},
                         {"content", specials[i]},
                         {"single_word", false},
                         {"lstrip", false},
                         {"rstrip", false},
                         {"normalized", false},
                         {"special", true}});
    }
    // The same ByteLevel settings serve as both pre-tokenizer and decoder, so encoding and
    // decoding use one byte mapping.
    const nlohmann::json byteLevel = {{"type", "ByteLevel"},
                                      {"add_prefix_space", false},
                                      {"trim_offsets", true},
                                      {"use_regex", true}};
    const nlohmann::json tokenizer = {
        {"version", "1.0"},
        {"truncation", nullptr},
        {"padding", nullptr},
        {"added_tokens", added},
        {"normalizer", nullptr},
        {"pre_tokenizer", byteLevel},
        {"post_processor", nullptr},
        {"decoder", byteLevel},
        {"model",
         {{"type", "BPE"},
          {"dropout", nullptr},
          {"unk_token", nullptr},
          {"continuing_subword_prefix", ""},
          {"end_of_word_suffix", ""},
          {"fuse_unk", false},
          {"byte_fallback", false},
          {"vocab", vocabulary},
          {"merges", merges}}},
    };
    const nlohmann::json configuration = {{"tokenizer_class", "WhisperTokenizer"},
                                          {"bos_token", "<|endoftext|>"},
                                          {"eos_token", "<|endoftext|>"},
                                          {"unk_token", "<|endoftext|>"},
                                          {"add_prefix_space", false},
                                          {"model_max_length", 1024},
                                          {"errors", "replace"}};
    std::filesystem::create_directories(folder);
    // An indent of -1 dumps the large tokenizer on one compact line; the small config is indented
    // for reading.
    writeJson(folder / "tokenizer.json", tokenizer, -1);
    writeJson(folder / "tokenizer_config.json", configuration, 2);
}
