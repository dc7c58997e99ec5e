/*
 * Finds and replaces literal text in cue texts with Qt regular expressions. The query is always
 * escaped, so only the case and whole-word options shape the pattern. findMatch, replaceAllIn and
 * matchesAt all build the same pattern through patternOf, so a match found by one is found the
 * same way by the others.
 */
#include "app/state/CueSearch.h"

#include <QRegularExpression>
#include <QStringList>

namespace vendra {
namespace {

// Unicode properties make \w cover letters beyond ASCII, so whole-word matching works in any
// script.
QRegularExpression patternOf(const QString& query, const FindOptions& options) {
    QString pattern = QRegularExpression::escape(query);
    if (options.wholeWords) {
        pattern = QStringLiteral("(?<!\\w)") + pattern + QStringLiteral("(?!\\w)");
    }
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.matchCase) {
        flags |= QRegularExpression::CaseInsensitiveOption;
    }
    return QRegularExpression(pattern, flags);
}

} // namespace

QString cueText(const SubtitleCue& cue) {
    QStringList lines;
    for (const std::string& line : cue.lines) {
        lines << QString::fromStdString(line);
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<TextMatch> findMatch(const std::vector<SubtitleCue>& cues, const QString& query,
                                   const FindOptions& options, TextPosition from) {
    // An empty query would match everywhere, so it finds nothing.
    if (query.isEmpty() || cues.empty()) {
        return std::nullopt;
    }
    const QRegularExpression pattern = patternOf(query, options);
    // Once round the list, ending in the starting cue before the starting point.
    for (std::size_t step = 0; step <= cues.size(); ++step) {
        const std::size_t index = (from.cue + step) % cues.size();
        const qsizetype offset = step == 0 ? from.offset : 0;
        const QString text = cueText(cues[index]);
        const QRegularExpressionMatch match = pattern.match(text, offset);
        if (match.hasMatch() && (step < cues.size() || match.capturedStart() < from.offset)) {
            return TextMatch{{index, match.capturedStart()}, match.capturedLength()};
        }
    }
    return std::nullopt;
}

Replaced replaceAllIn(const QString& text, const QString& query, const QString& replacement,
                      const FindOptions& options) {
    Replaced result;
    if (query.isEmpty()) {
        result.text = text;
        return result;
    }
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = patternOf(query, options).globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // The replacement is appended as plain text, so '$' or '\' in it is never read as a
        // reference to a group.
        result.text += text.mid(copied, match.capturedStart() - copied) + replacement;
        copied = match.capturedEnd();
        ++result.count;
    }
    result.text += text.mid(copied);
    return result;
}

bool matchesAt(const QString& text, const QString& query, const FindOptions& options,
               qsizetype offset, qsizetype length) {
    if (query.isEmpty()) {
        return false;
    }
    const QRegularExpressionMatch match = patternOf(query, options).match(text, offset);
    // A match that lies further on does not count. It must start exactly at offset and have the
    // same length.
    return match.hasMatch() && match.capturedStart() == offset && match.capturedLength() == length;
}

} // namespace vendra
