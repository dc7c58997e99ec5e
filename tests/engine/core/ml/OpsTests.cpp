/*
 * Checks the CPU math operations against plain double-precision loops: matrix products for each
 * weight storage type, a three-tap one-dimensional convolution, layer norm, GELU, softmax, fused
 * attention on float and on half-precision transposed keys, and a cap on concurrent callers. Each
 * test builds inputs with randomVector from fixed seeds and runs the operation into buffers whose
 * row strides are wider than the data. Results are compared within tolerances sized to the
 * rounding each path is allowed. The attention test lowers the instruction-set ceiling and sets it
 * back to amx after each run, so later tests see the full kernel set.
 */
#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/ops/Attention.h"
#include "engine/core/ml/ops/Conv1d.h"
#include "engine/core/ml/ops/Elementwise.h"
#include "engine/core/ml/ops/MatMul.h"
#include "engine/core/ml/ops/RunLimit.h"
#include "ml/NaiveMath.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <immintrin.h>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

namespace korvan {
namespace {

using testing::maxRelativeError;
using testing::randomVector;

// Products read the stored (rounded) weights; the reference uses the same rounded values so that
// only the arithmetic is compared. bf16 products also round the activations to bf16.
class MatMulTest
    : public ::testing::TestWithParam<std::tuple<WeightType, std::size_t, bool, Accumulate>> {};

// The reference is y = x·wᵀ (+ bias), built in double from the rows the matrix itself decodes. A
// sum of absolute products is also kept per output and scales the tolerance, so an output that
// cancels to near zero is not failed for ordinary rounding.
TEST_P(MatMulTest, MatchesNaiveProduct) {
    const auto [type, m, withBias, accumulate] = GetParam();
    // Strides ldx and ldy exceed k and n, so the operation must follow the strides and leave the
    // padding columns of y as they started.
    const std::size_t k = 70, n = 45, ldx = 75, ldy = 50;
    const auto x = randomVector(m * ldx, 1);
    const auto wf = randomVector(n * k, 2, 0.1f);
    const auto bias = randomVector(n, 3);
    WeightMatrix w;
    if (type == WeightType::int8) {
        std::vector<int8_t> q(n * k);
        std::vector<float> scales(n);
        for (std::size_t i = 0; i < n * k; ++i) {
            // i * 37 % 255 runs over 0..254, so q spans -127..127. For example, i = 0 gives -127
            // and i = 7 gives 259 % 255 - 127 = -123.
            q[i] = static_cast<int8_t>(static_cast<int>(i * 37 % 255) - 127);
        }
        for (std::size_t r = 0; r < n; ++r) {
            // Each row has its own scale, from 0.001 for row 0 up to 0.045 for row 44.
            scales[r] = 0.001f * (r + 1);
        }
        w = WeightMatrix::convert(q.data(), WeightType::int8, scales.data(), n, k, type);
    } else {
        w = WeightMatrix::fromF32(wf.data(), n, k, type);
    }
    ASSERT_EQ(w.type(), type);
    std::vector<float> y = randomVector(m * ldy, 4);
    std::vector<float> expected = y;
    std::vector<float> row(k);
    std::vector<float> magnitude(m * ldy, 0.0f);
    for (std::size_t r = 0; r < n; ++r) {
        // The reference reads the stored weights back, so f16, bf16 or int8 rounding of the
        // weights is not counted as error.
        w.rowToFloat(r, row.data());
        for (std::size_t i = 0; i < m; ++i) {
            double acc = withBias ? bias[r] : 0.0;
            double mag = 0;
            for (std::size_t c = 0; c < k; ++c) {
                acc += double(x[i * ldx + c]) * row[c];
                mag += std::abs(double(x[i * ldx + c]) * row[c]);
            }
            float& e = expected[i * ldy + r];
            // With Accumulate::yes the product is added to what y already holds; otherwise it
            // replaces it.
            e = accumulate == Accumulate::yes ? float(e + acc) : float(acc);
            magnitude[i * ldy + r] = float(mag);
        }
    }
    matmul(x.data(), m, ldx, w, withBias ? bias.data() : nullptr, y.data(), ldy, accumulate);
    // Larger products round x: to bf16 for bf16 weights, to int8 (a scale per row, so half a
    // step of largest/127 per element) for int8 weights.
    const bool bf16Activations = type == WeightType::bf16 && m > kGemvRowLimit;
    const bool int8Activations = type == WeightType::int8 && m > kStepRowLimit;
    // The bound is tolerance × (magnitude + 1e-3), so outputs whose products are all tiny still
    // get a small absolute margin.
    const double tolerance = bf16Activations ? 1e-2 : int8Activations ? 2e-2 : 1e-5;
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t r = 0; r < n; ++r) {
            EXPECT_NEAR(y[i * ldy + r], expected[i * ldy + r],
                        tolerance * (magnitude[i * ldy + r] + 1e-3))
                << "row " << i << " column " << r;
        }
        // Columns past n are not touched.
        for (std::size_t r = n; r < ldy; ++r) {
            // This check is exact: padding columns must keep their starting values bit for bit.
            EXPECT_EQ(y[i * ldy + r], expected[i * ldy + r]);
        }
    }
}

// Four types × four row counts × bias on or off × two accumulate modes gives 64 cases.
INSTANTIATE_TEST_SUITE_P(WeightTypesAndShapes, MatMulTest,
                         ::testing::Combine(::testing::Values(WeightType::f32, WeightType::f16,
                                                              WeightType::bf16, WeightType::int8),
                                            ::testing::Values(1u, 3u, 16u, 37u), ::testing::Bool(),
                                            ::testing::Values(Accumulate::no, Accumulate::yes)));

// Batched decoder steps: each row of a product of up to kStepRowLimit rows is bit for bit what
// that row alone gives, with the rows split across threads and chunks (n spans many pieces).
TEST(MatMulRowsTest, EachRowEqualsItsProductAlone) {
    // With n = 2500 the output columns span many pieces, and m sits exactly at kStepRowLimit.
    const std::size_t m = kStepRowLimit, k = 200, n = 2500;
    const auto x = randomVector(m * k, 21);
    const auto wf = randomVector(n * k, 22);
    const auto bias = randomVector(n, 23);
    const auto start = randomVector(m * n, 24);
    for (WeightType type : {WeightType::f32, WeightType::f16}) {
        const WeightMatrix w = WeightMatrix::fromF32(wf.data(), n, k, type);
        std::vector<float> together = start;
        // Row strides equal k and n here, so the rows are packed densely.
        matmul(x.data(), m, k, w, bias.data(), together.data(), n, Accumulate::yes);
        for (std::size_t i : {std::size_t{0}, std::size_t{5}, m - 1}) {
            std::vector<float> alone(start.begin() + i * n, start.begin() + (i + 1) * n);
            // A one-row product starting from the same row of start must match bytes exactly. So
            // the order of a row's float additions must not depend on how many rows run with it.
            matmul(x.data() + i * k, 1, k, w, bias.data(), alone.data(), n, Accumulate::yes);
            EXPECT_EQ(0, std::memcmp(alone.data(), together.data() + i * n, n * sizeof(float)))
                << weightTypeName(type) << " row " << i;
        }
    }
}

// Weights are laid out [out][in][tap] and samples [time][channel]. Output t reads inputs t·stride
// − 1 through t·stride + 1, with zero outside the signal. Length 11 gives 11 outputs at stride 1
// and 6 at stride 2.
TEST(Conv1dTest, MatchesNaiveConvolutionAtBothStrides) {
    const std::size_t in = 5, out = 7, length = 11;
    const auto x = randomVector(length * in, 5);
    const auto wf = randomVector(out * in * 3, 6);
    const auto bias = randomVector(out, 7);
    const auto w = Conv1dWeights::fromF32(wf.data(), bias.data(), out, in, WeightType::f32);
    for (std::size_t stride : {1u, 2u}) {
        const std::size_t outLength = conv1dOutputLength(length, stride);
        EXPECT_EQ(outLength, stride == 1 ? 11u : 6u);
        std::vector<float> y(outLength * out);
        conv1d(x.data(), length, w, stride, y.data());
        for (std::size_t t = 0; t < outLength; ++t) {
            for (std::size_t o = 0; o < out; ++o) {
                double acc = bias[o];
                for (std::size_t i = 0; i < in; ++i) {
                    for (std::size_t tap = 0; tap < 3; ++tap) {
                        // Example at stride 2, t = 5: taps read s = 9, 10 and 11, and 11 lies past
                        // the end, so it is skipped.
                        const long s = long(t * stride + tap) - 1;
                        if (s >= 0 && s < long(length)) {
                            acc += double(wf[(o * in + i) * 3 + tap]) * x[s * in + i];
                        }
                    }
                }
                EXPECT_NEAR(y[t * out + o], acc, 1e-4) << "stride " << stride << " t " << t;
            }
        }
    }
}

// Inputs are scaled by 3. The reference divides the variance by width (not width − 1) and adds
// 1e-5 under the square root.
TEST(ElementwiseTest, LayerNormGeluSoftmaxMatchNaive) {
    const std::size_t rows = 3, width = 37;
    auto x = randomVector(rows * width, 8, 3.0f);
    const auto gamma = randomVector(width, 9);
    const auto beta = randomVector(width, 10);
    std::vector<float> y(rows * width);
    layerNorm(x.data(), rows, width, width, gamma.data(), beta.data(), y.data(), width);
    for (std::size_t r = 0; r < rows; ++r) {
        double mean = 0, var = 0;
        for (std::size_t c = 0; c < width; ++c) {
            mean += x[r * width + c];
        }
        mean /= width;
        for (std::size_t c = 0; c < width; ++c) {
            var += (x[r * width + c] - mean) * (x[r * width + c] - mean);
        }
        var /= width;
        for (std::size_t c = 0; c < width; ++c) {
            const double e = (x[r * width + c] - mean) / std::sqrt(var + 1e-5) * gamma[c] + beta[c];
            EXPECT_NEAR(y[r * width + c], e, 1e-4);
        }
    }

    std::vector<float> g = x;
    // Two far tail points are appended. At −12 the exact GELU is almost zero and at 9 almost v,
    // and the tolerance grows with |v|.
    g.push_back(-12.0f);
    g.push_back(9.0f);
    gelu(g.data(), g.size());
    for (std::size_t i = 0; i < g.size(); ++i) {
        const double v = i < x.size() ? x[i] : (i == x.size() ? -12.0 : 9.0);
        EXPECT_NEAR(g[i], 0.5 * v * (1 + std::erf(v / std::sqrt(2.0))), 2e-6 * (1 + std::abs(v)));
    }

    std::vector<float> s = x;
    // The reference subtracts the row maximum before exponentiating, so large inputs cannot
    // overflow exp.
    softmax(s.data(), rows, width, width);
    for (std::size_t r = 0; r < rows; ++r) {
        double m = -INFINITY, total = 0;
        for (std::size_t c = 0; c < width; ++c) {
            m = std::max(m, double(x[r * width + c]));
        }
        for (std::size_t c = 0; c < width; ++c) {
            total += std::exp(x[r * width + c] - m);
        }
        for (std::size_t c = 0; c < width; ++c) {
            EXPECT_NEAR(s[r * width + c], std::exp(x[r * width + c] - m) / total, 1e-6);
        }
    }
}

// Query rows, key rows, head count, features per head, causal flag, causalShift and whether a key
// bias is applied.
struct AttentionCase {
    std::size_t nq, nk, heads, d;
    bool causal;
    std::size_t shift;
    bool masked;
};

class AttentionTest : public ::testing::TestWithParam<AttentionCase> {};

TEST_P(AttentionTest, FusedMatchesMaterialisedScores) {
    const AttentionCase c = GetParam();
    // Heads sit side by side in each row (head h at offset h·d), with three padding floats per
    // row.
    const std::size_t width = c.heads * c.d, ld = width + 3;
    const auto q = randomVector(c.nq * ld, 11);
    const auto k = randomVector(c.nk * ld, 12);
    const auto v = randomVector(c.nk * ld, 13);
    std::vector<float> bias;
    if (c.masked) {
        bias.assign(c.nk, 0.0f);
        // Every third key, key 0 included, gets a −10000 bias.
        for (std::size_t j = 0; j < c.nk; j += 3) {
            bias[j] = -10000.0f;
        }
    }
    AttentionOptions o;
    o.heads = c.heads;
    o.headDim = c.d;
    o.causal = c.causal;
    o.causalShift = c.shift;
    o.keyBias = c.masked ? bias.data() : nullptr;
    std::vector<float> expected(c.nq * ld, 0.0f), out(c.nq * ld, 0.0f);
    for (std::size_t h = 0; h < c.heads; ++h) {
        // The reference runs once per head through offset pointers into the shared buffers.
        testing::naiveAttention(q.data() + h * c.d, ld, k.data() + h * c.d, ld, v.data() + h * c.d,
                                ld, c.nq, c.nk, c.d, o.keyBias, c.causal, c.shift,
                                expected.data() + h * c.d, ld);
    }
    // Unmasked attention runs in bf16 where the processor has it (on tiles where it has AMX, else
    // with the dot-product instruction); the baseline stays in float.
    for (IsaLevel level : {IsaLevel::amx, IsaLevel::avx512bf16, IsaLevel::avx2}) {
        setIsaCeiling(level);
        std::fill(out.begin(), out.end(), 0.0f);
        attention(q.data(), ld, k.data(), ld, v.data(), ld, c.nq, c.nk, o, out.data(), ld);
        // The bf16 path is expected only when the kernel table offers it, d is a multiple of 64,
        // and there is neither a causal limit nor a mask. For example, {70, 300, 2, 64, false, 0,
        // false} qualifies and gets the 1e-2 bound, while d = 24 does not.
        const bool bf16 = kernels().attentionBf16 && c.d % 64 == 0 && !c.causal && !c.masked;
        EXPECT_LT(testing::maxDeviationOfMagnitude(out, expected), bf16 ? 1e-2 : 1e-5)
            << isaLevelName(level);
        // Resetting inside the loop restores the full ceiling after the last level too.
        setIsaCeiling(IsaLevel::amx);
    }

    // Half keys and values, already transposed, as the decoder keeps its cross-attention cache.
    std::vector<uint16_t> kt(width * c.nk), vh(c.nk * width);
    std::vector<float> kr(c.nk * width), vr(c.nk * width);
    for (std::size_t j = 0; j < c.nk; ++j) {
        for (std::size_t ch = 0; ch < width; ++ch) {
            kt[ch * c.nk + j] = _cvtss_sh(k[j * ld + ch], 0);
            vh[j * width + ch] = _cvtss_sh(v[j * ld + ch], 0);
            kr[j * width + ch] = _cvtsh_ss(kt[ch * c.nk + j]);
            vr[j * width + ch] = _cvtsh_ss(vh[j * width + ch]);
        }
    }
    for (std::size_t h = 0; h < c.heads; ++h) {
        testing::naiveAttention(q.data() + h * c.d, ld, kr.data() + h * c.d, width,
                                vr.data() + h * c.d, width, c.nq, c.nk, c.d, o.keyBias, c.causal,
                                c.shift, expected.data() + h * c.d, ld);
    }
    std::fill(out.begin(), out.end(), 0.0f);
    // The key stride is nk, the distance between channels of the transposed cache; the value
    // stride is width.
    attentionTransposed(q.data(), ld, kt.data(), c.nk, vh.data(), width, c.nq, c.nk, o, out.data(),
                        ld);
    EXPECT_LT(maxRelativeError(out, expected, 1e-2), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Shapes, AttentionTest,
                         ::testing::Values(AttentionCase{1, 1, 1, 16, false, 0, false},
                                           AttentionCase{70, 300, 2, 64, false, 0, false},
                                           AttentionCase{33, 1500, 2, 128, false, 0, false},
                                           AttentionCase{70, 300, 2, 24, false, 0, true},
                                           AttentionCase{70, 70, 3, 32, true, 0, false},
                                           AttentionCase{5, 260, 2, 64, true, 255, true},
                                           AttentionCase{130, 513, 1, 40, true, 3, true},
                                           // One query row, as a decoder step: several key
                                           // blocks, masks, and feature counts with tails.
                                           AttentionCase{1, 2100, 2, 64, false, 0, true},
                                           AttentionCase{1, 300, 3, 24, true, 100, false},
                                           AttentionCase{1, 1100, 1, 37, false, 0, false}));

// A decoder step also asks for the softmax weights of some heads: they must be the softmax of
// the scaled, masked scores over every key (across key blocks), zero where a key is not visible.
TEST(AttentionWeightsTest, AreTheSoftmaxOfScaledMaskedScores) {
    // With d = 64 the score scale is 1/√64, hence the division by 8 below.
    const std::size_t nk = 1500, d = 64, heads = 2;
    const auto q = randomVector(heads * d, 14);
    const auto k = randomVector(nk * heads * d, 15);
    const auto v = randomVector(nk * heads * d, 16);
    std::vector<uint16_t> kt(heads * d * nk), vh(nk * heads * d);
    for (std::size_t j = 0; j < nk; ++j) {
        for (std::size_t ch = 0; ch < heads * d; ++ch) {
            kt[ch * nk + j] = _cvtss_sh(k[j * heads * d + ch], 0);
            vh[j * heads * d + ch] = _cvtss_sh(v[j * heads * d + ch], 0);
        }
    }
    std::vector<float> bias(nk, 0.0f);
    for (std::size_t j = 0; j < nk; j += 5) {
        bias[j] = -3.0f;
    }
    // First with every key visible. Then causal with shift 99, where the single query sees keys
    // 0..99 only.
    for (const std::size_t visible : {nk, std::size_t{100}}) {
        AttentionOptions o;
        o.heads = heads;
        o.headDim = d;
        o.keyBias = bias.data();
        o.causal = visible < nk;
        o.causalShift = visible - 1;
        // w starts at −1 so any key the operation fails to write stands out. Slot 0 is null, so
        // weights are requested for head 1 only.
        std::vector<float> w(nk, -1.0f), out(heads * d);
        float* headWeights[] = {nullptr, w.data()};
        o.headWeights = headWeights;
        attentionTransposed(q.data(), heads * d, kt.data(), nk, vh.data(), heads * d, 1, nk, o,
                            out.data(), heads * d);
        std::vector<double> s(visible);
        double m = -INFINITY, z = 0;
        for (std::size_t j = 0; j < visible; ++j) {
            double dot = 0;
            for (std::size_t c = 0; c < d; ++c) {
                // Head 1 reads channels d..2d−1 of q and of the transposed keys.
                dot += double(q[d + c]) * _cvtsh_ss(kt[(d + c) * nk + j]);
            }
            s[j] = dot / 8.0 + bias[j];
            m = std::max(m, s[j]);
        }
        for (double e : s) {
            z += std::exp(e - m);
        }
        for (std::size_t j = 0; j < nk; ++j) {
            // Keys beyond the visible range must get exactly zero weight.
            const double expected = j < visible ? std::exp(s[j] - m) / z : 0.0;
            ASSERT_NEAR(w[j], expected, 1e-6) << "key " << j << " of " << visible;
        }
    }
    AttentionOptions o;
    o.heads = heads;
    o.headDim = d;
    std::vector<float> w(nk), out(2 * heads * d);
    float* headWeights[] = {w.data(), nullptr};
    o.headWeights = headWeights;
    // Two query rows with weights requested (and a query stride of 0) must be rejected with
    // invalid_argument.
    EXPECT_THROW(attentionTransposed(q.data(), 0, kt.data(), nk, vh.data(), heads * d, 2, nk, o,
                                     out.data(), heads * d),
                 std::invalid_argument);
}

// Six threads wait until all are ready, then each takes a slot and holds it for 50 ms, while most
// records the peak number inside. A peak of exactly 2 shows the cap holds and that two slots
// really overlap.
TEST(RunLimitTest, NoMoreThanTheLimitAreInsideAtOnce) {
    RunLimit limit(2);
    constexpr int callers = 6;
    std::atomic<int> ready{0}, inside{0}, most{0}, done{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < callers; ++i) {
        threads.emplace_back([&] {
            ++ready;
            while (ready.load() < callers) {
                std::this_thread::yield();
            }
            // The slot lives to the end of the lambda, so inside counts only threads currently
            // holding one.
            const RunLimit::Slot slot(limit);
            const int now = ++inside;
            int seen = most.load();
            // On failure compare_exchange_weak reloads seen, and the loop ends once seen ≥ now or
            // the store succeeds.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            --inside;
            ++done;
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(done.load(), callers);
    EXPECT_EQ(most.load(), 2);
}

} // namespace
} // namespace korvan
