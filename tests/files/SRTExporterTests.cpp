/*
 * Tests SRTExporter. timestamp turns seconds into SRT time text with millisecond rounding and
 * clamping, and exportCues writes the numbered blocks. The last test reads an export back through
 * SRTImporter::parse.
 */
#include "files/Exporters.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vendra {
namespace {

SubtitleCue cue(double start, double end, std::vector<std::string> lines) {
    return SubtitleCue{.id = Uuid::random(), .start = start, .end = end, .lines = lines};
}

TEST(SRTExporter, TimestampRoundsToMillisecondsHalfAwayFromZero) {
    // 59.9996 rounds up to 60.000 s and carries into the minutes. Hours are not limited to two
    // digits, so 360000 s becomes 100:00:00,000.
    const std::vector<std::pair<double, std::string>> cases{
        {0.0, "00:00:00,000"},          {0.0004, "00:00:00,000"},    {0.0005, "00:00:00,001"},
        {1.0005, "00:00:01,001"},       {2.5, "00:00:02,500"},       {59.9996, "00:01:00,000"},
        {3725.5, "01:02:05,500"},       {86399.999, "23:59:59,999"}, {360000.0, "100:00:00,000"},
        {1234567.891, "342:56:07,891"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(SRTExporter::timestamp(seconds), text) << seconds;
    }
}

// Times that came from elsewhere (a project file, an edit) are written as the nearest readable
// time, never as text that no importer reads back.
TEST(SRTExporter, TimesOutsideTheReadableRangeAreWrittenAtItsEnds) {
    // Negative and NaN times clamp to zero, and large or infinite ones clamp to latestTime, 1e12
    // s. 277777777 h is 999999997200 s, and adding 46 min 40 s gives 1e12. Each written text must
    // parse again.
    const std::vector<std::pair<double, std::string>> cases{
        {-0.5, "00:00:00,000"},
        {-1e300, "00:00:00,000"},
        {std::nan(""), "00:00:00,000"},
        {6e16, "277777777:46:40,000"},
        {HUGE_VAL, "277777777:46:40,000"},
        {SRTExporter::latestTime, "277777777:46:40,000"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(SRTExporter::timestamp(seconds), text) << seconds;
        EXPECT_TRUE(SRTImporter::parseTimestamp(text).has_value()) << text;
    }
}

TEST(SRTExporter, WritesNumberedBlocksWithLineFeedsOnly) {
    // A block is the index, the time line, then each text line, each of them ending in a single
    // line feed.
    EXPECT_EQ(SRTExporter::exportCues({cue(1.0, 2.5, {"První řádek", "druhý"})}),
              "1\n00:00:01,000 --> 00:00:02,500\nPrvní řádek\ndruhý\n");

    // Numbering follows list position, whatever the times say.
    EXPECT_EQ(SRTExporter::exportCues({cue(5, 6, {"b"}), cue(1, 2, {"a"}), cue(7, 8, {})}),
              "1\n00:00:05,000 --> 00:00:06,000\nb\n\n"
              "2\n00:00:01,000 --> 00:00:02,000\na\n\n"
              "3\n00:00:07,000 --> 00:00:08,000\n\n");

    // An empty cue list still yields a single line feed.
    EXPECT_EQ(SRTExporter::exportCues({}), "\n");
}

TEST(SRTExporter, ImportingTheExportGivesTheSameCues) {
    const std::vector<SubtitleCue> cues{cue(0.0, 1.2344, {"Ahoj,", "jak se máš?"}),
                                        cue(1.3, 4.0006, {"Dobře 👍🏽"}),
                                        cue(3725.5, 3730.0, {"Konec"})};
    // Import rounds the times to the milliseconds the export wrote, keeps the lines, and gives
    // each cue a new id.
    const auto imported = SRTImporter::parse(SRTExporter::exportCues(cues));
    ASSERT_EQ(imported.size(), cues.size());
    for (std::size_t i = 0; i < cues.size(); ++i) {
        EXPECT_DOUBLE_EQ(imported[i].start, std::round(cues[i].start * 1000) / 1000);
        EXPECT_DOUBLE_EQ(imported[i].end, std::round(cues[i].end * 1000) / 1000);
        EXPECT_EQ(imported[i].lines, cues[i].lines);
        EXPECT_NE(imported[i].id, cues[i].id);
    }
}

} // namespace
} // namespace vendra
