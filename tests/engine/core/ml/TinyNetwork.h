#pragma once

// A tiny random-weight network written as real bundles, with the float weights kept for the
// naive reference computations of the tests.
#include "engine/core/ml/MLModel.h"
#include "engine/core/ml/SafeTensors.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace korvan::testing {

struct TinyDims {
    int mels = 8, audioCtx = 1500, state = 32, heads = 2, audioLayers = 1;
    int vocab = 50, textCtx = 40, textLayers = 2, cache = 224;
};

class TinyNetwork {
public:
    TinyNetwork(const TinyDims& dims, const nlohmann::json& alignmentHeads, unsigned seed);
    ~TinyNetwork();

    const TinyDims dims;
    std::map<std::string, std::vector<float>> weights;
    std::filesystem::path folder;

    std::shared_ptr<MLModel> load(const std::string& name) const;
    const std::vector<float>& w(const std::string& name) const { return weights.at(name); }

private:
    void add(const std::string& name, std::vector<int64_t> shape, float scale, float offset,
             unsigned seed);
    void writeBundle(const std::string& kind, const nlohmann::json& description,
                     const std::vector<std::string>& prefixes) const;
    std::map<std::string, std::vector<int64_t>> shapes_;
};

// Logits [T][vocab] of the whole prefix computed at once in double precision (causal
// self-attention, cross-attention over encoder [frames][state]).
std::vector<double> naiveDecoderLogits(const TinyNetwork& net, const std::vector<int>& tokens,
                                       const std::vector<float>& encoder, int frames);

} // namespace korvan::testing
