/*
 * Manages an ordered list of chosen media files, classifies and probes such files, and turns list
 * entries into project items or thumbnails. IsVideoFile decides which of the two item builders
 * accepts an entry; the other one returns null. Both builders borrow the caller's effects manager
 * as a scratch pad to serialise the rotation. Making a thumbnail may also fill in the entry's
 * duration and rotation, so it can change the values a later build uses.
 */
#include "src/project/WizardFileItems.h"

#include "platform/gr32/Bitmap32.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/media/DecoderFactory.h"
#include "src/project/BlurredBackground.h"
#include "src/project/CropBounds.h"
#include "src/project/VideoItemPhoto.h"

#include <QFileInfo>
#include <cmath>

void TWizardFileItem::Init()
{
    IsVideoFile = false;
    TypeFile = TWizardTypeFile::wtfUnknown;
    FileName.clear();
    CutBegin = 0;
    Duration = 0;
    MaxDuration = 0;
    IsVideoMute = false;
    MetaInfo.AngleRotate = 0;
    Volume = 100;
    ClearCropAndRotate();
}

// The width and height are zeroed explicitly, so an empty crop does not depend on the defaults of
// TCropInfo.
void TWizardFileItem::ClearCropAndRotate()
{
    RotateAngle = 0;
    CropInfo = TCropInfo{};
    CropInfo.W = 0;
    CropInfo.H = 0;
}

int32_t AddWizardFileItem(TWizardFileItems &Items)
{
    Items.emplace_back();
    return int32_t(Items.size()) - 1;
}

bool DeleteWizardFileItem(TWizardFileItems &Items, int32_t Index)
{
    if (Index < 0 || Index >= int32_t(Items.size()))
        return false;
    Items.erase(Items.begin() + Index);
    return true;
}

// An index outside the list appends instead of failing, and so does one equal to the size. The
// returned index is where the new entry really is.
int32_t InsertWizardFileItem(TWizardFileItems &Items, int32_t Index)
{
    if (Index < 0 || Index >= int32_t(Items.size()))
        return AddWizardFileItem(Items);
    Items.emplace(Items.begin() + Index);
    return Index;
}

// ToIndex counts in the list after the entry has been taken out. In A B C D, moving 0 to 2 gives B
// C A D, and moving 0 to 3 appends, giving B C D A.
bool MoveWizardFileItem(TWizardFileItems &Items, int32_t FromIndex, int32_t ToIndex)
{
    if (FromIndex < 0 || FromIndex >= int32_t(Items.size()))
        return false;
    // Copied before the removal, because erasing destroys the entry and shifts those behind it.
    TWizardFileItem copy = Items[size_t(FromIndex)];
    DeleteWizardFileItem(Items, FromIndex);
    Items[size_t(InsertWizardFileItem(Items, ToIndex))] = std::move(copy);
    return true;
}

// Steps through the quarter turns; 270 and any angle that is not a quarter turn go back to 0.
int32_t NextWizardRotation(int32_t Angle)
{
    switch (Angle) {
    case 0:
        return 90;
    case 90:
        return 180;
    case 180:
        return 270;
    default:
        return 0;
    }
}

// The first match wins, so a name accepted by both the video and a later test counts as video.
TWizardTypeFile WizardTypeOfFile(const QString &FileName)
{
    if (HasVideoExtension(FileName))
        return TWizardTypeFile::wtfVideo;
    if (IsImageFile(FileName))
        return TWizardTypeFile::wtfImage;
    if (IsAudioFile(FileName))
        return TWizardTypeFile::wtfAudio;
    return TWizardTypeFile::wtfUnknown;
}

// Probes the content by kind: a video needs a width and a duration, a sound file a duration, and a
// picture must decode. An existing file with none of these extensions passes without being opened.
bool WizardFileReadable(const QString &File)
{
    if (!QFileInfo(File).isFile())
        return false;
    if (HasVideoExtension(File))
        return GetFileVideoStreamInfo(File, QString(), nullptr).Width > 0 && GetMediaFileDuration(File) > 0;
    if (HasImageExtension(File)) {
        TBitmap32 probe;
        // The loader returns an error text, so an empty string means success. The small size is
        // enough, as the bitmap is thrown away.
        return LoadPictureToBitmap32(&probe, File, 16, 16).isEmpty() && !probe.Empty();
    }
    if (HasAudioExtension(File))
        return GetMediaFileDuration(File) > 0;
    return true;
}

QString UnreadableFilesMessage(const QStringList &Files)
{
    QStringList names;
    for (const QString &file : Files)
        names << QFileInfo(file).fileName();
    return MSG_ERR_NOT_LOAD_FILE + QStringLiteral("\r\n") + names.join(QStringLiteral("\r\n"));
}

namespace
{

// The item's rotation on the scratch stack, stored only when it says something.
void ApplyWizardRotation(TVideoItem &Target, const TWizardFileItem &Item, TVideoEffectsManager &Effects)
{
    // The manager is reused between items, so the angle of the previous one is cleared first.
    // Effects already in it are saved with the item even when the angle is 0.
    Effects.SetAngleRotate(0);
    if (Item.RotateAngle > 0 || Effects.ImageEffectsCount() > 0) {
        if (Item.RotateAngle > 0)
            Effects.SetAngleRotate(Item.RotateAngle);
        Target.EffectsData = Effects.SaveToString();
    }
}

} // namespace

std::unique_ptr<TVideoItemFile> CreateVideoItemFromWizardItem(const TWizardFileItem &Item,
                                                              TVideoEffectsManager &Effects)
{
    if (!Item.IsVideoFile)
        return nullptr;
    auto video = std::make_unique<TVideoItemFile>();
    if (!video->LoadFromFileVideo(Item.FileName))
        return nullptr;
    video->CutBegin = Item.CutBegin;
    // Duration is the length of the cut, not its end: a begin of 2000 and a duration of 5000 end
    // at 7000.
    video->CutEnd = Item.CutBegin + Item.Duration;
    ApplyWizardRotation(*video, Item, Effects);
    if (Item.IsVideoMute)
        video->Mute = true;
    // The crop is taken over only with a known frame size, which BoundCropRect needs as its limit,
    // and a long enough file. Otherwise the new item keeps its own default crop.
    if (video->VideoSize.X > 0 && video->VideoSize.Y > 0 && video->FileDuration() / 1000 >= 20) {
        video->CropInfo = Item.CropInfo;
        BoundCropRect(video->CropInfo, video->VideoSize);
    }
    return video;
}

std::unique_ptr<TVideoItemPhoto> CreatePhotoItemFromWizardItem(const TWizardFileItem &Item,
                                                               TVideoEffectsManager &Effects)
{
    if (Item.IsVideoFile)
        return nullptr;
    auto photo = std::make_unique<TVideoItemPhoto>();
    photo->PhotoFile = Item.FileName;
    photo->Duration = Item.Duration;
    if (QFileInfo::exists(Item.FileName)) {
        TBitmap32 scratch;
        // The picture is decoded only to learn its size. The result is not checked here, because
        // the size test below turns away a picture without pixels.
        LoadPictureToBitmap32(&scratch, Item.FileName, 7680, 4320, false);
        photo->PhotoSize = TPoint{scratch.Width(), scratch.Height()};
        photo->OrigSize = photo->PhotoSize;
    }
    if (photo->PhotoSize.X < 1 || photo->PhotoSize.Y < 1)
        return nullptr;
    ApplyWizardRotation(*photo, Item, Effects);
    photo->CropInfo = Item.CropInfo;
    BoundCropRect(photo->CropInfo, photo->PhotoSize);
    return photo;
}

void CropAndRotateBitmap(TBitmap32 &Bitmap, const TCropInfo &CropInfo, int32_t Angle)
{
    // The rectangle is turned into fractions of SrcSize, so it fits a bitmap of any scale. With a
    // source width of 1920, X = 480 and W = 960 give 0.25 to 0.75, or 160 to 480 on a bitmap 640
    // wide. Cropping precedes the rotation because the rectangle refers to the unrotated picture.
    if (CropInfo.FApply && CropInfo.SrcSize.X > 0 && CropInfo.SrcSize.Y > 0) {
        const float sx = float(CropInfo.SrcSize.X);
        const float sy = float(CropInfo.SrcSize.Y);
        CropBitmap32Normalized(Bitmap, FloatRect(float(CropInfo.X) / sx, float(CropInfo.Y) / sy,
                                                 float(CropInfo.X + CropInfo.W) / sx,
                                                 float(CropInfo.Y + CropInfo.H) / sy));
    }
    if (Angle == 90)
        Bitmap.Rotate90();
    else if (Angle == 180)
        Bitmap.Rotate180();
    else if (Angle == 270)
        Bitmap.Rotate270();
}

// Returns a bitmap in every case: plain grey when the file, its stream information or a frame
// cannot be had. The caller owns it.
std::unique_ptr<TBitmap32> MakeWizardItemThumbnail(TWizardFileItem &Item, int32_t Width, int32_t Height,
                                                   bool ReadMeta)
{
    auto grey = std::make_unique<TBitmap32>();
    grey->SetSize(Width, Height);
    grey->Clear(TColor32(0xFF7F7F7F));
    if (Item.FileName.isEmpty() || !QFileInfo(Item.FileName).isFile())
        return grey;
    int32_t angle = 0;
    const TVideoStreamInfo info = GetFileVideoStreamInfo(Item.FileName, QString(), &angle);
    if (info.Width <= 0 || info.Height <= 0)
        return grey;
    // A turn of -90 is stored as 270. Any other angle, 0 included, leaves RotateAngle as it was.
    if (ReadMeta) {
        Item.MetaInfo.AngleRotate = angle;
        if (angle == 90 || angle == 180 || angle == 270)
            Item.RotateAngle = angle;
        else if (angle == -90)
            Item.RotateAngle = 270;
    }
    // Zero means not yet known. The file duration comes in microseconds and is kept in
    // milliseconds, with a negative result stored as 0.
    if (Item.Duration == 0) {
        const int64_t us = GetMediaFileDuration(Item.FileName);
        Item.Duration = std::max<int64_t>(us, 0) / 1000;
        Item.MaxDuration = Item.Duration;
    }
    // The middle of the cut in microseconds: a begin of 2000 and a duration of 5000 give 4500000.
    const int64_t t = Item.CutBegin * 1000 + Item.Duration * 1000 / 2;
    std::unique_ptr<TBitmap32> frame;
    // A failed seek falls back to the first frame.
    if (!DecodeFrameToBitmap(Item.FileName, t, frame, QString()) && t != 0)
        DecodeFrameToBitmap(Item.FileName, 0, frame, QString());
    if (!frame || frame->Width() <= 0 || frame->Height() <= 0)
        return grey;
    // Sets every alpha byte to opaque, whatever the decoder left there.
    for (int32_t y = 0; y < frame->Height(); ++y) {
        TColor32 *row = frame->ScanLine(y);
        for (int32_t x = 0; x < frame->Width(); ++x)
            row[x] |= 0xFF000000u;
    }
    // Anamorphic video shows at its display shape (the stream's display ratio, SAR x W:H).
    int32_t num = info.DAR.num, den = info.DAR.den;
    // The check on g also avoids a division by zero when the ratio is unset.
    if (const int32_t g = GreatestCommonDivisor(num, den); g > 0) {
        num /= g;
        den /= g;
    }
    if (num > 0 && den > 0 && num != den) {
        const int32_t w = frame->Width();
        // The width stays and the height follows the ratio: 720 x 576 shown at 16:9 becomes 720 x
        // 405.
        const int32_t h = int32_t(std::lround(double(w) / double(num) * double(den)));
        if (h > 0 && h != frame->Height())
            ResizeBitmap32(frame.get(), w, h, false);
    }
    CropAndRotateBitmap(*frame, Item.CropInfo, Item.RotateAngle);
    ResizeBitmap32(frame.get(), Width, Height, true);
    return frame;
}
