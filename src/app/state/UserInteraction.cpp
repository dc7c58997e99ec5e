/*
 * Maps each file kind to the glob patterns that its open and save panels filter by.
 */
#include "app/state/UserInteraction.h"

namespace vendra {

QStringList namePatterns(FileKind kind) {
    switch (kind) {
    case FileKind::media:
        return {"*.mp4",  "*.m4v",  "*.mov", "*.qt",   "*.mkv", "*.webm", "*.avi",
                "*.mpg",  "*.mpeg", "*.mts", "*.m2ts", "*.ts",  "*.wmv",  "*.flv",
                "*.3gp",  "*.mp3",  "*.m4a", "*.aac",  "*.wav", "*.aif",  "*.aiff",
                "*.flac", "*.ogg",  "*.oga", "*.opus", "*.wma", "*.caf"};
    case FileKind::srt:
        return {"*.srt", "*.txt"};
    case FileKind::webVTT:
        return {"*.vtt"};
    case FileKind::project:
        return {"*.vendra", "*.json"};
    }
    // Reached only for a kind value outside the four enumerators, and then gives no patterns.
    return {};
}

} // namespace vendra
