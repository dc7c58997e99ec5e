/*
 * Reads the bundled changelog and formats its dates for display. entries parses ":/changelog.json"
 * with parseChangelog once, into a function-local static, and every later call returns that same
 * vector. title looks the code up in a fixed table. formatReleaseDate turns an ISO date into the
 * locale's long form.
 */
#include "updates/Changelog.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <utility>

namespace vendra {

const std::vector<ChangelogEntry>& Changelog::entries() {
    // A function-local static is initialised once, even with concurrent first calls. A resource
    // that cannot be opened leaves the list empty for the whole run.
    static const std::vector<ChangelogEntry> entries = [] {
        QFile file(QStringLiteral(":/changelog.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            return std::vector<ChangelogEntry>();
        }
        const QByteArray body = file.readAll();
        return parseChangelog(std::string_view(body.constData(), size_t(body.size())));
    }();
    return entries;
}

QString Changelog::title(std::string_view languageCode) {
    static constexpr std::pair<std::string_view, const char*> titles[] = {
        {"cs", "Co je nového"}, {"en", "What's New"},      {"es", "Novedades"},
        {"de", "Neuerungen"},   {"pl", "Co nowego"},       {"fr", "Nouveautés"},
        {"it", "Novità"},       {"nl", "Wat is er nieuw"}, {"ja", "新機能"},
        {"pt", "Novidades"},
    };
    for (const auto& [code, title] : titles) {
        if (code == languageCode) {
            // The titles are UTF-8 literals, hence fromUtf8.
            return QString::fromUtf8(title);
        }
    }
    return QStringLiteral("What's New");
}

QString formatReleaseDate(const QString& date, std::string_view languageCode) {
    const QDate parsed = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!parsed.isValid()) {
        // Anything that is not a valid yyyy-MM-dd date is returned unchanged.
        return date;
    }
    const QLocale locale(QString::fromUtf8(languageCode.data(), qsizetype(languageCode.size())));
    // Qt's long format names the weekday; a release date reads better without it.
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Removes the "dddd" weekday token. English "dddd, MMMM d, yyyy" becomes ", MMMM d, yyyy", and
    // the edge trim below leaves "MMMM d, yyyy".
    format.remove(QRegularExpression(QStringLiteral("d{4}")));
    static const QRegularExpression edges(QStringLiteral("^[\\s,]+|[\\s,]+$"));
    format.remove(edges);
    return locale.toString(parsed, format);
}

} // namespace vendra
