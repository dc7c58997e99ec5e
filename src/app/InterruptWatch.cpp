#include "app/InterruptWatch.h"

#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace vendra {

InterruptWatch::InterruptWatch() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Detached: it waits for the life of the process, which ends without it.
    std::thread([signals, token = token_, received = signal_] {
        for (;;) {
            int number = 0;
            if (sigwait(&signals, &number) != 0) {
                continue;
            }
            if (received->exchange(number) != 0) {
                _exit(128 + number);
            }
            token.cancel();
        }
    }).detach();
}

} // namespace vendra
