/*
 * Reads named tensors from a SafeTensors file and converts them into the engine's layer
 * structures. Each helper looks tensors up through tensor(), which throws on a missing name.
 * Matrices are converted to the requested storage type and their source pages released afterwards.
 * Bias and norm vectors are widened to float32. encoderBlock and decoderBlock assemble whole
 * layers from these helpers, choosing a storage type per projection.
 */
#include "engine/core/ml/models/NetworkWeights.h"

#include "engine/core/ml/MLModel.h"
#include "engine/core/ml/kernels/Kernels.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace korvan {

const SafeTensor& NetworkWeights::tensor(const std::string& name) const {
    const SafeTensor* found = file_.find(name);
    if (!found) {
        throw MLModelError("Missing weight tensor " + name);
    }
    return *found;
}

// Only pages wholly inside the tensor are dropped. With 4096-byte pages, data at 4112 and 12288
// bytes, begin rounds up to 8192 and end rounds down to 16384, so 8192 bytes are released.
void NetworkWeights::release(const SafeTensor& t) const {
    // Whole pages inside the tensor only: neighbours may still be needed.
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<uintptr_t>(t.data) + page - 1) / page * page;
    const auto end = (reinterpret_cast<uintptr_t>(t.data) + t.byteCount) / page * page;
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    }
}

// Any float dtype is widened to a new float32 vector; other dtypes throw.
std::vector<float> NetworkWeights::floats(const std::string& name) const {
    const SafeTensor& t = tensor(name);
    const auto count = static_cast<std::size_t>(t.count());
    std::vector<float> out(count);
    const KernelTable& k = kernels();
    switch (t.dtype) {
    case SafeTensorDType::F32:
        std::memcpy(out.data(), t.data, count * sizeof(float));
        break;
    case SafeTensorDType::F16:
        k.f16ToF32(t.as<uint16_t>(), out.data(), count);
        break;
    case SafeTensorDType::BF16:
        k.bf16ToF32(t.as<uint16_t>(), out.data(), count);
        break;
    case SafeTensorDType::F64:
        for (std::size_t i = 0; i < count; ++i) {
            // float64 values are narrowed one element at a time.
            out[i] = static_cast<float>(t.as<double>()[i]);
        }
        break;
    default:
        throw MLModelError("Weight tensor " + name + " must hold floats");
    }
    return out;
}

WeightMatrix NetworkWeights::matrix(const std::string& name, WeightType floatStorage) const {
    const SafeTensor& t = tensor(name);
    if (t.shape.size() != 2) {
        throw MLModelError("Weight tensor " + name + " must be a matrix");
    }
    const auto rows = static_cast<std::size_t>(t.shape[0]);
    const auto cols = static_cast<std::size_t>(t.shape[1]);
    WeightMatrix m;
    switch (t.dtype) {
    case SafeTensorDType::F32:
        // Exact arithmetic keeps float32 weights as they are.
        m = WeightMatrix::convert(t.data, WeightType::f32, nullptr, rows, cols,
                                  exactArithmetic() ? WeightType::f32 : floatStorage);
        break;
    case SafeTensorDType::F16:
        m = WeightMatrix::convert(t.data, WeightType::f16, nullptr, rows, cols, floatStorage);
        break;
    case SafeTensorDType::BF16:
        m = WeightMatrix::convert(t.data, WeightType::bf16, nullptr, rows, cols, floatStorage);
        break;
    // int8 matrices need a companion ".scale" tensor with one value per row, and they stay int8
    // whatever floatStorage asks for.
    case SafeTensorDType::I8: {
        const std::vector<float> scales = floats(name + ".scale");
        if (scales.size() != rows) {
            throw MLModelError("Scale tensor of " + name + " must have one value per row");
        }
        m = WeightMatrix::convert(t.data, WeightType::int8, scales.data(), rows, cols,
                                  WeightType::int8);
        break;
    }
    default:
        throw MLModelError("Weight tensor " + name + " has an unsupported element type");
    }
    // The tensor is released only after conversion has copied its data into m.
    release(t);
    return m;
}

WeightMatrix NetworkWeights::stacked(const std::vector<std::string>& names,
                                     WeightType floatStorage) const {
    std::vector<WeightMatrix> parts;
    for (const auto& name : names) {
        parts.push_back(matrix(name, floatStorage));
    }
    return WeightMatrix::stackRows(parts);
}

// A missing bias tensor contributes rowsEach zeros. This keeps every part's offset in the stacked
// vector fixed.
std::vector<float> NetworkWeights::stackedBias(const std::vector<std::string>& names,
                                               std::size_t rowsEach) const {
    std::vector<float> bias;
    for (const auto& name : names) {
        if (file_.find(name)) {
            std::vector<float> part = floats(name);
            if (part.size() != rowsEach) {
                throw MLModelError("Bias " + name + " has the wrong length");
            }
            bias.insert(bias.end(), part.begin(), part.end());
        } else {
            bias.insert(bias.end(), rowsEach, 0.0f);
        }
    }
    return bias;
}

Linear NetworkWeights::linear(const std::string& prefix, WeightType floatStorage,
                              bool withBias) const {
    Linear l;
    l.weight = matrix(prefix + ".weight", floatStorage);
    if (withBias) {
        l.bias = floats(prefix + ".bias");
    }
    return l;
}

LayerNormWeights NetworkWeights::layerNorm(const std::string& prefix) const {
    return {floats(prefix + ".weight"), floats(prefix + ".bias")};
}

// Only kernel size 3 is accepted. Weights and bias are widened to float32 first, and release runs
// after that copy; only t's shape and dtype are read later.
Conv1dWeights NetworkWeights::conv1d(const std::string& prefix) const {
    const SafeTensor& t = tensor(prefix + ".weight");
    if (t.shape.size() != 3 || t.shape[2] != 3) {
        throw MLModelError("Convolution " + prefix + " must have kernel size 3");
    }
    const std::vector<float> weight = floats(prefix + ".weight");
    const std::vector<float> bias = floats(prefix + ".bias");
    release(t);
    // Outside exact arithmetic, the preferred type is used. Under exact arithmetic, float32
    // checkpoints stay float32 and the rest are stored as f16.
    const WeightType storage = !exactArithmetic()                ? preferredWeightType()
                               : t.dtype == SafeTensorDType::F32 ? WeightType::f32
                                                                 : WeightType::f16;
    return Conv1dWeights::fromF32(weight.data(), bias.data(), static_cast<std::size_t>(t.shape[0]),
                                  static_cast<std::size_t>(t.shape[1]), storage);
}

Linear NetworkWeights::stackedQkv(const std::string& a, WeightType floatStorage) const {
    Linear l;
    l.weight =
        stacked({a + "q_proj.weight", a + "k_proj.weight", a + "v_proj.weight"}, floatStorage);
    l.bias =
        stackedBias({a + "q_proj.bias", a + "k_proj.bias", a + "v_proj.bias"}, l.weight.cols());
    return l;
}

// Every encoder projection, including the stacked q/k/v, uses the preferred weight type.
EncoderBlock NetworkWeights::encoderBlock(const std::string& p, std::size_t heads) const {
    // Products of 1500 frames: bf16 where that is the fast form.
    const WeightType storage = preferredWeightType();
    EncoderBlock b;
    b.heads = heads;
    b.attentionNorm = layerNorm(p + ".self_attn_layer_norm");
    const std::string a = p + ".self_attn.";
    b.qkv = stackedQkv(a, storage);
    b.out = linear(a + "out_proj", storage);
    b.mlpNorm = layerNorm(p + ".final_layer_norm");
    b.mlp.fc1 = linear(p + ".fc1", storage);
    b.mlp.fc2 = linear(p + ".fc2", storage);
    return b;
}

// The per-token projections are stored as f16. Only the stacked cross k/v, computed once per
// window, uses the preferred type.
DecoderBlock NetworkWeights::decoderBlock(const std::string& p, std::size_t heads) const {
    // A step's products read every weight once per token, bound by memory: half precision, exact
    // for float16 checkpoints. The cross-attention projections multiply 1500 frames once per
    // window: bf16 where that is the fast form.
    const WeightType step = WeightType::f16;
    DecoderBlock b;
    b.heads = heads;
    b.selfNorm = layerNorm(p + ".self_attn_layer_norm");
    const std::string a = p + ".self_attn.";
    b.selfQkv = stackedQkv(a, step);
    b.selfOut = linear(a + "out_proj", step);
    b.crossNorm = layerNorm(p + ".encoder_attn_layer_norm");
    const std::string c = p + ".encoder_attn.";
    b.crossQ = linear(c + "q_proj", step);
    b.crossKv.weight = stacked({c + "k_proj.weight", c + "v_proj.weight"}, preferredWeightType());
    b.crossKv.bias = stackedBias({c + "k_proj.bias", c + "v_proj.bias"}, b.crossKv.weight.cols());
    b.crossOut = linear(c + "out_proj", step);
    b.mlpNorm = layerNorm(p + ".final_layer_norm");
    b.mlp.fc1 = linear(p + ".fc1", step);
    b.mlp.fc2 = linear(p + ".fc2", step);
    return b;
}

} // namespace korvan
