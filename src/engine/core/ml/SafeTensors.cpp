/*
 * Reads and writes the safetensors layout: an 8-byte little-endian header length, a JSON header
 * giving each tensor's dtype, shape and byte offsets, then the data section. open maps the whole
 * file and validates every header entry before exposing views into the mapping; the SafeTensors
 * object owns the mapping and unmaps it on destruction. SafeTensorsWriter records entries with
 * byte producers, lays out offsets in insertion order in write, then streams each tensor's bytes
 * after the padded header.
 */
#include "engine/core/ml/SafeTensors.h"

#include "engine/core/JsonNumbers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvan {

namespace {

// Header lengths above 100 MiB are rejected before parsing.
constexpr uint64_t maximumHeaderSize = 100 * 1024 * 1024;

// Closes the descriptor when open returns or throws; the mapping stays valid after close.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Dividing the limit by 16 keeps count times any element size (at most 8) from overflowing
// int64_t. A zero dimension makes the count 0 and passes every later check, negative dimensions
// throw, and an empty shape counts 1.
int64_t checkedCount(const std::vector<int64_t>& shape, const std::string& name) {
    int64_t count = 1;
    for (int64_t dimension : shape) {
        if (dimension < 0 ||
            (dimension != 0 && count > std::numeric_limits<int64_t>::max() / 16 / dimension)) {
            throw SafeTensorsError("Tensor " + name + " has an invalid shape");
        }
        count *= dimension;
    }
    return count;
}

// A list of whole numbers in [0, maximum], or none.
std::optional<std::vector<int64_t>> wholeNumbers(const nlohmann::json& list, int64_t maximum) {
    if (!list.is_array()) {
        return std::nullopt;
    }
    std::vector<int64_t> numbers;
    for (const auto& entry : list) {
        const auto number = wholeNumberIn(entry, 0, maximum);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    return numbers;
}

} // namespace

std::size_t elementSize(SafeTensorDType dtype) {
    switch (dtype) {
    case SafeTensorDType::F16:
    case SafeTensorDType::BF16:
        return 2;
    case SafeTensorDType::F32:
    case SafeTensorDType::I32:
        return 4;
    case SafeTensorDType::F64:
        return 8;
    case SafeTensorDType::I8:
        return 1;
    }
    // Reached only for values outside the enumerators.
    return 1;
}

std::string_view dtypeName(SafeTensorDType dtype) {
    switch (dtype) {
    case SafeTensorDType::F16:
        return "F16";
    case SafeTensorDType::BF16:
        return "BF16";
    case SafeTensorDType::F32:
        return "F32";
    case SafeTensorDType::F64:
        return "F64";
    case SafeTensorDType::I32:
        return "I32";
    case SafeTensorDType::I8:
        return "I8";
    }
    return "";
}

std::optional<SafeTensorDType> dtypeNamed(std::string_view name) {
    // Exact, case-sensitive match against the names dtypeName returns.
    for (auto dtype : {SafeTensorDType::F16, SafeTensorDType::BF16, SafeTensorDType::F32,
                       SafeTensorDType::F64, SafeTensorDType::I32, SafeTensorDType::I8}) {
        if (dtypeName(dtype) == name) {
            return dtype;
        }
    }
    return std::nullopt;
}

// Unchecked product; shapes read by open have already passed checkedCount. An empty shape gives 1.
int64_t SafeTensor::count() const {
    int64_t count = 1;
    for (int64_t dimension : shape) {
        count *= dimension;
    }
    return count;
}

std::shared_ptr<const SafeTensors> SafeTensors::open(const std::filesystem::path& path) {
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        throw SafeTensorsError("Cannot open " + path.string() + ": " + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) {
        throw SafeTensorsError("Cannot read " + path.string() + ": " + std::strerror(errno));
    }
    const auto fileSize = static_cast<uint64_t>(status.st_size);
    if (fileSize < 8) {
        throw SafeTensorsError("File " + path.string() + " is too short for safetensors");
    }

    // Created before mmap so that its destructor unmaps the file on every later throw.
    std::shared_ptr<SafeTensors> result(new SafeTensors());
    void* mapping = ::mmap(nullptr, fileSize, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (mapping == MAP_FAILED) {
        throw SafeTensorsError("Cannot map " + path.string() + ": " + std::strerror(errno));
    }
    result->mapping_ = mapping;
    result->mappingSize_ = fileSize;
    const auto* bytes = static_cast<const std::byte*>(mapping);

    uint64_t headerSize = 0;
    // The length is little-endian: byte 7 is the most significant.
    for (int i = 7; i >= 0; --i) {
        headerSize = (headerSize << 8) | std::to_integer<uint64_t>(bytes[i]);
    }
    // fileSize is at least 8 here, so fileSize - 8 cannot wrap.
    if (headerSize > maximumHeaderSize || headerSize > fileSize - 8) {
        throw SafeTensorsError("File " + path.string() + " has an invalid safetensors header");
    }
    const std::byte* dataStart = bytes + 8 + headerSize;
    const uint64_t dataSize = fileSize - 8 - headerSize;

    nlohmann::json header;
    try {
        // Parses exactly the header bytes; the data section is not scanned.
        header = nlohmann::json::parse(reinterpret_cast<const char*>(bytes + 8),
                                       reinterpret_cast<const char*>(dataStart));
        if (!header.is_object()) {
            throw SafeTensorsError("header is not an object");
        }
        for (const auto& [name, entry] : header.items()) {
            // Metadata values must be JSON strings; anything else throws a json exception,
            // reported as an invalid header.
            if (name == "__metadata__") {
                for (const auto& [key, value] : entry.items()) {
                    result->metadata_[key] = value.get<std::string>();
                }
                continue;
            }
            // A missing dtype, shape or data_offsets key makes at() throw, which is likewise
            // reported as an invalid header.
            auto dtype = dtypeNamed(entry.at("dtype").get<std::string>());
            if (!dtype) {
                throw SafeTensorsError("tensor " + name + " has an unsupported dtype");
            }
            SafeTensor tensor;
            tensor.dtype = *dtype;
            auto shape = wholeNumbers(entry.at("shape"), std::numeric_limits<int64_t>::max());
            if (!shape) {
                throw SafeTensorsError("tensor " + name +
                                       " has a shape that is not a list of "
                                       "whole numbers from 0");
            }
            tensor.shape = std::move(*shape);
            // An unreadable list becomes empty and fails the size test below.
            const auto offsets =
                wholeNumbers(entry.at("data_offsets"), std::numeric_limits<int64_t>::max())
                    .value_or(std::vector<int64_t>{});
            int64_t count = checkedCount(tensor.shape, name);
            // Offsets are relative to the data section and must span exactly count × element size;
            // for example, F32 [2, 3] needs 24 bytes, such as offsets [0, 24].
            if (offsets.size() != 2 || offsets[0] > offsets[1] ||
                static_cast<uint64_t>(offsets[1]) > dataSize ||
                static_cast<uint64_t>(offsets[1] - offsets[0]) !=
                    static_cast<uint64_t>(count) * elementSize(*dtype)) {
                throw SafeTensorsError("tensor " + name + " has invalid data offsets");
            }
            tensor.data = dataStart + offsets[0];
            // Typed reads of the mapped bytes need each tensor aligned to its element size.
            if (count > 0 && reinterpret_cast<uintptr_t>(tensor.data) % elementSize(*dtype) != 0) {
                throw SafeTensorsError("tensor " + name + " is not aligned to its element size");
            }
            tensor.byteCount = offsets[1] - offsets[0];
            result->tensors_.emplace(name, std::move(tensor));
        }
    } catch (const nlohmann::json::exception& error) {
        // Both catch clauses prefix the file path; a SafeTensorsError from inside the loop,
        // including the non-object check, gets it here.
        throw SafeTensorsError("File " + path.string() + " has an invalid header: " + error.what());
    } catch (const SafeTensorsError& error) {
        throw SafeTensorsError("File " + path.string() + ": " + error.what());
    }
    return result;
}

// mapping_ is still null when mmap failed, so nothing is unmapped then.
SafeTensors::~SafeTensors() {
    if (mapping_ != nullptr) {
        ::munmap(mapping_, mappingSize_);
    }
}

// The pointer stays valid for the life of this object, since tensors_ is not changed after open.
const SafeTensor* SafeTensors::find(const std::string& name) const {
    auto found = tensors_.find(name);
    return found == tensors_.end() ? nullptr : &found->second;
}

const SafeTensor& SafeTensors::at(const std::string& name) const {
    if (const SafeTensor* tensor = find(name)) {
        return *tensor;
    }
    throw SafeTensorsError("Missing tensor " + name);
}

void SafeTensorsWriter::setMetadata(const std::string& key, const std::string& value) {
    metadata_[key] = value;
}

void SafeTensorsWriter::add(const std::string& name, SafeTensorDType dtype,
                            std::vector<int64_t> shape, Producer producer) {
    entries_.push_back({name, dtype, std::move(shape), std::move(producer)});
}

void SafeTensorsWriter::add(const std::string& name, SafeTensorDType dtype,
                            std::vector<int64_t> shape, std::vector<std::byte> bytes) {
    auto shared = std::make_shared<std::vector<std::byte>>(std::move(bytes));
    // The bytes sit behind a shared_ptr because std::function needs a copyable callable; each call
    // returns a fresh copy of them.
    add(name, dtype, std::move(shape), [shared] { return *shared; });
}

void SafeTensorsWriter::write(const std::filesystem::path& path) const {
    nlohmann::json header = nlohmann::json::object();
    if (!metadata_.empty()) {
        header["__metadata__"] = metadata_;
    }
    // Offsets are laid out from the shapes alone, before any producer runs.
    uint64_t offset = 0;
    for (const auto& entry : entries_) {
        // Example: an F16 [3] tensor (6 bytes) followed by an F32 one would put the F32 at offset
        // 6, which is not a multiple of 4, so write throws.
        uint64_t size =
            static_cast<uint64_t>(checkedCount(entry.shape, entry.name)) * elementSize(entry.dtype);
        // The format allows no gaps between tensors, so alignment is the caller's order to keep.
        if (size > 0 && offset % elementSize(entry.dtype) != 0) {
            throw SafeTensorsError("Tensor " + entry.name +
                                   " would not be aligned to its element size; add it earlier");
        }
        header[entry.name] = {{"dtype", dtypeName(entry.dtype)},
                              {"shape", entry.shape},
                              {"data_offsets", {offset, offset + size}}};
        offset += size;
    }
    std::string text = header.dump();
    // Spaces are valid JSON whitespace; padding makes the data section start at a file offset that
    // is a multiple of 64.
    while ((8 + text.size()) % 64 != 0) {
        text.push_back(' ');
    }

    // Failures carry the system's cause, so a full disk is told as one.
    auto cannot = [&path](const char* what) {
        throw std::filesystem::filesystem_error(what, path,
                                                std::error_code(errno, std::generic_category()));
    };
    // Creates or truncates the file; the deleter closes it if a throw leaves the scope.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"),
                                                        std::fclose);
    if (!out) {
        cannot("Cannot create");
    }
    auto put = [&](const void* data, std::size_t size) {
        if (size > 0 && std::fwrite(data, 1, size, out.get()) != size) {
            cannot("Cannot write");
        }
    };
    uint64_t headerSize = text.size();
    char sizeBytes[8];
    // The same little-endian length that open reads back.
    for (int i = 0; i < 8; ++i) {
        sizeBytes[i] = static_cast<char>((headerSize >> (8 * i)) & 0xff);
    }
    put(sizeBytes, 8);
    put(text.data(), text.size());
    for (const auto& entry : entries_) {
        // Producers run one at a time, so only one tensor's bytes are held at once; a size
        // mismatch throws after the header and earlier tensors are already written.
        std::vector<std::byte> bytes = entry.producer();
        uint64_t expected =
            static_cast<uint64_t>(checkedCount(entry.shape, entry.name)) * elementSize(entry.dtype);
        if (bytes.size() != expected) {
            throw SafeTensorsError("Tensor " + entry.name + " has " + std::to_string(bytes.size()) +
                                   " bytes, expected " + std::to_string(expected));
        }
        put(bytes.data(), bytes.size());
    }
    // Buffered writes may fail only when flushed or closed, so both results are checked; release
    // hands the FILE to fclose so the deleter does not close it again.
    if (std::fflush(out.get()) != 0) {
        cannot("Cannot write");
    }
    if (std::fclose(out.release()) != 0) {
        cannot("Cannot write");
    }
}

} // namespace korvan
