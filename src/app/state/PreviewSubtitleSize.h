#pragma once

#include "localization/TextKey.h"

#include <array>
#include <optional>
#include <string_view>

namespace vendra {

// Text size of the subtitle overlay in the preview; not saved anywhere.
enum class PreviewSubtitleSize { basic, medium, large };

inline constexpr std::array<PreviewSubtitleSize, 3> allPreviewSubtitleSizes = {
    PreviewSubtitleSize::basic, PreviewSubtitleSize::medium, PreviewSubtitleSize::large};

// "basic", "medium", "large".
std::string_view rawValue(PreviewSubtitleSize size);
std::optional<PreviewSubtitleSize> previewSubtitleSizeFromRawValue(std::string_view text);
// Overlay font size in points: 15, 21, 28.
int fontPointSize(PreviewSubtitleSize size);
// sizeBasic, sizeMedium, sizeLarge.
TextKey labelKey(PreviewSubtitleSize size);

} // namespace vendra
