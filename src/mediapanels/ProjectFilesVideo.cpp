// The media bin's still and video preview in the main window's preview area: selection, the
// inline player (reached through the host), its bar, steps, mute, frame save and full screen.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/StringTable.h"
#include "src/media/FFmpegOptions.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/mediapanels/ProjectFilesPreview.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

using namespace mediabin;

namespace
{

// The bar counts in milliseconds and the formatter takes microseconds, so 1500 is passed on as
// 1500000.
QString VideoTimeText(int64_t PositionMs)
{
    return FormatMicrosecondsTime(PositionMs * 1000, true, true);
}

// The 400 x 300 card shown for a photo that cannot be loaded.
QImage PhotoErrorCard(const QImage &StubIcon, const QFont &BaseFont)
{
    QImage Card(400, 300, QImage::Format_ARGB32);
    QPainter P(&Card);
    QLinearGradient G(0, 0, 0, 300);
    G.setColorAt(0, QColor(0xFE, 0xFE, 0xFE));
    G.setColorAt(1, QColor(0xEB, 0xD8, 0x90));
    P.fillRect(Card.rect(), G);
    const QString Text =
        QString(CAPTION_LOAD_PHOTO_ERROR).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QFont Font = BaseFont;
    // Takes the largest point size from 12 down whose text is narrower than 390 pixels, which
    // leaves at least 5 on either side of the card. If no size fits, the loop ends with size 1
    // still set. The line breaks were replaced above because the text is measured and drawn as one
    // line.
    for (int32_t Size = 12; Size >= 1; --Size) {
        Font.setPointSize(Size);
        if (QFontMetrics(Font).horizontalAdvance(Text) < 390)
            break;
    }
    P.setFont(Font);
    const int32_t TextH = QFontMetrics(Font).height();
    // Icon, a gap of 5 and the text are centred as one block. With an icon 64 high and text 16
    // high, Y is (300 - 64 - 16 - 5) / 2 = 107 and the text starts at 176.
    const int32_t Y = (300 - StubIcon.height() - TextH - 5) / 2;
    P.drawImage((400 - StubIcon.width()) / 2, Y, StubIcon);
    P.setPen(Qt::black);
    P.drawText(QRect(0, Y + StubIcon.height() + 5, 400, 300 - Y - (Y + StubIcon.height() + 5)),
               Qt::AlignHCenter | Qt::AlignTop, Text);
    return Card;
}

} // namespace

// Gives -1 for no selection and also for an index the grid has but FList does not, so callers may
// index FList after testing for a negative value alone.
int32_t TFrameProjectFiles::SelectedItem() const
{
    const int32_t I = ImageEnFiles->SelectedImage();
    return I >= 0 && I < FList.Count() ? I : -1;
}

int64_t TFrameProjectFiles::SeekTime() const
{
    return FTransport ? FTransport->SeekTime() : 0;
}

// Asks the host for the player on first need and keeps the pointer. The transport is made in the
// same step, which is why the handlers below test FPlayer alone before they use FTransport. If the
// host gives no player the result is null, and the next call with Create asks again.
TBinVideoPlayer *TFrameProjectFiles::VideoPlayer(bool Create)
{
    if (FPlayer || !Create)
        return FPlayer;
    FPlayer = FHost.BinVideoPlayer(true);
    if (FPlayer) {
        FPlayer->SetFrameVisible(false);
        // The callbacks are held by the player, which comes from the host and may outlast this
        // frame. Each one checks the weak pointer before it touches this, so an event that arrives
        // after FAlive has gone is dropped.
        const std::weak_ptr<int> Alive = FAlive;
        FPlayer->SetEvents(
            [this, Alive](int64_t PTS) {
                if (!Alive.expired())
                    PlayerPositionEvent(PTS);
            },
            [this, Alive](TPlayState State) {
                if (!Alive.expired())
                    PlayerStateEvent(State);
            });
        FTransport = std::make_unique<TBinVideoTransport>(*FPlayer);
        // The mute choice is kept in FVideo, so it also holds for a player that is created later.
        FTransport->SetMuted(FVideo.Muted);
    }
    return FPlayer;
}

// FVideo is the one record of how the bar and its buttons should look. Changing a field has no
// effect on screen until this call hands the record to the host, so a handler changes what it
// needs and publishes last.
void TFrameProjectFiles::PublishVideo()
{
    FHost.ShowVideoControls(FVideo);
}

void TFrameProjectFiles::UpdateVideoTime()
{
    FVideo.TimeText = VideoTimeText(FVideo.BarPosition);
}

// Needs a player: FPlayer is used without a test. It does not publish either, so the caller has to
// do that once its own changes are made.
void TFrameProjectFiles::PausePlayingVideo()
{
    FPlayer->Pause();
    FVideo.PlayFootageVisible = true;
    FVideo.PlayDown = false;
}

// Decides what the preview area shows for the new selection. No selection or a missing file gives
// the area back to the main player, several items leave the preview as it is, and sound goes its
// own way. For the rest a still is requested, and a video is also queued for opening.
void TFrameProjectFiles::ImageEnFilesImageSelect(TObject *, int32_t)
{
    // Switched off for every selection; VideoItemSelected turns it on again, so it does not keep
    // running for a photo.
    TimerVideoProgress->SetEnabled(false);
    ButtonDeleteUpdate();
    const int32_t I = SelectedItem();
    if (I < 0) {
        StopSound();
        FHost.PlayerShow();
        return;
    }
    if (FPlayer && !FPlayer->Paused())
        PausePlayingVideo();
    // Off here and on again below restarts the wait, so moving quickly through the bin loads the
    // preview of the item where the selection comes to rest. With several items selected it stays
    // off.
    TimerLoadPreview->SetEnabled(false);
    ImageEnFiles->Invalidate();
    if (ImageEnFiles->MultiSelectedImagesCount() > 1) {
        PublishVideo();
        return;
    }
    TimerLoadPreview->SetEnabled(true);
    TimerPlayVideo->SetEnabled(false);
    const TBinItem &Item = FList.Item(I);
    const int32_t Kind = BinKind(Item.Tag);
    if (Kind == bkAudio) {
        SoundItemSelected(Item);
        return;
    }
    StopSound();
    if (!QFileInfo(Item.Path).isFile()) {
        FHost.PlayerShow();
        return;
    }
    // Marks the preview area as held by the bin. The delayed preview and play timers do nothing
    // without it, and PreviewHandedBack clears it.
    FHoldsPreview = true;
    if (!ThreadFilePreview)
        ThreadFilePreview = std::make_unique<TThreadFilePreview>(static_cast<TBinStillHost &>(*this));
    ThreadFilePreview->Update();
    if (Kind == bkVideo) {
        VideoItemSelected(Item.Path);
    } else {
        // The player's picture has to go, or it would stay over the still of a photo.
        if (FPlayer)
            FPlayer->SetFrameVisible(false);
        FVideo.PlayFootageVisible = false;
        FVideo.BottomVisible = false;
    }
    PublishVideo();
}

// Shows the bar at once but leaves the opening to TimerLoadVideo, so the selection itself does not
// wait for the file.
void TFrameProjectFiles::VideoItemSelected(const QString &Path)
{
    FVideo.PlayFootageVisible = true;
    FVideo.PlayFootageEnabled = true;
    FVideo.BottomVisible = true;
    if (!FPlayer) {
        FVideo.PlayFootageVisible = false;
        VideoPlayer(true);
    }
    // A file that is already open and not stopped is kept, so selecting it again costs nothing.
    // Otherwise the timer is restarted with the new name and a fresh count of attempts; a name
    // still waiting from an earlier selection is overwritten and not opened.
    if (FPlayer && (FPlayer->FileName() != Path || FPlayer->State() == psStop)) {
        TimerLoadVideo->SetEnabled(false);
        FLastFileName = Path;
        FVideoOpenTries = 0;
        TimerLoadVideo->SetEnabled(true);
    }
    TimerVideoProgress->SetEnabled(true);
}

// Runs once per start and switches itself on again for a retry, until kVideoOpenAttempts is
// reached.
void TFrameProjectFiles::TimerLoadVideoTimer(TObject *)
{
    TimerLoadVideo->SetEnabled(false);
    if (FLastFileName.isEmpty() || !VideoPlayer(true))
        return;
    ++FVideoOpenTries;
    // A refused open still counts as success when the player already holds this very file.
    if (FPlayer->OpenFile(FLastFileName) || FPlayer->FileName() == FLastFileName) {
        // The player's duration is in microseconds and the bar's range in milliseconds: 12500000
        // becomes 12500.
        FVideo.BarMax = FPlayer->Duration() / 1000;
        FVideo.BarPosition = 0;
        UpdateVideoTime();
        PublishVideo();
        return;
    }
    if (FVideoOpenTries < kVideoOpenAttempts) {
        TimerLoadVideo->SetEnabled(true);
        return;
    }
    // A file the player cannot open: its still stays and play is off.
    if (AppLog)
        AppLog->LogW(QStringLiteral("The inline player cannot open %1").arg(FLastFileName));
    // With the name cleared, a later tick returns at the first test and does not try the same file
    // again.
    FLastFileName.clear();
    FVideo.PlayFootageVisible = true;
    FVideo.PlayFootageEnabled = false;
    PublishVideo();
}

void TFrameProjectFiles::StopVideo()
{
    TimerLoadVideo->SetEnabled(false);
    // Read before the player is stopped and hidden, so the last test goes by what was on screen on
    // entry.
    const bool WasShown = FHost.SoundPanelVisible() || FHost.StillPreviewVisible();
    if (FPlayer) {
        if (FPlayer->State() == psPlay || FPlayer->State() == psResume) {
            FPlayer->Pause();
            FVideo.PlayFootageVisible = true;
            FVideo.BottomVisible = true;
        }
        FVideo.PlayDown = false;
        FPlayer->PlayerStop();
        // Records that the player was stopped from code. The next drag of the bar reads and clears
        // it, and then does not start playback on release.
        FPlayerTag = true;
        FPlayer->SetFrameVisible(false);
        PublishVideo();
    }
    // The main player comes back only if a bin preview was showing and no item is left to show.
    // With an item still selected its still stays.
    if (WasShown && (FList.Count() == 0 || SelectedItem() < 0))
        FHost.PlayerShow();
}

void TFrameProjectFiles::PreviewHandedBack()
{
    if (!FHoldsPreview)
        return;
    // Cleared before StopVideo runs, so another call, even one made from inside it, returns at
    // once.
    FHoldsPreview = false;
    TimerLoadPreview->SetEnabled(false);
    TimerPlayVideo->SetEnabled(false);
    StopVideo();
}

void TFrameProjectFiles::PlayVideo()
{
    const int32_t I = SelectedItem();
    if (I >= 0 && QFileInfo(FList.Item(I).Path).isFile())
        StartPlayVideoFile(FList.Item(I).Path);
}

// Plays a file from the start or, when the bar is already shown and a player exists, acts as a
// press of the play button. In that case a second call pauses the video.
void TFrameProjectFiles::StartPlayVideoFile(const QString &Path)
{
    if (FDragging)
        return;
    if (!QFileInfo(Path).isFile()) {
        // Synchronize runs StopVideo on the main thread and waits for it, because it changes
        // controls.
        TThread::Synchronize(nullptr, [this] { StopVideo(); });
        return;
    }
    if (FVideo.BottomVisible && FPlayer) {
        ButtonVideoPlayClick(this);
        return;
    }
    FVideo.PlayFootageVisible = false;
    if (!VideoPlayer(true))
        return;
    if ((FPlayer->State() == psPlay || FPlayer->State() == psResume) && FPlayer->FileName() != Path) {
        FPlayer->Pause();
        FPlayer->PlayerStop();
        FPlayerTag = true;
    }
    bool Start = true;
    // A file that is open and running or paused is only rewound. Another file, one still loading
    // or a stopped player needs a fresh open, and the delayed open is cancelled first so that it
    // cannot open a file over this one.
    if (FPlayer->FileName() != Path || FPlayer->Loading() || FPlayer->State() == psStop) {
        TimerLoadVideo->SetEnabled(false);
        FLastFileName = Path;
        Start = FPlayer->OpenFile(Path);
        if (Start)
            FVideo.BarMax = FPlayer->Duration() / 1000;
    } else {
        FPlayer->Pause();
        FPlayer->Seek(0, true);
    }
    if (Start) {
        // Mute counts only while the bar with its mute button is visible. With Muted set and the
        // bar hidden, the video plays with sound.
        FPlayer->SetMute(FVideo.BottomVisible && FVideo.Muted);
        FPlayer->SetFrameVisible(true);
        FPlayer->PlayerResume();
        FVideo.PlayDown = true;
    }
    PublishVideo();
}

// A toggle between playing and paused. The bar, frame saving and the full-screen switch call it as
// well as the button, so a pause and a later resume are two calls to the same method. It does
// nothing while a file is opening or when the selected item is not a video.
void TFrameProjectFiles::ButtonVideoPlayClick(TObject *)
{
    const int32_t I = SelectedItem();
    if (I < 0 || BinKind(FList.Item(I).Tag) != bkVideo || !FPlayer || FPlayer->OpeningFile())
        return;
    if (AppLog)
        AppLog->LogI(QStringLiteral("TFrameProjectFiles.ButtonVideoPlayClick bgn"));
    const QString Path = FList.Item(I).Path;
    if (!FPlayer->Paused()) {
        PausePlayingVideo();
    } else if (PanelProjectFiles->Visible() && QFileInfo(Path).isFile()) {
        if (FPlayer->FileName() != Path || FPlayer->State() == psStop) {
            if (FPlayer->FileName() != Path) {
                TimerLoadVideo->SetEnabled(false);
                FLastFileName = Path;
                if (!FPlayer->OpenFile(Path)) {
                    PublishVideo();
                    return;
                }
                FVideo.BarMax = FPlayer->Duration() / 1000;
            }
        }
        FPlayer->SetMute(FVideo.BottomVisible && FVideo.Muted);
        // Less than one and a half frames before the end counts as the end. At 40000 microseconds
        // a frame that is 60 ms, so with a BarMax of 10000 play starts over from position 9940 on.
        const int64_t NearEnd =
            FVideo.BarMax - static_cast<int64_t>(std::trunc(FPlayer->FrameDuration() * 1.5 / 1000));
        if (FPlayer->State() == psEnd || FVideo.BarPosition >= NearEnd) {
            FVideo.BarPosition = 0;
            UpdateVideoTime();
            // A seek that is already running is left to finish and no second one is stacked on it.
            if (!FPlayer->Seeking())
                FPlayer->Seek(0, true);
        }
        FPlayer->SetFrameVisible(true);
        FPlayer->PlayerResume();
        FVideo.PlayDown = true;
        FVideo.PlayFootageVisible = false;
    }
    PublishVideo();
    if (AppLog)
        AppLog->LogI(QStringLiteral("TFrameProjectFiles.ButtonVideoPlayClick end"));
}

// Stops and hides the player but, unlike StopVideo, leaves the delayed open running and does not
// give the area back to the main player.
void TFrameProjectFiles::PauseVideo()
{
    if (!FPlayer)
        return;
    // PlayDown is tested too, because the button can still be down while the player already
    // reports a pause.
    if (!FPlayer->Paused() || FVideo.PlayDown)
        PausePlayingVideo();
    FPlayer->PlayerStop();
    FPlayerTag = true;
    FPlayer->SetFrameVisible(false);
    PublishVideo();
}

void TFrameProjectFiles::HideFilePreview()
{
    if (FPlayer)
        FPlayer->SetFrameVisible(false);
    FVideo.PlayFootageVisible = false;
    FVideo.BottomVisible = false;
    PublishVideo();
    StopVideo();
}

void TFrameProjectFiles::TimerPlayVideoTimer(TObject *)
{
    TimerPlayVideo->SetEnabled(false);
    if (!FHoldsPreview)
        return;
    // With no single selection, the first of several selected items is played. That index does not
    // come from SelectedItem, so it is checked against FList again below.
    int32_t I = SelectedItem();
    if (I < 0 && ImageEnFiles->MultiSelectedImagesCount() > 0)
        I = ImageEnFiles->MultiSelectedImages().front();
    if (I >= 0 && I < FList.Count() && QFileInfo(FList.Item(I).Path).isFile())
        StartPlayVideoFile(FList.Item(I).Path);
}

void TFrameProjectFiles::TimerLoadPreviewTimer(TObject *)
{
    const int32_t I = SelectedItem();
    if (I < 0)
        return;
    TimerLoadPreview->SetEnabled(false);
    if (FHoldsPreview)
        ShowPhotoPreview(I);
}

// Loads the picture on the calling thread and hands it to the host as a still. Only items with tag
// 0 or 10 get that far; for others just the play button's state is published.
void TFrameProjectFiles::ShowPhotoPreview(int32_t Index)
{
    // Reads the selection at each call and ignores Index, so the button state set at the end
    // follows the item selected by then.
    const auto IsVideo = [this] {
        const int32_t I = SelectedItem();
        return I >= 0 && BinKind(FList.Item(I).Tag) == bkVideo;
    };
    FVideo.PlayFootageEnabled = IsVideo();
    if (Index < 0 || Index >= FList.Count() || (FList.Item(Index).Tag != 0 && FList.Item(Index).Tag != 10)) {
        PublishVideo();
        return;
    }
    if (FPlayer) {
        FPlayer->PlayerStop();
        FPlayerTag = true;
    }
    const QString Path = FList.Item(Index).Path;
    if (!QFileInfo(Path).isFile())
        return;
    QImage Shown;
    try {
        // Read no larger than the preview needs, at least full-HD tall.
        const int32_t H = std::max(FHost.StillHeight(), 1080);
        TBitmap32 Bitmap;
        // The width limit is eight times the height, so a wide panorama is not shrunk below the
        // needed height: at 1080 it may be up to 8640 wide.
        const QString Error = LoadPictureFitted(&Bitmap, Path, H * 8, H);
        // Bitmap ends with the try block while Shown is tested after it, so Shown gets pixels of
        // its own. A file that cannot be read yields the error card, which has a size and
        // therefore brings up no message.
        if (Error.isEmpty() && !Bitmap.Empty())
            Shown = Bitmap.Image().copy();
        else
            Shown = PhotoErrorCard(FStubs[bkPhoto], Font().ToQFont());
        FHost.ShowStill(Shown);
    } catch (const std::exception &E) {
        LogSwallowedException("TFrameProjectFiles.ShowPhotoPreview", QString::fromUtf8(E.what()));
        // Emptied so that the size test below reports the failure, even if the picture had loaded
        // and the exception came from showing it.
        Shown = QImage();
    }
    if (Shown.width() <= 0 || Shown.height() <= 0)
        FHost.ShowMessage(MSG_ERR_OPEN_PREVIEW, MB_ICONINFORMATION);
    FVideo.PlayFootageEnabled = IsVideo();
    PublishVideo();
}

// Also called directly by the step buttons, with FStepping set, since a paused player would
// otherwise skip the time update.
void TFrameProjectFiles::TimerVideoProgressTimer(TObject *)
{
    if (!FPlayer || FBarDragging)
        return;
    try {
        if (!FPlayer->Paused() || FVideo.PlayDown || FStepping) {
            const int64_t P = std::max<int64_t>(0, FPlayer->CurrentTime());
            // While PlayDown is set the position comes from PlayerPositionEvent and is not touched
            // here. Otherwise it is held to the range: a time of 10005000 with a BarMax of 10000
            // gives 10000. With no known length the limit is left out.
            if (!FVideo.PlayDown && !FPlayer->Seeking() && !FPlayer->OpeningFile())
                FVideo.BarPosition = FVideo.BarMax > 0 ? std::min(P / 1000, FVideo.BarMax) : P / 1000;
            UpdateVideoTime();
        }
        // While a file is opening, the step buttons keep their last state, as position and length
        // may belong to different files.
        if (!FPlayer->OpeningFile()) {
            FVideo.BackEnabled = FVideo.BarPosition > 0;
            FVideo.NextEnabled = FVideo.BarPosition < FVideo.BarMax;
        }
        PublishVideo();
    } catch (const std::exception &E) {
        LogSwallowedException("TFrameProjectFiles.TimerVideoProgressTimer", QString::fromUtf8(E.what()));
    }
}

// Moves the bar during playback. Events are ignored during a drag, or the thumb would jump back
// from under the mouse; during a seek or an open only the bar position is held back.
void TFrameProjectFiles::PlayerPositionEvent(int64_t PTS)
{
    if (FBarDragging || !FPlayer)
        return;
    if (FPlayer->State() == psPlay || FPlayer->State() == psResume)
        FVideo.PlayFootageVisible = false;
    if (!FPlayer->Seeking() && !FPlayer->OpeningFile())
        FVideo.BarPosition = PTS / 1000;
    UpdateVideoTime();
    PublishVideo();
}

// Acts on the end of the file alone. Pause and play need nothing here, because the methods that
// cause them set the FVideo fields themselves.
void TFrameProjectFiles::PlayerStateEvent(TPlayState State)
{
    if (State != psEnd || !FPlayer)
        return;
    FVideo.PlayDown = false;
    FVideo.PlayFootageVisible = true;
    FPlayer->Pause();
    FVideo.BarPosition = 0;
    UpdateVideoTime();
    PublishVideo();
    // Back to the start a moment later, outside the player's own call.
    FTransport->BarMoving(0);
}

// Pauses for the length of the drag and tells the transport whether playback should go on
// afterwards. BarEnd gives that answer back on release.
void TFrameProjectFiles::ProgressBarVideoChangePosBegin(int64_t PositionMs)
{
    if (!FPlayer)
        return;
    bool ResumeAfter = false;
    // A player stopped from code is not resumed, even if PlayDown says otherwise.
    if (FPlayerTag) {
        FPlayerTag = false;
        PausePlayingVideo();
    } else if (!FPlayer->Paused() || FVideo.PlayDown) {
        ResumeAfter = true;
        PausePlayingVideo();
    }
    FVideo.PlayFootageVisible = false;
    // From here until the release, position events and the progress timer leave the bar alone.
    FBarDragging = true;
    FVideo.BarPosition = PositionMs;
    UpdateVideoTime();
    PublishVideo();
    FTransport->BarBegin(PositionMs, ResumeAfter);
}

// The thumb and the time text follow at once; when to seek is left to the transport.
void TFrameProjectFiles::ProgressBarVideoChangePosMoving(int64_t PositionMs)
{
    if (!FPlayer)
        return;
    FVideo.BarPosition = PositionMs;
    UpdateVideoTime();
    PublishVideo();
    FTransport->BarMoving(PositionMs);
}

void TFrameProjectFiles::ProgressBarVideoChangePosEnd(int64_t PositionMs)
{
    if (!FPlayer)
        return;
    FVideo.BarPosition = PositionMs;
    UpdateVideoTime();
    const bool Resume = FTransport->BarEnd(PositionMs);
    // Cleared before playback resumes, so the first position events can move the bar again. If the
    // thumb was dropped within the last frame and a half, the click starts the video from 0.
    FBarDragging = false;
    if (Resume) {
        ButtonVideoPlayClick(this);
    } else {
        FVideo.PlayFootageVisible = true;
        PublishVideo();
    }
}

void TFrameProjectFiles::SeekTimerTimer(TObject *)
{
    if (FTransport)
        FTransport->SeekTimerTimer();
}

// Needs a known frame length and a position above zero. A playing video is paused first, so the
// step starts from a standing picture.
void TFrameProjectFiles::ButtonBackVideoStepClick(TObject *)
{
    if (!FPlayer || FPlayer->FrameDuration() <= 0 || FVideo.BarPosition <= 0)
        return;
    if (FPlayer->State() == psPlay || FPlayer->State() == psResume)
        PausePlayingVideo();
    FTransport->StepBack(FVideo.BarPosition);
    // Lets the progress handler refresh the bar although the player is paused. That handler
    // catches standard exceptions itself, so the flag is cleared again after one.
    FStepping = true;
    TimerVideoProgressTimer(this);
    FStepping = false;
}

void TFrameProjectFiles::ButtonNextVideoStepClick(TObject *)
{
    if (!FPlayer || FVideo.BarPosition >= FVideo.BarMax)
        return;
    if (FPlayer->State() == psPlay || FPlayer->State() == psResume)
        PausePlayingVideo();
    FTransport->StepNext(FVideo.BarPosition, FVideo.BarMax);
    FStepping = true;
    TimerVideoProgressTimer(this);
    FStepping = false;
}

// The transport's answer is stored in FVideo, so the button, the play methods and a player made
// later use the same value.
void TFrameProjectFiles::ButtonMuteTitleClick(TObject *)
{
    if (!FPlayer)
        return;
    FVideo.Muted = FTransport->ToggleMute();
    PublishVideo();
}

void TFrameProjectFiles::ButtonTitleFrameSaveClick(TObject *)
{
    // Off while the file dialog is open, so a second save cannot start on top of this one. It is
    // switched on again after the catch block, so a failed save does not leave it off.
    FVideo.FrameSaveEnabled = false;
    PublishVideo();
    const bool WasPlaying = !FPlayer || !FPlayer->Paused();
    try {
        if (WasPlaying)
            ButtonVideoPlayClick(this);
        const QImage Picture = FHost.PreviewPicture();
        if (Picture.width() > 0 && Picture.height() > 0) {
            // The offered name is built from the video's name and the position, turned from
            // milliseconds into microseconds.
            const QString Offered =
                FrameSaveFileName(FPlayer ? FPlayer->FileName() : QString(), FVideo.BarPosition * 1000);
            const QString Chosen = FHost.ChooseFrameFile(Offered);
            if (!Chosen.isEmpty()) {
                const QString Ext = QFileInfo(Chosen).suffix().toLower();
                // The writer picks the format by the extension; a bitmap is written as one.
                const bool Ok =
                    Ext == QLatin1String("bmp") ? Picture.save(Chosen, "BMP") : Picture.save(Chosen);
                if (Ok)
                    FHost.ReportSavedFrame(Chosen);
                else
                    FHost.ShowMessage(
                        MSG_ERR_SAVE_IMAGE + QLatin1Char('\n') +
                            QStringLiteral("EFCreateError - Cannot create file \"%1\"").arg(Chosen),
                        MB_ICONEXCLAMATION);
            } else if (WasPlaying) {
                // Playback goes on only when the dialog was cancelled; after a save the video
                // stays paused at that frame.
                ButtonVideoPlayClick(this);
            }
        }
    } catch (const std::exception &E) {
        FHost.ShowMessage(MSG_ERR_SAVE_IMAGE + QLatin1Char('\n') + QStringLiteral("Exception - ") +
                              QString::fromUtf8(E.what()),
                          MB_ICONEXCLAMATION);
    }
    FVideo.FrameSaveEnabled = true;
    PublishVideo();
}

void TFrameProjectFiles::ButtonPlayFullScreenTitleClick(TObject *)
{
    if (ButtonPlayFullScreenTitleEnabled)
        SetPreviewFullScreen(!FHost.FullScreenPlayer());
}

// Pauses around the change of window and resumes afterwards. The host is called only if the state
// really changes, so asking twice for the same state is harmless.
void TFrameProjectFiles::SetPreviewFullScreen(bool On)
{
    if (!FPlayer)
        return;
    const bool WasPlaying = FVideo.PlayDown;
    if (WasPlaying)
        ButtonVideoPlayClick(this);
    try {
        if (FHost.FullScreenPlayer() != On)
            FHost.SetFullScreenPlayer(On);
    } catch (const std::exception &E) {
        LogSwallowedException("TFrameProjectFiles.SetPreviewFullScreen", QString::fromUtf8(E.what()));
    }
    // Also reached when the switch threw, so a video that was playing is started again either way.
    if (WasPlaying)
        ButtonVideoPlayClick(this);
}
