// Model bundles: a model.safetensors file with its description is loaded or refused with the
// errors loadMLModel declares (MLModelError, SafeTensorsError); nothing else may escape.

#include "FuzzSupport.h"
#include "engine/core/ml/MLModelLoading.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::writeInput({data, size}, "Model.mlmodelc/model.safetensors");
    try {
        const auto model = loadMLModel(path.parent_path(), MLComputeUnits::cpuOnly);
        fuzz::keep(model->description().inputs.size());
    } catch (const MLModelError&) {
    } catch (const SafeTensorsError&) {
    }
    return 0;
}
