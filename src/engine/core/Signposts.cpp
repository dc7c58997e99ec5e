/*
 * Tracing sits behind one process-wide flag. Beginning an interval records a start time only while
 * tracing is on, and ending it writes the elapsed milliseconds as an info line that bypasses the
 * level threshold.
 */
#include "engine/core/Logging.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvan {
namespace {

std::atomic<bool>& enabledFlag() {
    // The environment is read once, on first use; only the exact value "1" turns tracing on, and
    // setSignpostsEnabled overrides it afterwards.
    static std::atomic<bool> flag = [] {
        const char* value = std::getenv("PARLET_TRACE");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return flag;
}

} // namespace

bool Logging::signpostsEnabled() {
    return enabledFlag().load(std::memory_order_relaxed);
}

void Logging::setSignpostsEnabled(bool on) {
    enabledFlag().store(on, std::memory_order_relaxed);
}

SignpostIntervalState Logging::beginSignpost(const std::string& name, const Signposter&) {
    if (!signpostsEnabled()) {
        return {};
    }
    return {name, std::chrono::steady_clock::now(), true};
}

void Logging::endSignpost(const std::string& name, SignpostIntervalState& interval,
                          const Signposter& signposter) {
    // An interval begun while tracing was off stays silent even if tracing is now on; clearing
    // active makes a second end a no-op.
    if (!interval.active) {
        return;
    }
    interval.active = false;
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - interval.start;
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.3f", elapsed.count());
    write(LogLevel::info, "[signpost] " + signposter.subsystem + "/" + signposter.category + " " +
                              name + ": " + milliseconds + " ms");
}

SignpostScope::SignpostScope(std::string name, Signposter signposter)
    : name_(std::move(name)), signposter_(std::move(signposter)),
      interval_(Logging::beginSignpost(name_, signposter_)) {}

SignpostScope::~SignpostScope() {
    Logging::endSignpost(name_, interval_, signposter_);
}

} // namespace korvan
