/*
 * Writes cues as SRT text: a number counting from 1, a timing line whose times come from
 * clockTimestamp with a comma separator and latestTime as the limit, then the cue's lines.
 */
#include "files/Exporters.h"
#include "files/Timestamp.h"

namespace vendra {

std::string SRTExporter::timestamp(double seconds) {
    return clockTimestamp(seconds, latestTime, ',');
}

std::string SRTExporter::exportCues(const std::vector<SubtitleCue>& cues) {
    std::string text;
    for (std::size_t index = 0; index < cues.size(); ++index) {
        const SubtitleCue& cue = cues[index];
        // Cues are separated by one blank line, and the single line feed after the loop ends the
        // file.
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
