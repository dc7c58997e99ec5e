// Safetensors files: opened or refused with SafeTensorsError. Every tensor of an opened file lies
// inside the mapping with the byte count its type and shape give, which reading it all checks.

#include "engine/core/ml/SafeTensors.h"

#include "FuzzSupport.h"

using korvan::SafeTensors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::writeInput({data, size}, "input.safetensors");
    std::shared_ptr<const SafeTensors> file;
    try {
        file = SafeTensors::open(path);
    } catch (const korvan::SafeTensorsError&) {
        return 0;
    }
    std::size_t sum = 0;
    for (const auto& [name, tensor] : file->tensors()) {
        fuzz::require(tensor.byteCount ==
                          std::size_t(tensor.count()) * korvan::elementSize(tensor.dtype),
                      "tensor " + name + " has the wrong byte count");
        for (std::size_t i = 0; i < tensor.byteCount; ++i) {
            sum += std::to_integer<std::size_t>(tensor.data[i]);
        }
    }
    for (const auto& [key, value] : file->metadata()) {
        sum += key.size() + value.size();
    }
    fuzz::keep(sum);
    return 0;
}
