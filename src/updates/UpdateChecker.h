#pragma once

#include "engine/core/Cancellation.h"
#include "updates/ProductSite.h"
#include "updates/UpdateFeed.h"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vendra {

// The answer to a check started by hand.
enum class ManualCheckResult { upToDate, failed };

// Learns from the product's update feed whether a newer version exists. One object for the life
// of the application, on the main thread; only the request runs on a worker thread, and its
// result is applied on the main thread. Uses the preference "lastUpdateCheckDate" of
// QSettings("Vendra", "Vendra").
class UpdateChecker : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<vendra::UpdateInfo> available READ available NOTIFY availableChanged)
    Q_PROPERTY(std::optional<vendra::ManualCheckResult> manualResult READ manualResult NOTIFY
                   manualResultChanged)

public:
    struct Options {
        ProductSite site = ProductSite::standard();
        std::string currentVersion = "0"; // the running version; "0" when unknown
        std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc;
    };

    // Waits at most 6 seconds per request in flight.
    static constexpr int requestTimeoutMilliseconds = 6000;
    // An automatic check runs when the last check started at least this long ago (20 hours).
    static constexpr qint64 automaticCheckIntervalSeconds = 72000;

    // The running application's version (applicationVersion()) and the standard site.
    explicit UpdateChecker(QObject* parent = nullptr);
    explicit UpdateChecker(Options options, QObject* parent = nullptr);
    // Stops requests in flight and waits for their threads.
    ~UpdateChecker() override;

    // The feed, present exactly while it offers a newer version than the running one. The
    // banner shows latest()'s version and notes.
    const std::optional<UpdateInfo>& available() const { return available_; }
    // Set only by checks started by hand; cleared by clearManualResult().
    std::optional<ManualCheckResult> manualResult() const { return manualResult_; }

    // The banner's "Not Now": forgets the available update until the next check finds it.
    void dismissAvailable();
    // Closing the up-to-date dialog or the failure alert.
    void clearManualResult();

    // https://<site host>/version.json (the site's scheme and port in tests).
    QUrl manifestURL() const;
    // The site's root.
    QUrl fallbackDownloadURL() const;
    const std::string& currentVersion() const { return options_.currentVersion; }
    const ProductSite& site() const { return options_.site; }

    // Starts an automatic check if enabled and the last check started 20 hours ago or more.
    void checkIfDue(bool enabled);
    // Starts a check by hand; its answer lands in manualResult().
    void checkNow();
    // Stores the check time, then fetches the feed (with the cache-breaking query "_=<seconds
    // since 1970>") and applies the result when it arrives. An automatic check never sets
    // manualResult and fails silently.
    void check(bool manual);

    // The page the banner's download button opens: the feed's url when it is an https address
    // on the site's host or a subdomain of it, else the site's root; with "lang=<code>" added.
    QUrl downloadURL(std::string_view languageCode) const;

signals:
    void availableChanged();
    void manualResultChanged();
    // A check's result has been applied (also a silent failure).
    void checkFinished();

private:
    struct Outcome;
    void apply(bool manual, const Outcome& outcome);
    void setAvailable(std::optional<UpdateInfo> available);
    void setManualResult(std::optional<ManualCheckResult> result);
    bool isOnSite(const QUrl& url) const;

    Options options_;
    std::optional<UpdateInfo> available_;
    std::optional<ManualCheckResult> manualResult_;
    korvan::CancellationToken stopping_;
    QThreadPool requests_;
};

} // namespace vendra
