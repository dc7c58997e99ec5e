/*
 * Appends one time-stamped line to the log file in the given folder, creating the folder as needed
 * and rotating the file once it passes the size limit; an empty folder path sends the line to
 * standard error instead.
 */
#include "app/state/EventLog.h"

#include <QDateTime>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace vendra {
namespace {

constexpr std::uintmax_t largestLog = 1 << 20;

} // namespace

void appendToLog(const std::filesystem::path& folder, std::string_view line) {
    const std::string stamped =
        QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() + " " + std::string(line);
    if (folder.empty()) {
        std::fprintf(stderr, "%s\n", stamped.c_str());
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path log = folder / "vendra.log";
    // On failure file_size returns the largest uintmax_t, so the error test keeps a missing log
    // from being renamed.
    if (std::filesystem::file_size(log, error) > largestLog && !error) {
        std::filesystem::rename(log, folder / "vendra.log.1", error);
    }
    std::ofstream stream(log, std::ios::app);
    stream << stamped << '\n';
    if (!stream) {
        std::fprintf(stderr, "%s (the log %s cannot be written)\n", stamped.c_str(), log.c_str());
    }
}

} // namespace vendra
