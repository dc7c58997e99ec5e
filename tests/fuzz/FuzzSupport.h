#pragma once

// Helpers shared by the fuzz targets of this folder (header only: every .cpp here is a target).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

using Bytes = std::span<const std::uint8_t>;

inline std::string_view textOf(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Stops the run with a message when an invariant of the parser under test does not hold;
// libFuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const std::string& message) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", message.c_str());
    std::abort();
}

inline void require(bool condition, const std::string& message) {
    if (!condition) {
        fail(message);
    }
}

inline volatile std::size_t sink;

// Keeps a value computed from what was read, so that the reads are not optimised away.
inline void keep(std::size_t value) {
    sink = value;
}

// A folder of this process for parsers that read files, removed when the process ends.
inline const std::filesystem::path& scratchFolder() {
    static const struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vendra-fuzz-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

// Writes the input to `relative` below the scratch folder (parents made) and returns its path.
inline std::filesystem::path writeInput(Bytes bytes, const std::filesystem::path& relative) {
    const std::filesystem::path path = scratchFolder() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    require(static_cast<bool>(out), "cannot write " + path.string());
    return path;
}

} // namespace fuzz
