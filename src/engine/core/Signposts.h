#pragma once

#include <chrono>
#include <string>

namespace korvan {

// Where an interval belongs: the subsystem and the component that opened it.
struct Signposter {
    std::string subsystem;
    std::string category;
};

// An interval opened by `Logging::beginSignpost`; inactive when tracing was off at that time.
struct SignpostIntervalState {
    std::string name;
    std::chrono::steady_clock::time_point start;
    bool active = false;
};

// Keeps an interval open for a scope, so that it is closed on every way out, errors included.
class SignpostScope {
public:
    SignpostScope(std::string name, Signposter signposter);
    ~SignpostScope();
    SignpostScope(const SignpostScope&) = delete;
    SignpostScope& operator=(const SignpostScope&) = delete;

private:
    std::string name_;
    Signposter signposter_;
    SignpostIntervalState interval_;
};

} // namespace korvan
