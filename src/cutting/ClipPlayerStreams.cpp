// The clip player's input records, stream switches, subtitles, speed and colour correction.
#include "src/cutting/ClipPlayerStreams.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/cutting/ClipPlayer.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TempManager.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqUtils.h"
#include "src/media/InputInfo.h"
#include "src/media/PlayerNew.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

namespace
{

// A comma separates filters in a filter text, so a decimal comma would cut one filter in two. It
// replaces each comma it finds, so give it a single filter's text before the parts are joined.
QString Dots(QString Text)
{
    return Text.replace(QLatin1Char(','), QLatin1Char('.'));
}

// An empty part leaves the text alone and a first part gets no comma in front, so callers can add
// optional parts without producing an empty filter between two commas.
void AddStreamPart(QString &Text, const QString &Part)
{
    if (Part.isEmpty())
        return;
    if (!Text.isEmpty())
        Text += QLatin1Char(',');
    Text += Part;
}

// The size is in pixels so that it matches picture widths. It is held at 1 or more because Qt
// refuses a pixel size of 0 or below.
QFont MessageFont(int32_t Size)
{
    QFont F(QStringLiteral("Tahoma"));
    F.setPixelSize(std::max(1, Size));
    return F;
}

} // namespace

// Contrast 20, brightness 5, saturation -50 and hue 50 give "eq=1.2:0:1,
// hue=b=0.50:s=0.50:H=1.57". With contrast 0 the eq filter is left out, and the text starts with
// the space before hue.
QString ColourFilterText(const TBCSHValues &V)
{
    QString Eq;
    if (V.Contrast != 0)
        Eq = Dots(QStringLiteral("eq=") + QString::number(V.Contrast / 100.0 + 1, 'g', 15) +
                  QStringLiteral(":0:1")) +
             QLatin1Char(',');
    // Brightness is divided by 10, saturation becomes a factor around 1, and hue becomes an angle
    // in radians: 100 is half a turn, 3.14.
    const QString Hue = Dots(QString::asprintf("hue=b=%.2f:s=%.2f:H=%.2f", V.Brightness / 10.0,
                                               V.Saturation / 100.0 + 1, V.Hue / 100.0 * std::numbers::pi));
    return Eq + QLatin1Char(' ') + Hue;
}

// Makes a path fit inside a filter text, where these characters are syntax. C:\a[1].srt becomes
// C\\:/a\[1\].srt.
QString EscapeSubtitleFileName(const QString &Name)
{
    QString S = Name;
    // This must come first: the later steps add backslashes of their own, which it would turn into
    // slashes.
    S.replace(QLatin1Char('\\'), QLatin1Char('/'));
    S.replace(QLatin1String(":"), QLatin1String("\\\\:"));
    S.replace(QLatin1String("["), QLatin1String("\\["));
    S.replace(QLatin1String("]"), QLatin1String("\\]"));
    S.replace(QLatin1String(","), QLatin1String("\\,"));
    S.replace(QLatin1String(";"), QLatin1String("\\;"));
    return S;
}

// The order of the parts is the order in which the filters run. Crop comes before rotation, so its
// numbers refer to the unturned picture; subtitles come last, so their text is laid over the
// cropped and turned picture and stays upright. With an empty colour part, deinterlacing and a 640
// by 360 crop at 0,0 the result is " yadif,crop=640:360:0:0".
QString ClipRebuildFilterText(const TClipRebuildSettings &S)
{
    QString Text = S.ColourPart;
    if (S.Deshake)
        AddStreamPart(Text, QStringLiteral(" deshake"));
    if (S.Deinterlaced && S.ExtFile.toUpper() != QLatin1String(".MP3"))
        AddStreamPart(Text, QStringLiteral(" yadif"));
    if (S.Crop.FApply)
        AddStreamPart(
            Text, QStringLiteral("crop=%1:%2:%3:%4").arg(S.Crop.W).arg(S.Crop.H).arg(S.Crop.X).arg(S.Crop.Y));
    if (!S.NoRotateApplyFilter)
        AddStreamPart(Text, RotateFilterText(S.AngleRotate));
    // A subtitle file set by name wins over an extracted one and is read at the chosen stream
    // index. An extracted file holds just the one stream that was mapped into it, so its index is
    // 0 whatever the index in the source was.
    if (!S.SubtitleExtFile.isEmpty())
        AddStreamPart(Text, QStringLiteral(" subtitles=") + EscapeSubtitleFileName(S.SubtitleExtFile) +
                                QStringLiteral(":si=") + QString::number(S.ExtSubtitleIndex));
    else if (S.ExtSubtitleIndex >= 0 && !S.ExtractedSubtitle.isEmpty())
        AddStreamPart(Text, QStringLiteral(" subtitles=") + EscapeSubtitleFileName(S.ExtractedSubtitle) +
                                QStringLiteral(":si=0"));
    return Text;
}

// ---- TMyFFPlayer: colour, filters

QString TMyFFPlayer::ColourPart() const
{
    // With effects off, or without a colour effect in the stack, the neutral text is returned, so
    // the result is never empty.
    if (!FEffectsEnabled || !FEffectsManager->SysBCSHEffect())
        return NeutralColourFilterText();
    return ColourFilterText(FEffectsManager->SysBCSHEffect()->Values());
}

void TMyFFPlayer::SetEffectsEnabled(bool Value)
{
    if (Value == FEffectsEnabled)
        return;
    FEffectsEnabled = Value;
    FFPlayer->SetVideoHook(Value);
}

void TMyFFPlayer::UpdateVideoFilters()
{
    TClipRebuildSettings S;
    // With effects off the colour part stays empty here, and the text may then be empty as a
    // whole; AddStreamPart copes with either case.
    if (FEffectsEnabled)
        S.ColourPart = ColourPart();
    S.Deshake = FEffectsManager->VideoStabFilter() == 1;
    S.Deinterlaced = FDeinterlaced;
    S.ExtFile = FExtFile;
    S.Crop = CropInfo;
    S.NoRotateApplyFilter = NoRotateApplyFilter;
    S.AngleRotate = AngleRotate();
    S.SubtitleExtFile = FSubtitleExtFile;
    S.ExtSubtitleIndex = FExtSubtitleIndex;
    // SetExtSubtitleIndex appends each new extraction, so the last entry is the newest.
    if (!FDelFiles.isEmpty())
        S.ExtractedSubtitle = FDelFiles.last();
    FFPlayer->SetVideoFilters(ClipRebuildFilterText(S));
}

void TMyFFPlayer::SetDeinterlaced(bool Value)
{
    if (Value == FDeinterlaced)
        return;
    FDeinterlaced = Value;
    RestoreVideo();
}

// Needs FFrameSize to be known already. The screen size keeps the frame's width and takes its
// height from the display aspect: 720 by 576 at 16:9 becomes 720 by 405. An aspect of 0 leaves the
// frame size as it is, which also avoids a division by zero.
void TMyFFPlayer::PrepareEffectStack()
{
    FEffectsManager->Prepare(FFrameSize);
    FScreenFrameSize = FFrameSize;
    if (FInputInfo && !FInputInfo->VideoStreams.empty()) {
        const double Dar = FInputInfo->VideoStreams[0].DisplayAspectRatio;
        if (Dar != 0)
            FScreenFrameSize.Y = int32_t(std::lround(FScreenFrameSize.X / Dar));
    }
}

float TMyFFPlayer::AspectRatio() const
{
    return FFPlayer->AspectRatio();
}

void TMyFFPlayer::SetAspectRatio(float Value)
{
    FFPlayer->SetAspectRatio(Value);
}

TColor TMyFFPlayer::BackColor() const
{
    return FFPlayer->BackColor();
}

void TMyFFPlayer::SetBackColor(TColor Value)
{
    FFPlayer->SetBackColor(Value);
}

QString TMyFFPlayer::CurrentFrameName() const
{
    if (!FInputInfo)
        return QString();
    // The last suffix alone is cut off, so "a.b.mp4" gives "a.b".
    return CAPTION_FRAME + QLatin1Char(' ') + QFileInfo(FInputInfo->IO.FileName).completeBaseName() +
           QStringLiteral(" (") + MicrosecondsToTimeText(FFPlayer->CurrentPTS(), false, QLatin1Char('-')) +
           QLatin1Char(')');
}

// Differs from NextFrame in the sign of the step, which sets the direction. Both do nothing when
// there is no back end to show, as after a DVD title source.
void TMyFFPlayer::BackFrame()
{
    if (FFMpegPlayer())
        FFPlayer->Seek(-0.001, TSeekFlags{sfFrame}, true);
}

void TMyFFPlayer::NextFrame()
{
    if (FFMpegPlayer())
        FFPlayer->Seek(0.001, TSeekFlags{sfFrame}, true);
}

// ---- input records

void TMyFFPlayer::WorkOutChannelCount(TInputInfo &Info)
{
    // Stays 0 when there is no audio or the active stream can't be matched. SetPlaybackSpeed
    // decides by this count whether the second audio player is needed.
    FCountChannels = 0;
    if (Info.AudioStreams.empty())
        return;
    int32_t First = 0;
    if (FFEncoder->Decoder().LoadFile(Info.IO.FileName)) {
        First = FFEncoder->Decoder().FirstAudioStreamIndex();
        FFEncoder->Decoder().CloseFile();
    }
    const int32_t Active =
        Info.AudioParams.ActiveAudioStream == -1 ? First : Info.AudioParams.ActiveAudioStream;
    // The active stream is numbered within the whole file, while AudioStreams counts from 0. With
    // video at 0 and audio at 1 and 2, active stream 2 gives 2 - 1 = 1, the second entry; -1
    // stands for the first audio stream and gives 0.
    const int32_t I = Active - First;
    if (I >= 0 && I < int32_t(Info.AudioStreams.size()))
        FCountChannels = Info.AudioStreams[size_t(I)].Channels;
}

void TMyFFPlayer::ApplyRecordStreams(TInputInfo &Info)
{
    if (Info.VideoStreams.empty()) {
        FFPlayer->SetDisableDisplay(true);
    } else {
        FFPlayer->SetDisableVideo(false);
        FFPlayer->SetDisableDisplay(false);
    }
}

void TMyFFPlayer::ApplyRecordAspect(TInputInfo &Info)
{
    if (Info.VideoStreams.empty())
        return;
    const float Dar = Info.VideoStreams[0].DisplayAspectRatio;
    const int32_t A = AngleRotate();
    // A quarter turn swaps width and height, so the ratio is inverted: 1.78 becomes 0.56. For such
    // a turn a ratio of 0 is skipped and the back end keeps what it had.
    if (A == 0 || A == 180)
        FFPlayer->SetAspectRatio(Dar);
    else if (Dar > 0)
        FFPlayer->SetAspectRatio(1 / Dar);
}

void TMyFFPlayer::ApplyRecordSubtitle(TInputInfo &Info)
{
    const int32_t A = Info.ActiveSubtitleStream;
    // The record counts subtitle streams from 0 and the back end by file stream: with the first
    // one at 3, entry 1 becomes 4. An index outside the list becomes -1, no subtitles.
    FFPlayer->SetSubtitleStreamIndex(
        A < 0 || A >= int32_t(Info.SubtitleStreams.size()) ? -1 : Info.FFirstSubtitleStream + A);
}

void TMyFFPlayer::ApplyRecordAudio(TInputInfo &Info)
{
    if (Info.AudioParams.ActiveAudioStream != -1)
        FFPlayer->SetAudioStreamIndex(Info.AudioParams.ActiveAudioStream);
}

// Reopens the same file with the current filters, aspect and preview mode, then puts back
// position, play state and streams. Exceptions are logged and do not reach the caller.
void TMyFFPlayer::RestoreVideo()
{
    // No second open may start inside a running one. The record is remembered and the timer
    // started to do it later; a timer already waiting is left to run out.
    if (FOpening) {
        if (!TimerOpenFile->Enabled()) {
            OInputInfo = FInputInfo;
            if (OInputInfo) {
                TimerOpenFile->SetEnabled(false);
                TimerOpenFile->SetEnabled(true);
            }
        }
        return;
    }
    if (!FInputInfo)
        return;
    try {
        // Read before the Pause below, after which the answer would no longer tell whether to
        // resume.
        const bool WasPaused = FFPlayer->Paused();
        FFPlayer->Pause();
        const int64_t P = FFPlayer->CurrentPTS();
        // The preview timer is stopped before the reopen, so it does not tick on a picture while
        // the source is being replaced.
        PreviewTimer->SetTag(0);
        PreviewTimer->SetEnabled(false);
        HWND Screen = nullptr;
        // When the window turns the picture itself, Screen stays null and the pictures reach the
        // panel through the preview image instead of the direct surface.
        const bool Software = NoRotateApplyFilter && (AngleRotate() != 0 || FPreviewTimerOn);
        if (Software) {
            PreparePreviewImage();
        } else {
            PreviewTimer->SetEnabled(false);
            Screen = DirectScreen();
            if (!NoRotateApplyFilter)
                UpdateVideoFilters();
        }
        ApplyRecordAspect(*FInputInfo);
        FFrameSize = TPoint{-1, -1};
        // Sends a RestoreVideo call that arrives during Open down the timer road above.
        FOpening = true;
        FFPlayer->SetDeinterlace(false);
        const bool Ok = FFPlayer->Open(FInputInfo->IO.FileName, nullptr, Screen, nullptr, true, -1, -1);
        FOpening = false;
        if (Ok)
            ApplyRecordSubtitle(*FInputInfo);
        FFPlayer->Seek(P, TSeekFlags{}, false);
        if (!WasPaused)
            FFPlayer->Resume();
        ApplyRecordAudio(*FInputInfo);
        if (Software) {
            PreviewTimer->SetTag(20);
            PreviewTimer->SetEnabled(true);
        } else {
            HidePreviewImage();
        }
    } catch (...) {
        // Left set, the flag would make Opening() false for good and send each later RestoreVideo
        // to the timer.
        FOpening = false;
        LogSwallowedException("TMyFFPlayer.RestoreVideo");
    }
}

void TMyFFPlayer::UpdateActiveStreams()
{
    if (!FInputInfo || FDVDRip)
        return;
    try {
        const bool WasPaused = FFPlayer->Paused();
        FFPlayer->Pause();
        // Taken after the pause so that the position no longer moves. Seeking back to it makes the
        // newly chosen stream start at the same place.
        const int64_t T = Time();
        FFPlayer->SetAudioStreamIndex(FInputInfo->AudioParams.ActiveAudioStream);
        FFPlayer->Seek(T, TSeekFlags{}, false);
        if (!WasPaused)
            FFPlayer->Resume();
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.UpdateActiveStreams");
    }
}

void TMyFFPlayer::UpdateActiveSubtitleStream()
{
    if (!FInputInfo || FDVDRip)
        return;
    try {
        const bool WasPaused = FFPlayer->Paused();
        FFPlayer->Pause();
        const int64_t T = Time();
        const int32_t A = FInputInfo->ActiveSubtitleStream;
        FFPlayer->SetSubtitleStreamIndex(A < 0 ? -1 : FInputInfo->FFirstSubtitleStream + A);
        FFPlayer->Seek(T, TSeekFlags{}, false);
        if (!WasPaused)
            FFPlayer->Resume();
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.UpdateActiveSubtitleStream");
    }
}

// ---- subtitles

void TMyFFPlayer::SetSubtitleExtFile(const QString &Value)
{
    // Set the file before calling SetExtSubtitleIndex: with a file present that method just
    // rebuilds the filter text and extracts nothing.
    if (Value == FSubtitleExtFile)
        return;
    FSubtitleExtFile = Value;
    UpdateVideoFilters();
}

// A file that could not be removed, for instance because it is still open, stays in the list for a
// later try. With DropDeleted false the list is not changed.
void TMyFFPlayer::DeleteTempFiles(bool DropDeleted)
{
    QStringList Kept;
    for (const QString &F : FDelFiles) {
        if (QFileInfo::exists(F))
            QFile::remove(F);
        if (QFileInfo::exists(F))
            Kept << F;
    }
    if (DropDeleted)
        FDelFiles = Kept;
}

// With an external file set, the index goes straight into the filter text. Otherwise the stream is
// first extracted to a temporary file in the background, and ExtractionEnd puts it into the filter
// text.
void TMyFFPlayer::SetExtSubtitleIndex(int32_t Value)
{
    FFPlayer->SetVideoHook(PanZoomApplied());
    if (FSubtitleExtFile.isEmpty() && Value >= 0) {
        // The filter text is first rebuilt without subtitles, so that it no longer names the old
        // temporary file when DeleteTempFiles removes it below.
        FExtSubtitleIndex = -1;
        UpdateVideoFilters();
    }
    FExtSubtitleIndex = Value == -1 ? 0 : Value;
    if (Value < 0)
        return;
    if (!FSubtitleExtFile.isEmpty()) {
        UpdateVideoFilters();
        return;
    }
    FPreparingSubtitle = true;
    // Cleared before the stop, so that the end of the old run is not taken for the end of the new
    // one.
    FFEncoder->OnTerminate = nullptr;
    if (FFEncoder->Working())
        FFEncoder->Stop(true);
    FFEncoder->ClearTasks();
    DeleteTempFiles(true);
    // The encoder's end may be reported after the player is gone. The weak pointer and the flag
    // behind it are checked before this is touched.
    std::weak_ptr<bool> Alive = FAlive;
    FFEncoder->OnTerminate = [this, Alive](TFFEncoder *, const TTerminateInfo &Info) {
        if (auto A = Alive.lock(); A && *A)
            ExtractionEnd(Info);
    };
    FFPlayer->SetVideoHook(Playing() || PanZoomApplied());
    const int32_t Task = FFEncoder->AddTask(FFileName);
    if (Task < 0) {
        FFPlayer->SetVideoHook(PanZoomApplied());
        FPreparingSubtitle = false;
        return;
    }
    TOutputOptions Out;
    // Takes one subtitle stream, without audio and video. The number counts subtitle streams
    // alone: index 2 gives 0:s:2, the third one.
    Out.Options = QByteArray("-an -vn -scodec ssa -map 0:s:") + QByteArray::number(FExtSubtitleIndex);
    const QString Temp = TempManager ? TempManager->TempPath() : GetTempPath();
    const QString Name = GetUniqueFilePath(Temp, QStringLiteral("Subtitle"), QStringLiteral(".ass"));
    // Listed before the encoder runs, so the file is cleaned up even when the extraction fails.
    // Each failure exit from here on also clears FPreparingSubtitle and sets the hook back to what
    // pan-zoom needs.
    FDelFiles << Name;
    if (FFEncoder->SetOutput(Task, Name, Out) < 0) {
        FFEncoder->RemoveTask(Task);
        FFPlayer->SetVideoHook(PanZoomApplied());
        FPreparingSubtitle = false;
        return;
    }
    FFPlayer->SetVideoHook(Playing() || PanZoomApplied());
    if (!FFEncoder->Start()) {
        FFPlayer->SetVideoHook(PanZoomApplied());
        FPreparingSubtitle = false;
    }
}

void TMyFFPlayer::ExtractionEnd(const TTerminateInfo &Info)
{
    // After an exception the filter text is left as it is, without subtitles. A TaskIndex of 0 or
    // above changes nothing; the rebuild waits for the report with an index below 0.
    if (Info.Exception) {
        FFPlayer->SetVideoHook(PanZoomApplied());
        FPreparingSubtitle = false;
    } else if (Info.TaskIndex < 0) {
        FFPlayer->SetVideoHook(PanZoomApplied());
        FPreparingSubtitle = false;
        UpdateVideoFilters();
    }
}

void TMyFFPlayer::MessageHook(TBitmap32 *ABitmap)
{
    if (PrepPause) {
        // The pause waits until the picture with the message is on show.
        if (Tag < 2) {
            ++Tag;
        } else {
            FFPlayer->SetVideoHook(PanZoomApplied());
            PrepPause = false;
            Tag = 0;
            FFPlayer->TogglePause();
        }
        return;
    }
    if (MSG_Prepare_Subtitle.isEmpty() || ABitmap->Empty())
        return;
    // Both sizes 0 mean not measured yet, so the text is measured once and not for each picture.
    if (WSubMsg == 0 && HSubMsg == 0)
        MeasureMessage(*ABitmap, ABitmap->Width());
    QImage Img = ABitmap->Image();
    QPainter P(&Img);
    P.setFont(MessageFont(FontSizeMsg));
    P.setPen(Qt::white);
    // Centred, with one line height left free below: at height 720 and text height 30 the box runs
    // from 660 to 690.
    P.drawText(QRect((ABitmap->Width() - WSubMsg) / 2, ABitmap->Height() - 2 * HSubMsg, WSubMsg, HSubMsg),
               Qt::AlignCenter, MSG_Prepare_Subtitle);
}

void TMyFFPlayer::MeasureMessage(TBitmap32 &, int32_t Width)
{
    if (Width <= 0) {
        WSubMsg = HSubMsg = 0;
        FontSizeMsg = 16;
        return;
    }
    if (MSG_Prepare_Subtitle.isEmpty())
        return;
    const int32_t Tw = QFontMetrics(MessageFont(16)).horizontalAdvance(MSG_Prepare_Subtitle);
    // Scales the width measured at size 16 so that the text fills two thirds of the picture: width
    // 1200 and text width 400 give 800 / 400 * 16 = 32.
    FontSizeMsg = Tw > 0 ? int32_t(std::lround(Width * 2.0 / 3.0 / Tw * 16)) : 16;
    // Text width does not grow exactly with font size, so the estimate is lowered until the text
    // fits, but not below 6.
    while (QFontMetrics(MessageFont(FontSizeMsg)).horizontalAdvance(MSG_Prepare_Subtitle) > Width * 2 / 3 &&
           FontSizeMsg > 6)
        --FontSizeMsg;
    const QFontMetrics M(MessageFont(FontSizeMsg));
    WSubMsg = M.horizontalAdvance(MSG_Prepare_Subtitle);
    HSubMsg = M.height();
}

void TMyFFPlayer::RefreshMessageMetrics()
{
    TBitmap32 *Frame = CurrentFrame();
    int32_t W = 0;
    // After a quarter turn the frame's height is the width on show.
    if (Frame)
        W = (AngleRotate() == 0 || AngleRotate() == 180) ? Frame->Width() : Frame->Height();
    // Also catches a missing frame, for which W is still 0, before Frame is dereferenced below.
    if (W == 0) {
        WSubMsg = HSubMsg = 0;
        FontSizeMsg = 16;
        return;
    }
    MeasureMessage(*Frame, W);
}

// ---- speed

void TMyFFPlayer::SetPlaybackSpeed(double Value)
{
    // Sources with more than two channels get their changed-speed sound from FFAudioPlayer, a
    // second player of the same file with a tempo filter. The new speed is stored before anything
    // else because a restart already running reads it from the field.
    const double Old = FPlaybackSpeed;
    FPlaybackSpeed = Value;
    FFPlayer->SetPlaybackSpeed(Value);
    const bool Multi = FCountChannels > 2;
    // One atempo filter is used, and this is the range it is given; outside it the second player
    // is paused and its filter cleared.
    const bool InRange = Value >= 0.5 && Value <= 2;
    try {
        if (Multi && InRange && Value != Old) {
            // A call that comes in while the loop below is restarting the player does not start
            // its own restart. It sets 2, and the loop runs once more with the newest speed.
            if (FAudioPlayerTag != 0) {
                FAudioPlayerTag = 2;
                return;
            }
            do {
                FAudioPlayerTag = 1;
                FFAudioPlayer->SetAudioFilters(QStringLiteral("atempo = ") +
                                               Dots(QString::number(FPlaybackSpeed)));
                // Muted until the restart is over, so nothing is heard from the wrong place while
                // the file opens and seeks.
                FFAudioPlayer->SetMute(true);
                FFAudioPlayer->Pause();
                if (FInputInfo)
                    FFAudioPlayer->Open(FInputInfo->IO.FileName, nullptr, Paused());
                FFAudioPlayer->Seek(Time(), {}, false);
                if (Paused())
                    FFAudioPlayer->Pause();
                if (FAudioPlayerTag != 2)
                    FAudioPlayerTag = 0;
            } while (FAudioPlayerTag == 2);
            FFAudioPlayer->SetMute(Mute());
        } else if (!Multi || !InRange) {
            FFAudioPlayer->SetAudioFilters(QString());
            FFAudioPlayer->Pause();
            FFAudioPlayer->SetMute(false);
        }
        if (Multi) {
            // At normal speed the second player is not needed and stays paused.
            if (Value == 1) {
                FFAudioPlayer->Pause();
            } else if (!InRange) {
                FFAudioPlayer->Pause();
                FFAudioPlayer->SetMute(false);
            } else if (!Paused()) {
                FFAudioPlayer->Resume();
                FFAudioPlayer->SetMute(false);
            }
        }
    } catch (...) {
        // Without this a failed restart would leave the tag set, and later speed changes would
        // return early without restarting the player.
        FAudioPlayerTag = 0;
        LogSwallowedException("TMyFFPlayer.SetPlaybackSpeed");
    }
}
