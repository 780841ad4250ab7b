// The wizard's preview tick: the main slot's ring frame into the view's page, the switch to the
// prepared next slot at a slide's end, the transition blend with its sound cross-fade, and the black
// bars. It runs the main window's shared steps over the wizard's own engine.
#include "platform/ffmedia/FFTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/effects/TransitionStep.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/media/PlayerCustom.h"
#include "src/postcard/PreviewTimeline.h"
#include "src/postcard/WizardEditor.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/preview/PreviewTick.h"
#include "src/preview/PreviewTiming.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <algorithm>
#include <cmath>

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
    try {
        TPlayerContext *cur = players->MainContext();
        if (!cur)
            return;
        TPlayerCustom *curPlayer = cur->FPlayer();
        if (!curPlayer || curPlayer->Seeking())
            return;
        const TItemList items = players->Items();
        const int32_t index = players->FilePlayIndex();
        const int32_t last = int32_t(items.size()) - 1;
        if (index > last) {
            FSource32Update = true;
            return;
        }
        TPlayerContext *nx = index < last ? players->GetNextPlayerContext() : nullptr;
        TPlayerCustom *nxPlayer = nx ? nx->FPlayer() : nullptr;
        if (nxPlayer && nxPlayer->Seeking())
            return;
        const TVideoItem &item = *items[size_t(index)];
        const TItemSpan span = ItemSpan(item);
        const int64_t end = (span.Kind == 1 ? span.CutEnd : item.Duration) * 1000;
        int64_t np = NoPTS;
        int64_t nStart = 0;
        if (nxPlayer && !nxPlayer->Paused()) {
            np = nxPlayer->CurrentPTS();
            const TItemSpan nextSpan = ItemSpan(*items[size_t(index + 1)]);
            nStart = nextSpan.Kind == 1 ? (nextSpan.CutBgn + item.Transition.Duration) * 1000
                                        : int64_t(item.Transition.Duration) * 1000;
        }
        const int64_t p = curPlayer->CurrentPTS();

        // The slide ended: the next one takes over, drawn on the next tick.
        if (players->FrameCutIndex == -1) {
            const bool nxRuns = nxPlayer && nx->FileSuccessfullyLoaded() && !nxPlayer->Paused();
            // The last frame's time lies a frame before the end, and the engine may stop there by
            // itself while the wizard still counts as playing.
            const bool lastEnded =
                index == last && e.Playing && (p >= end - postcard::LastFrameUs || !playing);
            if (p >= end || lastEnded || (curPlayer->Paused() && nxRuns && ButtonNextStep->Tag() == 0) ||
                (np != NoPTS && np > nStart)) {
                if (index == last) {
                    if (playing || lastEnded) {
                        e.PausePlayers();
                        ShowPreviewPosition(ProgressBar->Max());
                        ButtonPlay->SetCaption(QString::fromUtf16(u"▶"));
                        FSourceUpdate = true;
                    }
                    nx = nullptr;
                    nxPlayer = nullptr;
                } else if (players->IsBusy()) {
                    return;
                } else {
                    players->SwitchPlayer();
                    FSourceUpdate = true;
                    TPlayerCustom *now = players->MainPlayer();
                    if (players->Playing() && now && now->PlayState() != psPlay &&
                        now->PlayState() != psResume)
                        now->Resume();
                    return;
                }
            }
        }
        if (cur->IndexVideo() < 0 || !cur->FileSuccessfullyLoaded())
            return;
        CatchUp(*cur, p, 4, true, false);
        if (!playing && FSource32Update && !ProgramOptions.MarkPlayerBlackArea) {
            if (players->Seeking(true))
                return;
            FSource32Update = false;
            if (!item.PanZoomInfo.Apply)
                cur->InitCurrFrame();
        }
        TFrameRec &r = cur->FFrames[size_t(cur->IdxFramePlay.load())];
        const int64_t t0 = end - int64_t(std::trunc(item.Transition.Duration * 1000.0 * span.Speed));

        // The outgoing slide holds until the incoming one is ready at the transition's start.
        const bool nxReady = nx && nx->isReady();
        if (players->WaitReadyNextPlayerFlag()) {
            if (nxReady) {
                curPlayer->Resume();
                nxPlayer->Resume();
            } else if (!nx && playing) {
                ButtonPlayClick();
            }
        }
        if (playing && t0 <= p && p < end && nx) {
            if (!nxReady)
                curPlayer->Pause();
            else if (!curPlayer->Paused() && nxPlayer->Paused())
                nxPlayer->Resume();
        } else if (!playing && nxPlayer && curPlayer->Paused() && !nxPlayer->Paused()) {
            nxPlayer->Pause();
        }

        const int32_t frameW = players->FrameWidth();
        const int32_t frameH = players->FrameHeight();
        const bool blend =
            players->FrameCutIndex == -1 && p >= t0 && (!nx || (nx->FileSuccessfullyLoaded() && nxReady));
        if (blend) {
            TimerView->SetEnabled(false);
            const float g = players->ProgressTransition();
            if (nx)
                if (auto ni = nx->Item()) {
                    if (ni->Mute) {
                        nxPlayer->SetMute(true);
                    } else {
                        nxPlayer->SetAudioVolume(
                            std::clamp(int32_t(std::nearbyint(VolumeAt(*ni, np) * g)), 0, 128));
                        if (nxPlayer->Mute() && playing && !players->Mute() && !ni->AudioUnplugged)
                            nxPlayer->SetMute(false);
                    }
                }
            if (auto ci = cur->Item()) {
                if (ci->Mute)
                    curPlayer->SetMute(true);
                else
                    curPlayer->SetAudioVolume(
                        std::clamp(int32_t(std::nearbyint(VolumeAt(*ci, p) * (1 - g))), 0, 128));
            }
            postcard::TPresenterPictures &pictures = *e.Pictures;
            if (!Composed(*cur, r, "TimerViewTimer")) {
                FSourceUpdate = true;
                return;
            }
            {
                TSlotLock lock(r, QStringLiteral("TimerViewTimer"));
                CopyToBitmap(*r.BmpEff, pictures.Source);
            }
            if (nx) {
                CatchUp(*nx, nxPlayer->CurrentPTS(), -1, false, true);
                TFrameRec &n = nx->FFrames[size_t(nx->IdxFramePlay.load())];
                if (n.BmpOrig->Empty())
                    nx->InitCurrFrame();
                if (!Composed(*nx, n, "TimerViewTimer 3")) {
                    FSourceUpdate = true;
                    return;
                }
                TSlotLock lock(n, QStringLiteral("TimerViewTimer 3"));
                CopyToBitmap(*n.BmpEff, pictures.Destination);
            } else {
                // The last slide fades out to black.
                pictures.Destination.SetPixelFormat(pf32bit);
                pictures.Destination.SetSize(pictures.Source.Width(), pictures.Source.Height());
                pictures.Destination.Image().fill(0xFF000000u);
            }
            TBitmap *mask = nullptr;
            if (const TBitmap32 *grey = cur->TransitionData().TransitionMask.get(); grey && !grey->Empty()) {
                CopyToBitmap(*grey, pictures.Mask);
                mask = &pictures.Mask;
            }
            DrawTransitionStep(g, pictures.Source, pictures.Destination, pictures.Source.Width(),
                               pictures.Source.Height(), TransitionNumberOf(item.Transition.Index), mask);
            std::lock_guard layers(e.Layers.CS_UpdateLayer);
            page->BeginUpdate();
            CopyFromBitmap(pictures.Source, *page->Bitmap());
            if (item.Transition.Duration > 0 && !item.BlurInfo.UseBackgroundBlur)
                page->Bitmap()->ResetAlpha();
            page->EndUpdate(0);
        } else {
            if (auto ci = cur->Item()) {
                if (ci->Mute)
                    curPlayer->SetMute(true);
                else
                    curPlayer->SetAudioVolume(VolumeAt(*ci, p));
            }
            // Heavy effects: the next tick comes a full interval after this one ends.
            if (cur->EffectsManager() && cur->EffectsManager()->IsActive().any())
                TimerView->SetEnabled(false);
            if (page->Bitmap()) {
                if (!Composed(*cur, r, "TimerViewTimer 4")) {
                    FSourceUpdate = true;
                    return;
                }
                std::lock_guard layers(e.Layers.CS_UpdateLayer);
                TSlotLock lock(r, QStringLiteral("TimerViewTimer 4"));
                TBitmap32 &background = *page->Bitmap();
                const TBitmap32 &picture = *r.BmpEff;
                page->BeginUpdate();
                if (background.Width() != frameW || background.Height() != frameH)
                    background.SetSize(frameW, frameH);
                if (picture.Width() == frameW && picture.Height() == frameH) {
                    background.Assign(picture);
                } else {
                    background.Clear(0);
                    background.Draw((frameW - picture.Width()) / 2, (frameH - picture.Height()) / 2, picture);
                }
                if (ProgramOptions.MarkPlayerBlackArea && (item.TypeItem == 1 || item.TypeItem == 2))
                    MarkBlackBars(background, item,
                                  cur->EffectsManager() ? cur->EffectsManager()->AngleRotate() : 0, frameW,
                                  frameH);
                page->EndUpdate(0);
            }
        }
        // A preview paused at its end keeps the bar there, not at the last frame's time.
        const int64_t ms = players->Playing() || ProgressBar->Position() < ProgressBar->Max()
                               ? players->Position() / 1000
                               : ProgressBar->Max();
        ShowPreviewPosition(ms);
        e.Layers.RequestTime(ms);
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
