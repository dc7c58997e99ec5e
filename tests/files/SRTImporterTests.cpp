/*
 * Tests SRTImporter in two stages. decodeText turns file bytes into UTF-8, handling UTF-8, UTF-16
 * with or without a byte-order mark, and windows-1250. parse then reads the blocks into cues,
 * while parseTimestamp checks single time fields. The helpers build the input: bytesOf copies text
 * bytes, and utf16 encodes with a chosen byte order. expectCues compares cues by times and lines
 * only, ignoring ids.
 */
#include "files/Exporters.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vendra {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// UTF-16 bytes of a text, with the byte-order mark first.
Bytes utf16(std::u16string_view text, bool bigEndian) {
    Bytes bytes;
    // Each 16-bit unit is split into its high and low byte, written high first for big-endian and
    // low first otherwise.
    const auto append = [&](char16_t unit) {
        const std::uint8_t high = std::uint8_t(unit >> 8);
        const std::uint8_t low = std::uint8_t(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    };
    // The mark comes out as FE FF in big-endian and FF FE in little-endian.
    append(u'\uFEFF');
    for (char16_t unit : text) {
        append(unit);
    }
    return bytes;
}

struct Expected {
    double start;
    double end;
    std::vector<std::string> lines;
};

void expectCues(const std::vector<SubtitleCue>& cues, const std::vector<Expected>& expected) {
    // On a count mismatch, ASSERT returns from the helper, so the loop never indexes past either
    // list.
    ASSERT_EQ(cues.size(), expected.size());
    for (std::size_t i = 0; i < cues.size(); ++i) {
        EXPECT_DOUBLE_EQ(cues[i].start, expected[i].start) << i;
        EXPECT_DOUBLE_EQ(cues[i].end, expected[i].end) << i;
        EXPECT_EQ(cues[i].lines, expected[i].lines) << i;
    }
}

const std::string czech = "Příliš žluťoučký kůň úpěl ďábelské ódy";
// The same sentence in windows-1250; not valid UTF-8.
const std::string czech1250 = "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
                              "belsk\xE9 \xF3"
                              "dy";

TEST(SRTImporter, DecodesWindows1250CzechText) {
    const std::string file = "1\r\n00:00:01,000 --> 00:00:02,000\r\n" + czech1250 +
                             "\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\n\x8A\x9D"
                             "astn\xFD "
                             "\x8Elu\x9Dou\xE8k\xFD \x8Dukan\r\n";
    // The file uses CRLF line ends, and decodeText converts the whole file to UTF-8 before parse
    // reads the cues.
    const std::string text = SRTImporter::decodeText(bytesOf(file));
    expectCues(SRTImporter::parse(text), {{1, 2, {czech}}, {3, 4, {"Šťastný Žluťoučký Ťukan"}}});

    // Short texts alone give the detector little to go on; the hints must still win.
    EXPECT_EQ(SRTImporter::decodeText(bytesOf(czech1250)), czech);
    EXPECT_EQ(SRTImporter::decodeText(bytesOf("\x9Elu\x9Dou\xE8k\xFD k\xF9\xF2")), "žluťoučký kůň");
}

TEST(SRTImporter, DecodesUtf16WithEitherByteOrderMark) {
    const std::u16string file =
        u"1\r\n00:00:01,000 --> 00:00:02,500\r\nPříliš žluťoučký\r\nkůň\r\n";
    for (bool bigEndian : {false, true}) {
        // The same UTF-16 text with either mark must decode to identical cues.
        const auto cues = SRTImporter::parse(SRTImporter::decodeText(utf16(file, bigEndian)));
        expectCues(cues, {{1, 2.5, {"Příliš žluťoučký", "kůň"}}});
    }
}

TEST(SRTImporter, DetectionFallsBackToWindows1250) {
    // Without a byte-order mark UTF-16 is still recognised by its zero bytes...
    Bytes withoutMark = utf16(u"1\n00:00:01,000 --> 00:00:02,000\nPříliš žluťoučký kůň\n", false);
    // Drops the two mark bytes, leaving plain little-endian UTF-16.
    withoutMark.erase(withoutMark.begin(), withoutMark.begin() + 2);
    expectCues(SRTImporter::parse(SRTImporter::decodeText(withoutMark)),
               {{1, 2, {"Příliš žluťoučký kůň"}}});
    // ...but a short invalid UTF-8 text without them is not taken for UTF-16.
    EXPECT_EQ(SRTImporter::decodeText(bytesOf("ab\xC3(cd")), "abĂ(cd");
    // Empty input decodes to an empty string.
    EXPECT_EQ(SRTImporter::decodeText({}), "");
}

TEST(SRTImporter, Utf8WithMarkAndWindowsLineEndsReadsLikePlainFile) {
    const std::string plain = "1\n00:00:01,000 --> 00:00:02,000\nAhoj\nsvěte\n\n"
                              "2\n00:00:03,000 --> 00:00:04,000\nNashle\n";
    std::string windows = "\xEF\xBB\xBF";
    for (char c : plain) {
        windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const std::vector<Expected> expected{{1, 2, {"Ahoj", "světe"}}, {3, 4, {"Nashle"}}};
    expectCues(SRTImporter::parse(SRTImporter::decodeText(bytesOf(plain))), expected);
    // The UTF-8 mark and the CRLF line ends survive decoding, so parse itself has to skip the mark
    // and accept CRLF.
    EXPECT_EQ(SRTImporter::decodeText(bytesOf(windows)), windows); // valid UTF-8 passes as is
    expectCues(SRTImporter::parse(SRTImporter::decodeText(bytesOf(windows))), expected);
    // Old Mac line ends.
    std::string carriageReturns = plain;
    std::replace(carriageReturns.begin(), carriageReturns.end(), '\n', '\r');
    // Lines ending in a bare carriage return must split the same way.
    expectCues(SRTImporter::parse(carriageReturns), expected);
}

TEST(SRTImporter, ParseTimestampAcceptsThreeNumbers) {
    // Accepted forms include a comma or full stop before the fraction, fields of any width, and
    // minutes above 59. Surrounding spaces and tabs, an empty field read as zero, and a fractional
    // hour (1.5 h is 5400 s) are accepted too. The largest accepted time is 1e12 s.
    const std::vector<std::pair<std::string, double>> accepted{
        {"00:00:01,500", 1.5},     {"00:00:01.5", 1.5},
        {"0:0:1.5", 1.5},          {"1:00:00", 3600},
        {"0:90:00", 5400},         {" \t00:00:01,25\t ", 1.25},
        {"00::00:02", 2},          {"1.5:0:0", 5400},
        {"100:00:00,000", 360000}, {"277777777:46:40,000", 1e12},
    };
    for (const auto& [text, seconds] : accepted) {
        const auto parsed = SRTImporter::parseTimestamp(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_DOUBLE_EQ(*parsed, seconds) << text;
    }
    // Refused: fewer or more than three fields, empty or non-numeric fields, trailing text, a
    // space inside, NaN, infinity, and a value too large for a double.
    for (const std::string text : {"01,500", "00:01,500", "", "a:b:c", "00:00:01,500 X", "1:2:3:4",
                                   "00: 00:01", "nan:0:0", "0:0:inf", "1e400:0:0"}) {
        EXPECT_FALSE(SRTImporter::parseTimestamp(text).has_value()) << text;
    }
}

// Times the exporter could not write back: signs, exponents, hexadecimal, a lone full stop,
// two full stops, and times past the latest one.
TEST(SRTImporter, RefusesTimesThatCannotBeWrittenBack) {
    // 277777777:46:40,001 is 1 ms past 1e12 s, 1000000000001 seconds is also past it, and 400
    // nines overflow a double.
    for (const std::string& text :
         std::vector<std::string>{"00:00:-0,500", "-1:00:00", "+1:0:0", "00:1e15:00,000", "0:0:1e2",
                                  "0x1:0:0", "0:0:.", "0:0:1.2.3", "277777777:46:40,001",
                                  "0:0:1000000000001", std::string(400, '9') + ":0:0"}) {
        EXPECT_FALSE(SRTImporter::parseTimestamp(text).has_value()) << text;
    }
    // A fraction without a whole part, or a full stop with no digits after it, is still accepted.
    EXPECT_DOUBLE_EQ(*SRTImporter::parseTimestamp("0:0:.5"), 0.5);
    EXPECT_DOUBLE_EQ(*SRTImporter::parseTimestamp("0:0:5."), 5);

    // Such a time makes the block malformed, so it is skipped like any other.
    const std::string file = "1\n00:00:-0,500 --> 00:00:01,000\nnegative start\n\n"
                             "2\n00:1e15:00,000 --> 00:1e15:01,000\nexponent\n\n"
                             "3\n00:00:02,000 --> 00:00:03,000\nkept\n";
    // Only the third block survives parsing, and exporting and parsing it again gives the same
    // cue.
    const auto cues = SRTImporter::parse(file);
    expectCues(cues, {{2, 3, {"kept"}}});
    expectCues(SRTImporter::parse(SRTExporter::exportCues(cues)), {{2, 3, {"kept"}}});
}

TEST(SRTImporter, ReadsTolerantlyAndSkipsUnreadableBlocks) {
    const std::string file = "00:00:01,000 --> 00:00:02,000\nno index line\n\n"
                             "12\n00:00:03.000-->00:00:04.5\n  stray spaces\t \n\n"
                             "3\n00:00:05,000 --> 00:00:04,000\nends before it starts\n\n"
                             "4\n00:00:06,000 --> 00:00:07,000\n   \n\t\n\n"
                             "5\n00:00:08,000 --> 00:00:09,000\n\n\n"
                             "6\n00:00:10,000 --> 00:00:11,000\nafter two empty lines\n\n"
                             "7\n00:00:12,000 --> 00:00:13,000 X1:100 X2:200\nposition\n\n"
                             "8\n00:00:14,000 --> 00:00:15,000 --> 00:00:16,000\ntwo arrows\n\n"
                             "9\n00:00:16,000 -> 00:00:17,000\nshort arrow\n\n"
                             "x\n00:00:18,000 --> 00:00:19,000\nbad index\n\n"
                             "-7\n00:00:20,000 --> 00:00:21,000\nsigned index\n\n"
                             "\n";
    // Only four of the eleven blocks are kept: one without an index line, and one with no spaces
    // around the arrow and full-stop fractions whose text is trimmed. The others are one whose end
    // before its start is raised to the start, and one with a negative index. Every other block is
    // skipped.
    expectCues(SRTImporter::parse(file), {{1, 2, {"no index line"}},
                                          {3, 4.5, {"stray spaces"}},
                                          {5, 5, {"ends before it starts"}},
                                          {20, 21, {"signed index"}}});
    // Empty text, or text without a time line, gives no cues.
    EXPECT_TRUE(SRTImporter::parse("").empty());
    EXPECT_TRUE(SRTImporter::parse("just some text\n").empty());
}

TEST(SRTImporter, SortsByStartKeepingFileOrderForEqualStarts) {
    const std::string file = "1\n00:00:05,000 --> 00:00:06,000\nlate\n\n"
                             "2\n00:00:01,000 --> 00:00:02,000\nfirst of equal\n\n"
                             "3\n00:00:03,000 --> 00:00:04,000\nmiddle\n\n"
                             "4\n00:00:01,000 --> 00:00:01,500\nsecond of equal\n";
    // Cues sort by ascending start, and the two at 1 s keep their file order although the second
    // ends earlier, so ties are not broken by end time.
    const auto cues = SRTImporter::parse(file);
    expectCues(cues, {{1, 2, {"first of equal"}},
                      {1, 1.5, {"second of equal"}},
                      {3, 4, {"middle"}},
                      {5, 6, {"late"}}});
    // Each parsed cue gets its own id.
    EXPECT_NE(cues[0].id, cues[1].id);
}

} // namespace
} // namespace vendra
