// The engine's JSON records (decoding options, transcription results and their parts): read or
// refused with the JSON library's exception, never converted out of range or walked off the stack.

#include "FuzzSupport.h"
#include "engine/records/Models.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = json::parse(data, data + size, nullptr, false);
    if (value.is_discarded()) {
        return 0;
    }
    std::size_t sum = 0;
    try {
        sum +=
            value.get<parlet::DecodingOptions>().promptTokens.value_or(std::vector<int>{}).size();
    } catch (const json::exception&) {
    }
    try {
        sum += parlet::transcriptionResultFromJson(value)->segments().size();
    } catch (const json::exception&) {
    }
    try {
        sum += value.get<parlet::TranscriptionSegment>().tokens.size();
    } catch (const json::exception&) {
    }
    fuzz::keep(sum);
    return 0;
}
