/*
 * Loads the demo model's fixtures and scores recognised words against spoken ones. demoClips reads
 * numbered clip JSON files until the first missing number and pairs each with its FLAC audio.
 * alignWords normalises both word lists with normalisedWord, fills an edit-distance table, then
 * walks it back from the far corner to collect the pairs of equal words. cueWords flattens
 * subtitle cues into words tagged with their cue index.
 */
#include "demo/DemoSpeech.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace vendra::testing {

namespace fs = std::filesystem;

fs::path demoCheckpoint() {
    return fs::path(VENDRA_SOURCE_DIR) / "models" / "czech-demo";
}

std::vector<DemoClip> demoClips() {
    const fs::path folder = fs::path(VENDRA_TEST_DATA_DIR) / "czech-demo";
    std::vector<DemoClip> clips;
    // Stops at the first missing number: with clip1, clip2 and clip4 present only two clips are
    // read, and an empty folder gives no clips.
    for (int index = 1; fs::exists(folder / ("clip" + std::to_string(index) + ".json")); ++index) {
        const std::string name = "clip" + std::to_string(index);
        std::ifstream in(folder / (name + ".json"), std::ios::binary);
        const auto data =
            nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        DemoClip clip;
        clip.audio = folder / (name + ".flac");
        for (const auto& word : data.at("words")) {
            // at() throws on a missing key, so a fixture word without text, start or end fails the
            // load instead of defaulting to zero.
            clip.words.push_back({word.at("text"), word.at("start"), word.at("end")});
        }
        clip.greedyTokens = data.at("greedyTokens").get<std::vector<int>>();
        clip.clearTokens = data.at("clearTokens").get<std::size_t>();
        clips.push_back(std::move(clip));
    }
    return clips;
}

std::string normalisedWord(const std::string& word) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(word);
    text.toLower(icu::Locale::getRoot());
    icu::UnicodeString kept;
    // Walks by code point rather than by UTF-16 unit; U16_LENGTH advances one or two units, so a
    // character outside the basic plane is kept or dropped whole.
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        // Punctuation and white space are dropped anywhere in the word, not only at its ends.
        if (!u_ispunct(c) && !u_isUWhiteSpace(c)) {
            kept.append(c);
        }
        i += U16_LENGTH(c);
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

WordAlignment alignWords(const std::vector<std::string>& spoken,
                         const std::vector<std::string>& recognised) {
    const std::size_t rows = spoken.size() + 1;
    const std::size_t cols = recognised.size() + 1;
    std::vector<std::vector<std::size_t>> cost(rows, std::vector<std::size_t>(cols, 0));
    std::vector<std::string> a;
    std::vector<std::string> b;
    std::transform(spoken.begin(), spoken.end(), std::back_inserter(a), normalisedWord);
    std::transform(recognised.begin(), recognised.end(), std::back_inserter(b), normalisedWord);
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < cols; ++j) {
            // The first row and column count pure deletions or insertions: cost[0][3] is 3 for
            // three recognised words against no spoken ones.
            if (i == 0 || j == 0) {
                cost[i][j] = i + j;
            } else {
                // Each cell holds the fewest substitutions, deletions and insertions that turn the
                // first i spoken words into the first j recognised ones; equal words cost nothing
                // on the diagonal.
                cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                                       cost[i - 1][j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0)});
            }
        }
    }
    WordAlignment result;
    result.errors = cost[rows - 1][cols - 1];
    std::size_t i = rows - 1;
    std::size_t j = cols - 1;
    // The walk prefers the diagonal, then a deletion, then an insertion, and stops once either
    // list is used up, since any words left at the start cannot be matched.
    while (i > 0 && j > 0) {
        const std::size_t diagonal = cost[i - 1][j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0);
        if (cost[i][j] == diagonal) {
            // A diagonal step between unequal words is a substitution and records no pair.
            if (a[i - 1] == b[j - 1]) {
                result.matches.emplace_back(i - 1, j - 1);
            }
            --i;
            --j;
        } else if (cost[i][j] == cost[i - 1][j] + 1) {
            --i;
        } else {
            --j;
        }
    }
    // Pairs were collected from the end backwards; reversing puts both indices in rising order.
    std::reverse(result.matches.begin(), result.matches.end());
    return result;
}

std::vector<std::pair<std::string, std::size_t>> cueWords(const std::vector<SubtitleCue>& cues) {
    std::vector<std::pair<std::string, std::size_t>> words;
    for (std::size_t index = 0; index < cues.size(); ++index) {
        for (const std::string& line : cues[index].lines) {
            std::istringstream split(line);
            // Reading with >> skips any run of white space, so blank lines add no words.
            for (std::string word; split >> word;) {
                words.emplace_back(word, index);
            }
        }
    }
    return words;
}

} // namespace vendra::testing
