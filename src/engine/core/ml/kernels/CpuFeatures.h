#pragma once

namespace korvan {

// What the processor offers, read once with cpuid (and xgetbv for the OS-enabled state).
struct CpuFeatures {
    bool avx2 = false;
    bool fma = false;
    bool f16c = false;
    bool avx512f = false;
    bool avx512bw = false;
    bool avx512vl = false;
    bool avx512bf16 = false;
    bool amx = false; // AMX-TILE and AMX-BF16, with Linux's leave to use the tile state
};

const CpuFeatures& cpuFeatures();

// The kernel families, from the x86-64-v3 baseline upwards. Each level implies the ones below.
enum class IsaLevel {
    avx2 = 0,       // AVX2 + FMA + F16C
    avx512 = 1,     // AVX-512 F/BW/VL
    avx512bf16 = 2, // plus AVX512_BF16: weights kept as bf16 and big products run in bf16
    amx = 3,        // plus AMX-BF16 tiles: the encoder's attention runs on them
};

const char* isaLevelName(IsaLevel level);

// The best level this processor supports.
IsaLevel detectedIsaLevel();

// The level the kernels use: the detected one, unless lowered with setIsaCeiling (tests compare
// the paths that way). Weights packed at load time follow the level active at that moment.
IsaLevel activeIsaLevel();
void setIsaCeiling(IsaLevel ceiling);

} // namespace korvan
