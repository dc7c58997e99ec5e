// The x86-64-v3 baseline kernels, compiled with the project's default flags.
#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/kernels/VecAvx2.h"

namespace korvan::isa_avx2 {
#include "engine/core/ml/kernels/KernelsImpl.h"

extern constinit const KernelTable table;
constinit const KernelTable table = makeTable(IsaLevel::avx2);
} // namespace korvan::isa_avx2
