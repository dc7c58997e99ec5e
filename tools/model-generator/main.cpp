// Writes a model folder with deterministic random weights, for tests and benchmarks.

#include "ModelFolderWriter.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

namespace {

void printUsage() {
    std::cerr << "usage: model-generator --out FOLDER [--preset NAME] [--seed N]"
                 " [--precision f32|f16|int8] [--n_mels N] [--n_audio_ctx N] ...\n"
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
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty()) {
        throw std::invalid_argument(flag + " needs a whole number, not \"" + text + "\"");
    }
    return value;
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
        if (flag.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::cerr << "model-generator: unexpected argument " << flag << '\n';
            printUsage();
            return 2;
        }
        flags[flag.substr(2)] = argv[++i];
    }
    try {
        if (!flags.count("out")) {
            throw std::invalid_argument("--out is required");
        }
        std::string preset = flags.count("preset") ? flags["preset"] : "test";
        auto dims = modelgen::presetDims(preset);
        if (!dims) {
            throw std::invalid_argument("unknown preset " + preset);
        }
        modelgen::GeneratorOptions options;
        options.dims = *dims;
        for (const auto& [name, field] : modelgen::WhisperDims::fields()) {
            if (auto found = flags.find(name); found != flags.end()) {
                options.dims.*field = parseNumber("--" + name, found->second);
                flags.erase(found);
            }
        }
        if (flags.count("seed")) {
            options.seed = static_cast<uint64_t>(parseNumber("--seed", flags["seed"]));
        }
        std::string precision = flags.count("precision") ? flags["precision"] : "f16";
        if (precision == "f32") {
            options.precision = modelgen::Precision::f32;
        } else if (precision == "f16") {
            options.precision = modelgen::Precision::f16;
        } else if (precision == "int8") {
            options.precision = modelgen::Precision::int8;
        } else {
            throw std::invalid_argument("--precision must be f32, f16 or int8");
        }
        for (const auto& [flag, value] : flags) {
            if (flag != "out" && flag != "preset" && flag != "seed" && flag != "precision") {
                throw std::invalid_argument("unknown option --" + flag);
            }
        }
        modelgen::writeModelFolder(options, flags["out"]);
    } catch (const std::exception& error) {
        std::cerr << "model-generator: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
