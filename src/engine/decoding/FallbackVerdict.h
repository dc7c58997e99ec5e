#pragma once

#include "engine/records/Models.h"

#include <optional>

namespace parlet {

// Whether a decoded window must be decoded again at a higher temperature. Rules in order, the
// first that holds decides: a too improbable first token (fallback), a no-speech probability
// above its threshold (no fallback, "silence"), a compression ratio above its threshold, an
// average log-probability below its threshold (fallback); otherwise no verdict. Comparisons are
// strict, so NaN never satisfies a threshold.
std::optional<DecodingFallback> decodingFallback(const DecodingOptions& options,
                                                 bool isFirstTokenLogProbTooLow, float noSpeechProb,
                                                 float compressionRatio, float avgLogProb);

} // namespace parlet
