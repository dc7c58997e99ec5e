/*
 * Tests WebVTTImporter. decodeText accepts UTF-8 only, parse turns text into SubtitleCue values or
 * throws a WebVTTFormatError that names the line, and parseTimestamp reads single times. Valid
 * files go through decodeText and parse, are exported with WebVTTExporter and read again, and both
 * results must equal the listed cues. Rejected input is checked only against part of the error
 * message, so the rest of the wording may change.
 */
#include "files/WebVTT.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vendra {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::HasSubstr;

Bytes bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

struct Expected {
    double start;
    double end;
    std::vector<std::string> lines;
};

// ASSERT_EQ on the count returns only from this helper, so the caller goes on with its next case;
// cues are compared one by one only when the counts agree.
void expectCues(const std::vector<SubtitleCue>& cues, const std::vector<Expected>& expected,
                const std::string& name) {
    ASSERT_EQ(cues.size(), expected.size()) << name;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        EXPECT_DOUBLE_EQ(cues[i].start, expected[i].start) << name << " " << i;
        EXPECT_DOUBLE_EQ(cues[i].end, expected[i].end) << name << " " << i;
        EXPECT_EQ(cues[i].lines, expected[i].lines) << name << " " << i;
    }
}

struct FileCase {
    std::string name;
    std::string file;
    std::vector<Expected> cues;
};

// Files as this and other programs write them. Each reads as the cues listed, and those cues
// survive their own export and import unchanged.
TEST(WebVTTImporter, ReadsFilesOfCommonWritersAndTheirExportAgain) {
    // Each case pins a reading rule. Identifier lines and cue settings are ignored, and header
    // text and NOTE, STYLE and REGION blocks give no cues. Tags are stripped and known references
    // decoded, while unknown or invalid ones such as &#10; and &#xD800; stay as written. Lines are
    // trimmed, lines left empty are dropped, and so are cues without text. An end before the start
    // becomes the start. Cues come out sorted by start, with equal starts in file order.
    const std::vector<FileCase> cases{
        {"identifiers",
         "WEBVTT\n\nintro\n00:00:01.000 --> 00:00:02.000\nAhoj\n\n"
         "2\n00:00:03.000 --> 00:00:04.000\nsvěte\n",
         {{1, 2, {"Ahoj"}}, {3, 4, {"světe"}}}},
        {"cue settings",
         "WEBVTT\n\n00:00:01.000 --> 00:00:02.000 align:start position:10%,line-left line:0\n"
         "Nahoře\n\n00:00:03.000 --> 00:00:04.000\tsize:50% vertical:rl\nVlevo\n",
         {{1, 2, {"Nahoře"}}, {3, 4, {"Vlevo"}}}},
        {"header, notes, style and regions",
         "WEBVTT - s titulkem\nKind: captions\nLanguage: cs\n\n"
         "NOTE napsáno ručně\nna dvou řádcích\n\n"
         "STYLE\n::cue { color: yellow }\n\n"
         "REGION\nid:fred\nwidth:40%\n\n"
         "00:00:01.000 --> 00:00:02.000 region:fred\nText\n\n"
         "NOTE\nmezi titulky\n\n"
         "00:00:03.000 --> 00:00:04.000\nDalší\n",
         {{1, 2, {"Text"}}, {3, 4, {"Další"}}}},
        {"byte-order mark and Windows line ends",
         "\xEF\xBB\xBFWEBVTT\r\n\r\n00:00:01.000 --> 00:00:02.000\r\nA\r\nB\r\n\r\n",
         {{1, 2, {"A", "B"}}}},
        {"short times and times past an hour",
         "WEBVTT\n\n00:01.000 --> 00:02.500\nKrátce\n\n59:59.999 --> 1:00:00.000\nHodina\n\n"
         "100:00:00.250 --> 100:00:01.000\nSto\n",
         {{1, 2.5, {"Krátce"}}, {3599.999, 3600, {"Hodina"}}, {360000.25, 360001, {"Sto"}}}},
        {"styling tags and character references",
         "WEBVTT\n\n00:00:01.000 --> 00:00:04.000\n"
         "<v Roger Bingham>We are in New York City\n"
         "<i>kurzíva</i> a <b>tučně</b> <u>podtržené</u>\n"
         "<c.yellow.bg_blue>třída</c> <00:00:01.500>karaoke <ruby>漢<rt>kan</rt></ruby>\n"
         "Tom &amp; Jerry &lt;3 &gt; &#x1F44D; &#269;&nbsp;x &unknown; & &#10; &#xD800;\n"
         "<i>neuzavřená značka\n",
         {{1,
           4,
           {"We are in New York City", "kurzíva a tučně podtržené", "třída karaoke 漢kan",
            "Tom & Jerry <3 > 👍 č\u00A0x &unknown; & &#10; &#xD800;", "neuzavřená značka"}}}},
        {"loose spacing between and inside cues",
         "WEBVTT\n\n\n\n00:00:01.000-->00:00:02.000\n  odsazeno \t\n<b></b>\n \t\n"
         "00:00:03.000   -->   00:00:04.000\nbez prázdného řádku\n"
         "00:00:05.000 --> 00:00:06.000\ndalší hned pod ním\n",
         {{1, 2, {"odsazeno"}}, {3, 4, {"bez prázdného řádku"}}, {5, 6, {"další hned pod ním"}}}},
        {"cues without text, ending before they start, out of order",
         "WEBVTT\n\n00:00:09.000 --> 00:00:10.000\npozdě\n\n"
         "00:00:01.000 --> 00:00:02.000\n\n"
         "00:00:05.000 --> 00:00:04.000\nkonec před začátkem\n\n"
         "00:00:03.000 --> 00:00:04.000\nprvní ze dvou\n\n"
         "00:00:03.000 --> 00:00:03.500\ndruhý ze dvou\n",
         {{3, 4, {"první ze dvou"}},
          {3, 3.5, {"druhý ze dvou"}},
          {5, 5, {"konec před začátkem"}},
          {9, 10, {"pozdě"}}}},
        {"signature alone", "WEBVTT", {}},
    };
    for (const auto& [name, file, expected] : cases) {
        // The export pass checks that decoded text such as a literal <3 or & is escaped again, so
        // a second import reads the same lines.
        const auto cues = WebVTTImporter::parse(WebVTTImporter::decodeText(bytesOf(file)));
        expectCues(cues, expected, name);
        expectCues(WebVTTImporter::parse(WebVTTExporter::exportCues(cues)), expected,
                   name + " (exported)");
    }
}

TEST(WebVTTImporter, ParseTimestampReadsLongAndShortForms) {
    // Hours take any number of digits and may be left out, minutes and seconds take two digits
    // below 60, and milliseconds exactly three; 1e12 seconds is the largest time accepted.
    const std::vector<std::pair<std::string, double>> accepted{
        {"00:00:01.500", 1.5}, {"01:02:05.500", 3725.5},
        {"1:00:00.000", 3600}, {"100:00:00.000", 360000},
        {"00:01.000", 1},      {"59:59.999", 3599.999},
        {"1:02.003", 62.003},  {"277777777:46:40.000", 1e12},
    };
    for (const auto& [text, seconds] : accepted) {
        const auto parsed = WebVTTImporter::parseTimestamp(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_DOUBLE_EQ(*parsed, seconds) << text;
    }
    // Each text breaks one rule: a comma, missing or wrong-length milliseconds, 60 minutes or
    // seconds, a three-digit minute field, a sign, surrounding space, letters, hex or exponent
    // forms, a fourth field or empty hours, or a time past 1e12 seconds.
    for (const std::string text : {"",
                                   "00:00:01,500",
                                   "00:01",
                                   "1.500",
                                   "00:00:01.5",
                                   "00:00:01.5000",
                                   "00:60.000",
                                   "00:00:60.000",
                                   "00:000:01.000",
                                   "-1:00:00.000",
                                   "+1:00:00.000",
                                   " 00:01.000",
                                   "a:00.000",
                                   "00:00:00:01.000",
                                   ":00:01.000",
                                   "1e3:00:00.000",
                                   "0x1:00:00.000",
                                   "277777777:46:40.001",
                                   "1234567890123:00:00.000",
                                   "00:01.0a0"}) {
        EXPECT_FALSE(WebVTTImporter::parseTimestamp(text).has_value()) << text;
    }
}

struct BadCase {
    std::string name;
    std::string file;
    std::string message; // part of the error's message
};

TEST(WebVTTImporter, RefusesWhatIsNotWebVTTNamingTheLine) {
    // In the long-line case the quoted text is cut after 35 characters and followed by an
    // ellipsis, with each č counted as one character though it takes two bytes.
    const std::vector<BadCase> cases{
        {"empty file", "", "line 1: a WebVTT file begins with the line WEBVTT, this one with \"\""},
        {"an SRT file", "1\n00:00:01,000 --> 00:00:02,000\nAhoj\n",
         "line 1: a WebVTT file begins with the line WEBVTT, this one with \"1\""},
        {"signature run into a word", "WEBVTTX\n", "line 1: a WebVTT file begins with"},
        {"signature not on the first line", "\nWEBVTT\n", "line 1: a WebVTT file begins with"},
        {"comma before the milliseconds", "WEBVTT\n\n00:00:01,000 --> 00:00:02,000\nAhoj\n",
         "line 3: the start time \"00:00:01,000\" is not a time (HH:MM:SS.mmm or MM:SS.mmm)"},
        {"minutes out of range",
         "WEBVTT\n\n1\n00:00:01.000 --> 00:00:02.000\nA\n\n"
         "2\n00:60:00.000 --> 01:01:00.000\nB\n",
         "line 8: the start time \"00:60:00.000\""},
        {"end without milliseconds", "WEBVTT\n\n00:01.000 --> 00:02\nA\n",
         "line 3: the end time \"00:02\""},
        {"no end time", "WEBVTT\n\n00:01.000 -->\nA\n", "line 3: the end time \"\""},
        {"time past the latest", "WEBVTT\n\n00:01.000 --> 277777777:46:40.001\nA\n",
         "the end time \"277777777:46:40.001\""},
        {"text without a timing line", "WEBVTT\n\n00:01.000 --> 00:02.000\nA\n\nstray\ntext\n",
         "line 6: \"stray\" is not followed by a timing line such as 00:00:01.000 --> "
         "00:00:04.000"},
        {"identifier at the end", "WEBVTT\n\nlast", "line 3: \"last\" is not followed"},
        {"long line cut in the message", "WEBVTT\n\n" + std::string(30, 'x') + "čččččččččč\n",
         "\"" + std::string(30, 'x') + "ččččč…\" is not followed"},
    };
    for (const auto& [name, file, message] : cases) {
        // Only WebVTTFormatError is caught; any other exception leaves the loop, and gtest reports
        // the test as failed.
        try {
            WebVTTImporter::parse(WebVTTImporter::decodeText(bytesOf(file)));
            ADD_FAILURE() << name << ": read without an error";
        } catch (const WebVTTFormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message)) << name;
        }
    }
}

TEST(WebVTTImporter, AcceptsUtf8Only) {
    // Valid UTF-8 comes back unchanged, and empty input is no error here; parse rejects it later,
    // as the empty-file case above shows.
    const std::string valid = "WEBVTT\n\n00:01.000 --> 00:02.000\nŽluťoučký\n";
    EXPECT_EQ(WebVTTImporter::decodeText(bytesOf(valid)), valid);
    EXPECT_EQ(WebVTTImporter::decodeText({}), "");

    // Byte offsets count from 0: the first case has 7 + 1 + 24 = 32 bytes before its first
    // non-ASCII byte, and the truncated one fails at byte 6, right after WEBVTT. The UTF-16
    // strings pass their length so their zero bytes stay.
    const std::vector<BadCase> cases{
        {"windows-1250 on line 4", "WEBVTT\n\n00:01.000 --> 00:02.000\n\x8Elu\x9Dou\xE8k\xFD\n",
         "WebVTT line 4: invalid UTF-8 at byte 32; WebVTT files are UTF-8 only"},
        {"truncated sequence", "WEBVTT\xC5", "line 1: invalid UTF-8 at byte 6"},
        {"UTF-16 little-endian", std::string("\xFF\xFEW\0E\0", 6), "UTF-16"},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0W\0E", 6), "UTF-16"},
    };
    for (const auto& [name, file, message] : cases) {
        try {
            WebVTTImporter::decodeText(bytesOf(file));
            ADD_FAILURE() << name << ": decoded without an error";
        } catch (const WebVTTFormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message)) << name;
        }
    }
}

} // namespace
} // namespace vendra
