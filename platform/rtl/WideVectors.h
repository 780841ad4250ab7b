#pragma once
// Marks a function whose loops take wider vector units where the processor has them. Without fused
// multiply-adds each result stays the same bit for bit as the plain build's. Not under
// ThreadSanitizer, whose run-time is not ready when the loader picks the variant.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define QV_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define QV_WIDE_VECTORS
#endif
