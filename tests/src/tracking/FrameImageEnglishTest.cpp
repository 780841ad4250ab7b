#include "src/tracking/FrameImageEnglish.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/views/Image32.h"
#include "src/foundation/ProgramConsts.h"

#include <gtest/gtest.h>

namespace
{

struct TSizes {
    QSize EnglishBox, ProgramName, Top, Info, Logo, Image32;
};

TSizes SizesOf(const TFrameImageEnglish &F)
{
    const auto view = [](const TImage32 *V) {
        EXPECT_EQ(V->Width(), V->Bitmap().Width());
        EXPECT_EQ(V->Height(), V->Bitmap().Height());
        return QSize(V->Bitmap().Width(), V->Bitmap().Height());
    };
    const auto image = [](const TImage *I) {
        EXPECT_EQ(QSize(I->Width(), I->Height()), I->Picture().size());
        return I->Picture().size();
    };
    return {image(F.ImageEnglishBox), image(F.ImageProgramName), image(F.ImageTop),
            image(F.ImageInfo),       view(F.ImageLogo),         view(F.Image32)};
}

// Keeps the process-wide screen scale as it was.
struct TScreenScaleGuard {
    float Saved = ScreenScale;
    ~TScreenScaleGuard() { ScreenScale = Saved; }
};

} // namespace

TEST(FrameImageEnglish, ScalesOnlyTheThreeScaledPicturesAboveNinetySixDpi)
{
    TScreenScaleGuard guard;
    TFrameImageEnglish normal(nullptr, 96);
    EXPECT_FLOAT_EQ(ScreenScale, 1.0f);
    const TSizes base = SizesOf(normal);
    for (const QSize &s : {base.EnglishBox, base.ProgramName, base.Top, base.Info, base.Logo, base.Image32})
        EXPECT_FALSE(s.isEmpty());

    TFrameImageEnglish large(nullptr, 144);
    EXPECT_FLOAT_EQ(ScreenScale, 1.5f);
    const TSizes big = SizesOf(large);
    EXPECT_EQ(big.EnglishBox, base.EnglishBox * 1.5);
    EXPECT_EQ(big.Top, base.Top * 1.5);
    EXPECT_EQ(big.Image32, base.Image32 * 1.5);
    EXPECT_EQ(big.ProgramName, base.ProgramName);
    EXPECT_EQ(big.Info, base.Info);
    EXPECT_EQ(big.Logo, base.Logo);
}

TEST(FrameImageEnglish, ModuleFrameLivesForTheRunAndWindowsCopyFromIt)
{
    TScreenScaleGuard guard;
    FrameImageEnglishInitialization();
    ASSERT_NE(FrameImageEnglish, nullptr);
    TFrameImageEnglish *first = FrameImageEnglish;
    FrameImageEnglishInitialization();
    EXPECT_EQ(FrameImageEnglish, first);
    EXPECT_EQ(FrameImageEnglish->Parent(), nullptr);
    EXPECT_EQ(FrameImageEnglish->FindComponent(QStringLiteral("ImageLogo")), FrameImageEnglish->ImageLogo);

    // A window copies the logo by assigning the bitmap to its own view.
    TImage32 copy(nullptr);
    copy.SetBitmap(FrameImageEnglish->ImageLogo->Bitmap());
    const TBitmap32 &logo = FrameImageEnglish->ImageLogo->Bitmap();
    ASSERT_EQ(copy.Bitmap().Width(), logo.Width());
    const int32_t mid = logo.Width() / 2;
    EXPECT_EQ(copy.Bitmap().Pixel(mid, mid), logo.Pixel(mid, mid));
    EXPECT_NE(AlphaComponent(logo.Pixel(mid, mid)), 0); // the mark is drawn
    EXPECT_EQ(AlphaComponent(logo.Pixel(0, 0)), 0);     // around it the logo is clear

    FrameImageEnglishFinalization();
    EXPECT_EQ(FrameImageEnglish, nullptr);
}
