/*
 * Checks the changelog built into the program, the localised title of its window and how release
 * dates are shown. The tests only call the Changelog functions and formatReleaseDate and share no
 * state.
 */
#include "updates/Changelog.h"
#include "updates/Version.h"

#include <QDate>
#include <algorithm>
#include <gtest/gtest.h>

namespace vendra {
namespace {

TEST(Changelog, TheShippedChangelogHasAnEntryForThisVersionWithNotesInEveryLanguage) {
    const std::vector<ChangelogEntry>& entries = Changelog::entries();
    ASSERT_FALSE(entries.empty());
    const auto current =
        std::find_if(entries.begin(), entries.end(), [](const ChangelogEntry& entry) {
            return entry.version == applicationVersion();
        });
    ASSERT_NE(current, entries.end());
    // Each of these ten language codes must occur exactly once in the current version's notes, and
    // the entry's date must parse in yyyy-MM-dd form.
    for (const char* code : {"cs", "en", "es", "de", "pl", "fr", "it", "nl", "ja", "pt"}) {
        EXPECT_EQ(current->notes.values.count(code), 1u) << code;
    }
    EXPECT_TRUE(QDate::fromString(QString::fromStdString(current->date), "yyyy-MM-dd").isValid());
}

TEST(Changelog, TitlesPerLanguageWithEnglishForOthers) {
    EXPECT_EQ(Changelog::title("cs"), QString::fromUtf8("Co je nového"));
    EXPECT_EQ(Changelog::title("ja"), QString::fromUtf8("新機能"));
    EXPECT_EQ(Changelog::title("nl"), "Wat is er nieuw");
    EXPECT_EQ(Changelog::title("en"), "What's New");
    // A code without its own title, and an empty code, both get the English title.
    EXPECT_EQ(Changelog::title("sk"), "What's New");
    EXPECT_EQ(Changelog::title(""), "What's New");
}

TEST(Changelog, ReleaseDatesShowAsLongDatesOrAsWritten) {
    EXPECT_EQ(formatReleaseDate("2025-03-05", "en"), "March 5, 2025");
    EXPECT_EQ(formatReleaseDate("2025-03-05", "de"), QString::fromUtf8("5. März 2025"));
    EXPECT_EQ(formatReleaseDate("2025-03-05", "cs"), QString::fromUtf8("5. března 2025"));
    EXPECT_EQ(formatReleaseDate("2025-03-05", "ja"), QString::fromUtf8("2025年3月5日"));
    // A date not in year-month-day form, or one with an impossible month or day, comes back
    // exactly as written, and an empty one stays empty.
    EXPECT_EQ(formatReleaseDate("5.3.2025", "en"), "5.3.2025");
    EXPECT_EQ(formatReleaseDate("2025-13-40", "en"), "2025-13-40");
    EXPECT_EQ(formatReleaseDate("", "en"), "");
}

} // namespace
} // namespace vendra
