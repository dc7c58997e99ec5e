/*
 * Estimates one chunk's decoding memory from the decoder's reported dimensions, and from that and
 * the recording's size caps how many chunks run at once.
 */
#include "engine/ChunkMemory.h"

#include <algorithm>

namespace parlet {

std::optional<int64_t> chunkDecodingBytes(const TextDecoding& decoder) {
    const std::optional<int64_t> cacheWidth = decoder.kvCacheEmbedDim();
    const std::optional<int64_t> tokens = decoder.kvCacheMaxSequenceLength();
    const std::optional<int64_t> frames = decoder.windowSize();
    const std::optional<int64_t> width = decoder.embedSize();
    // Any one missing dimension makes the whole estimate unknown.
    if (!cacheWidth || !tokens || !frames || !width) {
        return std::nullopt;
    }
    constexpr int64_t halfFloat = 2;
    const int64_t crossAttention = 2 * *cacheWidth * *frames * halfFloat;
    const int64_t selfAttention = 2 * *cacheWidth * *tokens * halfFloat;
    const int64_t encoderOutput = *width * *frames * halfFloat;
    const int64_t alignment = *tokens * *frames * halfFloat;
    return crossAttention + selfAttention + encoderOutput + alignment;
}

int64_t chunkWorkerCount(int64_t workers, int64_t chunkCount, int64_t recordingBytes,
                         std::optional<int64_t> chunkBytes, int64_t budgetBytes) {
    int64_t count = std::max<int64_t>(chunkCount, 1);
    if (workers > 0) {
        count = std::min(count, workers);
    }
    if (chunkBytes && *chunkBytes > 0) {
        const int64_t room = std::max<int64_t>(budgetBytes - recordingBytes, 0);
        // Example: a 220 MiB recording within a 320 MiB budget leaves 100 MiB, which holds two 40
        // MiB chunks, so 4 workers and 10 chunks give 2; a recording larger than the budget still
        // gets 1.
        count = std::min(count, std::max<int64_t>(room / *chunkBytes, 1));
    }
    return count;
}

} // namespace parlet
