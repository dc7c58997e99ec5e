#include "files/Exporters.h"

#include <cmath>
#include <cstdio>

namespace vendra {

std::string SRTExporter::timestamp(double seconds) {
    // NaN fails both comparisons and becomes 0.
    const double written = seconds > latestTime ? latestTime : (seconds > 0 ? seconds : 0.0);
    const long long ms = std::llround(written * 1000.0);
    const long long hours = ms / 3'600'000;
    const long long minutes = ms / 60'000 - hours * 60;
    const long long secs = ms / 1000 - (ms / 60'000) * 60;
    const long long millis = ms % 1000;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld,%03lld", hours, minutes, secs,
                  millis);
    return buffer;
}

std::string SRTExporter::exportCues(const std::vector<SubtitleCue>& cues) {
    std::string text;
    for (std::size_t index = 0; index < cues.size(); ++index) {
        const SubtitleCue& cue = cues[index];
        if (index > 0) {
            text += "\n\n";
        }
        text += std::to_string(index + 1);
        text += '\n';
        text += timestamp(cue.start);
        text += " --> ";
        text += timestamp(cue.end);
        text += '\n';
        for (std::size_t line = 0; line < cue.lines.size(); ++line) {
            if (line > 0) {
                text += '\n';
            }
            text += cue.lines[line];
        }
    }
    text += '\n';
    return text;
}

} // namespace vendra
