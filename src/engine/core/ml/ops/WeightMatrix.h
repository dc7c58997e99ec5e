#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvan {

// Element types of a stored matrix. int8 rows carry one float scale each.
enum class WeightType { f32, f16, bf16, int8 };

const char* weightTypeName(WeightType type);

// Exact arithmetic keeps float16 and float32 weights as IEEE half and every product and attention
// in float: no bf16 rounding anywhere, results at the float16 floor of the reference. Off by
// default; on where the environment variable VENDRA_EXACT_ARITHMETIC is set (to anything but
// "" or "0") or after setExactArithmetic(true). Models read it when they are loaded.
bool exactArithmetic();
void setExactArithmetic(bool exact);

// The 16-bit form weights of large products (the encoder, the cross-attention projections) are
// converted to at load time: bf16 where the processor computes in bf16 natively and arithmetic
// is not exact, IEEE half otherwise.
WeightType preferredWeightType();

// A [rows, cols] row-major weight matrix in one aligned buffer, converted once at load time to
// the type the products read. Immutable after construction, so predictions share it freely.
class WeightMatrix {
public:
    WeightMatrix() = default;

    // Converts `source` (rows × cols elements of sourceType; int8 with one scale per row) to
    // `storage`. int8 is kept as int8 only when storage is int8.
    static WeightMatrix convert(const void* source, WeightType sourceType, const float* rowScales,
                                std::size_t rows, std::size_t cols, WeightType storage);
    static WeightMatrix fromF32(const float* source, std::size_t rows, std::size_t cols,
                                WeightType storage) {
        return convert(source, WeightType::f32, nullptr, rows, cols, storage);
    }

    // Rows of matrices of one type and width, one after another.
    static WeightMatrix stackRows(const std::vector<WeightMatrix>& parts);

    std::size_t rows() const { return rows_; }
    std::size_t cols() const { return cols_; }
    WeightType type() const { return type_; }
    const void* data() const { return data_.get(); }
    const float* rowScales() const { return scales_.empty() ? nullptr : scales_.data(); }
    std::size_t elementBytes() const;
    // Start of row r.
    const void* row(std::size_t r) const;
    // Row r widened to float (tests and small helpers).
    void rowToFloat(std::size_t r, float* out) const;

private:
    static WeightMatrix allocate(std::size_t rows, std::size_t cols, WeightType type);

    struct Free {
        void operator()(void* p) const;
    };
    std::size_t rows_ = 0;
    std::size_t cols_ = 0;
    WeightType type_ = WeightType::f32;
    std::shared_ptr<void> data_;
    std::vector<float> scales_;
};

} // namespace korvan
