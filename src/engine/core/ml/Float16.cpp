/*
 * Converts arrays between half and single precision. Whole blocks of eight go through the 256-bit
 * F16C conversion instructions, and the remaining tail uses the scalar Float16 conversions.
 */
#include "engine/core/ml/Float16.h"

namespace korvan {

void convertHalfToFloat(const Float16* source, float* destination, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm256_storeu_ps(destination + i, _mm256_cvtph_ps(half));
    }
    // The last count mod 8 elements (3 of 19, for example) go one by one through Float16's
    // implicit float conversion.
    for (; i < count; ++i) {
        destination[i] = source[i];
    }
}

void convertFloatToHalf(const float* source, Float16* destination, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i half = _mm256_cvtps_ph(_mm256_loadu_ps(source + i), _MM_FROUND_TO_NEAREST_INT);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), half);
    }
    for (; i < count; ++i) {
        destination[i] = Float16(source[i]);
    }
}

} // namespace korvan
