// The wizard's preview tick: the shared tick over the wizard's own engine and page, with the
// wizard's rests, its end of the last slide and its position display.
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/postcard/PreviewTimeline.h"
#include "src/postcard/WizardEditor.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/preview/Players.h"
#include "src/preview/PreviewTick.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

namespace postcard
{

// The outgoing and incoming pictures of a transition step, kept between ticks.
struct TPresenterPictures {
    TBitmap Source;
    TBitmap Destination;
    TBitmap Mask;
};

TPresenterPicturesPtr MakePresenterPictures()
{
    return TPresenterPicturesPtr(new TPresenterPictures);
}

void TPresenterPicturesDeleter::operator()(TPresenterPictures *Pictures) const
{
    delete Pictures;
}

// One frame at the preview's 25 frames a second.
constexpr int64_t LastFrameUs = 40000;

bool EngineBusy(const TPlayers &Players)
{
    return Players.Seeking(true) || Players.SeekTimerTag() != 0 || Players.SeekTimerEnabled() ||
           Players.IsBusy();
}

} // namespace postcard

using postcard::TWizardEditor;

void TFormWizardPostcard::TimerViewTimer()
{
    if (AppClosing) {
        TimerView->SetEnabled(false);
        return;
    }
    TWizardEditor &e = *FEditorParts;
    TPlayers *players = e.Players.get();
    TVyqPage *page = ::FirstPage(VyqProjectView->View());
    const auto skip = [this] {
        TimerView->SetEnabled(false);
        TimerView->SetEnabled(true);
    };
    if (!players || !page || players->FilePlayIndex() < 0 || FTimeLine->FrameList()->Count() == 0 ||
        players->SeekTimerTag() == 1) {
        skip();
        return;
    }
    const bool playing = players->Playing();
    TimerView->SetInterval(playing ? 20 : 100);
    // Nothing to show until playback, a seek, a step or a realign asks again: the timer rests.
    if (!FSourceUpdate && !FSource32Update && !playing && !ProgramOptions.MarkPlayerBlackArea) {
        TimerView->SetEnabled(false);
        return;
    }
    // A frame step moves the engine itself; its end asks for the frame.
    // A seek asked for but not begun leaves the main player where it was: nothing to show yet.
    if (ButtonNextStep->Tag() == 1 || ButtonBackStep->Tag() == 1 || e.StepBusy() || players->Seeking(true) ||
        players->SeekTimerEnabled()) {
        skip();
        return;
    }
    FSourceUpdate = false;
    std::lock_guard section(players->CS_TimerView());
    struct TTickEnd {
        TFormWizardPostcard &Form;
        ~TTickEnd()
        {
            Form.TimerView->SetEnabled(true);
            // Extra repaints asked for (a frame step asks for three) come on the next ticks.
            if (Form.TimerView->Tag() > 0) {
                Form.FSourceUpdate = true;
                Form.TimerView->SetTag(Form.TimerView->Tag() - 1);
            }
        }
    } tickEnd{*this};
    // The wizard's side of the shared tick.
    struct TWizardTickStack final : TPreviewTickStack {
        TFormWizardPostcard &Form;
        TWizardEditor &Parts;
        TVyqPage *Page;
        TWizardTickStack(TFormWizardPostcard &AForm, TWizardEditor &AParts, TVyqPage *APage)
            : Form(AForm), Parts(AParts), Page(APage)
        {
        }
        TPlayers &TickPlayers() override { return *Parts.Players; }
        TTimer &TickTimer() override { return *Form.TimerView; }
        TVyqPage *TickPage() override { return Page; }
        std::mutex &TickLayerLock() override { return Parts.Layers.CS_UpdateLayer; }
        TBitmap &TickSource() override { return Parts.Pictures->Source; }
        TBitmap &TickDestination() override { return Parts.Pictures->Destination; }
        TBitmap &TickMask() override { return Parts.Pictures->Mask; }
        int32_t TickFrameWidth() override { return Parts.Players->FrameWidth(); }
        int32_t TickFrameHeight() override { return Parts.Players->FrameHeight(); }
        void RequestRepaint() override { Form.FSourceUpdate = true; }
        bool Source32Update() override { return Form.FSource32Update; }
        void SetSource32Update(bool Value) override { Form.FSource32Update = Value; }
        bool NextStepRunning() override { return Form.ButtonNextStep->Tag() != 0; }
        bool LoadingClip() override { return false; }
        // The last frame's time lies a frame before the end, and the engine may stop there by
        // itself while the wizard still counts as playing.
        bool LastSlideEnded(int64_t P, int64_t End, bool Playing) override
        {
            return Parts.Playing && (P >= End - postcard::LastFrameUs || !Playing);
        }
        void StopAtLastSlide(bool Playing, bool Ended) override
        {
            if (!Playing && !Ended)
                return;
            Parts.PausePlayers();
            Form.ShowPreviewPosition(Form.ProgressBar->Max());
            Form.ButtonPlay->SetCaption(QString::fromUtf16(u"▶"));
            Form.FSourceUpdate = true;
        }
        void PlayClick() override { Form.ButtonPlayClick(); }
        bool NextRunsByPlayState() override { return false; }
        bool RestOnHeavyEffects() override { return true; }
    } stack(*this, e, page);
    try {
        if (!PresentPreviewFrame(stack, playing))
            return;
        TimerPositionTimer();
        VyqProjectView->Invalidate();
    } catch (const std::exception &E) {
        // A frame that fails is tried again on the next tick.
        LogSwallowedException("TFormWizardPostcard.TimerViewTimer Except", QString::fromUtf8(E.what()));
        FSourceUpdate = true;
    }
}

void TFormWizardPostcard::TimerStartPlayTimer()
{
    TWizardEditor &e = *FEditorParts;
    if (e.Players && e.Players->Seeking(true))
        return;
    TimerStartPlay->SetEnabled(false);
    ButtonPlayClick();
}
