#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace korvan {

// Consecutive slices of `size` elements, the last one possibly shorter. A size below 1 is
// refused with std::invalid_argument.
template <class T>
std::vector<std::vector<T>> batched(const std::vector<T>& values, int64_t size) {
    if (size < 1) {
        throw std::invalid_argument("batch size must be positive");
    }
    std::vector<std::vector<T>> batches;
    batches.reserve((values.size() + size - 1) / size);
    for (size_t start = 0; start < values.size(); start += size) {
        size_t end = std::min(values.size(), start + static_cast<size_t>(size));
        batches.emplace_back(values.begin() + start, values.begin() + end);
    }
    return batches;
}

// The first occurrence of each element, in order; later duplicates are dropped.
template <class T>
std::vector<T> orderedSet(const std::vector<T>& values) {
    std::unordered_set<T> seen;
    std::vector<T> unique;
    for (const T& value : values) {
        if (seen.insert(value).second) {
            unique.push_back(value);
        }
    }
    return unique;
}

// The texts matching a shell-style file-name pattern (fnmatch without flags), in order.
std::vector<std::string> matching(const std::vector<std::string>& texts, const std::string& glob);

// The system value of a BSD-style control name, read from the Linux sources that stand in for
// it ("hw.model", "machdep.cpu.brand_string", "machdep.cpu.core_count",
// "machdep.cpu.thread_count", "machdep.cpu.vendor", "machdep.cpu.family"); empty for an unknown
// name or when the source is missing.
std::string stringFromSysctl(std::string_view name);

// Machine information, each read once on first use.
const std::string& hwModel();
const std::string& processor();
const std::string& cores();
const std::string& threads();
const std::string& vendor();
const std::string& family();

// The user's documents folder, as `xdg-user-dir DOCUMENTS` finds it: the environment variable
// XDG_DOCUMENTS_DIR, else its entry in $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config),
// else $HOME/Documents. Whether the folder exists is not checked.
std::filesystem::path documentsDirectory();

// The resident memory of this process in bytes, or nothing when the system does not tell.
std::optional<uint64_t> residentMemoryBytes();

// The highest resident memory of this process so far in bytes, or nothing when the system does
// not tell.
std::optional<uint64_t> peakResidentMemoryBytes();

// A fresh random (version 4) UUID in its canonical upper-case 36-character form, used to tell
// concurrent decoding windows apart.
std::string randomUUIDString();

} // namespace korvan
