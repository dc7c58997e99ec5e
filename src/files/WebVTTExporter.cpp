/*
 * Builds WebVTT text from cues: exportCues writes the signature and one numbered block per cue,
 * using timestamp for the timing line and escaping each non-blank text line before appending it.
 */
#include "files/Exporters.h"
#include "files/Timestamp.h"
#include "files/WebVTT.h"

namespace vendra {
namespace {

// A line of spaces and tabs only counts as blank, as does an empty line, since find_first_not_of
// then finds nothing.
bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Escaping "&" as well keeps text that already looks like a reference literal: "&lt;" in a line is
// written as "&amp;lt;" and reads back as "&lt;".
void appendEscaped(std::string& text, std::string_view line) {
    for (char c : line) {
        switch (c) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        default:
            text += c;
        }
    }
}

} // namespace

std::string WebVTTExporter::timestamp(double seconds) {
    return clockTimestamp(seconds, SRTExporter::latestTime, '.');
}

std::string WebVTTExporter::exportCues(const std::vector<SubtitleCue>& cues) {
    std::string text = "WEBVTT\n";
    for (std::size_t index = 0; index < cues.size(); ++index) {
        const SubtitleCue& cue = cues[index];
        text += '\n';
        text += std::to_string(index + 1);
        text += '\n';
        text += timestamp(cue.start);
        text += " --> ";
        text += timestamp(cue.end);
        text += '\n';
        for (const std::string& line : cue.lines) {
            if (!isBlank(line)) {
                appendEscaped(text, line);
                text += '\n';
            }
        }
    }
    return text;
}

} // namespace vendra
