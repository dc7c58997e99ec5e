#pragma once

// How many chunks of a long recording are decoded at the same time. The recording is held whole
// in memory and every chunk being decoded holds its encoder output and attention caches (tens of
// megabytes each), so a longer recording leaves room for fewer chunks at a time.

#include "engine/decoding/TextDecoder.h"

#include <cstdint>
#include <optional>

namespace parlet {

// Memory a chunked transcription may take beside the loaded model: the recording's samples and
// the chunks in flight. An hour of 16 kHz samples (220 MiB) leaves room for one chunk of the
// small model; ten minutes for four.
inline constexpr int64_t chunkedTranscriptionMemoryBudget = int64_t{320} << 20;

// Bytes one chunk holds while it is decoded: cross- and self-attention caches (half floats),
// the encoder output and the alignment weights. Nothing when the decoder does not tell its
// dimensions (not loaded).
std::optional<int64_t> chunkDecodingBytes(const TextDecoding& decoder);

// Chunks to decode at a time: at most `workers` (0: no bound) and `chunkCount`, and only as many
// as fit beside the recording within `budgetBytes`, but always at least one. Unknown chunk
// memory bounds nothing.
int64_t chunkWorkerCount(int64_t workers, int64_t chunkCount, int64_t recordingBytes,
                         std::optional<int64_t> chunkBytes,
                         int64_t budgetBytes = chunkedTranscriptionMemoryBudget);

} // namespace parlet
