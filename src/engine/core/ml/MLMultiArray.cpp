/*
 * Provides the element-type tables (sizes and names) and the storage of MLMultiArray. The
 * constructor derives row-major strides and the element count, guarding against overflow, then
 * allocates a zeroed, aligned buffer. The typed accessors check the requested element type, and
 * the offset-based accessors check bounds against count_. Writes through data<T>() or
 * dataPointer() bypass those bounds checks.
 */
#include "engine/core/ml/MLMultiArray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace korvan {

// Byte width of one element, used by byteCount and so by the buffer allocation.
std::size_t elementSize(MLMultiArrayDataType dataType) {
    switch (dataType) {
    case MLMultiArrayDataType::float16:
        return 2;
    case MLMultiArrayDataType::float32:
    case MLMultiArrayDataType::int32:
        return 4;
    case MLMultiArrayDataType::float64:
        return 8;
    case MLMultiArrayDataType::int8:
        return 1;
    }
    // Reached only for a value outside the listed enumerators.
    return 1;
}

std::string_view dataTypeName(MLMultiArrayDataType dataType) {
    switch (dataType) {
    case MLMultiArrayDataType::float16:
        return "float16";
    case MLMultiArrayDataType::float32:
        return "float32";
    case MLMultiArrayDataType::float64:
        return "float64";
    case MLMultiArrayDataType::int32:
        return "int32";
    case MLMultiArrayDataType::int8:
        return "int8";
    }
    return "";
}

// Reverse of dataTypeName. The match is exact and case-sensitive, so "Float16" answers nothing.
std::optional<MLMultiArrayDataType> dataTypeNamed(std::string_view name) {
    for (auto type :
         {MLMultiArrayDataType::float16, MLMultiArrayDataType::float32,
          MLMultiArrayDataType::float64, MLMultiArrayDataType::int32, MLMultiArrayDataType::int8}) {
        if (dataTypeName(type) == name) {
            return type;
        }
    }
    return std::nullopt;
}

// Pairs with the aligned_alloc of the constructor.
void MLMultiArray::FreeBuffer::operator()(void* pointer) const {
    std::free(pointer);
}

MLMultiArray::MLMultiArray(std::vector<int64_t> shape, MLMultiArrayDataType dataType)
    : shape_(std::move(shape)), strides_(shape_.size()), dataType_(dataType) {
    // Dividing by 8, the widest element size, keeps count × elementSize and therefore byteCount
    // within int64.
    const int64_t limit = std::numeric_limits<int64_t>::max() / 8;
    int64_t count = 1;
    // Walking from the last dimension builds row-major strides: shape [2, 3, 4] gives strides [12,
    // 4, 1] and count 24.
    for (std::size_t k = shape_.size(); k-- > 0;) {
        if (shape_[k] < 0) {
            throw std::invalid_argument("MLMultiArray shape has a negative dimension");
        }
        strides_[k] = count;
        // Checked before multiplying, so the product never overflows. A zero dimension skips the
        // division and makes count 0 from then on.
        if (shape_[k] != 0 && count > limit / shape_[k]) {
            throw MLMultiArrayCreationError();
        }
        count *= shape_[k];
    }
    count_ = count;
    std::size_t bytes = byteCount();
    // aligned_alloc takes a size that is a multiple of the alignment, so 10 bytes become 64. An
    // empty array still gets 64 bytes, which keeps the buffer non-null.
    std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    void* pointer = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
    if (pointer == nullptr) {
        throw MLMultiArrayCreationError();
    }
    // Only the used bytes are cleared; the rounding padding is left as allocated.
    std::memset(pointer, 0, bytes);
    buffer_.reset(pointer);
}

std::shared_ptr<MLMultiArray> MLMultiArray::make(std::vector<int64_t> shape,
                                                 MLMultiArrayDataType dataType) {
    return std::make_shared<MLMultiArray>(std::move(shape), dataType);
}

std::shared_ptr<MLMultiArray> MLMultiArray::from(const std::vector<int32_t>& values, int dims) {
    if (dims < 1) {
        throw std::invalid_argument("MLMultiArray.from needs at least one dimension");
    }
    // With dims = 3 and 5 values, the shape is [1, 1, 5].
    std::vector<int64_t> shape(static_cast<std::size_t>(dims), 1);
    shape.back() = static_cast<int64_t>(values.size());
    auto array = make(std::move(shape), MLMultiArrayDataType::int32);
    // An empty vector gives a count of 0 and copies nothing.
    if (!values.empty()) {
        std::memcpy(array->dataPointer(), values.data(), values.size() * sizeof(int32_t));
    }
    return array;
}

void MLMultiArray::checkElementType(std::optional<MLMultiArrayDataType> requested) const {
    // An unsupported T yields nullopt, which never equals the stored type, so it always throws.
    if (requested != dataType_) {
        throw std::logic_error("MLMultiArray element type is " +
                               std::string(dataTypeName(dataType_)));
    }
}

void MLMultiArray::checkOffset(int64_t offset) const {
    // Valid offsets are 0 to count_ - 1. An empty array rejects every offset.
    if (offset < 0 || offset >= count_) {
        throw std::out_of_range("MLMultiArray offset " + std::to_string(offset) + " outside 0..<" +
                                std::to_string(count_));
    }
}

double MLMultiArray::get(int64_t offset) const {
    checkOffset(offset);
    switch (dataType_) {
    case MLMultiArrayDataType::float16:
        // The half value is widened to float, then to double.
        return static_cast<float>(data<Float16>()[offset]);
    case MLMultiArrayDataType::float32:
        return data<float>()[offset];
    case MLMultiArrayDataType::float64:
        return data<double>()[offset];
    case MLMultiArrayDataType::int32:
        return data<int32_t>()[offset];
    case MLMultiArrayDataType::int8:
        return data<int8_t>()[offset];
    }
    return 0;
}

void MLMultiArray::set(int64_t offset, double value) {
    checkOffset(offset);
    switch (dataType_) {
    case MLMultiArrayDataType::float16:
        data<Float16>()[offset] = Float16(static_cast<float>(value));
        break;
    case MLMultiArrayDataType::float32:
        data<float>()[offset] = static_cast<float>(value);
        break;
    case MLMultiArrayDataType::float64:
        data<double>()[offset] = value;
        break;
    case MLMultiArrayDataType::int32:
        data<int32_t>()[offset] = static_cast<int32_t>(value);
        break;
    case MLMultiArrayDataType::int8:
        data<int8_t>()[offset] = static_cast<int8_t>(value);
        break;
    }
}

int64_t MLMultiArray::linearOffset(const std::vector<int64_t>& index,
                                   const std::optional<std::vector<int64_t>>& strides) const {
    // Explicit strides let a caller compute offsets for another layout.
    const auto& used = strides ? *strides : strides_;
    int64_t offset = 0;
    // Extra entries in either list are ignored, and the index entries are not range-checked here.
    // get(index) and fill rely on checkOffset for the combined result.
    for (std::size_t k = 0; k < index.size() && k < used.size(); ++k) {
        offset += index[k] * used[k];
    }
    return offset;
}

void MLMultiArray::fillLastDimension(int64_t begin, int64_t end, Float16 value) {
    if (shape_.size() != 3 || shape_[0] != 1 || shape_[1] != 1) {
        throw std::invalid_argument("fillLastDimension needs an array of shape [1, 1, n]");
    }
    // begin == end is accepted and writes nothing.
    if (begin < 0 || end > shape_[2] || begin > end) {
        throw std::out_of_range("fillLastDimension range outside the last dimension");
    }
    // Throws std::logic_error unless the array is float16.
    Float16* elements = data<Float16>();
    for (int64_t position = begin; position < end; ++position) {
        // For shape [1, 1, n] the last stride is 1, so the position is also the linear offset.
        elements[position * strides_[2]] = value;
    }
}

} // namespace korvan
