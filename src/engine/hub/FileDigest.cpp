/*
 * Computes hex digests of file contents with OpenSSL's EVP interface: both public digests share
 * one streaming reader that feeds an optional prefix and then the file in fixed pieces, and a
 * separate test checks the shape of a digest text.
 */
#include "engine/hub/FileDigest.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <openssl/evp.h>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace parlet {

namespace {

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void unreadable(const std::filesystem::path& path, int code) {
    throw std::filesystem::filesystem_error("Cannot read", path,
                                            std::error_code(code, std::generic_category()));
}

// The digest of an optional prefix and then the file's bytes, read in 1 MiB pieces.
std::string digestOf(const EVP_MD* kind, const std::filesystem::path& path,
                     const std::string& prefix) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        // A failed open becomes a filesystem error carrying the errno that fopen left.
        unreadable(path, errno);
    }
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), kind, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), prefix.data(), prefix.size()) != 1) {
        throw std::runtime_error("The checksum of " + path.string() + " cannot be computed");
    }
    std::vector<unsigned char> buffer(std::size_t{1} << 20);
    // fread returns zero both at end of file and on a read error, so the loop ends either way and
    // ferror below tells the two apart.
    while (const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file.get())) {
        EVP_DigestUpdate(context.get(), buffer.data(), count);
    }
    if (std::ferror(file.get())) {
        unreadable(path, EIO);
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &length);
    // Each byte gives two lower-case digits, high nibble first: a byte 0xA7 becomes "a7".
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xF];
    }
    return text;
}

} // namespace

std::string sha256OfFile(const std::filesystem::path& path) {
    return digestOf(EVP_sha256(), path, {});
}

std::string gitBlobIdOfFile(const std::filesystem::path& path) {
    // For a 12-byte file the hashed prefix is "blob 12" followed by a NUL byte, which the string
    // holds as its last character.
    const std::string header = "blob " + std::to_string(std::filesystem::file_size(path));
    return digestOf(EVP_sha1(), path, header + '\0');
}

bool isHexDigest(std::string_view text, std::size_t hexLength) {
    if (text.size() != hexLength) {
        return false;
    }
    // Iterating as unsigned char keeps bytes above 0x7F valid arguments to isxdigit, which accepts
    // digits and letters of both cases.
    for (const unsigned char c : text) {
        if (!std::isxdigit(c)) {
            return false;
        }
    }
    return true;
}

} // namespace parlet
