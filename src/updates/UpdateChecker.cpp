/*
 * Checks the product site's version.json for a newer release in the background. checkIfDue and
 * checkNow both lead to check. check records the check time in QSettings, starts a fetch-and-parse
 * on requests_, and posts the Outcome back to this object's thread. There apply compares the
 * feed's latest version with the current one and updates available_ and manualResult_, whose
 * setters emit only on a real change. The destructor cancels the shared token and waits for
 * running requests.
 */
#include "updates/UpdateChecker.h"

#include "updates/FeedFetcher.h"
#include "updates/Version.h"

#include <QSettings>
#include <QUrlQuery>
#include <chrono>
#include <variant>

namespace vendra {
namespace {

// Settings key holding the time of the last attempted check.
constexpr const char* lastCheckKey = "lastUpdateCheckDate";

// Settings are scoped to organisation and application "Vendra".
QSettings preferences() {
    return QSettings(QStringLiteral("Vendra"), QStringLiteral("Vendra"));
}

} // namespace

// What one request brought: a feed, or nothing usable.
struct UpdateChecker::Outcome {
    // Empty when fetching or parsing failed.
    std::optional<UpdateInfo> feed;
};

UpdateChecker::UpdateChecker(QObject* parent)
    : UpdateChecker(Options{.site = ProductSite::standard(),
                            .currentVersion = std::string(applicationVersion()),
                            .now = &QDateTime::currentDateTimeUtc},
                    parent) {}

// Options supplies the site, the current version and the clock, so a caller can replace each one.
UpdateChecker::UpdateChecker(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

UpdateChecker::~UpdateChecker() {
    // Cancelling first lets a running fetch stop at its next progress tick instead of waiting out
    // its timeout.
    stopping_.cancel();
    requests_.waitForDone();
}

void UpdateChecker::dismissAvailable() {
    setAvailable(std::nullopt);
}

void UpdateChecker::clearManualResult() {
    setManualResult(std::nullopt);
}

QUrl UpdateChecker::manifestURL() const {
    QUrl url = options_.site.webSite;
    url.setPath(QStringLiteral("/version.json"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl UpdateChecker::fallbackDownloadURL() const {
    QUrl url = options_.site.webSite;
    url.setPath(QStringLiteral("/"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

void UpdateChecker::checkIfDue(bool enabled) {
    if (!enabled) {
        return;
    }
    const QDateTime last = preferences().value(lastCheckKey).toDateTime();
    // A missing or unreadable date always checks. A stored time in the future gives a negative
    // difference and also skips.
    if (last.isValid() && last.secsTo(options_.now()) < automaticCheckIntervalSeconds) {
        return;
    }
    check(false);
}

void UpdateChecker::checkNow() {
    check(true);
}

void UpdateChecker::check(bool manual) {
    const QDateTime now = options_.now();
    // Stored first, so that a failing automatic check is not repeated within 20 hours either.
    preferences().setValue(lastCheckKey, now);

    QUrl url = manifestURL();
    QUrlQuery cacheBreaker;
    // The query "_=<seconds since epoch>" changes every second, so caches see a new address.
    cacheBreaker.addQueryItem(QStringLiteral("_"), QString::number(now.toSecsSinceEpoch()));
    url.setQuery(cacheBreaker);

    const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
    // The token and address are copied into the task because it runs after check returns.
    korvan::CancellationToken stopping = stopping_;
    requests_.start([this, address, stopping, manual] {
        Outcome outcome;
        try {
            const std::string body = fetchDocument(
                address, std::chrono::milliseconds(requestTimeoutMilliseconds), stopping);
            outcome.feed = parseUpdateFeed(body);
        } catch (const FeedFetchError&) {
        } catch (const UpdateFeedError&) {
        }
        // Queued to this object, so apply and its signals run on the object's thread, not the
        // worker's.
        QMetaObject::invokeMethod(
            this, [this, manual, outcome] { apply(manual, outcome); }, Qt::QueuedConnection);
    });
}

void UpdateChecker::apply(bool manual, const Outcome& outcome) {
    if (!outcome.feed) {
        if (manual) {
            setManualResult(ManualCheckResult::failed);
        }
        emit checkFinished();
        return;
    }
    const std::optional<ChangelogEntry> latest = outcome.feed->latest();
    // A feed with no entries is compared as version "0".
    const std::string latestVersion = latest ? latest->version : "0";
    if (isNewer(latestVersion, options_.currentVersion)) {
        setAvailable(outcome.feed);
        // A newer version clears any manual result even on a manual check; the banner reports it
        // instead.
        setManualResult(std::nullopt);
    } else {
        setAvailable(std::nullopt);
        // An automatic check that finds nothing newer leaves the manual result untouched.
        if (manual) {
            setManualResult(ManualCheckResult::upToDate);
        }
    }
    emit checkFinished();
}

bool UpdateChecker::isOnSite(const QUrl& url) const {
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https")) {
        return false;
    }
    const QString host = url.host().toLower();
    const QString siteHost = options_.site.host();
    // With site host vendra.app, downloads.vendra.app passes, but othervendra.app fails because
    // the dot is required. An empty site host rejects every URL.
    return !siteHost.isEmpty() && (host == siteHost || host.endsWith(QLatin1Char('.') + siteHost));
}

QUrl UpdateChecker::downloadURL(std::string_view languageCode) const {
    QUrl url = fallbackDownloadURL();
    if (available_) {
        // Parsed strictly, so a malformed link is invalid and the site root is used.
        const QUrl offered(QString::fromStdString(available_->url), QUrl::StrictMode);
        if (isOnSite(offered)) {
            url = offered;
        }
    }
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("lang"),
                       QString::fromUtf8(languageCode.data(), qsizetype(languageCode.size())));
    QUrl withLanguage = url;
    withLanguage.setQuery(query);
    // If adding the language makes the URL invalid, the URL without it is returned.
    return withLanguage.isValid() ? withLanguage : url;
}

void UpdateChecker::setAvailable(std::optional<UpdateInfo> available) {
    // Comparing first keeps repeated identical results from emitting availableChanged again.
    if (available_ == available) {
        return;
    }
    available_ = std::move(available);
    emit availableChanged();
}

void UpdateChecker::setManualResult(std::optional<ManualCheckResult> result) {
    if (manualResult_ == result) {
        return;
    }
    manualResult_ = result;
    emit manualResultChanged();
}

} // namespace vendra
