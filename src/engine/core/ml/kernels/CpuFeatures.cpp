/*
 * Detects once which x86 vector and tile extensions both the CPU and the OS support, and maps them
 * to an ISA level. activeIsaLevel caps that level by a process-wide ceiling, which setIsaCeiling
 * can change at any time.
 */
#include "engine/core/ml/kernels/CpuFeatures.h"

#include <atomic>
#include <cpuid.h>
#include <cstdint>
#include <sys/syscall.h>
#include <unistd.h>

namespace korvan {
namespace {

// Reads XCR0, the register listing the state the OS saves; detect calls it only after OSXSAVE is
// seen.
uint64_t readXcr0() {
    uint32_t eax = 0;
    uint32_t edx = 0;
    __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
    return (static_cast<uint64_t>(edx) << 32) | eax;
}

// Linux hands out the tile registers' large state only to a process that asks for it
// (arch_prctl ARCH_REQ_XCOMP_PERM for XFEATURE_XTILEDATA); without it, the first tile
// instruction kills the process.
bool tileStatePermitted() {
    constexpr int kRequestComponentPermission = 0x1023;
    constexpr int kTileData = 18;
    return ::syscall(SYS_arch_prctl, kRequestComponentPermission, kTileData) == 0;
}

CpuFeatures detect() {
    CpuFeatures f;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        return f;
    }
    const bool osxsave = (ecx >> 27) & 1;
    const bool hasFma = (ecx >> 12) & 1;
    const bool hasF16c = (ecx >> 29) & 1;
    const bool hasAvx = (ecx >> 28) & 1;
    if (!osxsave || !hasAvx) {
        return f;
    }
    const uint64_t xcr0 = readXcr0();
    // ymm needs the SSE and AVX states enabled, zmm also needs the opmask and upper-zmm states,
    // and tiles need the tile config and tile data states.
    const bool ymmState = (xcr0 & 0x6) == 0x6;
    const bool zmmState = (xcr0 & 0xe6) == 0xe6;
    const bool tileState = (xcr0 & 0x60000) == 0x60000;
    if (!ymmState) {
        return f;
    }
    // Leaf 7 holds the AVX2, AVX-512 and AMX flags; a CPU without it gets the default-constructed
    // features.
    unsigned maxLeaf = __get_cpuid_max(0, nullptr);
    if (maxLeaf < 7) {
        return f;
    }
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    f.fma = hasFma;
    f.f16c = hasF16c;
    f.avx2 = (ebx >> 5) & 1;
    f.avx512f = zmmState && ((ebx >> 16) & 1);
    f.avx512bw = zmmState && ((ebx >> 30) & 1);
    f.avx512vl = zmmState && ((ebx >> 31) & 1);
    f.amx = tileState && ((edx >> 24) & 1) && ((edx >> 22) & 1);
    unsigned eax1 = 0, ebx1 = 0, ecx1 = 0, edx1 = 0;
    __cpuid_count(7, 1, eax1, ebx1, ecx1, edx1);
    f.avx512bf16 = f.avx512f && ((eax1 >> 5) & 1);
    // The permission request comes last and only on CPUs that passed every other AMX test; because
    // detect runs once, it is made at most once.
    f.amx = f.amx && f.avx512bf16 && tileStatePermitted();
    return f;
}

// Starts at amx, the highest level detectedIsaLevel can return.
std::atomic<int> isaCeiling{static_cast<int>(IsaLevel::amx)};

} // namespace

const CpuFeatures& cpuFeatures() {
    // Function-local static: detection runs once, even with concurrent first calls.
    static const CpuFeatures features = detect();
    return features;
}

const char* isaLevelName(IsaLevel level) {
    switch (level) {
    case IsaLevel::avx2:
        return "avx2";
    case IsaLevel::avx512:
        return "avx512";
    case IsaLevel::avx512bf16:
        return "avx512bf16";
    case IsaLevel::amx:
        return "amx";
    }
    return "unknown";
}

IsaLevel detectedIsaLevel() {
    const CpuFeatures& f = cpuFeatures();
    // AVX-512 levels need F, BW and VL together; amx already implies bf16, since detect requires
    // it.
    if (f.avx512f && f.avx512bw && f.avx512vl) {
        if (f.amx) {
            return IsaLevel::amx;
        }
        return f.avx512bf16 ? IsaLevel::avx512bf16 : IsaLevel::avx512;
    }
    return IsaLevel::avx2;
}

IsaLevel activeIsaLevel() {
    const int detected = static_cast<int>(detectedIsaLevel());
    const int ceiling = isaCeiling.load(std::memory_order_relaxed);
    // The lower of the detected level and the ceiling, compared by enum value; relaxed ordering
    // suffices because the ceiling is read on its own.
    return static_cast<IsaLevel>(detected < ceiling ? detected : ceiling);
}

void setIsaCeiling(IsaLevel ceiling) {
    isaCeiling.store(static_cast<int>(ceiling), std::memory_order_relaxed);
}

} // namespace korvan
