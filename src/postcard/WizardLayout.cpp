// The wizard window's place on its monitor and the layout of its pages as they are resized.
#include "src/postcard/WindowFit.h"
#include "src/postcard/WizardPostcardForm.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqProjectView.h"
#include "src/postcard/TemplateFilling.h"
#include "src/postcard/WizardEditor.h"
#include "src/preview/Players.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/sharedforms/FolderFiles.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

// The templates page: the hint above the browser and the margins around both.
constexpr int32_t TemplatesMargin = 10;
// The hint's height counts in TimerBrowserTemplatesTimer together with a margin above and below
// it: 16 + 2 * 10 puts the browser at 36.
constexpr int32_t TemplatesHintHeight = 16;
// The player's bar under the preview: the progress bar, then the play row.
constexpr int32_t PlayerBottomHeight = 51;
// Measured from the top of PanelPlayerBottom. The buttons start here and the time label 6 lower,
// at 24, which leaves 51 - 18 = 33 pixels for the row.
constexpr int32_t PlayRowTop = 18;

// The form becomes the owner and Parent only the place on screen, so the panel's lifetime is tied
// to the form whichever panel it sits in.
TPanel *MakePanel(TFormWizardPostcard *Form, TWinControl *Parent, const char *Name)
{
    auto *p = new TPanel(Form);
    p->SetName(QString::fromLatin1(Name));
    p->SetParent(Parent);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    return p;
}

// The timer is made stopped and with a 100 ms interval; nothing ticks until Restart enables it.
// The handler has to switch the timer off itself if it wants a single tick.
TTimer *MakeLayoutTimer(TFormWizardPostcard *Form, const char *Name, std::function<void()> OnTimer)
{
    auto *t = new TTimer(Form);
    t->SetName(QString::fromLatin1(Name));
    t->SetEnabled(false);
    t->SetInterval(100);
    t->SetOnTimer([OnTimer = std::move(OnTimer)](TObject *) { OnTimer(); });
    return t;
}

// Switching off and on begins the interval anew, so a burst of resizes ends in one tick. With 100
// ms and resizes at 0, 40 and 80 ms the tick comes at about 180 ms.
void Restart(TTimer *Timer)
{
    Timer->SetEnabled(false);
    Timer->SetEnabled(true);
}

} // namespace

// Windows sends WM_EXITSIZEMOVE once, when the user lets go of the window after moving or sizing
// it, so the fit does not fight the drag while it runs. The message still goes on to the base
// class.
void TFormWizardPostcard::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_EXITSIZEMOVE)
        FitFormToWorkArea();
    TForm::WndProc(Message);
}

void TFormWizardPostcard::FitFormToScreen()
{
    const TMonitor monitor = Screen->MonitorFromWindow(Handle());
    // The primary monitor offers its work area, without the taskbar; another monitor offers its
    // full bounds.
    const TRect area = monitor.Primary ? monitor.WorkareaRect : monitor.BoundsRect;
    const TRect fitted = postcard::FitWindowToArea(BoundsRect(), area);
    if (fitted != BoundsRect())
        SetBoundsRect(fitted);
}

void TFormWizardPostcard::FitFormToWorkArea()
{
    // The call may change this copy. The form is touched only if the call reports a fit and the
    // rectangle really differs, which spares a needless round of resize handlers.
    TRect window = BoundsRect();
    if (postcard::FitWindowToWorkArea(window, Screen->MonitorFromWindow(Handle()).WorkareaRect,
                                      FMonWorkAreaRect) &&
        window != BoundsRect())
        SetBoundsRect(window);
}

// Runs once, after the pages and the preview's controls have been created and placed, because the
// new panels take their positions from them.
void TFormWizardPostcard::BuildPageLayouts()
{
    TimerBrowserTemplates =
        MakeLayoutTimer(this, "TimerBrowserTemplates", [this] { TimerBrowserTemplatesTimer(); });
    TimerBrowserTemplates->SetInterval(10);
    Pages[PageTemplates]->OnResize = [this](TObject *) { PanelPageTemplatesResize(); };

    // The preview, its bar and its play row move into the player panel, placed where they stood.
    TPanel *editor = Pages[PageEditor];
    PanelPlayer = MakePanel(this, editor, "PanelPlayer");
    // Starts 3 pixels above the preview and reaches to the end of the bar, so the preview, later
    // placed at top 3 inside, stays where it was. A preview 400 high gives 400 + 3 + 51 = 454.
    PanelPlayer->SetBounds(PanelVYQ->Left(), PanelVYQ->Top() - 3, PanelVYQ->Width(),
                           PanelVYQ->Height() + 3 + PlayerBottomHeight);
    PanelPlayer->SetAnchors({akLeft, akTop, akRight});
    PanelPlayerBottom = MakePanel(this, PanelPlayer, "PanelPlayerBottom");
    PanelPlayerBottom->SetAlign(alBottom);
    PanelPlayerBottom->SetHeight(PlayerBottomHeight);
    PanelVYQ->SetParent(PanelPlayer);
    // Read after PanelPlayer has its bounds: the progress bar and the mute button are placed
    // against this width first, and their right anchors keep the distance from then on.
    const int32_t width = PanelPlayer->ClientWidth();
    ProgressBar->SetParent(PanelPlayerBottom);
    ProgressBar->SetBounds(0, 2, width, ProgressBar->Height());
    ProgressBar->SetAnchors({akLeft, akTop, akRight});
    LabelTime->SetParent(PanelPlayerBottom);
    LabelTime->SetLeft(0);
    LabelTime->SetTop(PlayRowTop + 6);
    ButtonPlayerMute->SetParent(PanelPlayerBottom);
    ButtonPlayerMute->SetLeft(width - ButtonPlayerMute->Width());
    ButtonPlayerMute->SetTop(PlayRowTop);
    ButtonPlayerMute->SetAnchors({akTop, akRight});
    PanelPlayerBottomBtns = MakePanel(this, PanelPlayerBottom, "PanelPlayerBottomBtns");
    // Kept before the loop, which moves ButtonBackStep to 0 first; reading it there would lose the
    // offset for the other two. Buttons at 300 and 340 end up at 0 and 40.
    const int32_t left = ButtonBackStep->Left();
    PanelPlayerBottomBtns->SetBounds(0, PlayRowTop, ButtonNextStep->Left() + ButtonNextStep->Width() - left,
                                     ButtonPlay->Height());
    for (TButton *b : {ButtonBackStep, ButtonPlay, ButtonNextStep}) {
        b->SetParent(PanelPlayerBottomBtns);
        b->SetBounds(b->Left() - left, 0, b->Width(), b->Height());
    }
    TimerVyqProjectViewRealign =
        MakeLayoutTimer(this, "TimerVyqProjectViewRealign", [this] { TimerVyqProjectViewRealignTimer(); });
    // Attached once the panels are filled, so the handlers find each control they use. The two
    // direct calls below make the first layout without waiting for a resize.
    PanelPlayer->OnResize = [this](TObject *) { PanelPlayerResize(); };
    PanelPlayerBottom->OnResize = [this](TObject *) { PanelPlayerBottomResize(); };
    PanelVYQ->OnResize = [this](TObject *) { PanelVYQResize(); };
    PanelPlayerResize();
    PanelPlayerBottomResize();
}

void TFormWizardPostcard::PanelPageTemplatesResize()
{
    Restart(TimerBrowserTemplates);
}

void TFormWizardPostcard::TimerBrowserTemplatesTimer()
{
    // One tick per burst of resizes; the next resize starts the timer again.
    TimerBrowserTemplates->SetEnabled(false);
    const TPanel *page = Pages[PageTemplates];
    // For a page of 980 x 500 the browser gets left 10, top 36, width 960 and height 500 - 36 - 10
    // = 454.
    const int32_t top = TemplatesHintHeight + 2 * TemplatesMargin;
    BrowserTemplates->SetBounds(TemplatesMargin, top, page->Width() - 2 * TemplatesMargin,
                                page->Height() - top - TemplatesMargin);
    AlignImageEnThumbnailsWithBorder(BrowserTemplates);
}

void TFormWizardPostcard::PanelPlayerResize()
{
    // The bar is aligned to the bottom, so its top edge marks where the preview has to end.
    PanelVYQ->SetBounds(0, 3, PanelPlayer->Width(), PanelPlayerBottom->Top() - 3);
}

void TFormWizardPostcard::PanelPlayerBottomResize()
{
    // Centres the buttons between the label and the mute button, not in the whole bar. A label
    // ending at 100, a mute button at 700 and buttons 200 wide give 100 + (600 - 200) / 2 = 300.
    const int32_t gapStart = LabelTime->Left() + LabelTime->Width();
    const int32_t gap = ButtonPlayerMute->Left() - gapStart;
    PanelPlayerBottomBtns->SetLeft(gapStart + (gap - PanelPlayerBottomBtns->Width()) / 2);
}

void TFormWizardPostcard::PanelVYQResize()
{
    // Fitting the view involves the engine and waits for the timer; the waiting panel is cheap to
    // move and is centred at once.
    Restart(TimerVyqProjectViewRealign);
    PanelWaitPlay->SetLeft((PanelVYQ->Width() - PanelWaitPlay->Width()) / 2);
    PanelWaitPlay->SetTop((PanelVYQ->Height() - PanelWaitPlay->Height()) / 2);
}

void TFormWizardPostcard::TimerVyqProjectViewRealignTimer()
{
    TPlayers *players = FEditorParts ? FEditorParts->Players.get() : nullptr;
    // A seek under way ends first; the realign waits for the next tick.
    if (players && players->Seeking(true)) {
        // The timer stays enabled on this path, which is what brings the handler back to look
        // again.
        players->SeekAbort(false);
        return;
    }
    TimerVyqProjectViewRealign->SetEnabled(false);
    RealignProjectView();
}

void TFormWizardPostcard::RealignProjectView()
{
    if (!FEditorParts || !FEditorParts->Players)
        return;
    postcard::TWizardEditor &e = *FEditorParts;
    TPlayers &players = *e.Players;
    const int32_t slides = FTimeLine->FrameList()->Count();
    // Without a current frame on the time line the engine's own slide is used; if that is negative
    // too, there is nothing to fit.
    int32_t index = FTimeLine->FrameIndex();
    if (index < 0 && slides > 0)
        index = players.FilePlayIndex();
    if (!PanelPlayer->Visible() || index < 0 || slides == 0)
        return;
    if (players.Seeking(true))
        players.SeekAbort(false);
    // Taken before the click below pauses the preview; it decides later whether to seek and
    // whether to play on.
    const bool wasPlaying = GetPreviewPlaying();
    e.SuspendEditorTimers();
    try {
        if (wasPlaying)
            ButtonPlayClick();
        // No editor, or a ratio with an empty side, falls back to 16:9.
        TPoint ratio = FEditor ? FEditor->Ratio() : TPoint{};
        if (ratio.X <= 0 || ratio.Y <= 0)
            ratio = {16, 9};
        postcard::TViewFit fit;
        if (postcard::FitPreviewView(PanelVYQ->ClientWidth(), PanelVYQ->ClientHeight(), ratio.X, ratio.Y,
                                     fit)) {
            // The view and the engine get the same size, and the processed frames are reset after
            // that, so that frames made for the former size are not kept.
            VyqProjectView->SetVisible(true);
            VyqProjectView->SetBounds(fit.Left, fit.Top, fit.Width, fit.Height);
            players.SetFrameSize(fit.Width, fit.Height);
            players.UpdateVideoFilters();
            SetProjectViewFormatSize(VyqProjectView, float(fit.Width), float(fit.Height), false, false);
            players.ResetProcessedFrames();
            // Waited for, so that a press on Play right after a resize starts at once.
            if (!wasPlaying)
                players.Seek(ProgressBar->Position() * 1000, true, false);
            FSourceUpdate = true;
        }
    } catch (const Exception &E) {
        // The exception ends here, so the timers suspended above are resumed after a failed fit
        // too.
        LogSwallowedException("TFormWizardPostcard.RealignProjectView", E.Message());
    }
    // ButtonPlayClick toggles, hence the second look at the state: clicking while the preview
    // already plays would pause it.
    e.ResumeEditorTimers();
    if (wasPlaying && !GetPreviewPlaying())
        ButtonPlayClick();
}
