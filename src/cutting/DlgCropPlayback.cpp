// The crop dialog's picture and play bar: the preview tick that copies the shown picture (a still
// picture, or the clip player's frame) turned and mirrored into the view, and playing and seeking
// a video.
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/CropMaths.h"
#include "src/cutting/DlgCrop.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/media/DecoderFactory.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/LayerTrack.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <typeinfo>

// Both halves use the same FHourOut, so position and total share one format; OpenVideo sets the
// flag before its first call here.
void TFormCrop::ShowTimeSeconds(int64_t PositionSec, int64_t TotalSec)
{
    LabelTime->SetCaption(SecToTimeStr(PositionSec, FHourOut) + QStringLiteral(" / ") +
                          SecToTimeStr(TotalSec, FHourOut));
}

// Takes the longest text the label will show, so the layout stays put while the time runs. The
// order matters: the panel's width gives its left edge, and that edge gives the bar's width. A 90
// pixel text in a 600 pixel wide bottom panel gives width 100 and left 495; a bar starting at 60
// then gets 430.
void TFormCrop::SizeTimeLabel(const QString &Longest)
{
    const QFontMetrics metrics(LabelTime->Widget()->font());
    ImageTimeBg->SetWidth(metrics.horizontalAdvance(Longest) + 10);
    ImageTimeBg->SetLeft(PanelPlayerBottom->Width() - ImageTimeBg->Width() - 5);
    LabelTime->SetAutoSize(false);
    LabelTime->SetLeft(0);
    LabelTime->SetWidth(ImageTimeBg->Width());
    ProgressBar->SetWidth(ImageTimeBg->Left() - ProgressBar->Left() - 5);
}

// Loads the file of the video clip or video layer into Player, then sets up the time label, the
// bar and the effects. The bar and the buttons go dead first, so a failed open leaves them that
// way. The maxima of CropWEdit and CropHEdit must already hold the shown picture's size.
bool TFormCrop::OpenVideo()
{
    ProgressBar->SetEnabled(false);
    ButtonPlay->SetEnabled(false);
    ButtonStop->SetEnabled(false);
    ProgressTimer->SetEnabled(false);
    bool opened = false;
    try {
        QString file;
        if (FVideoItem) {
            if (auto *video = dynamic_cast<TVideoItemFile *>(FVideoItem))
                file = video->VideoFile;
            IsDVD = IsOpenDvdSource(file);
        } else if (FVideoLayerTrack) {
            IsDVD = false;
            file = FVideoLayerTrack->VideoFileName;
        }
        // A file the player already holds is not opened again, and the result then stays false.
        if (!file.isEmpty() && Player->FileName() != file)
            opened = Player->OpenFile(file, false);
        Player->ForceRefresh();
        Player->UpdateScreenPosition();
        if (opened)
            Player->Seek(0, true);
        const int64_t duration = Player->Duration();
        // Microseconds: the int64_t cast is needed because 3600 * 1000000 is more than a 32-bit
        // int holds.
        FHourOut = duration > int64_t(3600) * 1000000;
        const QString total = SecToTimeStr(duration / 1000000, FHourOut);
        SizeTimeLabel(total + QStringLiteral(" / ") + total);
        ShowTimeSeconds(Player->Time() / 1000000, duration / 1000000);
    } catch (const Exception &E) {
        // After the message the rest of the setup is skipped: the bar's range, the player size,
        // the effects' Prepare and the redraw request.
        ShowMessageBoxStyled(MSG_FILE_NOT_OPEN + QStringLiteral("\r\n") + QString::fromLatin1(E.ClassName()) +
                                 QStringLiteral(" :") + E.Message(),
                             48, QString(), nullptr);
        return opened;
    }
    // The bar counts milliseconds, the player microseconds: a duration of 90500000 gives a Max of
    // 90500. Code that passes a position between them multiplies or divides by 1000.
    ProgressBar->SetMax(std::max<int64_t>(Player->Duration() / 1000, 0));
    PlayerSizeX = CropWEdit->MaxValue();
    PlayerSizeY = CropHEdit->MaxValue();
    ManagerEffect->Prepare({PlayerSizeX, PlayerSizeY});
    if (opened) {
        PreviewImage->Bitmap().SetSize(PlayerSizeX, PlayerSizeY);
        ProgressBar->SetEnabled(true);
        ButtonPlay->SetEnabled(true);
    }
    // The timer's Tag counts the redraws still owed. One is enough to bring a picture up while
    // nothing plays.
    PreviewTimer->SetTag(1);
    if (PlayerDriven())
        ProgressTimer->SetEnabled(true);
    return opened;
}

// Draws while something plays or while Tag is above zero, and takes one off Tag after each tick
// that gets that far. Handlers that change the picture at rest therefore set Tag instead of
// drawing themselves.
void TFormCrop::PreviewTimerTimer(TObject *)
{
    // PlayerDriven is also true for a picture layer, as there is no FVideoItem; FLayerTrack tells
    // that case apart, and its picture comes from BitMapPhoto.
    const bool video = PlayerDriven() && !FLayerTrack;
    if (PlayerDriven()) {
        try {
            if (Player->FileName().isEmpty() && !(FVyqLayer && FLayerTrack))
                return;
        } catch (const Exception &) {
            LogSwallowedException("TFormCrop.PreviewTimerTimer", QString());
            // If the player cannot even be asked for its file name, the ticks stop instead of
            // failing again each time.
            PreviewTimer->SetEnabled(false);
            return;
        }
    }
    // Leaves Tag and the timer as they are, so a redraw asked for during a seek is kept for a
    // later tick.
    if (video && Player->Seeking())
        return;
    // Off while this tick works. It is switched on again after the try block, so an exception in
    // the drawing does not end the preview.
    PreviewTimer->SetEnabled(false);
    bool wantedFrameMissing = false;
    try {
        bool draw;
        if (video)
            draw = Player->FFMpegPlayer() && (Player->Playing() || PreviewTimer->Tag() > 0);
        else
            draw = PlayState == psPlay || PreviewTimer->Tag() > 0;
        if (draw) {
            TBitmap32 picture;
            if (!video) {
                // A copy, because the turn below works in place; turning BitMapPhoto itself would
                // turn it once more with each draw.
                picture.Assign(*BitMapPhoto);
            } else {
                // The source size: the edits' maxima, turned back for a quarter turn.
                const bool quarter = IsQuarterTurn(RotateItemIndex);
                // For a picture shown as 1080 by 1920 after a quarter turn, the maxima are 1080
                // and 1920, and the source size comes out as 1920 by 1080.
                const int32_t sw = quarter ? CropHEdit->MaxValue() : CropWEdit->MaxValue();
                const int32_t sh = quarter ? CropWEdit->MaxValue() : CropHEdit->MaxValue();
                const TBitmap32 *current = Player->CurrentFrame();
                if (current && current->Width() > 0) {
                    picture.Assign(*current);
                    if (picture.Width() != sw || picture.Height() != sh)
                        ResizeBitmap32(&picture, sw, sh, false);
                } else {
                    // No frame yet: Tag climbs to at most 3 and is not lowered below, so later
                    // ticks try again. Once a frame arrives, the count runs down through ordinary
                    // draws.
                    wantedFrameMissing = true;
                    if (PreviewTimer->Tag() < 3)
                        PreviewTimer->SetTag(PreviewTimer->Tag() + 1);
                }
            }
            if (!picture.Empty()) {
                // The turn comes before the effects, since OpenVideo prepared ManagerEffect with
                // the size of the picture as shown.
                TurnPictureForDisplay(picture, RotateItemIndex, HFlip, VFlip);
                if (video)
                    ManagerEffect->OnOutputPaint(picture, false);
                PreviewImage->Bitmap().SetSize(picture.Width(), picture.Height());
                PreviewImage->Bitmap().Draw(0, 0, picture);
                PreviewImage->SetBitmapAlign(baCenter);
                PreviewImage->Changed();
            }
        }
    } catch (const Exception &) {
        LogSwallowedException("TFormCrop.PreviewTimerTimer", QString());
    }
    PreviewTimer->SetEnabled(true);
    if (PreviewTimer->Tag() > 0 && !wantedFrameMissing)
        PreviewTimer->SetTag(PreviewTimer->Tag() - 1);
}

// Toggles between playing and pausing. A GIF runs by its reader's Animate flag, with TimerGifPlay
// moving the bar; a video runs through Player. For a still picture only the button states are
// refreshed.
void TFormCrop::ButtonPlayClick(TObject *)
{
    if (Gif) {
        if (Gif->Animate()) {
            Gif->SetAnimate(false);
            PlayState = psPause;
            TimerGifPlay->SetEnabled(false);
        } else {
            Gif->SetAnimate(true);
            PlayState = psPlay;
            TimerGifPlay->SetEnabled(true);
        }
    } else if (PlayerDriven() && !FLayerTrack) {
        // A player that is not playing counts as paused, so the click also starts one that has not
        // played yet.
        if (Player->Paused() || !Player->Playing()) {
            Player->PlayPause();
            PlayState = psPlay;
            ProgressTimer->SetEnabled(true);
            Player->SetMute(false);
        } else {
            Player->Pause();
            PlayState = psPause;
        }
    }
    ButtonPlay->SetDown(PlayState == psPlay);
    ButtonStop->SetEnabled(ButtonPlay->Enabled());
}

void TFormCrop::ButtonStopClick(TObject *)
{
    if (Gif && Gif->Animate()) {
        // The frame on show stays.
        Gif->SetAnimate(false);
        PlayState = psPause;
        TimerGifPlay->SetEnabled(false);
    }
    Player->Pause();
    ButtonPlay->SetDown(false);
    ProgressBar->SetPosition(ProgressBar->Min());
    if (PlayerDriven()) {
        if (Player->Paused())
            Player->SetMute(true);
        // The bar's milliseconds become the player's microseconds.
        Player->Seek(ProgressBar->Min() * 1000, true);
        PlayState = psPause;
        // Playback is paused now, so the picture at the start needs its own redraw request.
        PreviewTimer->SetTag(1);
    }
}

// Moves the bar and the label to a position in microseconds. It serves as the player's event and
// is also called directly by the drag handlers, which show the target before the seek is made.
void TFormCrop::OnPlayerPosition(TObject *, int64_t Position)
{
    if (!Player)
        return;
    // During a seek the reported positions are ignored, so they do not pull the bar away from
    // where the user put it.
    if (!Player->Seeking()) {
        const int64_t duration = Player->Duration();
        ShowTimeSeconds(Position / 1000000, duration / 1000000);
        LabelTime->Repaint();
        // An unknown or zero length would mean dividing by zero. Otherwise the share is scaled to
        // the bar: 30 s of 120 s with a Max of 120000 gives 30000.
        if (duration <= 0)
            ProgressBar->SetPosition(0);
        else
            ProgressBar->SetPosition(
                int64_t(std::nearbyint(double(Position) / double(duration) * double(ProgressBar->Max()))));
    }
    if (!Player->Paused())
        Player->SetMute(false);
}

void TFormCrop::OnPlayerPlayState(TObject *, TPlayState State)
{
    PlayState = State;
    if (State == psEnd && ButtonPlay->Down()) {
        ButtonPlayClick(ButtonPlay);
        // Set before the timer starts, because SeekTimer_Timer seeks to whatever FSeekPosition
        // holds when it fires.
        FSeekPosition = 0;
        OnPlayerPosition(nullptr, 0);
        // The video returns to its start a moment later.
        SeekTimer_->SetEnabled(false);
        SeekTimer_->SetEnabled(true);
    }
    if (State != psPlay && State != psResume) {
        // The preview tick stops drawing when playback does, so one more draw is owed to show the
        // frame it stopped on.
        PreviewTimer->SetTag(PreviewTimer->Tag() + 1);
        if (PlayerDriven())
            ProgressTimer->SetEnabled(true);
    }
}

// Keeps the buttons in step with the player while it plays; the bar itself is moved by
// OnPlayerPosition.
void TFormCrop::ProgressTimerTimer(TObject *)
{
    if (!Showing() || !Player->Opening() || !Player->Playing())
        return;
    ProgressTimer->SetEnabled(false);
    ButtonPlay->SetDown(Player->Playing());
    ButtonStop->SetEnabled(ButtonPlay->Enabled());
    if (PlayerDriven())
        ProgressTimer->SetEnabled(true);
}

void TFormCrop::ProgressBarChangePosBegin(TObject *, TMovingState, int64_t NewPosition)
{
    if (Gif) {
        // The bar's Tag remembers whether the GIF was running, so that the end of the drag can
        // resume it. It must be read before SetAnimate(false).
        ProgressBar->SetTag(Gif->Animate() ? 1 : 0);
        if (Gif->Animate()) {
            Gif->SetAnimate(false);
            ShowGifFrame(GifFrameAtTime(NewPosition));
        }
        return;
    }
    ProgressTimer->SetEnabled(false);
    // Read before Pause for the same reason: afterwards Playing would no longer tell the state
    // before the drag.
    ProgressBar->SetTag(Player->Playing() ? 1 : 0);
    Player->Pause();
    FSeekPosition = NewPosition * 1000;
    OnPlayerPosition(nullptr, FSeekPosition);
    // Off and on restarts the interval. Each further move does the same, so the costly seek waits
    // until the drag rests.
    SeekTimer_->SetEnabled(false);
    SeekTimer_->SetEnabled(true);
}

void TFormCrop::ProgressBarChangePosMoving(TObject *, TMovingState, int64_t NewPosition)
{
    if (Gif) {
        ShowGifFrame(GifFrameAtTime(NewPosition));
        return;
    }
    FSeekPosition = NewPosition * 1000;
    OnPlayerPosition(nullptr, FSeekPosition);
    SeekTimer_->SetEnabled(false);
    SeekTimer_->SetEnabled(true);
}

void TFormCrop::ProgressBarChangePosEnd(TObject *, TMovingState, int64_t NewPosition)
{
    if (Gif) {
        ShowGifFrame(GifFrameAtTime(NewPosition));
        if (ProgressBar->Tag() == 1)
            Gif->SetAnimate(true);
        ProgressBar->SetTag(0);
        return;
    }
    // Drops the delayed seek, as the final position is sought right here.
    SeekTimer_->SetEnabled(false);
    FSeekPosition = NewPosition * 1000;
    Player->Seek(FSeekPosition, true);
    ButtonStop->SetEnabled(ButtonPlay->Enabled());
    Player->SetMute(false);
    // A video that ran before the drag goes on; a paused one needs a single redraw to show the new
    // frame.
    if (ProgressBar->Tag() == 1)
        Player->PlayPause();
    else
        PreviewTimer->SetTag(1);
    ProgressBar->SetTag(0);
    if (PlayerDriven())
        ProgressTimer->SetEnabled(true);
}

void TFormCrop::ProgressBarMouseUp(TObject *)
{
    if (IsPhotoClip())
        ShowTimeSeconds(ProgressBar->Position() / 1000, ProgressBar->Max() / 1000);
}

// Makes the delayed seek, once for each start of the timer.
void TFormCrop::SeekTimer_Timer(TObject *)
{
    SeekTimer_->SetEnabled(false);
    if (PlayerDriven()) {
        const int64_t target = FSeekPosition;
        Player->Seek(target, true);
        // FSeekPosition may have moved on while Seek ran; the timer is then started again for the
        // newer target.
        if (FSeekPosition != target)
            SeekTimer_->SetEnabled(true);
    }
    PreviewTimer->SetTag(1);
}

void TFormCrop::TimerPlayPhotoTimer(TObject *)
{
    TimerPlayPhoto->SetEnabled(false);
    ShowTimeSeconds(ProgressBar->Position() / 1000, ProgressBar->Max() / 1000);
}

// ---- GIF playback

bool TFormCrop::GifAnimating() const
{
    return Gif && Gif->Animate();
}

void TFormCrop::ShowGifTime()
{
    LabelTime->SetCaption(UsToTimeStr(ProgressBar->Position() * 1000, FHourOut, !FHourOut) +
                          QStringLiteral(" / ") +
                          UsToTimeStr(ProgressBar->Max() * 1000, FHourOut, !FHourOut));
}

// Renders the current frame into BitMapPhoto, which the preview tick copies. With a GifSrcSize of
// zero the frame keeps its own size. The alpha reset comes last, so that the scaled pixels end up
// opaque too.
void TFormCrop::TakeGifFrame()
{
    if (!Gif || Gif->Width() <= 0 || Gif->Height() <= 0)
        return;
    Gif->RenderCurrent(*BitMapPhoto);
    if (GifSrcSize.X > 0 && GifSrcSize.Y > 0)
        ResizeBitmap32(BitMapPhoto.get(), GifSrcSize.X, GifSrcSize.Y, true);
    BitMapPhoto->ResetAlpha();
}

bool TFormCrop::OpenGif(const QString &File, const TPoint &SrcSize)
{
    GifSrcSize = SrcSize;
    GifVarDelays = false;
    TimerGifPlay->SetEnabled(false);
    // Loaded into a local reader first: Gif is replaced only once the file has loaded with at
    // least two images. A single-image GIF gives false, as there is nothing to play.
    auto gif = std::make_unique<TGifReader>();
    if (!FileExists(File) || !gif->LoadFromFile(File) || gif->ImageCount() < 2)
        return false;
    Gif = std::move(gif);
    // Nothing lies behind the picture here: what a frame leaves clear, and what it gives back to the
    // background, shows black.
    Gif->SetRestoreColor(clBlack32);
    Gif->OnChange = [this] { GifChanged(); };
    Gif->OnLoop = [this] { OnGifLoop(); };
    TakeGifFrame();
    PanelPlayerBottom->SetVisible(true);
    ProgressBar->SetEnabled(true);
    ButtonPlay->SetEnabled(true);
    ButtonStop->SetEnabled(ButtonPlay->Enabled());
    // GetGifDuration also sets GifVarDelays, which GifChanged needs to place the bar.
    ProgressBar->SetMax(GetGifDuration());
    ProgressBar->SetPosition(0);
    FHourOut = ProgressBar->Max() > int64_t(3600) * 1000;
    const QString total = UsToTimeStr(ProgressBar->Max() * 1000, FHourOut, !FHourOut);
    SizeTimeLabel(total + QStringLiteral(" / ") + total);
    ShowGifTime();
    return true;
}

int64_t TFormCrop::GetGifDuration()
{
    GifVarDelays = Gif && !Gif->ConstantDelays();
    return Gif ? Gif->DurationMs() : 0;
}

int32_t TFormCrop::GifFrameAtTime(int64_t Ms) const
{
    return Gif ? Gif->FrameAtTime(Ms) : 0;
}

void TFormCrop::ShowGifFrame(int32_t Index)
{
    if (!Gif)
        return;
    // Limits the index to the last frame: with 12 frames, 12 becomes 11.
    Index = std::min(Index, Gif->ImageCount() - 1);
    if (Index != Gif->CurrentIndex()) {
        const bool animating = Gif->Animate();
        // The change event would move the bar; a drag places it itself.
        const auto change = std::move(Gif->OnChange);
        // The move alone need not leave OnChange empty, so it is cleared explicitly before the
        // index changes.
        Gif->OnChange = nullptr;
        Gif->SetCurrentIndex(Index);
        Gif->OnChange = change;
        if (!animating) {
            // With the event unhooked, GifChanged does not run, so the frame is taken and its
            // redraw requested here.
            TakeGifFrame();
            PreviewTimer->SetTag(1);
        }
    }
    ShowGifTime();
}

// Runs at the reader's frame changes: takes the new frame and, while the GIF is animating, moves
// the bar to match.
void TFormCrop::GifChanged()
{
    if (!Gif)
        return;
    TakeGifFrame();
    // While playing, the preview tick draws anyway; only a paused GIF has to ask.
    if (PlayState == psPause)
        PreviewTimer->SetTag(1);
    if (Gif->Animate()) {
        int64_t at = 0;
        // Equal delays need no loop: frame 3 at 100 ms each gives 300.
        if (GifVarDelays)
            for (int32_t i = 0; i <= Gif->CurrentIndex(); ++i)
                at += Gif->FrameDelayMs(i);
        else
            at = int64_t(Gif->FrameDelayMs(Gif->CurrentIndex())) * Gif->CurrentIndex();
        ProgressBar->SetPosition(at);
        if (TimerGifPlay->Enabled()) {
            // Its steps follow the frame change.
            TimerGifPlay->SetEnabled(false);
            TimerGifPlay->SetEnabled(true);
        }
        ProgressBar->Repaint();
        ShowGifTime();
    }
}

// Ends playback after one run and goes back to the first frame, paused. It is called by the
// reader's loop event or by TimerGifPlayTimer when the bar is full. GifChanged is kept out during
// the index change, so the frame, the redraw and the bar are handled here.
void TFormCrop::OnGifLoop()
{
    if (!Gif)
        return;
    Gif->SetAnimate(false);
    PlayState = psPause;
    TimerGifPlay->SetEnabled(false);
    const auto change = std::move(Gif->OnChange);
    Gif->OnChange = nullptr;
    Gif->SetCurrentIndex(0);
    Gif->OnChange = change;
    TakeGifFrame();
    PreviewTimer->SetTag(1);
    ButtonPlay->SetDown(false);
    ButtonStop->SetEnabled(ButtonPlay->Enabled());
    ProgressBar->SetPosition(0);
    ProgressBar->Repaint();
    ShowGifTime();
}

// Moves the bar on between frame changes, which set it anew. With a Max of 1020 and the bar at
// 950, the steps give 1000, then 1020, and the next tick calls OnGifLoop.
void TFormCrop::TimerGifPlayTimer(TObject *)
{
    const int64_t rest = ProgressBar->Max() - ProgressBar->Position();
    if (50 < rest)
        ProgressBar->SetPosition(ProgressBar->Position() + 50);
    else if (rest <= 0)
        OnGifLoop();
    else
        ProgressBar->SetPosition(ProgressBar->Max());
    ShowGifTime();
}
