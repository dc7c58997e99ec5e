// Kernels that need AVX512_BF16. This file and KernelsAmx.cpp alone are compiled with those flags
// (see the library's CMakeLists.txt); the table points here only after the CPU check.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include "engine/core/ml/kernels/Bf16Rows.h"
#include "engine/core/ml/kernels/Kernels.h"

namespace korvan::isa_avx512bf16 {
namespace {

using namespace bf16rows;

constexpr std::size_t kRows = 4;
constexpr std::size_t kKeyBlock = 128;
constexpr std::size_t kFeatureChunk = 64; // output features held in registers at once

void attentionBf16(const AttentionBf16Args& a, float* scratch) {
    const std::size_t d = a.d;
    const std::size_t half = d / 2;
    auto* qPairs = reinterpret_cast<uint32_t*>(scratch);                    // [kRows][d/2]
    float* acc = scratch + kRows * half;                                    // [kRows][d]
    float* scores = acc + kRows * d;                                        // [kRows][kKeyBlock]
    auto* pPairs = reinterpret_cast<uint32_t*>(scores + kRows * kKeyBlock); // [kRows][kb/2]

    for (std::size_t i0 = 0; i0 < a.nq; i0 += kRows) {
        const std::size_t rows = a.nq - i0 < kRows ? a.nq - i0 : kRows;
        float runMax[kRows], runSum[kRows];
        startRows(a, i0, rows, kRows, qPairs, acc, runMax, runSum);
        for (std::size_t j0 = 0; j0 < a.nk; j0 += kKeyBlock) {
            const std::size_t nb = a.nk - j0 < kKeyBlock ? a.nk - j0 : kKeyBlock;
            const std::size_t nbPadded = (nb + kBf16KeyAlign - 1) / kBf16KeyAlign * kBf16KeyAlign;
            // Scores: 32 keys × 4 rows per pass over the feature pairs.
            for (std::size_t j = 0; j < nbPadded; j += 32) {
                __m512 s[kRows][2];
                for (std::size_t r = 0; r < kRows; ++r) {
                    s[r][0] = _mm512_setzero_ps();
                    s[r][1] = _mm512_setzero_ps();
                }
                const uint16_t* k = a.keys + (j0 + j) * 2;
                for (std::size_t p = 0; p < half; ++p) {
                    const __m512bh k0 = asBf16(_mm512_loadu_si512(k + p * a.keyStride * 2));
                    const __m512bh k1 = asBf16(_mm512_loadu_si512(k + p * a.keyStride * 2 + 32));
                    for (std::size_t r = 0; r < kRows; ++r) {
                        const __m512bh qv =
                            asBf16(_mm512_set1_epi32(static_cast<int>(qPairs[r * half + p])));
                        s[r][0] = _mm512_dpbf16_ps(s[r][0], qv, k0);
                        s[r][1] = _mm512_dpbf16_ps(s[r][1], qv, k1);
                    }
                }
                for (std::size_t r = 0; r < kRows; ++r) {
                    _mm512_storeu_ps(scores + r * kKeyBlock + j, s[r][0]);
                    _mm512_storeu_ps(scores + r * kKeyBlock + j + 16, s[r][1]);
                }
            }
            float rowScale[kRows];
            softmaxBlock(scores, kKeyBlock, kRows, nb, nbPadded, runMax, runSum, rowScale, pPairs);
            // acc = acc · rowScale + p · v, 64 features of 4 rows in registers.
            for (std::size_t c0 = 0; c0 < d; c0 += kFeatureChunk) {
                __m512 o[kRows][4];
                for (std::size_t r = 0; r < kRows; ++r) {
                    const __m512 sc = _mm512_set1_ps(rowScale[r]);
                    for (std::size_t v = 0; v < 4; ++v) {
                        o[r][v] = _mm512_mul_ps(_mm512_loadu_ps(acc + r * d + c0 + 16 * v), sc);
                    }
                }
                const uint16_t* vp = a.values + (j0 / 2) * d * 2 + c0 * 2;
                for (std::size_t p = 0; p < nbPadded / 2; ++p) {
                    __m512bh vv[4];
                    for (std::size_t v = 0; v < 4; ++v) {
                        vv[v] = asBf16(_mm512_loadu_si512(vp + p * d * 2 + 32 * v));
                    }
                    for (std::size_t r = 0; r < kRows; ++r) {
                        const __m512bh pv = asBf16(
                            _mm512_set1_epi32(static_cast<int>(pPairs[r * (kKeyBlock / 2) + p])));
                        for (std::size_t v = 0; v < 4; ++v) {
                            o[r][v] = _mm512_dpbf16_ps(o[r][v], pv, vv[v]);
                        }
                    }
                }
                for (std::size_t r = 0; r < kRows; ++r) {
                    for (std::size_t v = 0; v < 4; ++v) {
                        _mm512_storeu_ps(acc + r * d + c0 + 16 * v, o[r][v]);
                    }
                }
            }
        }
        finishRows(a, i0, rows, acc, runSum);
    }
}

// x as the sum of two bf16 vectors (hi + lo keeps about 16 bits of each element), so that the
// dot-product instruction can take the weights as they are stored while x loses almost nothing.
void splitX(const float* x, std::size_t k, uint16_t* hi, uint16_t* lo) {
    for (std::size_t c = 0; c < k; c += 16) {
        const __mmask16 lanes = k - c >= 16 ? __mmask16(0xffff) : __mmask16((1u << (k - c)) - 1);
        const __m512 v = _mm512_maskz_loadu_ps(lanes, x + c);
        const __m256i high = reinterpret_cast<__m256i>(_mm512_cvtneps_pbh(v));
        const __m512 highF =
            _mm512_castsi512_ps(_mm512_slli_epi32(_mm512_cvtepu16_epi32(high), 16));
        const __m256i low = reinterpret_cast<__m256i>(_mm512_cvtneps_pbh(_mm512_sub_ps(v, highF)));
        _mm256_mask_storeu_epi16(hi + c, lanes, high);
        _mm256_mask_storeu_epi16(lo + c, lanes, low);
    }
}

inline __m512i loadPairs(const uint16_t* p, std::size_t available) {
    if (available >= 32) {
        return _mm512_loadu_si512(p);
    }
    return _mm512_maskz_loadu_epi16((__mmask32{1} << available) - 1, p);
}

// Four rows at a time, separate accumulators for the high and low halves of x so that eight
// independent dot-product chains hide the instruction's latency: the loop then runs at the speed
// of memory, which is what bounds a product with one input row.
void gemvBf16(const float* x, const uint16_t* w, std::size_t k, std::size_t rows, float* y) {
    constexpr std::size_t kMaxStack = 8192;
    uint16_t hiStack[kMaxStack], loStack[kMaxStack];
    uint16_t* hi = hiStack;
    uint16_t* lo = loStack;
    uint16_t* heap = nullptr;
    if (k > kMaxStack) {
        heap = new uint16_t[2 * k];
        hi = heap;
        lo = heap + k;
    }
    splitX(x, k, hi, lo);
    std::size_t r = 0;
    for (; r + 4 <= rows; r += 4) {
        const uint16_t* w0 = w + r * k;
        __m512 h[4], l[4];
        for (std::size_t i = 0; i < 4; ++i) {
            h[i] = _mm512_setzero_ps();
            l[i] = _mm512_setzero_ps();
        }
        for (std::size_t c = 0; c < k; c += 32) {
            const std::size_t available = k - c;
            const __m512bh xh = asBf16(loadPairs(hi + c, available));
            const __m512bh xl = asBf16(loadPairs(lo + c, available));
            for (std::size_t i = 0; i < 4; ++i) {
                const __m512bh wv = asBf16(loadPairs(w0 + i * k + c, available));
                h[i] = _mm512_dpbf16_ps(h[i], wv, xh);
                l[i] = _mm512_dpbf16_ps(l[i], wv, xl);
            }
        }
        for (std::size_t i = 0; i < 4; ++i) {
            y[r + i] = _mm512_reduce_add_ps(_mm512_add_ps(h[i], l[i]));
        }
    }
    for (; r < rows; ++r) {
        const uint16_t* wr = w + r * k;
        __m512 h = _mm512_setzero_ps(), l = _mm512_setzero_ps();
        for (std::size_t c = 0; c < k; c += 32) {
            const std::size_t available = k - c;
            const __m512bh wv = asBf16(loadPairs(wr + c, available));
            h = _mm512_dpbf16_ps(h, wv, asBf16(loadPairs(hi + c, available)));
            l = _mm512_dpbf16_ps(l, wv, asBf16(loadPairs(lo + c, available)));
        }
        y[r] = _mm512_reduce_add_ps(_mm512_add_ps(h, l));
    }
    delete[] heap;
}

} // namespace

// Twelve independent chains of the dot-product instruction on registers alone: each round is
// 12 instructions of 32 multiply-adds.
float dotProductPeakLoop(std::size_t rounds) {
    __m512 acc[12];
    for (auto& a : acc) {
        a = _mm512_setzero_ps();
    }
    const __m512bh x = asBf16(_mm512_set1_epi32(0x3f803f80)); // pairs of 1.0
    const __m512bh y = asBf16(_mm512_set1_epi32(0x33803380)); // pairs of 2^-24
    for (std::size_t r = 0; r < rounds; ++r) {
        for (auto& a : acc) {
            a = _mm512_dpbf16_ps(a, x, y);
        }
    }
    __m512 sum = acc[0];
    for (std::size_t i = 1; i < 12; ++i) {
        sum = _mm512_add_ps(sum, acc[i]);
    }
    return _mm512_reduce_add_ps(sum);
}

// One head's keys and values in the layout of AttentionBf16Args, keys 16 at a time: each key's
// features rounded to bf16 pairs in a small block, then every feature pair gathered across the
// 16 keys into one store. Values: two keys' rows interleaved 16 features at a time.
void packAttention(const float* k, std::size_t ldk, const float* v, std::size_t ldv, std::size_t nk,
                   std::size_t d, std::size_t stride, uint16_t* keys, uint16_t* values) {
    const std::size_t half = d / 2;
    uint32_t block[16 * 512];
    auto* keyWords = reinterpret_cast<uint32_t*>(keys);
    const __m512i rows =
        _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                           _mm512_set1_epi32(static_cast<int>(half)));
    for (std::size_t j0 = 0; j0 < stride; j0 += 16) {
        for (std::size_t j = 0; j < 16; ++j) {
            if (j0 + j < nk) {
                packPairs(k + (j0 + j) * ldk, d, block + j * half);
            } else {
                __builtin_memset(block + j * half, 0, half * sizeof(uint32_t));
            }
        }
        for (std::size_t p = 0; p < half; ++p) {
            const __m512i index = _mm512_add_epi32(rows, _mm512_set1_epi32(static_cast<int>(p)));
            _mm512_storeu_si512(keyWords + p * stride + j0,
                                _mm512_i32gather_epi32(index, block, 4));
        }
    }
    auto* valueWords = reinterpret_cast<uint32_t*>(values);
    for (std::size_t q = 0; q < stride / 2; ++q) {
        const float* even = 2 * q < nk ? v + 2 * q * ldv : nullptr;
        const float* odd = 2 * q + 1 < nk ? v + (2 * q + 1) * ldv : nullptr;
        for (std::size_t c = 0; c < d; c += 16) {
            const __m512 a = even ? _mm512_loadu_ps(even + c) : _mm512_setzero_ps();
            const __m512 b = odd ? _mm512_loadu_ps(odd + c) : _mm512_setzero_ps();
            const __m512i low =
                _mm512_cvtepu16_epi32(reinterpret_cast<__m256i>(_mm512_cvtneps_pbh(a)));
            const __m512i high =
                _mm512_cvtepu16_epi32(reinterpret_cast<__m256i>(_mm512_cvtneps_pbh(b)));
            _mm512_storeu_si512(valueWords + q * d + c,
                                _mm512_or_si512(low, _mm512_slli_epi32(high, 16)));
        }
    }
}

// Called through the table built in Kernels.cpp (compiled for the baseline).
void attention(const AttentionBf16Args& args, float* scratch) {
    attentionBf16(args, scratch);
}

void gemv(const float* x, const uint16_t* w, std::size_t k, std::size_t rows, float* y) {
    gemvBf16(x, w, k, rows, y);
}

} // namespace korvan::isa_avx512bf16
