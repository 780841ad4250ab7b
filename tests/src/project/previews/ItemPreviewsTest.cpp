// Item previews: mini previews of slides and video layers, slide thumbnails remade after an edit
// (rotation, letterboxing, rotation icon) and an item's preview at a given size.
#include "src/project/ItemPreviews.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqView.h"
#include "src/project/ItemPreviewsBinding.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <gtest/gtest.h>

namespace
{

constexpr TColor32 Red = 0xFFCC3322;
constexpr TColor32 Black = 0xFF000000;

// An item of any kind whose pictures are plain colour: the source picture at SourceSize, the
// composed one at the size asked for. It records what it was asked.
template <class Kind> class TFakeItem : public Kind
{
public:
    void GetPreview(TBitmap32 *BitMap, const QString &) override
    {
        ++SourceCalls;
        BitMap->SetSize(SourceSize.X, SourceSize.Y);
        BitMap->Clear(Colour);
    }
    std::unique_ptr<TBitmap32> GetPreview(TPoint Size, int64_t Position, bool Disable) override
    {
        ++ComposedCalls;
        LastPosition = Position;
        LastDisable = Disable;
        if (NoPicture)
            return nullptr;
        auto B = std::make_unique<TBitmap32>(Size.X, Size.Y);
        B->Clear(Colour);
        return B;
    }

    TPoint SourceSize{40, 30};
    TColor32 Colour = Red;
    bool NoPicture = false;
    int SourceCalls = 0;
    int ComposedCalls = 0;
    int64_t LastPosition = 0;
    bool LastDisable = false;
};
using TFakeVideo = TFakeItem<TVideoItemFile>;
using TFakePhoto = TFakeItem<TVideoItemPhoto>;
using TFakeTitle = TFakeItem<TVideoItemTitles>;

// An effects text: the rotation given and, optionally, an enabled grey-scale image effect.
QString Effects(int32_t Angle, bool Grey)
{
    TVideoEffectsManager M;
    M.VideoOverlayEffectPlayerFlag = false;
    M.SetAngleRotate(Angle);
    if (Grey) {
        TImageEffect *E = M.CreateEffByType(eftGrayScaleEffect);
        E->Enabled = true;
        M.AddImageEffect(E);
    }
    return M.SaveToString();
}

bool IsGrey(TColor32 C)
{
    return RedComponent(C) == GreenComponent(C) && GreenComponent(C) == BlueComponent(C);
}

TColor32 Centre(const TBitmap32 &B)
{
    return B.Pixel(B.Width() / 2, B.Height() / 2);
}

class ItemPreviewsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        RegisterVyqLibraryClasses();
    }

    template <class T> T *Add(std::unique_ptr<T> Item)
    {
        auto *Frame = new TFrame(TimeLine.FrameList());
        Frame->SetDataPointer(Item.get());
        TimeLine.FrameList()->AddFrame(Frame);
        T *Raw = Item.get();
        Items.push_back(std::move(Item));
        return Raw;
    }
    TFrame *Slide(int32_t Index) const { return TimeLine.FrameList()->GetFrame(Index); }

    TStoryBoardSizes Sizes{{16, 9}, {200, 90}};
    TTimeLineModel TimeLine;
    std::vector<std::unique_ptr<TVideoItem>> Items;
    TItemPreviews Previews{TimeLine, [this] { return Sizes; }, NewPreviewEffectStack};
};

} // namespace

TEST_F(ItemPreviewsTest, MiniPreviewOfASlide)
{
    Sizes.Picture = {320, 180};
    auto *Photo = Add(std::make_unique<TFakePhoto>());
    Photo->EditPreviewMini()->SetSize(10, 5);
    Photo->EditPreviewMini()->Clear(0xFF0000FF);
    auto *Title = Add(std::make_unique<TFakeTitle>());
    Title->EffectsData = Effects(0, true);
    auto *Video = Add(std::make_unique<TFakeVideo>());
    Video->NoPicture = true;
    TimeLine.FrameList()->AddFrame(new TFrame(TimeLine.FrameList())); // a slide without an item

    for (int32_t Index : {-1, 3, 4})
        EXPECT_EQ(Previews.GetMiniPreview(Index, 0, true), nullptr) << Index;
    // A clip that gives no picture.
    EXPECT_EQ(Previews.GetMiniPreview(2, 5000, true), nullptr);
    EXPECT_EQ(Video->LastPosition, 5000);

    // A photo answers with its mini preview whatever the position and effects.
    auto Mini = Previews.GetMiniPreview(0, 123, true);
    ASSERT_NE(Mini, nullptr);
    EXPECT_EQ(Mini->Width(), 10);
    EXPECT_EQ(Mini->Height(), 5);
    EXPECT_EQ(Mini->Pixel(3, 3), 0xFF0000FFu);
    EXPECT_EQ(Photo->ComposedCalls, 0);

    // A title card: composed without the user's effects, which come back only when asked for.
    auto Plain = Previews.GetMiniPreview(1, FirstFramePosition, false);
    ASSERT_NE(Plain, nullptr);
    EXPECT_TRUE(Title->LastDisable);
    EXPECT_EQ(Title->LastPosition, FirstFramePosition);
    EXPECT_EQ(Plain->Width(), 160);
    EXPECT_EQ(Plain->Height(), 90);
    EXPECT_FALSE(IsGrey(Centre(*Plain)));
    auto Applied = Previews.GetMiniPreview(1, FirstFramePosition, true);
    ASSERT_NE(Applied, nullptr);
    EXPECT_TRUE(IsGrey(Centre(*Applied)));
}

TEST_F(ItemPreviewsTest, MiniPreviewOfAVideoLayer)
{
    auto Picture = VyqMake<TVyqLayerPicture>();
    Picture->Image()->Bitmap()->SetSize(320, 160);
    Picture->Image()->Bitmap()->Clear(Red);

    TlayersList *Row = TimeLine.VideoLayersList();
    Row->AddLayer(new TLayerTrack(Row), false);      // a text or picture layer track
    Row->AddLayer(new TVideoLayerTrack(Row), false); // a video layer without layers
    auto *Video = new TVideoLayerTrack(Row);
    Video->AddVyqLayer(5, Picture.get());
    Video->EffectsData = Effects(0, true);
    Row->AddLayer(Video, false);
    const int32_t VideoIndex = Row->Count() - 1;

    for (int32_t Index : {-1, 0, 1, Row->Count()})
        if (Index != VideoIndex) {
            EXPECT_EQ(Previews.GetMiniPreviewLayer(Index, 0, true), nullptr) << Index;
        }

    auto Applied = Previews.GetMiniPreviewLayer(VideoIndex, 0, true);
    ASSERT_NE(Applied, nullptr);
    EXPECT_EQ(Applied->Width(), 160);
    EXPECT_EQ(Applied->Height(), 80);
    EXPECT_TRUE(IsGrey(Centre(*Applied)));
    // Without effects only the system ones stay; the layer's own picture is untouched.
    auto Plain = Previews.GetMiniPreviewLayer(VideoIndex, 0, false);
    ASSERT_NE(Plain, nullptr);
    EXPECT_FALSE(IsGrey(Centre(*Plain)));
    EXPECT_EQ(Picture->Image()->Bitmap()->Width(), 320);
}

TEST_F(ItemPreviewsTest, SlideRemadeFromTheSourcePicture)
{
    // A 4:3 clip turned by 90 degrees on a 16:9 storyboard: the turned picture fitted to the
    // thumbnail, letterboxed in black into a slide of the storyboard's proportions.
    auto *Video = Add(std::make_unique<TFakeVideo>());
    Video->SourceSize = {400, 300};
    Video->EffectsData = Effects(90, false);

    Previews.UpdateMiniPreview(0);
    EXPECT_EQ(Video->SourceCalls, 1);
    EXPECT_EQ(Video->ComposedCalls, 0);
    const TBitmap32 *B = Slide(0)->Bitmap32();
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->Width(), 160);
    EXPECT_EQ(B->Height(), 90);
    EXPECT_EQ(B->Pixel(2, 45), Black);
    EXPECT_EQ(B->Pixel(157, 45), Black);
    EXPECT_FALSE(IsGrey(Centre(*B)));
    const TBitmap32 *Mini = Video->PreviewMini();
    EXPECT_EQ(Mini->Height(), 160);
    EXPECT_LT(Mini->Width(), 160);

    // The rotation icon shows a turn other than the one the file itself asks for.
    struct Case {
        int32_t Angle;
        int32_t Meta;
        bool Icon;
    };
    for (const Case &C : {Case{90, 90, false}, Case{90, 0, true}, Case{0, 0, false}, Case{-90, 270, true},
                          Case{180, 0, true}}) {
        Video->EffectsData = Effects(C.Angle, false);
        Video->MetaInfo.AngleRotate = C.Meta;
        Previews.UpdateMiniPreview(0);
        EXPECT_EQ(Slide(0)->RotateIconVisible(), C.Icon) << C.Angle << " " << C.Meta;
    }

    // Other kinds show any turn; an unreadable source keeps the old thumbnail.
    auto *Photo = Add(std::make_unique<TFakePhoto>());
    Photo->EffectsData = Effects(90, false);
    Previews.UpdateMiniPreview(1);
    EXPECT_TRUE(Slide(1)->RotateIconVisible());
    Photo->SourceSize = {0, 0};
    Previews.UpdateMiniPreview(1);
    EXPECT_EQ(Slide(1)->Bitmap32()->Width(), 160);
    Previews.UpdateMiniPreview(7); // no such slide
}

TEST_F(ItemPreviewsTest, AllSlidesRemadeFromComposedPictures)
{
    Sizes = {{160, 90}, {80, 45}};
    auto *Photo = Add(std::make_unique<TFakePhoto>());
    Photo->EffectsData = Effects(90, false);
    auto *Title = Add(std::make_unique<TFakeTitle>());
    Title->EffectsData = Effects(90, true);
    auto *Video = Add(std::make_unique<TFakeVideo>());
    Video->CutBegin = 1000;
    Video->CutEnd = 5001;
    auto *Gone = Add(std::make_unique<TFakeVideo>());
    Gone->NoPicture = true;

    Previews.UpdateMiniPreview();

    // The clip is pictured at the middle of its cut, the still kinds at no position; all
    // without the user's image effects.
    EXPECT_EQ(Video->LastPosition, 3000000);
    EXPECT_EQ(Photo->LastPosition, FirstFramePosition);
    EXPECT_TRUE(Video->LastDisable && Photo->LastDisable && Title->LastDisable);
    EXPECT_EQ(Photo->SourceCalls + Title->SourceCalls + Video->SourceCalls, 0);

    // The title card after a turned photo reads no angle of its own.
    EXPECT_TRUE(Slide(0)->RotateIconVisible());
    EXPECT_FALSE(Slide(1)->RotateIconVisible());
    EXPECT_FALSE(Slide(2)->RotateIconVisible());
    // Its user effects are dropped for the thumbnail.
    EXPECT_FALSE(IsGrey(Centre(*Slide(1)->Bitmap32())));

    for (int32_t i = 0; i < 3; ++i) {
        const TBitmap32 *B = Slide(i)->Bitmap32();
        EXPECT_EQ(B->Width(), 80) << i;
        EXPECT_EQ(B->Height(), 45) << i;
        EXPECT_LE(Items[size_t(i)]->PreviewMini()->Width(), 160);
        EXPECT_FALSE(Items[size_t(i)]->PreviewMini()->Empty());
    }
    // The turned photo stands letterboxed in its slide.
    EXPECT_EQ(Slide(0)->Bitmap32()->Pixel(1, 22), Black);
    EXPECT_TRUE(Gone->PreviewMini()->Empty());
}

TEST_F(ItemPreviewsTest, ItemPreviewAtAGivenSize)
{
    UpdatePreviewVideoItem(nullptr, 100, 100, nullptr, 0, {});

    TVyqProjectView View(nullptr);
    View.View()->Buffer()->SetSize(100, 50);
    View.View()->Buffer()->Clear(0xFF00FF00);
    int Raised = 0;
    TVideoItemFile *RaisedItem = nullptr;
    TAfterUpdateItemEvent OnAfter = [&](int32_t Index, TVideoItemFile *Item, TBitmap32 *Picture) {
        ++Raised;
        EXPECT_EQ(Index, -1);
        EXPECT_NE(Picture, nullptr);
        RaisedItem = Item;
    };

    // A still item with a layer view: the view's picture, letterboxed on transparent.
    TFakePhoto Photo;
    UpdatePreviewVideoItem(&Photo, 100, 100, &View, 0, OnAfter);
    EXPECT_EQ(Photo.PaintVYQ, &View);
    EXPECT_EQ(Photo.ComposedCalls, 0);
    EXPECT_EQ(Raised, 0);
    const TBitmap32 *Mini = Photo.PreviewMini();
    ASSERT_EQ(Mini->Width(), 100);
    ASSERT_EQ(Mini->Height(), 100);
    EXPECT_EQ(Mini->Pixel(50, 5), 0u);
    EXPECT_EQ(Mini->Pixel(50, 50), 0xFF00FF00u);
    EXPECT_EQ(Mini->Pixel(50, 95), 0u);

    // A clip is composed with its effects at the position, and the document hears of it.
    TFakeVideo Video;
    UpdatePreviewVideoItem(&Video, 320, 180, &View, 7000000, OnAfter);
    EXPECT_EQ(Video.LastPosition, 7000000);
    EXPECT_FALSE(Video.LastDisable);
    EXPECT_EQ(Raised, 1);
    EXPECT_EQ(RaisedItem, &Video);
    EXPECT_EQ(Video.PreviewMini()->Width(), 320);
    EXPECT_EQ(Centre(*Video.PreviewMini()), Red);

    // Sizes no picture can have leave the old preview.
    for (TPoint Size : {TPoint{0, 100}, TPoint{100, -1}, TPoint{MaxItemPreviewSide + 1, 10}}) {
        UpdatePreviewVideoItem(&Video, Size.X, Size.Y, nullptr, 0, OnAfter);
        EXPECT_EQ(Video.PreviewMini()->Width(), 320);
    }
    EXPECT_EQ(Raised, 1);
}
