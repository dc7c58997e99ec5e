/*
 * Compares the kernel table for the AVX2 baseline with the table for the widest level the
 * processor reports. Products with f32, f16, bf16 and int8 weights are checked against a
 * double-precision reference, and batched products must equal single-row products bit for bit.
 * Quantisation must agree exactly, and the elementwise and attention kernels must agree within
 * small relative errors. Some tests lower the global cap with setIsaCeiling and then raise it to
 * amx again, which changes the table that kernels() and matmul use.
 */
#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/ops/MatMul.h"
#include "ml/NaiveMath.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <immintrin.h>

namespace korvan {
namespace {

using testing::maxRelativeError;
using testing::randomVector;

// The baseline table and the widest one the processor offers must compute the same results.
class KernelDispatchTest : public ::testing::Test {
protected:
    // On a processor whose widest level is AVX2, both references name the AVX2 table.
    const KernelTable& base = kernelsFor(IsaLevel::avx2);
    const KernelTable& wide = kernelsFor(detectedIsaLevel());
};

TEST_F(KernelDispatchTest, TablesMatchTheirLevels) {
    EXPECT_EQ(base.level, IsaLevel::avx2);
    EXPECT_EQ(wide.level, detectedIsaLevel());
    // Only tables at avx512bf16 or above provide the bf16 attention kernel; the baseline leaves it
    // null.
    EXPECT_EQ(wide.attentionBf16 != nullptr, detectedIsaLevel() >= IsaLevel::avx512bf16);
    EXPECT_EQ(base.attentionBf16, nullptr);
    // A cap at avx2 makes the baseline the active table and f16 the preferred weight type. A cap
    // at amx gives the detected level back, so the active level is the lower of the cap and what
    // was detected.
    setIsaCeiling(IsaLevel::avx2);
    EXPECT_EQ(activeIsaLevel(), IsaLevel::avx2);
    EXPECT_EQ(&kernels(), &base);
    EXPECT_EQ(preferredWeightType(), WeightType::f16);
    setIsaCeiling(IsaLevel::amx);
    EXPECT_EQ(activeIsaLevel(), detectedIsaLevel());
}

struct GemvShape {
    std::size_t k, rows;
};

class GemvDispatchTest : public KernelDispatchTest,
                         public ::testing::WithParamInterface<GemvShape> {};

TEST_P(GemvDispatchTest, AgreesForEveryWeightType) {
    const std::size_t k = GetParam().k, rows = GetParam().rows;
    const auto x = randomVector(k, 1);
    const auto wf = randomVector(rows * k, 2);
    // Every weight type is derived from the same f32 weights. f16 and bf16 come from the
    // converters, and int8 comes from scaling by 40 with a per-row scale.
    std::vector<uint16_t> wh(rows * k), wb(rows * k);
    std::vector<int8_t> wi(rows * k);
    std::vector<float> scale(rows, 0.01f);
    base.f32ToF16(wf.data(), wh.data(), wh.size());
    base.f32ToBf16(wf.data(), wb.data(), wb.size());
    std::vector<uint16_t> wb2(rows * k), wh2(rows * k);
    wide.f32ToBf16(wf.data(), wb2.data(), wb2.size());
    wide.f32ToF16(wf.data(), wh2.data(), wh2.size());
    // Conversions must be bit-identical across tables, so the products below really share the same
    // stored weights.
    EXPECT_EQ(wb, wb2);
    EXPECT_EQ(wh, wh2);
    for (std::size_t i = 0; i < wi.size(); ++i) {
        // The cast truncates toward zero, for example -0.33 × 40 = -13.2 becomes -13.
        wi[i] = static_cast<int8_t>(wf[i] * 40);
    }
    // Each table against a double-precision product of the same stored weights, within a bound
    // relative to the sum of the terms' magnitudes (summation order differs between tables).
    const auto check = [&](const char* type, const auto& run, const auto& weight) {
        for (const KernelTable* table : {&base, &wide}) {
            std::vector<float> y(rows);
            run(*table, y.data());
            for (std::size_t r = 0; r < rows; ++r) {
                double exact = 0, magnitude = 0;
                for (std::size_t c = 0; c < k; ++c) {
                    // weight(i) decodes the stored weight back to double, so the reference sees
                    // exactly what the kernel reads. Summing absolute terms gives a bound that
                    // still holds when terms cancel.
                    exact += double(x[c]) * weight(r * k + c) * scale[r];
                    magnitude += std::abs(double(x[c]) * weight(r * k + c) * scale[r]);
                }
                EXPECT_NEAR(y[r], exact, 1e-5 * magnitude)
                    << type << " row " << r << " at " << isaLevelName(table->level);
            }
        }
    };
    // The float kernels take no scale, so scale is set to 1 to keep the reference unscaled. The
    // int8 check sets 0.01 per row again.
    std::fill(scale.begin(), scale.end(), 1.0f);
    check(
        "f32", [&](const KernelTable& t, float* y) { t.gemvF32(x.data(), wf.data(), k, rows, y); },
        [&](std::size_t i) { return double(wf[i]); });
    check(
        "f16", [&](const KernelTable& t, float* y) { t.gemvF16(x.data(), wh.data(), k, rows, y); },
        [&](std::size_t i) { return double(_cvtsh_ss(wh[i])); });
    check(
        "bf16",
        [&](const KernelTable& t, float* y) { t.gemvBf16(x.data(), wb.data(), k, rows, y); },
        [&](std::size_t i) {
            // A bf16 value is the top 16 bits of a float, so shifting it back up and copying the
            // bits gives its exact value.
            const uint32_t bits = uint32_t(wb[i]) << 16;
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return double(f);
        });
    std::fill(scale.begin(), scale.end(), 0.01f);
    check(
        "int8",
        [&](const KernelTable& t, float* y) {
            t.gemvInt8(x.data(), wi.data(), scale.data(), k, rows, y);
        },
        [&](std::size_t i) { return double(wi[i]); });
}

// Row and column tails, and rows longer than the kernels keep on the stack.
INSTANTIATE_TEST_SUITE_P(Shapes, GemvDispatchTest,
                         ::testing::Values(GemvShape{83, 11}, GemvShape{768, 8},
                                           GemvShape{9000, 5}));

// A row's products are bit for bit the same whatever rows they are computed with: batched decoder
// steps depend on it. Every table, every weight type, row and column tails.
TEST_F(KernelDispatchTest, BatchedProductRowsEqualSingleRowProducts) {
    // batched holds m × rows results with leading dimension rows, so the products of input row i
    // start at i * rows.
    const std::size_t m = 11, k = 83, rows = 13;
    const auto x = randomVector(m * k, 11);
    const auto wf = randomVector(rows * k, 12);
    std::vector<uint16_t> wh(rows * k);
    base.f32ToF16(wf.data(), wh.data(), wh.size());
    std::vector<int8_t> wi(rows * k);
    for (std::size_t i = 0; i < wi.size(); ++i) {
        wi[i] = static_cast<int8_t>(wf[i] * 40);
    }
    const auto scale = randomVector(rows, 13);
    for (const KernelTable* t : {&base, &wide}) {
        SCOPED_TRACE(isaLevelName(t->level));
        std::vector<float> batched(m * rows), alone(rows);
        // Recomputes each input row on its own and compares the bytes with row i of the last
        // batched product. memcmp demands the exact same bits, not just equal floats.
        const auto expectSameRows = [&](const char* type, const auto& single) {
            for (std::size_t i = 0; i < m; ++i) {
                single(x.data() + i * k, alone.data());
                EXPECT_EQ(
                    0, std::memcmp(alone.data(), batched.data() + i * rows, rows * sizeof(float)))
                    << type << " row " << i;
            }
        };
        // batched is reused: each gemm overwrites it before the rows of that weight type are
        // compared.
        t->gemmF32(x.data(), k, m, wf.data(), k, rows, batched.data(), rows);
        expectSameRows("f32",
                       [&](const float* xi, float* y) { t->gemvF32(xi, wf.data(), k, rows, y); });
        t->gemmF16(x.data(), k, m, wh.data(), k, rows, batched.data(), rows);
        expectSameRows("f16",
                       [&](const float* xi, float* y) { t->gemvF16(xi, wh.data(), k, rows, y); });
        // The int8 weights use a random scale per row here, not a constant, so the scale handling
        // is compared as well.
        t->gemmInt8(x.data(), k, m, wi.data(), scale.data(), k, rows, batched.data(), rows);
        expectSameRows("int8", [&](const float* xi, float* y) {
            t->gemvInt8(xi, wi.data(), scale.data(), k, rows, y);
        });
    }
}

TEST_F(KernelDispatchTest, Int8QuantisationAgreesAndStaysWithinHalfAStep) {
    const std::size_t n = 83;
    auto x = randomVector(n, 14, 3.0f);
    // With -11 the largest magnitude, the scale is 11/127 and x[40] maps to -127, so the negative
    // extreme uses the full code range.
    x[40] = -11.0f; // the largest magnitude, negative
    std::vector<int8_t> a(n), b(n);
    const float scaleA = base.quantizeInt8(x.data(), a.data(), n);
    const float scaleB = wide.quantizeInt8(x.data(), b.data(), n);
    EXPECT_EQ(scaleA, scaleB);
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(scaleA, 11.0f / 127.0f);
    EXPECT_EQ(a[40], -127);
    for (std::size_t i = 0; i < n; ++i) {
        // Rounding to the nearest step keeps each value within half a step, and 1e-6 absorbs float
        // rounding.
        EXPECT_LE(std::abs(a[i] * scaleA - x[i]), scaleA * 0.5f + 1e-6f) << i;
    }
    std::vector<float> zeros(n, 0.0f);
    // An all-zero input returns a scale of 1 instead of dividing by a zero maximum, and every code
    // is 0.
    EXPECT_EQ(base.quantizeInt8(zeros.data(), a.data(), n), 1.0f);
    EXPECT_EQ(a, std::vector<int8_t>(n, 0));
}

TEST_F(KernelDispatchTest, ElementwiseKernelsAgree) {
    const std::size_t n = 101;
    const auto x = randomVector(n, 3, 4.0f);
    const auto gamma = randomVector(n, 4);
    const auto beta = randomVector(n, 5);
    std::vector<float> a = x, b = x;
    // gelu and softmaxRow work in place, so a and b are refilled from x before each one.
    // layerNormRow writes to a separate output.
    base.gelu(a.data(), n);
    wide.gelu(b.data(), n);
    EXPECT_LT(maxRelativeError(b, a, 1e-4), 1e-5);
    a = x;
    b = x;
    base.softmaxRow(a.data(), n);
    wide.softmaxRow(b.data(), n);
    EXPECT_LT(maxRelativeError(b, a, 1e-6), 1e-5);
    base.layerNormRow(x.data(), gamma.data(), beta.data(), a.data(), n, 1e-5f);
    wide.layerNormRow(x.data(), gamma.data(), beta.data(), b.data(), n, 1e-5f);
    EXPECT_LT(maxRelativeError(b, a, 1e-4), 1e-5);
}

TEST_F(KernelDispatchTest, AttentionAgrees) {
    const std::size_t nq = 9, nk = 290, d = 64;
    const auto q = randomVector(nq * d, 6);
    const auto kt = randomVector(d * nk, 7);
    const auto v = randomVector(nk * d, 8);
    // Both calls reuse one scratch buffer sized by attentionScratchFloats(d), so neither kernel's
    // result may depend on what the other left in it.
    std::vector<float> a(nq * d), b(nq * d), scratch(attentionScratchFloats(d));
    AttentionArgs<float> args;
    args.q = q.data();
    args.ldq = d;
    args.kt = kt.data();
    args.ldkt = nk;
    args.v = v.data();
    args.ldv = d;
    args.nq = nq;
    args.nk = nk;
    args.d = d;
    args.scale = 0.125f;
    args.causal = true;
    args.causalShift = 270;
    args.out = a.data();
    args.ldo = d;
    base.attentionF32(args, scratch.data());
    // Only the output pointer changes between the runs, so both tables see the same inputs and the
    // same causal settings.
    args.out = b.data();
    wide.attentionF32(args, scratch.data());
    EXPECT_LT(maxRelativeError(b, a, 1e-3), 1e-5);
}

// The tile kernel rounds the same operands to bf16 as the dot-product kernel; only the order of
// the float sums differs, which now and then moves a probability to the neighbouring bf16 value
// (a few parts in 10^4 of the result), where a wrong index would be off by the whole value. Query
// rows that fill no whole tile, key blocks with a padded tail, and two 64-feature chunks.
TEST_F(KernelDispatchTest, TileAttentionAgreesWithTheDotProductKernel) {
    if (detectedIsaLevel() < IsaLevel::amx) {
        GTEST_SKIP() << "the processor has no AMX tiles (or Linux does not grant them)";
    }
    for (const std::size_t nq : {std::size_t{1}, std::size_t{37}}) {
        for (const std::size_t d : {std::size_t{64}, std::size_t{128}}) {
            const std::size_t nk = 300;
            // Rounds nk up to a multiple of kBf16KeyAlign, so the packed blocks have a padded
            // tail. If the alignment were 32, for example, 300 would become 320.
            const std::size_t stride = (nk + kBf16KeyAlign - 1) / kBf16KeyAlign * kBf16KeyAlign;
            const auto q = randomVector(nq * d, 21);
            const auto k = randomVector(nk * d, 22);
            const auto v = randomVector(nk * d, 23);
            std::vector<uint16_t> keys(d * stride), values(d * stride);
            // Keys and values are packed into bf16 once and shared by both kernels, so only the
            // tile path is compared with the dot-product path.
            wide.packAttentionBf16(k.data(), d, v.data(), d, nk, d, stride, keys.data(),
                                   values.data());
            std::vector<float> tiles(nq * d), dots(nq * d), scratch(attentionBf16ScratchFloats(d));
            AttentionBf16Args args;
            args.q = q.data();
            args.ldq = d;
            args.keys = keys.data();
            args.values = values.data();
            args.keyStride = stride;
            args.ldo = d;
            args.nq = nq;
            args.nk = nk;
            args.d = d;
            args.scale = 1.0f / std::sqrt(static_cast<float>(d));
            args.out = tiles.data();
            // Both kernels are taken straight from kernelsFor, so the active cap plays no part.
            kernelsFor(IsaLevel::amx).attentionBf16(args, scratch.data());
            args.out = dots.data();
            kernelsFor(IsaLevel::avx512bf16).attentionBf16(args, scratch.data());
            EXPECT_LT(testing::maxDeviationOfMagnitude(tiles, dots), 1e-3) << nq << " rows, " << d;
        }
    }
}

TEST_F(KernelDispatchTest, ForcedBaselineProductMatchesWideProduct) {
    const std::size_t m = 2, k = 96, n = 40;
    const auto x = randomVector(m * k, 9);
    const auto wf = randomVector(n * k, 10);
    std::vector<float> a(m * n), b(m * n);
    // Each WeightMatrix is built after its cap is set, and the same f32 weights are converted to
    // f16 both times.
    setIsaCeiling(IsaLevel::avx2);
    const WeightMatrix baseWeights = WeightMatrix::fromF32(wf.data(), n, k, WeightType::f16);
    // Both matmul calls get the same arguments apart from the weights and the output, so the
    // products differ only by the table in use.
    matmul(x.data(), m, k, baseWeights, nullptr, a.data(), n);
    // The cap ends at amx, which leaves the detected level active for the tests that follow.
    setIsaCeiling(IsaLevel::amx);
    const WeightMatrix wideWeights = WeightMatrix::fromF32(wf.data(), n, k, WeightType::f16);
    matmul(x.data(), m, k, wideWeights, nullptr, b.data(), n);
    // Same weights, different summation order (8 against 16 lanes).
    EXPECT_LT(maxRelativeError(b, a, 1e-3), 1e-4);
}

} // namespace
} // namespace korvan
