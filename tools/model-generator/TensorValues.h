#pragma once

#include "engine/conversion/ModelTensors.h"

#include <cstdint>
#include <vector>

namespace modelgen {

// The random values of one tensor, deterministic in the seed and the tensor's name (not in which
// other tensors exist or in what order they are made), scaled so that activations stay near
// unit size through the network: products draw with deviation 1/sqrt(fan-in), layer norms near
// (1, 0), biases and learned positions small; the encoder positions are the sinusoidal table.
std::vector<float> tensorValues(const parlet::TensorSpec& spec, uint64_t seed);

} // namespace modelgen
