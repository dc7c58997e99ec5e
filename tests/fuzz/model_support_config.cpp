// The model repository's model support configuration (config.json): read or refused with
// ModelSupportConfigError; a configuration read back from its own JSON has the same families.

#include "FuzzSupport.h"
#include "engine/models/ModelSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::textOf({data, size});
    try {
        parlet::ModelSupportConfig config = parlet::ModelSupportConfig::fromJson(text);
        parlet::ModelSupportConfig again = parlet::ModelSupportConfig::fromJson(config.toJson());
        fuzz::require(again.deviceSupports == config.deviceSupports,
                      "families change on re-reading");
        fuzz::require(again.knownModels == config.knownModels, "known models change on re-reading");
        std::size_t sum = config.modelSupport(text.substr(0, 12)).supported.size();
        for (const parlet::DeviceSupport& device : config.deviceSupports) {
            fuzz::require(device.models.supported.size() + device.models.disabled.size() >=
                              config.knownModels.size(),
                          "a known model is neither supported nor disabled");
        }
        fuzz::keep(sum);
    } catch (const parlet::ModelSupportConfigError&) {
    }
    return 0;
}
