/*
 * Measures how compressible a token sequence or a text is, as the ratio of its raw byte size to
 * the size of its raw DEFLATE stream. Both public overloads turn their input into bytes and pass
 * them to one shared helper, which logs and returns positive infinity whenever zlib cannot produce
 * a stream.
 */
#include "engine/decoding/TextUtilities.h"

#include "engine/core/Logging.h"

#include <cstdint>
#include <limits>
#include <vector>
#include <zlib.h>

namespace parlet::TextUtilities {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// Input size ÷ raw DEFLATE size; positive infinity (logged) when zlib fails.
float compressedRatio(const unsigned char* bytes, std::size_t size) {
    z_stream stream{};
    // Window bits of −15 select a raw DEFLATE stream with no zlib header or checksum, so only the
    // compressed data is counted.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        korvan::Logging::debug("Compression error:", stream.msg ? stream.msg : "deflateInit2");
        return infinity;
    }
    // Sized by deflateBound so the whole input fits one Z_FINISH call; any status other than
    // Z_STREAM_END counts as failure.
    std::vector<unsigned char> output(deflateBound(&stream, static_cast<uLong>(size)));
    stream.next_in = const_cast<unsigned char*>(bytes);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int status = deflate(&stream, Z_FINISH);
    const auto compressedSize = stream.total_out;
    const std::string message = stream.msg ? stream.msg : "deflate did not finish";
    deflateEnd(&stream);
    if (status != Z_STREAM_END || compressedSize == 0) {
        korvan::Logging::debug("Compression error:", message);
        return infinity;
    }
    return static_cast<float>(size) / static_cast<float>(compressedSize);
}

} // namespace

float compressionRatio(std::span<const int> tokens) {
    // Each token becomes four bytes, so 100 tokens are measured as 400 input bytes.
    std::vector<int32_t> values(tokens.begin(), tokens.end());
    return compressedRatio(reinterpret_cast<const unsigned char*>(values.data()),
                           values.size() * sizeof(int32_t));
}

float compressionRatio(std::string_view text) {
    if (text.empty()) {
        return infinity;
    }
    return compressedRatio(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

} // namespace parlet::TextUtilities
