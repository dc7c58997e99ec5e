/*
 * Drives UpdateChecker against a local FeedServer, with the checker's clock replaced by the
 * fixture's now field so request URLs and stored check times are predictable. Each test clears the
 * preferences, starts a check and waits for checkFinished. checkNow is a manual check that sets
 * manualResult; check(false) and checkIfDue are automatic and only change the offered update. The
 * last check time is read back from QSettings.
 */
#include "FeedServer.h"
#include "QtTesting.h"
#include "updates/UpdateChecker.h"

#include <QElapsedTimer>
#include <QSettings>
#include <gtest/gtest.h>

namespace vendra {
namespace {

using testing::FeedServer;
using testing::SignalCounter;

// Builds a feed with a download URL and one entry per version, each with the same date and English
// notes. No versions gives an empty entries array.
std::string entries(std::initializer_list<const char*> versions) {
    std::string list;
    for (const char* version : versions) {
        if (!list.empty()) {
            list += ",";
        }
        list += std::string(R"({"version": ")") + version +
                R"(", "date": "2025-03-05", "notes": {"en": "Notes of )" + version + "\"}}";
    }
    return std::string(R"({"url": "https://vendra.app/download?from=feed", "entries": [)") + list +
           "]}";
}

class UpdateCheckerTest : public ::testing::Test {
protected:
    void SetUp() override { testing::clearPreferences(); }

    std::unique_ptr<UpdateChecker> checkerFor(const FeedServer& server,
                                              std::string currentVersion = "1.9.5") {
        UpdateChecker::Options options;
        options.site.webSite = QUrl(QString::fromStdString(server.site()));
        options.currentVersion = std::move(currentVersion);
        // The lambda captures this, so a test can move now between checks and the checker sees the
        // new time.
        options.now = [this] { return now; };
        return std::make_unique<UpdateChecker>(options);
    }

    static void waitForResult(UpdateChecker& checker) {
        // The counter is made after the check has started. The finish therefore has to arrive
        // later, through the event loop that waitUntil turns.
        SignalCounter finished(&checker, &UpdateChecker::checkFinished);
        ASSERT_TRUE(testing::waitUntil([&] { return finished.count() > 0; }));
    }

    static QDateTime lastCheck() {
        return QSettings("Vendra", "Vendra").value("lastUpdateCheckDate").toDateTime();
    }

    QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
};

TEST_F(UpdateCheckerTest, ANewerVersionIsOfferedAndTheRequestBreaksCaches) {
    // The running version is 1.9.5. Compared piece by piece, 1.10.0 is the newest, although as
    // plain text 1.9.5 would sort after it.
    FeedServer server({.body = entries({"1.2.0", "1.10.0", "1.9.5"}), .stall = false});
    auto checker = checkerFor(server);
    checker->checkNow();
    waitForResult(*checker);

    ASSERT_TRUE(checker->available());
    EXPECT_EQ(checker->available()->latest()->version, "1.10.0");
    // A manual check that finds an update leaves manualResult empty.
    EXPECT_EQ(checker->manualResult(), std::nullopt);

    const auto heads = server.requestHeads();
    ASSERT_EQ(heads.size(), 1u);
    // The query value is the injected clock in seconds since the epoch. It is sent together with
    // the two no-cache headers checked below.
    const std::string expectedLine =
        "GET /version.json?_=" + std::to_string(now.toSecsSinceEpoch()) + " HTTP/1.1\r\n";
    EXPECT_EQ(heads[0].substr(0, expectedLine.size()), expectedLine);
    EXPECT_NE(heads[0].find("Cache-Control: no-cache\r\n"), std::string::npos);
    EXPECT_NE(heads[0].find("Pragma: no-cache\r\n"), std::string::npos);
    EXPECT_EQ(lastCheck(), now);
}

TEST_F(UpdateCheckerTest, EqualOrOlderVersionsAreUpToDateAndClearAnEarlierOffer) {
    struct Case {
        std::string feed;
        std::string running;
    };
    // In every case the running version is equal to, or newer than, every entry of its feed. 2.0.0
    // ties with 2.0 because missing pieces count as zero, an empty list offers nothing, and
    // 1.2.beta is not newer than 1.2.
    const Case cases[] = {
        {entries({"2.0.0"}), "2.0"},
        {entries({"1.0", "1.9"}), "1.9.5"},
        {entries({}), "0.1.0"},
        {entries({"1.2.beta"}), "1.2"},
    };
    for (const Case& c : cases) {
        // A first automatic check against a 9.0 feed creates the offer that the second check must
        // clear.
        FeedServer server({.body = entries({"9.0"}), .stall = false});
        auto checker = checkerFor(server, c.running);
        checker->check(false);
        waitForResult(*checker);
        ASSERT_TRUE(checker->available()) << c.feed;

        server.setAnswer({.body = c.feed, .stall = false});
        checker->check(false);
        waitForResult(*checker);
        EXPECT_FALSE(checker->available()) << c.feed;               // the banner goes away
        EXPECT_EQ(checker->manualResult(), std::nullopt) << c.feed; // automatic: no answer

        checker->checkNow();
        waitForResult(*checker);
        EXPECT_EQ(checker->manualResult(), ManualCheckResult::upToDate) << c.feed;
    }
}

TEST_F(UpdateCheckerTest, BrokenFeedsFailAManualCheckAndLeaveAnAutomaticOneSilent) {
    // The bodies are empty, HTML, a feed missing entries, a feed missing url, and an entry with
    // neither date nor notes. Each one must fail the manual check.
    const std::string bodies[] = {
        "",
        "<html>Not found</html>",
        R"({"entries": []})",
        R"({"url": "https://vendra.app"})",
        R"({"url": "https://vendra.app", "entries": [{"version": "3.0"}]})",
    };
    for (const std::string& body : bodies) {
        FeedServer server({.body = body, .stall = false});
        auto checker = checkerFor(server);
        checker->checkNow();
        waitForResult(*checker);
        EXPECT_EQ(checker->manualResult(), ManualCheckResult::failed) << body;
        EXPECT_FALSE(checker->available()) << body;

        SignalCounter changes(checker.get(), &UpdateChecker::manualResultChanged);
        checker->clearManualResult();
        checker->check(false);
        waitForResult(*checker);
        EXPECT_EQ(checker->manualResult(), std::nullopt) << body;
        // Only clearManualResult emits manualResultChanged; the failing automatic check emits no
        // further change.
        EXPECT_EQ(changes.count(), 1) << body; // only the clearing
    }
}

TEST_F(UpdateCheckerTest, AStalledServerTimesOutAfterSixSeconds) {
    FeedServer server({.body = {}, .stall = true});
    auto checker = checkerFor(server);
    QElapsedTimer timer;
    timer.start();
    checker->checkNow();
    waitForResult(*checker);
    EXPECT_EQ(checker->manualResult(), ManualCheckResult::failed);
    // The timeout lands between 5.9 and 15 s. The single recorded head shows that the request was
    // not retried.
    EXPECT_GE(timer.elapsed(), 5900);
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(server.requestHeads().size(), 1u);
}

TEST_F(UpdateCheckerTest, NoServerFailsAManualCheck) {
    int port = 0;
    {
        // The listener closes when this scope ends, leaving only the number of a port whose
        // listener is gone.
        FeedServer closed({.body = {}, .stall = false});
        port = closed.port();
    }
    UpdateChecker::Options options;
    options.site.webSite = QUrl(QString("http://127.0.0.1:%1").arg(port));
    options.currentVersion = "1.0";
    UpdateChecker checker(options);
    checker.checkNow();
    waitForResult(checker);
    EXPECT_EQ(checker.manualResult(), ManualCheckResult::failed);
}

TEST_F(UpdateCheckerTest, AnAutomaticCheckRunsTwentyHoursAfterTheLastOne) {
    FeedServer server({.body = entries({"1.0"}), .stall = false});
    auto checker = checkerFor(server, "1.0");

    // With false, no request is sent, as the single head below shows. With true and no stored
    // check time, a check is due.
    checker->checkIfDue(false);
    checker->checkIfDue(true); // never checked: due
    waitForResult(*checker);
    ASSERT_EQ(server.requestHeads().size(), 1u);
    EXPECT_EQ(lastCheck(), now);

    const QDateTime first = now;
    now = first.addSecs(19 * 3600);
    checker->checkIfDue(true);
    // 72000 s is twenty hours. Both 19 hours and one second short of twenty hours are not due, and
    // the stored time stays the first one.
    now = first.addSecs(72000 - 1);
    checker->checkIfDue(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestHeads().size(), 1u);
    EXPECT_EQ(lastCheck(), first);

    // Twenty-one hours after the first check, a check is due: a second request goes out and the
    // stored time moves to now.
    now = first.addSecs(21 * 3600);
    checker->checkIfDue(true);
    waitForResult(*checker);
    EXPECT_EQ(server.requestHeads().size(), 2u);
    EXPECT_EQ(lastCheck(), now);
}

TEST_F(UpdateCheckerTest, AFailedCheckStillCountsAsTheLastCheck) {
    FeedServer server({.body = "broken", .stall = false});
    auto checker = checkerFor(server);
    checker->checkIfDue(true);
    // This is read before waiting, because the time is stored when the check starts. So even a
    // failing check postpones the next one, and an hour later nothing is sent.
    EXPECT_EQ(lastCheck(), now); // stored before the request is sent
    waitForResult(*checker);
    now = now.addSecs(3600);
    checker->checkIfDue(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestHeads().size(), 1u);
}

TEST_F(UpdateCheckerTest, TheDownloadPageMustLieOnTheSite) {
    struct Case {
        std::string offered;
        std::string opened; // "" for the site's root
    };
    // Accepted cases use https on the site's host or one of its subdomains; the port is not
    // compared, the scheme is lowercased and lang is appended to any existing query. Refused cases
    // are plain http, another host, a host merely ending in the site's name without a dot, a host
    // beginning with it, other schemes, and unparsable or empty URLs; these open the site's root
    // with lang.
    const Case cases[] = {
        {"https://127.0.0.1/download", "https://127.0.0.1/download?lang=de"},
        {"https://get.127.0.0.1/v2?x=1", "https://get.127.0.0.1/v2?x=1&lang=de"},
        {"HTTPS://127.0.0.1/Download", "https://127.0.0.1/Download?lang=de"},
        {"http://127.0.0.1/download", ""},
        {"https://evil.example/download", ""},
        {"https://evil127.0.0.1/download", ""},
        {"https://127.0.0.1.evil.example/", ""},
        {"ftp://127.0.0.1/file", ""},
        {"not a url", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string feed =
            R"({"url": ")" + c.offered +
            R"(", "entries": [{"version": "9.0", "date": "2025-01-01", "notes": ""}]})";
        FeedServer server({.body = feed, .stall = false});
        auto checker = checkerFor(server);
        checker->checkNow();
        waitForResult(*checker);
        ASSERT_TRUE(checker->available()) << c.offered;
        const std::string expected = c.opened.empty() ? server.site() + "/?lang=de" : c.opened;
        EXPECT_EQ(checker->downloadURL("de").toString().toStdString(), expected) << c.offered;
    }
}

TEST_F(UpdateCheckerTest, WithoutAnOfferTheDownloadButtonOpensTheSiteAndDismissingHidesTheBanner) {
    UpdateChecker::Options options;
    options.site.webSite = QUrl("https://vendra.app");
    UpdateChecker checker(options);
    // Without a feed, the manifest is version.json on the site, the fallback is the site's root,
    // and downloadURL adds the language as the lang query.
    EXPECT_EQ(checker.manifestURL().toString(), "https://vendra.app/version.json");
    EXPECT_EQ(checker.fallbackDownloadURL().toString(), "https://vendra.app/");
    EXPECT_EQ(checker.downloadURL("ja").toString(), "https://vendra.app/?lang=ja");

    FeedServer server({.body = entries({"9.0"}), .stall = false});
    auto offering = checkerFor(server);
    offering->checkNow();
    waitForResult(*offering);
    SignalCounter changes(offering.get(), &UpdateChecker::availableChanged);
    // Dismissing drops the offer and emits availableChanged exactly once.
    offering->dismissAvailable();
    EXPECT_FALSE(offering->available());
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
} // namespace vendra
