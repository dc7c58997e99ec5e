#include "engine/core/ml/ops/Buffer.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <new>

namespace korvan {
namespace {

// Blocks kept for reuse, by rounded size. Enough for the working set of a large encoder layer
// and a few decoder steps; anything beyond goes back to the system.
constexpr std::size_t kRetainedLimit = std::size_t(256) << 20;

std::size_t rounded(std::size_t bytes) {
    return (bytes + 4095) / 4096 * 4096;
}

struct FreeBlocks {
    std::mutex mutex;
    std::multimap<std::size_t, void*> blocks;
    std::size_t retained = 0;
};

FreeBlocks& freeBlocks() {
    static FreeBlocks* blocks = new FreeBlocks(); // outlives every static user
    return *blocks;
}

} // namespace

void* ScratchArena::take(std::size_t bytes) {
    const std::size_t size = rounded(bytes == 0 ? 1 : bytes);
    FreeBlocks& f = freeBlocks();
    {
        std::lock_guard lock(f.mutex);
        auto found = f.blocks.find(size);
        if (found != f.blocks.end()) {
            void* block = found->second;
            f.blocks.erase(found);
            f.retained -= size;
            return block;
        }
    }
    void* block = std::aligned_alloc(64, size);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

void ScratchArena::give(void* block, std::size_t bytes) {
    if (!block) {
        return;
    }
    const std::size_t size = rounded(bytes == 0 ? 1 : bytes);
    FreeBlocks& f = freeBlocks();
    {
        std::lock_guard lock(f.mutex);
        if (f.retained + size <= kRetainedLimit) {
            f.blocks.emplace(size, block);
            f.retained += size;
            return;
        }
    }
    std::free(block);
}

} // namespace korvan
