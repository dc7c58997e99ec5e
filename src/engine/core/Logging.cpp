/*
 * Implements the logger's output path: a level gate on an atomic threshold, delivery to the
 * callback or to syslog, and the number and timing texts used to build lines.
 */
#include "engine/core/Logging.h"

#include "engine/core/FoundationExtensions.h"

#include <cstdio>
#include <syslog.h>

namespace korvan {

namespace {

// Lines of the engine are told apart in the system log by this subsystem and category.
constexpr const char* logSubsystem = "com.korvan.korvancore";
constexpr const char* logCategory = "Korvan";

// Error, and any other level value, is logged as LOG_ERR.
int syslogPriority(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return LOG_DEBUG;
    case LogLevel::info:
        return LOG_INFO;
    default:
        return LOG_ERR;
    }
}

template <class Float>
std::string describeFloatingPoint(Float value, Float largestPlainMagnitude) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char buffer[64];
    Float magnitude = std::fabs(value);
    // Fixed notation is used only for zero and magnitudes in [1e-4, largestPlainMagnitude). For
    // example, 0.5 gives "0.5", 2 gives "2" (made "2.0" below), and 1e20 gives "1e+20".
    bool plain = magnitude == 0 || (magnitude >= Float(1e-4) && magnitude < largestPlainMagnitude);
    auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, format);
    // If to_chars fails, the text is empty.
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (plain && text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace

// Integers stay in plain notation while every integer below the mantissa's range is exact.
std::string describe(double value) {
    return describeFloatingPoint(value, 9007199254740992.0);
}
std::string describe(float value) {
    return describeFloatingPoint(value, 16777216.0f);
}

Logging& Logging::shared() {
    static Logging instance;
    return instance;
}

// Levels at or above the threshold pass. With info set, debug (1) is dropped and error (3) is
// written; none turns everything off.
bool Logging::isEnabled(LogLevel level) {
    LogLevel threshold = shared().logLevel.load(std::memory_order_relaxed);
    return threshold != LogLevel::none && static_cast<int>(level) >= static_cast<int>(threshold);
}

void Logging::write(LogLevel level, const std::string& line) {
    const Logging& logging = shared();
    // A set callback takes every line that passed the level check, and the system log then gets
    // nothing.
    if (logging.loggingCallback) {
        logging.loggingCallback(line);
        return;
    }
    syslog(LOG_USER | syslogPriority(level), "[%s:%s] %s", logSubsystem, logCategory, line.c_str());
}

std::string Logging::formatTimeWithPercentage(double seconds, double runs,
                                              double totalMilliseconds) {
    double milliseconds = seconds * 1000;
    double millisecondsPerRun = runs > 0 ? milliseconds / runs : 0;
    // 0.5 s over 4 runs of a 2000 ms total gives 500.00 ms, 125.00 ms/run and 25.00%.
    double percentage = milliseconds / totalMilliseconds * 100;
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), "%8.2f ms / %6.0f runs (%8.2f ms/run) %5.2f%%",
                  milliseconds, runs, millisecondsPerRun, percentage);
    return buffer;
}

void Logging::logCurrentMemoryUsage(const std::string& label) {
    // Checked first, so the process memory is not queried when debug lines would be dropped; an
    // unreadable size is logged as 0.
    if (!isEnabled(LogLevel::debug)) {
        return;
    }
    uint64_t mebibytes = residentMemoryBytes().value_or(0) / 1048576;
    debug(label + " - Memory usage: " + std::to_string(mebibytes) + " MB");
}

} // namespace korvan
