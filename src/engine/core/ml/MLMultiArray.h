#pragma once

#include "engine/core/ml/Float16.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korvan {

enum class MLMultiArrayDataType { float16, float32, float64, int32, int8 };

std::size_t elementSize(MLMultiArrayDataType dataType);
// "float16", "float32", "float64", "int32", "int8": the names used in model descriptions.
std::string_view dataTypeName(MLMultiArrayDataType dataType);
std::optional<MLMultiArrayDataType> dataTypeNamed(std::string_view name);

// The C++ element type of each data type.
template <class T>
constexpr std::optional<MLMultiArrayDataType> dataTypeOf() {
    if constexpr (std::is_same_v<T, Float16>) {
        return MLMultiArrayDataType::float16;
    } else if constexpr (std::is_same_v<T, float>) {
        return MLMultiArrayDataType::float32;
    } else if constexpr (std::is_same_v<T, double>) {
        return MLMultiArrayDataType::float64;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return MLMultiArrayDataType::int32;
    } else if constexpr (std::is_same_v<T, int8_t>) {
        return MLMultiArrayDataType::int8;
    } else {
        return std::nullopt;
    }
}

// Raised when the storage of an array cannot be allocated.
class MLMultiArrayCreationError : public std::runtime_error {
public:
    MLMultiArrayCreationError()
        : std::runtime_error("Failed to create IOSurface-backed pixel buffer for MLMultiArray") {}
};

// A dense row-major n-dimensional array in one 64-byte-aligned buffer. Arrays are shared by
// reference (std::shared_ptr), like model inputs and outputs are handed around in the engine.
// An array is not synchronised: concurrent writers must coordinate among themselves.
class MLMultiArray {
public:
    static constexpr std::size_t alignment = 64;

    // A zero-filled array. Throws std::invalid_argument for a negative dimension and
    // MLMultiArrayCreationError when the buffer cannot be allocated.
    MLMultiArray(std::vector<int64_t> shape, MLMultiArrayDataType dataType);

    static std::shared_ptr<MLMultiArray> make(std::vector<int64_t> shape,
                                              MLMultiArrayDataType dataType);

    // Every element is set to initialValue only when its C++ type is exactly the element type
    // (a double 1.0 does not fill a float32 array); otherwise the array stays zero-filled.
    template <class T>
    static std::shared_ptr<MLMultiArray> make(std::vector<int64_t> shape,
                                              MLMultiArrayDataType dataType, const T& initialValue);

    // An int32 array of shape [1, …, 1, values.size()] with `dims` dimensions (dims >= 1).
    static std::shared_ptr<MLMultiArray> from(const std::vector<int32_t>& values, int dims = 1);

    const std::vector<int64_t>& shape() const { return shape_; }
    const std::vector<int64_t>& strides() const { return strides_; }
    MLMultiArrayDataType dataType() const { return dataType_; }
    int64_t count() const { return count_; }
    std::size_t byteCount() const {
        return static_cast<std::size_t>(count_) * elementSize(dataType_);
    }

    void* dataPointer() { return buffer_.get(); }
    const void* dataPointer() const { return buffer_.get(); }

    // Typed access; throws std::logic_error when T is not the element type.
    template <class T>
    T* data() {
        checkElementType(dataTypeOf<T>());
        return static_cast<T*>(dataPointer());
    }
    template <class T>
    const T* data() const {
        checkElementType(dataTypeOf<T>());
        return static_cast<const T*>(dataPointer());
    }

    // Element at a linear offset, converted from or to double (tests, tools, debug output).
    double get(int64_t offset) const;
    void set(int64_t offset, double value);
    double get(const std::vector<int64_t>& index) const { return get(linearOffset(index)); }

    // Σ index[k] × stride[k] over the positions present in both lists; the array's own strides
    // unless others are given.
    int64_t linearOffset(const std::vector<int64_t>& index,
                         const std::optional<std::vector<int64_t>>& strides = std::nullopt) const;

    // For a float16 array of shape [1, 1, n]: sets positions [begin, end) of the last dimension.
    void fillLastDimension(int64_t begin, int64_t end, Float16 value);

    // Writes value at the linear offset of each index; T must be the element type.
    template <class T>
    void fill(const std::vector<std::vector<int64_t>>& indexes, T value);

private:
    struct FreeBuffer {
        void operator()(void* pointer) const;
    };

    void checkElementType(std::optional<MLMultiArrayDataType> requested) const;
    void checkOffset(int64_t offset) const;
    template <class T>
    void fillAll(T value);

    std::vector<int64_t> shape_;
    std::vector<int64_t> strides_;
    MLMultiArrayDataType dataType_;
    int64_t count_ = 0;
    std::unique_ptr<void, FreeBuffer> buffer_;
};

template <class T>
void MLMultiArray::fillAll(T value) {
    T* elements = data<T>();
    for (int64_t i = 0; i < count_; ++i) {
        elements[i] = value;
    }
}

template <class T>
std::shared_ptr<MLMultiArray> MLMultiArray::make(std::vector<int64_t> shape,
                                                 MLMultiArrayDataType dataType,
                                                 const T& initialValue) {
    auto array = make(std::move(shape), dataType);
    if (dataTypeOf<T>() == dataType) {
        array->fillAll(initialValue);
    }
    return array;
}

template <class T>
void MLMultiArray::fill(const std::vector<std::vector<int64_t>>& indexes, T value) {
    T* elements = data<T>();
    for (const auto& index : indexes) {
        int64_t offset = linearOffset(index);
        checkOffset(offset);
        elements[offset] = value;
    }
}

} // namespace korvan
