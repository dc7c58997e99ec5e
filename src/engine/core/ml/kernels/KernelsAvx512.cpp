// The AVX-512 kernels. This file alone is compiled with AVX-512 flags (see the library's
// CMakeLists.txt); its table is used only after the CPU check says the instructions exist.
// GCC 12 reports its own undefined-vector helpers in the AVX-512 headers as uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/kernels/VecAvx512.h"

namespace korvan::isa_avx512 {
#include "engine/core/ml/kernels/KernelsImpl.h"

extern constinit const KernelTable table;
constinit const KernelTable table = makeTable(IsaLevel::avx512);
} // namespace korvan::isa_avx512
