#pragma once
// Flush-to-zero and denormals-are-zero for the scope of one audio block, so a decaying tail in the
// models' states never falls into slow subnormal arithmetic. Restores the caller's mode on exit.
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define BH_HAS_MXCSR 1
#endif

namespace bh {

class ScopedFlushDenormals {
public:
#if BH_HAS_MXCSR
    ScopedFlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | flushToZero | denormalsAreZero); }
    ~ScopedFlushDenormals() { _mm_setcsr(saved); }
#endif
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
#if BH_HAS_MXCSR
    static constexpr unsigned int flushToZero = 0x8000;
    static constexpr unsigned int denormalsAreZero = 0x0040;
    unsigned int saved;
#endif
};

} // namespace bh
