// Reading and clearing the floating-point exception flags. On x86-64 the x87 unit (extended
// precision) and SSE (double precision) keep flags of their own; both are read directly, which
// costs a few cycles where the <cfenv> calls save and reload the whole environment.
#pragma once

#include "failures.h"

#include <cfenv>

namespace tavrin::fpflags {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Bit positions shared by the x87 status word and MXCSR.
inline constexpr int kInvalid = 0x01;
inline constexpr int kZeroDivide = 0x04;
inline constexpr int kOverflow = 0x08;

inline void Clear() {
    unsigned csr;
    asm volatile("fnclex\n\tstmxcsr %0" : "=m"(csr));
    csr &= ~0x3Fu;
    asm volatile("ldmxcsr %0" : : "m"(csr));
}

inline int Raised() {
    unsigned short status;
    unsigned csr;
    asm volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(status), "=m"(csr));
    return static_cast<int>((status | csr) & 0x3Fu);
}
#else
inline constexpr int kInvalid = FE_INVALID;
inline constexpr int kZeroDivide = FE_DIVBYZERO;
inline constexpr int kOverflow = FE_OVERFLOW;

inline void Clear() {
    std::feclearexcept(FE_ALL_EXCEPT);
}
inline int Raised() {
    return std::fetestexcept(FE_ALL_EXCEPT);
}
#endif

} // namespace tavrin::fpflags

namespace tavrin {

// Throws for the first failure among the floating-point flags raised since they were last
// cleared. Underflow, denormals and inexact results pass silently.
inline void CheckFlags() {
    const int raised = fpflags::Raised();
    if (raised & fpflags::kInvalid)
        throw EInvalidOp();
    if (raised & fpflags::kZeroDivide)
        throw EZeroDivide();
    if (raised & fpflags::kOverflow)
        throw EOverflow();
}

// Stored through a volatile so the compiler keeps the operation where it stands, between the
// clearing and the reading of the flags.
template <class T> T ThroughVolatile(T value) {
    volatile T kept = value;
    return kept;
}

} // namespace tavrin
