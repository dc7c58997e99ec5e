// SRT import: bytes in any encoding → text → cues → exported text → cues again. Every cue that
// was read must survive its own export and import, with its lines and its times to the
// millisecond.

#include "FuzzSupport.h"
#include "files/Exporters.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = vendra::SRTImporter::decodeText({data, size});
    const auto cues = vendra::SRTImporter::parse(text);
    const auto again = vendra::SRTImporter::parse(vendra::SRTExporter::exportCues(cues));
    fuzz::require(again.size() == cues.size(), "export and import changed the cue count from " +
                                                   std::to_string(cues.size()) + " to " +
                                                   std::to_string(again.size()));
    for (std::size_t i = 0; i < cues.size(); ++i) {
        fuzz::require(again[i].lines == cues[i].lines, "cue " + std::to_string(i) + " lost lines");
        fuzz::require(std::abs(again[i].start - cues[i].start) <= 0.001 &&
                          std::abs(again[i].end - cues[i].end) <= 0.001,
                      "cue " + std::to_string(i) + " moved");
    }
    if (const auto seconds = vendra::SRTImporter::parseTimestamp(fuzz::textOf({data, size}))) {
        const std::string written = vendra::SRTExporter::timestamp(*seconds);
        fuzz::require(vendra::SRTImporter::parseTimestamp(written).has_value(),
                      "timestamp written unreadably: " + written);
    }
    return 0;
}
