#include "app/CommandLine.h"
#include "app/InterruptWatch.h"
#include "app/TranscriptionService.h"
#include "ui/app/WindowApplication.h"

#include <iostream>
#include <string>
#include <vector>

// Runs the window application when there are no arguments and the command line otherwise. A run
// stopped by an interrupt exits with 128 plus the signal number, e.g. 130 for signal 2.
int main(int argc, char** argv) {
    if (argc < 2) {
        return vendra::runWindowApplication(argc, argv, {});
    }
    // Lives for the whole run, so the token handed to runCLI stays valid until it returns.
    const vendra::InterruptWatch interrupts;
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = vendra::runCLI(
        args, [] { return std::make_unique<vendra::TranscriptionService>(); }, std::cout, std::cerr,
        interrupts.token());
    return status == vendra::kInterruptedStatus ? 128 + interrupts.signal() : status;
}
