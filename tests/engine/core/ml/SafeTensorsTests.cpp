/*
 * Checks that SafeTensorsWriter and SafeTensors::open round-trip tensors, and that both refuse bad
 * input. The round trip covers dtypes, shapes, raw bytes, string metadata and in-memory alignment.
 * The writer must refuse misaligned or wrongly sized tensors. Reading must reject malformed
 * headers, which are written byte by byte with writeRaw so that the writer's own checks can be
 * bypassed.
 */
#include "engine/core/ml/SafeTensors.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace korvan;

namespace {

// Each test process gets its own folder under the system temp directory, named by pid, so parallel
// runs don't clash. Tests that reuse a file name overwrite the same file.
std::filesystem::path temporaryFile(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("safetensors-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / name;
}

template <class T>
std::vector<std::byte> bytesOf(const std::vector<T>& values) {
    // Copies the objects' in-memory representation, so the bytes come out in the host's byte
    // order.
    std::vector<std::byte> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Writes the 8-byte header length as raw uint64_t memory, then the header text, then dataBytes
// zero bytes. This lets a test build any header, valid or not, with a data section of a chosen
// size.
void writeRaw(const std::filesystem::path& path, const std::string& header, std::size_t dataBytes) {
    std::ofstream out(path, std::ios::binary);
    uint64_t size = header.size();
    out.write(reinterpret_cast<const char*>(&size), 8);
    out << header << std::string(dataBytes, '\0');
}

} // namespace

TEST(SafeTensors, RoundTripKeepsDtypesShapesBytesAndMetadata) {
    auto path = temporaryFile("round-trip.safetensors");
    SafeTensorsWriter writer;
    writer.setMetadata("description", R"({"kind":"AudioEncoder"})");
    writer.add("w.f32", SafeTensorDType::F32, {2, 3},
               bytesOf(std::vector<float>{1, 2, 3, 4, 5, 6}));
    // Passes a lambda that produces the bytes instead of a ready byte vector.
    writer.add("i.i32", SafeTensorDType::I32, {2}, [] {
        // A negative value and 1 << 30 both need all 32 bits to survive the round trip.
        return bytesOf(std::vector<int32_t>{-7, 1 << 30});
    });
    // The half-precision value is stored and read back as raw uint16_t bits, so no float
    // conversion is involved.
    writer.add("h.f16", SafeTensorDType::F16, {1}, bytesOf(std::vector<uint16_t>{0x3c00}));
    // Shape {0, 4} has zero elements, so its byte vector is empty.
    writer.add("empty.f64", SafeTensorDType::F64, {0, 4}, std::vector<std::byte>{});
    writer.add("b.i8", SafeTensorDType::I8, {3}, bytesOf(std::vector<int8_t>{-1, 0, 127}));
    writer.write(path);

    auto file = SafeTensors::open(path);
    // The metadata value is JSON text, but it is expected back verbatim as a string.
    EXPECT_EQ(file->metadata().at("description"), R"({"kind":"AudioEncoder"})");
    ASSERT_EQ(file->tensors().size(), 5u);
    const SafeTensor& weights = file->at("w.f32");
    EXPECT_EQ(weights.dtype, SafeTensorDType::F32);
    EXPECT_EQ(weights.shape, (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(weights.count(), 6);
    EXPECT_EQ(weights.as<float>()[5], 6.0f);
    EXPECT_EQ(file->at("b.i8").as<int8_t>()[2], 127);
    EXPECT_EQ(file->at("h.f16").as<uint16_t>()[0], 0x3c00);
    EXPECT_EQ(file->at("i.i32").as<int32_t>()[1], 1 << 30);
    EXPECT_EQ(file->at("empty.f64").byteCount, 0u);
    EXPECT_EQ(file->find("missing"), nullptr);
    EXPECT_THROW(file->at("missing"), SafeTensorsError);

    // The data section starts 64-byte aligned, so the first tensor is aligned in the mapping.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(weights.data) % 64, 0u);
    // With the tensors laid out in the order added, their bytes start at offsets 0, 24, 32, 34 and
    // 34. Those are the F32, I32, F16, empty F64 and I8 tensors, and each offset is a multiple of
    // its element size.
    for (const auto& [name, tensor] : file->tensors()) {
        if (tensor.byteCount == 0) {
            continue; // an empty tensor is never read
        }
        EXPECT_EQ(reinterpret_cast<uintptr_t>(tensor.data) % elementSize(tensor.dtype), 0u) << name;
    }
}

TEST(SafeTensors, WriterRefusesATensorThatWouldStartUnaligned) {
    SafeTensorsWriter writer;
    // The three I8 bytes push the F16 tensor to offset 3, which is not a multiple of 2.
    writer.add("odd.i8", SafeTensorDType::I8, {3}, bytesOf(std::vector<int8_t>{1, 2, 3}));
    writer.add("h.f16", SafeTensorDType::F16, {1}, bytesOf(std::vector<uint16_t>{0x3c00}));
    auto path = temporaryFile("unaligned.safetensors");
    EXPECT_THROW(writer.write(path), SafeTensorsError);
    // A refused write must leave no file behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SafeTensors, WriterRejectsAProducerOfTheWrongSize) {
    SafeTensorsWriter writer;
    // Shape {4} of F32 needs 16 bytes, but only 8 are supplied.
    writer.add("x", SafeTensorDType::F32, {4}, bytesOf(std::vector<float>{1, 2}));
    EXPECT_THROW(writer.write(temporaryFile("short.safetensors")), SafeTensorsError);
}

TEST(SafeTensors, MalformedFilesAreRefused) {
    struct Case {
        const char* name;
        std::string header;
        std::size_t dataBytes;
    };
    // Each header breaks one rule. In "past the end", offsets 0..16 exceed the 8 data bytes. In
    // "size mismatch", 3 F32 elements need 12 bytes, not 8. The rest cover reversed offsets,
    // negative, non-integer, too-large or boolean dimensions and offsets, and a single offset.
    const std::vector<Case> cases{
        {"not json", "{nope", 0},
        {"not an object", "[1,2]", 0},
        {"unknown dtype", R"({"x":{"dtype":"U4","shape":[1],"data_offsets":[0,1]}})", 1},
        {"past the end", R"({"x":{"dtype":"F32","shape":[4],"data_offsets":[0,16]}})", 8},
        {"size mismatch", R"({"x":{"dtype":"F32","shape":[3],"data_offsets":[0,8]}})", 8},
        {"reversed offsets", R"({"x":{"dtype":"I8","shape":[0],"data_offsets":[4,0]}})", 8},
        {"negative dim", R"({"x":{"dtype":"I8","shape":[-1],"data_offsets":[0,0]}})", 0},
        {"float dim", R"({"x":{"dtype":"I8","shape":[1.8e20],"data_offsets":[0,0]}})", 0},
        {"fractional dim", R"({"x":{"dtype":"I8","shape":[0.5],"data_offsets":[0,0]}})", 0},
        {"boolean dim", R"({"x":{"dtype":"I8","shape":[true],"data_offsets":[0,1]}})", 1},
        {"float offset", R"({"x":{"dtype":"I8","shape":[1],"data_offsets":[0,1e30]}})", 1},
        {"negative offset", R"({"x":{"dtype":"I8","shape":[1],"data_offsets":[-1,0]}})", 1},
        {"one offset", R"({"x":{"dtype":"I8","shape":[1],"data_offsets":[1]}})", 1},
    };
    // Every case reuses one path; opening the ofstream truncates the previous case's file.
    for (const auto& c : cases) {
        auto path = temporaryFile("bad.safetensors");
        writeRaw(path, c.header, c.dataBytes);
        EXPECT_THROW(SafeTensors::open(path), SafeTensorsError) << c.name;
    }

    // A tensor that does not start on a multiple of its element size cannot be read as its type.
    std::string misaligned = R"({"a":{"dtype":"I8","shape":[1],"data_offsets":[0,1]},)"
                             R"("b":{"dtype":"F16","shape":[1],"data_offsets":[1,3]}})";
    // Pads the header with spaces so that 8 plus its length is a multiple of 64. For example, 108
    // becomes 128 by adding 20; the outer % 64 adds nothing when the length is already aligned.
    // The only fault left is tensor b starting at odd offset 1.
    misaligned.resize(misaligned.size() + (64 - (8 + misaligned.size()) % 64) % 64, ' ');
    auto misalignedPath = temporaryFile("misaligned.safetensors");
    writeRaw(misalignedPath, misaligned, 3);
    EXPECT_THROW(SafeTensors::open(misalignedPath), SafeTensorsError);

    auto huge = temporaryFile("huge-header.safetensors");
    {
        std::ofstream out(huge, std::ios::binary);
        // The header length claims 2^62 bytes, while only "{}" follows.
        uint64_t size = uint64_t{1} << 62;
        out.write(reinterpret_cast<const char*>(&size), 8);
        out << "{}";
    }
    EXPECT_THROW(SafeTensors::open(huge), SafeTensorsError);
    EXPECT_THROW(SafeTensors::open(temporaryFile("does-not-exist")), SafeTensorsError);
}
