/*
 * Tests WebVTTExporter: its timestamp text, the exact text of exportCues, and that
 * WebVTTImporter::parse reads every export back as the same cues. The timestamp test also holds
 * SRTExporter::timestamp to the same clock, differing only in the comma before the milliseconds.
 * Cues are built with cue(), which gives each one a random id.
 */
#include "files/Exporters.h"
#include "files/WebVTT.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vendra {
namespace {

SubtitleCue cue(double start, double end, std::vector<std::string> lines) {
    return SubtitleCue{.id = Uuid::random(), .start = start, .end = end, .lines = lines};
}

// Rounds to the nearest millisecond, the precision an export keeps, e.g. 1.2344 becomes 1.234 and
// 0.0005 becomes 0.001.
double toMilliseconds(double seconds) {
    return std::round(seconds * 1000) / 1000;
}

TEST(WebVTTExporter, TimestampIsTheSrtClockWithAFullStop) {
    // Negative and NaN times print as zero, and infinity prints as 1e12 seconds: 1e12 / 3600 gives
    // 277777777 hours, and the remaining 2800 seconds are 46 minutes 40 seconds. Hours grow past
    // two digits.
    const std::vector<std::pair<double, std::string>> cases{
        {0.0, "00:00:00.000"},
        {0.0005, "00:00:00.001"},
        {3725.5, "01:02:05.500"},
        {360000.0, "100:00:00.000"},
        {-0.5, "00:00:00.000"},
        {std::nan(""), "00:00:00.000"},
        {HUGE_VAL, "277777777:46:40.000"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(WebVTTExporter::timestamp(seconds), text) << seconds;
        std::string srt = text;
        // The full stop sits four characters from the end in every case, so replacing it gives the
        // SRT form.
        srt[srt.size() - 4] = ',';
        EXPECT_EQ(SRTExporter::timestamp(seconds), srt) << seconds;
        EXPECT_TRUE(WebVTTImporter::parseTimestamp(text).has_value()) << text;
    }
}

TEST(WebVTTExporter, WritesSignatureAndNumberedCuesWithEscapedText) {
    // Cues are numbered from 1 and separated by a blank line. Empty or whitespace-only lines are
    // dropped, &, < and > become references, and a cue with no lines keeps only its number and
    // timing.
    EXPECT_EQ(WebVTTExporter::exportCues({}), "WEBVTT\n");
    EXPECT_EQ(WebVTTExporter::exportCues({cue(1.0, 2.5, {"První řádek", "druhý"}),
                                          cue(3725.5, 3730, {"a < b & c > d", "", " \t"}),
                                          cue(4000, 4001, {})}),
              "WEBVTT\n\n"
              "1\n00:00:01.000 --> 00:00:02.500\nPrvní řádek\ndruhý\n\n"
              "2\n01:02:05.500 --> 01:02:10.000\na &lt; b &amp; c &gt; d\n\n"
              "3\n01:06:40.000 --> 01:06:41.000\n");
}

// Each list of cues is exported and imported again: the same lines and times (to the
// millisecond), in the same order, with fresh ids.
TEST(WebVTTExporter, ImportingTheExportGivesTheSameCues) {
    const std::vector<std::pair<std::string, std::vector<SubtitleCue>>> cases{
        {"multi-line cues",
         {cue(1, 2.5, {"Příliš žluťoučký kůň", "úpěl ďábelské ódy"}),
          cue(3, 4, {"jeden", "dva", "tři"})}},
        {"times past an hour and a hundred hours",
         {cue(3599.9995, 3725.5, {"přes hodinu"}), cue(360000.25, 360001.042, {"sto hodin"})}},
        {"text that looks like markup",
         {cue(1, 2, {"a < b & c > d", "<i>no tag</i> &amp; no reference"}),
          cue(3, 4, {"x --> y", "NOTE not a comment", "WEBVTT"})}},
        {"emoji and no-break spaces", {cue(0, 0.0004, {"Dobře 👍🏽", "a\u00A0b"})}},
        {"rounding to milliseconds", {cue(0.0005, 1.2344, {"zaokrouhlení"})}},
    };
    for (const auto& [name, cues] : cases) {
        // Ids are not written into the file, so the importer assigns new ones, which the EXPECT_NE
        // below relies on.
        const auto imported = WebVTTImporter::parse(WebVTTExporter::exportCues(cues));
        ASSERT_EQ(imported.size(), cues.size()) << name;
        for (std::size_t i = 0; i < cues.size(); ++i) {
            EXPECT_DOUBLE_EQ(imported[i].start, toMilliseconds(cues[i].start)) << name << " " << i;
            EXPECT_DOUBLE_EQ(imported[i].end, toMilliseconds(cues[i].end)) << name << " " << i;
            EXPECT_EQ(imported[i].lines, cues[i].lines) << name << " " << i;
            EXPECT_NE(imported[i].id, cues[i].id) << name << " " << i;
        }
    }
}

} // namespace
} // namespace vendra
