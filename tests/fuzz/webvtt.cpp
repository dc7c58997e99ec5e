// WebVTT import: bytes → UTF-8 text → cues, or WebVTTFormatError. Every cue that was read must
// survive its own export and import, with its lines and its times to the millisecond, and the
// export must read back without an error.

#include "files/WebVTT.h"

#include "FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto seconds = vendra::WebVTTImporter::parseTimestamp(fuzz::textOf({data, size}))) {
        const std::string written = vendra::WebVTTExporter::timestamp(*seconds);
        const auto again = vendra::WebVTTImporter::parseTimestamp(written);
        fuzz::require(again && std::abs(*again - *seconds) <= 0.0005,
                      "timestamp written unreadably or moved: " + written);
    }
    std::vector<vendra::SubtitleCue> cues;
    try {
        cues = vendra::WebVTTImporter::parse(vendra::WebVTTImporter::decodeText({data, size}));
    } catch (const vendra::WebVTTFormatError&) {
        return 0;
    }
    const auto again = vendra::WebVTTImporter::parse(vendra::WebVTTExporter::exportCues(cues));
    fuzz::require(again.size() == cues.size(), "export and import changed the cue count from " +
                                                   std::to_string(cues.size()) + " to " +
                                                   std::to_string(again.size()));
    for (std::size_t i = 0; i < cues.size(); ++i) {
        fuzz::require(again[i].lines == cues[i].lines, "cue " + std::to_string(i) + " lost lines");
        fuzz::require(std::abs(again[i].start - cues[i].start) <= 0.0005 &&
                          std::abs(again[i].end - cues[i].end) <= 0.0005,
                      "cue " + std::to_string(i) + " moved");
    }
    return 0;
}
