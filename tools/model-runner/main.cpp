// Runs one prediction of one model bundle: inputs are the tensors of a safetensors file (named
// like the model's input features), outputs go to another safetensors file.

#include "engine/core/ml/MLModelLoading.h"

#include <cstring>
#include <iostream>
#include <optional>

namespace {

using korvan::MLMultiArrayDataType;
using korvan::SafeTensorDType;

// Maps a file tensor's dtype to the array type of a model input. BF16 has no array type and comes
// back empty, which main reports as unsupported.
std::optional<MLMultiArrayDataType> arrayType(SafeTensorDType dtype) {
    switch (dtype) {
    case SafeTensorDType::F16:
        return MLMultiArrayDataType::float16;
    case SafeTensorDType::F32:
        return MLMultiArrayDataType::float32;
    case SafeTensorDType::F64:
        return MLMultiArrayDataType::float64;
    case SafeTensorDType::I32:
        return MLMultiArrayDataType::int32;
    case SafeTensorDType::I8:
        return MLMultiArrayDataType::int8;
    case SafeTensorDType::BF16:
        return std::nullopt;
    }
    return std::nullopt;
}

SafeTensorDType tensorType(MLMultiArrayDataType type) {
    switch (type) {
    case MLMultiArrayDataType::float16:
        return SafeTensorDType::F16;
    case MLMultiArrayDataType::float32:
        return SafeTensorDType::F32;
    case MLMultiArrayDataType::float64:
        return SafeTensorDType::F64;
    case MLMultiArrayDataType::int32:
        return SafeTensorDType::I32;
    case MLMultiArrayDataType::int8:
        return SafeTensorDType::I8;
    }
    // Reached only by a value outside the listed enumerators.
    return SafeTensorDType::F32;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: model-runner BUNDLE INPUTS.safetensors OUTPUTS.safetensors\n";
        return 2;
    }
    try {
        // The bundle runs on the CPU only.
        auto model = korvan::loadMLModel(argv[1], korvan::MLComputeUnits::cpuOnly);
        auto inputFile = korvan::SafeTensors::open(argv[2]);
        korvan::MLFeatureProvider inputs;
        // Each tensor in the input file becomes one input feature under its own name.
        for (const auto& [name, tensor] : inputFile->tensors()) {
            auto type = arrayType(tensor.dtype);
            if (!type) {
                throw std::runtime_error("input " + name + " has an unsupported dtype");
            }
            auto array = korvan::MLMultiArray::make(tensor.shape, *type);
            // Copies tensor.byteCount bytes, which assumes the new array of the same shape and
            // type takes exactly that many.
            std::memcpy(array->dataPointer(), tensor.data, tensor.byteCount);
            inputs.set(name, std::move(array));
        }
        auto outputs = model->prediction(inputs);
        korvan::SafeTensorsWriter writer;
        for (const auto& [name, array] : outputs) {
            const auto* bytes = static_cast<const std::byte*>(array->dataPointer());
            // The output bytes are copied into the writer, so it holds them on its own, apart from
            // the prediction's arrays.
            writer.add(name, tensorType(array->dataType()), array->shape(),
                       std::vector<std::byte>(bytes, bytes + array->byteCount()));
        }
        // The file is written only after every output has been added.
        writer.write(argv[3]);
    } catch (const std::exception& error) {
        std::cerr << "model-runner: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
