/*
 * Turns transcription state into status-line text: phaseStatusText picks a localized string for
 * each phase kind and fills in percents through wholePercent, while partialTextTail keeps only the
 * end of the engine's partial text.
 */
#include "app/state/StatusText.h"

#include <QTextBoundaryFinder>

namespace vendra {

int wholePercent(double fraction) {
    const double percent = fraction * 100;
    // NaN fails every comparison, so zero, negative and NaN fractions all show 0.
    if (!(percent > 0)) { // also NaN
        return 0;
    }
    // The cast truncates: 0.4567 gives 45.67 and shows 45, while 1.2 gives 120 and is capped at
    // 100.
    return percent >= 100 ? 100 : static_cast<int>(percent);
}

QString phaseStatusText(const TranscriptionPhase& phase, std::size_t cueCount,
                        const Strings& strings) {
    using Kind = TranscriptionPhase::Kind;
    const auto percent = static_cast<long long>(wholePercent(phase.fraction));
    switch (phase.kind) {
    case Kind::idle:
        return strings.text(TextKey::statusReady);
    case Kind::downloadingModel:
        // Nothing has arrived yet: the server is still being reached.
        return phase.fraction > 0 ? strings.format(TextKey::statusDownloadingFmt, {percent})
                                  : strings.text(TextKey::statusConnecting);
    case Kind::convertingModel: // preparing the model for loading, once
    case Kind::loadingModel:
        return strings.format(TextKey::statusLoadingModelFmt, {percent});
    case Kind::extractingAudio:
        return strings.text(TextKey::statusExtracting);
    case Kind::transcribing:
        return strings.format(TextKey::statusTranscribingFmt, {percent});
    case Kind::done:
        return strings.format(TextKey::statusDoneFmt, {static_cast<long long>(cueCount)});
    case Kind::failed:
        return QString::fromStdString(phase.message);
    }
    return {};
}

QString partialTextTail(std::string_view text) {
    const QString whole = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, whole);
    graphemes.toEnd();
    for (int count = 0; count < 60; ++count) {
        // Steps back one grapheme cluster at a time, so combining marks and surrogate pairs are
        // never split. Reaching the start (0) or finding no boundary (-1) within 60 steps means
        // the text has at most 60 graphemes, so it is returned whole; with 61 the cut falls after
        // the first.
        if (graphemes.toPreviousBoundary() <= 0) {
            return whole;
        }
    }
    return whole.mid(graphemes.position());
}

} // namespace vendra
