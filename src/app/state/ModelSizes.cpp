/*
 * Holds each Whisper model's download and on-disk sizes and formats byte counts for display.
 */
#include "app/state/ModelSizes.h"

namespace vendra {

ModelSizes modelSizes(WhisperModel model) {
    switch (model) {
    case WhisperModel::small:
        return {.download = 967'000'000, .onDisk = 486'000'000};
    case WhisperModel::largeV3TurboCompact:
        return {.download = 1'620'000'000, .onDisk = 822'000'000};
    case WhisperModel::largeV3Turbo:
        return {.download = 1'620'000'000, .onDisk = 1'620'000'000};
    case WhisperModel::largeV3:
        return {.download = 3'090'000'000, .onDisk = 3'090'000'000};
    }
    return {.download = 0, .onDisk = 0};
}

QString sizeText(std::int64_t bytes, const QLocale& locale) {
    double value = double(bytes);
    // Scales the value down to its leading three digits to pick the decimals: 822,000,000 becomes
    // 822, shown with no decimal; 1,620,000,000 becomes 1.62, shown with one as "1.6 GB".
    while (value >= 1000) {
        value /= 1000;
    }
    return locale.formattedDataSize(bytes, value >= 100 ? 0 : 1, QLocale::DataSizeSIFormat);
}

} // namespace vendra
