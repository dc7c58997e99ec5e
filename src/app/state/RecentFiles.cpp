/*
 * Keeps recently opened files as normalised absolute paths, newest first, and converts them to and
 * from the stored list.
 */
#include "app/state/RecentFiles.h"

#include <algorithm>

namespace vendra {

RecentFiles::RecentFiles(const QStringList& stored) {
    // Added oldest first, so that the first stored file ends up first again.
    for (auto it = stored.crbegin(); it != stored.crend(); ++it) {
        const std::filesystem::path file(it->toStdString());
        // Relative paths and an empty entry fail this test. Repeats are removed by add, and the
        // first stored place wins.
        if (file.is_absolute()) {
            add(file);
        }
    }
}

QStringList RecentFiles::stored() const {
    QStringList paths;
    for (const std::filesystem::path& file : files_) {
        paths << QString::fromStdString(file.string());
    }
    return paths;
}

void RecentFiles::add(const std::filesystem::path& file) {
    // Normalising makes "/a/./b" and "/a/b" the same entry.
    const std::filesystem::path normal = file.lexically_normal();
    std::erase(files_, normal);
    files_.insert(files_.begin(), normal);
    if (files_.size() > limit) {
        files_.resize(limit);
    }
}

std::vector<RecentFiles::Entry> RecentFiles::entries() const {
    std::vector<Entry> entries;
    for (const std::filesystem::path& file : files_) {
        std::error_code error;
        // The error_code overload gives false instead of throwing, and a folder also counts as
        // absent.
        entries.push_back({file, std::filesystem::is_regular_file(file, error)});
    }
    return entries;
}

} // namespace vendra
