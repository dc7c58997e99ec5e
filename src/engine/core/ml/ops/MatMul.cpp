/*
 * Computes y = x·wᵀ + bias for every weight storage type, with matmul choosing one of four paths.
 * Few rows go to matmulRows, which splits weight rows over the pool and runs the kernel table's
 * product routines. More rows with bf16 weights, or with int8 weights when arithmetic is inexact,
 * split x rows over the pool and run a oneDNN matmul primitive taken from a shape-keyed cache.
 * Everything else widens panels of weight rows to float for sgemm. The primitive cache and the CPU
 * engine are process-wide statics shared by all threads, and each oneDNN call brings its own
 * scratchpad.
 */
#include "engine/core/ml/ops/MatMul.h"

#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/ops/Buffer.h"
#include "engine/core/ml/ops/Parallel.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <omp.h>
#include <oneapi/dnnl/dnnl.hpp>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace korvan {
namespace {

// Bias is added before accumulation, so with Accumulate::yes each element becomes y + product +
// bias.
void storeRow(const float* product, const float* bias, float* y, std::size_t n,
              Accumulate accumulate) {
    for (std::size_t i = 0; i < n; ++i) {
        const float v = product[i] + (bias ? bias[i] : 0.0f);
        y[i] = accumulate == Accumulate::yes ? y[i] + v : v;
    }
}

// Products of weight rows [begin, end) with all m rows of x into product ([m][end - begin]).
void productRows(const float* x, std::size_t m, std::size_t ldx, const WeightMatrix& w,
                 std::size_t begin, std::size_t end, float* product) {
    const KernelTable& k = kernels();
    const std::size_t cols = w.cols();
    const std::size_t rows = end - begin;
    // Every case writes product as [m][rows] with leading dimension rows; bf16 runs the vector
    // kernel once per x row over the same weight rows, and int8 passes the row scales starting at
    // begin.
    switch (w.type()) {
    case WeightType::f32:
        k.gemmF32(x, ldx, m, static_cast<const float*>(w.row(begin)), cols, rows, product, rows);
        return;
    case WeightType::f16:
        k.gemmF16(x, ldx, m, static_cast<const uint16_t*>(w.row(begin)), cols, rows, product, rows);
        return;
    case WeightType::bf16:
        for (std::size_t i = 0; i < m; ++i) {
            k.gemvBf16(x + i * ldx, static_cast<const uint16_t*>(w.row(begin)), cols, rows,
                       product + i * rows);
        }
        return;
    case WeightType::int8:
        k.gemmInt8(x, ldx, m, static_cast<const int8_t*>(w.row(begin)), w.rowScales() + begin, cols,
                   rows, product, rows);
        return;
    }
}

// Few rows: every weight is read once from memory for all of them, and each row's result is
// the same whatever the other rows are.
void matmulRows(const float* x, std::size_t m, std::size_t ldx, const WeightMatrix& w,
                const float* bias, float* y, std::size_t ldy, Accumulate accumulate) {
    const std::size_t n = w.rows();
    // Four pieces of rows per thread: enough to balance the threads, and long enough that the
    // tile kernels, which stop fetching ahead near a piece's end, stream most of each piece.
    std::size_t grain = std::max<std::size_t>(16, n / (computeThreads() * 4));
    // Example: n = 4096 on 8 threads gives 4096/32 = 128; n = 1000 on 16 threads gives 15, raised
    // to 16; a grain of 20 would be rounded up to 32.
    grain = (grain + 15) / 16 * 16;
    parallelRanges(n, grain, [&](std::size_t begin, std::size_t end) {
        constexpr std::size_t kProductFloats = 8192;
        float product[kProductFloats];
        // Sized so that m·rows fits the 8192-float stack buffer: m = 32, the largest m the
        // dispatch sends here, gives 256 rows; m = 3 gives 2728.
        const std::size_t chunkRows = std::max<std::size_t>(4, kProductFloats / m / 4 * 4);
        for (std::size_t chunk = begin; chunk < end; chunk += chunkRows) {
            const std::size_t chunkEnd = std::min(end, chunk + chunkRows);
            const std::size_t rows = chunkEnd - chunk;
            productRows(x, m, ldx, w, chunk, chunkEnd, product);
            for (std::size_t i = 0; i < m; ++i) {
                // Bias and y are offset by chunk because the chunk covers output columns [chunk,
                // chunkEnd) of every x row.
                storeRow(product + i * rows, bias ? bias + chunk : nullptr, y + i * ldy + chunk,
                         rows, accumulate);
            }
        }
    });
}

// oneDNN primitives by shape, made once and shared (execution of a primitive is thread-safe).
struct PrimitiveKey {
    // m is the row count of one block, not of the whole x, and ldy is baked into the dst
    // descriptor, so blocks of different sizes or outputs with different strides get separate
    // primitives.
    std::size_t m, k, n, ldy;
    bool accumulate, bias;
    bool int8 = false; // int8 × int8 → int32 instead of bf16 × bf16 → float
    auto tie() const { return std::tie(m, k, n, ldy, accumulate, bias, int8); }
    bool operator<(const PrimitiveKey& o) const { return tie() < o.tie(); }
};

dnnl::engine& cpuEngine() {
    static dnnl::engine engine(dnnl::engine::kind::cpu, 0);
    return engine;
}

struct Product {
    dnnl::matmul::primitive_desc pd;
    dnnl::matmul primitive;
};

Product productPrimitive(const PrimitiveKey& key) {
    static std::mutex mutex;
    static std::map<PrimitiveKey, Product> cache;
    // The lock is held through creation, so the first call for a new shape makes every other
    // caller wait until that primitive is built.
    std::lock_guard lock(mutex);
    auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second;
    }
    using dt = dnnl::memory::data_type;
    using dims = dnnl::memory::dims;
    const auto m = static_cast<dnnl::memory::dim>(key.m);
    const auto k = static_cast<dnnl::memory::dim>(key.k);
    const auto n = static_cast<dnnl::memory::dim>(key.n);
    const dt operands = key.int8 ? dt::s8 : dt::bf16;
    dnnl::memory::desc src({m, k}, operands, dims{k, 1});
    // Strides {1, k} let oneDNN read the weight buffer as a k × n matrix without copying: entry kk
    // of weight row nn sits at nn·k + kk.
    dnnl::memory::desc weights({k, n}, operands, dims{1, k});
    dnnl::memory::desc bias({1, n}, dt::f32, dims{n, 1});
    // dst rows are ldy apart, so the bf16 product lands directly in the rows of y; int8 sums go to
    // a packed int32 buffer instead.
    dnnl::memory::desc dst({m, n}, key.int8 ? dt::s32 : dt::f32,
                           dims{static_cast<dnnl::memory::dim>(key.ldy), 1});
    dnnl::primitive_attr attr;
    // Each call brings its own scratchpad: one primitive runs on several threads at once.
    attr.set_scratchpad_mode(dnnl::scratchpad_mode::user);
    if (key.accumulate) {
        dnnl::post_ops ops;
        // A sum post-op with scale 1 adds the product to what dst already holds, which is how
        // Accumulate::yes reaches oneDNN.
        ops.append_sum(1.0f);
        attr.set_post_ops(ops);
    }
    auto desc = key.bias ? dnnl::matmul::desc(src, weights, bias, dst)
                         : dnnl::matmul::desc(src, weights, dst);
    dnnl::matmul::primitive_desc pd(desc, attr, cpuEngine());
    Product product{pd, dnnl::matmul(pd)};
    cache.emplace(key, product);
    return product;
}

// Row blocks of x, one per pool thread (oneDNN runs single-threaded inside each: the pool is the
// only source of parallelism).
std::size_t rowBlock(std::size_t m) {
    const std::size_t threads = computeThreads();
    // Ceiling division: m = 100 on 8 threads gives blocks of 13, seven full ones and a last one of
    // 9, so two shapes and two cached primitives.
    std::size_t block = (m + threads - 1) / threads;
    return std::max<std::size_t>(block, 1);
}

void matmulBf16(const float* x, std::size_t m, std::size_t ldx, const WeightMatrix& w,
                const float* bias, float* y, std::size_t ldy, Accumulate accumulate) {
    const std::size_t k = w.cols();
    const std::size_t n = w.rows();
    parallelRanges(m, rowBlock(m), [&](std::size_t begin, std::size_t end) {
        // Limits OpenMP to one thread on this pool thread, so the primitive does not start a
        // parallel team on top of the pool.
        omp_set_num_threads(1);
        const std::size_t rows = end - begin;
        auto src = uninitialized<uint16_t>(rows * k);
        for (std::size_t i = 0; i < rows; ++i) {
            // The bf16 copy is packed with stride k, matching the src descriptor, whatever ldx is.
            kernels().f32ToBf16(x + (begin + i) * ldx, src.get() + i * k, k);
        }
        const PrimitiveKey key{rows, k, n, ldy, accumulate == Accumulate::yes, bias != nullptr};
        const Product product = productPrimitive(key);
        const dnnl::matmul::primitive_desc& pd = product.pd;
        dnnl::engine& engine = cpuEngine();
        dnnl::memory srcMem(pd.src_desc(), engine, src.get());
        dnnl::memory weightsMem(pd.weights_desc(), engine, const_cast<void*>(w.data()));
        // dst starts at row begin of y; its row stride comes from the primitive, which was keyed
        // on ldy.
        dnnl::memory dstMem(pd.dst_desc(), engine, y + begin * ldy);
        std::unordered_map<int, dnnl::memory> args{
            {DNNL_ARG_SRC, srcMem}, {DNNL_ARG_WEIGHTS, weightsMem}, {DNNL_ARG_DST, dstMem}};
        if (bias) {
            args.emplace(DNNL_ARG_BIAS,
                         dnnl::memory(pd.bias_desc(), engine, const_cast<float*>(bias)));
        }
        auto scratchpad = uninitialized<std::byte>(pd.scratchpad_desc().get_size());
        args.emplace(DNNL_ARG_SCRATCHPAD,
                     dnnl::memory(pd.scratchpad_desc(), engine, scratchpad.get()));
        dnnl::stream stream(engine);
        product.primitive.execute(stream, args);
        // Waiting before the lambda ends keeps src and the scratchpad alive until the primitive
        // has finished with them.
        stream.wait();
    });
}

// int8 weights, many rows: each row of x quantised to int8 with its own scale (its largest
// magnitude ↦ 127), the product in integers on the processor's int8 dot-product instructions
// (oneDNN picks them: AVX-512 VNNI, AVX-VNNI, or plain AVX2 elsewhere), then scaled back per row
// and column in float.
void matmulInt8(const float* x, std::size_t m, std::size_t ldx, const WeightMatrix& w,
                const float* bias, float* y, std::size_t ldy, Accumulate accumulate) {
    const std::size_t k = w.cols();
    const std::size_t n = w.rows();
    const float* columnScale = w.rowScales();
    parallelRanges(m, rowBlock(m), [&](std::size_t begin, std::size_t end) {
        omp_set_num_threads(1);
        const std::size_t rows = end - begin;
        auto src = uninitialized<int8_t>(rows * k);
        std::vector<float> rowScale(rows);
        for (std::size_t i = 0; i < rows; ++i) {
            rowScale[i] = kernels().quantizeInt8(x + (begin + i) * ldx, src.get() + i * k, k);
        }
        auto dst = uninitialized<int32_t>(rows * n);
        // ldy is n here, and there is neither bias nor sum post-op: the primitive writes packed
        // int32 sums, and scaling, bias and accumulation happen in float below.
        const PrimitiveKey key{rows, k, n, n, false, false, true};
        const Product product = productPrimitive(key);
        const dnnl::matmul::primitive_desc& pd = product.pd;
        dnnl::engine& engine = cpuEngine();
        std::unordered_map<int, dnnl::memory> args{
            {DNNL_ARG_SRC, dnnl::memory(pd.src_desc(), engine, src.get())},
            {DNNL_ARG_WEIGHTS,
             dnnl::memory(pd.weights_desc(), engine, const_cast<void*>(w.data()))},
            {DNNL_ARG_DST, dnnl::memory(pd.dst_desc(), engine, dst.get())}};
        auto scratchpad = uninitialized<std::byte>(pd.scratchpad_desc().get_size());
        args.emplace(DNNL_ARG_SCRATCHPAD,
                     dnnl::memory(pd.scratchpad_desc(), engine, scratchpad.get()));
        dnnl::stream stream(engine);
        product.primitive.execute(stream, args);
        stream.wait();
        for (std::size_t i = 0; i < rows; ++i) {
            const int32_t* in = dst.get() + i * n;
            float* out = y + (begin + i) * ldy;
            const float s = rowScale[i];
            for (std::size_t c = 0; c < n; ++c) {
                // Each integer sum is scaled by its x row's scale and its weight row's scale: 254
                // with s = 0.01 and column scale 0.02 gives 0.0508 before bias.
                const float v = float(in[c]) * s * columnScale[c] + (bias ? bias[c] : 0.0f);
                out[c] = accumulate == Accumulate::yes ? out[c] + v : v;
            }
        }
    });
}

// Any other weight type: panels of weight rows widened to f32, multiplied with sgemm.
void matmulPanels(const float* x, std::size_t m, std::size_t ldx, const WeightMatrix& w,
                  const float* bias, float* y, std::size_t ldy, Accumulate accumulate) {
    const std::size_t k = w.cols();
    const std::size_t n = w.rows();
    constexpr std::size_t panel = 128;
    // Pieces are panels of 128 weight rows, so each piece writes output columns [begin, end) of
    // every x row and no two pieces share y elements.
    parallelRanges(n, panel, [&](std::size_t begin, std::size_t end) {
        omp_set_num_threads(1);
        const std::size_t rows = end - begin;
        std::vector<float> wide;
        const float* b = nullptr;
        // f32 weight rows are used in place; other types are widened into a per-panel float copy
        // with stride k.
        if (w.type() == WeightType::f32) {
            b = static_cast<const float*>(w.row(begin));
        } else {
            wide.resize(rows * k);
            for (std::size_t r = 0; r < rows; ++r) {
                w.rowToFloat(begin + r, wide.data() + r * k);
            }
            b = wide.data();
        }
        const float beta = accumulate == Accumulate::yes ? 1.0f : 0.0f;
        // 'T' on b with ldb = k multiplies x by the transposed panel, giving y[m][rows] at column
        // begin; beta 1 keeps y's contents for Accumulate::yes.
        const auto status =
            dnnl_sgemm('N', 'T', static_cast<dnnl_dim_t>(m), static_cast<dnnl_dim_t>(rows),
                       static_cast<dnnl_dim_t>(k), 1.0f, x, static_cast<dnnl_dim_t>(ldx), b,
                       static_cast<dnnl_dim_t>(k), beta, y + begin, static_cast<dnnl_dim_t>(ldy));
        if (status != dnnl_success) {
            throw std::runtime_error("matrix product failed");
        }
        // sgemm has no bias term, so bias is added afterwards, row by row, over this panel's
        // columns.
        if (bias) {
            for (std::size_t i = 0; i < m; ++i) {
                kernels().addInPlace(y + i * ldy + begin, bias + begin, rows);
            }
        }
    });
}

} // namespace

void matmul(const float* x, std::size_t m, std::size_t ldx, const WeightMatrix& w,
            const float* bias, float* y, std::size_t ldy, Accumulate accumulate) {
    // Nothing to compute, and y is left untouched.
    if (m == 0 || w.rows() == 0) {
        return;
    }
    // Example: 8 rows with bf16 weights exceed kGemvRowLimit and go to oneDNN, while 8 rows with
    // f16 weights stay on the row kernels; f32, f16, and int8 under exactArithmetic() take the
    // sgemm panels beyond 32 rows.
    const std::size_t rowLimit = w.type() == WeightType::bf16 ? kGemvRowLimit : kStepRowLimit;
    if (m <= rowLimit) {
        matmulRows(x, m, ldx, w, bias, y, ldy, accumulate);
    } else if (w.type() == WeightType::bf16) {
        matmulBf16(x, m, ldx, w, bias, y, ldy, accumulate);
    } else if (w.type() == WeightType::int8 && !exactArithmetic()) {
        matmulInt8(x, m, ldx, w, bias, y, ldy, accumulate);
    } else {
        matmulPanels(x, m, ldx, w, bias, y, ldy, accumulate);
    }
}

} // namespace korvan
