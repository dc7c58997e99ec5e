#pragma once

// 16-bit mono PCM WAV files written by the tests themselves: a header, then samples in pieces.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <vector>

namespace wave_files {

// The 44-byte header of a mono 16-bit file holding `frames` frames.
inline void writeHeader(std::ostream& out, int sampleRate, uint32_t frames) {
    auto u32 = [&](uint32_t value) { out.write(reinterpret_cast<const char*>(&value), 4); };
    auto u16 = [&](uint16_t value) { out.write(reinterpret_cast<const char*>(&value), 2); };
    const uint32_t dataBytes = frames * 2;
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(uint32_t(sampleRate));
    u32(uint32_t(sampleRate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
}

inline void writeSamples(std::ostream& out, const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    out.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
}

// `seconds` of a sine of `amplitude` (0 makes silence) at 440 Hz.
inline std::vector<float> tone(int sampleRate, double seconds, float amplitude) {
    std::vector<float> samples(size_t(std::lround(seconds * sampleRate)));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            amplitude * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / sampleRate));
    }
    return samples;
}

} // namespace wave_files
