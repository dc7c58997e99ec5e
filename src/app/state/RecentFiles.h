#pragma once

#include <QStringList>
#include <filesystem>
#include <vector>

namespace vendra {

// Projects and videos opened lately, most recent first, each once, at most `limit` of them.
class RecentFiles {
public:
    static constexpr std::size_t limit = 10;

    struct Entry {
        std::filesystem::path file;
        bool present; // whether the file is still there; a missing one cannot be opened
    };

    RecentFiles() = default;
    // The list as stored; empty and relative paths and repeats are dropped, and the list is cut
    // to the limit, since the preferences file may have been edited by hand.
    explicit RecentFiles(const QStringList& stored);
    QStringList stored() const;

    // Puts `file` first, dropping its earlier place and the oldest file beyond the limit.
    void add(const std::filesystem::path& file);
    void clear() { files_.clear(); }
    // The files with whether each is there now.
    std::vector<Entry> entries() const;
    const std::vector<std::filesystem::path>& files() const { return files_; }

private:
    std::vector<std::filesystem::path> files_;
};

} // namespace vendra
