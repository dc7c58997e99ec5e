/*
 * Keeps weight matrices in one 64-byte-aligned buffer and converts them between f32, f16, bf16 and
 * int8 when they are built. convert and stackRows both go through allocate, which sets the shape
 * and type and hands the buffer to a shared_ptr released with std::free, so copies of a
 * WeightMatrix share one buffer. Type changes go row by row: each source row is widened to float
 * through the kernel table, then narrowed to the storage type, with rows spread over
 * parallelRanges. The exact-arithmetic flag is one process-wide atomic, seeded from the
 * environment on first use and read by preferredWeightType.
 */
#include "engine/core/ml/ops/WeightMatrix.h"

#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/ops/Parallel.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace korvan {

const char* weightTypeName(WeightType type) {
    switch (type) {
    case WeightType::f32:
        return "f32";
    case WeightType::f16:
        return "f16";
    case WeightType::bf16:
        return "bf16";
    case WeightType::int8:
        return "int8";
    }
    // Reached only for a value outside the four enumerators, such as an integer cast to
    // WeightType.
    return "unknown";
}

namespace {

bool exactFromEnvironment() {
    const char* value = std::getenv("VENDRA_EXACT_ARITHMETIC");
    // Unset, empty and "0" mean off. Any other string turns it on, even "false", since only "0" is
    // compared.
    return value && *value && std::strcmp(value, "0") != 0;
}

std::atomic<bool>& exactSetting() {
    // A function-local static, so the environment is read once, on the first call to either
    // accessor; the language makes that initialisation thread-safe. A later setExactArithmetic
    // overrides the environment value.
    static std::atomic<bool> exact{exactFromEnvironment()};
    return exact;
}

} // namespace

bool exactArithmetic() {
    // Relaxed ordering: the flag guards no other data, so no ordering against other writes is
    // needed.
    return exactSetting().load(std::memory_order_relaxed);
}

void setExactArithmetic(bool exact) {
    exactSetting().store(exact, std::memory_order_relaxed);
}

WeightType preferredWeightType() {
    // bf16 needs both an ISA level of at least avx512bf16 and exact arithmetic off. With exact
    // arithmetic on, such a processor gets f16.
    return activeIsaLevel() >= IsaLevel::avx512bf16 && !exactArithmetic() ? WeightType::bf16
                                                                          : WeightType::f16;
}

namespace {

std::size_t bytesOf(WeightType type) {
    switch (type) {
    case WeightType::f32:
        return 4;
    case WeightType::f16:
    case WeightType::bf16:
        return 2;
    case WeightType::int8:
        return 1;
    }
    // A value outside the enumerators is sized as 4 bytes.
    return 4;
}

// Converts n elements of `type` at `row` into floats. `scale` is passed on only for int8 rows.
void widenRow(const void* row, WeightType type, float scale, float* out, std::size_t n) {
    const KernelTable& k = kernels();
    switch (type) {
    case WeightType::f32:
        std::memcpy(out, row, n * sizeof(float));
        return;
    case WeightType::f16:
        k.f16ToF32(static_cast<const uint16_t*>(row), out, n);
        return;
    case WeightType::bf16:
        k.bf16ToF32(static_cast<const uint16_t*>(row), out, n);
        return;
    case WeightType::int8:
        k.int8ToF32(static_cast<const int8_t*>(row), scale, out, n);
        return;
    }
}

void narrowRow(const float* row, WeightType type, void* out, std::size_t n) {
    const KernelTable& k = kernels();
    switch (type) {
    case WeightType::f32:
        std::memcpy(out, row, n * sizeof(float));
        return;
    case WeightType::f16:
        k.f32ToF16(row, static_cast<uint16_t*>(out), n);
        return;
    case WeightType::bf16:
        k.f32ToBf16(row, static_cast<uint16_t*>(out), n);
        return;
    case WeightType::int8:
        // Float rows are never narrowed to int8. convert swaps an int8 storage request for a float
        // source before any row reaches this point.
        throw std::logic_error("float weights are not quantised to int8");
    }
}

} // namespace

void WeightMatrix::Free::operator()(void* p) const {
    std::free(p);
}

std::size_t WeightMatrix::elementBytes() const {
    return bytesOf(type_);
}

const void* WeightMatrix::row(std::size_t r) const {
    // Row r starts r·cols·elementBytes into the buffer; for bf16 with 512 columns, row 3 starts at
    // byte 3072. r must be below rows(), since it is not checked.
    return static_cast<const std::byte*>(data_.get()) + r * cols_ * elementBytes();
}

void WeightMatrix::rowToFloat(std::size_t r, float* out) const {
    // Matrices without scales (every non-int8 one) widen with scale 1. An int8 matrix holds one
    // scale per row, filled by convert or stackRows.
    widenRow(row(r), type_, scales_.empty() ? 1.0f : scales_[r], out, cols_);
}

WeightMatrix WeightMatrix::allocate(std::size_t rows, std::size_t cols, WeightType type) {
    WeightMatrix m;
    m.rows_ = rows;
    m.cols_ = cols;
    m.type_ = type;
    const std::size_t bytes = rows * cols * bytesOf(type);
    // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up; a
    // 3×5 f16 matrix of 30 bytes gets 64. A zero-sized matrix also gets 64 bytes, so a null result
    // can only mean allocation failed.
    const std::size_t rounded = (bytes + 63) / 64 * 64;
    void* buffer = std::aligned_alloc(64, rounded == 0 ? 64 : rounded);
    if (!buffer) {
        throw std::bad_alloc();
    }
    // The Free deleter returns aligned_alloc memory through std::free, and every copy of the
    // matrix shares the one buffer.
    m.data_ = std::shared_ptr<void>(buffer, Free{});
    return m;
}

WeightMatrix WeightMatrix::stackRows(const std::vector<WeightMatrix>& parts) {
    if (parts.empty()) {
        // No parts gives a default matrix: 0×0, f32, with no buffer.
        return {};
    }
    std::size_t rows = 0;
    for (const WeightMatrix& p : parts) {
        // Every part is checked against the first, so all parts must match in type and width; row
        // counts may differ. Parts of 4 and 6 rows with 256 columns stack to 10 × 256.
        if (p.type_ != parts[0].type_ || p.cols_ != parts[0].cols_) {
            throw std::invalid_argument("stacked matrices must share type and width");
        }
        rows += p.rows_;
    }
    WeightMatrix m = allocate(rows, parts[0].cols_, parts[0].type_);
    auto* out = static_cast<std::byte*>(m.data_.get());
    for (const WeightMatrix& p : parts) {
        const std::size_t bytes = p.rows_ * p.cols_ * p.elementBytes();
        // Parts are copied back to back in vector order. Their scales are joined in the same
        // order, so an int8 result still has one scale per row.
        std::memcpy(out, p.data_.get(), bytes);
        out += bytes;
        m.scales_.insert(m.scales_.end(), p.scales_.begin(), p.scales_.end());
    }
    return m;
}

WeightMatrix WeightMatrix::convert(const void* source, WeightType sourceType,
                                   const float* rowScales, std::size_t rows, std::size_t cols,
                                   WeightType storage) {
    // rowScales may be null for float sources. An int8 source reads a scale for every row, so it
    // must have them.
    if (sourceType == WeightType::int8 && !rowScales) {
        throw std::invalid_argument("an int8 matrix needs one scale per row");
    }
    // A float source cannot be narrowed to int8, so an int8 request falls back to the preferred
    // 16-bit type.
    if (storage == WeightType::int8 && sourceType != WeightType::int8) {
        storage = preferredWeightType();
    }
    WeightMatrix m = allocate(rows, cols, storage);
    void* buffer = m.data_.get();
    const std::size_t bytes = rows * cols * bytesOf(storage);
    // At this point int8 storage implies an int8 source, so the bytes and the `rows` scales are
    // copied as they are.
    if (storage == WeightType::int8) {
        std::memcpy(buffer, source, bytes);
        m.scales_.assign(rowScales, rowScales + rows);
        return m;
    }
    const std::size_t sourceBytes = bytesOf(sourceType);
    // Each range processed gets its own float scratch row. Ranges share only the read-only source
    // and write disjoint rows of the output.
    parallelRanges(rows, 64, [&](std::size_t begin, std::size_t end) {
        std::vector<float> wide(cols);
        for (std::size_t r = begin; r < end; ++r) {
            const void* in = static_cast<const std::byte*>(source) + r * cols * sourceBytes;
            void* out = static_cast<std::byte*>(buffer) + r * cols * bytesOf(storage);
            // When the types match, raw bytes are copied. Otherwise the row is widened and
            // narrowed again: for example, int8 to f16 applies that row's scale.
            if (sourceType == storage) {
                std::memcpy(out, in, cols * sourceBytes);
                continue;
            }
            widenRow(in, sourceType, rowScales ? rowScales[r] : 1.0f, wide.data(), cols);
            narrowRow(wide.data(), storage, out, cols);
        }
    });
    return m;
}

} // namespace korvan
