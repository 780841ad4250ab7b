/*
 * Runs the inner loops of the picture filters 32 bytes, or eight pixels, at a time with AVX2. Each
 * kernel takes only whole blocks and returns the index where it stopped, so whatever lies from
 * there to the end of the row is still unwritten and is left to the caller. Wide() has to be true
 * before a kernel of the x86-64 branch is called, since these are built for AVX2 whatever the
 * processor offers. On other targets the same functions do nothing and return their starting
 * index, which makes the whole row a remainder. The kernels share no mutable state, so bands of
 * rows can run side by side.
 */
#include "src/effects/CpuRGBRows.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace cpurgb::rows
{

bool Wide()
{
    // The processor is asked once; initialising a local static is thread-safe in C++, so the first
    // calls may come from several threads.
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}

__attribute__((target("avx2"))) size_t MedianAvx2(const uint8_t *const *Rows, uint8_t *Out, size_t N)
{
    // A row of 70 bytes is done up to 64, and 64 is returned.
    size_t e = 0;
    for (; e + 32 <= N; e += 32) {
        __m256i p[9];
        for (size_t k = 0; k < 9; ++k)
            p[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(Rows[k] + e));
#pragma GCC unroll 19
        // Each pair is a compare-exchange: the smaller bytes go to the first index, the larger to
        // the second. The order of the pairs matters, as later ones rely on what earlier ones
        // left; only p[4] is read afterwards.
        for (const auto &pair : MedianPairs) {
            __m256i &a = p[pair[0]], &b = p[pair[1]];
            // The minimum waits in lo because a is a reference into p: written at once, it would
            // spoil the maximum taken next.
            const __m256i lo = _mm256_min_epu8(a, b);
            b = _mm256_max_epu8(a, b);
            a = lo;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(Out + e), p[4]);
    }
    return e;
}

// Each sum is added in the one-pixel rule's order, without fused multiply-adds.
__attribute__((target("avx2"))) int32_t UnsharpPlanesAvx2(const uint8_t *In, const float *const Blur[3],
                                                          uint8_t *Out, int32_t Width, float Strength,
                                                          float Limit2, bool Always)
{
    const __m256i byte = _mm256_set1_epi32(0xFF), alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256 strength = _mm256_set1_ps(Strength), limit = _mm256_set1_ps(Limit2),
                 half = _mm256_set1_ps(0.5f);
    // All bits set lets the gain through whatever the length; all clear leaves the decision to the
    // comparison.
    const __m256 always = _mm256_castsi256_ps(_mm256_set1_epi32(Always ? -1 : 0));
    const __m256i top = _mm256_set1_epi32(255), zero = _mm256_setzero_si256();
    int32_t x = 0;
    // x counts pixels, not bytes: planes are indexed by x, packed pixels by 4 x.
    for (; x + 8 <= Width; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(In + size_t(x) * 4));
        __m256 level[3], mask[3];
        for (int32_t c = 0; c < 3; ++c) {
            level[c] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 8 * c), byte));
            mask[c] = _mm256_sub_ps(level[c], _mm256_loadu_ps(Blur[c] + x));
        }
        // The length stays squared, so the limit must be squared too and in 8-bit levels; no root
        // is needed.
        const __m256 length =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(mask[0], mask[0]), _mm256_mul_ps(mask[1], mask[1])),
                          _mm256_mul_ps(mask[2], mask[2]));
        // The mask keeps all bits of Strength or none, so the gain is Strength or 0. A length
        // equal to the limit gives 0.
        const __m256 gain =
            _mm256_and_ps(strength, _mm256_or_ps(_mm256_cmp_ps(length, limit, _CMP_GT_OQ), always));
        // Alpha is copied from the source; the colours are then merged into the cleared low 24
        // bits.
        __m256i out = _mm256_and_si256(p, alpha);
        for (int32_t c = 0; c < 3; ++c) {
            // Level 100 over a blur of 90 with Strength 0.5 gives 100 + 5 + 0.5, truncated to 105.
            // The clamp must come before the shift, or a value outside 0..255 would spill into
            // other channels.
            const __m256i v = _mm256_cvttps_epi32(
                _mm256_add_ps(_mm256_add_ps(level[c], _mm256_mul_ps(mask[c], gain)), half));
            out = _mm256_or_si256(out,
                                  _mm256_slli_epi32(_mm256_max_epi32(_mm256_min_epi32(v, top), zero), 8 * c));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(Out + size_t(x) * 4), out);
    }
    return x;
}

__attribute__((target("avx2"))) int32_t ChannelLevelsAvx2(const uint8_t *In, float *const Planes[3],
                                                          int32_t Count)
{
    // Splits eight pixels into three planes of floats, byte c of each pixel going to Planes[c];
    // the fourth byte is dropped.
    const __m256i byte = _mm256_set1_epi32(0xFF);
    int32_t x = 0;
    for (; x + 8 <= Count; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(In + size_t(x) * 4));
        for (int32_t c = 0; c < 3; ++c)
            _mm256_storeu_ps(Planes[c] + x,
                             _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 8 * c), byte)));
    }
    return x;
}

__attribute__((target("avx2"))) size_t ConvolutionAvx2(const uint8_t *const *Rows, const int16_t *K,
                                                       uint8_t *Out, size_t From, size_t To)
{
    __m256i k[9];
    for (size_t i = 0; i < 9; ++i)
        k[i] = _mm256_set1_epi16(K[i]);
    const __m256i zero = _mm256_setzero_si256();
    // Reads reach one pixel to either side, so From must be at least 4 and each row readable for 4
    // bytes past To.
    size_t e = From;
    // Whole numbers: the 16-bit sums (at most 25 x 255 either way) are exact in any order, and the
    // pack clamps them to bytes as the rule does.
    for (; e + 32 <= To; e += 32) {
        __m256i lo = zero, hi = zero;
        for (size_t j = 0; j < 3; ++j)
            for (size_t i = 0; i < 3; ++i) {
                const __m256i v =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(Rows[j] + e + 4 * i - 4));
                // Unpacking and packing both work within 128-bit halves, so the bytes return to
                // their places without a permutation.
                lo = _mm256_add_epi16(lo, _mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), k[j * 3 + i]));
                hi = _mm256_add_epi16(hi, _mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), k[j * 3 + i]));
            }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(Out + e), _mm256_packus_epi16(lo, hi));
    }
    return e;
}

namespace
{
__attribute__((target("avx2"))) inline __m256i Rounded(__m256 S)
{
    // 2.5 becomes 3. Truncation goes towards zero, so -3 becomes -2, which the later clamp turns
    // into 0 all the same.
    return _mm256_cvttps_epi32(_mm256_add_ps(S, _mm256_set1_ps(0.5f)));
}

// The four sums of 32 bytes as a texture stores them: rounded by truncating the sum with one half,
// clamped by the packs' saturation.
__attribute__((target("avx2"))) inline void StoreBytes32(uint8_t *Out, __m256 S0, __m256 S1, __m256 S2,
                                                         __m256 S3)
{
    // Signed saturation to 16 bits comes first, then unsigned to 8: 300 ends as 255 and -4 as 0.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(Rounded(S0), Rounded(S1)),
                                              _mm256_packs_epi32(Rounded(S2), Rounded(S3)));
    // The packs work in 128-bit halves: put the groups of four bytes back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(Out),
                        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}
} // namespace

__attribute__((target("avx2"))) size_t LevelsAvx2(const uint8_t *In, float *Out, size_t N)
{
    size_t e = 0;
    // The load takes exactly eight bytes, so nothing past N is read.
    for (; e + 8 <= N; e += 8)
        _mm256_storeu_ps(Out + e, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i *>(In + e)))));
    return e;
}

// Four sums in registers of their own, each of eight levels: each sum's terms are added in order.
__attribute__((target("avx2"))) size_t GaussianColumnAvx2(const float *const *Rows, const float *Weights,
                                                          size_t Count, float Total, uint8_t *Out, size_t N)
{
    // The weights need not sum to 1, but Total must be their sum and not zero: weights 1, 2, 1 on
    // levels 10, 20, 30 give 80 / 4 = 20.
    const __m256 total = _mm256_set1_ps(Total);
    size_t e = 0;
    for (; e + 32 <= N; e += 32) {
        __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
        for (size_t k = 0; k < Count; ++k) {
            const __m256 w = _mm256_set1_ps(Weights[k]);
            const float *p = Rows[k] + e;
            s0 = _mm256_add_ps(s0, _mm256_mul_ps(w, _mm256_loadu_ps(p)));
            s1 = _mm256_add_ps(s1, _mm256_mul_ps(w, _mm256_loadu_ps(p + 8)));
            s2 = _mm256_add_ps(s2, _mm256_mul_ps(w, _mm256_loadu_ps(p + 16)));
            s3 = _mm256_add_ps(s3, _mm256_mul_ps(w, _mm256_loadu_ps(p + 24)));
        }
        StoreBytes32(Out + e, _mm256_div_ps(s0, total), _mm256_div_ps(s1, total), _mm256_div_ps(s2, total),
                     _mm256_div_ps(s3, total));
    }
    return e;
}

__attribute__((target("avx2"))) size_t GaussianRowAvx2(const float *Row, const float *Weights, int32_t R,
                                                       uint8_t *Out, size_t From, size_t To)
{
    // Nothing is divided here, so the weights must already sum to 1 to keep the brightness.
    const size_t side = size_t(2 * R + 1);
    size_t e = From;
    for (; e + 32 <= To; e += 32) {
        __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
        // Starts R pixels to the left and moves one pixel, four floats, per weight. With R = 2 and
        // e = 8 it begins at Row + 0 and ends at Row + 16. From must be at least 4 R, and the row
        // readable for 4 R floats past To.
        const float *p = Row + e - size_t(4 * R);
        for (size_t k = 0; k < side; ++k, p += 4) {
            const __m256 w = _mm256_set1_ps(Weights[k]);
            s0 = _mm256_add_ps(s0, _mm256_mul_ps(_mm256_loadu_ps(p), w));
            s1 = _mm256_add_ps(s1, _mm256_mul_ps(_mm256_loadu_ps(p + 8), w));
            s2 = _mm256_add_ps(s2, _mm256_mul_ps(_mm256_loadu_ps(p + 16), w));
            s3 = _mm256_add_ps(s3, _mm256_mul_ps(_mm256_loadu_ps(p + 24), w));
        }
        StoreBytes32(Out + e, s0, s1, s2, s3);
    }
    return e;
}
} // namespace cpurgb::rows

#else

namespace cpurgb::rows
{
bool Wide()
{
    // False keeps callers that ask first on their one-by-one path.
    return false;
}

size_t MedianAvx2(const uint8_t *const *, uint8_t *, size_t)
{
    return 0;
}

size_t ConvolutionAvx2(const uint8_t *const *, const int16_t *, uint8_t *, size_t From, size_t)
{
    // From, not 0, means nothing done here: 0 would send the caller's remainder loop back before
    // its start.
    return From;
}

size_t LevelsAvx2(const uint8_t *, float *, size_t)
{
    return 0;
}

int32_t UnsharpPlanesAvx2(const uint8_t *, const float *const[3], uint8_t *, int32_t, float, float, bool)
{
    return 0;
}

int32_t ChannelLevelsAvx2(const uint8_t *, float *const[3], int32_t)
{
    return 0;
}

size_t GaussianColumnAvx2(const float *const *, const float *, size_t, float, uint8_t *, size_t)
{
    return 0;
}

size_t GaussianRowAvx2(const float *, const float *, int32_t, uint8_t *, size_t From, size_t)
{
    return From;
}
} // namespace cpurgb::rows
#endif
