/*
 * Transposes a strided rows × cols matrix into dst[c][r] with stride ldd, optionally converting
 * between float and IEEE half on the way. Columns are split over the pool in pieces of 256. Each
 * piece walks the rows in tiles of 32, widening them into a float tile, then gathers each column
 * and narrows it into its destination row.
 */
#include "engine/core/ml/ops/Transpose.h"

#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/ops/Parallel.h"

namespace korvan {
namespace {

constexpr std::size_t kTile = 32;

// Tiles of kTile source rows are converted to float, then written column by column.
template <typename In, typename Out, typename Widen, typename Narrow>
void run(const In* src, std::size_t rows, std::size_t cols, std::size_t lds, Out* dst,
         std::size_t ldd, Widen widen, Narrow narrow) {
    // The grain equals the tile width, so c1 − c0 never exceeds 256 and each row fits its slot in
    // the 32 × 256 float tile.
    parallelRanges(cols, 256, [&](std::size_t c0, std::size_t c1) {
        float tile[kTile * 256];
        float column[kTile];
        for (std::size_t r0 = 0; r0 < rows; r0 += kTile) {
            // The last tile may be short: 70 rows give tiles of 32, 32 and 6.
            const std::size_t nr = rows - r0 < kTile ? rows - r0 : kTile;
            for (std::size_t r = 0; r < nr; ++r) {
                widen(src + (r0 + r) * lds + c0, tile + r * 256, c1 - c0);
            }
            for (std::size_t c = c0; c < c1; ++c) {
                for (std::size_t r = 0; r < nr; ++r) {
                    column[r] = tile[r * 256 + (c - c0)];
                }
                narrow(column, dst + c * ldd + r0, nr);
            }
        }
    });
}

void copyFloats(const float* in, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = in[i];
    }
}

} // namespace

void transpose(const float* src, std::size_t rows, std::size_t cols, std::size_t lds, float* dst,
               std::size_t ldd) {
    run(src, rows, cols, lds, dst, ldd, copyFloats, copyFloats);
}

void transpose(const float* src, std::size_t rows, std::size_t cols, std::size_t lds, uint16_t* dst,
               std::size_t ldd) {
    const KernelTable& k = kernels();
    // Widening is a plain copy here; the conversion to half happens on each gathered column.
    run(src, rows, cols, lds, dst, ldd, copyFloats, k.f32ToF16);
}

void transpose(const uint16_t* src, std::size_t rows, std::size_t cols, std::size_t lds, float* dst,
               std::size_t ldd) {
    const KernelTable& k = kernels();
    run(src, rows, cols, lds, dst, ldd, k.f16ToF32, copyFloats);
}

} // namespace korvan
