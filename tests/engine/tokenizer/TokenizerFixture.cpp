/*
 * Loads the shared tokenizer data for the tests. The gzip-compressed tokenizer JSON is inflated
 * once into a static string. Each loadBpeTokenizer call parses it into a BpeTokenizer, and
 * whisperTokenizer wraps one such tokenizer once into a static WhisperTokenizerWrapper that all
 * tests share.
 */
#include "tokenizer/TokenizerFixture.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <zlib.h>

namespace tokenizer_fixture {

const std::string& tokenizerJsonText() {
    static const std::string text = [] {
        const std::string path = VENDRA_TEST_DATA_DIR "/tokenizer/tokenizer.json.gz";
        gzFile file = gzopen(path.c_str(), "rb");
        if (file == nullptr) {
            throw std::runtime_error("cannot open " + path);
        }
        std::string data;
        char buffer[1 << 16];
        int read = 0;
        // Reads in 64 KiB chunks until gzread returns 0 at the end or a negative value on error.
        // The file is closed before the error check, so it is not left open when the read fails.
        while ((read = gzread(file, buffer, sizeof buffer)) > 0) {
            data.append(buffer, static_cast<std::size_t>(read));
        }
        gzclose(file);
        if (read < 0) {
            throw std::runtime_error("cannot decompress " + path);
        }
        return data;
    }();
    return text;
}

parlet::BpeTokenizer loadBpeTokenizer() {
    return parlet::BpeTokenizer::fromJson(nlohmann::json::parse(tokenizerJsonText()));
}

const parlet::WhisperTokenizerWrapper& whisperTokenizer() {
    static const parlet::WhisperTokenizerWrapper tokenizer(loadBpeTokenizer());
    return tokenizer;
}

} // namespace tokenizer_fixture
