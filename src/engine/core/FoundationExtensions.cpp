/*
 * Answers host questions on Linux. It maps sysctl-style names to /proc/cpuinfo fields, the DMI
 * product name or a thread count, and the getters cache each answer in a function-local static on
 * the first call. It also finds the documents folder, reads memory figures from /proc/self/status,
 * filters strings by shell glob and makes random UUID strings. Missing sources give empty strings
 * or nothing.
 */
#include "engine/core/FoundationExtensions.h"

#include <cstdio>
#include <cstdlib>
#include <fnmatch.h>
#include <fstream>
#include <pwd.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace korvan {

namespace {

std::string trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string firstLineOfFile(const char* path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return trimmed(line);
}

// The value of the first "key : value" line of /proc/cpuinfo with the given key.
std::string cpuInfoValue(std::string_view key) {
    std::ifstream file("/proc/cpuinfo");
    std::string line;
    while (std::getline(file, line)) {
        size_t colon = line.find(':');
        // Both sides of the colon are trimmed, so "model name\t: X" matches key "model name" and
        // yields "X".
        if (colon != std::string::npos && trimmed(std::string_view(line).substr(0, colon)) == key) {
            return trimmed(std::string_view(line).substr(colon + 1));
        }
    }
    return {};
}

// Logical processors: "siblings" counts them per package on x86; elsewhere the processor count.
std::string threadCount() {
    std::string siblings = cpuInfoValue("siblings");
    if (!siblings.empty()) {
        return siblings;
    }
    // hardware_concurrency() reports 0 when the count is unknown, which becomes an empty string.
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? std::to_string(count) : std::string();
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path homeDirectory() {
    std::string home = environmentValue("HOME");
    if (!home.empty()) {
        return home;
    }
    // With HOME unset or empty, the current user's password database entry is used, and "/" is the
    // last resort.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return "/";
}

// The documents entry of user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/..." or ="/...".
// Anything else in the file (comments, other folders, malformed lines) is passed over.
std::optional<std::filesystem::path> userDirsDocuments(const std::filesystem::path& home) {
    std::string configHome = environmentValue("XDG_CONFIG_HOME");
    std::filesystem::path config =
        configHome.empty() ? home / ".config" : std::filesystem::path(configHome);
    std::ifstream file(config / "user-dirs.dirs");
    std::string line;
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(file, line)) {
        std::string entry = trimmed(line);
        // Only a trimmed line that starts with the key and ends in a quote is considered, and the
        // first such line with a usable value wins.
        if (entry.rfind(key, 0) != 0 || entry.size() <= key.size() || entry.back() != '"') {
            continue;
        }
        std::string value = entry.substr(key.size(), entry.size() - key.size() - 1);
        // Example with home /h: "$HOME/Docs" gives /h/Docs, because relative_path() drops the
        // leading slash that would otherwise replace home. "$HOME" alone gives the home folder,
        // while "$HOMEDocs" and relative values are skipped.
        if (value.rfind("$HOME", 0) == 0) {
            std::string rest = value.substr(5);
            if (rest.empty() || rest.front() == '/') {
                return home / std::filesystem::path(rest).relative_path();
            }
        } else if (!value.empty() && value.front() == '/') {
            return std::filesystem::path(value);
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> matching(const std::vector<std::string>& texts, const std::string& glob) {
    std::vector<std::string> matches;
    for (const std::string& text : texts) {
        // fnmatch is called with no flags, so "*" also matches "/" and leading dots. Input order
        // is kept.
        if (fnmatch(glob.c_str(), text.c_str(), 0) == 0) {
            matches.push_back(text);
        }
    }
    return matches;
}

std::string stringFromSysctl(std::string_view name) {
    if (name == "hw.model") {
        return firstLineOfFile("/sys/class/dmi/id/product_name");
    }
    if (name == "machdep.cpu.brand_string") {
        return cpuInfoValue("model name");
    }
    if (name == "machdep.cpu.core_count") {
        return cpuInfoValue("cpu cores");
    }
    if (name == "machdep.cpu.thread_count") {
        return threadCount();
    }
    if (name == "machdep.cpu.vendor") {
        return cpuInfoValue("vendor_id");
    }
    if (name == "machdep.cpu.family") {
        return cpuInfoValue("cpu family");
    }
    return {};
}

const std::string& hwModel() {
    // The value is read once, under the language's thread-safe static initialisation, and later
    // file changes are not seen.
    static const std::string value = stringFromSysctl("hw.model");
    return value;
}

const std::string& processor() {
    static const std::string value = stringFromSysctl("machdep.cpu.brand_string");
    return value;
}

const std::string& cores() {
    static const std::string value = stringFromSysctl("machdep.cpu.core_count");
    return value;
}

const std::string& threads() {
    static const std::string value = stringFromSysctl("machdep.cpu.thread_count");
    return value;
}

const std::string& vendor() {
    static const std::string value = stringFromSysctl("machdep.cpu.vendor");
    return value;
}

const std::string& family() {
    static const std::string value = stringFromSysctl("machdep.cpu.family");
    return value;
}

std::filesystem::path documentsDirectory() {
    // An XDG_DOCUMENTS_DIR in the environment takes priority over user-dirs.dirs and over
    // home/Documents.
    std::string fromEnvironment = environmentValue("XDG_DOCUMENTS_DIR");
    if (!fromEnvironment.empty()) {
        return fromEnvironment;
    }
    std::filesystem::path home = homeDirectory();
    if (auto fromUserDirs = userDirsDocuments(home)) {
        return *fromUserDirs;
    }
    return home / "Documents";
}

namespace {

// A figure in kB of /proc/self/status ("VmRSS:", "VmHWM:"), in bytes.
std::optional<uint64_t> processStatusBytes(const std::string& field) {
    std::ifstream file("/proc/self/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind(field, 0) == 0) {
            try {
                // stoull skips the spaces and stops at " kB", so "VmRSS:   1234 kB" gives 1234 ×
                // 1024 = 1263616 bytes. A non-numeric value gives nothing.
                return std::stoull(line.substr(field.size())) * 1024;
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<uint64_t> residentMemoryBytes() {
    return processStatusBytes("VmRSS:");
}

std::optional<uint64_t> peakResidentMemoryBytes() {
    return processStatusBytes("VmHWM:");
}

std::string randomUUIDString() {
    // There is one generator per thread, seeded once, so concurrent callers share no state.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    uint64_t high = generator();
    uint64_t low = generator();
    // Sets the version field to 4 and the top two bits of low to 10, the random-UUID variant.
    high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    char text[37];
    // Upper-case hex in 8-4-4-4-12 groups: 36 characters plus the terminator fill text.
    std::snprintf(text, sizeof(text), "%08X-%04X-%04X-%04X-%012llX",
                  static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                  static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 48),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

} // namespace korvan
