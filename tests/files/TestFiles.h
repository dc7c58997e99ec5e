#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vendra::test {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::vector<std::uint8_t> readFile(const std::filesystem::path& path);
std::vector<std::uint8_t> bytesOf(std::string_view text);

struct CommandResult {
    int exitStatus = -1;
    std::string output; // standard output and standard error together
};

// Runs a shell command and collects what it prints.
CommandResult runCommand(const std::string& command);

} // namespace vendra::test
