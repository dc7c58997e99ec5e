/*
 * Checks the basic subtitle records and their JSON form. It covers Uuid generation, parsing and
 * printing; the grapheme-cluster character count and last character; the derived values of
 * SubtitleCue; and the SegmentationSettings defaults. The JSON tests cover the writer and a strict
 * reader that throws JsonFormatError naming the bad key, and writing throws for numbers JSON
 * cannot hold. icuClusterCount counts clusters with ICU's break iterator and serves as the
 * reference for the fast path, which counts text below U+0300 without the iterator.
 */
#include "subtitles/Models.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace vendra {
namespace {

using nlohmann::json;

TEST(Uuid, RandomIsVersion4WithRfcVariant) {
    Uuid first = Uuid::random();
    Uuid second = Uuid::random();
    EXPECT_NE(first, second);
    // Version 4 sits in the high nibble of byte 6, and the RFC variant is the top two bits, binary
    // 10, of byte 8.
    EXPECT_EQ(first.bytes[6] >> 4, 4);
    EXPECT_EQ(first.bytes[8] >> 6, 2);
}

TEST(Uuid, WritesUpperCaseCanonicalFormAndReadsEitherCase) {
    // Lower-case hex is accepted, and toString writes upper case.
    std::optional<Uuid> parsed = Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0fa1b2c3d4");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->bytes[0], 0x0A);
    EXPECT_EQ(parsed->bytes[15], 0xD4);
    EXPECT_EQ(parsed->toString(), "0A1B2C3D-4E5F-4A6B-8C7D-9E0FA1B2C3D4");
    // Parsing the printed form must give back the same value.
    EXPECT_EQ(Uuid::parse(parsed->toString()), parsed);

    Uuid random = Uuid::random();
    EXPECT_EQ(Uuid::parse(random.toString()), random);
}

TEST(Uuid, RejectsMalformedText) {
    // A wrong length, a moved hyphen, a non-hex digit or braces are all refused.
    for (const char* text : {
             "",
             "0A1B2C3D-4E5F-4A6B-8C7D-9E0FA1B2C3D",   // one digit short
             "0A1B2C3D-4E5F-4A6B-8C7D-9E0FA1B2C3D45", // one digit long
             "0A1B2C3D4E5F-4A6B-8C7D-9E0FA1B2C3D4-",  // hyphen moved
             "0A1B2C3D-4E5F-4A6B-8C7D-9E0FA1B2C3G4",  // not hexadecimal
             "{A1B2C3D-4E5F-4A6B-8C7D-9E0FA1B2C3D}",
         }) {
        EXPECT_FALSE(Uuid::parse(text).has_value()) << text;
    }
}

TEST(CharacterCount, CountsExtendedGraphemeClusters) {
    struct Case {
        const char* text;
        int64_t count;
    };
    // CR LF is one cluster while LF CR is two. Combining marks, emoji modifiers, ZWJ sequences, a
    // Devanagari conjunct and the prepended U+0600 each join into one cluster. Each pair of
    // regional indicators makes one flag.
    for (const Case& c : std::initializer_list<Case>{
             {"", 0},
             {"abc def", 7},
             {"\r\n", 1},
             {"a\r\nb\n\r", 5},
             {"e\u0301", 1},                                    // combining acute accent
             {"čeština", 7},                                    // precomposed letters
             {"c\u030Ce\u0161tina", 7},                         // c + combining caron
             {"\U0001F44D\U0001F3FD", 1},                       // emoji with skin tone
             {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1}, // family ZWJ sequence
             {"\U0001F1E8\U0001F1FF\U0001F1E9\U0001F1EA", 2},   // two flags
             {"\u0600.", 1},                                    // prepended mark joins
             {"\u0915\u094D\u0937", 1},                         // Devanagari conjunct
         }) {
        EXPECT_EQ(characterCount(c.text), c.count) << c.text;
    }
}

// The reference count is the number of break-iterator steps from the start until DONE, one per
// cluster. The root locale keeps the answer independent of the machine's locale.
int64_t icuClusterCount(const std::string& utf8) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaker(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    breaker->setText(text);
    int64_t count = 0;
    for (breaker->first(); breaker->next() != icu::BreakIterator::DONE;) {
        ++count;
    }
    return count;
}

// Text below U+0300 is counted without the break iterator; its answers must not differ.
TEST(CharacterCount, AgreesWithTheBreakIteratorBelowCombiningMarks) {
    // Gathers every code point from 1 to U+02FF, first asserting that each has the Other, Control,
    // CR or LF break property, which are the only kinds the fast path handles.
    std::string all;
    for (UChar32 c = 1; c < 0x300; ++c) {
        auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
        EXPECT_TRUE(kind == U_GCB_OTHER || kind == U_GCB_CONTROL || kind == U_GCB_CR ||
                    kind == U_GCB_LF)
            << std::hex << c;
        icu::UnicodeString(c).toUTF8String(all);
    }
    // The fast path must match ICU on the whole range, on CR/LF mixes, on Czech text, with a
    // combining mark appended after the range, on soft hyphens, and on malformed UTF-8 bytes.
    for (const std::string& text : std::vector<std::string>{
             all, all + "\r\n\r\r\n\n", "Příliš žluťoučký kůň\r\núpěl ďábelské ódy",
             all + "e\u0301", "\u00AD\u00ADx", std::string("\xC3") + "a\xFF"}) {
        EXPECT_EQ(characterCount(text), icuClusterCount(text)) << text;
    }
}

TEST(CharacterCount, LastCharacterIsTheLastCluster) {
    // Empty text gives an empty result; otherwise the whole last cluster is returned, so CR LF, a
    // combining sequence or an emoji with a modifier comes back with all its code points.
    EXPECT_EQ(lastCharacter(""), "");
    EXPECT_EQ(lastCharacter("slovo."), ".");
    EXPECT_EQ(lastCharacter("a\r\n"), "\r\n");
    EXPECT_EQ(lastCharacter("tak\u2026"), "\u2026");
    EXPECT_EQ(lastCharacter("kafe\u0301"), "e\u0301");
    EXPECT_EQ(lastCharacter("kůň"), "ň");
    EXPECT_EQ(lastCharacter("ano\r\n"), "\r\n");
    EXPECT_EQ(lastCharacter("ok\U0001F44D\U0001F3FD"), "\U0001F44D\U0001F3FD");
}

TEST(SubtitleCue, DerivedValues) {
    // With no lines, the character count and the cps are zero whatever the duration.
    SubtitleCue empty{.start = 1, .end = 3, .lines = {}};
    EXPECT_EQ(empty.characterCount(), 0);
    EXPECT_EQ(empty.cps(), 0);

    SubtitleCue cue{.start = 1, .end = 4, .lines = {"abcd", "abcde"}};
    // The clusters of all lines are summed: 4 + 5 = 9, and 9 over 3 seconds gives a cps of 3.
    EXPECT_EQ(cue.characterCount(), 9);
    EXPECT_DOUBLE_EQ(cue.duration(), 3);
    EXPECT_DOUBLE_EQ(cue.cps(), 3);
    // The combining mark joins its letter, so the count stays at 9.
    cue.lines = {"abcd", "abcde\u0301"};
    EXPECT_EQ(cue.characterCount(), 9);

    // A zero or negative duration with text gives an infinite cps instead of a division.
    cue.end = cue.start;
    EXPECT_EQ(cue.cps(), std::numeric_limits<double>::infinity());
    cue.end = cue.start - 1;
    EXPECT_EQ(cue.cps(), std::numeric_limits<double>::infinity());
}

TEST(SubtitleCue, FreshIdsAndValueEquality) {
    // Each default-constructed cue gets a fresh id, and equality compares the id as well as the
    // other fields.
    SubtitleCue first;
    SubtitleCue second;
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first, second);
    second.id = first.id;
    EXPECT_EQ(first, second);
    second.lines = {"x"};
    EXPECT_NE(first, second);
}

TEST(SegmentationSettings, Defaults) {
    SegmentationSettings rules;
    EXPECT_EQ(rules.maxLineLength, 42);
    EXPECT_EQ(rules.maxLines, 2);
    EXPECT_EQ(rules.maxCPS, 17.0);
    EXPECT_EQ(rules.minDuration, 1.0);
    EXPECT_EQ(rules.maxDuration, 7.0);
    EXPECT_EQ(rules.minGap, 0.083);
    EXPECT_EQ(rules.pauseBreak, 0.8);
    SegmentationSettings other;
    other.minGap = 0.1;
    EXPECT_NE(rules, other);
}

TEST(ModelsJson, WritesFieldNamesAndShortestRoundTripNumbers) {
    // Keys come out sorted, and doubles come out in their shortest round-trip form, so 2/3 gives
    // 0.6666666666666666.
    WordToken word{"ahoj", 0.1, 2.0 / 3.0};
    EXPECT_EQ(json(word).dump(), R"({"end":0.6666666666666666,"start":0.1,"text":"ahoj"})");

    SegmentationSettings rules;
    // Integral doubles keep their .0, while the integer fields stay integers.
    EXPECT_EQ(json(rules).dump(), R"({"maxCPS":17.0,"maxDuration":7.0,"maxLineLength":42,)"
                                  R"("maxLines":2,"minDuration":1.0,"minGap":0.083,)"
                                  R"("pauseBreak":0.8})");

    SubtitleCue cue{.id = *Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0fa1b2c3d4"),
                    .start = 1.25,
                    .end = 3,
                    .lines = {"Dobrý den,", "jak se máte?"}};
    EXPECT_EQ(json(cue).dump(), R"({"end":3.0,"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0FA1B2C3D4",)"
                                R"("lines":["Dobrý den,","jak se máte?"],"start":1.25})");
}

TEST(ModelsJson, RoundTripsEveryRecordExactly) {
    // 0.1 + 0.2 and 1e-7 check that the shortest form still reads back to the same double; the
    // emoji checks UTF-8 text.
    SubtitleCue cue{.start = 0.1 + 0.2, .end = 1e-7, .lines = {"a", "\U0001F600 b"}};
    EXPECT_EQ(json::parse(json(cue).dump()).get<SubtitleCue>(), cue);

    WordToken word{" slovo,", 12345.678901234567, 1.0 / 3.0};
    EXPECT_EQ(json::parse(json(word).dump()).get<WordToken>(), word);

    SegmentationSettings rules{.maxLineLength = 37,
                               .maxLines = 3,
                               .maxCPS = 15.5,
                               .minDuration = 0.7,
                               .maxDuration = 6.1,
                               .minGap = 0.04,
                               .pauseBreak = 1.0 / 7.0};
    EXPECT_EQ(json::parse(json(rules).dump()).get<SegmentationSettings>(), rules);
}

TEST(ModelsJson, ReadsLowerCaseIdsIntegralFloatsAndIgnoresUnknownKeys) {
    // Integers are accepted for double fields, and unknown keys are skipped.
    auto cue = json::parse(R"({"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0fa1b2c3d4","start":1,"end":2,)"
                           R"("lines":[],"extra":{"x":1}})")
                   .get<SubtitleCue>();
    EXPECT_EQ(cue.id.toString(), "0A1B2C3D-4E5F-4A6B-8C7D-9E0FA1B2C3D4");
    EXPECT_EQ(cue.start, 1.0);
    EXPECT_TRUE(cue.lines.empty());
}

TEST(ModelsJson, StrictReadingFailsWithClearMessage) {
    const json rules = json(SegmentationSettings{});
    const json cue = json(SubtitleCue{.start = 0, .end = 1, .lines = {"x"}});
    const json word = json(WordToken{"x", 0, 1});

    struct Case {
        const char* name;
        json document;
        const char* messagePart;
    };
    // Each helper takes a valid document by copy and sets or removes one key, so each case breaks
    // exactly one thing.
    auto with = [](json document, const char* key, json value) {
        document[key] = std::move(value);
        return document;
    };
    auto without = [](json document, const char* key) {
        document.erase(key);
        return document;
    };
    // Integer fields refuse fractions, integral floats, strings and values too large for the
    // field, and double fields refuse null. The message names the key or, for a non-object, says
    // object.
    const std::vector<Case> settingsCases = {
        {"missing minGap", without(rules, "minGap"), "\"minGap\""},
        {"fractional maxLines", with(rules, "maxLines", 2.5), "\"maxLines\""},
        {"float maxLineLength", with(rules, "maxLineLength", 42.0), "\"maxLineLength\""},
        {"string maxLines", with(rules, "maxLines", "2"), "\"maxLines\""},
        {"huge maxLines", with(rules, "maxLines", std::numeric_limits<uint64_t>::max()),
         "\"maxLines\""},
        {"null maxCPS", with(rules, "maxCPS", nullptr), "\"maxCPS\""},
        {"not an object", json::array({1, 2}), "object"},
    };
    for (const Case& c : settingsCases) {
        try {
            c.document.get<SegmentationSettings>();
            ADD_FAILURE() << c.name << " was read";
        } catch (const JsonFormatError& error) {
            // The message must contain the quoted key, or the rejected id text itself.
            EXPECT_NE(std::string(error.what()).find(c.messagePart), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
    // A cue needs a parsable string id, an array of strings for lines, and numbers for its times.
    const std::vector<Case> cueCases = {
        {"missing id", without(cue, "id"), "\"id\""},
        {"invalid id", with(cue, "id", "not-a-uuid"), "not-a-uuid"},
        {"numeric id", with(cue, "id", 7), "\"id\""},
        {"lines not array", with(cue, "lines", "x"), "\"lines\""},
        {"line not string", with(cue, "lines", json::array({"a", 1})), "\"lines\""},
        {"start as string", with(cue, "start", "0"), "\"start\""},
        {"missing end", without(cue, "end"), "\"end\""},
    };
    for (const Case& c : cueCases) {
        try {
            c.document.get<SubtitleCue>();
            ADD_FAILURE() << c.name << " was read";
        } catch (const JsonFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.messagePart), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
    // WordToken is strict too: a missing or non-string text, or a boolean end, throws.
    EXPECT_THROW(without(word, "text").get<WordToken>(), JsonFormatError);
    EXPECT_THROW(with(word, "text", json::array()).get<WordToken>(), JsonFormatError);
    EXPECT_THROW(with(word, "end", true).get<WordToken>(), JsonFormatError);
}

TEST(ModelsJson, RefusesToWriteNumbersJsonCannotHold) {
    SegmentationSettings rules;
    // Infinity, NaN and negative infinity have no JSON form, so writing them throws instead of
    // emitting a value.
    rules.maxCPS = std::numeric_limits<double>::infinity();
    EXPECT_THROW(static_cast<void>(json(rules)), JsonFormatError);
    EXPECT_THROW(static_cast<void>(json(WordToken{"x", std::nan(""), 1})), JsonFormatError);
    EXPECT_THROW(static_cast<void>(json(SubtitleCue{.start = 0, .end = -INFINITY, .lines = {}})),
                 JsonFormatError);
}

} // namespace
} // namespace vendra
