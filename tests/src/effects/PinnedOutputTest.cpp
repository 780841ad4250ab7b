// The pictures of the processor effects that were sped up stay the same bit for bit: each case's
// output on a small fixed frame is pinned by a hash taken before the speed work.
#include "platform/gr32/Bitmap32.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/TextureEffects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace
{

// Colours, greys (every eighth row) and alphas that vary, so each branch of the effects shows.
void FillFixture(TBitmap32 &b, int32_t w, int32_t h)
{
    b.SetSize(w, h);
    for (int32_t y = 0; y < b.Height(); ++y) {
        TColor32 *row = b.ScanLine(y);
        for (int32_t x = 0; x < b.Width(); ++x) {
            const auto a = uint8_t(255 - x);
            row[x] = y % 8 == 0 ? Color32(uint8_t(x * 4), uint8_t(x * 4), uint8_t(x * 4), a)
                                : Color32(uint8_t(x * 4 + y), uint8_t(y * 5), uint8_t((x ^ y) * 4), a);
        }
    }
}

uint64_t FrameHash(const TBitmap32 &b, uint64_t h)
{
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x) {
            const TColor32 c = b.ScanLine(y)[x];
            for (int32_t k = 0; k < 4; ++k) {
                h ^= (c >> (8 * k)) & 0xFF;
                h *= 1099511628211ull;
            }
        }
    return h;
}

struct TPinCase {
    const char *Name;
    std::function<std::unique_ptr<TImageEffect>()> Make;
    bool Clipped;
    uint64_t Expected;
    // The jitter's reach grows with the frame: 256 x 192 is the smallest size where it is 2.
    int32_t W = 64;
    int32_t H = 48;
};

std::unique_ptr<TImageEffect> Hsl(int32_t H, int32_t S, int32_t L)
{
    auto e = std::make_unique<THSLCorrectEffect>();
    e->FH = H;
    e->FS = S;
    e->FL = L;
    return e;
}

std::unique_ptr<TImageEffect> Grain(TPhotoNoise Type, int32_t Value)
{
    auto e = std::make_unique<TPhotoNoise_Effect>();
    e->PHNType = Type;
    e->NoiseVal = Value;
    return e;
}

// Two frames painted one after the other on a new thread: the random effects start from the
// generator's first state, and the second frame shows where the first left it.
uint64_t PaintTwice(const TPinCase &c)
{
    uint64_t h = 14695981039346656037ull;
    std::thread([&] {
        const auto effect = c.Make();
        for (int32_t i = 0; i < 2; ++i) {
            TBitmap32 frame;
            FillFixture(frame, c.W, c.H);
            if (c.Clipped)
                frame.SetClipRect(TRect{5, 3, 50, 40});
            effect->OnPaint32(frame);
            h = FrameHash(frame, h);
        }
    }).join();
    return h;
}

class PinnedOutput : public testing::TestWithParam<TPinCase>
{
};

TEST_P(PinnedOutput, SameAsBefore)
{
    const uint64_t got = PaintTwice(GetParam());
    EXPECT_EQ(got, GetParam().Expected) << GetParam().Name << " gives 0x" << std::hex << got;
}

const TPinCase PinCases[] = {
    {"Emboss", [] { return std::make_unique<TEmbossEffect>(); }, false, 0xb3488d8f8b0fef45ull},
    {"EmbossClipped", [] { return std::make_unique<TEmbossEffect>(); }, true, 0xd7d1a92c5b699f2dull},
    {"Jitter", [] { return std::make_unique<TJitterEffect>(); }, false, 0x90eaf4ca10533324ull, 256, 192},
    {"JitterClipped", [] { return std::make_unique<TJitterEffect>(); }, true, 0x5b1c0faa5f8b8145ull, 256,
     192},
    {"Noise", [] { return std::make_unique<TAdditiveNoiseEffect>(); }, false, 0x4e8cbd9aa225380cull},
    {"NoiseClipped", [] { return std::make_unique<TAdditiveNoiseEffect>(); }, true, 0x4737dee657d314b1ull},
    {"HslDefault", [] { return Hsl(0, 70, 0); }, false, 0xe43e7d9d68b61cb9ull},
    {"HslTurnDarker", [] { return Hsl(-120, 200, -90); }, false, 0x8509e8d66128d585ull},
    {"HslTurnLighterGreyer", [] { return Hsl(75, -140, 110); }, true, 0x99f4190dc9f3ec79ull},
    {"HslFullRange", [] { return Hsl(180, 255, 255); }, false, 0x2de464410d479235ull},
    {"GrainCoarse", [] { return Grain(phnFast1, 75); }, false, 0x3da28f26c2153bf9ull},
    {"GrainFine", [] { return Grain(phnFast2, 75); }, false, 0x12e7970887551089ull},
    {"GrainFineStrongest", [] { return Grain(phnFast2, 255); }, false, 0xe0d9598c68124b40ull},
    {"GrainCoarseWeakest", [] { return Grain(phnFast1, 1); }, false, 0x751ed13b05bd7455ull},
};

INSTANTIATE_TEST_SUITE_P(Effects, PinnedOutput, testing::ValuesIn(PinCases),
                         [](const testing::TestParamInfo<TPinCase> &i) { return std::string(i.param.Name); });

} // namespace
