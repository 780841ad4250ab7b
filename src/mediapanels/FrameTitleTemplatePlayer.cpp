/*
 * Plays a title template in place of a still picture, using two threads. ThreadPlayTemplate puts a
 * file name into the loader's single request slot, and the loader calls LoadTemplate, which does
 * its work on the main thread through Synchronize. A successful load posts
 * WM_TITLE_TEMPLATE_LOADED, on which the frame covers the still picture, hides it and resumes the
 * player. From then on a timer copies the player's frames through the effects manager into the
 * preview image. FClose stops that timer, FUpdatePosition asks for one more picture while paused,
 * and FIgnoreState mutes the player's state events during loads and rewinds.
 */
#include "src/mediapanels/FrameTitleTemplatePlayer.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Messages.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/media/PlayerImage.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/TemplateHelpers.h"

#include <QFileInfo>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>

namespace
{

// Drops the line when AppLog is null, so callers need no check of their own.
void LogInfo(const QString &Line)
{
    if (AppLog)
        AppLog->LogI(Line);
}

} // namespace

// Takes the newest requested file, loads it unless it is the one shown, and tells the frame.
class TThreadLoaderTitleTemplate : public TThread
{
public:
    explicit TThreadLoaderTitleTemplate(TFrameTitleTemplatePlayer &Frame) : TThread(true), FFrame(Frame)
    {
        // The base is created suspended, which lets the priority be set before the thread runs.
        // Start comes from the constructor body, when the lock, the condition and the request slot
        // already exist for Execute.
        SetPriority(tpLower);
        Start();
    }
    // Execute uses this class's own members, so the thread has to end before they are destroyed.
    ~TThreadLoaderTitleTemplate() override { Stop(); }

    QString LoadFileName() const
    {
        std::lock_guard lock(CS);
        return FLoadFileName;
    }
    void SetLoadFileName(const QString &Value)
    {
        {
            std::lock_guard lock(CS);
            if (FStop)
                return;
            // There is one slot and no queue. If A is loading while B and then C are asked for, C
            // overwrites B, and B is not loaded.
            FLoadFileName = Value;
        }
        FWake.notify_all();
    }
    // Refuses new requests, wakes the loop and waits for it to end.
    void Stop()
    {
        {
            // FStop changes under the same lock the waiting loop tests it with, so the wake-up
            // cannot slip in between its test and its sleep.
            std::lock_guard lock(CS);
            FStop = true;
        }
        FWake.notify_all();
        Terminate();
        if (Started() && !Finished())
            WaitFor();
    }

protected:
    void Execute() override;

private:
    TFrameTitleTemplatePlayer &FFrame;
    // Guards FStop and FLoadFileName, and is not held during a load, so SetLoadFileName does not
    // have to wait for a template to finish loading.
    mutable std::mutex CS;
    // Held while a template loads.
    std::mutex CS_Load;
    std::condition_variable FWake;
    bool FStop = false;
    QString FLoadFileName;
};

// The request stays in the slot while it loads and is cleared afterwards if it is unchanged. That
// comparison is how a newer request is noticed. Asking again for the file being loaded leaves the
// slot equal, so both requests end in one load and one message.
void TThreadLoaderTitleTemplate::Execute()
{
    for (;;) {
        QString name;
        {
            std::unique_lock lock(CS);
            // Woken by a request or the stop; the time-out only rechecks the program's closing.
            FWake.wait_for(lock, std::chrono::milliseconds(200),
                           [this] { return FStop || !FLoadFileName.isEmpty(); });
            if (FStop || AppClosing)
                return;
            name = FLoadFileName;
        }
        // A time-out without a request arrives here with an empty name and goes back to waiting.
        if (name.isEmpty())
            continue;
        try {
            bool loaded = true;
            // The file already loaded is not loaded again unless its player has stopped. In that
            // case loaded stays true, so the message below is still posted and the frame comes
            // back into view.
            if (name != FFrame.FileName() || FFrame.PlayerStopped()) {
                FFrame.FLoading = true;
                FFrame.FIgnoreState = true;
                try {
                    std::lock_guard load(CS_Load);
                    loaded = FFrame.LoadTemplate(name).isEmpty();
                } catch (...) {
                    // The flags are put back before the exception travels on; otherwise
                    // PlayerTitleState would go on ignoring the player and Loading() would stay
                    // true.
                    FFrame.FIgnoreState = false;
                    FFrame.FLoading = false;
                    throw;
                }
                FFrame.FIgnoreState = false;
                FFrame.FLoading = false;
            }
            std::lock_guard lock(CS);
            // A newer request waits for the next pass; a failed one is dropped (asked again, it
            // loads again) and leaves the still picture.
            if (FLoadFileName == name) {
                FLoadFileName.clear();
                if (loaded && !FStop)
                    PostMessage(FFrame.Handle(), WM_TITLE_TEMPLATE_LOADED, 0, 0);
            }
        } catch (const std::exception &E) {
            LogInfo(QStringLiteral("TThreadLoaderTitleTemplate.Execute exception: ") +
                    QString::fromUtf8(E.what()));
            // The failed name leaves the slot here too, or the next pass would pick it up at once
            // and fail on it again and again.
            std::lock_guard lock(CS);
            if (FLoadFileName == name)
                FLoadFileName.clear();
        } catch (...) {
            LogInfo(QStringLiteral("TThreadLoaderTitleTemplate.Execute exception"));
            std::lock_guard lock(CS);
            if (FLoadFileName == name)
                FLoadFileName.clear();
        }
    }
}

TFrameTitleTemplatePlayer::TFrameTitleTemplatePlayer(TComponent *AOwner, TTitlePlayerHost &Host)
    : vcl::TFrame(AOwner), FHost(Host), FTitle(std::make_unique<TVideoItemTitles>()),
      FPlayerTitle(std::make_unique<TPlayerImage>()),
      FManagerEffects(std::make_unique<TVideoEffectsManager>()), FPaintBitMap(std::make_unique<TBitmap32>())
{
    SetName(QStringLiteral("FrameTitleTemplatePlayer"));
    SetVisible(false);
    SetBounds(0, 0, 567, 440);
    PanelFrame = new TPanel(this);
    PanelFrame->SetName(QStringLiteral("PanelFrame"));
    PanelFrame->SetParent(this);
    PanelFrame->SetAlign(alClient);
    PanelFrame->SetBevelOuter(bvNone);
    // The panel shows around the 16:9 picture, so it takes the colour of the page behind the still
    // picture.
    if (TControl *still = FHost.StillPicture(); still != nullptr && still->Parent() != nullptr)
        PanelFrame->SetColor(still->Parent()->Color());
    PanelFrame->OnResize = [this](TObject *) { PlayerTitleRealign->SetEnabled(true); };
    ImagePreview = new TImage32(this);
    ImagePreview->SetName(QStringLiteral("ImagePreview"));
    ImagePreview->SetParent(PanelFrame);
    ImagePreview->SetBitmapAlign(baCenter);
    ImagePreview->SetScaleMode(smOptimal);
    ImagePreview->Bitmap().SetResampler(std::make_unique<TDraftResampler>());
    // A one-shot delay: its handler switches it off before realigning, so a burst of resizes
    // within 100 ms leads to one PreviewRealign instead of one for each step.
    PlayerTitleRealign = new TTimer(this);
    PlayerTitleRealign->SetEnabled(false);
    PlayerTitleRealign->SetInterval(100);
    PlayerTitleRealign->SetOnTimer([this](TObject *) {
        PlayerTitleRealign->SetEnabled(false);
        PreviewRealign();
    });
    TimerPreview = new TTimer(this);
    TimerPreview->SetEnabled(false);
    TimerPreview->SetInterval(100);
    TimerPreview->SetOnTimer([this](TObject *Sender) { TimerPreviewTimer(Sender); });
    TranslateForm(this, QStringLiteral("FrameTitleTemplatePlayer"));

    FPlayerTitle->SetVideoHookBitsPixel(32);
    // The handlers below show and hide controls, which belongs on the main thread.
    FPlayerTitle->SetTriggerEventInMainThread(true);
    FPlayerTitle->SetOnState([this](TObject *S, TPlayState State) { PlayerTitleState(S, State); });
    FPlayerTitle->SetOnPosition([this](TObject *S, int64_t PTS) { PlayerTitlePosition(S, PTS); });
    FPlayerTitle->SetOnFileOpen([](TObject *, int64_t, int32_t, int32_t, int32_t, int32_t) {});
    FPlayerTitle->SetOnOpenFailed([](TObject *) {});
    FPlayerTitle->SetVideoHook(true);
    // Gives ImagePreview its bounds before a template can be opened, because OpenTemplateInPlayer
    // passes that size to the player.
    PreviewRealign();
    // Created last, since its constructor starts a thread that uses the player, the title and the
    // effects manager.
    FThreadLoaderTitleTemplate = std::make_unique<TThreadLoaderTitleTemplate>(*this);
}

TFrameTitleTemplatePlayer::~TFrameTitleTemplatePlayer()
{
    // The loader first: its pending calls into the frame run while it is waited for.
    try {
        FThreadLoaderTitleTemplate.reset();
    } catch (...) {
        LogInfo(QStringLiteral("TFrameTitleTemplatePlayer: the loader did not stop cleanly"));
    }
    try {
        if (IsPlayng())
            FPlayerTitle->Pause();
        // The handlers capture this frame, so they are detached before the player goes; an event
        // raised while it closes then finds nothing to call.
        FPlayerTitle->SetOnState({});
        FPlayerTitle->SetOnPosition({});
        FPlayerTitle->SetOnFileOpen({});
        FPlayerTitle->SetOnOpenFailed({});
        FPlayerTitle->SetOnVideoHook({});
        FPlayerTitle.reset();
    } catch (...) {
        LogInfo(QStringLiteral("TFrameTitleTemplatePlayer: the player did not close cleanly"));
    }
}

QString TFrameTitleTemplatePlayer::FileName() const
{
    std::lock_guard lock(FTitleLock);
    return FLoadedFile;
}

void TFrameTitleTemplatePlayer::ThreadPlayTemplate(const QString &AFileName)
{
    try {
        FThreadLoaderTitleTemplate->SetLoadFileName(AFileName);
    } catch (...) {
        LogInfo(QStringLiteral("TFrameTitleTemplatePlayer.ThreadPlayTemplate exception"));
    }
}

// Synchronize blocks the calling thread until the lambda has run on the main thread, which is why
// the lambda may capture the locals by reference. A return inside it leaves the lambda alone, and
// the error is still handed back at the end.
QString TFrameTitleTemplatePlayer::LoadTemplate(const QString &AFileName)
{
    LogInfo(QStringLiteral("[***] TFrameTitleTemplatePlayer.LoadTemplate bgn"));
    QString error;
    TThread::Synchronize(TThread::CurrentThread(), [&] {
        // A view of its own: the frame's title keeps what it showed until this one loaded.
        TVyqProjectView view(nullptr);
        const QString folder = FTitle->VyqTempDir();
        LoadPackedTemplateToView(error, &view, AFileName, folder);
        LogInfo(QStringLiteral("   TFrameTitleTemplatePlayer.LoadTemplate [1]"));
        if (error.isEmpty() && (!QFileInfo::exists(AFileName) || view.View() == nullptr))
            error = QStringLiteral("MSG_ERR_FILE_NOT_READ_1");
        if (!error.isEmpty())
            return;
        QString text;
        if (!view.View()->SaveToString(text)) {
            error = QStringLiteral("MSG_ERR_FILE_NOT_READ_1");
            return;
        }
        // Used when the template has no user data. It is in milliseconds: OpenTemplateInPlayer
        // multiplies it by 1000, so the player gets 7,000,000.
        int64_t duration = 7000;
        QString effects;
        if (!view.View()->UserData().isEmpty())
            ReadTemplateUserData(view.View()->UserData(), duration, effects);
        LogInfo(QStringLiteral("   TFrameTitleTemplatePlayer.LoadTemplate [4]"));
        // The checks that can refuse the template are all above this line, so a refused file has
        // not touched the title, the loaded name or the player. The title must be filled before
        // OpenTemplateInPlayer, which reads its Duration.
        FTitle->LayersData = text;
        FTitle->SaveLayersToTemplateFile(folder + QStringLiteral("ClearTemplate.brtz"));
        FTitle->Duration = duration;
        FTitle->EffectsData = effects;
        FTitle->TitleFile = AFileName;
        {
            std::lock_guard lock(FTitleLock);
            FLoadedFile = AFileName;
        }
        const TFloatPoint size = view.View()->Format()->Size();
        OpenTemplateInPlayer(AFileName);
        // FClose starts true and is cleared by a successful open, so after a first open that fails
        // there is no player to render into.
        if (!FClose)
            FPlayerTitle->LoadImageFromTemplate(
                FTitle->LayersData, folder,
                TPoint{int32_t(std::lround(size.X)), int32_t(std::lround(size.Y))});
        LogInfo(QStringLiteral("   TFrameTitleTemplatePlayer.LoadTemplate [5]"));
        FUpdatePosition = true;
        FManagerEffects->LoadFromString(FTitle->EffectsData, true, false);
        LogInfo(QStringLiteral("   TFrameTitleTemplatePlayer.LoadTemplate [6]"));
    });
    LogInfo(QStringLiteral("[***] TFrameTitleTemplatePlayer.LoadTemplate end"));
    return error;
}

void TFrameTitleTemplatePlayer::OpenTemplateInPlayer(const QString &AFileName)
{
    if (!FPlayerTitle->FileName().isEmpty() && FPlayerTitle->PlayState() != psStop)
        FPlayerTitle->Stop(true);
    if (AFileName.isEmpty() || !QFileInfo::exists(AFileName))
        return;
    // A preview not yet laid out may be 0 pixels wide or high; the player is then asked for at
    // least 1 by 1.
    if (FPlayerTitle->Open(AFileName, nullptr, nullptr, nullptr, true, std::max(ImagePreview->Width(), 1),
                           std::max(ImagePreview->Height(), 1))) {
        FPlayerTitle->SetDuration(FTitle->Duration * 1000);
        FClose = false;
    }
}

void TFrameTitleTemplatePlayer::PlayerResume()
{
    // The timer switches itself off once FClose is set, so it has to be enabled again along with
    // the player.
    TimerPreview->SetEnabled(true);
    FPlayerTitle->Resume();
}

void TFrameTitleTemplatePlayer::PlayerSeek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd)
{
    FPlayerTitle->Seek(APTS, ASeekFlags, AWaitForSeekEnd);
    // A paused player would otherwise be skipped by PaintTick, and the picture at the new position
    // would not appear.
    FUpdatePosition = true;
    PaintTick();
}

void TFrameTitleTemplatePlayer::PlayerStop()
{
    if (FClose)
        return;
    // Set before the player is touched, so a timer tick from now on ends the copying. The next
    // successful open clears it and lets PlayerStop act again.
    FClose = true;
    FPlayerTitle->Pause();
    FPlayerTitle->Stop(true);
}

bool TFrameTitleTemplatePlayer::IsPlayng() const
{
    const TPlayState state = FPlayerTitle->PlayState();
    return state == psPlay || state == psResume;
}

bool TFrameTitleTemplatePlayer::PlayerStopped() const
{
    return FPlayerTitle->PlayState() == psStop;
}

// Fits a 16:9 picture by height and falls back to fitting by width. In a client area of 567 by 440
// the height asks for a width of 782, which is too much, so the picture becomes 567 by 319, placed
// 60 pixels from the top. In 1000 by 450 it is 800 by 450, placed 100 pixels from the left.
void TFrameTitleTemplatePlayer::PreviewRealign()
{
    LockWindowUpdateNested(Handle());
    // The panel fills the frame without a bevel: its client area is the frame's.
    const int32_t panelW = ClientWidth(), panelH = ClientHeight();
    int32_t w = int32_t(std::lround(panelH * 16.0 / 9.0)), h = panelH;
    if (panelW < w) {
        w = panelW;
        h = int32_t(std::lround(panelW * 9.0 / 16.0));
    }
    ImagePreview->SetBounds((panelW - w) / 2, (panelH - h) / 2, w, h);
    if (IsPlayng()) {
        // Remembers that playback was running, because after the pause IsPlayng can no longer
        // tell. The filter height is changed while paused, and the tag then decides whether to
        // resume.
        FPlayerTag = 1;
        FPlayerTitle->Pause();
    }
    FPlayerTitle->SetFilterHeight(std::min(FHost.MaxFrameFilterHeight(), h));
    if (FPlayerTag == 1)
        FPlayerTitle->Resume();
    else if (IsPlayng())
        FPlayerTitle->Pause();
    FPlayerTag = 0;
    FUpdatePosition = true;
    LockWindowUpdateNested(nullptr);
}

void TFrameTitleTemplatePlayer::TimerPreviewTimer(TObject *)
{
    if (AppClosing)
        return;
    if (FClose) {
        TimerPreview->SetEnabled(false);
        return;
    }
    // Polls every 20 ms while playing and drops to 100 ms when paused, where ticks matter just for
    // requested repaints.
    TimerPreview->SetInterval(IsPlayng() ? 20 : 100);
    PaintTick();
}

// Called by the timer, by seeks and by the loaded message; FStartPaint turns a nested call away. A
// positive Tag forces that many passes even when paused: with 3, three passes paint and count it
// down to 0.
void TFrameTitleTemplatePlayer::PaintTick()
{
    if (FStartPaint)
        return;
    const bool enabled = TimerPreview->Enabled();
    FStartPaint = true;
    try {
        if (IsPlayng() || FUpdatePosition || TimerPreview->Tag() > 0) {
            // Cleared before the picture is fetched, so a request made during the painting
            // survives for the next pass.
            FUpdatePosition = false;
            FManagerEffects->SetCurrentPTS(FPlayerTitle->CurrentPTS() / 1000);
            if (TBitmap32 *frame = FPlayerTitle->CurrentFrame(); frame != nullptr && !frame->Empty()) {
                // Scaling and effects work on this bitmap and leave the player's own frame as it
                // was. The effect rectangle is set after the resize, so it is in preview pixels.
                FPaintBitMap->Assign(*frame);
                ResizeBitmap32(FPaintBitMap.get(), ImagePreview->Width(), ImagePreview->Height(), true);
                FManagerEffects->SetEffectRect(TRect{0, 0, FPaintBitMap->Width(), FPaintBitMap->Height()});
                FManagerEffects->OnOutputPaint(*FPaintBitMap, false);
                ImagePreview->Bitmap().Assign(*FPaintBitMap);
                ImagePreview->Invalidate();
            }
        }
    } catch (const std::exception &E) {
        LogInfo(QStringLiteral("TFrameTitleTemplatePlayer: a frame was not painted: ") +
                QString::fromUtf8(E.what()));
    }
    TimerPreview->SetEnabled(enabled);
    FStartPaint = false;
    if (TimerPreview->Tag() > 0)
        TimerPreview->SetTag(TimerPreview->Tag() - 1);
}

void TFrameTitleTemplatePlayer::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_TITLE_TEMPLATE_LOADED) {
        WMTitleTemplateLoaded();
        return;
    }
    vcl::TFrame::WndProc(Message);
}

void TFrameTitleTemplatePlayer::WMTitleTemplateLoaded()
{
    TControl *still = FHost.StillPicture();
    if (still != nullptr && still->Visible()) {
        // Over the still picture first, so that nothing jumps.
        SetAlign(alNone);
        SetBounds(still->Left(), still->Top(), still->Width(), still->Height());
        FUpdatePosition = true;
        PaintTick();
    }
    if (still != nullptr)
        still->SetVisible(false);
    // The frame now grows from the still picture's place to its parent's whole client area. The
    // flag set at the end has the next tick paint again at that size.
    SetAlign(alClient);
    PlayerResume();
    SetVisible(true);
    BringToFront();
    FUpdatePosition = true;
}

void TFrameTitleTemplatePlayer::PlayerTitleState(TObject *, TPlayState APlayState)
{
    if (FIgnoreState)
        return;
    try {
        TControl *still = FHost.StillPicture();
        switch (APlayState) {
        case psEnd:
            SetVisible(false);
            if (still != nullptr) {
                still->SetVisible(true);
                still->Repaint();
            }
            // The seek is waited for, so the player is back at the start before its states are
            // listened to again.
            FHost.ShowPlayButton();
            // Rewound quietly: the next play starts from the beginning.
            FIgnoreState = true;
            FPlayerTitle->Seek(int64_t{0}, TSeekFlags{sfBackward}, true);
            FIgnoreState = false;
            break;
        case psPause:
            FHost.ShowPlayButton();
            break;
        case psStop:
            if (still != nullptr) {
                still->SetVisible(true);
                still->Repaint();
            }
            break;
        default:
            break;
        }
    } catch (...) {
        // An exception from the rewind would otherwise leave the flag set and mute later state
        // changes.
        FIgnoreState = false;
        LogInfo(QStringLiteral("TFrameTitleTemplatePlayer.PlayerTitleState exception"));
    }
}

void TFrameTitleTemplatePlayer::PlayerTitlePosition(TObject *, int64_t)
{
    FUpdatePosition = true;
}
