/*
 * Plays a file, a storyboard clip or an input record for the clip windows, with a main player, a
 * second player for sound and an effects manager that holds the turn and the mirrors. The three
 * OpenFile forms meet in OpenRoad, which closes the previous file, chooses between a surface and a
 * timer-painted image, builds the filter text and opens. FOpening marks that path as busy, and a
 * record requested meanwhile waits for TimerOpenFile. Playback calls go through FFMpegPlayer,
 * which is null for a DVD source, so its callers check for that first.
 */
#include "src/cutting/ClipPlayer.h"

#include "platform/ffmedia/FFEncoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/cutting/ClipVideoSurface.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/media/DecoderFactory.h"
#include "src/media/InputInfo.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerNew.h"
#include "src/media/PlayerNewFrameHook.h"
#include "src/project/VideoItemFile.h"

#include <QFileInfo>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{

QString HueText(double B, double S, double H)
{
    // Decimal commas become points here, before this text is joined with others, because a comma
    // separates the filters in an FFmpeg filter text.
    return QString::asprintf("hue=b=%.2f:s=%.2f:H=%.2f", B, S, H).replace(QLatin1Char(','), QLatin1Char('.'));
}

// Appends Part, preceded by a comma when the text so far is not empty.
void AddPart(QString &Text, const QString &Part)
{
    if (Part.isEmpty())
        return;
    if (!Text.isEmpty())
        Text += QLatin1Char(',');
    Text += Part;
}

} // namespace

bool EquallyAspectRatio(double AR, int32_t Width, int32_t Height, int32_t Precision)
{
    if (Height == 0)
        return false;
    // Both ratios are cut, not rounded, to Precision decimals. With 4 decimals 1.77778 equals 1920
    // by 1080, as both give 1.7777, while 1.33329 differs from 4 by 3, as 1.3332 is not 1.3333.
    double E = 1;
    for (int32_t I = 0; I < Precision; ++I)
        E *= 10;
    return std::trunc(AR * E) / E == std::trunc(double(Width) / double(Height) * E) / E;
}

QString NeutralColourFilterText()
{
    // Brightness 0, saturation 1 and hue 0 leave the colours as they are; the text is
    // hue=b=0.00:s=1.00:H=0.00.
    return HueText(0, 1, 0);
}

// A quarter turn swaps the output's width and height (ow=ih, oh=iw), or the turned picture would
// be cut at the old frame. 270 and -90 are the same turn. An angle not listed gives an empty text,
// which AddPart drops, while 0 still gives a rotate filter.
QString RotateFilterText(int32_t Angle)
{
    switch (Angle) {
    case 0:
        return QStringLiteral("rotate=0:ow=iw:oh=ih");
    case 90:
        return QStringLiteral("rotate=PI/2:ow=ih:oh=iw");
    case 180:
        return QStringLiteral("rotate=PI:ow=iw:oh=ih");
    case 270:
    case -90:
        return QStringLiteral("rotate=-PI/2:ow=ih:oh=iw");
    default:
        return QString();
    }
}

// FFmpeg applies the parts in text order, so after a scale the crop's numbers count in pixels of
// VideoSize, not of the source. A colour part of hue=s=1, a size of 1280 by 720 and a crop of 640
// by 360 at (10, 20) give hue=s=1,scale=1280:720,crop=640:360:10:20 when NoRotateApplyFilter is
// set; otherwise a rotate part closes the text.
QString ClipOpenFilterText(const TClipFilterSettings &S)
{
    QString Text = S.ColourPart;
    if (S.UseScaleAndCrop && S.VideoSize.X > 0 && S.VideoSize.Y > 0)
        AddPart(Text, QStringLiteral("scale=%1:%2").arg(S.VideoSize.X).arg(S.VideoSize.Y));
    if (S.Deinterlaced && S.ExtFile.toUpper() != QLatin1String(".MP3"))
        AddPart(Text, QStringLiteral(" yadif"));
    if (S.UseScaleAndCrop && S.Crop.FApply)
        AddPart(Text,
                QStringLiteral("crop=%1:%2:%3:%4").arg(S.Crop.W).arg(S.Crop.H).arg(S.Crop.X).arg(S.Crop.Y));
    if (!S.NoRotateApplyFilter)
        AddPart(Text, RotateFilterText(S.AngleRotate));
    return Text;
}

// ---- construction

TMyFFPlayer::TMyFFPlayer()
{
    FFPlayer = std::make_unique<TPlayerNew>();
    FFPlayer->SetDisableSubtitle(true);
    FFPlayer->SetTriggerEventInMainThread(true);
    FFAudioPlayer = std::make_unique<TFFPlayer>();
    // The result can be ignored here because OpenRoad calls LoadLibraries again before it opens a
    // file.
    LoadLibraries();
    FFPlayer->SetVideoDriver(vdDefault);
    FFPlayer->SetOnState([this](TObject *Sender, TPlayState S) { StateHandler(Sender, S); });
    FEffectsManager = std::make_unique<TVideoEffectsManager>();
    FFPlayer->SetOnVideoHook([this](TObject *Sender, TBitmap32 *B, int64_t Pts, bool &Update) {
        VideoHook(Sender, B, Pts, Update);
    });

    // The timers start disabled; the code that needs one enables it. Their Tag values carry state
    // between ticks, so a Tag must not be reused for anything else.
    BugRemoveTimer = std::make_unique<TTimer>(nullptr);
    BugRemoveTimer->SetEnabled(false);
    BugRemoveTimer->SetInterval(55);
    BugRemoveTimer->SetOnTimer([this](TObject *) { BugRemoveTimerTimer(); });
    PreviewTimer = std::make_unique<TTimer>(nullptr);
    PreviewTimer->SetEnabled(false);
    PreviewTimer->SetInterval(55);
    PreviewTimer->SetOnTimer([this](TObject *) { PreviewTimerTimer(); });
    TimerOpenFile = std::make_unique<TTimer>(nullptr);
    TimerOpenFile->SetEnabled(false);
    TimerOpenFile->SetInterval(200);
    TimerOpenFile->SetOnTimer([this](TObject *) { TimerOpenFileTimer(); });

    FFEncoder = std::make_unique<TFFEncoder>();
    FFEncoder->LoadAVLib(ProgramFolder + QStringLiteral("LibAV2"));
}

// The order matters: the owner's handlers are dropped first, then the players are halted and the
// file is closed while the timers and the preview that CloseFile touches still exist. The risky
// groups have a try of their own, so a failure in one is logged and the later steps still run.
TMyFFPlayer::~TMyFFPlayer()
{
    *FAlive = false;
    // The owner's handlers may already be gone.
    FOnPlayState = nullptr;
    FPositionEvent = nullptr;
    FOnFileOpen = nullptr;
    try {
        FFPlayer->Pause();
        FFAudioPlayer->Pause();
        if (FFEncoder->Working())
            FFEncoder->Stop(true);
        FFEncoder->OnTerminate = nullptr;
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.Destroy");
    }
    CloseFile();
    try {
        // These callbacks capture this object; they are cleared before the final stop so that
        // stopping cannot call back into a half-destroyed one.
        FFPlayer->SetOnVideoHook(nullptr);
        FFPlayer->SetOnState(nullptr);
        FFPlayer->SetOnPosition(nullptr);
        FFPlayer->SetOnFileOpen(nullptr);
        FFPlayer->Stop(true);
        FFPlayer->UnloadSDLLib();
        FFPlayer.reset();
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.Destroy");
    }
    FFAudioPlayer->Stop(true);
    FFAudioPlayer.reset();
    PreviewTimer->SetEnabled(false);
    TimerOpenFile->SetEnabled(false);
    BugRemoveTimer->SetEnabled(false);
    HidePreviewImage();
    DeleteTempFiles(false);
    FDelFiles.clear();
}

// May be called again at any time, as a player whose library is loaded is skipped. The result
// speaks for the main player alone.
bool TMyFFPlayer::LoadLibraries()
{
    const QString Path = ProgramFolder + QStringLiteral("LibAV2");
    if (!FFPlayer->AVLibLoaded() && !FFPlayer->LoadAVLib(Path, true))
        return false;
    if (!FFAudioPlayer->AVLibLoaded())
        FFAudioPlayer->LoadAVLib(Path);
    return true;
}

TPlayerCustom *TMyFFPlayer::FFMpegPlayer() const
{
    return FDVDRip ? nullptr : FFPlayer.get();
}

// The component inside the main player can be missing even when FFMpegPlayer gives a player, so
// callers test this pointer separately.
TFFPlayer *TMyFFPlayer::ComponentPlayer() const
{
    return FDVDRip || !FFPlayer ? nullptr : FFPlayer->FFPlayer();
}

bool TMyFFPlayer::PanZoomApplied() const
{
    return FVideoItem && FVideoItem->PanZoomInfo.Apply;
}

TPlayPanZoomInfo PlayPanZoomFrom(const TPanZoomInfo &Info)
{
    TPlayPanZoomInfo p;
    p.Apply = Info.Apply;
    p.TpMotion = Info.TpMotion;
    p.RectBgn = Info.RectBgn;
    p.RectEnd = Info.RectEnd;
    p.TimeBgn = Info.TimeBgn;
    p.Duration = Info.Duration;
    p.FilterMode = Info.FilterMode;
    return p;
}

void TMyFFPlayer::UpdatePanZoom(const TPanZoomInfo &Info)
{
    // Without a clip made by PlayClipFor, as after opening a bare file first, there is nothing to
    // update and the call does nothing.
    auto *clip = dynamic_cast<TPlayClip *>(FPlayClip.get());
    if (!clip)
        return;
    // The motion's rectangles and times are replaced under one lock, so a reader holding the same
    // mutex sees either the old set or the new one. The player's mutex is used when that player is
    // active, the object's own otherwise.
    std::lock_guard<std::mutex> g(FFPlayer && !FDVDRip ? FFPlayer->CS() : FPanZoomLock);
    clip->PanZoomInfo = PlayPanZoomFrom(Info);
}

void TMyFFPlayer::SetPanZoomPainter(const TPanZoomPainter &Painter)
{
    FFPlayer->FrameHook().PanZoomPainter = Painter;
}

// The back end's view of a storyboard clip: its kind, pan-zoom, turn, mirrors and crop.
TObject *TMyFFPlayer::PlayClipFor(TVideoItem *Item)
{
    // Item must not be null; OpenRoad calls this for the Clip road alone, and that OpenFile has
    // already checked the item.
    auto Clip = std::make_unique<TPlayClip>();
    auto *File = dynamic_cast<TVideoItemFile *>(Item);
    Clip->Kind = File && Item->TypeItem == 1 ? pckVideoFile : pckOther;
    Clip->PanZoomInfo = PlayPanZoomFrom(Item->PanZoomInfo);
    bool HF = false, VF = false;
    Clip->Angle = Item->GetAngleRotate(HF, VF);
    Clip->FlipH = HF;
    Clip->FlipV = VF;
    Clip->Duration = Item->Duration;
    if (File) {
        Clip->DARInfo = File->DARInfo;
        Clip->DARUserInfo = File->DARUserInfo;
        Clip->CutBegin = File->CutBegin;
        // The cut is handed over as a start and a length: a cut from 2000 to 5000 becomes CutBegin
        // 2000 and CutDuration 3000.
        Clip->CutDuration = File->CutEnd - File->CutBegin;
        Clip->VideoSize = File->VideoSize;
        Clip->FFrameDuration = File->FrameDuration();
    }
    // FPlayClip owns the description and the caller gets a plain pointer, valid until the next
    // call replaces it. OpenRoad runs CloseFile before this, so the player has been stopped before
    // its old clip is destroyed.
    FPlayClip = std::move(Clip);
    return FPlayClip.get();
}

// ---- opening

bool TMyFFPlayer::OpenFile(const QString &FileName, bool Play)
{
    FFPlayer->SetVideoHook(false);
    if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return false;
    return OpenRoad(TRoad::Name, FileName, nullptr, nullptr, Play, QString());
}

bool TMyFFPlayer::OpenFile(TVideoItem *AVideoItem, bool Play, const QString &AVideoFilters)
{
    // Stored before the checks, so PanZoomApplied answers for this item from now on, even when the
    // opening is refused; null turns pan-zoom off. The item is not owned and has to outlive its
    // use here.
    FVideoItem = AVideoItem;
    auto *File = dynamic_cast<TVideoItemFile *>(AVideoItem);
    if (!AVideoItem || AVideoItem->TypeItem != 1 || !File)
        return false;
    FFPlayer->SetVideoHook(AVideoItem->PanZoomInfo.Apply);
    if (File->VideoFile.isEmpty() || !QFileInfo::exists(File->VideoFile))
        return false;
    return OpenRoad(TRoad::Clip, File->VideoFile, AVideoItem, nullptr, Play, AVideoFilters);
}

bool TMyFFPlayer::OpenFile(TInputInfo *AInputInfo, bool Play)
{
    FFPlayer->SetVideoHook(false);
    if (!AInputInfo)
        return false;
    return OpenRoad(TRoad::Record, AInputInfo->IO.FileName, nullptr, AInputInfo, Play, QString());
}

// A panel that is itself a video surface is used directly. Otherwise one child surface is made on
// first need, owned by the panel and anchored to its four sides, and later openings reuse it with
// the panel's current colour. Without a panel the result is null.
HWND TMyFFPlayer::DirectScreen()
{
    if (!FVideoPanel)
        return nullptr;
    if (auto *Own = dynamic_cast<TClipVideoSurface *>(FVideoPanel))
        return Own;
    if (!FSurface) {
        FSurface = new TClipVideoSurface(FVideoPanel);
        FSurface->SetParent(FVideoPanel);
        FSurface->SetBounds(0, 0, FVideoPanel->Width(), FVideoPanel->Height());
        FSurface->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    }
    FSurface->SetColor(FVideoPanel->Color());
    FSurface->SetVisible(true);
    return FSurface;
}

// Name opens a bare file, Clip a storyboard item with its pan-zoom, Record a TInputInfo with its
// streams. False covers a request made during another opening, a DVD source, a record already
// held, a first failure that arms the timer and a final failure that shows a message. Once
// FOpening is set, each way out has to clear it, or later requests would be turned away for good.
bool TMyFFPlayer::OpenRoad(TRoad Road, const QString &AFileName, TVideoItem *AVideoItem,
                           TInputInfo *AInputInfo, bool Play, const QString &AVideoFilters)
{
    // An opening can be requested while another is still running. A record is kept in OInputInfo,
    // where a newer one replaces an older one, and the timer is restarted to open it afterwards.
    if (FOpening) {
        TimerOpenFile->SetEnabled(false);
        if (Road == TRoad::Record)
            OInputInfo = AInputInfo;
        TimerOpenFile->SetEnabled(true);
        return false;
    }
    FFPlayer->Pause();
    FDVDRip = IsOpenDvdSource(AFileName);
    // From here FFMpegPlayer returns null, so playback calls have no effect on the main player
    // until a file of another kind is opened.
    if (FDVDRip) {
        FCountChannels = -1;
        return false;
    }
    FOpening = true;
    FFileName = Road == TRoad::Record ? QString() : AFileName;
    if (FFEncoder->Working())
        FFEncoder->Stop(true);
    Tag = 0;
    PrepPause = false;
    FPreparingSubtitle = false;
    FFPlayer->SetVideoFilters(QString());
    FExtSubtitleIndex = -1;

    bool Result = false;
    bool SoftwarePreview = false;
    try {
        if (Road == TRoad::Record) {
            // The record that is already open is not opened twice. This return lies inside the
            // guarded part, so it clears FOpening itself.
            if (AInputInfo == FInputInfo) {
                FOpening = false;
                return false;
            }
            WorkOutChannelCount(*AInputInfo);
            FFileName = AFileName;
        } else {
            // Zero channels keeps the second sound player out of use for files and clips, as it is
            // opened for more than two channels.
            FCountChannels = 0;
        }
        PreviewTimer->SetTag(0);
        PreviewTimer->SetEnabled(false);
        LoadLibraries();
        // CloseFile turns the reopening timer off when OInputInfo equals FInputInfo, which is also
        // the case when both are null. Its state is saved and put back so that a waiting request
        // survives.
        const bool ReopenRuns = TimerOpenFile->Enabled();
        CloseFile();
        TimerOpenFile->SetEnabled(ReopenRuns);

        HWND Screen = nullptr;
        // The player can draw straight onto a surface when the filter text does the turning or the
        // clip has pan-zoom. Failing that, it still can for an unturned picture with video and
        // display on and no forced preview timer. In the remaining cases the picture is copied,
        // turned and painted by PreviewTimerTimer.
        const bool Direct = !NoRotateApplyFilter || (Road == TRoad::Clip && PanZoomApplied());
        if (Direct || (AngleRotate() == 0 && !FFPlayer->DisableVideo() && !FFPlayer->DisableDisplay() &&
                       !FPreviewTimerOn)) {
            if (Direct && FVideoPanel)
                FFPlayer->SetBackColor(FVideoPanel->Color());
            PreviewTimer->SetEnabled(false);
            Screen = DirectScreen();
        } else {
            // The back end opens without a surface; the preview timer takes its pictures.
            SoftwarePreview = PreparePreviewImage();
            if (FSurface)
                FSurface->SetVisible(false);
            ClearPreviewBitmap();
        }

        // The extension is kept in upper case with its dot, so film.mp4 gives .MP4 and a name
        // without a suffix gives an empty string. ClipOpenFilterText compares it in this form.
        FExtFile = QFileInfo(AFileName).suffix().isEmpty()
                       ? QString()
                       : QLatin1Char('.') + QFileInfo(AFileName).suffix().toUpper();
        QString Filters;
        // Filters passed by the caller replace the whole built text, its colour, scale, crop and
        // turn included; they are not added to it.
        if (Road == TRoad::Clip && !AVideoFilters.isEmpty()) {
            Filters = AVideoFilters;
        } else {
            TClipFilterSettings S;
            S.ColourPart = ColourPart();
            S.VideoSize = FVideoSize;
            S.UseScaleAndCrop = Road != TRoad::Record;
            S.Deinterlaced = FDeinterlaced;
            S.ExtFile = FExtFile;
            S.Crop = CropInfo;
            S.NoRotateApplyFilter = NoRotateApplyFilter;
            S.AngleRotate = AngleRotate();
            Filters = ClipOpenFilterText(S);
        }
        FFPlayer->SetVideoFilters(Filters);
        // The size stays at -1 until the file is open, and PreviewTimerTimer skips its aspect
        // correction while the height is not positive.
        FFrameSize = TPoint{-1, -1};
        FFPlayer->SetDeinterlace(false);
        if (Road == TRoad::Record)
            ApplyRecordStreams(*AInputInfo);

        try {
            TObject *Clip = Road == TRoad::Clip ? PlayClipFor(AVideoItem) : nullptr;
            Result = FFPlayer->Open(AFileName, Clip, Screen, nullptr, !Play, -1, -1);
            if (!Result && Road == TRoad::Name)
                FFileName.clear();
            if (Result) {
                if (TFFPlayer *P = FFPlayer->FFPlayer()) {
                    P->RequestRefresh();
                    P->RecreateScreen();
                }
            }
            if (Result && !Play) {
                FFPlayer->TogglePause();
                FFPlayer->Pause();
            }
            // The second player is needed for sound with more than two channels; if it cannot open
            // the file, the whole opening counts as failed.
            if (Result && FCountChannels > 2)
                Result = OpenAudioPlayer(AFileName, Play);
            RefreshMessageMetrics();
            if (Road == TRoad::Record)
                ApplyRecordAspect(*AInputInfo);
        } catch (...) {
            // An exception while opening is treated like a plain failure, so it also gets the
            // second attempt below.
            LogSwallowedException("TMyFFPlayer.OpenFile");
            Result = false;
        }
        FFPlayer->Pause();
        // Time answers from FCurPTS while no picture is shown, so the position of the previous
        // file must not remain here.
        FCurPTS = 0;
        FTagSeek = 0;

        if (!Result) {
            // Tag 0 means that no failure has been recorded yet. The first one sets it to 1 and
            // leaves without a message; a second one sets it back to 0 and goes on to the message,
            // so failures do not repeat silently without end.
            if (TimerOpenFile->Tag() == 0) {
                // Opening often fails once while a file is still being written: try once more.
                TimerOpenFile->SetTag(1);
                TimerOpenFile->SetEnabled(false);
                if (Road == TRoad::Record)
                    OInputInfo = AInputInfo;
                TimerOpenFile->SetEnabled(true);
                FOpening = false;
                return false;
            }
            TimerOpenFile->SetTag(0);
        } else {
            TimerOpenFile->SetTag(0);
            if (Road == TRoad::Record)
                ApplyRecordSubtitle(*AInputInfo);
            else
                FFPlayer->SetSubtitleStreamIndex(-1);
            // Gives the preview 20 ticks that are painted even while paused, about 1.1 seconds at
            // 55 ms each, so the first picture appears without playing.
            PreviewTimer->SetTag(20);
        }
        if (Road == TRoad::Record)
            ApplyRecordAudio(*AInputInfo);

        if (!Result) {
            ShowOpenFailure(QStringLiteral("(") + FFPlayer->LastErrMsg() + QStringLiteral(")"));
        } else {
            // Set after success alone; a record that failed would otherwise be taken for the one
            // already open, and a new attempt would be refused above.
            if (Road == TRoad::Record)
                FInputInfo = AInputInfo;
            if (!Play) {
                if (FFPlayer->DisableVideo() || FFPlayer->DisableDisplay()) {
                    FFPlayer->TogglePause();
                    FFPlayer->Pause();
                } else {
                    FFPlayer->Pause();
                }
            }
            if (Road != TRoad::Record) {
                // Read here, on the thread that opened the file.
                FFrameSize = TPoint{FFPlayer->FrameWidth(), FFPlayer->FrameHeight()};
            } else if (FEffectsEnabled && !AInputInfo->VideoStreams.empty()) {
                FFrameSize = TPoint{AInputInfo->VideoStreams[0].Width, AInputInfo->VideoStreams[0].Height};
            }
            if (FEffectsEnabled)
                PrepareEffectStack();
        }
    } catch (const std::exception &E) {
        ShowOpenFailure(FFPlayer->LastErrMsg() + QStringLiteral("\r\n") + QStringLiteral("Exception ") +
                        QString::fromUtf8(E.what()));
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.OpenFile");
    }

    FOpening = false;
    // The timer-painted image is kept for a turned, mirrored or forced preview whose image could
    // be prepared. In the other cases the image is hidden and the surface shown again, so the two
    // do not cover each other.
    const bool Turned =
        AngleRotate() != 0 || FPreviewTimerOn || (Road == TRoad::Clip && (HFlip() || VFlip()));
    if (Turned && SoftwarePreview && !FFPlayer->DisableVideo() && !FFPlayer->DisableDisplay() &&
        NoRotateApplyFilter) {
        PreviewTimer->SetTag(20);
        PreviewTimer->SetEnabled(true);
    } else {
        HidePreviewImage();
        if (FSurface && FVideoPanel)
            FSurface->SetVisible(true);
    }
    return Result;
}

void TMyFFPlayer::ShowOpenFailure(const QString &Extra)
{
    ShowMessageBox(MSG_FILE_NOT_OPEN + QStringLiteral("\r\n") + Extra, MB_ICONINFORMATION, QString());
}

// Opens the same file a second time for its sound alone and leaves it paused; PlayPause starts it
// when it is needed.
bool TMyFFPlayer::OpenAudioPlayer(const QString &Name, bool Play)
{
    FFAudioPlayer->DisableVideo = true;
    FFAudioPlayer->DisableDisplay = true;
    const bool Ok = FFAudioPlayer->Open(Name, nullptr, !Play);
    FFAudioPlayer->Pause();
    return Ok;
}

// Safe to repeat with no file open, which is how OpenRoad and the destructor use it. A failure
// while stopping is logged, and the record and the preview image are let go all the same.
void TMyFFPlayer::CloseFile()
{
    if (FFPlayer) {
        try {
            PreviewTimer->SetTag(0);
            PreviewTimer->SetEnabled(false);
            // A waiting request for the record being closed is dropped with it, or the timer would
            // open it again.
            if (OInputInfo == FInputInfo) {
                TimerOpenFile->SetEnabled(false);
                OInputInfo = nullptr;
            }
            // Volume and mute are read before the fade sets the player to 0 and are put back after
            // the stop, so the next file plays as the user left it. The call blocks its thread for
            // at least 100 ms.
            const bool OldMute = Mute();
            const int32_t OldVolume = FVolume;
            FFPlayer->SetAudioVolume(0);
            // Lets the sound fade out before the stop cuts it.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            FFPlayer->Stop(true);
            FFPlayer->SetAudioVolume(TAudioVolume(OldVolume));
            FVolume = OldVolume;
            SetMute(OldMute);
        } catch (...) {
            LogSwallowedException("TMyFFPlayer.CloseFile");
        }
    }
    // FFileName is left alone: for a file or clip OpenRoad has already set it to the coming name
    // when it calls this.
    FInputInfo = nullptr;
    HidePreviewImage();
}

// True when no opening is running and a record or file name is held, that is, when there is
// something to play; PreviewTimerTimer relies on it before painting.
bool TMyFFPlayer::Opening() const
{
    return !FOpening && (FInputInfo || !FFileName.isEmpty());
}

// ---- playback

bool TMyFFPlayer::Playing() const
{
    TPlayerCustom *P = FFMpegPlayer();
    if (!P)
        return false;
    const TPlayState S = P->PlayState();
    // A file of unknown or zero length does not count as playing, nor does anything while an
    // opening runs.
    return (S == psPlay || S == psResume) && Duration() > 0 && !FOpening;
}

bool TMyFFPlayer::Paused() const
{
    TPlayerCustom *P = FFMpegPlayer();
    return P && P->Paused();
}

// Toggles between playing and pausing, and starts over at the end of the file. There it pauses,
// seeks to 0 and arms BugRemoveTimer with Tag 0; 55 ms later the timer sets Tag 10 and calls this
// again, which resumes and puts the Tag back to 0. The short wait separates the seek from the
// resume.
void TMyFFPlayer::PlayPause()
{
    TPlayerCustom *P = FFMpegPlayer();
    if (!P || FOpening)
        return;
    // A pause asked for while the subtitle is being prepared is only noted in PrepPause, so that
    // frames keep reaching VideoHook until the preparation is done.
    if (Playing() && FPreparingSubtitle) {
        PrepPause = true;
        return;
    }
    try {
        // The second player gives the sound only for more than two channels at a speed other than
        // 1. In that case it is started with the main player and sought to its time to keep both
        // together.
        const bool Multi = FCountChannels > 2 && FPlaybackSpeed != 1;
        if (P->Paused() && Multi)
            FFAudioPlayer->Pause();
        TFFPlayer *C = ComponentPlayer();
        // The restart's own resume skips the end check: an end reported late would restart forever.
        if (BugRemoveTimer->Tag() != 10 && (P->PlayState() == psEnd || (C && C->EndOfStream()))) {
            // The mute state is carried across the pause and seek to the start, so a muted clip
            // stays muted when it begins again.
            const bool OldMute = P->Mute();
            P->Pause();
            FFAudioPlayer->Pause();
            Seek(0, true);
            P->SetMute(OldMute);
            BugRemoveTimer->SetTag(0);
            BugRemoveTimer->SetEnabled(true);
            return;
        }
        if (BugRemoveTimer->Tag() == 10) {
            P->Resume();
            if (Multi) {
                FFAudioPlayer->Resume();
                FFAudioPlayer->Seek(Time(), {}, false);
            }
        } else {
            P->TogglePause();
            if (Multi) {
                FFAudioPlayer->TogglePause();
                FFAudioPlayer->Seek(Time(), {}, false);
            } else if (!FFAudioPlayer->FileName().isEmpty()) {
                FFAudioPlayer->Pause();
            }
            // Toggling sets the frame hook afresh: it stays on for pan-zoom and goes off
            // otherwise, unless the check below turns it on for a subtitle.
            P->SetVideoHook(PanZoomApplied());
            PrepPause = false;
        }
        BugRemoveTimer->SetTag(0);
        if ((Playing() && FPreparingSubtitle) || PanZoomApplied())
            P->SetVideoHook(true);
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.PlayPause");
    }
}

void TMyFFPlayer::BugRemoveTimerTimer()
{
    BugRemoveTimer->SetEnabled(false);
    // Tag 0 means a restart is due. Setting it to 10 before the call tells PlayPause to skip its
    // end check.
    if (BugRemoveTimer->Tag() == 0) {
        BugRemoveTimer->SetTag(10);
        PlayPause();
    }
}

void TMyFFPlayer::Pause()
{
    if (TPlayerCustom *P = FFMpegPlayer()) {
        // With the hook on and a subtitle in preparation the main player runs on and the pause is
        // noted for later; the sound player is paused in either case.
        if (P->VideoHook() && FPreparingSubtitle) {
            PrepPause = true;
        } else {
            try {
                P->Pause();
            } catch (...) {
                LogSwallowedException("TMyFFPlayer.Pause");
            }
        }
    }
    FFAudioPlayer->Pause();
}

void TMyFFPlayer::Resume()
{
    // Goes through PlayPause so that a clip paused at its end starts over and the sound player
    // follows. A clip that is already playing is not touched, as PlayPause would pause it.
    if (TPlayerCustom *P = FFMpegPlayer(); P && P->Paused())
        PlayPause();
}

void TMyFFPlayer::Stop(bool AWait)
{
    if (TPlayerCustom *P = FFMpegPlayer()) {
        try {
            // The state is read again after the pause, since pausing may already have brought the
            // player to a stop.
            if (P->PlayState() != psStop)
                P->Pause();
            if (P->PlayState() != psStop)
                P->Stop(AWait);
            FFAudioPlayer->Pause();
            FFAudioPlayer->Stop(AWait);
        } catch (...) {
            LogSwallowedException("TMyFFPlayer.Stop");
        }
    }
    if (FVideoPanel) {
        FVideoPanel->SetTop(FVideoPanel->Top() - 1);
        FVideoPanel->SetTop(FVideoPanel->Top() + 1);
    }
}

void TMyFFPlayer::StepToNextFrame()
{
    if (TPlayerCustom *P = FFMpegPlayer())
        P->StepToNextFrame();
}

// Moves to Position in milliseconds and records it in FCurPTS and FTagSeek, which Time uses while
// no picture is shown. The preview Tag is 0 during the seek, so a paused preview does not repaint
// the old frame, and 20 afterwards, so it shows the new one. The sound player follows on a waiting
// seek alone.
void TMyFFPlayer::Seek(int64_t Position, bool WaitForSeekEnd)
{
    TPlayerCustom *P = FFMpegPlayer();
    if (!P)
        return;
    try {
        PreviewTimer->SetTag(0);
        const TPlayState S = P->PlayState();
        if (S == psEnd)
            P->Pause();
        // A seek still running is abandoned first, so that dragging a slider ends at its last
        // position instead of queuing up the ones before.
        if (P->Seeking())
            P->SeekAbort();
        P->Seek(Position, TSeekFlags{sfBackward}, WaitForSeekEnd);
        if (WaitForSeekEnd && FCountChannels > 2 && FPlaybackSpeed != 1)
            FFAudioPlayer->Seek(Position, {}, true);
        FCurPTS = Position;
        FTagSeek = 1;
        PreviewTimer->SetTag(20);
        if (S == psEnd)
            P->Pause();
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.Seek");
    }
}

void TMyFFPlayer::SeekAbort()
{
    TPlayerCustom *P = FFMpegPlayer();
    if (P && P->Seeking())
        if (TFFPlayer *C = ComponentPlayer())
            C->SeekAbort();
}

bool TMyFFPlayer::Seeking() const
{
    TPlayerCustom *P = FFMpegPlayer();
    return P && P->Seeking();
}

bool TMyFFPlayer::AudioOnlyDisplay() const
{
    return FFPlayer->DisableDisplay() || FFPlayer->DisableVideo();
}

// Gives the position held between 0 and Duration, so -40 reads as 0 and 10050 in a file of 10000
// as 10000. With sound alone the player's clock lags after a seek: after Seek(5000) the first read
// while playing returns 5000 and clears FTagSeek, and later reads follow the player. Not const,
// because reading while playing also updates FCurPTS.
int64_t TMyFFPlayer::Time()
{
    TPlayerCustom *P = FFMpegPlayer();
    if (!P)
        return 0;
    int64_t A = std::min(Duration(), std::max<int64_t>(P->CurrentPTS(), 0));
    const TPlayState S = P->PlayState();
    if (S == psPlay || S == psResume) {
        if (AudioOnlyDisplay() && ((A == 0 && FCurPTS > 0) || FTagSeek > 0))
            A = FCurPTS;
        FCurPTS = A;
        FTagSeek = 0;
        return A;
    }
    return AudioOnlyDisplay() ? FCurPTS : A;
}

int64_t TMyFFPlayer::Duration() const
{
    TPlayerCustom *P = FFMpegPlayer();
    if (!P)
        return 0;
    try {
        // A negative length reads as 0 and so does a failed query; Playing then answers false and
        // Time 0.
        return std::max<int64_t>(P->FileStreamInfo().Duration, 0);
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.Duration");
        return 0;
    }
}

int64_t TMyFFPlayer::FrameDuration() const
{
    TPlayerCustom *P = FFMpegPlayer();
    return P ? P->FrameDuration() : 0;
}

// The bitmap stays the player's own and can be null before the first frame; callers must not
// delete it.
TBitmap32 *TMyFFPlayer::CurrentFrame() const
{
    TPlayerCustom *P = FFMpegPlayer();
    if (!P)
        return nullptr;
    try {
        return P->CurrentFrame();
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.CurrentFrame");
        return nullptr;
    }
}

// ---- sound

bool TMyFFPlayer::Mute()
{
    // The player is the authority when there is one, and FMute is refreshed from it; for a DVD
    // source the last known value is returned.
    if (TPlayerCustom *P = FFMpegPlayer())
        FMute = P->Mute();
    return FMute;
}

void TMyFFPlayer::SetMute(bool Value)
{
    // Remembered before the checks, so the wish is kept even when no player can take it now.
    FMute = Value;
    TPlayerCustom *P = FFMpegPlayer();
    if (!P || P->Mute() == Value)
        return;
    try {
        P->SetMute(Value);
        FFAudioPlayer->SetMute(FPlaybackSpeed < 0.5 || FPlaybackSpeed > 2 ? false : Value);
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.SetMute");
    }
}

void TMyFFPlayer::SetVolume(int32_t Value)
{
    TPlayerCustom *P = FFMpegPlayer();
    if (!P || P->AudioVolume() == Value)
        return;
    try {
        // A changed volume also ends muting, while setting the value already in force returns
        // above and leaves mute as it is.
        FVolume = Value;
        P->SetAudioVolume(TAudioVolume(std::clamp(Value, 0, 255)));
        SetMute(false);
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.SetVolume");
    }
}

// ---- display

void TMyFFPlayer::SetVideoPanel(TPanel *Value)
{
    if (Value == FVideoPanel)
        return;
    // The surface belongs to the old panel: the back end keeps drawing there until the next open.
    if (FSurface)
        FSurface->SetVisible(false);
    // Just the pointer is dropped, as the old panel owns the control; DirectScreen makes a new
    // surface for the new panel at the next opening.
    FSurface = nullptr;
    FVideoPanel = Value;
}

bool TMyFFPlayer::DirectDrawMode() const
{
    return FFPlayer->VideoDriver() == vdDirectDraw;
}

void TMyFFPlayer::SetDirectDrawMode(bool Value)
{
    FFPlayer->SetVideoDriver(Value ? vdDirectDraw : vdDefault);
}

int32_t TMyFFPlayer::AngleRotate() const
{
    return FEffectsManager->GetAngleRotate();
}

bool TMyFFPlayer::HFlip() const
{
    // Without a mirror effect in the manager the answer is false, and SetHFlip ignores the
    // request.
    return FEffectsManager->FlipHEffect() && FEffectsManager->FlipHEffect()->Enabled;
}

bool TMyFFPlayer::VFlip() const
{
    return FEffectsManager->FlipVEffect() && FEffectsManager->FlipVEffect()->Enabled;
}

void TMyFFPlayer::SetAngleRotate(int32_t Value)
{
    // An unchanged angle returns early and leaves a running preview alone. A new one stops the
    // preview and clears its picture, so the old turn is not shown any longer; the timer is not
    // restarted here, OpenRoad does that for a turned picture.
    if (Value == AngleRotate())
        return;
    PreviewTimer->SetTag(0);
    PreviewTimer->SetEnabled(false);
    FEffectsManager->SetAngleRotate(Value);
    ClearPreviewBitmap();
    if (CurrentFrame())
        RefreshMessageMetrics();
}

void TMyFFPlayer::SetHFlip(bool Value)
{
    if (Value == HFlip() || !FEffectsManager->FlipHEffect())
        return;
    PreviewTimer->SetTag(0);
    PreviewTimer->SetEnabled(false);
    FEffectsManager->FlipHEffect()->Enabled = Value;
    ClearPreviewBitmap();
    if (CurrentFrame())
        RefreshMessageMetrics();
}

void TMyFFPlayer::SetVFlip(bool Value)
{
    if (Value == VFlip() || !FEffectsManager->FlipVEffect())
        return;
    PreviewTimer->SetTag(0);
    PreviewTimer->SetEnabled(false);
    FEffectsManager->FlipVEffect()->Enabled = Value;
    ClearPreviewBitmap();
    if (CurrentFrame())
        RefreshMessageMetrics();
}

void TMyFFPlayer::SetOnPosition(TPositionEvent Value)
{
    // The copy is kept before the move, as a moved-from handler can no longer be relied on.
    FPositionEvent = Value;
    FFPlayer->SetOnPosition(std::move(Value));
}

void TMyFFPlayer::SetOnFileOpen(TFileOpenEvent Value)
{
    FOnFileOpen = Value;
    FFPlayer->SetOnFileOpen(std::move(Value));
}

void TMyFFPlayer::UpdateScreenPosition()
{
    TPlayerCustom *P = FFMpegPlayer();
    if (!P || P->DisableVideo() || P->DisableDisplay())
        return;
    try {
        P->UpdateScreenPosition();
        if (TFFPlayer *C = ComponentPlayer())
            C->UploadScreen();
    } catch (...) {
        LogSwallowedException("TMyFFPlayer.UpdateScreenPosition");
    }
}

void TMyFFPlayer::ForceRefresh()
{
    if (TFFPlayer *C = ComponentPlayer()) {
        // The refresh is asked for only when the component has a play state; the screen is
        // recreated in either case.
        if (C->HasPlayState())
            C->RequestRefresh();
        C->RecreateScreen();
    }
}

void TMyFFPlayer::SetTriggerEventInMainThread(bool Value)
{
    FFPlayer->SetTriggerEventInMainThread(Value);
}

bool TMyFFPlayer::CopyCurrentBitmap(TBitmap32 &Target) const
{
    // VideoHook fills this bitmap under the same lock, so the copy is of one whole frame. Target
    // is left unchanged when no frame has been stored yet.
    std::lock_guard L(FCurrentBitmapLock);
    if (!FHasCurrentBitmap)
        return false;
    Target.Assign(FCurrentBitmap);
    return true;
}

void TMyFFPlayer::StateHandler(TObject *Sender, TPlayState APlayState)
{
    FPlayState = APlayState;
    if (FOnPlayState)
        FOnPlayState(Sender, APlayState);
}

void TMyFFPlayer::VideoHook(TObject *, TBitmap32 *ABitmap, int64_t, bool &AUpdate)
{
    // Frames are kept for CopyCurrentBitmap only when there is no panel to show them; with a panel
    // the copy for each frame is saved.
    if (ABitmap && !FVideoPanel) {
        std::lock_guard L(FCurrentBitmapLock);
        FCurrentBitmap.Assign(*ABitmap);
        FHasCurrentBitmap = true;
    }
    if (ABitmap && FPreparingSubtitle)
        MessageHook(ABitmap);
    // The player is told to take the bitmap back as changed only for pan-zoom shown on a panel.
    AUpdate = FVideoPanel && PanZoomApplied();
}

// ---- software preview

bool TMyFFPlayer::PreparePreviewImage()
{
    if (!FVideoPanel)
        return false;
    // An image left in an earlier panel stays there (that panel owns it).
    if (FImagePreview && FImagePreviewParent != FVideoPanel)
        FImagePreview = nullptr;
    if (!FImagePreview) {
        // The panel owns the image and frees it. FImagePreviewParent records which panel that is,
        // so that an image belonging to an earlier panel is not touched later.
        FImagePreview = new TImage32(FVideoPanel);
        FImagePreview->SetParent(FVideoPanel);
        FImagePreview->SetBitmapAlign(baCenter);
        FImagePreview->SetColor(FVideoPanel->Color());
        FImagePreview->SetRepaintMode(rmFull);
        FImagePreview->SetScaleMode(smResize);
        FImagePreview->Bitmap().SetSize(FImagePreview->Width(), FImagePreview->Height());
        FImagePreviewParent = FVideoPanel;
    }
    FImagePreview->SetAlign(alNone);
    FImagePreview->SetBounds(0, 0, FVideoPanel->Width() - 1, FVideoPanel->Height() - 1);
    FImagePreview->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    FImagePreview->SetVisible(true);
    return true;
}

void TMyFFPlayer::HidePreviewImage()
{
    // After a change of panel the pointer may refer to an image that went away with its old owner,
    // so the parent is compared before the image is used.
    if (FImagePreview && FImagePreviewParent == FVideoPanel)
        FImagePreview->SetVisible(false);
}

void TMyFFPlayer::ClearPreviewBitmap()
{
    if (FImagePreview && FImagePreviewParent == FVideoPanel) {
        FImagePreview->Bitmap().Clear(Color32(FVideoPanel ? FVideoPanel->Color() : clBlack));
        FImagePreview->Changed();
    }
}

void TMyFFPlayer::PreviewTimerTimer()
{
    TPlayerCustom *P = FFMpegPlayer();
    if (!P)
        return;
    TFFPlayer *C = ComponentPlayer();
    TBitmap32 B;
    int64_t Pts = -1;
    // Without a frame the method leaves before the timer is turned off, so the next tick tries
    // again.
    if (!C || !C->CopyCurrentFrame(B, Pts))
        return;
    // Off while the picture is worked on, so a slow frame cannot lead to overlapping ticks; it is
    // turned on again at the end.
    PreviewTimer->SetEnabled(false);
    // While playing each tick paints. While paused the picture is painted only as long as Tag is
    // above 0, which spares the work for a still picture.
    if (Opening() && (!P->Paused() || PreviewTimer->Tag() > 0)) {
        switch (AngleRotate()) {
        case 90:
            B.Rotate90();
            break;
        case 180:
            B.Rotate180();
            break;
        case 270:
        case -90:
            B.Rotate270();
            break;
        default:
            break;
        }
        FEffectsManager->OnOutputPaint(B, false);
        // Pixels that are not square are corrected by changing the picture's height: 720 by 576
        // shown at 16:9 becomes 720 by 405. Sizes that already agree with the ratio to 4 decimals
        // are left alone.
        const double Dar = P->FirstVideoStreamInfo().DisplayAspectRatio;
        if (Dar > 0 && FFrameSize.Y > 0 && !EquallyAspectRatio(Dar, FFrameSize.X, FFrameSize.Y, 4) &&
            B.Width() > 0 && B.Height() > 0) {
            // After a quarter turn the original width is the bitmap's height, so the other side is
            // corrected: 576 by 720 becomes 405 by 720.
            const int32_t A = AngleRotate();
            if (A == 0 || A == 180)
                ResizeBitmap32(&B, B.Width(), int32_t(std::lround(B.Width() / Dar)), false);
            else
                ResizeBitmap32(&B, int32_t(std::lround(B.Height() / Dar)), B.Height(), false);
        }
        if (B.Width() < 1 || B.Height() < 1 || !FImagePreview || FImagePreviewParent != FVideoPanel) {
            // Adds back the one taken off below, so a tick that could not show its picture does
            // not use up one of the paused repaints.
            PreviewTimer->SetTag(PreviewTimer->Tag() + 1);
        } else {
            FImagePreview->Bitmap().Assign(B);
            FImagePreview->Changed();
        }
    }
    PreviewTimer->SetEnabled(true);
    if (PreviewTimer->Tag() > 0)
        PreviewTimer->SetTag(PreviewTimer->Tag() - 1);
}

void TMyFFPlayer::TimerOpenFileTimer()
{
    // The timer is left running, so the request is tried again at each tick until the current
    // opening has ended.
    if (FOpening)
        return;
    TimerOpenFile->SetEnabled(false);
    TInputInfo *Info = OInputInfo;
    // Cleared before the opening, because OpenRoad may store the same record here again for a
    // second attempt, and clearing afterwards would lose it.
    OInputInfo = nullptr;
    if (!Info) {
        FFPlayer->SetVideoHook(false);
        return;
    }
    OpenFile(Info, false);
}
