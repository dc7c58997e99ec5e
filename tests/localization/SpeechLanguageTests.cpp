/*
 * Checks the list of audio languages, the choice of a default audio code from the system's
 * preferred languages, and the label shown for a code. It also checks LocalizedText, a map from
 * language code to text whose lookup falls back from the asked language to English and then to any
 * stored text. Its JSON reader accepts either a plain string or an object of strings and turns
 * anything else into an empty map instead of throwing.
 */
#include "localization/AudioLanguage.h"
#include "localization/LocalizedText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace vendra {
namespace {

TEST(AudioLanguage, TheListHoldsTwentyFourLanguagesInMenuOrder) {
    // The set drops duplicates, so its size proves there are 24 distinct two-letter codes.
    std::set<std::string_view> codes;
    for (const AudioLanguage& language : allAudioLanguages) {
        EXPECT_EQ(language.code.size(), 2u);
        codes.insert(language.code);
    }
    EXPECT_EQ(codes.size(), 24u);
    EXPECT_EQ(allAudioLanguages.front().code, "cs");
    EXPECT_EQ(allAudioLanguages[1].name, "Slovenčina");
    EXPECT_EQ(allAudioLanguages.back().code, "ar");
    EXPECT_EQ(audioLanguageForCode("uk")->name, "Українська");
    EXPECT_FALSE(audioLanguageForCode("xx"));
    EXPECT_FALSE(audioLanguageForCode(""));
}

TEST(AudioLanguage, SystemDefaultTakesTheFirstTwoLettersWhenListed) {
    // The first two letters are matched whatever their case, so ZH-Hans still gives zh. ca and nb
    // are not listed and a single letter is too short, so these cases and an empty list give the
    // empty code.
    const std::pair<QStringList, std::string> cases[] = {
        {{"sk-SK"}, "sk"}, {{"ca-ES"}, ""}, {{}, ""},          {{"ZH-Hans"}, "zh"},
        {{"en"}, "en"},    {{"n"}, ""},     {{"pt-BR"}, "pt"}, {{"nb-NO"}, ""},
    };
    for (const auto& [preferred, expected] : cases) {
        EXPECT_EQ(systemDefaultAudioCode(preferred), expected) << preferred.join(',').toStdString();
    }
}

TEST(AudioLanguage, LabelIsTheListedNameOrAutoDetect) {
    const Strings english(AppLanguage::english);
    const Strings czech(AppLanguage::czech);
    EXPECT_EQ(audioLanguageLabel("sk", english), QString::fromUtf8("Slovenčina"));
    // An empty or unlisted code shows the auto-detect text in the interface language of the
    // Strings passed.
    EXPECT_EQ(audioLanguageLabel("", english), "Auto-detect");
    EXPECT_EQ(audioLanguageLabel("xx", czech), "Automaticky rozpoznat");
}

TEST(LocalizedText, LookupFallsBackToEnglishThenToAnyText) {
    // Lookup order: the asked language, then English, then any stored text; an empty map answers
    // nullopt.
    LocalizedText text{{{"cs", "Ahoj"}, {"en", "Hello"}}};
    EXPECT_EQ(text.text("cs"), "Ahoj");
    EXPECT_EQ(text.text("de"), "Hello");
    const LocalizedText czechOnly{{{"cs", "Ahoj"}}};
    EXPECT_EQ(czechOnly.text("de"), "Ahoj");
    EXPECT_EQ(LocalizedText{}.text("en"), std::nullopt);
}

TEST(LocalizedText, ReadsAnObjectOrAStringAndNeverFails) {
    const auto read = [](const char* json) {
        // Each case parses a JSON literal and converts it with the LocalizedText reader.
        return nlohmann::json::parse(json).get<LocalizedText>();
    };
    EXPECT_EQ(read(R"("Fixed a crash")").text("ja"), "Fixed a crash");
    EXPECT_EQ(read(R"({"cs": "Opraveno", "de": "Behoben"})").text("de"), "Behoben");
    EXPECT_EQ(read(R"({"cs": "Opraveno"})").text("de"), "Opraveno");
    // Numbers, arrays, null and objects holding any non-string value all read as an empty map
    // rather than throwing.
    EXPECT_TRUE(read("42").values.empty());
    EXPECT_TRUE(read(R"(["a"])").values.empty());
    EXPECT_TRUE(read("null").values.empty());
    EXPECT_TRUE(read(R"({"cs": "Opraveno", "en": 3})").values.empty());

    // Writing produces a plain object from language code to text.
    const nlohmann::json written = LocalizedText{{{"en", "Hi"}}};
    EXPECT_EQ(written, nlohmann::json::parse(R"({"en": "Hi"})"));
}

} // namespace
} // namespace vendra
