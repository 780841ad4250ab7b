// The run loops work on bytes with 16-bit intermediates (every product and sum below stays under
// 65536): SSE2 code on x86-64, elsewhere loops the compiler can vectorise. Their results equal
// BlendRegEx exactly.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif
#include "platform/gr32/Blend.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace
{

// The largest input, 255 * 255 = 65025, still fits: 65025 + 128 = 65153, and adding 65153 >> 8 =
// 254 gives 65407. Shifted right by 8 that is 255.
inline uint16_t Div255w(uint16_t x)
{
    const uint16_t t = uint16_t(x + 128);
    return uint16_t((t + (t >> 8)) >> 8);
}

#if defined(__SSE2__)
inline __m128i Div255x8(__m128i x)
{
    // The shifts must be logical, because lanes above 32767 would count as negative in an
    // arithmetic shift.
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels widened to 16-bit lanes: B G R A B G R A.
inline __m128i Blend2(__m128i s, __m128i d, __m128i m, __m128i colourMask)
{
    // Selector 0xFF copies lane 3 of each pixel, its alpha, into all four of that pixel's lanes.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    a = _mm_and_si128(Div255x8(_mm_mullo_epi16(a, m)), colourMask); // 0 weight on alpha: B keeps it
    // Where the mask made a zero, na is 255 and Div255x8(d * 255) returns d exactly, which is how
    // the destination alpha survives.
    const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return Div255x8(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, na)));
}

#if defined(__GNUC__)
#define QV_GR32_AVX2 1
// The same on 256-bit lanes (8 pixels a step), chosen at run time when the processor has AVX2.
__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x)
{
    const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) inline __m256i Blend4(__m256i s, __m256i d, __m256i m, __m256i colourMask)
{
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    a = _mm256_and_si256(Div255x16(_mm256_mullo_epi16(a, m)), colourMask);
    const __m256i na = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, na)));
}

// Handles whole groups of 8 pixels and returns how many it did, so the caller goes on from there:
// a count of 21 returns 16.
__attribute__((target("avx2"))) int32_t BlendRunAvx2(const uint8_t *__restrict s, uint8_t *__restrict d,
                                                     int32_t count, uint16_t m)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mm = _mm256_set1_epi16(short(m));
    // The arguments run from the highest lane to the lowest, so the zeros land on lanes 3, 7, 11
    // and 15, the alphas.
    const __m256i colourMask = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + 4 * i));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + 4 * i));
        // Unpacking works inside each 128-bit half, so lo holds pixels 0, 1, 4, 5 and hi holds 2,
        // 3, 6, 7. The pack below also works per half and restores the order.
        const __m256i lo =
            Blend4(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero), mm, colourMask);
        const __m256i hi =
            Blend4(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero), mm, colourMask);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 4 * i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

// Set during static initialisation; until then it reads false, and a blend run that early takes
// the SSE2 path with equal results.
const bool HasAvx2 = __builtin_cpu_supports("avx2");
#endif
#endif

// Little-endian layout: byte 0 blue, 1 green, 2 red, 3 alpha.
void BlendRun(const uint8_t *__restrict s, uint8_t *__restrict d, int32_t count, uint16_t m)
{
    int32_t i = 0;
#if defined(__SSE2__)
#if defined(QV_GR32_AVX2)
    // The loops share i, each taking over where the one before stopped: with AVX2, 15 pixels split
    // into 8, then 4, then 3.
    if (HasAvx2)
        i = BlendRunAvx2(s, d, count, m);
#endif
    const __m128i zero = _mm_setzero_si128();
    const __m128i mm = _mm_set1_epi16(short(m));
    const __m128i colourMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    for (; i + 4 <= count; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 4 * i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + 4 * i));
        const __m128i lo = Blend2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), mm, colourMask);
        const __m128i hi = Blend2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), mm, colourMask);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 4 * i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) {
        // m must be at most 255 to keep this product within 16 bits; the callers clamp it.
        const uint16_t a = Div255w(uint16_t(s[4 * i + 3] * m));
        const uint16_t na = uint16_t(255 - a);
        // The weights add up to 255, so the sum cannot exceed 65025. Source 200 over 100 with a =
        // 128 gives 25600 + 12700 = 38300, which becomes 150. Byte 3 is not written.
        d[4 * i + 0] = uint8_t(Div255w(uint16_t(s[4 * i + 0] * a + d[4 * i + 0] * na)));
        d[4 * i + 1] = uint8_t(Div255w(uint16_t(s[4 * i + 1] * a + d[4 * i + 1] * na)));
        d[4 * i + 2] = uint8_t(Div255w(uint16_t(s[4 * i + 2] * a + d[4 * i + 2] * na)));
    }
}

} // namespace

void BlendLine(const TColor32 *Src, TColor32 *Dst, int32_t Count)
{
    BlendLineEx(Src, Dst, Count, 255);
}

void BlendLineEx(const TColor32 *Src, TColor32 *Dst, int32_t Count, uint32_t M)
{
    if (M == 0 || Count <= 0)
        return;
    // M is clamped before it is narrowed, since a value such as 65536 would otherwise turn into 0.
    BlendRun(reinterpret_cast<const uint8_t *>(Src), reinterpret_cast<uint8_t *>(Dst), Count,
             uint16_t(M > 255 ? 255 : M));
}

void MergeLine(const TColor32 *Src, TColor32 *Dst, int32_t Count)
{
    MergeLineEx(Src, Dst, Count, 255);
}

void MergeLineEx(const TColor32 *Src, TColor32 *Dst, int32_t Count, uint32_t M)
{
    if (M == 0 || Count <= 0)
        return;
    if (M > 255)
        M = 255;
    // Over an opaque destination the merge equals the blend (W = 65025 in Blend.h, and both round
    // to nearest), so opaque stretches take the vector loop.
    constexpr int32_t chunk = 16;
    int32_t i = 0;
    for (; i + chunk <= Count; i += chunk) {
        // ANDing the 16 pixels leaves 0xFF in the top byte only if every alpha is 0xFF; a single
        // 0xFE clears a bit and sends the whole chunk to MergeRegEx.
        TColor32 all = 0xFF000000;
        for (int32_t k = 0; k < chunk; ++k)
            all &= Dst[i + k];
        if ((all >> 24) == 0xFF) {
            BlendRun(reinterpret_cast<const uint8_t *>(Src + i), reinterpret_cast<uint8_t *>(Dst + i), chunk,
                     uint16_t(M));
        } else {
            for (int32_t k = 0; k < chunk; ++k)
                Dst[i + k] = MergeRegEx(Src[i + k], Dst[i + k], M);
        }
    }
    for (; i < Count; ++i)
        Dst[i] = MergeRegEx(Src[i], Dst[i], M);
}

void BlendLineColor(TColor32 Color, TColor32 *Dst, int32_t Count, uint32_t M)
{
    // Colour alpha and master alpha fold into one weight for the whole run: 128 with M = 128 gives
    // 64, so na is 191.
    const uint32_t a = Div255(AlphaComponent(Color) * (M > 255 ? 255 : M));
    if (a == 0 || Count <= 0)
        return;
    const uint16_t na = uint16_t(255 - a);
    // The colour's share is the same for each pixel and is computed once. It is at most 255 * a,
    // which leaves room for the destination's share in 16 bits.
    const uint16_t fb = uint16_t(BlueComponent(Color) * a);
    const uint16_t fg = uint16_t(GreenComponent(Color) * a);
    const uint16_t fr = uint16_t(RedComponent(Color) * a);
    uint8_t *d = reinterpret_cast<uint8_t *>(Dst);
    for (int32_t i = 0; i < Count; ++i) {
        d[4 * i + 0] = uint8_t(Div255w(uint16_t(fb + d[4 * i + 0] * na)));
        d[4 * i + 1] = uint8_t(Div255w(uint16_t(fg + d[4 * i + 1] * na)));
        d[4 * i + 2] = uint8_t(Div255w(uint16_t(fr + d[4 * i + 2] * na)));
    }
}

void MergeLineColor(TColor32 Color, TColor32 *Dst, int32_t Count, uint32_t M)
{
    // Only a shortcut: MergeRegEx returns the destination unchanged at weight 0, and it also
    // clamps M above 255.
    if (M == 0)
        return;
    for (int32_t i = 0; i < Count; ++i)
        Dst[i] = MergeRegEx(Color, Dst[i], M);
}
