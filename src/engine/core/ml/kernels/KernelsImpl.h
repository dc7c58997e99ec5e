#pragma once

// Kernel bodies written once over a vector type `Vec` (VecAvx2.h or VecAvx512.h). Each ISA
// translation unit includes this inside its own namespace and is compiled with its own flags, so
// nothing here may pull in standard-library templates (they would be merged across the units).
//
// Expects, before inclusion: namespace korvan::isa_xxx { struct Vec; } and "Kernels.h".

namespace scalar {

inline float fromHalf(uint16_t h) {
    return _cvtsh_ss(h);
}
inline uint16_t toHalf(float f) {
    return _cvtss_sh(f, _MM_FROUND_TO_NEAREST_INT);
}
inline float fromBf16(uint16_t h) {
    uint32_t bits = static_cast<uint32_t>(h) << 16;
    float f;
    __builtin_memcpy(&f, &bits, sizeof f);
    return f;
}
inline uint16_t toBf16(float f) {
    uint32_t bits;
    __builtin_memcpy(&bits, &f, sizeof bits);
    bits += 0x7fffu + ((bits >> 16) & 1u);
    return static_cast<uint16_t>(bits >> 16);
}
inline float maxf(float a, float b) {
    return a > b ? a : b;
}
inline std::size_t minz(std::size_t a, std::size_t b) {
    return a < b ? a : b;
}

} // namespace scalar

// Element loaders so that one kernel body serves every weight type.
struct LoadF32 {
    using T = float;
    static Vec::F vec(const float* p) { return Vec::load(p); }
    static float one(const float* p) { return *p; }
};
struct LoadF16 {
    using T = uint16_t;
    static Vec::F vec(const uint16_t* p) { return Vec::loadF16(p); }
    static float one(const uint16_t* p) { return scalar::fromHalf(*p); }
};
struct LoadBf16 {
    using T = uint16_t;
    static Vec::F vec(const uint16_t* p) { return Vec::loadBf16(p); }
    static float one(const uint16_t* p) { return scalar::fromBf16(*p); }
};
struct LoadInt8 {
    using T = int8_t;
    static Vec::F vec(const int8_t* p) { return Vec::loadInt8(p); }
    static float one(const int8_t* p) { return static_cast<float>(*p); }
};

// One tile of products: RW weight rows against RX rows of x. Every dot product is a single
// accumulator over k in vector steps, reduced and finished with the scalar tail in the same order
// whatever the tile's shape, so a row's result never depends on the rows it is computed with (a
// window decodes alike alone or in a batch). Each weight vector is loaded once per tile. `ahead`,
// when given, is a later tile's weights, fetched into the cache while this one computes.
template <typename L, std::size_t RW, std::size_t RX>
void gemmTile(const float* x, std::size_t ldx, const typename L::T* w, const float* scale,
              std::size_t k, float* y, std::size_t ldy, const typename L::T* ahead = nullptr) {
    constexpr std::size_t W = Vec::width;
    const std::size_t kv = k - k % W;
    Vec::F a[RX][RW];
    for (std::size_t i = 0; i < RX; ++i) {
        for (std::size_t j = 0; j < RW; ++j) {
            a[i][j] = Vec::zero();
        }
    }
    for (std::size_t c = 0; c < kv; c += W) {
        Vec::F wv[RW];
        for (std::size_t j = 0; j < RW; ++j) {
            wv[j] = L::vec(w + j * k + c);
            if (ahead) {
                __builtin_prefetch(ahead + j * k + c, 0, 2);
            }
        }
        for (std::size_t i = 0; i < RX; ++i) {
            const Vec::F xv = Vec::load(x + i * ldx + c);
            for (std::size_t j = 0; j < RW; ++j) {
                a[i][j] = Vec::fma(xv, wv[j], a[i][j]);
            }
        }
    }
    for (std::size_t i = 0; i < RX; ++i) {
        for (std::size_t j = 0; j < RW; ++j) {
            float s = Vec::reduceAdd(a[i][j]);
            for (std::size_t c = kv; c < k; ++c) {
                s += x[i * ldx + c] * L::one(w + j * k + c);
            }
            y[i * ldy + j] = scale ? s * scale[j] : s;
        }
    }
}

constexpr std::size_t kPrefetchRows = 16;

// y[i][r] = dot(row i of x, row r of w) * (scale ? scale[r] : 1) for i < m, r < rows. Tiles of
// four weight rows by Vec::tileRows rows of x; a tile's weights stay in L1 while every row of x
// passes over them, so m rows cost one read of the weights from memory.
template <typename L>
void gemm(const float* x, std::size_t ldx, std::size_t m, const typename L::T* w,
          const float* scale, std::size_t k, std::size_t rows, float* y, std::size_t ldy) {
    constexpr std::size_t RX = Vec::tileRows;
    std::size_t r = 0;
    for (; r + 4 <= rows; r += 4) {
        const typename L::T* wr = w + r * k;
        const float* sr = scale ? scale + r : nullptr;
        // The hardware prefetchers lose track of four interleaved short rows and a core reads
        // memory at half speed; the first pass over a tile asks for the weights kPrefetchRows on
        // into L2, where more reads can be in flight than into L1.
        const typename L::T* ahead =
            r + kPrefetchRows + 4 <= rows ? wr + kPrefetchRows * k : nullptr;
        std::size_t i = 0;
        for (; i + RX <= m; i += RX) {
            gemmTile<L, 4, RX>(x + i * ldx, ldx, wr, sr, k, y + i * ldy + r, ldy,
                               i == 0 ? ahead : nullptr);
        }
        for (; i < m; ++i) {
            gemmTile<L, 4, 1>(x + i * ldx, ldx, wr, sr, k, y + i * ldy + r, ldy,
                              i == 0 ? ahead : nullptr);
        }
    }
    for (; r < rows; ++r) {
        for (std::size_t i = 0; i < m; ++i) {
            gemmTile<L, 1, 1>(x + i * ldx, ldx, w + r * k, scale ? scale + r : nullptr, k,
                              y + i * ldy + r, ldy);
        }
    }
}

inline void gemmF32(const float* x, std::size_t ldx, std::size_t m, const float* w, std::size_t k,
                    std::size_t rows, float* y, std::size_t ldy) {
    gemm<LoadF32>(x, ldx, m, w, nullptr, k, rows, y, ldy);
}
inline void gemmF16(const float* x, std::size_t ldx, std::size_t m, const uint16_t* w,
                    std::size_t k, std::size_t rows, float* y, std::size_t ldy) {
    gemm<LoadF16>(x, ldx, m, w, nullptr, k, rows, y, ldy);
}
inline void gemmInt8(const float* x, std::size_t ldx, std::size_t m, const int8_t* w,
                     const float* scale, std::size_t k, std::size_t rows, float* y,
                     std::size_t ldy) {
    gemm<LoadInt8>(x, ldx, m, w, scale, k, rows, y, ldy);
}

inline void gemvF32(const float* x, const float* w, std::size_t k, std::size_t rows, float* y) {
    gemm<LoadF32>(x, k, 1, w, nullptr, k, rows, y, rows);
}
inline void gemvF16(const float* x, const uint16_t* w, std::size_t k, std::size_t rows, float* y) {
    gemm<LoadF16>(x, k, 1, w, nullptr, k, rows, y, rows);
}
inline void gemvBf16(const float* x, const uint16_t* w, std::size_t k, std::size_t rows, float* y) {
    gemm<LoadBf16>(x, k, 1, w, nullptr, k, rows, y, rows);
}
inline void gemvInt8(const float* x, const int8_t* w, const float* scale, std::size_t k,
                     std::size_t rows, float* y) {
    gemm<LoadInt8>(x, k, 1, w, scale, k, rows, y, rows);
}

inline void f32ToF16(const float* src, uint16_t* dst, std::size_t n) {
    std::size_t i = 0;
    for (; i + Vec::width <= n; i += Vec::width) {
        Vec::storeF16(dst + i, Vec::load(src + i));
    }
    for (; i < n; ++i) {
        dst[i] = scalar::toHalf(src[i]);
    }
}
inline void f16ToF32(const uint16_t* src, float* dst, std::size_t n) {
    std::size_t i = 0;
    for (; i + Vec::width <= n; i += Vec::width) {
        Vec::store(dst + i, Vec::loadF16(src + i));
    }
    for (; i < n; ++i) {
        dst[i] = scalar::fromHalf(src[i]);
    }
}
inline void f32ToBf16(const float* src, uint16_t* dst, std::size_t n) {
    std::size_t i = 0;
    for (; i + Vec::width <= n; i += Vec::width) {
        Vec::storeBf16(dst + i, Vec::load(src + i));
    }
    for (; i < n; ++i) {
        dst[i] = scalar::toBf16(src[i]);
    }
}
inline void bf16ToF32(const uint16_t* src, float* dst, std::size_t n) {
    std::size_t i = 0;
    for (; i + Vec::width <= n; i += Vec::width) {
        Vec::store(dst + i, Vec::loadBf16(src + i));
    }
    for (; i < n; ++i) {
        dst[i] = scalar::fromBf16(src[i]);
    }
}
inline void int8ToF32(const int8_t* src, float scale, float* dst, std::size_t n) {
    std::size_t i = 0;
    const Vec::F s = Vec::set1(scale);
    for (; i + Vec::width <= n; i += Vec::width) {
        Vec::store(dst + i, Vec::mul(Vec::loadInt8(src + i), s));
    }
    for (; i < n; ++i) {
        dst[i] = static_cast<float>(src[i]) * scale;
    }
}

inline float quantizeInt8(const float* src, int8_t* dst, std::size_t n) {
    float largest = 0.0f;
    std::size_t i = 0;
    Vec::F m = Vec::zero();
    for (; i + Vec::width <= n; i += Vec::width) {
        m = Vec::max(m, Vec::abs(Vec::load(src + i)));
    }
    largest = Vec::reduceMax(m);
    for (; i < n; ++i) {
        largest = scalar::maxf(largest, __builtin_fabsf(src[i]));
    }
    const float scale = largest > 0.0f ? largest / 127.0f : 1.0f;
    const Vec::F inverse = Vec::set1(1.0f / scale);
    for (i = 0; i + Vec::width <= n; i += Vec::width) {
        Vec::storeInt8(dst + i, Vec::mul(Vec::load(src + i), inverse));
    }
    for (; i < n; ++i) {
        dst[i] = static_cast<int8_t>(__builtin_nearbyintf(src[i] / scale));
    }
    return scale;
}

inline float sum(const float* x, std::size_t n) {
    std::size_t i = 0;
    Vec::F a = Vec::zero();
    for (; i + Vec::width <= n; i += Vec::width) {
        a = Vec::add(a, Vec::load(x + i));
    }
    float s = Vec::reduceAdd(a);
    for (; i < n; ++i) {
        s += x[i];
    }
    return s;
}

inline void layerNormRow(const float* x, const float* gamma, const float* beta, float* y,
                         std::size_t n, float eps) {
    const float mean = sum(x, n) / static_cast<float>(n);
    const Vec::F m = Vec::set1(mean);
    std::size_t i = 0;
    Vec::F acc = Vec::zero();
    for (; i + Vec::width <= n; i += Vec::width) {
        Vec::F d = Vec::sub(Vec::load(x + i), m);
        acc = Vec::fma(d, d, acc);
    }
    float var = Vec::reduceAdd(acc);
    for (; i < n; ++i) {
        var += (x[i] - mean) * (x[i] - mean);
    }
    var /= static_cast<float>(n);
    const float inv = 1.0f / __builtin_sqrtf(var + eps);
    const Vec::F iv = Vec::set1(inv);
    for (i = 0; i + Vec::width <= n; i += Vec::width) {
        Vec::F d = Vec::mul(Vec::sub(Vec::load(x + i), m), iv);
        Vec::store(y + i, Vec::fma(d, Vec::load(gamma + i), Vec::load(beta + i)));
    }
    for (; i < n; ++i) {
        y[i] = (x[i] - mean) * inv * gamma[i] + beta[i];
    }
}

// erf by Abramowitz and Stegun 7.1.26 (absolute error below 1.5e-7).
inline Vec::F erf(Vec::F x) {
    const Vec::F ax = Vec::abs(x);
    const Vec::F t =
        Vec::div(Vec::set1(1.0f), Vec::fma(Vec::set1(0.3275911f), ax, Vec::set1(1.0f)));
    Vec::F p = Vec::set1(1.061405429f);
    p = Vec::fma(p, t, Vec::set1(-1.453152027f));
    p = Vec::fma(p, t, Vec::set1(1.421413741f));
    p = Vec::fma(p, t, Vec::set1(-0.284496736f));
    p = Vec::fma(p, t, Vec::set1(0.254829592f));
    p = Vec::mul(p, t);
    const Vec::F e = Vec::exp(Vec::mul(Vec::sub(Vec::zero(), ax), ax));
    const Vec::F r = Vec::sub(Vec::set1(1.0f), Vec::mul(p, e));
    return Vec::copySign(r, x);
}

inline void gelu(float* x, std::size_t n) {
    const Vec::F half = Vec::set1(0.5f);
    const Vec::F invSqrt2 = Vec::set1(0.70710678118654752f);
    std::size_t i = 0;
    for (; i + Vec::width <= n; i += Vec::width) {
        Vec::F v = Vec::load(x + i);
        Vec::F e = erf(Vec::mul(v, invSqrt2));
        Vec::store(x + i, Vec::mul(Vec::mul(half, v), Vec::add(Vec::set1(1.0f), e)));
    }
    if (i < n) {
        float tail[Vec::width] = {};
        for (std::size_t j = i; j < n; ++j) {
            tail[j - i] = x[j];
        }
        Vec::F v = Vec::load(tail);
        Vec::F e = erf(Vec::mul(v, invSqrt2));
        Vec::store(tail, Vec::mul(Vec::mul(half, v), Vec::add(Vec::set1(1.0f), e)));
        for (std::size_t j = i; j < n; ++j) {
            x[j] = tail[j - i];
        }
    }
}

// Writes e^(x - shift) over n values in place and returns their sum.
inline float expShiftedInPlace(float* x, std::size_t n, float shift) {
    const Vec::F s = Vec::set1(shift);
    Vec::F acc = Vec::zero();
    std::size_t i = 0;
    for (; i + Vec::width <= n; i += Vec::width) {
        Vec::F e = Vec::exp(Vec::sub(Vec::load(x + i), s));
        Vec::store(x + i, e);
        acc = Vec::add(acc, e);
    }
    float total = Vec::reduceAdd(acc);
    if (i < n) {
        float tail[Vec::width];
        for (std::size_t j = 0; j < Vec::width; ++j) {
            tail[j] = i + j < n ? x[i + j] : shift;
        }
        Vec::store(tail, Vec::exp(Vec::sub(Vec::load(tail), s)));
        for (std::size_t j = i; j < n; ++j) {
            x[j] = tail[j - i];
            total += tail[j - i];
        }
    }
    return total;
}

inline float maxOf(const float* x, std::size_t n) {
    float m = -__builtin_inff();
    std::size_t i = 0;
    if (n >= Vec::width) {
        Vec::F a = Vec::load(x);
        for (i = Vec::width; i + Vec::width <= n; i += Vec::width) {
            a = Vec::max(a, Vec::load(x + i));
        }
        m = Vec::reduceMax(a);
    }
    for (; i < n; ++i) {
        m = scalar::maxf(m, x[i]);
    }
    return m;
}

inline void softmaxRow(float* x, std::size_t n) {
    if (n == 0) {
        return;
    }
    const float m = maxOf(x, n);
    const float total = expShiftedInPlace(x, n, m);
    const Vec::F inv = Vec::set1(1.0f / total);
    std::size_t i = 0;
    for (; i + Vec::width <= n; i += Vec::width) {
        Vec::store(x + i, Vec::mul(Vec::load(x + i), inv));
    }
    for (; i < n; ++i) {
        x[i] /= total;
    }
}

inline void addInPlace(float* y, const float* x, std::size_t n) {
    std::size_t i = 0;
    for (; i + Vec::width <= n; i += Vec::width) {
        Vec::store(y + i, Vec::add(Vec::load(y + i), Vec::load(x + i)));
    }
    for (; i < n; ++i) {
        y[i] += x[i];
    }
}

inline void axpy(float a, const float* x, float* y, std::size_t n) {
    const Vec::F av = Vec::set1(a);
    std::size_t i = 0;
    for (; i + Vec::width <= n; i += Vec::width) {
        Vec::store(y + i, Vec::fma(av, Vec::load(x + i), Vec::load(y + i)));
    }
    for (; i < n; ++i) {
        y[i] += a * x[i];
    }
}

// Fused attention. Query rows go in groups of kRows (a single row alone, as a decoder step has);
// keys in blocks of kKeyBlock. For each block: scores = q·kt (vector over keys), running maximum
// and sum per row (online softmax), the output accumulator rescaled and fed with p·v. Scores of
// the whole row are never stored.
constexpr std::size_t kRows = 4;
constexpr std::size_t kKeyBlock = 256;

template <typename L, std::size_t R>
void attentionGroup(const AttentionArgs<typename L::T>& a, std::size_t i0, float* scratch) {
    constexpr std::size_t W = Vec::width;
    const std::size_t d = a.d;
    float* qs = scratch;                      // [R][d] scaled queries
    float* acc = qs + kRows * d;              // [R][d] output accumulators
    float* scores = acc + kRows * d;          // [R][kKeyBlock]
    float* vrow = scores + kRows * kKeyBlock; // [d] one value row in f32 (tails)
    const float negInf = -__builtin_inff();

    float rowMax[R];
    float rowSum[R];
    for (std::size_t r = 0; r < R; ++r) {
        rowMax[r] = negInf;
        rowSum[r] = 0.0f;
        for (std::size_t c = 0; c < d; ++c) {
            qs[r * d + c] = a.q[(i0 + r) * a.ldq + c] * a.scale;
            acc[r * d + c] = 0.0f;
        }
    }
    std::size_t keyEnd = a.nk;
    if (a.causal) {
        keyEnd = scalar::minz(a.nk, i0 + R - 1 + a.causalShift + 1);
    }
    for (std::size_t j0 = 0; j0 < keyEnd; j0 += kKeyBlock) {
        const std::size_t nb = scalar::minz(kKeyBlock, keyEnd - j0);
        const std::size_t nbv = nb - nb % W;
        for (std::size_t j = 0; j < nbv; j += W) {
            Vec::F s[R];
            for (std::size_t r = 0; r < R; ++r) {
                s[r] = Vec::zero();
            }
            const typename L::T* kcol = a.kt + j0 + j;
            for (std::size_t c = 0; c < d; ++c) {
                const Vec::F kv = L::vec(kcol + c * a.ldkt);
                for (std::size_t r = 0; r < R; ++r) {
                    s[r] = Vec::fma(Vec::set1(qs[r * d + c]), kv, s[r]);
                }
            }
            for (std::size_t r = 0; r < R; ++r) {
                Vec::store(scores + r * kKeyBlock + j, s[r]);
            }
        }
        for (std::size_t j = nbv; j < nb; ++j) {
            float s[R] = {};
            for (std::size_t c = 0; c < d; ++c) {
                const float kv = L::one(a.kt + c * a.ldkt + j0 + j);
                for (std::size_t r = 0; r < R; ++r) {
                    s[r] += qs[r * d + c] * kv;
                }
            }
            for (std::size_t r = 0; r < R; ++r) {
                scores[r * kKeyBlock + j] = s[r];
            }
        }
        // Masks, then the online softmax update per row.
        float rowScale[R];
        for (std::size_t r = 0; r < R; ++r) {
            float* s = scores + r * kKeyBlock;
            if (a.keyBias) {
                addInPlace(s, a.keyBias + j0, nb);
            }
            std::size_t visible = nb;
            if (a.causal) {
                const std::size_t last = i0 + r + a.causalShift; // last visible key
                visible = last < j0 ? 0 : scalar::minz(nb, last - j0 + 1);
            }
            const float blockMax = visible ? maxOf(s, visible) : negInf;
            const float newMax = scalar::maxf(rowMax[r], blockMax);
            if (newMax == negInf) {
                rowScale[r] = 1.0f;
                for (std::size_t j = 0; j < nb; ++j) {
                    s[j] = 0.0f;
                }
                continue;
            }
            rowScale[r] = rowMax[r] == negInf ? 0.0f : __builtin_expf(rowMax[r] - newMax);
            const float blockSum = expShiftedInPlace(s, visible, newMax);
            for (std::size_t j = visible; j < nb; ++j) {
                s[j] = 0.0f;
            }
            rowSum[r] = rowSum[r] * rowScale[r] + blockSum;
            rowMax[r] = newMax;
        }
        // acc = acc * rowScale + p · v, a vector of features at a time.
        const std::size_t dv = d - d % W;
        for (std::size_t c = 0; c < dv; c += W) {
            Vec::F o[R];
            for (std::size_t r = 0; r < R; ++r) {
                o[r] = Vec::mul(Vec::load(acc + r * d + c), Vec::set1(rowScale[r]));
            }
            const typename L::T* vcol = a.v + j0 * a.ldv + c;
            for (std::size_t j = 0; j < nb; ++j) {
                const Vec::F vv = L::vec(vcol + j * a.ldv);
                for (std::size_t r = 0; r < R; ++r) {
                    o[r] = Vec::fma(Vec::set1(scores[r * kKeyBlock + j]), vv, o[r]);
                }
            }
            for (std::size_t r = 0; r < R; ++r) {
                Vec::store(acc + r * d + c, o[r]);
            }
        }
        if (dv < d) {
            for (std::size_t r = 0; r < R; ++r) {
                for (std::size_t c = dv; c < d; ++c) {
                    acc[r * d + c] *= rowScale[r];
                }
            }
            for (std::size_t j = 0; j < nb; ++j) {
                for (std::size_t c = dv; c < d; ++c) {
                    vrow[c] = L::one(a.v + (j0 + j) * a.ldv + c);
                }
                for (std::size_t r = 0; r < R; ++r) {
                    const float p = scores[r * kKeyBlock + j];
                    for (std::size_t c = dv; c < d; ++c) {
                        acc[r * d + c] += p * vrow[c];
                    }
                }
            }
        }
    }
    for (std::size_t r = 0; r < R; ++r) {
        const float inv = rowSum[r] > 0.0f ? 1.0f / rowSum[r] : 0.0f;
        float* o = a.out + (i0 + r) * a.ldo;
        for (std::size_t c = 0; c < d; ++c) {
            o[c] = acc[r * d + c] * inv;
        }
    }
}

// A single query row, as a decoder step has. Each feature row of the keys is read as one
// contiguous run per block (four rows per pass over the scores) and the values with independent
// accumulators, so the loop runs at memory speed rather than at the latency of one long chain of
// multiply-adds. Blocks of keys with an online softmax, as above.
constexpr std::size_t kOneQueryBlock = 1024;

template <typename L>
void oneQueryScores(const AttentionArgs<typename L::T>& a, const float* qs, std::size_t j0,
                    std::size_t nb, float* s) {
    constexpr std::size_t W = Vec::width;
    const std::size_t d = a.d;
    const std::size_t nbv = nb - nb % W;
    for (std::size_t j = 0; j < nb; ++j) {
        s[j] = a.keyBias ? a.keyBias[j0 + j] : 0.0f;
    }
    std::size_t c = 0;
    for (; c + 4 <= d; c += 4) {
        const typename L::T* k0 = a.kt + c * a.ldkt + j0;
        const typename L::T* k1 = k0 + a.ldkt;
        const typename L::T* k2 = k1 + a.ldkt;
        const typename L::T* k3 = k2 + a.ldkt;
        const Vec::F q0 = Vec::set1(qs[c]), q1 = Vec::set1(qs[c + 1]);
        const Vec::F q2 = Vec::set1(qs[c + 2]), q3 = Vec::set1(qs[c + 3]);
        // The next four rows are fetched into L2 meanwhile (see kPrefetchRows).
        const typename L::T* next = c + 8 <= d ? k3 + a.ldkt : nullptr;
        for (std::size_t j = 0; j < nbv; j += W) {
            if (next) {
                for (std::size_t r = 0; r < 4; ++r) {
                    __builtin_prefetch(next + r * a.ldkt + j, 0, 2);
                }
            }
            Vec::F x = Vec::fma(q0, L::vec(k0 + j), Vec::load(s + j));
            Vec::F y = Vec::mul(q1, L::vec(k1 + j));
            x = Vec::fma(q2, L::vec(k2 + j), x);
            y = Vec::fma(q3, L::vec(k3 + j), y);
            Vec::store(s + j, Vec::add(x, y));
        }
        for (std::size_t j = nbv; j < nb; ++j) {
            s[j] += qs[c] * L::one(k0 + j) + qs[c + 1] * L::one(k1 + j) +
                    qs[c + 2] * L::one(k2 + j) + qs[c + 3] * L::one(k3 + j);
        }
    }
    for (; c < d; ++c) {
        const typename L::T* kr = a.kt + c * a.ldkt + j0;
        for (std::size_t j = 0; j < nb; ++j) {
            s[j] += qs[c] * L::one(kr + j);
        }
    }
}

// acc[c] += sum over j of p[j] * v[j0 + j][c]; two keys at a time into separate accumulators.
// A head's values are short runs, one per key, far apart: the runs kValuesAhead keys on are
// fetched into L2 meanwhile.
constexpr std::size_t kValuesAhead = 16;

template <typename L>
void oneQueryValues(const AttentionArgs<typename L::T>& a, const float* p, std::size_t j0,
                    std::size_t nb, float* acc) {
    constexpr std::size_t W = Vec::width;
    const std::size_t d = a.d;
    std::size_t c = 0;
    for (; c + 2 * W <= d; c += 2 * W) {
        Vec::F e0 = Vec::load(acc + c), e1 = Vec::load(acc + c + W);
        Vec::F o0 = Vec::zero(), o1 = Vec::zero();
        const typename L::T* v = a.v + j0 * a.ldv + c;
        std::size_t j = 0;
        for (; j + 2 <= nb; j += 2) {
            if (j + kValuesAhead + 2 <= nb) {
                __builtin_prefetch(v + kValuesAhead * a.ldv, 0, 2);
                __builtin_prefetch(v + (kValuesAhead + 1) * a.ldv, 0, 2);
            }
            const Vec::F pe = Vec::set1(p[j]), po = Vec::set1(p[j + 1]);
            e0 = Vec::fma(pe, L::vec(v), e0);
            e1 = Vec::fma(pe, L::vec(v + W), e1);
            o0 = Vec::fma(po, L::vec(v + a.ldv), o0);
            o1 = Vec::fma(po, L::vec(v + a.ldv + W), o1);
            v += 2 * a.ldv;
        }
        if (j < nb) {
            const Vec::F pe = Vec::set1(p[j]);
            e0 = Vec::fma(pe, L::vec(v), e0);
            e1 = Vec::fma(pe, L::vec(v + W), e1);
        }
        Vec::store(acc + c, Vec::add(e0, o0));
        Vec::store(acc + c + W, Vec::add(e1, o1));
    }
    for (; c < d; ++c) {
        float sum = 0.0f;
        for (std::size_t j = 0; j < nb; ++j) {
            sum += p[j] * L::one(a.v + (j0 + j) * a.ldv + c);
        }
        acc[c] += sum;
    }
}

template <typename L>
void attentionOneQuery(const AttentionArgs<typename L::T>& a, float* scratch) {
    const std::size_t d = a.d;
    float* qs = scratch;     // [d] scaled query
    float* acc = qs + d;     // [d] output accumulator
    float* scores = acc + d; // [kOneQueryBlock]
    const float negInf = -__builtin_inff();
    for (std::size_t c = 0; c < d; ++c) {
        qs[c] = a.q[c] * a.scale;
        acc[c] = 0.0f;
    }
    const std::size_t keyEnd = a.causal ? scalar::minz(a.nk, a.causalShift + 1) : a.nk;
    float runMax = negInf;
    float runSum = 0.0f;
    for (std::size_t j0 = 0; j0 < keyEnd; j0 += kOneQueryBlock) {
        const std::size_t nb = scalar::minz(kOneQueryBlock, keyEnd - j0);
        oneQueryScores<L>(a, qs, j0, nb, scores);
        if (a.weights) {
            __builtin_memcpy(a.weights + j0, scores, nb * sizeof(float));
        }
        const float newMax = scalar::maxf(runMax, maxOf(scores, nb));
        if (newMax == negInf) {
            continue;
        }
        const float rescale = runMax == negInf ? 0.0f : __builtin_expf(runMax - newMax);
        const float blockSum = expShiftedInPlace(scores, nb, newMax);
        for (std::size_t c = 0; c < d; ++c) {
            acc[c] *= rescale;
        }
        runSum = runSum * rescale + blockSum;
        runMax = newMax;
        oneQueryValues<L>(a, scores, j0, nb, acc);
    }
    const float inv = runSum > 0.0f ? 1.0f / runSum : 0.0f;
    for (std::size_t c = 0; c < d; ++c) {
        a.out[c] = acc[c] * inv;
    }
    if (a.weights) {
        // The raw scores kept above become the final softmax, one more pass over nk floats
        // instead of a second pass over the keys.
        if (runSum > 0.0f) {
            expShiftedInPlace(a.weights, keyEnd, runMax);
            for (std::size_t j = 0; j < keyEnd; ++j) {
                a.weights[j] *= inv;
            }
        }
        for (std::size_t j = runSum > 0.0f ? keyEnd : 0; j < a.nk; ++j) {
            a.weights[j] = 0.0f;
        }
    }
}

template <typename L>
void attention(const AttentionArgs<typename L::T>& a, float* scratch) {
    if (a.nq == 1) {
        attentionOneQuery<L>(a, scratch);
        return;
    }
    std::size_t i0 = 0;
    for (; i0 + kRows <= a.nq; i0 += kRows) {
        attentionGroup<L, kRows>(a, i0, scratch);
    }
    for (; i0 < a.nq; ++i0) {
        attentionGroup<L, 1>(a, i0, scratch);
    }
}

inline void attentionF32(const AttentionArgs<float>& a, float* scratch) {
    attention<LoadF32>(a, scratch);
}
inline void attentionF16(const AttentionArgs<uint16_t>& a, float* scratch) {
    attention<LoadF16>(a, scratch);
}

constexpr KernelTable makeTable(IsaLevel level) {
    KernelTable t{};
    t.level = level;
    t.gemvF32 = gemvF32;
    t.gemvF16 = gemvF16;
    t.gemvBf16 = gemvBf16;
    t.gemvInt8 = gemvInt8;
    t.gemmF32 = gemmF32;
    t.gemmF16 = gemmF16;
    t.gemmInt8 = gemmInt8;
    t.f32ToF16 = f32ToF16;
    t.f16ToF32 = f16ToF32;
    t.f32ToBf16 = f32ToBf16;
    t.bf16ToF32 = bf16ToF32;
    t.int8ToF32 = int8ToF32;
    t.quantizeInt8 = quantizeInt8;
    t.layerNormRow = layerNormRow;
    t.gelu = gelu;
    t.softmaxRow = softmaxRow;
    t.addInPlace = addInPlace;
    t.axpy = axpy;
    t.attentionF32 = attentionF32;
    t.attentionF16 = attentionF16;
    return t;
}
