#pragma once

#include "app/TranscriptionTypes.h"

#include <QLocale>
#include <QString>
#include <cstdint>

namespace vendra {

// What a model costs before it can be used, in bytes: what is fetched to make it (the
// published checkpoint; the compact model is converted from the full one) and what its folder
// keeps on the disk afterwards. The one source of these figures for the window; the README's
// model table shows the same.
struct ModelSizes {
    std::int64_t download;
    std::int64_t onDisk;
};

ModelSizes modelSizes(WhisperModel model);

// A size in the locale's style with three significant digits at most ("822 MB", "1.6 GB").
QString sizeText(std::int64_t bytes, const QLocale& locale);

// Downloads larger than this are confirmed with the user first.
inline constexpr std::int64_t confirmedDownloadBytes = 500'000'000;

} // namespace vendra
