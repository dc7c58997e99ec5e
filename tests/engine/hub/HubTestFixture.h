#pragma once

#include "HubTestServer.h"
#include "ScopedEnvironment.h"
#include "engine/core/Logging.h"
#include "engine/hub/HubApi.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/fsuid.h>
#include <unistd.h>

namespace parlet::testing {

namespace fs = std::filesystem;

// Deterministic bytes of the given length, different per seed.
inline std::string testContent(size_t length, unsigned seed) {
    std::string text(length, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (char& c : text) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return text;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Limits that let stall tests finish in about a second and retries follow at once.
inline HubTransferLimits quickLimits() {
    HubTransferLimits limits;
    limits.lowSpeedTime = std::chrono::seconds(1);
    limits.connectTimeout = std::chrono::seconds(5);
    limits.firstRetryWait = std::chrono::milliseconds(20);
    return limits;
}

// A fresh cache folder and a repository server per test; no token from the environment.
class HubFixture : public ::testing::Test {
protected:
    HubFixture() {
        static std::atomic<int> counter{0};
        base = fs::temp_directory_path() /
               ("vendra-hub-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(base);
    }
    ~HubFixture() override {
        std::error_code error;
        fs::permissions(base, fs::perms::owner_all, fs::perm_options::add, error);
        for (auto it = fs::recursive_directory_iterator(base, error);
             it != fs::recursive_directory_iterator(); it.increment(error)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
        fs::remove_all(base, error);
    }

    HubApi client(std::optional<std::string> token = std::nullopt,
                  HubTransferLimits limits = quickLimits()) const {
        return HubApi(base, token, server.endpoint(), false, limits);
    }

    vendra::testing::ScopedEnvironment noEnvironmentToken{"HF_TOKEN", std::nullopt};
    vendra::testing::HubTestServer server;
    fs::path base;
};

// Collects the engine's log lines at debug level for the life of the object.
class DebugLogCapture {
public:
    DebugLogCapture() {
        auto& logging = korvan::Logging::shared();
        previousLevel_ = logging.logLevel.load();
        previousCallback_ = logging.loggingCallback;
        logging.logLevel = korvan::LogLevel::debug;
        logging.loggingCallback = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
    }
    ~DebugLogCapture() {
        auto& logging = korvan::Logging::shared();
        logging.loggingCallback = previousCallback_;
        logging.logLevel = previousLevel_;
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool contains(const std::string& text) const {
        for (const std::string& line : lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    korvan::LogLevel previousLevel_;
    korvan::Logging::Callback previousCallback_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Runs file-system access of the calling thread as an unprivileged user while it lives, so that
// a read-only folder refuses writes even when the tests run as root (which bypasses modes).
class UnprivilegedFileAccess {
public:
    UnprivilegedFileAccess() : previous_(geteuid()) {
        if (previous_ == 0) {
            setfsuid(65534);
        }
    }
    ~UnprivilegedFileAccess() {
        if (previous_ == 0) {
            setfsuid(0);
        }
    }

private:
    uid_t previous_;
};

} // namespace parlet::testing
