/*
 * Maps each preview subtitle size to its stored name, font size and label key; the returns after
 * each switch cover values outside the enumeration.
 */
#include "app/state/PreviewSubtitleSize.h"

namespace vendra {

std::string_view rawValue(PreviewSubtitleSize size) {
    switch (size) {
    case PreviewSubtitleSize::basic:
        return "basic";
    case PreviewSubtitleSize::medium:
        return "medium";
    case PreviewSubtitleSize::large:
        return "large";
    }
    return {};
}

// Inverts rawValue by trying each of the three sizes in turn. Matching is exact and
// case-sensitive, so "Large" gives none.
std::optional<PreviewSubtitleSize> previewSubtitleSizeFromRawValue(std::string_view text) {
    for (PreviewSubtitleSize size : allPreviewSubtitleSizes) {
        if (rawValue(size) == text) {
            return size;
        }
    }
    return std::nullopt;
}

int fontPointSize(PreviewSubtitleSize size) {
    switch (size) {
    case PreviewSubtitleSize::basic:
        return 15;
    case PreviewSubtitleSize::medium:
        return 21;
    case PreviewSubtitleSize::large:
        return 28;
    }
    return 21;
}

TextKey labelKey(PreviewSubtitleSize size) {
    switch (size) {
    case PreviewSubtitleSize::basic:
        return TextKey::sizeBasic;
    case PreviewSubtitleSize::medium:
        return TextKey::sizeMedium;
    case PreviewSubtitleSize::large:
        return TextKey::sizeLarge;
    }
    return TextKey::sizeMedium;
}

} // namespace vendra
