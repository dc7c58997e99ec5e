/*
 * Without arguments it prints a notice and exits with 1. Otherwise it hands the arguments after
 * the program name to runCLI, with a factory that builds a TranscriptionService when one is
 * needed, and with stdout and stderr for output.
 */
#include "app/CommandLine.h"
#include "app/TranscriptionService.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        // The window application is not part of this build yet.
        std::cerr << "Okenní aplikace v této verzi není; pro příkazový řádek viz vendra --help.\n"
                  << std::flush;
        return 1;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    return vendra::runCLI(
        args, [] { return std::make_unique<vendra::TranscriptionService>(); }, std::cout,
        std::cerr);
}
