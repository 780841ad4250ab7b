/*
 * Computes transparency, animation phase and progress for each layer that has an animation record,
 * and writes them to the layer only when something differs. The public call walks pages and layers
 * in order and passes one pair of interval bounds and one set of flags through all of them, so
 * each layer narrows what the earlier ones left. For one layer the span is fitted to the item's
 * duration first, since the fade, the phase and the interval bounds are all measured from it. The
 * active layer stays out of all this except for its GIF frame.
 */
#include "src/project/layers/VisibleLayerUpdate.h"
#include "platform/rtl/SwallowedException.h"

#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/EditorUtils.h"
#include "src/project/layers/LayerAnimationPhases.h"
#include "src/project/layers/LayerAnimationRec.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr TVyqLayerAnimation kNoPhase = laNone;

// Indexed by the corner number, so the order of the four entries is part of the data format: 0 is
// left top, 1 left bottom, 2 right top, 3 right bottom.
const TVyqLayerAnimation RunDiagPhases[4] = {laRunLineFromCornerLT, laRunLineFromCornerLB,
                                             laRunLineFromCornerRT, laRunLineFromCornerRB};

// The first present member whose phase is not current becomes current; a member whose phase is
// already current passes the turn on, a direction-dependent one ends the walk either way.
void WalkPhases(TVyqLayer *Layer, const TLayerAnimation &Set, std::span<const TLayerPhaseRow> Rows,
                int TypeDirection, int CornerDirection)
{
    for (const TLayerPhaseRow &row : Rows) {
        if (!Set.Contains(row.Member))
            continue;
        const TVyqLayerAnimation phase = LayerRowPhase(row, TypeDirection, CornerDirection);
        // A row with By set takes its phase from a direction or corner, which may yield no phase.
        // The walk stops here even then, and the layer keeps the phase it had.
        if (row.By != 0) {
            if (phase != kNoPhase && phase != Layer->LayerAnimation())
                Layer->SetLayerAnimation(phase);
            return;
        }
        if (phase != Layer->LayerAnimation()) {
            Layer->SetLayerAnimation(phase);
            return;
        }
    }
}

TVyqLayerAnimation RunHorizPhase(int Direction)
{
    return Direction == hLeftToRight   ? laRunLineLeftToRight
           : Direction == hRightToLeft ? laRunLineRightToLeft
                                       : kNoPhase;
}

TVyqLayerAnimation RunVertPhase(int Direction)
{
    return Direction == vTopToBottom   ? laRunLineTopToBottom
           : Direction == vBottomToTop ? laRunLineBottomToTop
                                       : kNoPhase;
}

TVyqLayerAnimation RunDiagPhase(int Corner)
{
    return Corner >= 0 && Corner < 4 ? RunDiagPhases[Corner] : kNoPhase;
}

// Maps linear progress to the chosen curve. Types not listed stay linear, and the amplitude
// matters to the two bounce curves only.
float Eased(float P, TTypeAnimDirection Type)
{
    const float amplitude = 1.3f;
    switch (Type) {
    case tadSineInOut:
        return EaseSineInOut(P);
    case tadBounceOut:
        return EaseBounceOut(P, amplitude);
    case tadBounceInOut:
        return EaseBounceInOut(P, amplitude);
    case tadCubicIn:
        return EaseCubicIn(P);
    case tadCubicOut:
        return EaseCubicOut(P);
    case tadCubicInOut:
        return EaseCubicInOut(P);
    default:
        return P;
    }
}

// Multiplies in double, so large times cannot overflow the 64-bit product, and drops the fraction:
// 1000 scaled by 2000 / 6000 gives 333. Den must not be zero.
int64_t ScaledBy(int64_t Value, int64_t Num, int64_t Den)
{
    return int64_t(std::trunc(double(Value) * double(Num) / double(Den)));
}

// One instance serves all layers of a call and is never reset between them. Once a flag is set,
// each later layer that reaches the interval step sets the bounds to one millisecond around Time.
struct TQuiet {
    bool Fading = false;
    bool Moving = false;
};

void UpdateLayer(TVyqLayer *Layer, const TLayerAnimationRec &R, TVyqLayer *Active, int64_t Time,
                 int64_t Duration, int64_t &PrevTime, int64_t &NextTime, TQuiet &Q)
{
    // Span fitted to the item's current duration.
    const int64_t B0 = R.LayerCutBegin;
    int64_t B = R.LayerCutBegin;
    int64_t E = R.LayerCutEnd;
    const int64_t W = E - B;
    // A longer item stretches the layer's end and keeps the tail after it. With a span of 1000 to
    // 4000 in a total of 5000, a duration of 8000 moves the end to 7000.
    if (R.TotalDuration <= Duration) {
        E = R.LayerCutEnd + Duration - R.TotalDuration;
    } else {
        // The shortest duration that still holds the lead-in, both animation windows and the tail.
        // For the span 1000 to 4000 of 5000 with windows of 500 each, it is 1000 + 500 + 500 +
        // 1000 = 3000.
        const int64_t x = R.LayerCutBegin + (R.AnimationIn.Empty() ? 0 : R.AnimTimeIn) +
                          (R.AnimationOut.Empty() ? 0 : R.AnimTimeOut) + (R.TotalDuration - R.LayerCutEnd);
        if (x <= Duration) {
            // Only the middle of the layer is shortened: at a duration of 3000 the same span ends
            // at 2000, and its begin stays at 1000.
            E = Duration - R.TotalDuration + R.LayerCutEnd;
        } else {
            // Below that minimum both ends shrink in proportion: at a duration of 2000 the span
            // becomes 400 to 1600. TotalDuration is greater than Duration here, so for any
            // duration from zero up the divisor is not zero.
            B = ScaledBy(R.LayerCutBegin, Duration, R.TotalDuration);
            E = ScaledBy(R.LayerCutEnd, Duration, R.TotalDuration);
        }
    }
    const bool visible = Layer == Active || (B0 <= Time && Time < E);

    if (visible) {
        auto *picture = dynamic_cast<TVyqLayerPicture *>(Layer);
        if (picture != nullptr && picture->Image() != nullptr && picture->Image()->AnimatedGIF()) {
            // A GIF may change at any moment, so the interval closes to one millisecond on each
            // side. The bounds are set here as well because the active layer returns before the
            // interval step.
            Q.Fading = true;
            PrevTime = Time - 1;
            NextTime = Time + 1;
            picture->Image()->SetGifFrameTime(int32_t(Time - B0));
        }
    }
    if (Layer == Active)
        return;

    int64_t Fi = int32_t(R.AnimTimeIn);
    int64_t Fo = int32_t(R.AnimTimeOut);
    // Windows that no longer fit shrink by the same factor as the span. With W 3000, a fitted span
    // of 600 and windows of 500, each becomes 100. W is checked because it is the divisor.
    if (E - B < Fi + Fo && W != 0) {
        Fi = ScaledBy(Fi, E - B, W);
        Fo = ScaledBy(Fo, E - B, W);
    }

    // Transparency: fades from and to invisible over the in and out windows.
    const double T = R.Transparent;
    double H = T;
    bool inFade = false;
    if (R.AnimationIn.Contains(atArrival) && B <= Time && Time <= B + Fi && Fi > 0) {
        Q.Fading = true;
        inFade = true;
        // Transparency runs from 1, invisible, down to the layer's own value T. With T 0.2 and a
        // window of 500, it is 0.6 after 250 ms. The departure branch mirrors this, counting back
        // from E.
        H = std::max(T, 1 - (1 - T) / double(Fi) * double(Time - B));
    } else if (R.AnimationOut.Contains(atDeparture) && E - Fo <= Time && Time <= E && Fo > 0) {
        Q.Fading = true;
        inFade = true;
        H = std::max(T, 1 - (1 - T) / double(Fo) * double(E - Time));
    } else {
        H = T;
        // The layer still shows another transparency, so this moment counts as a change. The
        // comparison is made in float because that is how the value is written to the layer.
        if (float(T) != Layer->Transparent())
            Q.Fading = true;
    }
    // The curve is applied to the transparency itself, not to the elapsed time. The lower bound T
    // holds whatever the curve returns, so the layer never gets more opaque than its setting.
    if (inFade)
        H = std::max(T, double(Eased(float(H), R.TypeAnimationIn)));
    if (!visible) {
        H = 1.0;
        if (Layer->Transparent() != 1.0f)
            Q.Fading = true;
    }

    // Phase and progress.
    double P = Layer->ProgressAnimation();
    const bool runLines = R.AnimationIn.Contains(atRunLineHoriz) || R.AnimationIn.Contains(atRunLineVert) ||
                          R.AnimationIn.Contains(atRunLineDiag);
    const bool inMembers = AnyLayerPhaseMember(R.AnimationIn, LayerInPhaseRows());
    const bool outMembers = AnyLayerPhaseMember(R.AnimationOut, LayerOutPhaseRows());
    if (R.AnimationIn.Empty() && Time < E - Fo) {
        if (Layer->LayerAnimation() != laNone)
            Layer->SetLayerAnimation(laNone);
        P = 0;
    } else if (runLines) {
        // A running line uses the whole span, not the in window. The widened Fi also applies to
        // the checks further down. With a span of 400 to 1600, progress at 700 is 300 / 1200 =
        // 0.25.
        Fi = E - B;
        if (B <= Time && Time <= B + Fi) {
            TVyqLayerAnimation phase = kNoPhase;
            if (R.AnimationIn.Contains(atRunLineHoriz))
                phase = RunHorizPhase(R.RunLineHorizDirection);
            else if (R.AnimationIn.Contains(atRunLineVert))
                phase = RunVertPhase(R.RunLineVertDirection);
            else
                phase = RunDiagPhase(R.CornerDirectionIn);
            if (phase != kNoPhase && phase != Layer->LayerAnimation())
                Layer->SetLayerAnimation(phase);
            Q.Moving = true;
            P = Fi > 0 ? double(Time - B) / double(Fi) : 1.0;
        } else if (P != 0) {
            Q.Moving = true;
            P = 0;
        }
    } else {
        if (inMembers) {
            if (B <= Time && Time <= B + Fi) {
                WalkPhases(Layer, R.AnimationIn, LayerInPhaseRows(), R.TypeDirectionIn, R.CornerDirectionIn);
                Q.Moving = true;
                P = Fi > 0 ? double(Time - B) / double(Fi) : 1.0;
                // Character-by-character progress stays linear. The last moment of the window is
                // not eased either, so it ends at exactly 1 whichever curve is chosen.
                if (Layer->LayerAnimation() != laCharByCharIn && Time < B + Fi)
                    P = Eased(float(P), R.TypeAnimationIn);
                if (P > 1)
                    P = 1;
            }
            // After the window progress rests at 1, and before it at 0. Moving is raised only
            // while the layer still holds another value, so a settled layer does not keep the
            // interval closed.
            if (Time > B + Fi && P != 1) {
                Q.Moving = true;
                P = 1;
            }
            if (Time < B && P != 0) {
                Q.Moving = true;
                P = 0;
            }
        }
        // Runs after the in step, so where the two windows touch the out animation decides phase
        // and progress. With a window of 500, progress 125 ms before E is 0.75 before easing.
        if (outMembers && E - Fo <= Time && Time <= E) {
            WalkPhases(Layer, R.AnimationOut, LayerOutPhaseRows(), R.TypeDirectionOut, R.CornerDirectionOut);
            Q.Moving = true;
            P = Fo > 0 ? 1 - double(E - Time) / double(Fo) : 1.0;
            P = Eased(float(P), R.TypeAnimationOut);
        } else if (Time > E && P != 1) {
            Q.Moving = true;
            P = 1;
        }
        // The fade itself is carried by H, so arrival and departure put the phase back to none,
        // also after a walk above has just set one.
        if ((R.AnimationIn.Contains(atArrival) && B <= Time && Time <= E - Fo) ||
            (R.AnimationOut.Contains(atDeparture) && E - Fo <= Time && Time <= E)) {
            if (Layer->LayerAnimation() != laNone)
                Layer->SetLayerAnimation(laNone);
        }
    }

    // Narrowed before comparing: a double such as 0.1 differs from its own float copy, and the
    // layer would then look changed on each call.
    const float h = float(H);
    const float p = float(P);
    if (visible != Layer->Visible() || h != Layer->Transparent() || p != Layer->ProgressAnimation()) {
        try {
            // Raised only for the SetTransparent call. The catch block lowers it again, so an
            // exception cannot leave it set.
            Layer->FastChangeTransparent = true;
            Layer->SetTransparent(h);
            Layer->FastChangeTransparent = false;
            // Out of its span a layer only becomes fully transparent; it is never hidden here.
            if (!Layer->Visible() && visible)
                Layer->SetVisible(true);
            float progress = p;
            // Second pass: a phase that switches now starts from 0.
            if (runLines && Time <= B + Fi) {
                // If the direction gave no phase, the layer may still carry one of another kind.
                // Progress then stays at 0 instead of driving that foreign phase.
                const TVyqLayerAnimation cur = Layer->LayerAnimation();
                if (R.AnimationIn.Contains(atRunLineHoriz) && cur != laRunLineLeftToRight &&
                    cur != laRunLineRightToLeft)
                    progress = 0;
                if (R.AnimationIn.Contains(atRunLineVert) && cur != laRunLineTopToBottom &&
                    cur != laRunLineBottomToTop)
                    progress = 0;
                if (R.AnimationIn.Contains(atRunLineDiag) &&
                    std::find(std::begin(RunDiagPhases), std::end(RunDiagPhases), cur) ==
                        std::end(RunDiagPhases))
                    progress = 0;
            } else if (inMembers && Time <= B + Fi) {
                // Ahead of B no walk has run, so this is where a waiting layer gets its phase.
                // Inside the window, a lone member's phase is normally current already and
                // progress stands.
                for (const TLayerPhaseRow &row : LayerInPhaseRows()) {
                    if (!R.AnimationIn.Contains(row.Member))
                        continue;
                    const TVyqLayerAnimation phase =
                        LayerRowPhase(row, R.TypeDirectionIn, R.CornerDirectionIn);
                    if (phase != kNoPhase && phase != Layer->LayerAnimation()) {
                        Layer->SetLayerAnimation(phase);
                        progress = 0;
                    }
                }
            } else if (Time >= E - Fo) {
                for (const TLayerPhaseRow &row : LayerOutPhaseRows()) {
                    if (!R.AnimationOut.Contains(row.Member))
                        continue;
                    const TVyqLayerAnimation phase =
                        LayerRowPhase(row, R.TypeDirectionOut, R.CornerDirectionOut);
                    if (phase != kNoPhase && phase != Layer->LayerAnimation()) {
                        Layer->SetLayerAnimation(phase);
                        progress = 0;
                    }
                    // Only the first out member present in the set counts, whether or not its
                    // phase had to be switched.
                    break;
                }
            }
            if (progress != Layer->ProgressAnimation())
                Layer->SetProgressAnimation(progress);
        } catch (...) {
            LogSwallowedException("UpdateLayer", Layer->UniqueName());
            Layer->FastChangeTransparent = false;
        }
    }

    // The quiet interval around Time.
    if (Q.Fading || Q.Moving || Time == 0) {
        PrevTime = Time - 1;
        NextTime = Time + 1;
        return;
    }
    // Only out members hold the end back: stray in members in the out set do not.
    const int64_t G = outMembers || R.AnimationOut.Contains(atDeparture) ? Fo : 0;
    // A bound equal to Time means that no layer has set it yet; otherwise the bound nearer to Time
    // wins. A span of 1000 to 4000 with an out window of 500 gives 1000 and 3500 at time 2000.
    if ((PrevTime < E || PrevTime == Time) && E < Time)
        PrevTime = E;
    else if ((PrevTime < B || PrevTime == Time) && B < Time)
        PrevTime = B;
    if ((NextTime > B || NextTime == Time) && B > Time)
        NextTime = B;
    else if ((NextTime > E - G || NextTime == Time) && E > Time)
        NextTime = E - G;
    else if (E == Time)
        NextTime = Time + 1;
}
} // namespace

void VyqUpdateVisibleLayer(TVyqView *View, int64_t Time, int64_t &PrevTime, int64_t &NextTime,
                           int64_t Duration, bool &Busy)
{
    // A nested call returns at once and leaves its PrevTime and NextTime as the caller passed
    // them.
    if (Busy)
        return;
    Busy = true;
    // Both start at Time, which UpdateLayer reads as not set yet.
    PrevTime = Time;
    NextTime = Time;
    TQuiet quiet;
    try {
        if (View != nullptr && View->Pages() != nullptr) {
            auto *active = dynamic_cast<TVyqLayer *>(View->GetActiveLayer());
            for (int32_t p = 0; p < View->Pages()->Count(); ++p) {
                auto *page = dynamic_cast<TVyqPage *>(View->Pages()->Items(p));
                if (page == nullptr || page->Layers() == nullptr)
                    continue;
                for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
                    auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l));
                    const PLayerAnimationRec rec = LayerAnimationRecOf(layer);
                    // Layers without an animation record are neither changed nor counted in the
                    // interval.
                    if (rec != nullptr)
                        UpdateLayer(layer, *rec, active, Time, Duration, PrevTime, NextTime, quiet);
                }
            }
        }
        // NextTime was not moved past Time, so no layer has a later bound, for instance because
        // there are no layers. The answer is then the whole item.
        if (Time >= NextTime) {
            PrevTime = 0;
            NextTime = Duration;
        }
    } catch (...) {
        if (AppLog != nullptr)
            AppLog->LogI(QStringLiteral("VyqUpdateVisibleLayer exception"));
    }
    // Reached after an exception too, since the handler above catches everything. Otherwise one
    // failure would block all later calls that use the same flag.
    Busy = false;
}

void VyqUpdateVisibleLayer(TVyqProjectView *View, int64_t Time, int64_t &PrevTime, int64_t &NextTime,
                           int64_t Duration, bool &Busy)
{
    // A null project view is passed on as a null document, which answers with the interval 0 to
    // Duration.
    VyqUpdateVisibleLayer(View != nullptr ? View->View() : nullptr, Time, PrevTime, NextTime, Duration, Busy);
}
