/*
 * Checks that each WhisperModel's raw value is its exact engine folder name and round-trips
 * through whisperModelFromRawValue, and that TranscriptionPhase equality and busy status behave
 * per kind.
 */
#include "app/TranscriptionTypes.h"

#include <gtest/gtest.h>

namespace vendra {
namespace {

TEST(WhisperModel, RawValuesAreTheEngineFolderNames) {
    EXPECT_EQ(rawValue(WhisperModel::small), "openai_whisper-small");
    EXPECT_EQ(rawValue(WhisperModel::largeV3TurboCompact),
              "openai_whisper-large-v3-v20240930_turbo_632MB");
    EXPECT_EQ(rawValue(WhisperModel::largeV3Turbo), "openai_whisper-large-v3-v20240930_turbo");
    EXPECT_EQ(rawValue(WhisperModel::largeV3), "openai_whisper-large-v3-v20240930");
    for (WhisperModel model : allWhisperModels) {
        EXPECT_EQ(whisperModelFromRawValue(rawValue(model)), model);
    }
    // The lookup needs the whole raw value exactly, so a short name, other case or trailing space
    // gives no model.
    EXPECT_FALSE(whisperModelFromRawValue("small").has_value());
    EXPECT_FALSE(whisperModelFromRawValue("OPENAI_WHISPER-SMALL").has_value());
    EXPECT_FALSE(whisperModelFromRawValue("openai_whisper-small ").has_value());
}

TEST(TranscriptionPhase, EqualityComparesKindAndPayload) {
    EXPECT_EQ(TranscriptionPhase::loadingModel(0.5), TranscriptionPhase::loadingModel(0.5));
    EXPECT_NE(TranscriptionPhase::loadingModel(0.5), TranscriptionPhase::downloadingModel(0.5));
    EXPECT_NE(TranscriptionPhase::transcribing(0.5, "a"),
              TranscriptionPhase::transcribing(0.5, "b"));
    EXPECT_NE(TranscriptionPhase::failed("x"), TranscriptionPhase::failed("y"));
    // A default-constructed phase equals idle.
    EXPECT_EQ(TranscriptionPhase::idle(), TranscriptionPhase{});
}

TEST(TranscriptionPhase, BusyWhileWorking) {
    // Every working phase counts as busy whatever its fraction, 0 and 1 included; idle, done and
    // failed do not.
    EXPECT_TRUE(TranscriptionPhase::downloadingModel(0).isBusy());
    EXPECT_TRUE(TranscriptionPhase::loadingModel(1).isBusy());
    EXPECT_TRUE(TranscriptionPhase::extractingAudio().isBusy());
    EXPECT_TRUE(TranscriptionPhase::transcribing(0, "").isBusy());
    EXPECT_FALSE(TranscriptionPhase::idle().isBusy());
    EXPECT_FALSE(TranscriptionPhase::done().isBusy());
    EXPECT_FALSE(TranscriptionPhase::failed("x").isBusy());
}

} // namespace
} // namespace vendra
