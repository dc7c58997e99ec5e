#pragma once

#include <cstddef>
#include <cstdint>

namespace korvan {

// dst[c][r] = src[r][c] for a rows × cols block, in cache-sized tiles on the compute pool, with
// conversion between float and IEEE half bits where the types differ.
void transpose(const float* src, std::size_t rows, std::size_t cols, std::size_t lds, float* dst,
               std::size_t ldd);
void transpose(const float* src, std::size_t rows, std::size_t cols, std::size_t lds, uint16_t* dst,
               std::size_t ldd);
void transpose(const uint16_t* src, std::size_t rows, std::size_t cols, std::size_t lds, float* dst,
               std::size_t ldd);

} // namespace korvan
