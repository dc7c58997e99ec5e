// The window's whole road with the real engine: a video dropped on the application state is
// transcribed by the bundled demo model, and the cue table fills with the words that were
// spoken.

#include "QtTesting.h"
#include "StateFakes.h"
#include "app/AudioExtractor.h"
#include "app/TranscriptionService.h"
#include "app/state/AppState.h"
#include "engine/conversion/CheckpointConverter.h"
#include "ui/cues/CueTableModel.h"

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vendra::testing {
namespace {

namespace fs = std::filesystem;

// Words in lower case without punctuation, as a reader compares them.
std::vector<QString> wordsOf(const std::vector<std::string>& texts) {
    std::vector<QString> words;
    for (const std::string& text : texts) {
        std::istringstream split(text);
        for (std::string word; split >> word;) {
            QString plain;
            for (const QChar c : QString::fromStdString(word).toLower()) {
                if (!c.isPunct()) {
                    plain += c;
                }
            }
            words.push_back(plain);
        }
    }
    return words;
}

// How many words two texts have in common, in order (their longest common subsequence), so
// that one missed or added word does not shift every later one.
std::size_t wordsInCommon(const std::vector<QString>& a, const std::vector<QString>& b) {
    std::vector<std::size_t> previous(b.size() + 1, 0);
    std::vector<std::size_t> current(b.size() + 1, 0);
    for (const QString& word : a) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            current[j + 1] = word == b[j] ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        }
        std::swap(previous, current);
    }
    return previous.back();
}

TEST(BundledModel, ATranscriptionFillsTheCueTableWithTheSpokenWords) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path folder = scratch.path().toStdString();
    const fs::path data = fs::path(VENDRA_SOURCE_DIR) / "tests" / "app" / "data" / "czech-demo";
    const fs::path model = folder / "model";
    parlet::convertCheckpoint(fs::path(VENDRA_SOURCE_DIR) / "models" / "czech-demo", model);
    const fs::path video = folder / "clip.mp4";
    const std::string command = "ffmpeg -loglevel error -f lavfi -i color=size=64x48:rate=10 -i '" +
                                (data / "clip1.flac").string() +
                                "' -shortest -c:v libx264 -c:a aac '" + video.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Every model choice of the window stands for the bundled model here.
    auto service = std::make_unique<TranscriptionService>(
        [model](const ModelChoice&, const ProvisioningObserver&, const korvan::CancellationToken&) {
            return model;
        },
        [](const parlet::ParletConfig& config, const korvan::CancellationToken& cancellation) {
            return std::make_shared<parlet::Parlet>(config, cancellation);
        });
    AppStateServices services;
    services.transcriber = std::move(service);
    services.makePlayer = fakePlayers();
    services.mediaDuration = [](const fs::path&) { return 10.0; };
    AppState state(std::move(services));
    CueTableModel table(state);
    state.start(video);
    // The run begins once the recording's duration is known: wait for its end, not for a
    // phase that is merely not busy yet.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto kind = state.phase().kind;
            return kind == TranscriptionPhase::Kind::done ||
                   kind == TranscriptionPhase::Kind::failed;
        },
        std::chrono::minutes(2)));
    ASSERT_EQ(state.phase().kind, TranscriptionPhase::Kind::done) << state.phase().message;

    std::vector<std::string> shown;
    for (int row = 0; row < table.rowCount(); ++row) {
        for (const std::string& line : table.cueAt(row)->lines) {
            shown.push_back(line);
        }
    }
    std::ifstream in(data / "clip1.json", std::ios::binary);
    const auto spoken = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    std::vector<std::string> spokenTexts;
    for (const auto& word : spoken.at("words")) {
        spokenTexts.push_back(word.at("text"));
    }
    const std::vector<QString> said = wordsOf(spokenTexts);
    const std::vector<QString> heard = wordsOf(shown);
    ASSERT_FALSE(heard.empty());
    // The demo model gets about half the words right (see models/czech-demo/README.md); a run
    // that shows no speech, or other speech, has far fewer in common.
    EXPECT_GE(static_cast<double>(wordsInCommon(said, heard)),
              0.25 * static_cast<double>(said.size()))
        << "shown: " << ::testing::PrintToString(shown);
}

} // namespace
} // namespace vendra::testing
