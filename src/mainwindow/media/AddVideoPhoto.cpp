// Video and photo clips from the pending-files queue.
#include "src/mainwindow/media/AddVideoPhoto.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainFormGlobals.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/EditorUtils.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <cmath>
#include <memory>

namespace
{

// Turns one queued file into a storyboard clip, with one function for videos and one for photos.
// Both load the item, let a first clip shape the project's frame, hand the item to the editor and
// then pick at most one first-use hint. A refused file gets a message and a result with Added
// false. The emptiness of the project has to be read before the item is added, because the new
// clip would otherwise count itself.
constexpr int32_t LargestPictureWidth = 7680;
constexpr int32_t LargestPictureHeight = 4320;
constexpr int64_t ShortestVideoMs = 20;
constexpr int64_t ShortClipMs = 4000;

// The storyboard's frames are counted when there is one, else the editor's own items, so the code
// also works without a timeline.
int32_t ClipCount(const TProjectVideoEditor &Editor)
{
    return Editor.StoryBoard ? Editor.StoryBoard->FrameList()->Count() : Editor.GetCount();
}

bool RatioSet(TPoint Ratio)
{
    return Ratio.X > 0 && Ratio.Y > 0;
}

// Not the opposite of RatioSet: a half-filled ratio such as 16:0 is neither set nor none.
bool RatioNone(TPoint Ratio)
{
    return Ratio.X == 0 && Ratio.Y == 0;
}

int32_t RaiseToEven(int64_t Value)
{
    return int32_t(Value % 2 != 0 ? Value + 1 : Value);
}

} // namespace

// For example 720 wide at 16:9 gives 405, which is raised to 406.
int32_t EvenRatioHeight(int32_t Width, double RatioX, double RatioY)
{
    return RaiseToEven(Round(double(Width) / RatioX * RatioY));
}

TPoint GetEditorRatio(const TProjectVideoEditor &Editor)
{
    if (RatioSet(Editor.Ratio()))
        return Editor.Ratio();
    if (Editor.VideoWidth > 0 && Editor.VideoHeigth > 0)
        return {Editor.VideoWidth, Editor.VideoHeigth};
    return {16, 9};
}

// Compares the height as displayed, not as stored. A 720x576 video with a display ratio of 16:9
// gets H = 720 / 16 * 9 = 405 and is "16:9", while 576 would match no class. A quarter turn swaps
// the sides first, so 1920x1080 turned by 90 is judged as 1080 wide and 1920 high, "9:16".
QString VideoRatioClass(TPoint VideoSize, TPoint OrigDAR, int32_t AngleRotate)
{
    const bool Quarter = std::abs(AngleRotate) == 90 || std::abs(AngleRotate) == 270;
    const bool HasDAR = OrigDAR.X != 0 && OrigDAR.Y != 0;
    double W = 0;
    double H = 0;
    if (Quarter) {
        W = VideoSize.Y;
        H = HasDAR ? double(Round(W / OrigDAR.Y * OrigDAR.X)) : double(VideoSize.X);
    } else {
        W = VideoSize.X;
        H = HasDAR ? double(Round(W / OrigDAR.X * OrigDAR.Y)) : double(VideoSize.Y);
    }
    struct TClass {
        int32_t A;
        int32_t B;
        const char *Text;
    };
    static constexpr TClass Classes[] = {
        {16, 9, "16:9"}, {4, 3, "4:3"}, {1, 1, "1:1"}, {3, 4, "3:4"}, {9, 16, "9:16"}};
    for (const TClass &C : Classes) {
        // T is the exact height for the class at width W, and both bounds are truncated and
        // inclusive: T = 405 accepts 384 to 425. The first matching class wins.
        const int64_t T = int64_t(std::trunc(W / C.A * C.B));
        if (double(int64_t(std::trunc(double(T) * 0.95))) <= H &&
            H <= double(int64_t(std::trunc(double(T) * 1.05))))
            return QString::fromLatin1(C.Text);
    }
    return QStringLiteral("Другие");
}

QString VideoDurationBucket(int64_t DurationMs)
{
    // Part seconds are dropped before the comparison, so 30999 ms still counts as 30 s and falls
    // in the first bucket.
    const int64_t S = DurationMs / 1000;
    if (S <= 30)
        return QStringLiteral("До 30 с");
    if (S <= 60)
        return QStringLiteral("До 1 мин.");
    if (S <= 300)
        return QStringLiteral("1-5 мин.");
    if (S <= 900)
        return QStringLiteral("5-15 мин.");
    if (S <= 1800)
        return QStringLiteral("15-30 мин.");
    if (S <= 3600)
        return QStringLiteral("30-60 мин.");
    if (S <= 7200)
        return QStringLiteral("1-2 часа");
    return QStringLiteral("более 2 часов");
}

TAddClipResult AddVideoFromQueue(TAddMediaContext &Context, const QString &FileName, bool Drop, int32_t Index)
{
    TProjectVideoEditor &Editor = Context.Editor;
    TAddMediaHost &Host = Context.Host;
    TAddClipResult Result;

    // The unique_ptr frees the item on each early return until release hands it to the editor.
    auto Item = std::make_unique<TVideoItemFile>();
    if (!Item->LoadFromFileVideo(FileName)) {
        Host.ShowMessage(MSG_ERR_ADD_VIDEO, MB_ICONINFORMATION);
        return Result;
    }

    // Files with this extension are reported as footage under their bare name, and never also as a
    // main video.
    if (ExtractFileExt(FileName).toLower() == QStringLiteral(".plvcvdt")) {
        Host.SendEvent(QStringLiteral("AddFootage"), {ChangeFileExt(ExtractFileName(FileName), QString())});
        Host.FootageAdded();
    } else if (!Context.AddFileMode.isEmpty())
        Host.SendEvent(QStringLiteral("AddMainVideo"),
                       {Context.AddFileMode,
                        VideoRatioClass(Item->VideoSize, Item->OrigDARInfo, Item->MetaInfo.AngleRotate),
                        VideoDurationBucket(Item->Duration)});

    int32_t Rotation = 0;
    // The rotation stored in the file becomes the clip's own angle, and the mini preview, if there
    // is one, is turned to match. -90 and 270 are the same turn.
    if (Item->MetaInfo.AngleRotate != 0) {
        Rotation = Item->MetaInfo.AngleRotate;
        Item->EffectsData.clear();
        Item->SetAngleRotate(Rotation);
        if (TBitmap32 *Mini = Item->EditPreviewMini()) {
            if (Rotation == 90)
                Mini->Rotate90();
            else if (Rotation == 180)
                Mini->Rotate180();
            else if (Rotation == 270 || Rotation == -90)
                Mini->Rotate270();
        }
    }

    const bool Empty = ClipCount(Editor) == 0;
    // A project waiting for its automatic ratio takes it from a video even when photos were added
    // before, so Automatic counts without Empty.
    const bool Automatic = RatioNone(Editor.Ratio()) && Editor.AutoRatio();
    if ((Empty || Automatic) && Item->VideoSize.X > 0 && Item->VideoSize.Y > 0) {
        const bool Quarter = Rotation == -90 || Rotation == 90 || Rotation == 270;
        // The automatic frame follows the picture as shown: 1920x1080 turned by 90 makes a frame
        // of 1080x1920.
        if (Automatic && Quarter) {
            Editor.VideoWidth = Item->VideoSize.Y;
            Editor.VideoHeigth = Item->VideoSize.X;
        } else {
            Editor.VideoWidth = Item->VideoSize.X;
            Editor.VideoHeigth = Item->VideoSize.Y;
        }
        // With a fixed ratio the width stays and the height follows from the ratio. The ratio is
        // read again after the host's call, which may have changed it: 1920 wide at 4:3 gives
        // 1440.
        if (RatioSet(Editor.Ratio())) {
            const int32_t Angle = std::abs(Item->MetaInfo.AngleRotate);
            const TPoint Shown =
                Angle == 90 || Angle == 270 ? TPoint{Item->VideoSize.Y, Item->VideoSize.X} : Item->VideoSize;
            Host.TestAndChangeProjectRatio(Shown);
            Editor.VideoHeigth =
                int32_t(Round(double(Editor.VideoWidth) / Editor.Ratio().X * Editor.Ratio().Y));
        }
        Editor.VideoHeigth = RaiseToEven(Editor.VideoHeigth);
        // Comes after the rounding to even, so the ratio is set from the final frame size.
        if (Automatic)
            Editor.SetRatio(Editor.VideoWidth, Editor.VideoHeigth);
    }

    if (Empty)
        Host.SetScaleToDuration(Item->Duration);

    // FileDuration is divided by 1000 to compare in milliseconds, in whole numbers: 19999 gives 19
    // and is refused, 20000 passes.
    if (Item->VideoSize.X < 1 || Item->VideoSize.Y < 1 || Item->FileDuration() / 1000 < ShortestVideoMs) {
        // A file without any video stream gets the message that names it, others the general video
        // error.
        if (Item->VideoStreamCount() == 0)
            Host.ShowMessage(Format(MSG_ERR_ADD_AUDIO, {ExtractFileName(FileName)}), MB_ICONINFORMATION);
        else
            Host.ShowMessage(MSG_ERR_ADD_VIDEO, MB_ICONINFORMATION);
        return Result;
    }

    Host.SetStoryBoardXY();
    // Once this holds a real index, later clips of the batch leave it alone.
    if (Context.FirstAddFrameIndex < 0)
        Context.FirstAddFrameIndex = Index;
    // The size and the cut length are copied now because Item is null after release.
    const TPoint VideoSize = Item->VideoSize;
    const int64_t Cut = Item->CutEnd - Item->CutBegin;
    const int32_t Placed = Editor.AddItem(Item.release(), Drop, true, Index, true, nullptr);
    if (Placed < 0)
        return Result;
    // Judged by the cut part, not the whole file: 3999 ms calls for the fitting, 4000 ms does not.
    if (Cut < ShortClipMs)
        Host.FitPlacedClipTransition(Placed);
    Result.Added = true;
    Result.Video = true;
    Result.Index = Placed;

    // One hint at most, in this order of priority. The pan and zoom counter rises only when the
    // earlier hints do not apply and a single file is added, and its flag is set from the third
    // such video on.
    if (RunsToolsCount >= 2 && ProgramOptions.FormHintVideoLayers) {
        Result.VideoLayersHint = true;
    } else if (ProgramOptions.FormHintStretchInFrame &&
               !SameAspectRatio(GetEditorRatio(Editor), VideoSize, 5)) {
        ProgramOptions.HintStretchInFrame = true;
    } else if (ProgramOptions.FormHintPanZoomVideo && ProgramOptions.AddOneFile) {
        ProgramOptions.HintPanZoomVideoCnt += 1;
        ProgramOptions.HintPanZoomFlag = ProgramOptions.HintPanZoomVideoCnt >= 3;
    }
    return Result;
}

TAddClipResult AddPhotoFromQueue(TAddMediaContext &Context, const QString &FileName, bool Drop, int32_t Index)
{
    TProjectVideoEditor &Editor = Context.Editor;
    TAddMediaHost &Host = Context.Host;
    TAddClipResult Result;

    if (AppLog)
        AppLog->LogI(QStringLiteral("AddNewFiles 1, 11: TVideoItemPhoto.Create"));
    TBitmap32 Bitmap;
    auto Item = std::make_unique<TVideoItemPhoto>();
    Item->PhotoFile = FileName;

    if (FileExists(FileName)) {
        // For this extension the bitmap is read at thumbnail size, so PhotoSize comes from Size
        // after the call and not from the bitmap. Other pictures are measured by their loaded
        // bitmap.
        if (ExtractFileExt(FileName).toLower() == QStringLiteral(".jpg")) {
            const TPoint Thumb = Host.ThumbnailSize();
            TSize Size{Thumb.X, Thumb.Y};
            LoadPictureToBitmap32(&Bitmap, FileName, Size);
            Item->PhotoSize = {Size.cx, Size.cy};
        } else {
            LoadPictureToBitmap32(&Bitmap, FileName, LargestPictureWidth, LargestPictureHeight);
            Item->PhotoSize = {Bitmap.Width(), Bitmap.Height()};
        }
    }
    // A file that does not exist skips the loading, leaves the bitmap empty and ends here with the
    // same message as an unreadable one.
    if (Bitmap.Empty() || Item->PhotoSize.X <= 0 || Item->PhotoSize.Y <= 0) {
        Host.ShowMessage(MSG_ERR_ADD_PHOTO, MB_ICONINFORMATION);
        return Result;
    }
    Item->OrigSize = Item->PhotoSize;
    const TPoint PhotoSize = Item->PhotoSize;
    if (AppLog)
        AppLog->LogI(QStringLiteral("AddNewFiles 1, 11 Pnt2"));

    if (!Context.AddFileMode.isEmpty())
        Host.SendEvent(QStringLiteral("AddMainPhoto"), {});

    const bool Empty = ClipCount(Editor) == 0;
    // A first photo gives a frame 720 wide in its own shape: 4000x3000 makes 720x540, and
    // 4000x2250 makes 405, raised to 406. The project's ratio is not set here, so an automatic one
    // still waits for a video.
    if (Empty) {
        Editor.VideoWidth = 720;
        Editor.VideoHeigth = int32_t(Round(720.0 / (double(PhotoSize.X) / double(PhotoSize.Y))));
        if (RatioSet(Editor.Ratio())) {
            Host.TestAndChangeProjectRatio(PhotoSize);
            Editor.VideoHeigth =
                int32_t(Round(double(Editor.VideoWidth) / Editor.Ratio().X * Editor.Ratio().Y));
        }
        Editor.VideoHeigth = RaiseToEven(Editor.VideoHeigth);
    }

    Host.SetStoryBoardXY();
    if (Empty)
        Host.SetScaleToDuration(Item->Duration);
    if (Context.FirstAddFrameIndex < 0)
        Context.FirstAddFrameIndex = Index;
    // Bitmap is a local that ends with this function, so the pointer is good only for the length
    // of this call.
    const int32_t Placed = Editor.AddItem(Item.release(), Drop, true, Index, false, &Bitmap);
    if (Placed < 0)
        return Result;
    Result.Added = true;
    Result.Index = Placed;
    if (AppLog)
        AppLog->LogI(QStringLiteral("AddNewFiles 1, 11 Pnt3"));

    // As for videos, the stretch hint goes before pan and zoom, but photos have their own counter
    // and need only two.
    if (ProgramOptions.FormHintStretchInFrame && !SameAspectRatio(GetEditorRatio(Editor), PhotoSize, 5)) {
        ProgramOptions.HintStretchInFrame = true;
    } else if (ProgramOptions.FormHintPanZoomPhoto && ProgramOptions.AddOneFile) {
        ProgramOptions.HintPanZoomPhotoCnt += 1;
        ProgramOptions.HintPanZoomFlag = ProgramOptions.HintPanZoomPhotoCnt >= 2;
    }
    return Result;
}
