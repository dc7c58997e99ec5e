#pragma once

// Checksums the repository states for its files: the SHA-256 of a large file's content (its
// storage id, also its ETag) and the git blob id (SHA-1 of "blob {size}\0" and the content) of
// every file.

#include <filesystem>
#include <string>

namespace parlet {

// Lower-case hex digests of a file's content; throw std::filesystem::filesystem_error when the
// file cannot be read.
std::string sha256OfFile(const std::filesystem::path& path);
std::string gitBlobIdOfFile(const std::filesystem::path& path);

// Whether the text is a digest of `hexLength` lower- or upper-case hex digits.
bool isHexDigest(std::string_view text, std::size_t hexLength);

} // namespace parlet
