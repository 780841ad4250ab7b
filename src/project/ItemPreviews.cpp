/*
 * Makes small bitmaps from timeline items and layer pictures, and puts remade ones back into the
 * slides. A slide index leads through its frame to the item, whose GetPreview supplies the
 * picture; an effect stack may paint it before it is fitted to its bound. Both UpdateMiniPreview
 * forms share RemakeSlide and differ in where the picture comes from. The free functions at the
 * end work on a single item without the timeline.
 */
#include "src/project/ItemPreviews.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/BitmapOps.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

bool Positive(TPoint P)
{
    return P.X > 0 && P.Y > 0;
}

// Resizes to fit Bound with the picture's proportions; an empty picture or bound is left alone.
void FitPreviewInto(TBitmap32 &Picture, TPoint Bound)
{
    if (!Picture.Empty() && Positive(Bound))
        ResizeBitmap32(&Picture, Bound.X, Bound.Y, true);
}

// Works on a copy, so Picture keeps its size for the caller's later steps.
std::unique_ptr<TBitmap32> MiniCopy(const TBitmap32 &Picture)
{
    auto Mini = std::make_unique<TBitmap32>();
    Mini->Assign(Picture);
    FitPreviewInto(*Mini, {MiniPreviewBound, MiniPreviewBound});
    return Mini;
}

// Source drawn centred at the largest rectangle of its proportions into Target.
void DrawLetterboxed(const TBitmap32 &Source, TBitmap32 &Target)
{
    // An empty source leaves the target exactly as the caller cleared it, and no proportions are
    // taken from a zero side.
    if (Source.Empty() || Target.Empty())
        return;
    const TRect R = FitAspectInRectAligned(Rect(0, 0, Target.Width(), Target.Height()), Source.Width(),
                                           Source.Height(), 2, 2);
    Target.Draw(R, Source.BoundsRect(), Source);
}

// Both sides must lie from 1 to MaxItemPreviewSide: 8192 passes, 8193 is refused before any bitmap
// of that size is made.
bool SaneSize(int32_t W, int32_t H)
{
    return W > 0 && H > 0 && W <= MaxItemPreviewSide && H <= MaxItemPreviewSide;
}

} // namespace

// The timeline is held by reference and must outlive this object. Sizes is called anew for each
// request, so a changed project size takes effect without further notice.
TItemPreviews::TItemPreviews(TTimeLineModel &TimeLine, std::function<TStoryBoardSizes()> Sizes,
                             TPreviewEffectStackFactory NewStack)
    : FTimeLine(TimeLine), FSizes(std::move(Sizes)), FNewStack(std::move(NewStack))
{
}

std::unique_ptr<TBitmap32> TItemPreviews::GetMiniPreview(int32_t Index, int64_t Position,
                                                         bool AppyEffects) const
{
    const TFrame *Frame = FTimeLine.FrameList()->GetFrame(Index);
    TVideoItem *Item = Frame ? Frame->DataPointer() : nullptr;
    if (!Item)
        return nullptr;
    // A photo answers with a copy of the mini preview it already keeps; Position and AppyEffects
    // have no influence on it.
    if (Item->TypeItem == 2) {
        if (!Item->PreviewMini() || Item->PreviewMini()->Empty())
            return nullptr;
        auto Copy = std::make_unique<TBitmap32>();
        Copy->Assign(*Item->PreviewMini());
        return Copy;
    }
    const TStoryBoardSizes S = FSizes ? FSizes() : TStoryBoardSizes{};
    if (!SaneSize(S.Picture.X, S.Picture.Y))
        return nullptr;
    std::unique_ptr<TBitmap32> Picture = Item->GetPreview(S.Picture, Position, true);
    if (!Picture)
        return nullptr;
    // Only items of type 4 get their effects painted here. That happens at the storyboard size,
    // before the picture is shrunk.
    if (Item->TypeItem == 4 && AppyEffects && FNewStack) {
        std::unique_ptr<TPreviewEffectStack> Stack = FNewStack();
        Stack->Load(Item->EffectsData);
        Stack->Paint(*Picture);
    }
    FitPreviewInto(*Picture, {MiniPreviewBound, MiniPreviewBound});
    return Picture;
}

// The position is unnamed because it is not used: the result depends only on the layer's stored
// image and the track's effects.
std::unique_ptr<TBitmap32> TItemPreviews::GetMiniPreviewLayer(int32_t Index, int64_t, bool AppyEffects) const
{
    const TlayersList *Layers = FTimeLine.VideoLayersList();
    if (!Layers || Index < 0 || Index >= Layers->Count())
        return nullptr;
    const TVideoLayerTrack *Track = Layers->GetVideoLayer(Index);
    if (!Track)
        return nullptr;
    // Only the first layer of the track is looked at, and it must be a picture layer holding a
    // bitmap.
    const auto *Layer = dynamic_cast<const TVyqLayerPicture *>(Track->GetVyqLayerFromIndex(0));
    if (!Layer || !Layer->Image() || !Layer->Image()->Bitmap())
        return nullptr;
    auto Picture = std::make_unique<TBitmap32>();
    // The effects below are painted on this copy, so the layer's own image stays unchanged.
    Picture->Assign(*Layer->Image()->Bitmap());
    if (FNewStack) {
        std::unique_ptr<TPreviewEffectStack> Stack = FNewStack();
        Stack->Load(Track->EffectsData);
        // Without AppyEffects only the image effects go; what else the stack holds is still
        // painted. Clearing has to come after Load, which would bring them back.
        if (!AppyEffects)
            Stack->ClearImageEffects();
        Stack->Paint(*Picture);
    }
    FitPreviewInto(*Picture, {MiniPreviewBound, MiniPreviewBound});
    return Picture;
}

void TItemPreviews::UpdateMiniPreview(int32_t Index)
{
    if (!FNewStack)
        return;
    std::unique_ptr<TPreviewEffectStack> Stack = FNewStack();
    RemakeSlide(Index, true, *Stack, FSizes ? FSizes() : TStoryBoardSizes{});
}

void TItemPreviews::UpdateMiniPreview()
{
    if (!FNewStack)
        return;
    // One stack and one reading of the sizes serve the whole loop. This relies on Load resetting
    // whatever the previous slide left in the stack.
    std::unique_ptr<TPreviewEffectStack> Stack = FNewStack();
    const TStoryBoardSizes S = FSizes ? FSizes() : TStoryBoardSizes{};
    for (int32_t i = 0; i < FTimeLine.FrameList()->Count(); ++i)
        RemakeSlide(i, false, *Stack, S);
}

void TItemPreviews::RemakeSlide(int32_t Index, bool FromSource, TPreviewEffectStack &Stack,
                                const TStoryBoardSizes &S)
{
    TFrame *Frame = FTimeLine.FrameList()->GetFrame(Index);
    TVideoItem *Item = Frame ? Frame->DataPointer() : nullptr;
    if (!Item)
        return;
    auto *Video = dynamic_cast<TVideoItemFile *>(Item);

    std::unique_ptr<TBitmap32> Picture;
    // The source branch takes the picture without a storyboard size and so skips the size check.
    // The other branch asks for exactly that size and gives up when it is out of range.
    if (FromSource) {
        Picture = std::make_unique<TBitmap32>();
        Item->GetPreview(Picture.get(), QString());
    } else {
        if (!SaneSize(S.Picture.X, S.Picture.Y))
            return;
        // A clip is shown at the middle of its cut: 2000 to 6000 ms gives 4000 ms, passed as
        // 4,000,000 microseconds.
        const int64_t Position = Video && Item->TypeItem == 1
                                     ? (Video->CutBegin + (Video->CutEnd - Video->CutBegin) / 2) * 1000
                                     : FirstFramePosition;
        Picture = Item->GetPreview(S.Picture, Position, true);
    }
    // A clip whose file is gone keeps the thumbnail it had.
    if (!Picture || Picture->Empty())
        return;

    // Load must come before the switches below, because loading resets the colour, rotation and
    // flip settings they change.
    Stack.Load(Item->EffectsData);
    int32_t Angle = 0;
    if (Item->TypeItem == 4) {
        if (!Item->EffectsData.isEmpty())
            Stack.ClearImageEffects();
        Stack.Paint(*Picture);
    } else {
        Stack.EnableColourValues();
        // The turn is made on the bitmap before painting, and the stack is then told to ignore
        // rotation, or Paint could turn the picture a second time. Flips are held back in the same
        // way and applied after the paint.
        Angle = Stack.AngleRotate();
        TurnByMetaAngle(*Picture, Angle);
        Stack.IgnoreRotateAndFlips();
        Stack.Paint(*Picture);
        if (Stack.FlipH())
            Picture->FlipHorz();
        if (Stack.FlipV())
            Picture->FlipVert();
    }

    FitPreviewInto(*Picture, S.Thumbnail);
    // The mini preview is taken from the fitted picture before the black frame is added, so it
    // carries no bars.
    if (TBitmap32 *Mini = Item->EditPreviewMini())
        Mini->Assign(*MiniCopy(*Picture));

    const int32_t H = Picture->Height();
    // The slide takes the picture's height and the project's proportions: height 90 in a 1920 x
    // 1080 project gives width 160, so a narrow upright picture gets black sides. Without a
    // project height the picture's own width is used.
    const int32_t W =
        S.Picture.Y > 0 ? int32_t(Round(double(H) / S.Picture.Y * S.Picture.X)) : Picture->Width();
    TBitmap32 Slide(W, H);
    Slide.Clear(0xFF000000);
    DrawLetterboxed(*Picture, Slide);

    // A clip turned by just its file's own rotation tag is not marked: angle 90 with tag 90 shows
    // no icon, angle 0 with tag 90 does. Other items are compared with 0.
    Frame->SetRotateIconVisible(Video && Item->TypeItem == 1 ? Angle != Video->MetaInfo.AngleRotate
                                                             : Angle != 0);
    Frame->SetBitmap32(&Slide);
    // The framed slide can be wider than the fitted picture, so it is brought within the thumbnail
    // once more.
    if (Frame->Bitmap32())
        FitPreviewInto(*Frame->EditBitmap32(), S.Thumbnail);
}

std::unique_ptr<TBitmap32> ItemPictureAtSize(TVideoItem &Item, TVyqProjectView *PaintVYQ, TPoint Size,
                                             int64_t Position)
{
    // Stored before the size check, so a refused size still changes the item's view, and a null
    // PaintVYQ clears it.
    Item.PaintVYQ = PaintVYQ;
    if (!SaneSize(Size.X, Size.Y))
        return nullptr;
    if (PaintVYQ && Item.TypeItem != 1) {
        const TBitmap32 *Buffer = PaintVYQ->View() ? PaintVYQ->View()->Buffer() : nullptr;
        TBitmap32 Work;
        if (Buffer)
            Work.Assign(*Buffer);
        // The resampler is set on the working copy, leaving the view's buffer as it was. If the
        // view has no buffer, the copy stays empty and the result is a fully transparent picture,
        // not null. Position plays no part in this branch.
        Work.SetResampler(std::make_unique<TDraftResampler>());
        auto Picture = std::make_unique<TBitmap32>(Size.X, Size.Y);
        Picture->Clear(0);
        DrawLetterboxed(Work, *Picture);
        return Picture;
    }
    return Item.GetPreview(Size, Position, false);
}

void UpdatePreviewVideoItem(TVideoItem *VideoItem, int32_t AWidth, int32_t AHeight, TVyqProjectView *PaintVYQ,
                            int64_t Position, const TAfterUpdateItemEvent &OnAfterUpdateItem)
{
    if (!VideoItem)
        return;
    // The handler runs inside this block too, so an exception it throws is logged and swallowed,
    // and the mini preview keeps its old content.
    try {
        std::unique_ptr<TBitmap32> Picture =
            ItemPictureAtSize(*VideoItem, PaintVYQ, {AWidth, AHeight}, Position);
        if (!Picture)
            return;
        // The handler gets the picture before it is copied to the mini preview, so anything it
        // paints there shows up in the preview.
        if (OnAfterUpdateItem)
            if (auto *Video = dynamic_cast<TVideoItemFile *>(VideoItem))
                OnAfterUpdateItem(-1, Video, Picture.get());
        if (TBitmap32 *Mini = VideoItem->EditPreviewMini())
            Mini->Assign(*Picture);
    } catch (...) {
        // A preview that cannot be made leaves the old one.
        LogSwallowedException("UpdatePreviewVideoItem");
    }
}

void TurnByMetaAngle(TBitmap32 &Picture, int32_t Angle)
{
    switch (Angle) {
    case 90:
        Picture.Rotate90();
        break;
    case 180:
        Picture.Rotate180();
        break;
    // -90 and 270 are the same turn. Other equivalents, such as 360 or -180, are not reduced and
    // leave the picture alone.
    case 270:
    case -90:
        Picture.Rotate270();
        break;
    default:
        break;
    }
}
