/*
 * Writes a whole file through a hidden, randomly named file in the same folder. createTemporary
 * makes that file with O_EXCL, writeAll sends every byte, and writeFileAtomically then syncs,
 * closes and renames it over the target, unlinking it on any failure. Every error becomes a
 * std::system_error that carries the errno and one Czech text naming the target path.
 */
#include "app/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>

namespace vendra {
namespace {

[[noreturn]] void fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Creates a new file beside the target; open's mode lets the umask decide the permissions,
// as for any ordinary new file.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary,
                    const std::string& failure) {
    std::filesystem::path folder = target.parent_path();
    // A bare name such as "out.srt" has no parent, so the temporary goes into the current folder.
    // This keeps the rename within one folder.
    if (folder.empty()) {
        folder = ".";
    }
    std::random_device random;
    // O_EXCL refuses a name that already exists, so a clash only draws a new random number. Any
    // other failure stops at once, and 100 clashes in a row end with EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".";
        name += target.filename().string();
        name += ".tmp-";
        name += std::to_string(random());
        temporary = folder / name;
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EEXIST) {
            fail(errno, failure);
        }
    }
    fail(EEXIST, failure);
}

// Returns 0 or the errno of the failed write.
int writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        // write may accept only part of the bytes. The loop drops what was written and retries the
        // rest, and on EINTR it retries without loss.
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        contents.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

} // namespace

void writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    const std::string failure = "Nelze zapsat soubor " + path.string();
    // A path ending in a separator names no file, so it is refused before any temporary is made.
    if (path.filename().empty()) {
        fail(EISDIR, failure);
    }
    std::filesystem::path temporary;
    int fd = createTemporary(path, temporary, failure);
    int error = writeAll(fd, contents);
    // Each step runs only while no error is recorded, so the first errno wins. close still runs
    // after a failed write or fsync, and fsync comes before rename.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail(error, failure);
    }
}

} // namespace vendra
