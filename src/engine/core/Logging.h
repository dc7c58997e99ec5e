#pragma once

#include "engine/core/Signposts.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvan {

enum class LogLevel : int { debug = 1, info = 2, error = 3, none = 4 };

// Joins log items with a text other than the default single space when passed as the first item.
struct LogSeparator {
    std::string_view text;
};

// Renders a floating-point value the way the engine's log lines show numbers: the shortest text
// that reads back to the same value, "1.0" rather than "1", exponent form for very large or very
// small magnitudes, "inf" and "nan" for the special values.
std::string describe(double value);
std::string describe(float value);

inline std::string describe(const std::string& value) {
    return value;
}
inline std::string describe(std::string_view value) {
    return std::string(value);
}
inline std::string describe(const char* value) {
    return value;
}
inline std::string describe(bool value) {
    return value ? "true" : "false";
}

template <std::integral T>
requires(!std::same_as<T, bool>) std::string describe(T value) {
    return std::to_string(value);
}

template <class A, class B>
std::string describe(const std::pair<A, B>& value);
template <class T>
std::string describe(const std::vector<T>& values);
template <class T>
std::string describe(const std::optional<T>& value);
template <class K, class V>
std::string describe(const std::map<K, V>& values);

namespace detail {
// Inside collections texts are quoted, so that "[\"a\", \"b\"]" shows where each one ends.
template <class T>
std::string describeElement(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        std::string text = "\"";
        text += std::string_view(value);
        text += '"';
        return text;
    } else {
        return describe(value);
    }
}
} // namespace detail

template <class A, class B>
std::string describe(const std::pair<A, B>& value) {
    std::string text = "(";
    text += detail::describeElement(value.first);
    text += ", ";
    text += detail::describeElement(value.second);
    text += ')';
    return text;
}

template <class T>
std::string describe(const std::vector<T>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += detail::describeElement(values[i]);
    }
    text += ']';
    return text;
}

template <class T>
std::string describe(const std::optional<T>& value) {
    if (!value) {
        return "nil";
    }
    std::string text = "Optional(";
    text += detail::describeElement(*value);
    text += ')';
    return text;
}

template <class K, class V>
std::string describe(const std::map<K, V>& values) {
    if (values.empty()) {
        return "[:]";
    }
    std::string text = "[";
    bool first = true;
    for (const auto& [key, value] : values) {
        if (!first) {
            text += ", ";
        }
        first = false;
        text += detail::describeElement(key);
        text += ": ";
        text += detail::describeElement(value);
    }
    text += ']';
    return text;
}

// The engine's process-wide logger. Lines go to the callback when one is set, otherwise to the
// system log. Level and callback are set before work starts and read without a lock.
class Logging {
public:
    using Callback = std::function<void(const std::string&)>;

    static Logging& shared();

    std::atomic<LogLevel> logLevel{LogLevel::none};
    Callback loggingCallback;

    // Whether a line of the given level would be written; callers check it before building
    // expensive texts.
    static bool isEnabled(LogLevel level);

    template <class... Items>
    static void debug(const Items&... items) {
        log(LogLevel::debug, items...);
    }
    template <class... Items>
    static void info(const Items&... items) {
        log(LogLevel::info, items...);
    }
    template <class... Items>
    static void error(const Items&... items) {
        log(LogLevel::error, items...);
    }

    template <class... Items>
    static void log(LogLevel level, const Items&... items) {
        if (!isEnabled(level)) {
            return;
        }
        write(level, join(items...));
    }

    // Writes an already built line, without a level check.
    static void write(LogLevel level, const std::string& line);

    // "%8.2f ms / %6.0f runs (%8.2f ms/run) %5.2f%%" with the milliseconds, the runs, the
    // milliseconds per run (0 without runs) and the share of `totalMilliseconds`.
    static std::string formatTimeWithPercentage(double seconds, double runs,
                                                double totalMilliseconds);

    // Logs at debug level label + " - Memory usage: " + resident size in MiB + " MB".
    static void logCurrentMemoryUsage(const std::string& label);

    // Tracing of named intervals. Off by default, so that an interval costs one atomic load;
    // switched on by `setSignpostsEnabled` or by the environment variable PARLET_TRACE=1. Closed
    // intervals are written to the log with their duration, whatever the log level.
    static bool signpostsEnabled();
    static void setSignpostsEnabled(bool on);
    static SignpostIntervalState beginSignpost(const std::string& name,
                                               const Signposter& signposter);
    static void endSignpost(const std::string& name, SignpostIntervalState& interval,
                            const Signposter& signposter);

private:
    Logging() = default;

    template <class First, class... Rest>
    static std::string join(const First& first, const Rest&... rest) {
        if constexpr (std::is_same_v<First, LogSeparator>) {
            return joinWith(first.text, rest...);
        } else {
            return joinWith(" ", first, rest...);
        }
    }
    static std::string join() { return {}; }

    template <class... Items>
    static std::string joinWith(std::string_view separator, const Items&... items) {
        std::string text;
        bool first = true;
        ((text += (first ? std::string_view{} : separator), text += describe(items), first = false),
         ...);
        return text;
    }
};

} // namespace korvan
