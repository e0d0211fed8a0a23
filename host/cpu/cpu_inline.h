// The inlining attribute of the processor's small helpers.
#pragma once

// For the small helpers of the instruction handlers: inlined into the
// dispatch switch, so that no instruction pays for calls inside it.
// Sanitizer builds (the fuzz targets) leave inlining to the compiler, which
// would otherwise take minutes over the one huge function.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(CPU_NO_FORCED_INLINE)
#define CPU_NO_FORCED_INLINE
#endif
#endif
#ifdef CPU_NO_FORCED_INLINE
#define CPU_INLINE inline
#define CPU_INLINE_LAMBDA
#else
#define CPU_INLINE [[gnu::always_inline]] inline
#define CPU_INLINE_LAMBDA __attribute__((always_inline))
#endif
