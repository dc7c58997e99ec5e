/*
 * Helpers for file tests. TempDir makes a uniquely named folder under the system temporary folder
 * and deletes it with its contents when destroyed. writeFile and readFile move whole files as raw
 * bytes and throw std::runtime_error on failure, and runCommand runs a shell command through
 * popen, returning its combined output and exit code.
 */
#include "TestFiles.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>

namespace vendra::test {

TempDir::TempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable buffer,
    // and afterwards it holds the created path.
    std::string pattern = (std::filesystem::temp_directory_path() / "vendra-files-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

CommandResult runCommand(const std::string& command) {
    CommandResult result;
    // 2>&1 merges standard error into the pipe; if popen fails, the result keeps exit status -1
    // and empty output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer;
    std::size_t count;
    while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), count);
    }
    const int status = pclose(pipe);
    // A command ended by a signal rather than by exit reports -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace vendra::test
