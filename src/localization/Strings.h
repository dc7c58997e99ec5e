#pragma once

#include "localization/AppLanguage.h"
#include "localization/TextKey.h"

#include <QLocale>
#include <QString>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <variant>

class QTranslator;

namespace vendra {

// One argument of a format text: %d takes an integer, %.1f a number, %@ a text.
using FormatArgument = std::variant<long long, double, QString>;

// Fills a format text: %d, %.1f and %@ take the arguments in order and %% is a percent sign;
// any other % sequence stays as written. %d prints the integer without grouping, %.1f prints one
// decimal with the locale's decimal separator, and a number given for %@ prints like %d. A
// placeholder past the last argument prints nothing.
QString formatText(const QString& format, std::initializer_list<FormatArgument> arguments,
                   const QLocale& locale);

// The table of interface texts of one language: the compiled translation file of that language,
// looked up by message id. Cheap to copy; the tables are loaded once per process.
class Strings {
public:
    // `system` is resolved against the system's preferred languages now.
    explicit Strings(AppLanguage language);

    // The concrete language of this table.
    AppLanguage language() const { return language_; }
    // Its locale, for numbers and dates shown beside its texts.
    QLocale locale() const;

    QString text(TextKey key) const;
    QString format(TextKey key, std::initializer_list<FormatArgument> arguments) const;

private:
    AppLanguage language_;
    std::shared_ptr<const QTranslator> table_;
};

// Makes the language's table the application's (QCoreApplication::installTranslator), replacing
// the one installed before. Qt then sends QEvent::LanguageChange to every widget, which re-reads
// its texts through text() below, so one call changes every visible text at once. Qt's own texts
// (key names, standard buttons) follow where the system has Qt's translations. Main thread.
void installInterfaceLanguage(AppLanguage language);
// The concrete language installed last; English before any installation.
AppLanguage installedInterfaceLanguage();

// A text of the installed language (qtTrId): what widgets show.
QString text(TextKey key);
QString formatText(TextKey key, std::initializer_list<FormatArgument> arguments);

} // namespace vendra
