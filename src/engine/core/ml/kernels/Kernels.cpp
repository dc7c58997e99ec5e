#include "engine/core/ml/kernels/Kernels.h"

namespace korvan {

namespace isa_avx2 {
extern const KernelTable table;
}
namespace isa_avx512 {
extern const KernelTable table;
}

std::size_t attentionScratchFloats(std::size_t d) {
    // Must match the layout in KernelsImpl.h: queries, accumulators, scores, one value row.
    constexpr std::size_t rows = 4;
    constexpr std::size_t keyBlock = 256;
    return 2 * rows * d + rows * keyBlock + d;
}

const KernelTable& kernelsFor(IsaLevel level) {
    if (level > detectedIsaLevel()) {
        level = detectedIsaLevel();
    }
    return level == IsaLevel::avx2 ? isa_avx2::table : isa_avx512::table;
}

const KernelTable& kernels() {
    return kernelsFor(activeIsaLevel());
}

} // namespace korvan
