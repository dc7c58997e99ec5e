/*
 * Checks the status texts derived from transcription phases and the two helpers behind them, with
 * plain calls to free functions and no application state. Each phase kind is paired with its
 * expected English text, and the subtitle count appears only in the text for a finished run.
 * Percentages are whole numbers held within 0–100, and the partial recognised text is cut to its
 * tail by user-perceived characters.
 */
#include "app/state/StatusText.h"

#include <gtest/gtest.h>
#include <limits>

namespace vendra {
namespace {

TEST(StatusText, EachPhaseShowsItsText) {
    const Strings english(AppLanguage::english);
    // A fraction of 0.999 shows as 99, not 100, so the percentage is cut down rather than rounded.
    // A failed phase shows its own message unchanged.
    const std::pair<TranscriptionPhase, const char*> cases[] = {
        {TranscriptionPhase::idle(), "Ready"},
        {TranscriptionPhase::downloadingModel(0.999), "Downloading model… 99 %"},
        {TranscriptionPhase::loadingModel(0.92), "Loading model… 92 %"},
        {TranscriptionPhase::extractingAudio(), "Extracting audio…"},
        {TranscriptionPhase::transcribing(0.5, "ahoj"), "Transcribing… 50 %"},
        {TranscriptionPhase::done(), "Done — 12 subtitles"},
        {TranscriptionPhase::failed("Export failed: Disk full"), "Export failed: Disk full"},
    };
    for (const auto& [phase, expected] : cases) {
        EXPECT_EQ(phaseStatusText(phase, 12, english), QString::fromUtf8(expected));
    }
    EXPECT_EQ(phaseStatusText(TranscriptionPhase::done(), 3, Strings(AppLanguage::polish)),
              QString::fromUtf8("Gotowe — napisów: 3"));
}

TEST(StatusText, PercentagesAreWholeAndBounded) {
    EXPECT_EQ(wholePercent(0.0), 0);
    EXPECT_EQ(wholePercent(0.0099), 0);
    EXPECT_EQ(wholePercent(0.57), 56); // 0.57 × 100 is just below 57 in binary
    EXPECT_EQ(wholePercent(1.0), 100);
    // Values outside 0…1 are clamped: 1.7 gives 100, while -0.2 and NaN both give 0.
    EXPECT_EQ(wholePercent(1.7), 100);
    EXPECT_EQ(wholePercent(-0.2), 0);
    EXPECT_EQ(wholePercent(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(StatusText, PartialTextShowsItsLastSixtyCharacters) {
    EXPECT_EQ(partialTextTail("krátký text"), QString::fromUtf8("krátký text"));
    // Ten pieces make sixty user-perceived characters but seventy UTF-16 units. A cut at sixty
    // UTF-16 units would begin part-way through the second piece. The expected tail is exactly the
    // ten pieces, dropping "začátek ", so the counting is by user-perceived characters.
    const std::string piece = "ěščř😀 "; // six user-perceived characters, seven UTF-16 units
    std::string longText = "začátek ";
    QString expected;
    for (int i = 0; i < 10; ++i) {
        longText += piece;
        expected += QString::fromUtf8(piece.c_str());
    }
    EXPECT_EQ(partialTextTail(longText), expected);
    EXPECT_EQ(partialTextTail(""), "");
}

} // namespace
} // namespace vendra
