// The preview's compositor tick: the main slot's frame of the current time, with the clip's effects,
// blended with the next clip during a transition, becomes the background of the layer view's first
// page; the tick also hands playback to the next clip when the current one ends.
#include "platform/ffmedia/FFTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Timer.h"
#include "src/effects/TransitionStep.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewParts.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/Players.h"
#include "src/preview/PreviewTick.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/control/TimeLineEx.h"

#include <algorithm>
#include <cmath>

namespace
{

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
    if (!OnPreviewMainThread()) {
        HandToMainThread(FPlayerAlive, [this, Sender] { PlayerFileOpenEvent(Sender); });
        return;
    }
    TPlayerContext *main = FFPlayers ? FFPlayers->MainContext() : nullptr;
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
    if (!FFPlayers || !FirstPage(FForm.LayerView()) || FFPlayers->FilePlayIndex() < 0 ||
        FForm.TimeLineControl()->Model()->FrameList()->Count() == 0 || FFPlayers->SeekTimerTag() == 1)
        return;
    const bool playing = FFPlayers->Playing();
    TimerView->SetInterval(playing ? 20 : 100);
    if (TimerView->Tag() > 0) {
        FUpdatePosition = true;
        TimerView->SetTag(TimerView->Tag() - 1);
    }
    if ((!FUpdatePosition && !FSource32Update && !playing && !ProgramOptions.MarkPlayerBlackArea) ||
        ButtonNextStep->Tag() == 1 || ButtonBackStep->Tag() == 1 || FFPlayers->Seeking(true)) {
        TimerView->SetEnabled(false);
        TimerView->SetEnabled(true);
        return;
    }
    FUpdatePosition = false;
    try {
        std::lock_guard section(FFPlayers->CS_TimerView());
        struct TRestart {
            TTimer *Timer;
            ~TRestart() { Timer->SetEnabled(true); }
        } restart{TimerView};
        try {
            TPlayerContext *cur = FFPlayers->MainContext();
            if (!cur)
                return;
            TPlayerCustom *curPlayer = cur->FPlayer();
            if (curPlayer->Seeking())
                return;
            const TItemList items = FFPlayers->Items();
            const int32_t index = FFPlayers->FilePlayIndex();
            const int32_t last = int32_t(items.size()) - 1;
            if (index > last) {
                FSource32Update = true;
                return;
            }
            // A frame still being built has no item yet: nothing to show until it has.
            if (!items[size_t(index)] || (index < last && !items[size_t(index + 1)]))
                return;
            TPlayerContext *nx = index < last ? FFPlayers->GetNextPlayerContext() : nullptr;
            TPlayerCustom *nxPlayer = nx ? nx->FPlayer() : nullptr;
            if (nxPlayer && nxPlayer->Seeking())
                return;
            const TVideoItem &item = *items[size_t(index)];
            const TItemSpan span = ItemSpan(item);
            const int64_t end = (span.Kind == 1 ? span.CutEnd : item.Duration) * 1000;
            int64_t np = NoPTS;
            int64_t nStart = 0;
            const bool nxRuns = nxPlayer && nx->FileSuccessfullyLoaded() &&
                                (nxPlayer->PlayState() == psPlay || nxPlayer->PlayState() == psResume);
            if (nxRuns) {
                np = nxPlayer->CurrentPTS();
                const TVideoItem &next = *items[size_t(index + 1)];
                const TItemSpan nextSpan = ItemSpan(next);
                nStart = nextSpan.Kind == 1 ? (nextSpan.CutBgn + item.Transition.Duration) * 1000
                                            : int64_t(item.Transition.Duration) * 1000;
            }
            const int64_t p = curPlayer->CurrentPTS();

            // The clip ended: the next one takes over, drawn on the next tick.
            if (FFPlayers->FrameCutIndex == -1) {
                const bool switchNow = p >= end ||
                                       (curPlayer->Paused() && nxRuns && ButtonNextStep->Tag() != 1) ||
                                       (np != NoPTS && np > nStart);
                if (switchNow && !FLoadVideoFlag) {
                    if (index == last) {
                        if (playing)
                            PlayersPause();
                        nx = nullptr;
                        nxPlayer = nullptr;
                    } else if (FFPlayers->IsBusy()) {
                        return;
                    } else {
                        FFPlayers->SwitchPlayer();
                        FUpdatePosition = true;
                        TPlayerCustom *now = FFPlayers->MainPlayer();
                        if (FFPlayers->Playing() && now && now->PlayState() != psPlay &&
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
                if (FFPlayers->Seeking(true))
                    return;
                FSource32Update = false;
                if (!item.PanZoomInfo.Apply)
                    cur->InitCurrFrame();
            }
            TFrameRec &r = cur->FFrames[size_t(cur->IdxFramePlay.load())];
            const int64_t t0 = end - int64_t(std::trunc(item.Transition.Duration * 1000.0 * span.Speed));

            // Held until the next clip is ready at the transition's start.
            const bool nxReady = nx && nx->isReady();
            if (FFPlayers->WaitReadyNextPlayerFlag()) {
                if (nxReady) {
                    curPlayer->Resume();
                    nxPlayer->Resume();
                } else if (!nx && playing) {
                    ButtonPlayClick(&FForm);
                }
            }
            if (playing && t0 <= p && p < end && nx && !FLoadVideoFlag) {
                if (!nxReady)
                    curPlayer->Pause();
                else if (!curPlayer->Paused() && nxPlayer->Paused())
                    nxPlayer->Resume();
            } else if (!playing && nxPlayer && curPlayer->Paused() && !nxPlayer->Paused()) {
                nxPlayer->Pause();
            }

            TVyqPage *page = FirstPage(FForm.LayerView());
            const bool blend = FFPlayers->FrameCutIndex == -1 && p >= t0 &&
                               (!nx || (nx->FileSuccessfullyLoaded() && nxReady));
            if (blend) {
                TimerView->SetEnabled(false);
                const float g = FFPlayers->ProgressTransition();
                if (nx) {
                    if (auto ni = nx->Item()) {
                        if (ni->Mute) {
                            nxPlayer->SetMute(true);
                        } else {
                            nxPlayer->SetAudioVolume(
                                std::clamp(int32_t(std::nearbyint(VolumeAt(*ni, np) * g)), 0, 128));
                            if (nxPlayer->Mute() && playing && !FFPlayers->Mute() && !ni->AudioUnplugged)
                                nxPlayer->SetMute(false);
                        }
                    }
                }
                if (auto ci = cur->Item()) {
                    if (ci->Mute)
                        curPlayer->SetMute(true);
                    else
                        curPlayer->SetAudioVolume(
                            std::clamp(int32_t(std::nearbyint(VolumeAt(*ci, p) * (1 - g))), 0, 128));
                }
                TBitmap &source = FPreviewParts->Source;
                TBitmap &destination = FPreviewParts->Destination;
                if (!Composed(*cur, r, "TimerViewTimer")) {
                    FUpdatePosition = true;
                    return;
                }
                {
                    TSlotLock lock(r, QStringLiteral("TimerViewTimer"));
                    CopyToBitmap(*r.BmpEff, source);
                }
                if (nx) {
                    CatchUp(*nx, nxPlayer->CurrentPTS(), -1, false, true);
                    TFrameRec &n = nx->FFrames[size_t(nx->IdxFramePlay.load())];
                    if (n.BmpOrig->Empty())
                        nx->InitCurrFrame();
                    if (!Composed(*nx, n, "TimerViewTimer 3")) {
                        FUpdatePosition = true;
                        return;
                    }
                    TSlotLock lock(n, QStringLiteral("TimerViewTimer 3"));
                    CopyToBitmap(*n.BmpEff, destination);
                } else {
                    // The last clip fades out to black.
                    destination.SetPixelFormat(pf32bit);
                    destination.SetSize(source.Width(), source.Height());
                    destination.Image().fill(0xFF000000u);
                }
                TBitmap *mask = nullptr;
                if (const TBitmap32 *grey = cur->TransitionData().TransitionMask.get();
                    grey && !grey->Empty()) {
                    CopyToBitmap(*grey, FPreviewParts->Mask);
                    mask = &FPreviewParts->Mask;
                }
                DrawTransitionStep(g, source, destination, source.Width(), source.Height(),
                                   TransitionNumberOf(item.Transition.Index), mask);
                if (page) {
                    std::lock_guard layers(CS_UpdateLayer);
                    page->BeginUpdate();
                    CopyFromBitmap(source, *page->Bitmap());
                    if (item.Transition.Duration > 0 && !item.BlurInfo.UseBackgroundBlur)
                        page->Bitmap()->ResetAlpha();
                    page->EndUpdate(0);
                }
            } else {
                if (auto ci = cur->Item()) {
                    if (ci->Mute)
                        curPlayer->SetMute(true);
                    else
                        curPlayer->SetAudioVolume(VolumeAt(*ci, p));
                }
                if (page && page->Bitmap()) {
                    if (!Composed(*cur, r, "TimerViewTimer 4")) {
                        FUpdatePosition = true;
                        return;
                    }
                    std::lock_guard layers(CS_UpdateLayer);
                    TSlotLock lock(r, QStringLiteral("TimerViewTimer 4"));
                    TBitmap32 &background = *page->Bitmap();
                    const TBitmap32 &picture = *r.BmpEff;
                    page->BeginUpdate();
                    if (background.Width() != _FFrameWidth || background.Height() != _FFrameHeight)
                        background.SetSize(_FFrameWidth, _FFrameHeight);
                    if (picture.Width() == _FFrameWidth && picture.Height() == _FFrameHeight) {
                        background.Assign(picture);
                    } else if (picture.Width() > _FFrameWidth || picture.Height() > _FFrameHeight) {
                        // A picture decoded before the view shrank: shown whole until frames of
                        // the new size arrive, never cut to the middle.
                        background.Clear(0);
                        const double k = std::min(double(_FFrameWidth) / picture.Width(),
                                                  double(_FFrameHeight) / picture.Height());
                        const int32_t w = std::max(1, int32_t(picture.Width() * k));
                        const int32_t h = std::max(1, int32_t(picture.Height() * k));
                        const int32_t x = (_FFrameWidth - w) / 2;
                        const int32_t y = (_FFrameHeight - h) / 2;
                        background.Draw(TRect{x, y, x + w, y + h},
                                        TRect{0, 0, picture.Width(), picture.Height()}, picture);
                    } else {
                        background.Clear(0);
                        background.Draw((_FFrameWidth - picture.Width()) / 2,
                                        (_FFrameHeight - picture.Height()) / 2, picture);
                    }
                    if (ProgramOptions.MarkPlayerBlackArea && (item.TypeItem == 1 || item.TypeItem == 2))
                        MarkBlackBars(background, item,
                                      cur->EffectsManager() ? cur->EffectsManager()->AngleRotate() : 0,
                                      _FFrameWidth, _FFrameHeight);
                    page->EndUpdate(0);
                }
            }
            FForm.LayerView()->Invalidate();
        } catch (...) {
            // A frame that fails is tried again on the next tick.
            LogSwallowedException("TMainForm.TimerViewTimer");
            FUpdatePosition = true;
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TimerViewTimer Except: ") + QString::fromUtf8(E.what()));
        TimerView->SetEnabled(true);
        FUpdatePosition = true;
    }
}

void TPreviewPart::ShowEmptyFrame()
{
    TVyqPage *page = FirstPage(FForm.LayerView());
    if (!page || !page->Bitmap() || page->Bitmap()->Empty())
        return;
    page->BeginUpdate();
    page->Bitmap()->Clear(0xFF000000);
    page->EndUpdate(0);
}
