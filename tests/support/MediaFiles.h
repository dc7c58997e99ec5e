#pragma once

// Media made at test time with ffmpeg, in a folder of its own that is removed afterwards.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <unistd.h>

namespace media_files {

class MediaFolder {
public:
    MediaFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("vendra-media-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~MediaFolder() { std::filesystem::remove_all(path_); }
    MediaFolder(const MediaFolder&) = delete;
    MediaFolder& operator=(const MediaFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Runs `ffmpeg -y <arguments> <folder>/<name>` and returns the file's path.
    std::filesystem::path ffmpeg(const std::string& name, const std::string& arguments) const {
        const std::filesystem::path file = path_ / name;
        const std::string command = "ffmpeg -nostdin -v error -y " + arguments + " '" +
                                    file.string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file;
    }

private:
    std::filesystem::path path_;
};

// Root mean square of samples [from, to) (clamped to the samples).
inline double rms(std::span<const float> samples, std::size_t from, std::size_t to) {
    to = std::min(to, samples.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Dominant frequency estimated from the rising zero crossings of samples [from, to) at 16 kHz.
inline double frequency(std::span<const float> samples, std::size_t from, std::size_t to) {
    to = std::min(to, samples.size());
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            ++crossings;
        }
    }
    return crossings * 16000.0 / static_cast<double>(to - from);
}

} // namespace media_files
