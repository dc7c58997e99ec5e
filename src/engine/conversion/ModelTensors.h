#pragma once

#include "engine/conversion/WhisperDims.h"

#include <cstdint>
#include <string>
#include <vector>

namespace parlet {

// What a tensor of the network is, which decides how it may be stored (only matrices of
// products become int8) and how test weights are drawn for it.
enum class TensorRole {
    matrix,              // weight of a linear product [out, in]; the token embedding too
    convolution,         // [out, in, 3]
    bias,                // [out]
    normWeight,          // layer-norm gain
    normBias,            // layer-norm shift
    sinusoidalPositions, // the encoder's fixed position table
    learnedPositions,    // the decoder's position embedding
};

struct TensorSpec {
    std::string name; // as in the bundles: without the checkpoints' leading "model."
    std::vector<int64_t> shape;
    TensorRole role;
};

// Every tensor of the AudioEncoder and TextDecoder bundles, in network order, with the shape the
// dimensions call for. The attention key projections have no bias.
std::vector<TensorSpec> encoderTensors(const WhisperDims& dims);
std::vector<TensorSpec> decoderTensors(const WhisperDims& dims);

} // namespace parlet
