// The preview's compositor tick: the shared tick over the main window's engine and layer view, with
// the main window's clip loading and pause; and the small redraw requests around it.
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewParts.h"
#include "src/preview/Players.h"
#include "src/preview/PreviewTick.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

namespace
{

// Keeps the preview picture current from a timer. A tick first checks that there is something to
// draw and a reason to draw it, then lends the form's players, page, lock and bitmaps to
// PresentPreviewFrame through a local adapter. FUpdatePosition is the shared redraw request:
// opening a file or a failed frame sets it, and the next tick that can draw uses it up.
TVyqPage *FirstPage(TVyqProjectView *View)
{
    return ::FirstPage(View->View());
}

} // namespace

void TPreviewPart::TimerViewEnabled()
{
    TimerView->SetEnabled(true);
}

void TPreviewPart::PlayerFileOpenEvent(TObject *Sender)
{
    // Off the main thread the event only queues a call to itself there, so the timer and
    // FUpdatePosition are touched on the main thread alone.
    if (!OnPreviewMainThread()) {
        HandToMainThread(FPlayerAlive, [this, Sender] { PlayerFileOpenEvent(Sender); });
        return;
    }
    TPlayerContext *main = FFPlayers ? FFPlayers->MainContext() : nullptr;
    // Only the main context's file asks for a redraw, and only while SeekTimerTag is 0.
    if (main && FFPlayers->ContextOfSender(Sender) == main && FFPlayers->SeekTimerTag() == 0) {
        TimerView->SetEnabled(true);
        FUpdatePosition = true;
    }
}

void TPreviewPart::TimerViewTimer(TObject *)
{
    if (AppClosing) {
        TimerView->SetEnabled(false);
        return;
    }
    // These returns leave the timer running, so the checks are repeated on the next tick.
    if (!FFPlayers || !FirstPage(FForm.LayerView()) || FFPlayers->FilePlayIndex() < 0 ||
        FForm.TimeLineControl()->Model()->FrameList()->Count() == 0 || FFPlayers->SeekTimerTag() == 1)
        return;
    const bool playing = FFPlayers->Playing();
    // About 50 ticks a second while playing, 10 at rest.
    TimerView->SetInterval(playing ? 20 : 100);
    // The tag counts redraws still owed: a tag of 3 forces a request on each of the next three
    // ticks that get this far.
    if (TimerView->Tag() > 0) {
        FUpdatePosition = true;
        TimerView->SetTag(TimerView->Tag() - 1);
    }
    // Nothing to draw, or a frame step or seek is under way. FUpdatePosition is left as it is, so
    // a waiting request is put off and not lost.
    if ((!FUpdatePosition && !FSource32Update && !playing && !ProgramOptions.MarkPlayerBlackArea) ||
        ButtonNextStep->Tag() == 1 || ButtonBackStep->Tag() == 1 || FFPlayers->Seeking(true)) {
        TimerView->SetEnabled(false);
        TimerView->SetEnabled(true);
        return;
    }
    // Cleared before drawing, so that a request made through RequestRepaint while the frame is
    // built survives for the next tick.
    FUpdatePosition = false;
    // The main window's side of the shared tick.
    struct TMainTickStack final : TPreviewTickStack {
        TPreviewPart &Part;
        explicit TMainTickStack(TPreviewPart &APart) : Part(APart) {}
        TPlayers &TickPlayers() override { return *Part.FFPlayers; }
        TTimer &TickTimer() override { return *Part.TimerView; }
        TVyqPage *TickPage() override { return FirstPage(Part.FForm.LayerView()); }
        std::mutex &TickLayerLock() override { return Part.CS_UpdateLayer; }
        TBitmap &TickSource() override { return Part.FPreviewParts->Source; }
        TBitmap &TickDestination() override { return Part.FPreviewParts->Destination; }
        TBitmap &TickMask() override { return Part.FPreviewParts->Mask; }
        int32_t TickFrameWidth() override { return Part._FFrameWidth; }
        int32_t TickFrameHeight() override { return Part._FFrameHeight; }
        void RequestRepaint() override { Part.FUpdatePosition = true; }
        bool Source32Update() override { return Part.FSource32Update; }
        void SetSource32Update(bool Value) override { Part.FSource32Update = Value; }
        bool NextStepRunning() override { return Part.ButtonNextStep->Tag() == 1; }
        bool LoadingClip() override { return Part.FLoadVideoFlag; }
        bool LastSlideEnded(int64_t, int64_t, bool) override { return false; }
        void StopAtLastSlide(bool Playing, bool) override
        {
            if (Playing)
                Part.PlayersPause();
        }
        void PlayClick() override { Part.ButtonPlayClick(&Part.FForm); }
        bool NextRunsByPlayState() override { return true; }
        bool RestOnHeavyEffects() override { return false; }
    } stack(*this);
    try {
        // The lock is declared before the restart guard, so the timer is enabled again while the
        // lock is still held, whether or not drawing failed.
        std::lock_guard section(FFPlayers->CS_TimerView());
        struct TRestart {
            TTimer *Timer;
            ~TRestart() { Timer->SetEnabled(true); }
        } restart{TimerView};
        try {
            // The layer view is invalidated only when the shared tick reports true.
            if (PresentPreviewFrame(stack, playing))
                FForm.LayerView()->Invalidate();
        } catch (...) {
            // A frame that fails is tried again on the next tick.
            LogSwallowedException("TMainForm.TimerViewTimer");
            FUpdatePosition = true;
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TimerViewTimer Except: ") + QString::fromUtf8(E.what()));
        // If taking the lock throws, the restart guard was never built, so the timer is enabled by
        // hand.
        TimerView->SetEnabled(true);
        FUpdatePosition = true;
    }
}

// Paints the first page opaque black, the top byte of the colour being alpha. Without a page or
// with an empty bitmap it does nothing.
void TPreviewPart::ShowEmptyFrame()
{
    TVyqPage *page = FirstPage(FForm.LayerView());
    if (!page || !page->Bitmap() || page->Bitmap()->Empty())
        return;
    page->BeginUpdate();
    page->Bitmap()->Clear(0xFF000000);
    page->EndUpdate(0);
}
