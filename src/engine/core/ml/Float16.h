#pragma once

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace korvan {

// IEEE 754 half-precision value, stored as its 16 raw bits. Conversions use the F16C
// instructions of the x86-64-v3 baseline (round to nearest even).
struct Float16 {
    uint16_t bits = 0;

    Float16() = default;
    Float16(float value) : bits(_cvtss_sh(value, _MM_FROUND_TO_NEAREST_INT)) {}
    operator float() const { return _cvtsh_ss(bits); }

    static Float16 fromBits(uint16_t raw) {
        Float16 h;
        h.bits = raw;
        return h;
    }
    friend bool operator==(Float16 a, Float16 b) { return a.bits == b.bits; }
};
static_assert(sizeof(Float16) == 2);

// Bulk conversions, eight lanes at a time.
void convertHalfToFloat(const Float16* source, float* destination, std::size_t count);
void convertFloatToHalf(const float* source, Float16* destination, std::size_t count);

} // namespace korvan
