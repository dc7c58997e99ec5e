#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvan {

class SafeTensorsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SafeTensorDType { F16, BF16, F32, F64, I32, I8 };

std::size_t elementSize(SafeTensorDType dtype);
std::string_view dtypeName(SafeTensorDType dtype); // "F16", "BF16", …
std::optional<SafeTensorDType> dtypeNamed(std::string_view name);

// A tensor inside a mapped file: a read-only view, valid while its SafeTensors lives.
struct SafeTensor {
    SafeTensorDType dtype = SafeTensorDType::F32;
    std::vector<int64_t> shape;
    const std::byte* data = nullptr;
    std::size_t byteCount = 0;

    int64_t count() const;
    template <class T>
    const T* as() const {
        return reinterpret_cast<const T*>(data);
    }
};

// A safetensors file mapped into memory (read-only, zero-copy). The header is validated on
// opening: every tensor lies inside the file and its byte count matches dtype and shape.
class SafeTensors {
public:
    static std::shared_ptr<const SafeTensors> open(const std::filesystem::path& path);
    ~SafeTensors();
    SafeTensors(const SafeTensors&) = delete;
    SafeTensors& operator=(const SafeTensors&) = delete;

    const std::map<std::string, std::string>& metadata() const { return metadata_; }
    const std::map<std::string, SafeTensor>& tensors() const { return tensors_; }
    const SafeTensor* find(const std::string& name) const;
    // Throws SafeTensorsError naming the missing tensor.
    const SafeTensor& at(const std::string& name) const;

private:
    SafeTensors() = default;

    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    std::map<std::string, std::string> metadata_;
    std::map<std::string, SafeTensor> tensors_;
};

// Writes a safetensors file tensor by tensor, so that a large model never sits in memory whole.
// The header is padded so that the data section starts 64-byte aligned.
class SafeTensorsWriter {
public:
    // Produces exactly the tensor's bytes (count × element size) when the file is written.
    using Producer = std::function<std::vector<std::byte>()>;

    void setMetadata(const std::string& key, const std::string& value);
    void add(const std::string& name, SafeTensorDType dtype, std::vector<int64_t> shape,
             Producer producer);
    void add(const std::string& name, SafeTensorDType dtype, std::vector<int64_t> shape,
             std::vector<std::byte> bytes);
    // Throws SafeTensorsError when a producer returns the wrong number of bytes or a tensor would
    // not start on a multiple of its element size (add wider element types first), and
    // std::filesystem::filesystem_error with the system's cause when the file cannot be
    // written. Tensors are written in the order they were added.
    void write(const std::filesystem::path& path) const;

private:
    struct Entry {
        std::string name;
        SafeTensorDType dtype;
        std::vector<int64_t> shape;
        Producer producer;
    };
    std::map<std::string, std::string> metadata_;
    std::vector<Entry> entries_;
};

} // namespace korvan
