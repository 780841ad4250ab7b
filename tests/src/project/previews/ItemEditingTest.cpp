// One item and its slide: the slide filled from the item, a new slide's pictures, the
// improvement rule, the time an inserted item adds and the text layers of an item.
#include "src/project/ItemEditing.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/ItemPreviewsBinding.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/project/storage/SnapshotPictures.h"
#include "src/timeline/Frame.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <gtest/gtest.h>

namespace
{

// A clip that needs no file. It sets the stream count and frame length itself and answers picture
// requests with a drawn bitmap, noting what it was asked.
class TClip : public TVideoItemFile
{
public:
    TClip(int32_t AudioStreams, double FrameMs)
    {
        FAudioStreamCount = AudioStreams;
        FFrameDuration = FrameMs;
    }
    using TVideoItemFile::GetPreview;
    std::unique_ptr<TBitmap32> GetPreview(TPoint Size, int64_t Position, bool Disable) override
    {
        // The request is recorded but not obeyed: the answer is 400x300 whatever the size, so any
        // fitting seen in a test was done by the code that asked.
        LastSize = Size;
        LastPosition = Position;
        LastDisable = Disable;
        auto B = std::make_unique<TBitmap32>(400, 300);
        B->Clear(0xFF3366CC);
        if (Split)
            B->FillRect(200, 0, 400, 300, 0xFFFF0000);
        return B;
    }
    // The picture's right half red: a sharp edge that a detour through a smaller size blurs.
    bool Split = false;
    TPoint LastSize{0, 0};
    // The starting values matter: 0 still standing shows that the clip was not asked, and
    // LastDisable starts true so that a later false must come from a call.
    int64_t LastPosition = 0;
    bool LastDisable = true;
};

class ItemEditingTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of this fixture, so the temporary folder and the class
    // registration are ready for the tests that load or save documents.
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        RegisterVyqLibraryClasses();
    }
    // Slides are built with the address of this list. They are locals of the test body, so they
    // are gone before the list is destroyed.
    TFrameList Slides;
};

} // namespace

TEST_F(ItemEditingTest, SlideTakesTheClipsSpanNamesAndSound)
{
    TClip Clip(1, 40.0);
    Clip.VideoFile = QStringLiteral("/clips/holiday.mp4");
    Clip.Duration = 20000;
    Clip.CutBegin = 1000;
    Clip.CutEnd = 6000;
    Clip.UpdateVideo.SpeedVideo = 2.0f;
    Clip.Mute = true;
    Clip.GainVolume = 1.5;
    Clip.Transition = {7, 1200};

    TFrame Slide(&Slides);
    Slide.SetFileName(QStringLiteral("old"));
    FillSlideFromItem(Slide, Clip, true, true);
    // The cut length, 6000 - 1000, in the clip's own time. The speed of 2 does not halve it and
    // only turns the speed icon on.
    EXPECT_EQ(Slide.Duration(), 5000);
    EXPECT_EQ(Slide.MaxDuration(), 20000);
    // The shortest slide is one frame of the clip, 40 ms.
    EXPECT_EQ(Slide.MinDuration(), 40);
    EXPECT_EQ(Slide.CutLeft(), 1000);
    EXPECT_EQ(Slide.CutRight(), 6000);
    EXPECT_EQ(Slide.CutMode(), (TCuttingMode{ctLeft, ctRight}));
    EXPECT_TRUE(Slide.SpeedIconVisible());
    EXPECT_TRUE(Slide.MuteIconVisible());
    EXPECT_EQ(Slide.FileName(), Clip.VideoFile);
    EXPECT_EQ(Slide.Name(), QStringLiteral("holiday.mp4"));
    EXPECT_EQ(Slide.GainVolume, 1.5);
    EXPECT_EQ(Slide.WavePaintData()->FileName, Clip.VideoFile);
    // The volume line starts as two points at the ends of the cut. Their times count from the
    // start of the file, so the first is at 1000 and not at 0.
    ASSERT_EQ(Slide.VolumeMapControl()->Count(), 2);
    EXPECT_EQ(Slide.VolumeMapControl()->GetPoint(0).Time, 1000);
    EXPECT_EQ(Slide.VolumeMapControl()->GetPoint(1).Time, 6000);
    EXPECT_TRUE(Slide.IsVideo());
    EXPECT_EQ(Slide.EffectGroup(), 1);
    EXPECT_EQ(Slide.EffectIndex(), 7);
    EXPECT_EQ(Slide.EffectDuration(), 1200);
    // The slide keeps the item's address, not a copy, so the item has to outlive the slide. Here
    // it is declared first and therefore destroyed last.
    EXPECT_EQ(Slide.DataPointer(), &Clip);
    EXPECT_FALSE(Slide.TextEnabled());

    // An overlay clip has no name; a clip without sound no waveform and no volume points;
    // inserting leaves the mute icon alone.
    TClip Silent(0, 40.0);
    Silent.VideoFile = QStringLiteral("/clips/Overlay.PLVCVDT");
    Silent.CutEnd = 3000;
    Silent.Mute = true;
    TFrame Quiet(&Slides);
    FillSlideFromItem(Quiet, Silent, true, false);
    EXPECT_TRUE(Quiet.Name().isEmpty());
    EXPECT_TRUE(Quiet.WavePaintData()->FileName.isEmpty());
    EXPECT_EQ(Quiet.VolumeMapControl()->Count(), 0);
    EXPECT_FALSE(Quiet.MuteIconVisible());

    // Still kinds: their duration, a photo its file.
    TVideoItemPhoto Photo;
    Photo.PhotoFile = QStringLiteral("/pictures/beach.jpg");
    Photo.Duration = 4000;
    TFrame Still(&Slides);
    FillSlideFromItem(Still, Photo, true, true);
    EXPECT_EQ(Still.Duration(), 4000);
    // A still has no cut of its own, so its span is laid out as 0 to its duration.
    EXPECT_EQ(Still.CutLeft(), 0);
    EXPECT_EQ(Still.CutRight(), 4000);
    EXPECT_EQ(Still.Name(), QStringLiteral("beach.jpg"));
    EXPECT_EQ(Still.FileName(), Photo.PhotoFile);
    EXPECT_FALSE(Still.IsVideo());
    TVideoItemTitles Title;
    TFrame Card(&Slides);
    // A name is set beforehand so that the empty one below shows that filling clears it.
    Card.SetName(QStringLiteral("old"));
    FillSlideFromItem(Card, Title, false, true);
    EXPECT_TRUE(Card.Name().isEmpty());
    EXPECT_TRUE(Card.FileName().isEmpty());
}

TEST_F(ItemEditingTest, NewSlidePictures)
{
    // The first size is the storyboard's, used for the picture request and the mini preview, and
    // the second is that of the slide's thumbnail.
    const TStoryBoardSizes Sizes{{160, 90}, {80, 45}};
    TClip Clip(0, 40.0);
    Clip.CutBegin = 2500;

    // Adding with a picture: the caller's picture is fitted in place and letterboxed in black.
    TBitmap32 Given(400, 300);
    Given.Clear(0xFFFF0000);
    TFrame Added(&Slides);
    MakeSlidePictures(Added, Clip, &Given, true, true, Sizes);
    // 400x300 fitted into 160x90 is scaled by 0.3 to 120x90, and the caller's bitmap itself is
    // resized.
    EXPECT_EQ(Given.Width(), 120);
    EXPECT_EQ(Given.Height(), 90);
    ASSERT_EQ(Added.Bitmap32()->Width(), 80);
    ASSERT_EQ(Added.Bitmap32()->Height(), 45);
    // The picture takes 60 of the 80 columns, leaving a black bar of 10 on each side. Column 1
    // lies in the left bar.
    EXPECT_EQ(Added.Bitmap32()->Pixel(1, 22), 0xFF000000u);
    EXPECT_EQ(Clip.PreviewMini()->Width(), 160);
    EXPECT_EQ(Clip.PreviewMini()->Height(), 90);
    EXPECT_EQ(Clip.LastPosition, 0); // the item was not asked

    // Inserting with a picture: no letterbox, the picture is not touched.
    TBitmap32 Other(400, 300);
    TFrame Inserted(&Slides);
    MakeSlidePictures(Inserted, Clip, &Other, false, false, Sizes);
    EXPECT_EQ(Other.Width(), 400);
    // 400x300 goes into 80x45 as 60x45, and the thumbnail keeps just that size because no bars are
    // added.
    EXPECT_EQ(Inserted.Bitmap32()->Width(), 60);
    EXPECT_EQ(Inserted.Bitmap32()->Height(), 45);

    // Without a usable picture the item is asked at the storyboard size.
    struct Case {
        bool Empty;
        bool AtCutBegin;
        int64_t Position;
    };
    // An empty bitmap counts the same as a null pointer. The cut start is in milliseconds and the
    // request in microseconds, so 2500 becomes 2500000. Without the cut start, the clip is asked
    // for FirstFramePosition.
    for (const Case &C : {Case{true, true, 2500000}, Case{false, false, FirstFramePosition}}) {
        TBitmap32 Nothing;
        TFrame Slide(&Slides);
        MakeSlidePictures(Slide, Clip, C.Empty ? &Nothing : nullptr, true, C.AtCutBegin, Sizes);
        EXPECT_EQ(Clip.LastSize, (TPoint{160, 90}));
        EXPECT_EQ(Clip.LastPosition, C.Position);
        EXPECT_FALSE(Clip.LastDisable);
        EXPECT_EQ(Slide.Bitmap32()->Width(), 60);
        EXPECT_EQ(Clip.PreviewMini()->Width(), 160);
        // The mini preview is fitted by width alone: 400x300 at 160 wide is 120 high, more than
        // the 90 of the storyboard size.
        EXPECT_EQ(Clip.PreviewMini()->Height(), 120);
    }

    // The item's own picture gives the mini preview directly, not through the smaller thumbnail.
    Clip.Split = true;
    TFrame Sharp(&Slides);
    MakeSlidePictures(Sharp, Clip, nullptr, true, true, Sizes);
    ASSERT_EQ(Clip.PreviewMini()->Width(), 160);
    // The colour edge at column 200 of 400 lands on column 80 of 160. Two columns to each side
    // must still be pure. Scaled up from the 60-pixel thumbnail, one pixel would cover about 2.7
    // columns and blend the two colours here.
    EXPECT_EQ(Clip.PreviewMini()->Pixel(78, 60), 0xFF3366CCu);
    EXPECT_EQ(Clip.PreviewMini()->Pixel(82, 60), 0xFFFF0000u);
}

TEST_F(ItemEditingTest, ImprovementRule)
{
    struct Case {
        const char *Name;
        // Lambdas without captures convert to plain function pointers, so each row carries its own
        // change to the settings.
        void (*Set)(TUpdateVideo &);
        bool Improved;
    };
    // A value counts as soon as it differs from neutral, negative ones included. Speed is left out
    // because it changes timing and not the picture.
    const Case Cases[] = {
        {"none", [](TUpdateVideo &) {}, false},
        {"brightness", [](TUpdateVideo &U) { U.Brightness = -3; }, true},
        {"hue", [](TUpdateVideo &U) { U.Hue = 1; }, true},
        {"auto levels", [](TUpdateVideo &U) { U.AutoLevels = true; }, true},
        {"auto contrast", [](TUpdateVideo &U) { U.AutoContrastAndSatur = true; }, true},
        {"stabilization", [](TUpdateVideo &U) { U.VideoStabFilter = 1; }, true},
        {"speed only", [](TUpdateVideo &U) { U.SpeedVideo = 2.0f; }, false},
        {"sharpness", [](TUpdateVideo &U) { U.SharpnessFilter.FilterType = sftSharpen; }, true},
        {"sharpness radius 0",
         [](TUpdateVideo &U) {
             U.SharpnessFilter.FilterType = sftSharpen;
             // A chosen filter with radius 0 has no effect and so does not count. The row before
             // it relies on the default radius not being 0.
             U.SharpnessFilter.Radius = 0;
         },
         false},
        {"noise", [](TUpdateVideo &U) { U.NoiseReductionFilter.FilterType = nftMedian; }, true},
        {"noise radius 0",
         [](TUpdateVideo &U) {
             U.NoiseReductionFilter.FilterType = nftMedian;
             U.NoiseReductionFilter.Radius = 0;
         },
         false},
    };
    for (const Case &C : Cases) {
        // A new item per row keeps one row's settings from making the next one look improved.
        TVideoItem Item;
        C.Set(Item.UpdateVideo);
        EXPECT_EQ(IsItemImproved(Item), C.Improved) << C.Name;
    }
}

TEST_F(ItemEditingTest, TimeAnInsertedItemAdds)
{
    struct Case {
        int64_t Cut;
        float Speed;
        int32_t Transition;
        int64_t Shift;
        int64_t Offset;
    };
    // The shift is cut / speed - transition in milliseconds: 8000 / 2 - 500 = 3500. The offset
    // ignores the speed and is in microseconds: (8000 - 500) * 1000 = 7500000. Halves round to the
    // even number, so 1500.5 gives 1500 and 1501.5 gives 1502. A speed of 0 is taken as 1: 3000 -
    // 1000 = 2000.
    for (const Case &C : {Case{8000, 2.0f, 500, 3500, 7500000}, Case{3000, 1.0f, 0, 3000, 3000000},
                          Case{3001, 2.0f, 0, 1500, 3001000}, Case{3003, 2.0f, 0, 1502, 3003000},
                          Case{3000, 0.0f, 1000, 2000, 2000000}}) {
        TClip Clip(0, 40.0);
        // A start other than 0 shows that the length is taken as end minus start and not as the
        // end alone.
        Clip.CutBegin = 1000;
        Clip.CutEnd = 1000 + C.Cut;
        Clip.UpdateVideo.SpeedVideo = C.Speed;
        Clip.Transition.Duration = C.Transition;
        EXPECT_EQ(InsertedItemShift(Clip), C.Shift) << C.Cut << " " << C.Speed;
        EXPECT_EQ(InsertedItemOffset(Clip), C.Offset) << C.Cut << " " << C.Speed;
    }
    TVideoItemPhoto Photo;
    Photo.Duration = 3000;
    Photo.Transition.Duration = 0;
    EXPECT_EQ(InsertedItemShift(Photo), 3000);
    EXPECT_EQ(InsertedItemOffset(Photo), 3000000);
}

TEST_F(ItemEditingTest, TextLayersOfAnItem)
{
    TVyqProjectView Doc(nullptr);
    // An empty text must still give a document with a page, which the layers below are added to.
    ASSERT_TRUE(LoadVyqTemplateFromString(&Doc, QString()));
    auto *Page = dynamic_cast<TVyqPage *>(Doc.View()->Pages()->Items(0));
    ASSERT_NE(Page, nullptr);
    VyqCreate<TVyqLayerText>(Page->Layers())->Text()->SetText(QStringLiteral("Hello"));
    // A layer without text is not counted, so three layers give a count of 2.
    VyqCreate<TVyqLayerText>(Page->Layers())->Text()->SetText(QString());
    VyqCreate<TVyqLayerText>(Page->Layers())->Text()->SetText(QStringLiteral("World"));
    QString Text;
    ASSERT_TRUE(SaveVyqTemplateToString(&Doc, Text));

    TVideoItemTitles Item;
    EXPECT_EQ(GetCountTextLayers(Item), 0);
    // Stored data may have blanks and stray words before the XML. The count has to find where the
    // document begins instead of failing on the first character.
    Item.LayersData = QStringLiteral("  \r\nleft over ") + Text + QStringLiteral("\n");
    EXPECT_EQ(GetCountTextLayers(Item), 2);
    // Markup that breaks off gives 0, the same as no data at all.
    Item.LayersData = QStringLiteral("<?xml version=\"1.0\"?><NotADocument");
    EXPECT_EQ(GetCountTextLayers(Item), 0);
}

TEST_F(ItemEditingTest, SlideIconsAfterAnEdit)
{
    // What a stack shows: the rotation, curves as an improvement, other effects; flips nothing.
    auto Stack = [](int32_t Angle, TEffTypes Type, bool FlipH, bool AutoLevels) {
        TVideoEffectsManager M;
        // Set the same way here and in the manager that reads the stacks back below, so writing
        // and reading run under the same setting.
        M.VideoOverlayEffectPlayerFlag = false;
        M.SetAngleRotate(Angle);
        if (Type != eftNone) {
            TImageEffect *E = M.CreateEffByType(Type);
            E->Enabled = true;
            M.AddImageEffect(E);
        }
        M.FlipHEffect()->Enabled = FlipH;
        M.FAutoLevels->Enabled = AutoLevels;
        // The stack is handed over as text, the form in which an item stores it, so the manager
        // used to build it can go away.
        return M.SaveToString();
    };
    struct Case {
        const char *Name;
        QString Effects;
        bool Effect, Rotate, Curves, AutoLevels;
    };
    const Case Cases[] = {
        {"empty", QString(), false, false, false, false},
        {"turned and flipped", Stack(90, eftNone, true, false), false, true, false, false},
        {"grey", Stack(0, eftGrayScaleEffect, false, false), true, false, false, false},
        {"curves", Stack(0, eftCurvesEffect, false, false), false, false, true, false},
        {"auto levels", Stack(0, eftNone, false, true), false, false, false, true},
    };
    // One manager serves all the rows, so each load must replace what the previous one left. The
    // "grey" row would otherwise still show the rotation of the row before it.
    TVideoEffectsManager Manager;
    Manager.VideoOverlayEffectPlayerFlag = false;
    for (const Case &C : Cases) {
        const TItemEffectIcons I = LoadItemEffectIcons(Manager, C.Effects);
        EXPECT_EQ(I.Effect, C.Effect) << C.Name;
        EXPECT_EQ(I.Rotate, C.Rotate) << C.Name;
        EXPECT_EQ(I.Curves, C.Curves) << C.Name;
        EXPECT_EQ(I.AutoLevels, C.AutoLevels) << C.Name;
    }

    // A photo: the stack's auto levels and curves make it improved.
    TVideoItemPhoto Photo;
    Photo.PanZoomInfo.Apply = true;
    TFrame Still(&Slides);
    // The icon is switched on first so that the check below can tell "left alone" from "switched
    // off".
    Still.SetCutIconVisible(true);
    TItemEffectIcons Icons;
    Icons.Rotate = true;
    Icons.AutoLevels = true;
    SetSlideIcons(Still, Photo, &Icons);
    EXPECT_TRUE(Still.RotateIconVisible());
    EXPECT_FALSE(Still.EffectIconVisible());
    EXPECT_TRUE(Still.ImproveIconVisible());
    EXPECT_TRUE(Still.PanZoomIconVisible());
    EXPECT_TRUE(Still.CutIconVisible()); // only clips have their cut shown
    // Without effect icons the photo has no source for a rotation or an improvement, so the icons
    // shown by the previous call must go out again.
    SetSlideIcons(Still, Photo, nullptr);
    EXPECT_FALSE(Still.RotateIconVisible());
    EXPECT_FALSE(Still.ImproveIconVisible());

    // A clip: its own auto levels count, not the stack's; the cut and speed icons follow the clip.
    TClip Clip(1, 40.0);
    // The file length is in microseconds and the cut in milliseconds, so 0 to 10000 is the whole
    // file and no cut is shown. An end of 9000 leaves a second out and brings the icon up.
    Clip.SetFileDuration(10000000);
    Clip.CutBegin = 0;
    Clip.CutEnd = 10000;
    TFrame Slide(&Slides);
    SetSlideIcons(Slide, Clip, &Icons);
    EXPECT_FALSE(Slide.ImproveIconVisible());
    EXPECT_FALSE(Slide.CutIconVisible());
    EXPECT_FALSE(Slide.SpeedIconVisible());
    Clip.UpdateVideo.AutoLevels = true;
    Clip.CutEnd = 9000;
    // Slower counts as well as faster: the speed icon appears for a speed other than 1.
    Clip.UpdateVideo.SpeedVideo = 0.5f;
    SetSlideIcons(Slide, Clip, nullptr);
    EXPECT_TRUE(Slide.ImproveIconVisible());
    EXPECT_TRUE(Slide.CutIconVisible());
    EXPECT_TRUE(Slide.SpeedIconVisible());
}

TEST_F(ItemEditingTest, UpdatedPictureOfTheSelectedItem)
{
    TVyqProjectView View(nullptr);
    // The view's buffer is twice as wide as it is high, so it cannot fill the square picture asked
    // for below.
    View.View()->Buffer()->SetSize(64, 32);
    View.View()->Buffer()->Clear(0xFF00FF00);

    TVideoItemPhoto Photo;
    auto Picture = UpdatedItemPicture(Photo, &View, {64, 64});
    ASSERT_NE(Picture, nullptr);
    EXPECT_EQ(Photo.PaintVYQ, &View);
    // 64x32 centred in 64x64 leaves 16 rows above and below. Row 2 lies in the upper band and is
    // fully transparent, while row 32 is in the picture.
    EXPECT_EQ(Picture->Pixel(32, 2), 0u);
    EXPECT_EQ(Picture->Pixel(32, 32), 0xFF00FF00u);

    // A clip ignores the view and is asked at no position with its effects.
    TClip Clip(0, 40.0);
    Picture = UpdatedItemPicture(Clip, &View, {160, 90});
    ASSERT_NE(Picture, nullptr);
    EXPECT_EQ(Clip.LastSize, (TPoint{160, 90}));
    EXPECT_EQ(Clip.LastPosition, FirstFramePosition);
    EXPECT_FALSE(Clip.LastDisable);
    // A zero width leaves nothing to draw, so the result is null and callers have to check for it.
    EXPECT_EQ(UpdatedItemPicture(Clip, nullptr, {0, 90}), nullptr);
}

// A slide's thumbnail and a clip's mini preview go into a snapshot without a copy; the slide or
// clip copies when it changes the picture, so the snapshot keeps the picture as it was taken.
TEST(SlidePicturesTest, SharedPicturesAreKeptByReferenceAndCopiedOnChange)
{
    TProjectStream XML;
    TElementDocXML *Root = XML.AddElementXML(QStringLiteral("Root"), nullptr);
    TFrame Slide(nullptr);
    TBitmap32 Red(4, 3);
    Red.Clear(0xFFFF0000);
    Slide.SetBitmap32(&Red);
    TVideoItemPhoto Clip;
    // The edit call is used before the item has had any picture, so it must supply a bitmap that
    // can be sized.
    Clip.EditPreviewMini()->SetSize(2, 2);
    Clip.EditPreviewMini()->Clear(0xFF0000FF);

    TSnapshotPictures Pictures;
    Pictures.Write(XML, Root, QStringLiteral("Slide"), Slide.SharedBitmap32());
    Pictures.Write(XML, Root, QStringLiteral("Mini"), Clip.SharedPreviewMini());
    // The addresses are compared, not the pixels: the snapshot holds the very bitmap that the
    // slide shows.
    EXPECT_EQ(Pictures.Read(XML, Root, QStringLiteral("Slide")), Slide.Bitmap32());
    EXPECT_EQ(Pictures.Read(XML, Root, QStringLiteral("Mini")), Clip.PreviewMini());

    // The edit call has to hand out a new copy while the snapshot still holds the old bitmap.
    // Otherwise clearing it to green would recolour the stored picture too.
    Slide.EditBitmap32()->Clear(0xFF00FF00);
    Clip.EditPreviewMini()->Clear(0xFF00FF00);
    TBitmap32 Grey(5, 5);
    Grey.Clear(0xFF808080);
    // Replacing the picture is the second way to change it: the slide moves on to a 5x5 bitmap
    // while the snapshot keeps its 4x3 one.
    Slide.SetBitmap32(&Grey);
    const TBitmap32 *KeptSlide = Pictures.Read(XML, Root, QStringLiteral("Slide"));
    const TBitmap32 *KeptMini = Pictures.Read(XML, Root, QStringLiteral("Mini"));
    ASSERT_TRUE(KeptSlide && KeptMini);
    EXPECT_NE(KeptSlide, Slide.Bitmap32());
    EXPECT_EQ(KeptSlide->Width(), 4);
    EXPECT_EQ(KeptSlide->Bits()[0], 0xFFFF0000u);
    EXPECT_EQ(KeptMini->Bits()[0], 0xFF0000FFu);
    EXPECT_EQ(Slide.Bitmap32()->Width(), 5);
    EXPECT_EQ(Clip.PreviewMini()->Bits()[0], 0xFF00FF00u);

    // Once no snapshot holds it, a change is made in place.
    Pictures.Clear();
    // The address is taken after the snapshot has let go. With the slide as sole holder, the edit
    // call must return the same bitmap and spare the copy.
    const TBitmap32 *Own = Slide.Bitmap32();
    EXPECT_EQ(Slide.EditBitmap32(), Own);
}
