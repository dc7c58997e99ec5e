#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vendra {

// The recognition model the user chooses; the raw value is the engine's model folder name.
enum class WhisperModel { small, largeV3TurboCompact, largeV3Turbo, largeV3 };

// Every model, in the order shown to the user.
inline constexpr std::array<WhisperModel, 4> allWhisperModels = {
    WhisperModel::small, WhisperModel::largeV3TurboCompact, WhisperModel::largeV3Turbo,
    WhisperModel::largeV3};

std::string_view rawValue(WhisperModel model);
// The model whose raw value is exactly the text, if any.
std::optional<WhisperModel> whisperModelFromRawValue(std::string_view text);
// Key of the model's display text in the interface text table.
std::string_view displayTextKey(WhisperModel model);
// Typical seconds to load the model; paces the loading progress shown meanwhile.
double expectedLoadingSeconds(WhisperModel model);

// A model the user names on the command line instead of an offered one: a folder on disk (a model
// folder as the engine loads it, or a published Whisper checkpoint's folder, converted once into
// the model store) or a repository "OWNER/NAME" of the hub whose checkpoint is fetched and
// converted once, as the offered models are.
struct CustomModel {
    enum class Kind { folder, repository };

    Kind kind = Kind::folder;
    // The folder's absolute path, or the repository id.
    std::string location;

    bool operator==(const CustomModel&) const = default;
};

// The model a transcription runs with.
using ModelChoice = std::variant<WhisperModel, CustomModel>;

// Typical seconds to load the chosen model; a model of the user's own counts as small.
double expectedLoadingSeconds(const ModelChoice& model);

// Where a transcription run stands. Only the fields of the current kind carry meaning and the
// others stay at their defaults, so equality compares the kind and its payload.
struct TranscriptionPhase {
    enum class Kind {
        idle,
        downloadingModel,
        convertingModel,
        loadingModel,
        extractingAudio,
        transcribing,
        done,
        failed
    };

    Kind kind = Kind::idle;
    double fraction = 0; // downloadingModel, convertingModel, loadingModel, transcribing: 0…1
    // transcribing: the engine's current partial text; downloadingModel: a notice of a request
    // tried again, in Czech (empty for plain progress)
    std::string text;
    std::string message; // failed: shown to the user

    static TranscriptionPhase idle() { return {}; }
    static TranscriptionPhase downloadingModel(double fraction, std::string notice = {});
    static TranscriptionPhase convertingModel(double fraction);
    static TranscriptionPhase loadingModel(double fraction);
    static TranscriptionPhase extractingAudio();
    static TranscriptionPhase transcribing(double fraction, std::string text);
    static TranscriptionPhase done();
    static TranscriptionPhase failed(std::string message);

    // Downloading, converting, loading, extracting or transcribing.
    bool isBusy() const;

    bool operator==(const TranscriptionPhase&) const = default;
};

} // namespace vendra
