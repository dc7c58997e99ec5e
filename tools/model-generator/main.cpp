// Writes a model folder, or a checkpoint in the transformers layout, with deterministic random
// weights, for tests and benchmarks.

#include "CheckpointWriter.h"
#include "ModelFolderWriter.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

namespace {

// Presets and overrides are printed from the same tables that run() reads, so the help text stays
// in step with them.
void printUsage() {
    std::cerr << "usage: model-generator --out FOLDER [--preset NAME] [--seed N]"
                 " [--precision f32|f16|int8] [--n_mels N] [--n_audio_ctx N] ...\n"
                 "       model-generator --layout checkpoint --out FOLDER [--preset NAME]"
                 " [--seed N] [--dtype f32|f16|bf16] [--shards N] [--proj-out yes|no] ...\n"
                 "presets:";
    for (const auto& name : modelgen::presetNames()) {
        std::cerr << ' ' << name;
    }
    std::cerr << "\ndimension overrides:";
    for (const auto& [name, field] : modelgen::WhisperDims::fields()) {
        std::cerr << " --" << name;
    }
    std::cerr << '\n';
}

int64_t parseNumber(const std::string& flag, const std::string& text) {
    std::size_t used = 0;
    long long value = 0;
    try {
        // std::stoll throws when there are no digits or the value is out of range; it skips
        // leading whitespace and accepts a sign.
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Demanding that the whole text be used rejects trailing text, so "12x" fails even though
    // std::stoll reads 12.
    if (used != text.size() || text.empty()) {
        throw std::invalid_argument(flag + " needs a whole number, not \"" + text + "\"");
    }
    return value;
}

// Takes the flag's value out of `flags`, or the fallback when it was not given.
std::string take(std::map<std::string, std::string>& flags, const std::string& name,
                 const std::string& fallback) {
    auto found = flags.find(name);
    if (found == flags.end()) {
        return fallback;
    }
    std::string value = found->second;
    // Erasing each taken flag means that, once all known flags are taken, whatever is left in the
    // map is unknown.
    flags.erase(found);
    return value;
}

korvan::SafeTensorDType checkpointDType(const std::string& text) {
    if (text == "f32") {
        return korvan::SafeTensorDType::F32;
    }
    if (text == "f16") {
        return korvan::SafeTensorDType::F16;
    }
    if (text == "bf16") {
        return korvan::SafeTensorDType::BF16;
    }
    throw std::invalid_argument("--dtype must be f32, f16 or bf16");
}

modelgen::Precision precision(const std::string& text) {
    if (text == "f32") {
        return modelgen::Precision::f32;
    }
    if (text == "f16") {
        return modelgen::Precision::f16;
    }
    if (text == "int8") {
        return modelgen::Precision::int8;
    }
    throw std::invalid_argument("--precision must be f32, f16 or int8");
}

void run(std::map<std::string, std::string> flags) {
    const std::string out = take(flags, "out", "");
    if (out.empty()) {
        throw std::invalid_argument("--out is required");
    }
    const std::string preset = take(flags, "preset", "test");
    auto dims = modelgen::presetDims(preset);
    if (!dims) {
        throw std::invalid_argument("unknown preset " + preset);
    }
    // Each given dimension replaces the preset's value. An empty value counts as not given.
    for (const auto& [name, field] : modelgen::WhisperDims::fields()) {
        const std::string value = take(flags, name, "");
        if (!value.empty()) {
            (*dims).*field = parseNumber("--" + name, value);
        }
    }
    // The default seed is 0. A negative seed wraps when cast, e.g. -1 becomes 2^64 - 1.
    const auto seed = static_cast<uint64_t>(parseNumber("--seed", take(flags, "seed", "0")));
    const std::string layout = take(flags, "layout", "folder");
    // Each layout takes only its own flags. A --precision given with the checkpoint layout, or a
    // --dtype given with the folder layout, stays in the map and is reported as unknown.
    if (layout == "checkpoint") {
        modelgen::CheckpointOptions options;
        options.dims = *dims;
        options.seed = seed;
        options.dtype = checkpointDType(take(flags, "dtype", "f32"));
        options.shards = static_cast<int>(parseNumber("--shards", take(flags, "shards", "1")));
        const std::string projOut = take(flags, "proj-out", "no");
        if (projOut != "yes" && projOut != "no") {
            throw std::invalid_argument("--proj-out must be yes or no");
        }
        options.withOutputProjection = projOut == "yes";
        if (!flags.empty()) {
            // The map is ordered, so this names the alphabetically first leftover flag.
            throw std::invalid_argument("unknown option --" + flags.begin()->first);
        }
        modelgen::writeCheckpoint(options, out);
        return;
    }
    if (layout != "folder") {
        throw std::invalid_argument("--layout must be folder or checkpoint");
    }
    modelgen::GeneratorOptions options;
    options.dims = *dims;
    options.seed = seed;
    // The folder layout defaults to f16 precision, while the checkpoint layout defaults to f32.
    options.precision = precision(take(flags, "precision", "f16"));
    if (!flags.empty()) {
        throw std::invalid_argument("unknown option --" + flags.begin()->first);
    }
    modelgen::writeModelFolder(options, out);
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> flags;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            printUsage();
            return 0;
        }
        // Every argument must be a "--name value" pair, so a trailing flag with no value is
        // rejected. A repeated flag keeps its last value.
        if (flag.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::cerr << "model-generator: unexpected argument " << flag << '\n';
            printUsage();
            return 2;
        }
        // The key drops the leading dashes, to match the names that take() and fields() use.
        flags[flag.substr(2)] = argv[++i];
    }
    try {
        run(std::move(flags));
    } catch (const std::exception& error) {
        std::cerr << "model-generator: " << error.what() << '\n';
        // Errors from run() exit with 1, while a malformed command line exits with 2.
        return 1;
    }
    return 0;
}
