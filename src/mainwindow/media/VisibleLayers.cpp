// The overlay layers of the preview at the current time: the pass over the text-and-picture and
// video-layer rows, the thread that follows the requested time, and the bracket that keeps the
// preview's timers still while the project is edited.
#include "src/mainwindow/media/VisibleLayerPass.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewParts.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/layers/EditorUtils.h"
#include "src/project/layers/LayerAnimationPhases.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{

constexpr TVyqLayerAnimation NoPhase = laNone;

void Choose(TVyqLayer *V, const TLayerAnimation &Set, std::span<const TLayerPhaseRow> Rows, int32_t Direction,
            int32_t Corner)
{
    for (const TLayerPhaseRow &row : Rows) {
        if (!Set.Contains(row.Member))
            continue;
        const TVyqLayerAnimation phase = LayerRowPhase(row, Direction, Corner);
        if (phase != NoPhase && phase != V->LayerAnimation()) {
            V->SetLayerAnimation(phase);
            return;
        }
        if (row.By != 0)
            return;
    }
}

TVyqLayerAnimation RunLinePhase(const TVyqRec &R, TLayerAnimationType Type)
{
    switch (Type) {
    case atRunLineHoriz:
        return R.RunLineHorizDirection == hLeftToRight ? laRunLineLeftToRight : laRunLineRightToLeft;
    case atRunLineVert:
        return R.RunLineVertDirection == vTopToBottom ? laRunLineTopToBottom : laRunLineBottomToTop;
    default: {
        static const TVyqLayerAnimation corners[4] = {laRunLineFromCornerLT, laRunLineFromCornerLB,
                                                      laRunLineFromCornerRT, laRunLineFromCornerRB};
        return R.CornerDirectionIn < 4 ? corners[R.CornerDirectionIn] : NoPhase;
    }
    }
}

bool IsRunLinePhase(TVyqLayerAnimation A, TLayerAnimationType Type)
{
    switch (Type) {
    case atRunLineHoriz:
        return A == laRunLineLeftToRight || A == laRunLineRightToLeft;
    case atRunLineVert:
        return A == laRunLineTopToBottom || A == laRunLineBottomToTop;
    default:
        return A == laRunLineFromCornerLT || A == laRunLineFromCornerLB || A == laRunLineFromCornerRT ||
               A == laRunLineFromCornerRB;
    }
}

const TLayerAnimationType RunLineTypes[3] = {atRunLineHoriz, atRunLineVert, atRunLineDiag};

float Ease(TTypeAnimDirection Kind, float X)
{
    switch (Kind) {
    case tadSineInOut:
        return EaseSineInOut(X);
    case tadBounceOut:
        return EaseBounceOut(X, 1.3f);
    case tadBounceInOut:
        return EaseBounceInOut(X, 1.3f);
    case tadCubicIn:
        return EaseCubicIn(X);
    case tadCubicOut:
        return EaseCubicOut(X);
    case tadCubicInOut:
        return EaseCubicInOut(X);
    default:
        return X;
    }
}

bool IsGif(TVyqLayer *V)
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(V);
    return picture && picture->Image() && picture->Image()->AnimatedGIF();
}

bool IsVideo(TVyqLayer *V)
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(V);
    return picture && picture->Image() && picture->Image()->IsVideo();
}

bool InTitle(const TLayerTrack *Track, const TVyqLayer *V)
{
    if (!Track)
        return false;
    for (int64_t k = 0; k < Track->VyqCount(); ++k)
        if (Track->GetVyqLayerFromIndex(k) == V)
            return true;
    return false;
}

void SetTransparent(TVyqLayer *V, float T)
{
    V->FastChangeTransparent = true;
    try {
        V->SetTransparent(T);
    } catch (...) {
        V->FastChangeTransparent = false;
        throw;
    }
    V->FastChangeTransparent = false;
}

struct TPassState {
    int64_t Pos;
    int64_t &Prev;
    int64_t &Next;
    bool Animating = false;
    bool Changed = false;
};

void PassLayer(const TVisibleLayerPassInput &In, TPassState &S, bool TextRow, bool SwitchOn, TLayerTrack &T,
               TVyqLayer *V, TVyqRec &R)
{
    const int64_t pos = S.Pos;
    // a. The span.
    int64_t begin = T.CutBegin;
    int64_t end = T.CutEnd;
    if (auto *video = dynamic_cast<TVideoLayerTrack *>(&T); video && video->Speed() != 0)
        end = T.CutBegin + int64_t(std::nearbyint(double(video->GetCutDuration()) / video->Speed() / 1000.0));
    int32_t animIn = int32_t(R.AnimTimeIn);
    int32_t animOut = int32_t(R.AnimTimeOut);
    int64_t cutB = R.LayerCutBegin;
    int64_t cutE = R.LayerCutEnd;

    // b. Shown at all.
    const bool complex = TextRow && In.Active && InTitle(In.SelectedTitle, V);
    bool visible = false;
    if (cutB == 0 && cutE == 0)
        visible = V == In.Active || (begin <= pos && pos < end) || complex;
    else
        visible = V == In.Active || (begin + cutB <= pos && pos <= end - R.TotalDuration + cutE) || complex;
    visible = visible && SwitchOn;

    // c. A layer of a title fitted into its track.
    if (T.TotalTitleDuration < 1) {
        cutB = 0;
        cutE = 0;
    } else {
        const int64_t total = T.TotalTitleDuration;
        const int64_t trackLen = T.CutEnd - T.CutBegin;
        const int64_t span = cutE - cutB;
        if (trackLen < total) {
            const int64_t need = cutB + (R.AnimationIn.Empty() ? 0 : R.AnimTimeIn) +
                                 (R.AnimationOut.Empty() ? 0 : R.AnimTimeOut) + (total - cutE);
            if (trackLen < need) {
                const double f = double(trackLen) / double(total);
                if (cutB == 0 && cutE == 0) {
                    end = begin + trackLen;
                } else {
                    begin = begin + int64_t(std::trunc(double(cutB) * f));
                    end = T.CutBegin + int64_t(std::trunc(double(cutE) * f));
                }
            } else {
                begin = begin + cutB;
                end = T.CutBegin + trackLen - total + cutE;
            }
            if (trackLen < int64_t(animIn) + animOut) {
                const double f =
                    span != 0 ? double(end - begin) / double(span) : double(trackLen) / double(total);
                animIn = int32_t(std::trunc(double(R.AnimTimeIn) * f));
                animOut = int32_t(std::trunc(double(R.AnimTimeOut) * f));
            }
        } else if (cutB != 0 || cutE != 0) {
            begin = begin + cutB;
            end = T.CutBegin + trackLen - total + cutE;
        }
    }

    // d. A GIF shows the frame of its time.
    if (IsGif(V) && begin <= pos && pos <= end) {
        S.Animating = true;
        S.Prev = pos - 1;
        S.Next = pos + 1;
        if (In.SetGifTime)
            In.SetGifTime(V, int32_t(pos - begin));
    }
    if (V == In.Active)
        return;

    std::unique_lock<std::mutex> lock;
    if (In.LayerLock)
        lock = std::unique_lock(*In.LayerLock);

    // e. A layer of the title selected on the timeline shows as it is, without animation.
    if (complex) {
        V->SetVisible(true);
        SetTransparent(V, float(R.Transparent));
        V->SetProgressAnimation(-1.0f);
        return;
    }

    // f. Animations longer than the span share it.
    if (end - begin < int64_t(animIn) + animOut && int64_t(animIn) + animOut > 0) {
        const int32_t sum = animIn + animOut;
        animIn = int32_t(std::trunc(double(end - begin) / double(sum) * animIn));
        animOut = int32_t((end - begin) - animIn);
    }

    // g. Transparency.
    const float base = float(R.Transparent);
    const bool fadeIn = R.AnimationIn.Contains(atArrival) && animIn >= 1;
    const bool fadeOut = R.AnimationOut.Contains(atDeparture) && animOut >= 1;
    float t = base;
    if (fadeIn && pos <= begin) {
        t = 1.0f;
    } else if (fadeOut && end < pos) {
        t = 1.0f;
    } else if (fadeIn && begin <= pos && pos <= begin + animIn) {
        S.Animating = true;
        t = float(1.0 - (1.0 - R.Transparent) / animIn * double(pos - begin));
    } else if (fadeOut && end - animOut <= pos && pos <= end) {
        S.Animating = true;
        t = float(1.0 - (1.0 - R.Transparent) / animOut * double(end - pos));
    }
    if ((R.AnimationIn.Contains(atArrival) && begin <= pos && pos <= begin + animIn) ||
        (R.AnimationOut.Contains(atDeparture) && end - animOut <= pos && pos <= end)) {
        t = Ease(R.TypeAnimationIn, t);
        t = std::max(base, t);
    }
    if (!visible)
        t = 1.0f;

    // h. Animation phase and progress.
    float p = V->ProgressAnimation();
    const bool runLine = R.AnimationIn.Contains(atRunLineHoriz) || R.AnimationIn.Contains(atRunLineVert) ||
                         R.AnimationIn.Contains(atRunLineDiag);
    if (!runLine) {
        if (animIn >= 1 && AnyLayerPhaseMember(R.AnimationIn, LayerInPhaseRows())) {
            if (pos < end - animOut)
                Choose(V, R.AnimationIn, LayerInPhaseRows(), R.TypeDirectionIn, R.CornerDirectionIn);
            if (begin <= pos && pos < end - animOut) {
                S.Changed = true;
                p = float(double(pos - begin) / animIn);
                if (V->LayerAnimation() != laCharByCharIn && pos < begin + animIn)
                    p = Ease(R.TypeAnimationIn, p);
                p = std::min(p, 1.0f);
            } else if (begin + animIn < pos && p != 1.0f) {
                S.Changed = true;
                p = 1.0f;
            } else if (pos < begin && p != 0.0f) {
                S.Changed = true;
                p = 0.0f;
            }
        }
        if (animOut >= 1 && AnyLayerPhaseMember(R.AnimationOut, LayerOutPhaseRows())) {
            if (end - animOut <= pos && pos <= end) {
                Choose(V, R.AnimationOut, LayerOutPhaseRows(), R.TypeDirectionOut, R.CornerDirectionOut);
                S.Changed = true;
                p = float(1.0 - double(end - pos) / animOut);
                p = Ease(R.TypeAnimationOut, p);
            } else if (end < pos && p != 1.0f) {
                S.Changed = true;
                p = 1.0f;
            }
        }
        if ((R.AnimationIn.Contains(atArrival) && begin <= pos && pos <= end - animOut) ||
            (R.AnimationOut.Contains(atDeparture) && end - animOut <= pos && pos <= end))
            if (V->LayerAnimation() != laNone)
                V->SetLayerAnimation(laNone);
    } else {
        animIn = int32_t(end - begin);
        if (animIn < 1 || pos < begin || pos > begin + animIn) {
            if (p != 0.0f) {
                S.Changed = true;
                p = 0.0f;
            }
        } else {
            for (TLayerAnimationType type : RunLineTypes)
                if (R.AnimationIn.Contains(type)) {
                    const TVyqLayerAnimation phase = RunLinePhase(R, type);
                    if (phase != NoPhase && phase != V->LayerAnimation())
                        V->SetLayerAnimation(phase);
                    break;
                }
            S.Changed = true;
            p = float(double(pos - begin) / animIn);
        }
    }

    // i. Applying; the pass never hides a layer, one that must not show is fully transparent.
    if (V->Visible() != visible || t != V->Transparent() || p != V->ProgressAnimation()) {
        try {
            SetTransparent(V, t);
            if (!V->Visible() && visible)
                V->SetVisible(true);
            if (runLine && pos <= begin + animIn) {
                for (TLayerAnimationType type : RunLineTypes)
                    if (R.AnimationIn.Contains(type) && !IsRunLinePhase(V->LayerAnimation(), type))
                        p = 0.0f;
            } else if (AnyLayerPhaseMember(R.AnimationIn, LayerInPhaseRows()) && pos <= begin + animIn) {
                for (const TLayerPhaseRow &row : LayerInPhaseRows()) {
                    if (!R.AnimationIn.Contains(row.Member))
                        continue;
                    const TVyqLayerAnimation phase =
                        LayerRowPhase(row, R.TypeDirectionIn, R.CornerDirectionIn);
                    if (phase != NoPhase && phase != V->LayerAnimation()) {
                        V->SetLayerAnimation(phase);
                        p = 0.0f;
                    }
                }
            } else if (pos >= end - animOut) {
                for (const TLayerPhaseRow &row : LayerOutPhaseRows()) {
                    if (!R.AnimationOut.Contains(row.Member))
                        continue;
                    const TVyqLayerAnimation phase =
                        LayerRowPhase(row, R.TypeDirectionOut, R.CornerDirectionOut);
                    if (phase != NoPhase && phase != V->LayerAnimation()) {
                        V->SetLayerAnimation(phase);
                        p = 0.0f;
                    }
                    break;
                }
            }
            if (p != V->ProgressAnimation())
                V->SetProgressAnimation(p);
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("VyqUpdateVisibleLayer: ") + QString::fromUtf8(E.what()));
        }
    }

    // j. Narrowing the interval.
    if (SwitchOn && (S.Animating || S.Changed || pos == 0)) {
        S.Prev = pos - 1;
        S.Next = pos + 1;
        return;
    }
    const int64_t outLen =
        R.AnimationOut.Contains(atDeparture) || AnyLayerPhaseMember(R.AnimationOut, LayerOutPhaseRows())
            ? int64_t(animOut)
            : 0;
    if ((S.Prev < end || S.Prev == pos) && end < pos)
        S.Prev = end;
    else if ((S.Prev < begin || S.Prev == pos) && begin < pos)
        S.Prev = begin;
    if ((begin < S.Next || S.Next == pos) && pos < begin)
        S.Next = begin;
    else if ((end - outLen < S.Next || S.Next == pos) && pos < end)
        S.Next = end - outLen;
    else if (pos == end || (visible && end < pos))
        S.Next = pos + 1;
}

} // namespace

void VisibleLayerPass(const TVisibleLayerPassInput &In, int64_t Pos, int64_t &Prev, int64_t &Next)
{
    Prev = Pos;
    Next = Pos;
    TPassState state{Pos, Prev, Next};
    struct TEnd {
        TPassState &S;
        int64_t Duration;
        ~TEnd()
        {
            if (S.Pos >= S.Next) {
                S.Prev = 0;
                S.Next = Duration;
            }
        }
    } end{state, In.ProjectDuration};
    const struct {
        TlayersList *List;
        bool On;
        bool Text;
    } rows[2] = {{In.TextLayers, In.TextLayersOn, true}, {In.VideoLayers, In.VideoLayersOn, false}};
    for (const auto &row : rows) {
        if (!row.List)
            continue;
        for (int32_t i = 0; i < row.List->Count(); ++i) {
            TLayerTrack *track = row.List->GetLayer(i);
            if (!track)
                continue;
            for (int64_t k = 0; k < track->VyqCount(); ++k) {
                TVyqLayer *v = track->GetVyqLayerFromIndex(k);
                TVyqRec *r = track->GetVyqRecFromIndex(k);
                if (!v || !r || (v == In.Active && !IsGif(v) && !IsVideo(v)))
                    continue;
                PassLayer(In, state, row.Text, row.On, *track, v, *r);
            }
        }
    }
}

// ---- the main window's side

TVyqUpdateVisibleLayerTherad::TVyqUpdateVisibleLayerTherad(TPreviewPart &Preview)
    : TThread(true), FPreview(Preview)
{
    SetPriority(tpLower);
}

void TVyqUpdateVisibleLayerTherad::Wake()
{
    {
        std::lock_guard lock(FWakeLock);
        FWoken = true;
    }
    FWakeCond.notify_all();
}

void TVyqUpdateVisibleLayerTherad::Sleep(bool Playing)
{
    using namespace std::chrono_literals;
    // While nothing plays only a new time (Wake) brings work; the bound is a safety net for a time
    // set without one.
    std::unique_lock lock(FWakeLock);
    FWakeCond.wait_for(lock, Playing ? 10ms : 250ms, [this] { return FWoken || FStop.load(); });
    FWoken = false;
}

void TVyqUpdateVisibleLayerTherad::Execute()
{
    using namespace std::chrono_literals;
    bool failing = false; // a cycle that keeps failing is told once, not every millisecond
    while (!FStop) {
        try {
            if (FPaused) {
                Sleep(false);
                continue;
            }
            const bool playing = FPreview.FFPlayers && FPreview.FFPlayers->Playing();
            if (playing && FPreview.fPlayerVideoLayers)
                FPreview.fPlayerVideoLayers->UpdateStatePlayers(FPreview.FProgressPosition);
            const int64_t wanted = FPreview.FVyqUpdateVisibleLayerTime;
            if (wanted != FPreview.FVyqUpdateVisibleLayerTimeOld) {
                // Marked before the pass: a time asked for meanwhile gets a pass of its own.
                FPreview.FVyqUpdateVisibleLayerTimeOld = wanted;
                int64_t prev = FPreview.FVyqPrevTime, next = FPreview.FVyqNextTime;
                FPreview.VyqUpdateVisibleLayer(wanted, prev, next, true);
                FPreview.FVyqPrevTime = prev;
                FPreview.FVyqNextTime = next;
                std::this_thread::sleep_for(1ms);
            } else {
                Sleep(playing);
            }
            failing = false;
        } catch (...) {
            // A failing cycle is given up; the next one starts afresh.
            if (!failing)
                LogSwallowedException("TVyqUpdateVisibleLayerTherad.Execute");
            failing = true;
        }
    }
}

void TPreviewPart::VyqUpdateVisibleLayer(int64_t ACurrentTime, int64_t &AVyqPrevTime, int64_t &AVyqNextTime,
                                         bool)
{
    if (TimerLoadVideo->Tag() == 1)
        return;
    bool expected = false;
    if (!FVyqUpdateVisibleLayerLock.compare_exchange_strong(expected, true))
        return;
    const bool mainThread = OnPreviewMainThread();
    struct TRelease {
        TPreviewPart &F;
        bool Main;
        ~TRelease()
        {
            F.FVyqUpdateVisibleLayerLock = false;
            if (!Main)
                return;
            if (!(F.FFPlayers && F.FFPlayers->Playing()) && !F.ButtonPlay->Down()) {
                std::lock_guard layers(F.CS_UpdateLayer);
                F.FForm.LayerView()->Invalidate();
            }
        }
    } release{*this, mainThread};
    const bool playing = FFPlayers && FFPlayers->Playing();
    if (!playing && FPlayersTag == 0 && mainThread && fPlayerVideoLayers)
        fPlayerVideoLayers->UpdateCurrentLevels(ACurrentTime, false);
    TVisibleLayerPassInput in;
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    in.TextLayers = model->LayersList();
    in.VideoLayers = model->VideoLayersList();
    in.TextLayersOn = FForm.LayersRowOn();
    in.VideoLayersOn = FForm.VideoLayersRowOn();
    in.ProjectDuration = FForm.ProjectEditor() ? FForm.ProjectEditor()->ProjectDuration() : 0;
    in.LayerLock = &CS_UpdateLayer;
    // Read on the worker too: the layer being edited is never faded or animated by a pass.
    in.Active = FForm.LayerView()->GetActiveLayer();
    for (int32_t i = 0; i < in.TextLayers->Count(); ++i)
        if (TLayerTrack *t = in.TextLayers->GetLayer(i); t && t->Select())
            in.SelectedTitle = t;
    in.SetGifTime = [mainThread](TVyqLayer *Layer, int32_t Time) {
        auto *picture = static_cast<TVyqLayerPicture *>(Layer);
        if (mainThread)
            picture->Image()->SetGifFrameTime(Time);
        else
            TThread::Synchronize(nullptr, [picture, Time] { picture->Image()->SetGifFrameTime(Time); });
    };
    VisibleLayerPass(in, ACurrentTime, AVyqPrevTime, AVyqNextTime);
    if (!mainThread && !playing)
        HandToMainThread(FPlayerAlive, [this] {
            std::lock_guard layers(CS_UpdateLayer);
            FForm.LayerView()->Invalidate();
        });
}

void TPreviewPart::TimerVyqUpdateVisibleLayerTimer(TObject *)
{
    TimerVyqUpdateVisibleLayer->SetEnabled(false);
    const int64_t wanted = FVyqUpdateVisibleLayerTime;
    if (wanted != FVyqUpdateVisibleLayerTimeOld) {
        FVyqUpdateVisibleLayerTimeOld = wanted;
        int64_t prev = FVyqPrevTime, next = FVyqNextTime;
        VyqUpdateVisibleLayer(wanted, prev, next, true);
        FVyqPrevTime = prev;
        FVyqNextTime = next;
    }
}

void TPreviewPart::PrepareVYQUpdate()
{
    if (fVyqUpdating)
        return;
    fVyqUpdating = true;
    TThread::Synchronize(nullptr, [this] {
        FTmrLoadVideo = TimerLoadVideo->Enabled();
        FTmrResize = FForm.ResizeTimerEnabled();
        TimerView->SetEnabled(false);
        TimerLoadVideo->SetEnabled(false);
        FForm.SetResizeTimerEnabled(false);
    });
}

void TPreviewPart::VYQUpdated()
{
    if (!fVyqUpdating)
        return;
    try {
        TThread::Synchronize(nullptr, [this] {
            TimerView->SetEnabled(true);
            TimerLoadVideo->SetEnabled(FTmrLoadVideo);
            FForm.SetResizeTimerEnabled(FTmrResize);
        });
    } catch (...) {
        fVyqUpdating = false;
        throw;
    }
    fVyqUpdating = false;
}

void TPreviewPart::StopVisibleLayerThread()
{
    if (!FPreviewParts || !FPreviewParts->Thread)
        return;
    FPreviewParts->Thread->Stop();
    if (!FPreviewParts->Thread->Suspended())
        FPreviewParts->Thread->WaitFor();
    FPreviewParts->Thread.reset();
}
