#pragma once

#include "app/TranscriptionTypes.h"
#include "localization/Strings.h"

#include <QString>
#include <cstddef>
#include <string_view>

namespace vendra {

// The status line's text for a phase: statusReady when idle; statusConnecting for a download
// that has nothing yet; the downloading, loading and
// transcribing formats with the fraction × 100 truncated to a whole percent; statusExtracting;
// statusDoneFmt with the number of cues; a failure's own message.
QString phaseStatusText(const TranscriptionPhase& phase, std::size_t cueCount,
                        const Strings& strings);

// A phase's fraction as the whole percent shown (0…100, truncated).
int wholePercent(double fraction);

// The end of the engine's partial text that the status line shows: its last 60 user-perceived
// characters.
QString partialTextTail(std::string_view text);

} // namespace vendra
