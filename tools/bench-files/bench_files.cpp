// Throughput of the checksum, the project file and the SRT reader on inputs of realistic size.
#include "files/CRC32.h"
#include "files/Exporters.h"
#include "files/Project.h"

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

namespace {

using namespace vendra;

// Builds count cues 2.5 s apart, each 2 s long (cue 3 runs 7.5 to 9.5 s), each with a fresh random
// id and two lines of accented text, so every cue carries multibyte characters.
std::vector<SubtitleCue> manyCues(int count) {
    std::vector<SubtitleCue> cues;
    for (int i = 0; i < count; ++i) {
        cues.push_back(SubtitleCue{.id = Uuid::random(),
                                   .start = i * 2.5,
                                   .end = i * 2.5 + 2.0,
                                   .lines = {"Příliš žluťoučký kůň úpěl", "ďábelské ódy."}});
    }
    return cues;
}

void crc32(benchmark::State& state) {
    // A buffer of range(0) bytes, all set to 0x5A; Arg(1 << 20) makes it 1 MiB.
    const std::vector<std::uint8_t> data(std::size_t(state.range(0)), 0x5A);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CRC32::checksum(data));
    }
    // Reporting the bytes handled lets the benchmark print its throughput in bytes per second.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(crc32)->Arg(1 << 20);

void projectRoundTrip(benchmark::State& state) {
    Project project;
    project.cues = manyCues(int(state.range(0)));
    // Adds one word per cue spanning exactly that cue's time, so the project carries both lists at
    // equal length.
    for (const auto& cue : project.cues) {
        project.words.push_back({" slovo", cue.start, cue.end});
    }
    for (auto _ : state) {
        // Each iteration encodes and then decodes the whole project, so both directions are timed
        // together.
        benchmark::DoNotOptimize(Project::decode(project.encoded()));
    }
}
BENCHMARK(projectRoundTrip)->Arg(2000)->Unit(benchmark::kMillisecond);

void srtDecodeAndParse(benchmark::State& state) {
    // The SRT text is produced once, outside the timed loop; only decoding and parsing are
    // measured.
    const std::string text = SRTExporter::exportCues(manyCues(int(state.range(0))));
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(SRTImporter::parse(SRTImporter::decodeText(bytes)));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(srtDecodeAndParse)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same file in Windows-1250, so that the charset detection runs.
void srtDetectAndParse(benchmark::State& state) {
    const std::string text = SRTExporter::exportCues(manyCues(int(state.range(0))));
    std::vector<std::uint8_t> bytes(text.size());
    UErrorCode status = U_ZERO_ERROR;
    // Re-encodes the UTF-8 export as Windows-1250; that charset uses one byte per character and
    // UTF-8 at least one, so a buffer of the UTF-8 length is large enough.
    const std::int32_t length =
        ucnv_convert("windows-1250", "UTF-8", reinterpret_cast<char*>(bytes.data()),
                     std::int32_t(bytes.size()), text.data(), std::int32_t(text.size()), &status);
    // Trims the buffer to the converted length, which is shorter whenever the text has accented
    // letters.
    bytes.resize(std::size_t(length));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SRTImporter::parse(SRTImporter::decodeText(bytes)));
    }
    // Throughput counts the shorter Windows-1250 input, not the UTF-8 text that srtDecodeAndParse
    // counts.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(srtDetectAndParse)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
