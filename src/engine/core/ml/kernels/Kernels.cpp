#include "engine/core/ml/kernels/Kernels.h"

namespace korvan {

namespace isa_avx2 {
extern const KernelTable table;
}
namespace isa_avx512 {
extern const KernelTable table;
}
namespace isa_avx512bf16 {
float dotProductPeakLoop(std::size_t rounds);
void attention(const AttentionBf16Args& args, float* scratch);
void packAttention(const float* k, std::size_t ldk, const float* v, std::size_t ldv, std::size_t nk,
                   std::size_t d, std::size_t stride, uint16_t* keys, uint16_t* values);
void gemv(const float* x, const uint16_t* w, std::size_t k, std::size_t rows, float* y);
} // namespace isa_avx512bf16
namespace isa_amx {
void attention(const AttentionBf16Args& args, float* scratch);
}

std::size_t attentionScratchFloats(std::size_t d) {
    // Must match the layout in KernelsImpl.h: queries, accumulators, scores, one value row. The
    // single-query layout (two rows of d and a block of 1024 scores) fits inside it.
    constexpr std::size_t rows = 4;
    constexpr std::size_t keyBlock = 256;
    return 2 * rows * d + rows * keyBlock + d;
}

std::size_t attentionBf16ScratchFloats(std::size_t d) {
    // Must match KernelsBf16.cpp and KernelsAmx.cpp: query pairs, accumulators, scores,
    // probability pairs, and for the tiles a block of 64 summed features; the tiles' 16 rows need
    // the most.
    constexpr std::size_t rows = 16;
    constexpr std::size_t keyBlock = 128;
    return rows * d / 2 + rows * d + rows * keyBlock + rows * keyBlock / 2 + rows * 64;
}

const KernelTable& kernelsFor(IsaLevel level) {
    if (level > detectedIsaLevel()) {
        level = detectedIsaLevel();
    }
    static const KernelTable bf16Table = [] {
        KernelTable t = isa_avx512::table;
        t.level = IsaLevel::avx512bf16;
        t.attentionBf16 = isa_avx512bf16::attention;
        t.packAttentionBf16 = isa_avx512bf16::packAttention;
        t.gemvBf16 = isa_avx512bf16::gemv;
        return t;
    }();
    static const KernelTable amxTable = [] {
        KernelTable t = bf16Table;
        t.level = IsaLevel::amx;
        t.attentionBf16 = isa_amx::attention;
        return t;
    }();
    switch (level) {
    case IsaLevel::avx2:
        return isa_avx2::table;
    case IsaLevel::avx512:
        return isa_avx512::table;
    case IsaLevel::avx512bf16:
        return bf16Table;
    case IsaLevel::amx:
        return amxTable;
    }
    return isa_avx2::table;
}

float dotProductPeakLoop(std::size_t rounds) {
    if (detectedIsaLevel() < IsaLevel::avx512bf16) {
        return 0.0f;
    }
    return isa_avx512bf16::dotProductPeakLoop(rounds);
}

const KernelTable& kernels() {
    return kernelsFor(activeIsaLevel());
}

} // namespace korvan
