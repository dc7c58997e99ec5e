/*
 * Tests the version comparison isNewer and the two JSON readers. parseUpdateFeed throws
 * UpdateFeedError on any body that is not a feed, while parseChangelog returns an empty list
 * instead.
 */
#include "updates/UpdateFeed.h"
#include "updates/Version.h"

#include <gtest/gtest.h>

namespace vendra {
namespace {

TEST(Version, ComparesDottedNumbersPieceByPiece) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // Pieces compare as numbers, so 1.10 beats 1.9, and missing pieces count as zero, so 1.2 and
    // 1.2.0 tie. 2.0b ties with 2.0 yet beats 1.9, and +2 beats 1. An alphabetic piece, an empty
    // piece, an empty string, a leading minus or an oversized number all yield false against the
    // counterparts listed.
    const Case cases[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"1.2", "1.2.0", false},
        {"1.2.0", "1.2", false},
        {"1.2.1", "1.2", true},
        {"2.0b", "2.0", false},
        {"2.0b", "1.9", true},
        {"1.2.beta", "1.2", false},
        {"1.2", "1.2.beta", false},
        {"1..3", "1.3", false},
        {"1.3", "1..2", true},
        {"", "0", false},
        {"0.0.1", "", true},
        {"-1", "0", false},
        {"+2", "1", true},
        {"1.x", "1.0", false},
        {"99999999999999999999", "1", false},
        {"10.0", "9.99.99", true},
        {"1.0.0.1", "1", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNewer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
    }
    EXPECT_FALSE(applicationVersion().empty());
}

TEST(UpdateFeed, ReadsAFeedAndFindsItsLatestEntry) {
    // Notes may be a single string for all languages or an object keyed by language, and unknown
    // top-level keys are ignored. 1.10 ties with 1.10.0, and the earlier entry stays the latest.
    const UpdateInfo info = parseUpdateFeed(R"({
        "url": "https://vendra.app/download",
        "entries": [
            {"version": "1.2.0", "date": "2025-01-02", "notes": "Old"},
            {"version": "1.10.0", "date": "2025-03-05", "notes": {"cs": "Nové", "en": "New"}},
            {"version": "1.9.5", "date": "2025-02-01", "notes": {}},
            {"version": "1.10", "date": "2025-03-06", "notes": "Same version, later in the list"}
        ],
        "unknown": true
    })");
    EXPECT_EQ(info.url, "https://vendra.app/download");
    ASSERT_EQ(info.entries.size(), 4u);
    EXPECT_EQ(info.latest()->version, "1.10.0");
    EXPECT_EQ(info.latest()->notes.text("cs"), "Nové");
    EXPECT_EQ(info.entries[0].notes.text("de"), "Old");
    EXPECT_FALSE(UpdateInfo{}.latest());
}

TEST(UpdateFeed, RefusesBodiesThatAreNotAFeed) {
    const char* bodies[] = {
        "",
        "not json",
        "<html></html>",
        "[]",
        R"({"entries": []})",
        R"({"url": "https://vendra.app"})",
        R"({"url": 5, "entries": []})",
        R"({"url": "https://vendra.app", "entries": {}})",
        R"({"url": "https://vendra.app", "entries": [{"version": "1.0", "date": "2025-01-01"}]})",
        R"({"url": "https://vendra.app", "entries": [{"version": 1, "date": "x", "notes": ""}]})",
        R"({"url": "https://vendra.app", "entries": [7]})",
        R"({"url": "https://vendra.app", "entries": [)",
    };
    for (const char* body : bodies) {
        EXPECT_THROW(parseUpdateFeed(body), UpdateFeedError) << body;
    }
    // An empty url string with an empty entries array still counts as a feed, unlike a missing url
    // key.
    EXPECT_TRUE(parseUpdateFeed(R"({"url": "", "entries": []})").entries.empty());
}

TEST(UpdateFeed, ChangelogIsAListOfEntriesOrNothing) {
    const auto entries =
        parseChangelog(R"([{"version": "1.3", "date": "2025-04-01", "notes": {"en": "Faster"}}])");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].version, "1.3");
    EXPECT_TRUE(parseChangelog("").empty());
    EXPECT_TRUE(parseChangelog(R"({"version": "1.3"})").empty());
    // A single entry without notes empties the whole changelog.
    EXPECT_TRUE(parseChangelog(R"([{"version": "1.3", "date": "2025-04-01"}])").empty());
}

} // namespace
} // namespace vendra
