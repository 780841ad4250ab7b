/*
 * Implements the storyboard item for a video file or DVD title: taking over probe results, making
 * preview pictures, and writing and reading its own keys. Loading a clip runs through Probe or a
 * ready TVideoProbe into TakeProbe, which sets length, cut, sizes and aspect together. Pictures
 * are decoded by a hook, corrected for aspect, passed through effects and blurred margins, and
 * finished by ComposePreview. Saving and loading call the base class first, because WriteKind and
 * ReadKind build on what it has set. FFileDuration is in microseconds, while Duration, CutBegin
 * and CutEnd are in milliseconds.
 */
#include "src/project/VideoItemFile.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/BitmapOps.h"
#include "src/project/VideoItemServices.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/ProjectStream.h"

#include <algorithm>
#include <cstdlib>

// The base constructor makes no censors, so this kind asks for them itself. The picture copy
// constructor below does not, and so has none.
TVideoItemFile::TVideoItemFile()
{
    TypeItem = 1;
    CreateCensors();
}

TVideoItemFile::~TVideoItemFile() = default;

// The tagged base constructor makes no template folder. A field added to this class has to be
// listed here too if pictures depend on it.
TVideoItemFile::TVideoItemFile(TPictureCopyTag, const TVideoItemFile &From)
    : TVideoItem(TPictureCopyTag{}, From), VideoFile(From.VideoFile), VideoSize(From.VideoSize),
      PARInfo(From.PARInfo), DARInfo(From.DARInfo), OrigDARInfo(From.OrigDARInfo),
      DARUserInfo(From.DARUserInfo), isDVD(From.isDVD), DVDFolder(From.DVDFolder), DVDDisc(From.DVDDisc),
      AudioStreamIndex(From.AudioStreamIndex), CutBegin(From.CutBegin), CutEnd(From.CutEnd),
      FrameRate(From.FrameRate), MetaInfo(From.MetaInfo), FAudioStreamCount(From.FAudioStreamCount),
      FVideoStreamCount(From.FVideoStreamCount), FFrameDuration(From.FFrameDuration),
      FFileDuration(From.FFileDuration), FInterlaced(From.FInterlaced),
      FAudioDelayRelativeToVideo(From.FAudioDelayRelativeToVideo)
{
}

// The copy is filled field by field from this item, so nothing may change the item while it is
// being made.
std::unique_ptr<TVideoItem> TVideoItemFile::NewPictureCopy() const
{
    return std::unique_ptr<TVideoItem>(new TVideoItemFile(TPictureCopyTag{}, *this));
}

// Brings back the sizes and aspect that decoding on the copy found out. The list has to match the
// fields GetPreviewPosition assigns; a copy of another kind changes nothing.
void TVideoItemFile::TakePictureChanges(const TVideoItem &Copy)
{
    // What GetPreviewPosition sets.
    if (const auto *C = dynamic_cast<const TVideoItemFile *>(&Copy)) {
        OrigSize = C->OrigSize;
        VideoSize = C->VideoSize;
        DARInfo = C->DARInfo;
        PARInfo = C->PARInfo;
    }
}

bool TVideoItemFile::isFootage() const
{
    return ExtractFileExt(VideoFile).toLower() == QStringLiteral(".plvcvdt");
}

// A DVD item and an item without a file name are never reported as missing.
bool TVideoItemFile::FileMissing() const
{
    return !isDVD && !VideoFile.isEmpty() && !FileExists(VideoFile);
}

bool TVideoItemFile::LoadFromFileVideo(const QString &FileName)
{
    return Probe(FileName, false);
}

// Uses a probe made beforehand. A null Known stands for a clip that could not be opened and clears
// the stream counts as Probe does. False is also returned for the clip already loaded, in which
// case nothing changes.
bool TVideoItemFile::LoadFromFileVideo(const QString &FileName, const TVideoProbe *Known)
{
    if (FileName == VideoFile)
        return false;
    if (!Known) {
        FInterlaced = -1;
        FAudioStreamCount = 0;
        FVideoStreamCount = 0;
        return false;
    }
    return TakeProbe(FileName, false, *Known);
}

bool TVideoItemFile::LoadFromDVDFileVideo(const QString &FileName)
{
    return Probe(FileName, true);
}

bool TVideoItemFile::Probe(const QString &FileName, bool Dvd)
{
    // Loading the same name again does nothing, so the user's cut is kept. False therefore means
    // either "unchanged" or "not opened".
    if (FileName == VideoFile)
        return false;
    const TVideoItemServices &S = VideoItemServices();
    TVideoProbe P;
    const bool Opened = S.ProbeVideo && S.ProbeVideo(FileName, Dvd, P);
    // A failed probe clears the stream counts but leaves VideoFile, the lengths and the sizes of
    // the earlier clip.
    if (!Opened) {
        if (!Dvd)
            FInterlaced = P.InterlacedAnswer;
        FAudioStreamCount = 0;
        FVideoStreamCount = 0;
        return false;
    }
    return TakeProbe(FileName, Dvd, P);
}

// Takes over a successful probe. For a DVD the interlace answer, the stored rotation, OrigSize and
// OrigDARInfo are left as they were.
bool TVideoItemFile::TakeProbe(const QString &FileName, bool Dvd, const TVideoProbe &P)
{
    if (!Dvd)
        FInterlaced = P.InterlacedAnswer;
    FAudioStreamCount = 0;
    FVideoStreamCount = 0;

    isDVD = Dvd;
    DARInfo = {1, 1};
    VideoFile = FileName;
    // Kept as a fraction, so rates such as 30000/1001 stay exact; that one gives a frame duration
    // of about 33.37 ms.
    FrameRate = {P.FrameRateNum, P.FrameRateDen};
    // A rate with a zero term gives no frame duration.
    FFrameDuration = P.FrameRateNum != 0 && P.FrameRateDen != 0
                         ? 1000.0 / (double(P.FrameRateNum) / double(P.FrameRateDen))
                         : 0.0;
    if (!Dvd)
        MetaInfo.AngleRotate = P.MetaAngleRotate;
    FAudioStreamCount = P.AudioStreamCount;
    if (!Dvd)
        FVideoStreamCount = P.VideoStreamCount;
    VideoSize = {P.Width, P.Height};
    if (!Dvd)
        OrigSize = VideoSize;

    // The first usable length wins: the first video stream, then InfoDurationScaled, then
    // FileDuration. The first audio stream is asked only when the result is still below 1.
    int64_t Length = 0;
    if (!Dvd && P.HasFirstVideo && P.FirstVideoDurationScaled > 0)
        Length = P.FirstVideoDurationScaled;
    else if (P.InfoDurationScaled >= 1)
        Length = P.InfoDurationScaled;
    else
        Length = P.FileDuration;
    if (!Dvd && Length < 1 && P.HasFirstAudio && P.FirstAudioDurationScaled > 0)
        Length = P.FirstAudioDurationScaled;
    FFileDuration = Length;
    // Microseconds become whole milliseconds, rounded down: 10010999 gives 10010.
    Duration = Length / 1000;

    // For a DVD FVideoStreamCount was left at 0 above, so the count comes from the probe;
    // otherwise the delay would not be worked out.
    const int32_t VideoCount = Dvd ? P.VideoStreamCount : FVideoStreamCount;
    if (FAudioStreamCount > 0 && VideoCount > 0)
        FAudioDelayRelativeToVideo = (P.FirstAudioStartTimeScaled - P.FirstVideoStartTimeScaled) / 1000;
    // A newly loaded clip starts uncut.
    CutBegin = 0;
    CutEnd = Duration;

    // An aspect chosen by the user outlives the change of file and takes precedence over what the
    // probe found.
    const bool UserAspect = DARUserInfo.X >= 1 && DARUserInfo.Y >= 1;
    if (!UserAspect) {
        if (P.HasDAR && P.DAR.X != 0 && P.DAR.Y != 0) {
            PARInfo = {1, 1};
            DARInfo = P.DAR;
        } else if (VideoSize.X >= 1 && VideoSize.Y >= 1) {
            // Both sides are at least 1 here, so the divisor is not zero. 1920 x 1080 has the
            // divisor 120, which gives DARInfo 16:9 and PARInfo 120:120.
            const int32_t g = GreatestCommonDivisor(VideoSize.X, VideoSize.Y);
            DARInfo = {VideoSize.X / g, VideoSize.Y / g};
            PARInfo = {VideoSize.X / DARInfo.X, VideoSize.Y / DARInfo.Y};
        } else {
            PARInfo = {0, 0};
            DARInfo = {0, 0};
        }
        if (!Dvd)
            OrigDARInfo = DARInfo;
    } else {
        if (!Dvd)
            OrigDARInfo = P.HasDAR ? P.DAR : TPoint{0, 0};
        DARInfo = DARUserInfo;
        PARInfo = {100, 100};
        // The width is kept and the height follows the chosen aspect: 1440 wide at 16:9 becomes
        // 810 high.
        VideoSize.Y = int32_t(Round(double(VideoSize.X) / DARUserInfo.X * DARUserInfo.Y));
    }
    return true;
}

void TVideoItemFile::GetPreview(TBitmap32 *BitMap, const QString &VideoFilters)
{
    GetPreviewPosition(BitMap, 0, VideoFilters);
}

// Besides filling BitMap this updates OrigSize, VideoSize, DARInfo and PARInfo, which is why a
// picture copy has to hand them back through TakePictureChanges. Without a decoder BitMap ends up
// empty.
void TVideoItemFile::GetPreviewPosition(TBitmap32 *BitMap, int64_t Position, const QString &VideoFilters)
{
    if (!BitMap)
        return;
    TBitmap32 Picture;
    if (auto &Decode = VideoItemServices().DecodeFrame)
        Decode(VideoFile, Position, Picture, VideoFilters);
    // Taken before the resize below, so it holds the size as decoded.
    OrigSize = {Picture.Width(), Picture.Height()};
    if (DARUserInfo.X > 0 && DARUserInfo.Y > 0) {
        DARInfo = DARUserInfo;
        PARInfo = {100, 100};
    }
    // Stretches the height only: 720 x 576 at 16:9 becomes 720 x 405. A ratio of 1:1 or with a
    // zero term leaves the picture as decoded.
    if (DARInfo.X != 0 && DARInfo.Y != 0 && !(DARInfo.X == 1 && DARInfo.Y == 1) && !Picture.Empty())
        ResizeBitmap32(&Picture, Picture.Width(),
                       int32_t(Round(double(Picture.Width()) / DARInfo.X * DARInfo.Y)), false);
    // A known size smaller than the picture is replaced, both sides at once: 640 x 360 gives way
    // to 1280 x 720, while 1920 x 1080 stays.
    if ((VideoSize.X > 0 && VideoSize.X < Picture.Width()) ||
        (VideoSize.Y > 0 && VideoSize.Y < Picture.Height()))
        VideoSize = {Picture.Width(), Picture.Height()};
    BitMap->Assign(Picture);
}

// The order matters: effects work on the bare clip, the blurred margins are built from the result,
// and ComposePreview adds the layers last.
std::unique_ptr<TBitmap32> TVideoItemFile::GetPreview(TPoint ASize, int64_t Position,
                                                      bool ADisableImageEffects)
{
    TBitmap32 Working;
    Working.SetDrawMode(dmBlend);
    // This marker is the lowest 64-bit value, so it cannot be mistaken for a real position such as
    // 0.
    if (Position == FirstFramePosition)
        GetPreview(&Working, QString());
    else
        GetPreviewPosition(&Working, Position, QString());
    if (!EffectsData.isEmpty())
        if (auto &Apply = VideoItemServices().ApplyEffects) {
            bool h = false, v = false;
            Apply(EffectsData, Working, ADisableImageEffects, false, h, v);
        }
    bool Blurred = false;
    // Without an output size the blurred margins have nothing to be built for.
    if (BlurInfo.UseBackgroundBlur && PositionInfo.Tp == 1 && BlurInfo.OutRatio.X > 0 &&
        BlurInfo.OutRatio.Y > 0 && !Working.Empty()) {
        // The canvas takes OutRatio as its size in pixels, since H divided by OutRatio.Y is 1:
        // 1920 x 1080 gives W 1920 and H 1080.
        const int32_t H = BlurInfo.OutRatio.Y;
        const auto W = int32_t(Round(double(H) / BlurInfo.OutRatio.Y * BlurInfo.OutRatio.X));
        // A wide output is matched by height, a tall one by width. A 1080 x 1920 clip for a 1920 x
        // 1080 output becomes 608 x 1080, and the margins at its sides are left for the blur. The
        // check for an empty picture above keeps these divisions from a zero size.
        if (BlurInfo.OutRatio.X >= BlurInfo.OutRatio.Y)
            ResizeBitmap32(&Working, int32_t(Round(double(H) / Working.Height() * Working.Width())), H, true);
        else
            ResizeBitmap32(&Working, W, int32_t(Round(double(W) / Working.Width() * Working.Height())), true);
        // A separate canvas is needed because Working is still the source being drawn.
        TBitmap32 Canvas(W, H);
        Canvas.SetDrawMode(dmBlend);
        Canvas.Clear(0xFF000000);
        DrawOnBlurredBackground(BlurInfo, Working, Canvas);
        Working.Assign(Canvas);
        Blurred = true;
    }
    // Blurred is passed as FillBlack; no live view replaces the layer step here.
    return ComposePreview(Working, ASize, Blurred, false, nullptr);
}

// Writes into NewElement, which the base class sets while saving, so it must run after the base
// save. Keys and units have to stay in step with ReadKind.
void TVideoItemFile::WriteKind(TContainerXML &XML, bool StreamLayout)
{
    TElementDocXML *Item = NewElement;
    XML.WriteString(Item, QStringLiteral("FileName"), VideoFile);
    XML.WriteInteger(Item, QStringLiteral("CutBegin"), CutBegin);
    XML.WriteInteger(Item, QStringLiteral("CutEnd"), CutEnd);
    // The same length in whole milliseconds; ReadKind turns to it only when "FileDuration" is
    // absent or negative.
    XML.WriteInteger(Item, QStringLiteral("Duration"), FFileDuration / 1000);
    XML.WriteInteger(Item, QStringLiteral("FileDuration"), FFileDuration);
    XML.WriteInteger(Item, QStringLiteral("Width"), VideoSize.X);
    XML.WriteInteger(Item, QStringLiteral("Height"), VideoSize.Y);
    TElementDocXML *D = XML.AddElementXML(QStringLiteral("DARUserInfo"), Item);
    XML.WriteInteger(D, QStringLiteral("X"), DARUserInfo.X);
    XML.WriteInteger(D, QStringLiteral("Y"), DARUserInfo.Y);
    XML.WriteBoolean(Item, QStringLiteral("isDVD"), isDVD);
    XML.WriteString(Item, QStringLiteral("DVDFolder"), DVDFolder);
    XML.WriteString(Item, QStringLiteral("DVDDisc"), DVDDisc);
    // Only the stream carries this count, so an item read from a project file gets the default 0.
    if (StreamLayout)
        XML.WriteInteger(Item, QStringLiteral("AudioStreamCount"), FAudioStreamCount);
    XML.WriteInteger(Item, QStringLiteral("AudioStreamIndex"), AudioStreamIndex);
    XML.WriteInteger(Item, QStringLiteral("MetaInfo_AngleRotate"), MetaInfo.AngleRotate);
    TElementDocXML *F = XML.AddElementXML(QStringLiteral("FrameRate"), Item);
    XML.WriteInteger(F, QStringLiteral("Num"), FrameRate.num);
    XML.WriteInteger(F, QStringLiteral("Den"), FrameRate.den);
}

// Relies on Duration, NumberToReplace and the playback speed, so the base class has to load first.
// The stored values are checked before they are clamped; the other way round, damage would be
// hidden.
void TVideoItemFile::ReadKind(TContainerXML &XML, TElementDocXML *Item, TReader Reader, PStringArray Paths,
                              const QString &NewFileName)
{
    // Only the name is replaced. The cut, lengths and sizes are still read from the stored item.
    if (Reader == rdReplace) {
        VideoFile = NewFileName;
    } else {
        VideoFile = XML.ReadString(Item, QStringLiteral("FileName"), QString());
        if (Reader == rdPaths && NumberToReplace == 0)
            VideoFile = SearchInPaths(VideoFile, Paths);
    }
    CutBegin = XML.ReadInteger(Item, QStringLiteral("CutBegin"), 0);
    // Without a stored end the cut runs to Duration.
    CutEnd = XML.ReadInteger(Item, QStringLiteral("CutEnd"), Duration);
    FFileDuration = XML.ReadInteger(Item, QStringLiteral("FileDuration"), -1);
    if (FFileDuration < 0) {
        const int64_t Stored = XML.ReadInteger(Item, QStringLiteral("Duration"), -1);
        // Milliseconds become microseconds: 5000 gives 5000000. If neither key holds a length the
        // value stays negative, which counts as unknown below.
        FFileDuration = Stored > 0 ? Stored * 1000 : FFileDuration;
    }
    // A cut is held inside the clip's own length (a day when the project does not know it); a clip
    // longer than a day, or played so slowly that it would be, is damage.
    if (FFileDuration > MaxItemDurationMs * 1000)
        RaiseTooLong(XML, Item);
    // Rounded up, so the last started millisecond still belongs to the clip: 10000001 microseconds
    // give 10001.
    const int64_t Own = FFileDuration > 0 ? (FFileDuration + 999) / 1000 : MaxItemDurationMs;
    // A cut before the clip, or one starting past its end (a second of slack for lengths stored
    // rounded), was never written: held inside, it would play a part that was never cut. A cut end
    // past the end reads as "to the end".
    if (Reader != rdStream && (CutBegin < 0 || CutEnd < 0 || CutBegin > Own + 1000))
        RaiseBadLength(XML, Item);
    CutBegin = std::clamp<int64_t>(CutBegin, 0, Own);
    CutEnd = std::clamp<int64_t>(CutEnd, 0, Own);
    const double Speed = UpdateVideo.SpeedVideo;
    // Slow playback lengthens the item: a cut of 7 hours at speed 0.25 would last 28 hours. The
    // test for a speed above zero guards the division.
    if (Speed > 0 && double(std::abs(CutEnd - CutBegin)) / Speed > double(MaxItemDurationMs))
        RaiseTooLong(XML, Item);
    CheckStoredSpeed(XML, Item);
    isDVD = XML.ReadBoolean(Item, QStringLiteral("isDVD"), false);
    VideoSize = {int32_t(XML.ReadInteger(Item, QStringLiteral("Width"), 0)),
                 int32_t(XML.ReadInteger(Item, QStringLiteral("Height"), 0))};
    // Without the element the aspect becomes 0:0, which TakeProbe and GetPreviewPosition treat as
    // not chosen.
    if (TElementDocXML *D = XML.GetElementXML(QStringLiteral("DARUserInfo"), Item))
        DARUserInfo = {int32_t(XML.ReadInteger(D, QStringLiteral("X"), DARUserInfo.X)),
                       int32_t(XML.ReadInteger(D, QStringLiteral("Y"), DARUserInfo.Y))};
    else
        DARUserInfo = {0, 0};
    DVDFolder = XML.ReadString(Item, QStringLiteral("DVDFolder"), QString());
    DVDDisc = XML.ReadString(Item, QStringLiteral("DVDDisc"), QString());
    FAudioStreamCount = int32_t(XML.ReadInteger(Item, QStringLiteral("AudioStreamCount"), 0));
    AudioStreamIndex = int32_t(XML.ReadInteger(Item, QStringLiteral("AudioStreamIndex"), -1));
    MetaInfo.AngleRotate = int32_t(XML.ReadInteger(Item, QStringLiteral("MetaInfo_AngleRotate"), 0));
    if (TElementDocXML *F = XML.GetElementXML(QStringLiteral("FrameRate"), Item))
        FrameRate = {int32_t(XML.ReadInteger(F, QStringLiteral("Num"), FrameRate.num)),
                     int32_t(XML.ReadInteger(F, QStringLiteral("Den"), FrameRate.den))};
    else
        FrameRate = {0, 0};
    // The frame duration is not stored but worked out again: 25/1 gives 40 ms.
    if (FrameRate.num != 0 && FrameRate.den != 0)
        FFrameDuration = 1000.0 / (double(FrameRate.num) / double(FrameRate.den));
}

void TVideoItemFile::SaveToFile(TElementDocXML *Element, TProjectFile *ProjectFile)
{
    // Has to come first: it creates the element that WriteKind fills.
    TVideoItem::SaveToFile(Element, ProjectFile);
    WriteKind(*ProjectFile, false);
}

void TVideoItemFile::SaveToStream(TElementDocXML *Element, TProjectStream *ProjectStream)
{
    TVideoItem::SaveToStream(Element, ProjectStream);
    WriteKind(*ProjectStream, true);
}

void TVideoItemFile::LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, PStringArray Paths)
{
    TVideoItem::LoadFromFile(Element, ProjectFile, Paths);
    ReadKind(*ProjectFile, Element, rdPaths, Paths, QString());
}

void TVideoItemFile::LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile,
                                  const QString &NewFileName)
{
    TVideoItem::LoadFromFile(Element, ProjectFile, NewFileName);
    // The new name is used exactly as given, so no search folders are passed.
    ReadKind(*ProjectFile, Element, rdReplace, nullptr, NewFileName);
}

void TVideoItemFile::LoadFromStream(TElementDocXML *Element, TProjectStream *ProjectStream)
{
    TVideoItem::LoadFromStream(Element, ProjectStream);
    // No folders are searched for a stream, so the stored file name is kept even if the file is
    // gone.
    ReadKind(*ProjectStream, Element, rdStream, nullptr, QString());
}
