// The encoder's attention on AMX tile registers: the products of a head's queries with its keys
// and of the probabilities with its values, 16 query rows at a time. Compiled with AMX flags (see
// the library's CMakeLists.txt); the table points here only after the CPU check, which also asks
// Linux for the tile state.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include "engine/core/ml/kernels/Bf16Rows.h"
#include "engine/core/ml/kernels/Kernels.h"

namespace korvan::isa_amx {
namespace {

using namespace bf16rows;

constexpr std::size_t kRows = 16;      // a tile's rows
constexpr std::size_t kKeyBlock = 128; // keys scored before their values are summed
constexpr std::size_t kTileWords = 16; // 32-bit words in a tile row (64 bytes)

// Every tile 16 rows of 64 bytes. Tiles 0-1: scores of 32 keys; 2-5: 64 output features; 6: the
// left operand (query or probability pairs); 7: the right one (key or value pairs).
struct alignas(64) TileConfig {
    uint8_t palette = 1;
    uint8_t startRow = 0;
    uint8_t reserved[14] = {};
    uint16_t bytesPerRow[16] = {};
    uint8_t rows[16] = {};
};

void configureTiles() {
    TileConfig config;
    for (int t = 0; t < 8; ++t) {
        config.bytesPerRow[t] = 64;
        config.rows[t] = kRows;
    }
    _tile_loadconfig(&config);
}

// scores[16][kKeyBlock] for keys j0 .. j0 + n (n a multiple of 32) of queries qPairs[16][half].
void scoreKeys(const uint32_t* qPairs, std::size_t half, const uint32_t* keyWords,
               std::size_t keyStride, std::size_t j0, std::size_t n, float* scores) {
    for (std::size_t j = 0; j < n; j += 2 * kTileWords) {
        _tile_zero(0);
        _tile_zero(1);
        for (std::size_t p = 0; p < half; p += kTileWords) {
            const uint32_t* keys = keyWords + p * keyStride + j0 + j;
            _tile_loadd(6, qPairs + p, half * 4);
            _tile_loadd(7, keys, keyStride * 4);
            _tile_dpbf16ps(0, 6, 7);
            _tile_loadd(7, keys + kTileWords, keyStride * 4);
            _tile_dpbf16ps(1, 6, 7);
        }
        _tile_stored(0, scores + j, kKeyBlock * 4);
        _tile_stored(1, scores + j + kTileWords, kKeyBlock * 4);
    }
}

// sum[16][64] = probabilities pPairs[16][kKeyBlock / 2] of keys j0 .. j0 + n times their values,
// features c0 .. c0 + 64.
void sumValues(const uint32_t* pPairs, const uint32_t* valueWords, std::size_t d, std::size_t j0,
               std::size_t n, std::size_t c0, float* sum) {
    _tile_zero(2);
    _tile_zero(3);
    _tile_zero(4);
    _tile_zero(5);
    for (std::size_t q = 0; q < n / 2; q += kTileWords) {
        const uint32_t* values = valueWords + (j0 / 2 + q) * d + c0;
        _tile_loadd(6, pPairs + q, kKeyBlock / 2 * 4);
        _tile_loadd(7, values, d * 4);
        _tile_dpbf16ps(2, 6, 7);
        _tile_loadd(7, values + 16, d * 4);
        _tile_dpbf16ps(3, 6, 7);
        _tile_loadd(7, values + 32, d * 4);
        _tile_dpbf16ps(4, 6, 7);
        _tile_loadd(7, values + 48, d * 4);
        _tile_dpbf16ps(5, 6, 7);
    }
    _tile_stored(2, sum, 64 * 4);
    _tile_stored(3, sum + 16, 64 * 4);
    _tile_stored(4, sum + 32, 64 * 4);
    _tile_stored(5, sum + 48, 64 * 4);
}

void attentionTiles(const AttentionBf16Args& a, float* scratch) {
    const std::size_t d = a.d;
    const std::size_t half = d / 2;
    auto* qPairs = reinterpret_cast<uint32_t*>(scratch);                    // [kRows][d/2]
    float* acc = scratch + kRows * half;                                    // [kRows][d]
    float* scores = acc + kRows * d;                                        // [kRows][kKeyBlock]
    auto* pPairs = reinterpret_cast<uint32_t*>(scores + kRows * kKeyBlock); // [kRows][kb/2]
    float* sum = scores + kRows * kKeyBlock + kRows * kKeyBlock / 2;        // [kRows][64]
    const auto* keyWords = reinterpret_cast<const uint32_t*>(a.keys);
    const auto* valueWords = reinterpret_cast<const uint32_t*>(a.values);
    configureTiles();
    for (std::size_t i0 = 0; i0 < a.nq; i0 += kRows) {
        const std::size_t rows = a.nq - i0 < kRows ? a.nq - i0 : kRows;
        float runMax[kRows], runSum[kRows];
        startRows(a, i0, rows, kRows, qPairs, acc, runMax, runSum);
        for (std::size_t j0 = 0; j0 < a.nk; j0 += kKeyBlock) {
            const std::size_t nb = a.nk - j0 < kKeyBlock ? a.nk - j0 : kKeyBlock;
            const std::size_t nbPadded = (nb + kBf16KeyAlign - 1) / kBf16KeyAlign * kBf16KeyAlign;
            scoreKeys(qPairs, half, keyWords, a.keyStride, j0, nbPadded, scores);
            float rowScale[kRows];
            softmaxBlock(scores, kKeyBlock, kRows, nb, nbPadded, runMax, runSum, rowScale, pPairs);
            for (std::size_t c0 = 0; c0 < d; c0 += 64) {
                sumValues(pPairs, valueWords, d, j0, nbPadded, c0, sum);
                for (std::size_t r = 0; r < kRows; ++r) {
                    const __m512 sc = _mm512_set1_ps(rowScale[r]);
                    for (std::size_t v = 0; v < 64; v += 16) {
                        float* out = acc + r * d + c0 + v;
                        _mm512_storeu_ps(out, _mm512_fmadd_ps(_mm512_loadu_ps(out), sc,
                                                              _mm512_loadu_ps(sum + r * 64 + v)));
                    }
                }
            }
        }
        finishRows(a, i0, rows, acc, runSum);
    }
    _tile_release();
}

} // namespace

// Called through the table built in Kernels.cpp (compiled for the baseline).
void attention(const AttentionBf16Args& args, float* scratch) {
    attentionTiles(args, scratch);
}

} // namespace korvan::isa_amx
