// The desktop's entry: always the window application; its arguments are project files to open.
#include "ui/app/WindowApplication.h"

#include <filesystem>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files(argv + 1, argv + argc);
    return vendra::runWindowApplication(argc, argv, files);
}
