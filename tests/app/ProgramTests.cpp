#include "app/TranscriptionService.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace vendra {
namespace {

namespace fs = std::filesystem;

struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

std::string readFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Runs the built program in a scratch folder with its streams captured in files.
ProgramResult runProgram(const std::vector<std::string>& args) {
    std::string pattern = (fs::temp_directory_path() / "vendra-program-XXXXXX").string();
    fs::path folder = mkdtemp(pattern.data());
    std::string command = "cd ";
    command += quoted(folder.string());
    command += " && ";
    command += quoted(VENDRA_EXECUTABLE);
    for (const std::string& arg : args) {
        command += ' ';
        command += quoted(arg);
    }
    command += " >out.txt 2>err.txt </dev/null";
    int raw = std::system(command.c_str());

    ProgramResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readFile(folder / "out.txt");
    result.err = readFile(folder / "err.txt");
    fs::remove_all(folder);
    return result;
}

TEST(Program, HelpGoesToStandardOutput) {
    ProgramResult result = runProgram({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Použití: vendra video.mp4 [--model small|turbo|large] "
                          "[--lang cs|en|de|auto|…] [--srt out.srt]\n");
    EXPECT_EQ(result.err, "");
}

TEST(Program, UsageErrorsExitWithStatusOne) {
    ProgramResult missing = runProgram({"--lang", "de"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Chybí cesta k videu. Viz --help.\n");
    EXPECT_EQ(missing.out, "");

    ProgramResult unknown = runProgram({"--model", "medium", "a.mp4"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "Neznámý model (small|turbo|large)\n");
    EXPECT_EQ(unknown.out, "");
}

TEST(Program, TranscriptionWithoutEngineReportsTheError) {
    ProgramResult result = runProgram({"a.mp4", "--srt", "out.srt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("Chyba: ") + SpeechEngineUnavailableError().what() + "\n");
    EXPECT_EQ(result.out, "");
}

TEST(Program, WithoutArgumentsExplainsTheMissingWindowApplication) {
    ProgramResult result = runProgram({});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("vendra --help"), std::string::npos) << result.err;
}

} // namespace
} // namespace vendra
