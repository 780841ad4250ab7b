#include "src/effects/CpuRGBRows.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace cpurgb::rows
{

bool Wide()
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}

__attribute__((target("avx2"))) size_t MedianAvx2(const uint8_t *const *Rows, uint8_t *Out, size_t N)
{
    size_t e = 0;
    for (; e + 32 <= N; e += 32) {
        __m256i p[9];
        for (size_t k = 0; k < 9; ++k)
            p[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(Rows[k] + e));
#pragma GCC unroll 19
        for (const auto &pair : MedianPairs) {
            __m256i &a = p[pair[0]], &b = p[pair[1]];
            const __m256i lo = _mm256_min_epu8(a, b);
            b = _mm256_max_epu8(a, b);
            a = lo;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(Out + e), p[4]);
    }
    return e;
}

// Each sum is added in the one-pixel rule's order, without fused multiply-adds. The packs clamp
// below 0 as the rule does.
__attribute__((target("avx2"))) int32_t UnsharpAvx2(const uint8_t *In, const float *Blur, uint8_t *Out,
                                                    int32_t Width, float Strength, float Limit2, bool Always)
{
    const __m256 gainColour =
        _mm256_setr_ps(Strength, Strength, Strength, 0, Strength, Strength, Strength, 0);
    const __m256 limit = _mm256_set1_ps(Limit2), half = _mm256_set1_ps(0.5f);
    const __m256 always = _mm256_castsi256_ps(_mm256_set1_epi32(Always ? -1 : 0));
    int32_t x = 0;
    for (; x + 2 <= Width; x += 2) {
        const size_t at = size_t(x) * 4;
        const __m256 level = _mm256_cvtepi32_ps(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(In + at))));
        const __m256 mask = _mm256_sub_ps(level, _mm256_loadu_ps(Blur + at));
        const __m256 square = _mm256_mul_ps(mask, mask);
        // Each lane its pixel's (b² + g²) + r².
        const __m256 length =
            _mm256_add_ps(_mm256_add_ps(_mm256_permute_ps(square, 0x00), _mm256_permute_ps(square, 0x55)),
                          _mm256_permute_ps(square, 0xAA));
        const __m256 over = _mm256_or_ps(_mm256_cmp_ps(length, limit, _CMP_GT_OQ), always);
        const __m256 gain = _mm256_and_ps(gainColour, over);
        // Alpha has no gain: its level comes back exactly.
        const __m256i v =
            _mm256_cvttps_epi32(_mm256_add_ps(_mm256_add_ps(level, _mm256_mul_ps(mask, gain)), half));
        const __m256i low = _mm256_min_epi32(v, _mm256_set1_epi32(255));
        const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(low, low), _mm256_setzero_si256());
        const __m128i two =
            _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(Out + at), two);
    }
    return x;
}
} // namespace cpurgb::rows

#else

namespace cpurgb::rows
{
bool Wide()
{
    return false;
}

size_t MedianAvx2(const uint8_t *const *, uint8_t *, size_t)
{
    return 0;
}

int32_t UnsharpAvx2(const uint8_t *, const float *, uint8_t *, int32_t, float, float, bool)
{
    return 0;
}
} // namespace cpurgb::rows
#endif
