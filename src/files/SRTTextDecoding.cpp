#include "files/Exporters.h"
#include "files/TextPlausibility.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ucsdet.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace vendra {
namespace {

constexpr const char* suggestedEncoding = "windows-1250";
// ICU counts in 32-bit lengths; larger inputs skip to the UTF-8 repair.
constexpr std::size_t maxConvertedSize = std::size_t(1) << 30;

// Decodes UTF-8; invalid sequences fail the decoding, or with repair become U+FFFD each
// (maximal ill-formed subparts, as ICU's iteration defines them).
std::optional<std::string> decodeUtf8(std::span<const std::uint8_t> data, bool repair) {
    const auto* bytes = data.data();
    const auto length = static_cast<std::int64_t>(data.size());
    std::string text;
    text.reserve(data.size());
    std::int64_t i = 0;
    while (i < length) {
        const std::int64_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0) {
            text.append(reinterpret_cast<const char*>(bytes + start), std::size_t(i - start));
        } else if (repair) {
            text += "\xEF\xBF\xBD";
        } else {
            return std::nullopt;
        }
    }
    return text;
}

// Converts with an ICU converter that stops at the first byte sequence it cannot map.
std::optional<std::string> convert(std::span<const std::uint8_t> data, const char* charset) {
    if (data.size() > maxConvertedSize) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset, &status),
                                                                 ucnv_close);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    const char* source = reinterpret_cast<const char*>(data.data());
    const auto sourceLength = static_cast<std::int32_t>(data.size());
    const std::int32_t unitCount =
        ucnv_toUChars(converter.get(), nullptr, 0, source, sourceLength, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::nullopt;
    }
    status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter.get());
    std::u16string units(std::size_t(unitCount), u'\0');
    ucnv_toUChars(converter.get(), units.data(), unitCount, source, sourceLength, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::int32_t byteCount = 0;
    u_strToUTF8(nullptr, 0, &byteCount, units.data(), unitCount, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::nullopt;
    }
    status = U_ZERO_ERROR;
    std::string text(std::size_t(byteCount), '\0');
    u_strToUTF8(text.data(), byteCount, nullptr, units.data(), unitCount, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return text;
}

// ICU's detector ranks by n-gram statistics, which short texts are too short for: one or two
// Czech lines in Windows-1250 come out as Windows-1252, ISO-8859-2 or even Hebrew. It also applies
// neither a declared encoding nor a language. So every candidate is decoded and the one whose
// text the alphabets of real languages fit best wins; the declared encoding, Windows-1250, goes
// first and wins ties, then ICU's candidates in its order. ICU also guesses UTF-16 or UTF-32
// without a byte-order mark for almost any even-length input; such text always holds zero bytes
// (for every script we read), so without one those guesses are ignored.
std::optional<std::string> detectCharset(std::span<const std::uint8_t> data) {
    if (data.size() > maxConvertedSize) {
        return std::nullopt;
    }
    std::optional<std::string> chosen;
    int fewestMisfits = 0;
    const auto consider = [&](const char* charset) {
        auto text = convert(data, charset);
        if (!text) {
            return;
        }
        const auto misfits = implausibility(*text);
        if (misfits && (!chosen || *misfits < fewestMisfits)) {
            chosen = std::move(text);
            fewestMisfits = *misfits;
        }
    };
    consider(suggestedEncoding);
    if (chosen && fewestMisfits == 0) {
        return chosen;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status),
                                                                        ucsdet_close);
    ucsdet_setText(detector.get(), reinterpret_cast<const char*>(data.data()),
                   static_cast<std::int32_t>(data.size()), &status);
    ucsdet_setDeclaredEncoding(detector.get(), suggestedEncoding, -1, &status);
    std::int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status)) {
        return chosen;
    }
    const bool hasZeroByte = std::find(data.begin(), data.end(), 0) != data.end();
    for (std::int32_t i = 0; i < count; ++i) {
        const char* name = ucsdet_getName(matches[i], &status);
        if (U_FAILURE(status) || name == nullptr) {
            break;
        }
        const std::string_view charset = name;
        if (!hasZeroByte && (charset.starts_with("UTF-16") || charset.starts_with("UTF-32"))) {
            continue;
        }
        consider(name);
    }
    return chosen;
}

} // namespace

std::string SRTImporter::decodeText(std::span<const std::uint8_t> data) {
    if (auto text = decodeUtf8(data, false)) {
        return *text;
    }
    if (data.size() >= 2) {
        const char* byteOrder = nullptr;
        if (data[0] == 0xFF && data[1] == 0xFE) {
            byteOrder = "UTF-16LE";
        } else if (data[0] == 0xFE && data[1] == 0xFF) {
            byteOrder = "UTF-16BE";
        }
        if (byteOrder != nullptr) {
            if (auto text = convert(data, byteOrder)) {
                return *text;
            }
        }
    }
    if (auto text = detectCharset(data)) {
        return *text;
    }
    if (auto text = convert(data, suggestedEncoding)) {
        return *text;
    }
    return *decodeUtf8(data, true);
}

} // namespace vendra
