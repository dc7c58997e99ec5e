#include "FeedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace vendra::testing {
namespace {

// Waits up to 50 ms for the descriptor to become readable.
bool readable(int fd) {
    pollfd entry{.fd = fd, .events = POLLIN, .revents = 0};
    return ::poll(&entry, 1, 50) > 0;
}

} // namespace

FeedServer::FeedServer(Answer answer) : answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0) {
        throw std::runtime_error("the test feed server could not listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

FeedServer::~FeedServer() {
    // Setting stopping_ before join lets both loops leave within one 50 ms poll. The listener is
    // closed only once the thread no longer uses it.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

void FeedServer::setAnswer(Answer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

std::vector<std::string> FeedServer::requestHeads() const {
    std::lock_guard lock(mutex_);
    return heads_;
}

void FeedServer::serve() {
    while (!stopping_) {
        if (!readable(listener_)) {
            continue;
        }
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            respond(client);
            ::close(client);
        }
    }
}

void FeedServer::respond(int client) {
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the head; any request body is never read. If the client
    // closes or fails first, nothing is recorded.
    while (!stopping_ && head.find("\r\n\r\n") == std::string::npos) {
        if (!readable(client)) {
            continue;
        }
        const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
        if (count <= 0) {
            return;
        }
        head.append(buffer, size_t(count));
    }
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        heads_.push_back(head);
        // The answer is copied under the lock, so setAnswer can run while this reply is being
        // sent.
        answer = answer_;
    }
    if (answer.stall) {
        // While stalling, the server reads and discards data until the client closes or the server
        // stops.
        while (!stopping_) {
            if (readable(client) && ::recv(client, buffer, sizeof buffer, 0) <= 0) {
                return; // the client gave up
            }
        }
        return;
    }
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                 "Content-Length: " +
                                 std::to_string(answer.body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + answer.body;
    size_t sent = 0;
    while (sent < response.size()) {
        // MSG_NOSIGNAL keeps a client that has already closed from raising SIGPIPE. A short write
        // resumes from where it stopped.
        const ssize_t count =
            ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return;
        }
        sent += size_t(count);
    }
}

} // namespace vendra::testing
