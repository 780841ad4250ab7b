// The preview's arithmetic without players: the storyboard time map, filter texts, decode sizes and
// transition masks.
#include "src/preview/PreviewTiming.h"

#include "common/LocaleOverride.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// A clip cut 2-6 s at speed 2 with a 1 s transition, a 3 s photo and a 2 s title, each starting
// where the transition before it starts.
struct Storyboard {
    TVideoItemFile Clip;
    TVideoItemPhoto Photo;
    TVideoItemTitles Title;
    TItemList Items;
    Storyboard()
    {
        // Cut points and durations are in milliseconds, offsets in microseconds. The 4 s cut lasts
        // 2 s at speed 2, and the photo's start at 1.5 s leaves a 0.5 s overlap.
        Clip.CutBegin = 2000;
        Clip.CutEnd = 6000;
        Clip.Duration = 10000;
        Clip.UpdateVideo.SpeedVideo = 2.0f;
        Clip.Transition.Duration = 1000;
        Clip.time_offset_us = 0;
        Photo.TypeItem = 2;
        Photo.Duration = 3000;
        Photo.Transition.Duration = 1000;
        Photo.time_offset_us = 1500000;
        Title.TypeItem = 4;
        Title.Duration = 2000;
        Title.Transition.Duration = 0;
        Title.time_offset_us = 3500000;
        // Items points at this object's own members, so a copied Storyboard would still refer to
        // the original's clips. The offsets above are set by hand and must be changed along with
        // the durations.
        Items = {&Clip, &Photo, &Title};
    }
};

} // namespace

TEST(PreviewTiming, ProjectTimeMapsToItemAndPlayerTime)
{
    Storyboard S;
    struct TCase {
        int64_t Time;
        // -1 leaves the search free; otherwise it is the index of the item being cut.
        int32_t CutIndex;
        int32_t Frame; // GetFrameIndexFromPTS
        int32_t Index; // TimeToCurrentPTS
        int64_t PTS;
    };
    // A clip's player time is its cut start plus project time multiplied by speed: 1600000 gives
    // 2000000 + 3200000 = 5200000. Photos and titles count from their own offset, so 2100000 -
    // 1500000 = 600000. Past the end the title's time keeps growing, to 5500000, whereas the held
    // clip stops at 6000000. GetFrameIndexFromPTS still answers 2 in that last row despite the cut
    // index.
    const TCase Cases[] = {
        {0, -1, 0, 0, 2000000},        {1000000, -1, 0, 0, 4000000},
        {1600000, -1, -1, 0, 5200000}, // inside the clip's transition: no slide, the earlier item
        {2100000, -1, 1, 1, 600000},   {3600000, -1, -1, 1, 2100000},
        {4600000, -1, 2, 2, 1100000},  {9000000, -1, 2, 2, 5500000}, // past the end: the last item
        {9000000, 0, 2, 0, 6000000}, // a cut index holds the search at that item, capped at its cut end
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Time);
        EXPECT_EQ(GetFrameIndexFromPTS(S.Items, C.CutIndex, C.Time), C.Frame);
        int32_t I = 0;
        int64_t P = 0;
        TimeToCurrentPTS(S.Items, C.CutIndex, C.Time, I, P);
        EXPECT_EQ(I, C.Index);
        EXPECT_EQ(P, C.PTS);
    }
    EXPECT_EQ(ItemSpan(S.Clip).EndUs(), 2000000);
    // The reverse mapping: (5000000 - 2000000) / 2 = 1500000. Positions before the cut start give
    // the item's offset, and those past a photo's duration stop at its end.
    EXPECT_EQ(ProjectPosition(S.Clip, 5000000), 1500000);
    EXPECT_EQ(ProjectPosition(S.Clip, -1), 0);
    EXPECT_EQ(ProjectPosition(S.Photo, 9000000), 1500000 + 3000000);
    EXPECT_EQ(TransitionOffset(S.Clip, 4500000), 500000);
    EXPECT_EQ(TransitionOffset(S.Clip, 1000000), 0);
}

TEST(PreviewTiming, EmptyListsAndBadKinds)
{
    TItemList None;
    EXPECT_EQ(GetFrameIndexFromPTS(None, -1, 0), -1);
    // Starting from 7 shows that both outputs are really overwritten with -1 when the list is
    // empty.
    int32_t I = 7;
    int64_t P = 7;
    TimeToCurrentPTS(None, -1, 0, I, P);
    EXPECT_EQ(I, -1);
    EXPECT_EQ(P, -1);

    TVideoItemPhoto Odd;
    Odd.TypeItem = 9;
    TItemList One{&Odd};
    EXPECT_THROW(TimeToCurrentPTS(One, -1, 5, I, P), EAssertionFailed);
    try {
        ItemSpan(Odd);
    } catch (const EAssertionFailed &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Несуществующее значение VideoItem.TypeItem"));
    }

    TVideoItemFile Rate;
    // At 25 frames per second a frame lasts 40000 us, and the correction is 1000 us less. A 0/0
    // rate gives 0 instead of dividing by zero.
    Rate.FrameRate = {25, 1};
    EXPECT_EQ(FrameCorrectionUs(Rate), 39000);
    Rate.FrameRate = {0, 0};
    EXPECT_EQ(FrameCorrectionUs(Rate), 0);
}

TEST(PreviewTiming, FilterTexts)
{
    struct TCase {
        const char *Name;
        TFilterTextInput In;
        const char *Text;
    };
    // The 640x360 source is smaller than the 450-line frame, so the base input produces no scale
    // filter.
    const auto Base = [] {
        TFilterTextInput In;
        In.OrigSize = In.VideoSize = TPoint{640, 360};
        In.FrameHeight_ = 450;
        return In;
    };
    TCase Cases[] = {
        {"plain", Base(), "eq=1:0:1, hue=b=0.00:s=1.00:H=0.00"},
        {"auto", Base(), "eq=1.2:0:1, hue=b=0.00:s=1.20:H=0.00"},
        {"values", Base(), "eq=1.5:0:1, hue=b=2.50:s=1.10:H=1.57"},
        {"yadif", Base(), "yadif, eq=1:0:1, hue=b=0.00:s=1.00:H=0.00"},
        {"deshake", Base(), "eq=1:0:1, hue=b=0.00:s=1.00:H=0.00, deshake"},
        {"1080p", Base(), "eq=1:0:1, hue=b=0.00:s=1.00:H=0.00, scale=w=800:h=-1"},
        {"1080p tall", Base(), "eq=1:0:1, hue=b=0.00:s=1.00:H=0.00, scale=w=1120:h=-1"},
        {"portrait", Base(), "eq=1:0:1, hue=b=0.00:s=1.00:H=0.00, scale=w=256:h=-1"},
        {"zero size", Base(), "eq=1:0:1, hue=b=0.00:s=1.00:H=0.00"},
    };
    // Inputs are patched by position, so reordering the table means renumbering these lines.
    Cases[1].In.AutoContrastAndSatur = true;
    Cases[2].In.Brightness = 25;
    // Brightness is divided by 10 (25 gives 2.50), contrast and saturation are percentages added
    // to 1 (50 gives 1.5, 10 gives 1.10), and hue 50 becomes 1.57.
    Cases[2].In.Contrast = 50;
    Cases[2].In.Saturation = 10;
    Cases[2].In.Hue = 50;
    // Filter order is part of the expected text: yadif goes ahead of eq, while deshake and scale
    // follow hue.
    Cases[3].In.Deinterlace = true;
    Cases[4].In.VideoStabFilter = 1;
    // The scale width follows from the frame height and the source's proportions: 450 * 1920 /
    // 1080 = 800.
    Cases[5].In.OrigSize = Cases[5].In.VideoSize = TPoint{1920, 1080};
    Cases[6].In = Cases[5].In;
    // A 720-line frame yields 1120, which is the 16:9 width for 630 lines, not for 720.
    Cases[6].In.FrameHeight_ = 720;
    // 450 * 1080 / 1920 is 253.125, and the expected width is rounded up to 256.
    Cases[7].In.OrigSize = Cases[7].In.VideoSize = TPoint{1080, 1920};
    // An empty OrigSize suppresses scaling even though VideoSize is large enough to need it.
    Cases[8].In.OrigSize = TPoint{0, 0};
    Cases[8].In.VideoSize = TPoint{1920, 1080};
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(VideoFilterText(C.In), QString::fromLatin1(C.Text));
    }
    // The user's decimal comma never reaches the text.
    testsupport::LocaleOverride German(QLocale::German, QLocale::Germany);
    EXPECT_EQ(VideoFilterText(Cases[2].In), QStringLiteral("eq=1.5:0:1, hue=b=2.50:s=1.10:H=1.57"));

    // The DVD text uses the native filters and takes both frame dimensions literally, with no
    // width derived from the source. The German locale is still in force here.
    TFilterTextInput Dvd = Base();
    Dvd.Dvd = true;
    Dvd.FrameWidth_ = 720;
    Dvd.FrameHeight_ = 405;
    EXPECT_EQ(VideoFilterText(Dvd), QStringLiteral("nativeeq=0:100:0:0, nativehue=0:0:0:0, scale=720:405"));
}

TEST(PreviewTiming, SizesAndMasks)
{
    EXPECT_EQ(FitFrameSize({1920, 1080}, 800, 450), (TPoint{800, 450}));
    EXPECT_EQ(FitFrameSize({640, 480}, 800, 450), (TPoint{600, 450}));
    // The last argument swaps the source's sides: 450 * 480 / 640 = 337.5, rounded to 338. Without
    // it the same source fits at 600 wide, and a source of zero size takes the whole box.
    EXPECT_EQ(FitFrameSize({640, 480}, 800, 450, true), (TPoint{338, 450}));
    EXPECT_EQ(FitFrameSize({0, 0}, 800, 450), (TPoint{800, 450}));

    struct TPhoto {
        int32_t W, H;
        TPoint Orig, Photo, Limit;
    };
    // Large photos shrink by whole halvings: 9000 wide is halved, 16000 is quartered and 7680
    // stays as it is. When width and height are -1 and Orig is empty, the Photo size is used
    // instead, and 4000x3000 comes down to 2160 lines.
    const TPhoto Photos[] = {
        {9000, 6000, {}, {}, {4500, 3000}},
        {16000, 9000, {}, {}, {4000, 2250}},
        {7680, 4320, {}, {}, {7680, 4320}},
        {-1, -1, {0, 0}, {4000, 3000}, {2880, 2160}},
    };
    for (const TPhoto &P : Photos)
        EXPECT_EQ(PhotoDecodeLimit(P.W, P.H, P.Orig, P.Photo), P.Limit) << P.W;

    EXPECT_EQ(ClampedFilterHeight(5000), 1080);
    // A negative height yields 630, not zero.
    EXPECT_EQ(ClampedFilterHeight(-3), 630);
    // A layer smaller than the target keeps its own width of 400; only the larger one is reduced,
    // to 630 * 16 / 9 = 1120.
    EXPECT_EQ(LayerScaleFilter(400, 300, 630), QStringLiteral("scale=w=400:h=-1"));
    EXPECT_EQ(LayerScaleFilter(1920, 1080, 630), QStringLiteral("scale=w=1120:h=-1"));

    // Mask files are numbered from zero, so transition 181 maps to 0 and 240 to 59. Number 180 has
    // no mask and gives an empty name.
    EXPECT_EQ(TransitionMaskFile(181), ProgramFolder + QStringLiteral("Transitions/Mask/0.jpg"));
    EXPECT_EQ(TransitionMaskFile(240), ProgramFolder + QStringLiteral("Transitions/Mask/59.jpg"));
    EXPECT_TRUE(TransitionMaskFile(180).isEmpty());
    // Values outside the known transitions give -1, both below and above the range.
    EXPECT_EQ(TransitionNumberOf(-1), -1);
    EXPECT_EQ(TransitionNumberOf(500), -1);
    EXPECT_EQ(TransitionMaskWidth(600), 600);
    // Widths round up to a multiple of 4, so 600 is unchanged and 601 becomes 604.
    EXPECT_EQ(TransitionMaskWidth(601), 604);
}
