#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vendra::testing {

// A one-document HTTP server on 127.0.0.1 with a free port: answers every GET with the body,
// or, when stalling, accepts the request and sends nothing until it is stopped. Records the head
// (request line and headers) of every request.
class FeedServer {
public:
    struct Answer {
        std::string body;
        bool stall = false;
    };

    explicit FeedServer(Answer answer);
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    // Later requests get this answer.
    void setAnswer(Answer answer);

    int port() const { return port_; }
    std::string site() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> requestHeads() const;

private:
    void serve();
    void respond(int client);

    Answer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
    std::thread thread_;
};

} // namespace vendra::testing
