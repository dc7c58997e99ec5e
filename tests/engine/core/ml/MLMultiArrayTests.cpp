/*
 * Checks the MLMultiArray container and the Float16 conversions it relies on: factory construction
 * with zeroed, aligned storage, row-major strides, typed fills, offset arithmetic and the errors
 * raised for bad shapes, indices or element types. Arrays are made through make or from and read
 * back through get, whose results compare directly with plain double values whatever the element
 * type, so every test can check contents against ordinary numbers.
 */
#include "engine/core/ml/MLMultiArray.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

using namespace korvan;

TEST(MLMultiArray, ShapeStridesAndAlignment) {
    auto array = MLMultiArray::make({2, 3, 4}, MLMultiArrayDataType::float32);
    EXPECT_EQ(array->shape(), (std::vector<int64_t>{2, 3, 4}));
    // Row-major strides: for shape {2, 3, 4} the last axis steps by 1, the middle by 4 and the
    // first by 3 * 4 = 12; 24 float32 elements take 96 bytes.
    EXPECT_EQ(array->strides(), (std::vector<int64_t>{12, 4, 1}));
    EXPECT_EQ(array->count(), 24);
    EXPECT_EQ(array->byteCount(), 96u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array->dataPointer()) % MLMultiArray::alignment, 0u);
    // An array made without an initial value must read as zero everywhere.
    for (int64_t i = 0; i < array->count(); ++i) {
        EXPECT_EQ(array->get(i), 0.0);
    }
}

TEST(MLMultiArray, InitialValueFillsOnlyWithTheExactElementType) {
    // The initial value is applied only when its C++ type is exactly the element type: a double
    // 1.0 leaves a float32 array at zero while 1.0f fills it, and int64 against int32 or float
    // against float16 likewise leave zeros.
    EXPECT_EQ(MLMultiArray::make({1, 4}, MLMultiArrayDataType::float32, 1.0)->get(3), 0.0);
    EXPECT_EQ(MLMultiArray::make({1, 4}, MLMultiArrayDataType::float32, 1.0f)->get(3), 1.0);
    EXPECT_EQ(MLMultiArray::make({3}, MLMultiArrayDataType::float64, 2.5)->get(2), 2.5);
    EXPECT_EQ(MLMultiArray::make({3}, MLMultiArrayDataType::int32, int32_t{7})->get(1), 7.0);
    EXPECT_EQ(MLMultiArray::make({3}, MLMultiArrayDataType::int32, int64_t{7})->get(1), 0.0);
    EXPECT_EQ(MLMultiArray::make({3}, MLMultiArrayDataType::int8, int8_t{-3})->get(0), -3.0);
    EXPECT_EQ(MLMultiArray::make({2, 2}, MLMultiArrayDataType::float16, Float16(-10000.0f))->get(3),
              -10000.0);
    EXPECT_EQ(MLMultiArray::make({2, 2}, MLMultiArrayDataType::float16, -10000.0f)->get(3), 0.0);
}

TEST(MLMultiArray, FromBuildsAnInt32RowOfTheRequestedRank) {
    // from pads the shape with leading ones up to the requested rank, so three values at rank 3
    // give {1, 1, 3}; rank defaults to 1 and rank 0 is rejected.
    auto array = MLMultiArray::from({5, -6, 7}, 3);
    EXPECT_EQ(array->shape(), (std::vector<int64_t>{1, 1, 3}));
    EXPECT_EQ(array->dataType(), MLMultiArrayDataType::int32);
    EXPECT_EQ(array->data<int32_t>()[1], -6);
    EXPECT_EQ(MLMultiArray::from({9})->shape(), (std::vector<int64_t>{1}));
    EXPECT_THROW(MLMultiArray::from({1}, 0), std::invalid_argument);
}

TEST(MLMultiArray, LinearOffsetUsesPositionsPresentInBothLists) {
    auto array = MLMultiArray::make({2, 3, 4}, MLMultiArrayDataType::float32);
    // Offsets sum index times stride: 1*12 + 2*4 + 3*1 = 23. A shorter list sums only its
    // positions (12 + 8 = 20), and indices past the rank are ignored (12 + 4 + 1 = 17).
    EXPECT_EQ(array->linearOffset({1, 2, 3}), 23);
    EXPECT_EQ(array->linearOffset({1, 2}), 20);
    EXPECT_EQ(array->linearOffset({1, 1, 1, 9}), 17);
    // With explicit strides only the first two indices pair with a stride: 1*100 + 2*10 = 120.
    EXPECT_EQ(array->linearOffset({1, 2, 3}, std::vector<int64_t>{100, 10}), 120);
}

TEST(MLMultiArray, FillWritesAtEachIndexAndChecksTheType) {
    auto mask = MLMultiArray::make({1, 6}, MLMultiArrayDataType::int32);
    // Each inner list is a full index; the two named slots read 1 and the other four stay 0.
    mask->fill<int32_t>({{0, 1}, {0, 4}}, 1);
    EXPECT_EQ(mask->get(1), 1.0);
    EXPECT_EQ(mask->get(4), 1.0);
    EXPECT_EQ(mask->get(0) + mask->get(2) + mask->get(3) + mask->get(5), 0.0);
    // Filling with a type other than the element type throws logic_error, and index 6 on a last
    // axis of length 6 throws out_of_range.
    EXPECT_THROW(mask->fill<float>({{0, 1}}, 1.0f), std::logic_error);
    EXPECT_THROW(mask->fill<int32_t>({{0, 6}}, 1), std::out_of_range);
}

TEST(MLMultiArray, FillLastDimensionSetsARangeOfAFlatHalfArray) {
    auto array = MLMultiArray::make({1, 1, 8}, MLMultiArrayDataType::float16);
    // The range is half-open: start 2 and end 5 set elements 2, 3 and 4 of the last axis.
    array->fillLastDimension(2, 5, Float16(-10000.0f));
    std::vector<double> expected{0, 0, -10000, -10000, -10000, 0, 0, 0};
    for (int64_t i = 0; i < 8; ++i) {
        EXPECT_EQ(array->get(i), expected[i]) << i;
    }
    // An end of 9 passes the length of 8; a leading axis of 2 makes the array not flat, which is
    // rejected as an argument error instead.
    EXPECT_THROW(array->fillLastDimension(6, 9, Float16(1.0f)), std::out_of_range);
    auto wide = MLMultiArray::make({2, 1, 8}, MLMultiArrayDataType::float16);
    EXPECT_THROW(wide->fillLastDimension(0, 1, Float16(1.0f)), std::invalid_argument);
}

TEST(MLMultiArray, HugeOrNegativeShapesFailCleanly) {
    // 2^40 * 2^30 = 2^70 elements cannot be allocated and raise the creation error, whereas a
    // negative dimension is an argument error.
    EXPECT_THROW(
        MLMultiArray::make({int64_t{1} << 40, int64_t{1} << 30}, MLMultiArrayDataType::float32),
        MLMultiArrayCreationError);
    EXPECT_THROW(MLMultiArray::make({-1}, MLMultiArrayDataType::float32), std::invalid_argument);
    // The float16 case must report the pixel-buffer failure message.
    try {
        MLMultiArray::make({int64_t{1} << 40, int64_t{1} << 30}, MLMultiArrayDataType::float16);
        ADD_FAILURE() << "an impossible array was created";
    } catch (const MLMultiArrayCreationError& error) {
        EXPECT_STREQ(error.what(),
                     "Failed to create IOSurface-backed pixel buffer for MLMultiArray");
    }
}

TEST(Float16, BulkConversionsMatchScalarRounding) {
    std::vector<float> values;
    for (int i = -40; i < 41; ++i) {
        // i / 4 is integer division, so the exponents run from -10 to 10 across 81 values with
        // varied mantissas.
        values.push_back(std::ldexp(1.0f + i / 97.0f, i / 4));
    }
    values.push_back(65520.0f); // rounds to infinity in half precision
    std::vector<Float16> halves(values.size());
    convertFloatToHalf(values.data(), halves.data(), values.size());
    std::vector<float> back(values.size());
    convertHalfToFloat(halves.data(), back.data(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Bulk conversion must give the same half bits as the scalar constructor, and the round
        // trip must match the scalar conversion back to float.
        EXPECT_EQ(halves[i].bits, Float16(values[i]).bits) << i;
        EXPECT_EQ(back[i], static_cast<float>(Float16(values[i]))) << i;
    }
    EXPECT_EQ(Float16(1.0f).bits, 0x3c00);
    EXPECT_EQ(Float16(-2.0f).bits, 0xc000);
    EXPECT_TRUE(std::isinf(back.back()));
}
