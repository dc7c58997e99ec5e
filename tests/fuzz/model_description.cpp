// Model descriptions (the JSON in a bundle's metadata): parsed or refused with MLModelError, and
// a parsed one given to the factory of its kind with a weights file that holds no tensors. A
// factory must refuse such a model with MLModelError or SafeTensorsError, whatever the
// description says, and never leak the JSON library's own exceptions.

#include "FuzzSupport.h"
#include "engine/core/ml/MLModelLoading.h"

using namespace korvan;

namespace {

std::shared_ptr<const SafeTensors> emptyWeights() {
    static const std::shared_ptr<const SafeTensors> weights = [] {
        const auto path = fuzz::scratchFolder() / "empty.safetensors";
        SafeTensorsWriter().write(path);
        return SafeTensors::open(path);
    }();
    return weights;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MLModelDescription description;
    try {
        description = MLModelDescription::parse(std::string(fuzz::textOf({data, size})));
    } catch (const MLModelError&) {
        return 0;
    }
    std::size_t sum = 0;
    for (const auto* features : {&description.inputs, &description.outputs}) {
        for (const auto& feature : *features) {
            sum += description.inputDimension(feature.name, 0).value_or(0) +
                   description.outputDimension(feature.name, 3).value_or(0);
        }
    }
    fuzz::keep(sum);
    const auto factory = MLModelRegistry::shared().factory(description.kind());
    if (!factory) {
        return 0;
    }
    try {
        (*factory)(std::move(description), emptyWeights(), MLComputeUnits::cpuOnly);
    } catch (const MLModelError&) {
    } catch (const SafeTensorsError&) {
    }
    return 0;
}
