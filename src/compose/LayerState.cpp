/*
 * Works out how a layer looks at a given moment and where the layers' picture lands on the frame.
 * A title's span is first fitted to its track, the preview's or the film's builder packs the
 * result into a TLayerTiming, and LayerStateAt combines that with the present look into a step for
 * ApplyLayerStep. LayerStateAt also narrows a TLayerWindow that several layers can share, and
 * CloseLayerWindow must come after the last of them. For drawing, the page size leads to a bitmap
 * size and then to a place, which DrawLayers uses. Preview and film differ in many details, kept
 * apart by the clock.
 */
#include "src/compose/LayerState.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/media/VideoLayerConverter.h"
#include "src/project/layers/EditorUtils.h"
#include "src/project/layers/LayerAnimationPhases.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace compose
{
namespace
{

// Cuts toward zero, so 2.9 gives 2; fitted times use this, while pixel sizes are rounded by R.
int64_t Trunc(double Value)
{
    return int64_t(std::trunc(Value));
}

int32_t R(double Value)
{
    return int32_t(Round(Value));
}

// Both sides must be above 0; the page functions take a ratio that fails this as no ratio at all.
bool Positive(TPoint P)
{
    return P.X > 0 && P.Y > 0;
}

// Shapes both motion progress and fade transparency; a kind without a case here stays linear.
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

// The order is a precedence: when a set holds several running lines, the first one listed gives
// the phase.
constexpr TLayerAnimationType RunLines[] = {atRunLineHoriz, atRunLineVert, atRunLineDiag};
// Indexed by CornerIn, so the order must follow the corner numbers 0 to 3.
constexpr TVyqLayerAnimation RunDiagPhases[] = {laRunLineFromCornerLT, laRunLineFromCornerLB,
                                                laRunLineFromCornerRT, laRunLineFromCornerRB};

// A diagonal line with a corner number of 4 or more has no phase and gives laNone, which the film
// accepts and the preview ignores.
TVyqLayerAnimation RunLinePhase(const TLayerTiming &L, TLayerAnimationType Type)
{
    switch (Type) {
    case atRunLineHoriz:
        return L.RunLineHoriz == hLeftToRight ? laRunLineLeftToRight : laRunLineRightToLeft;
    case atRunLineVert:
        return L.RunLineVert == vTopToBottom ? laRunLineTopToBottom : laRunLineBottomToTop;
    default:
        return L.CornerIn < 4 ? RunDiagPhases[L.CornerIn] : laNone;
    }
}

// Accepts either direction of the type, or any of the four corners, so a change of direction alone
// does not count as a different kind of phase.
bool IsRunLinePhase(TVyqLayerAnimation A, TLayerAnimationType Type)
{
    switch (Type) {
    case atRunLineHoriz:
        return A == laRunLineLeftToRight || A == laRunLineRightToLeft;
    case atRunLineVert:
        return A == laRunLineTopToBottom || A == laRunLineBottomToTop;
    default:
        return std::find(std::begin(RunDiagPhases), std::end(RunDiagPhases), A) != std::end(RunDiagPhases);
    }
}

// The phase a set of motions picks. The film takes its first member; the preview walks the table
// and takes the first row that changes the phase, a row by direction ending the walk.
TVyqLayerAnimation Choose(const TLayerAnimation &Set, std::span<const TLayerPhaseRow> Rows, int Direction,
                          int Corner, TVyqLayerAnimation Current, bool FirstMember)
{
    for (const TLayerPhaseRow &row : Rows) {
        if (!Set.Contains(row.Member))
            continue;
        const TVyqLayerAnimation phase = LayerRowPhase(row, Direction, Corner);
        if (FirstMember)
            return phase;
        // The preview passes over a row that gives laNone or the phase already in use and tries
        // the next one; when no row gives a change, Current is kept.
        if (phase != laNone && phase != Current)
            return phase;
        if (row.By != 0)
            break;
    }
    return Current;
}

} // namespace

// Keeps the gaps before and after the layer when the track is longer or shorter than the title,
// and scales everything in proportion only when the gaps and phases no longer fit. Begin and End
// come in as the unfitted span and are overwritten, so a second call would add the layer's offset
// again.
void FitTitleSpan(TTitleFit &F, TLayerClock Clock)
{
    // A title without a duration leaves every field as it was, which also keeps the divisions by
    // total below from dividing by zero.
    const int64_t total = F.Total;
    if (total < 1)
        return;
    // Both cuts at 0 mean that the layer has no span of its own within the title.
    const int64_t cutB = F.LayerCutBegin, cutE = F.LayerCutEnd;
    const int64_t span = cutE - cutB;
    const int64_t len = F.TrackLength;
    // Taken before F.Begin is overwritten, since both new ends are counted from the old begin.
    const int64_t start = F.Begin;
    if (Clock == TLayerClock::Film) {
        const int64_t l = cutB == 0 && cutE == 0 ? F.End - F.Begin : cutE;
        if (len < total) {
            // The least length that holds the gap before the layer, its two phases and the gap
            // after it. With a total of 10, cuts at 2 and 8 and phases of 1 each, it is 2 + 1 + 1
            // + 2 = 6.
            const int64_t need = cutB + (F.HasIn ? F.AnimIn : 0) + (F.HasOut ? F.AnimOut : 0) + total - cutE;
            if (len < need) {
                // With the numbers above and a track of 5, v is 0.5, so the layer runs from start
                // + 1 to start + 4.
                const double v = double(len) / double(total);
                F.End = start + Trunc(double(l) * v);
                F.Begin = start + Trunc(double(cutB) * v);
            } else {
                // A track of 8 in the same example holds the gaps: the layer runs from start + 2
                // to start + 6, leaving 2 on either side.
                F.End = start + len + l - total;
                F.Begin = start + cutB;
            }
            // A layer with no span of its own has nothing to scale the phases by: they stay.
            if (len < F.AnimIn + F.AnimOut && span != 0) {
                const double w = double(F.End - F.Begin) / double(span);
                F.AnimIn = Trunc(double(F.AnimIn) * w);
                F.AnimOut = Trunc(double(F.AnimOut) * w);
            }
        } else {
            // A longer track lengthens the layer itself; the gaps before and after keep their
            // size.
            F.End = start + l + len - total;
            F.Begin = start + cutB;
        }
        return;
    }
    if (len < total) {
        // Without a span of its own, the layer needs the whole total plus its phases, so a shorter
        // track leads to the proportional branch and the layer simply ends with the track.
        const int64_t need = cutB + (F.HasIn ? F.AnimIn : 0) + (F.HasOut ? F.AnimOut : 0) + (total - cutE);
        if (len < need) {
            const double f = double(len) / double(total);
            if (cutB == 0 && cutE == 0) {
                F.End = start + len;
            } else {
                F.Begin = start + Trunc(double(cutB) * f);
                F.End = start + Trunc(double(cutE) * f);
            }
        } else {
            F.Begin = start + cutB;
            F.End = start + len - total + cutE;
        }
        if (len < F.AnimIn + F.AnimOut) {
            // Unlike the film, the preview also shortens the phases of a layer without its own
            // span, by the ratio of track to title.
            const double f = span != 0 ? double(F.End - F.Begin) / double(span) : double(len) / double(total);
            F.AnimIn = Trunc(double(F.AnimIn) * f);
            F.AnimOut = Trunc(double(F.AnimOut) * f);
        }
    } else if (cutB != 0 || cutE != 0) {
        F.Begin = start + cutB;
        F.End = start + len - total + cutE;
    }
}

namespace
{

// A template because both record types carry these fields under the same names. Phase lengths are
// left out, as fitting may change them and each builder sets them itself.
template <typename TRec> void CopyAnimation(const TRec &Rec, TLayerTiming &L)
{
    L.In = Rec.AnimationIn;
    L.Out = Rec.AnimationOut;
    L.RunLineHoriz = Rec.RunLineHorizDirection;
    L.RunLineVert = Rec.RunLineVertDirection;
    L.EaseIn = Rec.TypeAnimationIn;
    L.EaseOut = Rec.TypeAnimationOut;
    L.DirectionIn = Rec.TypeDirectionIn;
    L.DirectionOut = Rec.TypeDirectionOut;
    L.CornerIn = Rec.CornerDirectionIn;
    L.CornerOut = Rec.CornerDirectionOut;
    L.Transparent = Rec.Transparent;
}

} // namespace

// Produces two spans: ShowBegin to ShowEnd decides whether the layer is visible, while Begin to
// End, fitted to the title, drives fades and motion.
TLayerTiming PreviewLayerTiming(const TLayerTrack &Track, const TVyqRec &Rec)
{
    TLayerTiming L;
    CopyAnimation(Rec, L);
    int64_t begin = Track.CutBegin;
    int64_t end = Track.CutEnd;
    // A video layer's end follows its speed: a cut duration of 3000000 at speed 2 lasts 1500 here.
    // Speed 0 keeps the track's end and avoids the division.
    if (auto *video = dynamic_cast<const TVideoLayerTrack *>(&Track); video && video->Speed() != 0)
        end = Track.CutBegin +
              int64_t(std::nearbyint(double(video->GetCutDuration()) / video->Speed() / 1000.0));
    // Where it shows is read from the record's span before fitting.
    if (Rec.LayerCutBegin == 0 && Rec.LayerCutEnd == 0) {
        L.ShowBegin = begin;
        L.ShowEnd = end;
    } else {
        // The end keeps its distance from the end of the title: with a total of 10 and a layer cut
        // end of 8, the layer stops 2 before the track does. This end counts as visible, whereas a
        // plain track's end does not.
        L.ShowBegin = begin + Rec.LayerCutBegin;
        L.ShowEnd = end - Rec.TotalDuration + Rec.LayerCutEnd;
        L.ShowEndIncluded = true;
    }
    TTitleFit fit;
    fit.Begin = begin;
    fit.End = end;
    fit.TrackLength = Track.CutEnd - Track.CutBegin;
    fit.LayerCutBegin = Rec.LayerCutBegin;
    fit.LayerCutEnd = Rec.LayerCutEnd;
    fit.Total = Track.TotalTitleDuration;
    fit.AnimIn = Rec.AnimTimeIn;
    fit.AnimOut = Rec.AnimTimeOut;
    fit.HasIn = !Rec.AnimationIn.Empty();
    fit.HasOut = !Rec.AnimationOut.Empty();
    FitTitleSpan(fit, TLayerClock::Preview);
    L.Begin = fit.Begin;
    L.End = fit.End;
    L.AnimIn = int32_t(fit.AnimIn);
    L.AnimOut = int32_t(fit.AnimOut);
    return L;
}

// Writes the fitted span and phases back into the record. Call it once per record, since the
// offset is added to the CutBegin it finds.
void FitTitleLayerSpan(TLayerRec &Rec, int64_t TrackCutBegin, int64_t TrackCutEnd)
{
    TTitleFit fit;
    fit.Begin = Rec.CutBegin;
    fit.End = Rec.CutEnd;
    fit.TrackLength = TrackCutEnd - TrackCutBegin;
    fit.LayerCutBegin = Rec.LayerCutBegin;
    fit.LayerCutEnd = Rec.LayerCutEnd;
    fit.Total = Rec.TotalDuration;
    fit.AnimIn = Rec.AnimTimeIn;
    fit.AnimOut = Rec.AnimTimeOut;
    fit.HasIn = !Rec.AnimationIn.Empty();
    fit.HasOut = !Rec.AnimationOut.Empty();
    FitTitleSpan(fit, TLayerClock::Film);
    Rec.CutBegin = fit.Begin;
    Rec.CutEnd = fit.End;
    Rec.AnimTimeIn = fit.AnimIn;
    Rec.AnimTimeOut = fit.AnimOut;
}

// Reads the record's span as it stands, so any fitting by FitTitleLayerSpan has to come first. An
// empty out set gets an out length of 0, so that it takes no time from the in phase.
TLayerTiming FilmLayerTiming(const TLayerRec &Rec)
{
    TLayerTiming L;
    CopyAnimation(Rec, L);
    L.Begin = L.ShowBegin = Rec.CutBegin;
    L.End = L.ShowEnd = Rec.CutEnd;
    L.AnimIn = int32_t(Rec.AnimTimeIn);
    L.AnimOut = Rec.AnimationOut.Empty() ? 0 : int32_t(Rec.AnimTimeOut);
    return L;
}

// Changes no layer: it returns the wanted look and narrows W. W.Busy is set here but never
// cleared, so one busy layer also makes the window tight for layers asked later with the same W.
TLayerStep LayerStateAt(const TLayerTiming &L, const TLayerLook &Now, const TLayerMoment &At, TLayerWindow &W)
{
    const bool film = At.Clock == TLayerClock::Film;
    const int64_t pos = At.T;
    const int64_t begin = L.Begin, end = L.End;
    TLayerStep step;
    step.Look = Now;

    // The end is exclusive unless ShowEndIncluded is set. Only a Timed layer depends on this span;
    // the others depend on the switch alone.
    const bool inCut = L.ShowBegin <= pos && (pos < L.ShowEnd || (L.ShowEndIncluded && pos == L.ShowEnd));
    const bool visible = (At.Role != TLayerRole::Timed || inCut) && At.SwitchOn;

    // A GIF shows the frame of its time; the film repaints a video picture at every frame too.
    const bool moving = film ? At.Picture != TLayerPicture::Still && visible
                             : At.Picture == TLayerPicture::Gif && begin <= pos && pos <= end;
    if (moving) {
        W.Busy = true;
        W.PrevTime = pos - 1;
        W.NextTime = pos + 1;
        if (At.Picture == TLayerPicture::Gif)
            step.GifTime = int32_t(pos - begin);
    }
    // The layer being edited keeps its present look; just the GIF time and the window may have
    // been set above.
    if (At.Role == TLayerRole::Edited)
        return step;
    // An open title is shown at its own transparency whatever the time, with its phase kept and
    // its progress set to -1.
    if (At.Role == TLayerRole::OpenTitle) {
        step.Look = TLayerLook{true, float(L.Transparent), Now.Phase, -1.0f};
        step.Apply = true;
        step.Shows = true;
        return step;
    }

    // Phases longer than the span share it.
    int32_t animIn = L.AnimIn, animOut = L.AnimOut;
    // A span of 900 with phases of 1200 and 600 gives 600 and 300. The out phase takes the
    // remainder, so that the two fill the span exactly despite the cut fraction.
    if (end - begin < int64_t(animIn) + animOut && int64_t(animIn) + animOut > 0) {
        const int64_t sum = int64_t(animIn) + animOut;
        animIn = int32_t(Trunc(double(end - begin) / double(sum) * animIn));
        animOut = int32_t((end - begin) - animIn);
    }

    // Transparency; both fades ease by the in easing.
    const float base = float(L.Transparent);
    const bool arrival = L.In.Contains(atArrival);
    const bool departure = L.Out.Contains(atDeparture);
    const bool fadeIn = arrival && animIn >= 1;
    const bool fadeOut = departure && animOut >= 1;
    float t = base;
    // Transparency 1 is invisible, so a layer that fades is hidden up to its begin or after its
    // end.
    if ((fadeIn && pos <= begin) || (fadeOut && end < pos)) {
        t = 1.0f;
    } else if (fadeIn && begin <= pos && pos <= begin + animIn) {
        W.Busy = true;
        // Falls from 1 to the layer's own transparency: with 0.2, halfway through the phase, it is
        // 1 - 0.8 * 0.5 = 0.6.
        t = float(1.0 - (1.0 - L.Transparent) / animIn * double(pos - begin));
    } else if (fadeOut && end - animOut <= pos && pos <= end) {
        W.Busy = true;
        t = float(1.0 - (1.0 - L.Transparent) / animOut * double(end - pos));
    }
    // The easing may go below the layer's own transparency; the maximum keeps it from becoming
    // more opaque than it was set to be.
    if ((arrival && begin <= pos && pos <= begin + animIn) ||
        (departure && end - animOut <= pos && pos <= end))
        t = std::max(base, Ease(L.EaseIn, t));
    // Hiding works through full transparency, not through the Visible flag. The film marks the
    // moment busy while the layer still has to disappear.
    if (!visible) {
        t = 1.0f;
        if (film && Now.Transparent != 1.0f)
            W.Busy = true;
    }

    // Animation phase and progress.
    TVyqLayerAnimation phase = Now.Phase;
    // Starts from the present progress, which stays if no branch below applies.
    float p = Now.Progress;
    const auto inRows = LayerInPhaseRows();
    const auto outRows = LayerOutPhaseRows();
    const bool runLine = std::any_of(std::begin(RunLines), std::end(RunLines),
                                     [&](TLayerAnimationType A) { return L.In.Contains(A); });
    const bool inMotion = AnyLayerPhaseMember(L.In, inRows);
    const bool outMotion = AnyLayerPhaseMember(L.Out, outRows);
    if (runLine) {
        // A running line moves through the whole span, so the in phase now has that length; the
        // tests on animIn further down rely on this.
        animIn = int32_t(end - begin);
        if (begin <= pos && pos <= end && (film || animIn >= 1)) {
            for (TLayerAnimationType type : RunLines)
                if (L.In.Contains(type)) {
                    const TVyqLayerAnimation next = RunLinePhase(L, type);
                    if (film || next != laNone)
                        phase = next;
                    break;
                }
            W.Busy = true;
            // Progress is linear and not eased; a span of no length counts as finished.
            p = animIn > 0 ? float(double(pos - begin) / animIn) : 1.0f;
        } else if (film) {
            if (pos > end && p != 1.0f) {
                W.Busy = true;
                p = 1.0f;
            }
        } else if (p != 0.0f) {
            // Outside the span the preview puts the line back to its start, whereas the film
            // leaves it finished.
            W.Busy = true;
            p = 0.0f;
        }
    } else {
        if (inMotion && (film || animIn >= 1)) {
            // The film runs the motion over its own length; the preview over the span up to the
            // out phase, holding its end.
            const bool running =
                film ? begin <= pos && pos <= begin + animIn : begin <= pos && pos < end - animOut;
            if (film ? running : pos < end - animOut)
                phase = Choose(L.In, inRows, L.DirectionIn, L.CornerIn, phase, film);
            if (running) {
                W.Busy = true;
                p = animIn > 0 ? float(double(pos - begin) / animIn) : 1.0f;
                // Characters appearing one by one keep linear progress. Others are eased until the
                // in phase ends; after it the raw value exceeds 1 and is cut to 1 below.
                if (phase != laCharByCharIn && pos < begin + animIn)
                    p = Ease(L.EaseIn, p);
                p = std::min(p, 1.0f);
            } else if (begin + animIn < pos && p != 1.0f) {
                W.Busy = true;
                p = 1.0f;
            } else if (pos < begin && p != 0.0f) {
                W.Busy = true;
                p = 0.0f;
            }
        }
        if (animOut >= 1 && outMotion) {
            if (end - animOut <= pos && pos <= end) {
                phase = Choose(L.Out, outRows, L.DirectionOut, L.CornerOut, phase, film);
                W.Busy = true;
                // Progress also rises from 0 to 1 on the way out: with a quarter of the phase left
                // it is 0.75 before easing.
                p = Ease(L.EaseOut, float(1.0 - double(end - pos) / animOut));
            } else if (end < pos && p != 1.0f) {
                W.Busy = true;
                p = 1.0f;
            }
        } else if (film && end < pos && p != 1.0f) {
            W.Busy = true;
            p = 1.0f;
        }
        // Fades show the layer still.
        if ((arrival && begin <= pos && pos <= end - animOut) ||
            (departure && end - animOut <= pos && pos <= end))
            phase = laNone;
    }

    // A phase that changes as the look is applied starts from its beginning.
    if (Now.Visible != visible || t != Now.Transparent || p != Now.Progress) {
        // Look.Visible is only ever switched on here; a hidden layer keeps its flag and gets
        // transparency 1.
        step.Apply = true;
        step.Look.Transparent = t;
        if (!Now.Visible && visible)
            step.Look.Visible = true;
        if (runLine && pos <= begin + animIn) {
            for (TLayerAnimationType type : RunLines)
                if (L.In.Contains(type) && !IsRunLinePhase(phase, type))
                    p = 0.0f;
        } else if (runLine && film) {
            // The film gives a running line no out phase.
        } else if (inMotion && pos <= begin + animIn) {
            // Every matching row is tried in table order, so the last one that differs decides the
            // phase, with progress back at 0. The out rows below stop at their first match.
            for (const TLayerPhaseRow &row : inRows) {
                if (!L.In.Contains(row.Member))
                    continue;
                const TVyqLayerAnimation next = LayerRowPhase(row, L.DirectionIn, L.CornerIn);
                if ((film || next != laNone) && next != phase) {
                    phase = next;
                    p = 0.0f;
                }
            }
        } else if (pos >= end - animOut) {
            for (const TLayerPhaseRow &row : outRows) {
                if (!L.Out.Contains(row.Member))
                    continue;
                const TVyqLayerAnimation next = LayerRowPhase(row, L.DirectionOut, L.CornerOut);
                if ((film || next != laNone) && next != phase) {
                    phase = next;
                    p = 0.0f;
                }
                break;
            }
        }
        step.Look.Progress = p;
    }
    step.Look.Phase = phase;
    step.Apply = step.Apply || phase != Now.Phase;
    step.Shows = t < 1.0f;

    // The interval in which this layer stays as it is.
    if (film && begin == pos)
        W.Busy = true;
    // At time 0 or while something moves, the result holds for this instant alone; the preview
    // ignores this for a layer that is switched off.
    const bool tight = film ? W.Busy || pos == 0 : At.SwitchOn && (W.Busy || pos == 0);
    if (tight) {
        W.PrevTime = pos - 1;
        W.NextTime = pos + 1;
        return step;
    }
    // The still interval must end where the out phase starts, not at the layer's end.
    const int64_t outLen = departure || outMotion ? int64_t(animOut) : 0;
    // A bound equal to pos counts as not yet set; otherwise only a nearer bound replaces it. With
    // a span from 1000 to 5000, an out phase of 500 and pos and both bounds at 2000, the window
    // becomes 1000 to 4500.
    if ((W.PrevTime < end || W.PrevTime == pos) && end < pos)
        W.PrevTime = end;
    else if ((W.PrevTime < begin || W.PrevTime == pos) && begin < pos)
        W.PrevTime = begin;
    if ((begin < W.NextTime || W.NextTime == pos) && pos < begin)
        W.NextTime = begin;
    else if ((end - outLen < W.NextTime || W.NextTime == pos) && pos < end)
        W.NextTime = end - outLen;
    else if (pos == end || (visible && end < pos))
        W.NextTime = pos + 1;
    return step;
}

// Takes the snapshot that LayerStateAt compares with, so that unchanged values lead to no step.
TLayerLook LookOf(const TVyqLayer &Layer)
{
    return TLayerLook{Layer.Visible(), Layer.Transparent(), Layer.LayerAnimation(),
                      Layer.ProgressAnimation()};
}

// Sets just the values that differ. The phase goes before the progress, so that the progress is
// set for the phase it belongs to, and a layer is never made invisible here.
void ApplyLayerStep(TVyqLayer &Layer, const TLayerStep &Step)
{
    if (!Step.Apply)
        return;
    const TLayerLook &look = Step.Look;
    if (look.Phase != Layer.LayerAnimation())
        Layer.SetLayerAnimation(look.Phase);
    if (look.Transparent != Layer.Transparent()) {
        Layer.FastChangeTransparent = true;
        // Clears the flag even if SetTransparent throws, so that it covers this one change only.
        struct TReset {
            TVyqLayer &L;
            ~TReset() { L.FastChangeTransparent = false; }
        } reset{Layer};
        Layer.SetTransparent(look.Transparent);
    }
    if (look.Visible && !Layer.Visible())
        Layer.SetVisible(true);
    if (look.Progress != Layer.ProgressAnimation())
        Layer.SetProgressAnimation(look.Progress);
}

// A next time not beyond T means that no layer found a change ahead, so the picture holds for the
// whole project.
void CloseLayerWindow(TLayerWindow &Window, int64_t T, int64_t ProjectDuration)
{
    if (T >= Window.NextTime) {
        Window.PrevTime = 0;
        Window.NextTime = ProjectDuration;
    }
}

// Fits the ratio's shape inside the frame, keeping fractions: 1920 x 1080 with 4:3 gives c = 1440,
// which is too high, so the page is 1440 x 1080. Height0 is set on every path, even when the main
// page is returned unchanged.
TFloatPoint LayerPageSize(TPoint Frame, TPoint Ratio, TFloatPoint MainPage, bool Dvd, bool Dvd16x9,
                          int32_t &Height0)
{
    const double fw = Frame.X, fh = Frame.Y;
    // A DVD frame is measured by the height its width has at the display shape, not by its stored
    // rows: 720 wide gives 405 at 16:9 and 540 at 4:3.
    const int32_t hD = Dvd16x9 ? R(fw / 16 * 9) : R(fw / 4 * 3);
    Height0 = Dvd ? hD : Frame.Y;
    // Without a ratio the main page gives the shape: the layers are drawn one page pixel to one
    // frame pixel, so the page is fitted to the frame as a ratio's would be.
    double rx = Ratio.X, ry = Ratio.Y;
    if (!Positive(Ratio)) {
        if (MainPage.X <= 0 || MainPage.Y <= 0 || fw <= 0 || fh <= 0)
            return MainPage;
        rx = MainPage.X;
        ry = MainPage.Y;
    }
    const double c = fw / rx * ry;
    if (Dvd) {
        if (std::abs(c - hD) <= 1 || hD > c)
            return TFloatPoint{float(fw), float(c)};
        return TFloatPoint{float(double(hD) * rx / ry), float(hD)};
    }
    if (c >= fh)
        return TFloatPoint{float(fh * rx / ry), float(fh)};
    return TFloatPoint{float(fw), float(c)};
}

// Takes Height0 from LayerPageSize. An unusable page or frame falls back to the frame's own size.
TPoint LayerBitmapSize(TPoint Frame, TFloatPoint Page, TPoint Ratio, bool Dvd, int32_t Height0)
{
    const double fw = Frame.X;
    if (Page.X <= 0 || Page.Y <= 0)
        return Frame;
    // A difference of one pixel is put down to rounding, and the frame's size is used so that the
    // layers need no scaling.
    if (!Dvd && std::abs(R(fw / Page.X * Page.Y) - Frame.Y) <= 1)
        return Frame;
    if (Frame.X <= 0 || Height0 <= 0)
        return Frame;
    // The page has the project's shape; without a ratio it gives the shape itself.
    const double rx = Positive(Ratio) ? Ratio.X : Page.X;
    const double ry = Positive(Ratio) ? Ratio.Y : Page.Y;
    if (fw / rx * ry >= Height0)
        return TPoint{R(double(Height0) * Page.X / Page.Y), Height0};
    return TPoint{Frame.X, R(fw / Page.X * Page.Y)};
}

// Layers is the size of the layers' picture and Target that of the picture drawn on; the result is
// in Target's pixels.
TRect LayerPlace(const TLayerPlacement &P, TPoint Layers, TPoint Target)
{
    const int32_t lw = Layers.X, lh = Layers.Y;
    const int32_t bw = Target.X, bh = Target.Y;
    const TRect whole{0, 0, bw, bh};
    TRect dest{0, 0, lw, lh};
    if (!P.Dvd) {
        if (P.Page.X > 0 && std::abs(R(double(P.Frame.X) / P.Page.X * P.Page.Y) - P.Frame.Y) <= 1)
            return whole;
        // Unscaled and centred.
        if (bw != lw) {
            dest.Left = (P.Frame.X - lw) / 2;
            // Mirroring the left margin centres the picture, but an odd difference makes the place
            // one pixel wider: 50 in 101 gives 25 to 76, and DrawLayers then stretches.
            dest.Right = bw - dest.Left;
        }
        if (bh != lh) {
            dest.Top = (P.Frame.Y - lh) / 2;
            dest.Bottom = bh - dest.Top;
        }
        return dest;
    }
    if (P.Ratio == (P.Dvd16x9 ? TPoint{16, 9} : TPoint{4, 3}))
        return whole;
    // The anamorphic frame: the layers' own margins scaled to it.
    const int32_t w1 = P.Dvd16x9 ? R(lh * 16.0 / 9) : R(bh * 4.0 / 3);
    const int32_t h1 = P.Dvd16x9 ? R(bw / 4.0 * 3) : R(lw / 4.0 * 3);
    if (bw != lw && w1 > 0) {
        const int32_t g = (w1 - lw) / 2;
        dest.Left = R(double(g) * bw / w1);
        dest.Right = bw - dest.Left;
    }
    if (bh != lh && h1 > 0) {
        const int32_t g = (h1 - lh) / 2;
        dest.Top = R(double(g) * bh / h1);
        dest.Bottom = bh - dest.Top;
    }
    return dest;
}

void DrawLayers(TBitmap32 &Frame, const TBitmap32 &Layers, const TLayerPlacement &P)
{
    const TPoint layers{Layers.Width(), Layers.Height()};
    const TPoint target{Frame.Width(), Frame.Height()};
    if (layers.X <= 0 || layers.Y <= 0 || target.X <= 0 || target.Y <= 0)
        return;
    const TRect place = LayerPlace(P, layers, target);
    // Content is in the layers' own pixels and must cover all that is visible, because nothing
    // outside it is drawn. Stretched layers ignore it and are drawn whole.
    if (P.ContentKnown && place.Width() == layers.X && place.Height() == layers.Y) {
        // Unscaled: a transparent pixel leaves the frame as it is, so only the parts that hold
        // something are blended.
        for (const TRect &c : P.Content)
            Frame.Draw(
                TRect{place.Left + c.Left, place.Top + c.Top, place.Left + c.Right, place.Top + c.Bottom}, c,
                Layers);
        return;
    }
    Frame.Draw(place, TRect{0, 0, layers.X, layers.Y}, Layers);
}

// Gives at most one rectangle for each band of 16 rows, in the form DrawLayers takes as Content.
// The bands do not overlap, so no pixel is blended twice.
std::vector<TRect> VisibleParts(const TBitmap32 &Picture)
{
    constexpr int32_t BandRows = 16;
    const int32_t w = Picture.Width(), h = Picture.Height();
    std::vector<TRect> parts;
    for (int32_t top = 0; top < h; top += BandRows) {
        // Starts inside out, so the first visible row sets all sides and an empty band fails the
        // width test at the end.
        TRect band{w, h, 0, 0};
        for (int32_t y = top; y < std::min(h, top + BandRows); ++y) {
            const TColor32 *row = Picture.ScanLine(y);
            // Whole rows first: most of a layer page is empty.
            TColor32 any = 0;
            for (int32_t x = 0; x < w; ++x)
                any |= row[x];
            if ((any & 0xFF000000u) == 0)
                continue;
            int32_t left = 0, right = w;
            // Needs no bounds check: the test above has shown that the row holds a visible pixel,
            // where both searches stop at the latest.
            while ((row[left] & 0xFF000000u) == 0)
                ++left;
            while ((row[right - 1] & 0xFF000000u) == 0)
                --right;
            band.Left = std::min(band.Left, left);
            band.Right = std::max(band.Right, right);
            band.Top = std::min(band.Top, y);
            // Right and bottom are exclusive: pixels 10 to 19 in row 5 and pixel 30 in row 9 give
            // left 10, top 5, right 31 and bottom 10.
            band.Bottom = y + 1;
        }
        if (band.Right > band.Left)
            parts.push_back(band);
    }
    return parts;
}

} // namespace compose
