/*
 * Loads each language's translation table once and shares it. It also fills format texts and
 * installs the chosen table, together with Qt's own translations, into the application. A Strings
 * object holds a shared table for one fixed language. The free text() and formatText() read
 * whatever table is installed, through qtTrId, and the locale of installedLanguage().
 * installInterfaceLanguage() is the only writer of that installed state.
 */
#include "localization/Strings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace vendra {
namespace {

// Compiled translation files are resources named after the language code.
std::shared_ptr<QTranslator> loadTable(AppLanguage language) {
    // The mutex guards the cache across threads, and the cached tables live until the process
    // ends.
    static std::mutex mutex;
    static std::map<AppLanguage, std::shared_ptr<QTranslator>> tables;
    std::lock_guard lock(mutex);
    // operator[] inserts an empty slot first. If loading throws, the slot stays empty and a later
    // call tries again.
    auto& table = tables[language];
    if (!table) {
        auto translator = std::make_shared<QTranslator>();
        const QString file =
            QStringLiteral(":/i18n/vendra_%1.qm").arg(QLatin1String(languageCode(language).data()));
        if (!translator->load(file)) {
            throw std::runtime_error("the interface texts " + file.toStdString() +
                                     " are missing from this build");
        }
        table = std::move(translator);
    }
    return table;
}

// Qt's own texts (standard buttons, file dialogs, text field menus, key names in the menus) in
// the language, when the system has Qt's translations; none for English, Qt's own language.
std::unique_ptr<QTranslator> loadQtTexts(AppLanguage language) {
    auto translator = std::make_unique<QTranslator>();
    const QLocale locale(QLatin1String(languageCode(language).data()));
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    return translator;
}

// Drops group separators and keeps one rounded decimal: 1234.56 with a German locale gives
// "1234,6".
QString numberWithOneDecimal(double value, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', 1);
}

QString argumentAsInteger(const FormatArgument& argument) {
    if (const auto* number = std::get_if<double>(&argument)) {
        // The cast truncates toward zero: 2.9 prints "2" and -2.9 prints "-2".
        return QString::number(static_cast<long long>(*number));
    }
    if (const auto* integer = std::get_if<long long>(&argument)) {
        return QString::number(*integer);
    }
    // A text passes through unchanged, so %d given a text prints that text.
    return std::get<QString>(argument);
}

// A function-local static, English until installInterfaceLanguage() sets it.
AppLanguage& installedLanguage() {
    static AppLanguage language = AppLanguage::english;
    return language;
}

} // namespace

QString formatText(const QString& format, std::initializer_list<FormatArgument> arguments,
                   const QLocale& locale) {
    QString result;
    result.reserve(format.size() + 16);
    const FormatArgument* next = arguments.begin();
    // Hands out the next argument and advances, or null once all are used. Extra placeholders
    // therefore print nothing, and extra arguments are ignored.
    auto take = [&]() -> const FormatArgument* {
        return next == arguments.end() ? nullptr : next++;
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        // Each step looks at the rest of the format from i: "%d of %d" with {3, 10} gives "3 of
        // 10", and "50%%" gives "50%".
        const QStringView rest = QStringView(format).mid(i);
        if (rest.startsWith(u"%%")) {
            result += u'%';
            // Skips the second character of the sequence; the loop's ++i then moves past it.
            i += 1;
        } else if (rest.startsWith(u"%d") || rest.startsWith(u"%@")) {
            if (const FormatArgument* argument = take()) {
                result += argumentAsInteger(*argument);
            }
            i += 1;
        } else if (rest.startsWith(u"%.1f")) {
            if (const FormatArgument* argument = take()) {
                if (const auto* text = std::get_if<QString>(argument)) {
                    result += *text;
                } else {
                    const double value = std::holds_alternative<double>(*argument)
                                             ? std::get<double>(*argument)
                                             : static_cast<double>(std::get<long long>(*argument));
                    result += numberWithOneDecimal(value, locale);
                }
            }
            // Skips ".1f", the three characters after the percent sign.
            i += 3;
        } else {
            // Any other character is copied, a lone % included, so "%s" stays "%s".
            result += format[i];
        }
    }
    return result;
}

Strings::Strings(AppLanguage language)
    : language_(effectiveLanguage(language)), table_(loadTable(language_)) {}

QLocale Strings::locale() const {
    return QLocale(QLatin1String(languageCode(language_).data()));
}

QString Strings::text(TextKey key) const {
    // Looks the message id up with no context.
    return table_->translate(nullptr, textId(key).data());
}

QString Strings::format(TextKey key, std::initializer_list<FormatArgument> arguments) const {
    return formatText(text(key), arguments, locale());
}

void installInterfaceLanguage(AppLanguage language) {
    static std::shared_ptr<QTranslator> installed;
    static std::unique_ptr<QTranslator> qtTexts;
    const AppLanguage concrete = effectiveLanguage(language);
    // loadTable() may throw here, before anything has been removed, which leaves the previous
    // installation in place.
    std::shared_ptr<QTranslator> table = loadTable(concrete);
    // The cache hands back the same pointer for the same concrete language, so a repeated call
    // removes nothing, installs nothing and triggers no LanguageChange.
    if (table == installed) {
        return;
    }
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
    }
    if (qtTexts) {
        QCoreApplication::removeTranslator(qtTexts.get());
    }
    // The Qt texts go in before the application table. Qt searches the most recently installed
    // translator first, so the application table wins for any id that both hold.
    qtTexts = loadQtTexts(concrete);
    if (qtTexts) {
        QCoreApplication::installTranslator(qtTexts.get());
    }
    QCoreApplication::installTranslator(table.get());
    installed = std::move(table);
    // Updated last, only once the new table is installed.
    installedLanguage() = concrete;
}

AppLanguage installedInterfaceLanguage() {
    return installedLanguage();
}

QString text(TextKey key) {
    return qtTrId(textId(key).data());
}

QString formatText(TextKey key, std::initializer_list<FormatArgument> arguments) {
    // Uses the installed language's locale, so decimals match the texts being shown.
    return formatText(text(key), arguments,
                      QLocale(QLatin1String(languageCode(installedLanguage()).data())));
}

} // namespace vendra
