// Transcribes recordings with a model folder exactly as the program does (audio extraction,
// chunking at pauses, word timestamps, the same decoding options) and prints each recording's
// words with their times as one JSON line: {"file", "words": [{"word", "start", "end"}],
// "seconds"}. For measuring a model's word error rate and word times.
//
//     vendra-words MODEL_FOLDER AUDIO... [--lang cs|auto|…]

#include "app/AudioExtractor.h"
#include "app/TranscriptionService.h"

#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<std::string> language = "cs";
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--lang" && i + 1 < args.size()) {
            const std::string& code = args[++i];
            language = code == "auto" ? std::nullopt : std::optional<std::string>(code);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() < 2) {
        std::cerr << "usage: vendra-words MODEL_FOLDER AUDIO... [--lang cs|auto|…]\n";
        return 2;
    }
    try {
        parlet::ParletConfig config = vendra::transcriptionEngineConfig(files.front());
        config.verbose = false;
        config.download = false;
        parlet::Parlet engine(config);
        for (std::size_t i = 1; i < files.size(); ++i) {
            const auto started = std::chrono::steady_clock::now();
            const std::vector<float> samples = vendra::AudioExtractor::extractSamples(files[i]);
            const auto results =
                engine.transcribe(samples, vendra::transcriptionDecodingOptions(language));
            nlohmann::json words = nlohmann::json::array();
            for (const vendra::WordToken& word : vendra::wordsFromResults(results)) {
                words.push_back({{"word", word.text}, {"start", word.start}, {"end", word.end}});
            }
            const std::chrono::duration<double> seconds =
                std::chrono::steady_clock::now() - started;
            std::cout << nlohmann::json{{"file", files[i]},
                                        {"words", words},
                                        {"seconds", seconds.count()}}
                             .dump()
                      << std::endl;
        }
    } catch (const std::exception& error) {
        std::cerr << "vendra-words: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
