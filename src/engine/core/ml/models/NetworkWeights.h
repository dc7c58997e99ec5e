#pragma once

#include "engine/core/ml/SafeTensors.h"
#include "engine/core/ml/layers/DecoderBlock.h"
#include "engine/core/ml/layers/EncoderBlock.h"
#include "engine/core/ml/layers/Linear.h"
#include "engine/core/ml/ops/Conv1d.h"

#include <string>
#include <vector>

namespace korvan {

// Reads the network's tensors (names as in the published checkpoints) and converts them once
// into the forms the layers compute with: float matrices to the 16-bit form asked for (int8 ones
// stay int8), vectors to float. Each tensor's file pages are released after conversion, so the
// mapped file does not stay resident next to the converted copy.
class NetworkWeights {
public:
    explicit NetworkWeights(const SafeTensors& file) : file_(file) {}

    std::vector<float> floats(const std::string& name) const;
    WeightMatrix matrix(const std::string& name, WeightType floatStorage) const;
    // Rows of several matrices of equal width stacked into one.
    WeightMatrix stacked(const std::vector<std::string>& names, WeightType floatStorage) const;
    // Biases of stacked matrices; a missing name (k has no bias) gives zeros of `rows`.
    std::vector<float> stackedBias(const std::vector<std::string>& names,
                                   std::size_t rowsEach) const;
    Linear linear(const std::string& prefix, WeightType floatStorage, bool withBias = true) const;
    // q, k and v projections under `prefix` stacked into one product (k has no bias).
    Linear stackedQkv(const std::string& prefix, WeightType floatStorage) const;
    LayerNormWeights layerNorm(const std::string& prefix) const;
    Conv1dWeights conv1d(const std::string& prefix) const;
    EncoderBlock encoderBlock(const std::string& prefix, std::size_t heads) const;
    DecoderBlock decoderBlock(const std::string& prefix, std::size_t heads) const;

private:
    const SafeTensor& tensor(const std::string& name) const;
    void release(const SafeTensor& tensor) const;

    const SafeTensors& file_;
};

} // namespace korvan
