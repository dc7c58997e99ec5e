#include "decoding/TranscribeTaskFakes.h"
#include "engine/ChunkMemory.h"

#include <gtest/gtest.h>

using namespace parlet;

TEST(ChunkMemoryTest, ChunksInFlightShareTheBudgetWithTheRecording) {
    constexpr int64_t mib = int64_t{1} << 20;
    struct Case {
        int64_t workers, chunks, recording;
        std::optional<int64_t> chunkBytes;
        int64_t expected;
    };
    // Small model: 63 MiB per chunk; 16 kHz samples take 3.66 MiB per minute.
    const Case cases[] = {
        {16, 20, 37 * mib, 63 * mib, 4},      // ten minutes
        {16, 120, 220 * mib, 63 * mib, 1},    // an hour: one chunk beside the samples
        {16, 400, 700 * mib, 63 * mib, 1},    // beyond the budget: still one chunk at a time
        {16, 20, 37 * mib, 2 * mib, 16},      // a tiny model: the workers bound it
        {0, 20, 37 * mib, 2 * mib, 20},       // no worker bound: every chunk at once
        {16, 5, 37 * mib, 2 * mib, 5},        // never more than there are chunks
        {16, 20, 37 * mib, std::nullopt, 16}, // decoder dimensions unknown: no memory bound
        {2, 20, 37 * mib, 63 * mib, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chunkWorkerCount(c.workers, c.chunks, c.recording, c.chunkBytes), c.expected)
            << c.workers << " workers, " << c.chunks << " chunks, " << c.recording / mib
            << " MiB recording";
    }
}

TEST(ChunkMemoryTest, AChunkHoldsItsCachesEncoderOutputAndAlignmentWeights) {
    using namespace parlet::testing;
    TextDecoder decoder;
    EXPECT_EQ(chunkDecodingBytes(decoder), std::nullopt);
    decoder.setModel(std::make_shared<ScriptedDecoderModel>(ScriptedDecoderModel::favouring({})));
    // Half floats: keys and values over the frames and over the tokens, the encoder output
    // (width 4) and one alignment weight per token and frame.
    const int64_t expected = 2 * (2 * embedDim * frames + 2 * embedDim * sequenceLength +
                                  4 * frames + sequenceLength * frames);
    EXPECT_EQ(chunkDecodingBytes(decoder), expected);
}
