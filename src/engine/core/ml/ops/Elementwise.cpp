/*
 * Row and elementwise ops that split their work over the shared compute pool and run each piece
 * with the kernel table's row or span routine; small inputs stay in a single piece, so
 * parallelRanges calls the body inline.
 */
#include "engine/core/ml/ops/Elementwise.h"

#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/ops/Parallel.h"

namespace korvan {

namespace {
// Below this many values the work is not worth handing to the pool.
constexpr std::size_t kSerialLimit = 1 << 14;

std::size_t rowGrain(std::size_t rows, std::size_t width) {
    // Large inputs get about 16 pieces: 1500 rows of 512 give 768000 values, grain 94, hence 16
    // pieces.
    return rows * width < kSerialLimit ? rows : (rows + 15) / 16;
}
} // namespace

void layerNorm(const float* x, std::size_t rows, std::size_t width, std::size_t ldx,
               const float* gamma, const float* beta, float* y, std::size_t ldy, float eps) {
    const KernelTable& k = kernels();
    parallelRanges(rows, rowGrain(rows, width), [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            k.layerNormRow(x + r * ldx, gamma, beta, y + r * ldy, width, eps);
        }
    });
}

void gelu(float* x, std::size_t n) {
    const KernelTable& k = kernels();
    // Roughly n/16 rounded up to a multiple of 16, so every piece but the last holds a multiple of
    // 16 values: n = 100000 gives grain 6256 and 16 pieces.
    const std::size_t grain = n < kSerialLimit ? n : (n / 16 + 15) / 16 * 16;
    parallelRanges(n, grain,
                   [&](std::size_t begin, std::size_t end) { k.gelu(x + begin, end - begin); });
}

void softmax(float* x, std::size_t rows, std::size_t width, std::size_t ldx) {
    const KernelTable& k = kernels();
    parallelRanges(rows, rowGrain(rows, width), [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            k.softmaxRow(x + r * ldx, width);
        }
    });
}

void addInPlace(float* y, const float* x, std::size_t n) {
    const KernelTable& k = kernels();
    const std::size_t grain = n < kSerialLimit ? n : (n / 16 + 15) / 16 * 16;
    parallelRanges(n, grain, [&](std::size_t begin, std::size_t end) {
        k.addInPlace(y + begin, x + begin, end - begin);
    });
}

} // namespace korvan
