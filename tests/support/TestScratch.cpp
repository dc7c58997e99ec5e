// Every test process keeps its scratch files in a folder of its own below the system's temporary
// folder and removes it when it ends. The tests name their files by process id, and would
// otherwise leave a few hundred megabytes behind in /tmp on every run of the suite.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

class TestScratch {
public:
    TestScratch() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vendra-tests-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::cerr << "note: cannot make a scratch folder in " << pattern
                      << "; the tests write to the temporary folder itself\n";
            return;
        }
        // Others may enter it: some tests run the program as an ordinary user.
        ::chmod(pattern.c_str(), 0755);
        folder_ = pattern;
        owner_ = ::getpid();
        ::setenv("TMPDIR", folder_.c_str(), 1);
    }

    ~TestScratch() {
        // A forked child that ends through exit() must not take the parent's files with it.
        if (folder_.empty() || ::getpid() != owner_) {
            return;
        }
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
        if (error) {
            std::cerr << "note: cannot remove the scratch folder " << folder_ << ": "
                      << error.message() << "\n";
        }
    }

    TestScratch(const TestScratch&) = delete;
    TestScratch& operator=(const TestScratch&) = delete;

private:
    std::string folder_;
    pid_t owner_ = 0;
};

const TestScratch scratch;

} // namespace
