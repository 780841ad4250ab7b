/*
 * Copies an item's settings into the slide that shows it and makes the small pictures that slide
 * and item keep. FillSlideFromItem sets lengths, cut, names and transition and leaves the item's
 * pointer in the slide; MakeSlidePictures and KeepSlidePicture deal with bitmaps, SetSlideIcons
 * with the state icons. Item times are in milliseconds while preview positions are in
 * microseconds, which is where the factors of 1000 come from. The remaining functions work out
 * values from the item, and of those only TakeCropSourceSize writes to it.
 */
#include "src/project/ItemEditing.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/BitmapOps.h"
#include "src/graphics/VyqProjectView.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/EditorUtils.h"
#include "src/timeline/Frame.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace
{

void FitInto(TBitmap32 &Picture, TPoint Bound)
{
    if (!Picture.Empty() && Bound.X > 0 && Bound.Y > 0)
        ResizeBitmap32(&Picture, Bound.X, Bound.Y, true);
}

// On Windows fromNativeSeparators turns backslashes into slashes, so both spellings of a path
// reach ExtractFileName in one form; elsewhere the path passes unchanged.
QString FileNamePart(const QString &Path)
{
    return ExtractFileName(QDir::fromNativeSeparators(Path));
}

// The slide's thumbnail from Picture and the item's mini preview from the thumbnail, or from
// Picture itself (MiniFromPicture) when that is the item's own full-size preview.
void TakePictures(TFrame &Slide, TVideoItem &Item, const TBitmap32 &Picture, const TStoryBoardSizes &Sizes,
                  bool MiniFromPicture)
{
    Slide.SetBitmap32(&Picture);
    if (TBitmap32 *B = Slide.EditBitmap32()) {
        FitInto(*B, Sizes.Thumbnail);
        // The mini preview is touched only once the slide has a bitmap to edit, and it must be
        // assigned after the thumbnail has been fitted, because it may be copied from it.
        if (TBitmap32 *Mini = Item.EditPreviewMini()) {
            Mini->Assign(MiniFromPicture ? Picture : *B);
            FitInto(*Mini, {MiniPreviewBound, MiniPreviewBound});
        }
    }
}

} // namespace

namespace
{

// The improvement rule with the auto-levels value given.
bool Improved(const TUpdateVideo &U, bool AutoLevels)
{
    // Zero is the neutral value of the numeric settings, so a negative brightness counts as well.
    // A filter needs both a type and a positive radius: a sharpness type chosen with radius 0 is
    // no improvement.
    return U.Brightness != 0 || U.Contrast != 0 || U.Saturation != 0 || U.Hue != 0 || AutoLevels ||
           U.AutoContrastAndSatur || U.VideoStabFilter > 0 ||
           (U.SharpnessFilter.FilterType != sftNone && U.SharpnessFilter.Radius > 0) ||
           (U.NoiseReductionFilter.FilterType != nftNone && U.NoiseReductionFilter.Radius > 0);
}

} // namespace

bool IsItemImproved(const TVideoItem &Item)
{
    return Improved(Item.UpdateVideo, Item.UpdateVideo.AutoLevels);
}

std::unique_ptr<TBitmap32> UpdatedItemPicture(TVideoItem &Item, TVyqProjectView *PaintVYQ, TPoint Size)
{
    // ItemPictureAtSize stores PaintVYQ in the item even when it then returns null.
    return ItemPictureAtSize(Item, PaintVYQ, Size, FirstFramePosition);
}

void KeepSlidePicture(TFrame &Slide, const TBitmap32 &Picture, TPoint Thumbnail)
{
    Slide.SetBitmap32(&Picture);
    // A handler may have seen the full picture; the slide keeps no more than its thumbnail.
    TBitmap32 *Kept = Slide.EditBitmap32();
    // Only an oversized picture is resized. With a 160 x 90 thumbnail, 100 x 60 stays as it is,
    // while 320 x 90 is refitted for its width alone. A thumbnail size of zero leaves the full
    // picture in the slide.
    if (Kept && !Kept->Empty() && Thumbnail.X > 0 && Thumbnail.Y > 0 &&
        (Kept->Width() > Thumbnail.X || Kept->Height() > Thumbnail.Y))
        ResizeBitmap32(Kept, Thumbnail.X, Thumbnail.Y, true);
}

void TakeCropSourceSize(TVideoItem &Item)
{
    // A zero SrcSize.X marks the size as missing. Once it is filled, another call changes nothing,
    // so a source size that was stored with the crop is kept.
    if (!Item.CropInfo.FApply || Item.CropInfo.SrcSize.X != 0)
        return;
    Item.CropInfo.SrcSize = Item.OrigSize;
    if (Item.TypeItem != 1)
        return;
    if (const auto *Video = dynamic_cast<const TVideoItemFile *>(&Item)) {
        const TPoint Dar = Video->DARInfo;
        TPoint &Src = Item.CropInfo.SrcSize;
        // The width stays and the height is derived: 720 x 576 shown at 16:9 becomes 720 x 405,
        // from 720 / 16 * 9. An aspect with a zero part or with equal parts leaves the height
        // alone, which also keeps the division valid.
        if (Dar.X != 0 && Dar.Y != 0 && Dar.X != Dar.Y && Src.X != 0 && Src.Y != 0)
            Src.Y = int32_t(std::nearbyint(double(Src.X) / Dar.X * Dar.Y));
    }
}

void SetSlideIcons(TFrame &Slide, const TVideoItem &Item, const TItemEffectIcons *Icons)
{
    // A null Icons reads as a default-made set, so the effect and rotate icons are still written
    // instead of keeping their earlier state.
    const TItemEffectIcons None;
    const TItemEffectIcons &I = Icons ? *Icons : None;
    Slide.SetEffectIconVisible(I.Effect);
    Slide.SetRotateIconVisible(I.Rotate);
    const auto *Video = dynamic_cast<const TVideoItemFile *>(&Item);
    const bool IsVideo = Video && Item.TypeItem == 1;
    // A clip's auto levels come from its own settings, any other item's from the effect stack.
    // Curves exist only in the stack and light the improvement icon for both.
    const bool AutoLevels = IsVideo ? Item.UpdateVideo.AutoLevels : I.AutoLevels;
    Slide.SetImproveIconVisible(Improved(Item.UpdateVideo, AutoLevels) || I.Curves);
    if (IsVideo) {
        // CutEnd is in milliseconds and FileDuration in units a thousand times smaller: a file of
        // 10,000,000 cut at 9,000 compares 9,000 with 10,000 and shows the icon. Slides of other
        // items keep their cut and speed icons untouched.
        Slide.SetCutIconVisible(Video->CutBegin > 0 || Video->CutEnd < Video->FileDuration() / 1000);
        Slide.SetSpeedIconVisible(double(Item.UpdateVideo.SpeedVideo) != 1.0);
    }
    Slide.SetPanZoomIconVisible(Item.PanZoomInfo.Apply);
}

void FillSlideFromItem(TFrame &Slide, TVideoItem &Item, bool AddVolumePoints, bool ShowMute)
{
    // Emptied first, so an item that is neither clip nor photo leaves no file name behind.
    Slide.SetFileName(QString());
    auto *Video = dynamic_cast<TVideoItemFile *>(&Item);
    if (Video && Item.TypeItem == 1) {
        // The length goes in before its bounds, so they do not clamp it.
        Slide.SetDuration(static_cast<int32_t>(Video->CutEnd - Video->CutBegin));
        Slide.SetMaxDuration(static_cast<int32_t>(Item.Duration));
        Slide.SetMinDuration(static_cast<int32_t>(Video->FrameDuration()));
        Slide.SetCutMode({ctLeft, ctRight});
        // The left cut stands at zero while the right one goes in, and gets its real value last. A
        // clip cut from 2000 to 5000 has a duration of 3000 and receives 0, 5000, 2000 here.
        Slide.SetCutLeft(0);
        Slide.SetCutRight(static_cast<int32_t>(Video->CutEnd));
        Slide.SetCutLeft(static_cast<int32_t>(Video->CutBegin));
        Slide.SetSpeed(Item.UpdateVideo.SpeedVideo);
        if (ShowMute)
            Slide.SetMuteIconVisible(Item.Mute);
        Slide.SetFileName(Video->VideoFile);
        // A file with this extension, in upper or lower case, gives a slide without a visible
        // name, though SetFileName above still received its full path.
        Slide.SetName(ExtractFileExt(Video->VideoFile).toLower() == QLatin1String(".plvcvdt")
                          ? QString()
                          : FileNamePart(Video->VideoFile));
        Slide.GainVolume = Item.GainVolume;
        if (Video->AudioStreamCount() > 0) {
            // The file name must be in the wave data before the slide list is asked for an
            // outline. A slide without a parent list skips that request.
            Slide.WavePaintData()->FileName = Video->VideoFile;
            if (TFrameList *Slides = Slide.Parent())
                Slides->LendKeptOutline(Slide);
            if (AddVolumePoints) {
                // Both points are in the file's own time, not counted from the slide's start: a
                // cut from 2000 to 5000 gives points at 2000 and 5000.
                Slide.VolumeMapControl()->AddDefPoint(Video->CutBegin);
                Slide.VolumeMapControl()->AddDefPoint(Video->CutEnd);
            }
        } else {
            Slide.WavePaintData()->FileName.clear();
        }
        Slide.SetIsVideo(true);
    } else {
        Slide.SetDuration(static_cast<int32_t>(Item.Duration));
        Slide.SetCutMode({ctLeft, ctRight});
        Slide.SetCutLeft(0);
        Slide.SetCutRight(Slide.Duration());
        Slide.SetName(QString());
        // Both the class and the type number must say photo; any other still item keeps the empty
        // name set above.
        if (auto *Photo = dynamic_cast<TVideoItemPhoto *>(&Item); Photo && Item.TypeItem == 2) {
            Slide.SetName(FileNamePart(Photo->PhotoFile));
            Slide.SetFileName(Photo->PhotoFile);
        }
        Slide.WavePaintData()->FileName.clear();
    }
    Slide.SetEffectGroup(1);
    Slide.SetEffectDuration(Item.Transition.Duration);
    Slide.SetEffectIndex(Item.Transition.Index);
    // This pointer is how TItemPreviews gets from a slide back to its item, so the item must stay
    // alive as long as the slide refers to it.
    Slide.SetDataPointer(&Item);
    Slide.SetTextEnabled(false);
}

namespace
{

// The size a new slide's picture is made at: the storyboard size, brought down to what the
// thumbnail and the mini preview keep of it, so that no slide holds a full frame.
TPoint SlidePictureSize(const TStoryBoardSizes &Sizes)
{
    const TPoint Board = Sizes.Picture;
    const TPoint Thumb = Sizes.Thumbnail;
    if (Board.X <= 0 || Board.Y <= 0 || Thumb.X <= 0 || Thumb.Y <= 0)
        return Board;
    // Neither side of the bound goes below MiniPreviewBound, so a small thumbnail does not starve
    // the mini preview made from the same picture.
    const TPoint Bound{std::max(Thumb.X, MiniPreviewBound), std::max(Thumb.Y, MiniPreviewBound)};
    if (Board.X < Thumb.X && Board.Y < Thumb.Y) {
        // A proportion (an empty project's storyboard holds one, such as 16 x 9) rather than a
        // frame size: the picture gets the thumbnail's size in that proportion.
        const double Scale = std::min(double(Thumb.X) / Board.X, double(Thumb.Y) / Board.Y);
        // A 16 x 9 board with a 160 x 90 thumbnail scales by 10 to 160 x 90; a 4 x 3 board scales
        // by 30, the smaller ratio, to 120 x 90. The floor of 1 keeps a very narrow proportion
        // from rounding to nothing.
        return TPoint{std::max(1, int32_t(std::lround(Board.X * Scale))),
                      std::max(1, int32_t(std::lround(Board.Y * Scale)))};
    }
    if (Board.X <= Bound.X && Board.Y <= Bound.Y)
        return Board;
    // With a 160 x 90 thumbnail the bound is 160 x 160, so a 1920 x 1080 board scales by 1/12 to
    // 160 x 90.
    const double Scale = std::min(double(Bound.X) / Board.X, double(Bound.Y) / Board.Y);
    return TPoint{std::max(1, int32_t(std::lround(Board.X * Scale))),
                  std::max(1, int32_t(std::lround(Board.Y * Scale)))};
}

} // namespace

void MakeSlidePictures(TFrame &Slide, TVideoItem &Item, TBitmap32 *PreviewItem, bool Letterbox,
                       bool ClipAtCutBegin, const TStoryBoardSizes &Sizes)
{
    const TPoint Board = SlidePictureSize(Sizes);
    if (PreviewItem && !PreviewItem->Empty()) {
        if (Letterbox && Board.X > 0 && Board.Y > 0) {
            FitInto(*PreviewItem, Board);
            // A square 400 x 400 preview on a 160 x 90 board is first fitted to 90 x 90, then
            // drawn centred, with opaque black left at both sides.
            TBitmap32 Framed(Board.X, Board.Y);
            Framed.Clear(0xFF000000);
            const TRect R = FitAspectInRectAligned(Rect(0, 0, Board.X, Board.Y), PreviewItem->Width(),
                                                   PreviewItem->Height(), 2, 2);
            Framed.Draw(R, PreviewItem->BoundsRect(), *PreviewItem);
            TakePictures(Slide, Item, Framed, Sizes, false);
        } else {
            TakePictures(Slide, Item, *PreviewItem, Sizes, false);
        }
        return;
    }
    auto *Video = dynamic_cast<TVideoItemFile *>(&Item);
    // CutBegin becomes microseconds: a cut at 2500 ms asks for position 2,500,000.
    const int64_t Position =
        ClipAtCutBegin && Video && Item.TypeItem == 1 ? Video->CutBegin * 1000 : FirstFramePosition;
    std::unique_ptr<TBitmap32> Picture = Item.GetPreview(Board, Position, false);
    // When the item gives no picture, the slide and the mini preview stay as they were.
    if (Picture)
        TakePictures(Slide, Item, *Picture, Sizes, true);
}

double ItemSpeed(const TVideoItem &Item)
{
    const double Speed = Item.UpdateVideo.SpeedVideo;
    // Zero, negative, infinite and NaN speeds all become 1.0, so callers can divide by the result
    // without a check.
    return std::isfinite(Speed) && Speed > 0 ? Speed : 1.0;
}

int64_t InsertedItemShift(const TVideoItem &Item)
{
    // A 10,000 ms cut at speed 2 with a 1,000 ms transition gives 5,000 - 1,000 = 4,000 ms. The
    // transition is in played time and is not divided by the speed.
    return Round(double(Item.GetCutDuration()) / ItemSpeed(Item) - Item.Transition.Duration);
}

int64_t InsertedItemOffset(const TVideoItem &Item)
{
    // The same item gives (10,000 - 1,000) * 1000 = 9,000,000. The transition comes off before any
    // division by speed, so this and InsertedItemShift cannot stand in for each other.
    return (Item.GetCutDuration() - Item.Transition.Duration) * 1000;
}

int32_t GetCountTextLayers(const TVideoItem &Item)
{
    // A text layer is stored under its class name: without one there is nothing to parse.
    if (Item.LayersData.trimmed().isEmpty() || !Item.LayersData.contains(QLatin1String("TVyqLayerText")))
        return 0;
    // The class name in the text does not prove that a layer has text, so the document is loaded
    // into a temporary view and counted there.
    const auto View = VyqMake<TVyqView>();
    if (!LoadVyqTemplateFromString(View.get(), Item.LayersData.trimmed()))
        return 0;
    return CountTextLayersWithText(View.get());
}
