#pragma once
// The edit walk's own model of the storyboard's timing: where each clip starts, how long a
// transition may be, and where the layers, video layers, music and voice pieces go when clips
// change length, move or go. Written from the storyboard's timing rules, not from the editor's
// code, so that a step the editor gets wrong shows as a difference.
#include "src/mainwindow/MainForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace editwalk
{

// One clip as the timing rules see it.
struct TWalkClip {
    std::string Id;     // its ID: the keys "clip Id" and "transition Id"
    bool Video = false; // a video file: its speed applies and its frame limits its transitions
    int64_t Cut = 0;    // the item's cut length, ms
    int64_t Length = 0; // the slide's length, ms
    double Speed = 1.0; // the item's play speed
    double SlideSpeed = 1.0;
    int64_t Transition = 0; // the transition into the next clip, ms
    double FrameMs = 0;     // a video's frame, ms
    int64_t StartUs = 0;    // its start on the timeline, µs
};

// A layer's CutBegin and CutEnd, a piece's start and end, ms.
struct TWalkSpan {
    int64_t Begin = 0, End = 0;
    bool operator==(const TWalkSpan &) const = default;
};

// Integer halving toward zero, as the rules halve transitions.
inline int64_t Half(int64_t V)
{
    return V / 2;
}

// Rounded to the nearest, halves to the even neighbour.
inline int64_t Nearest(double V)
{
    return int64_t(std::nearbyint(V));
}

// The project's timing before or after a step, and what the model expects of it.
struct TWalkTimes {
    std::vector<TWalkClip> Clips;
    // By the stored items' keys: "layer N", "video layer N", "music N", "voice N".
    std::map<std::string, TWalkSpan> Rows;
    bool LinkLayers = true, LinkVideoLayers = true, LinkMusic = true, LinkRecords = true;
    // Items a rule made shorter or longer (their own timing values follow): the step's own.
    std::set<std::string> Reshaped;
    // Items a rule took away.
    std::set<std::string> Gone;
    // Transitions whose new length the step chose itself (a menu's length, a dropped one's): left
    // out of the comparison, their effect on the rows still predicted from the length they got.
    std::set<std::string> ChosenTransitions;

    static bool IsLayerRow(const std::string &Key) { return Key.rfind("layer ", 0) == 0; }
    static bool IsVideoRow(const std::string &Key) { return Key.rfind("video layer ", 0) == 0; }
    static bool IsMusicRow(const std::string &Key) { return Key.rfind("music ", 0) == 0; }
    static bool IsVoiceRow(const std::string &Key) { return Key.rfind("voice ", 0) == 0; }
    bool Linked(const std::string &Key) const
    {
        return (IsLayerRow(Key) && LinkLayers) || (IsVideoRow(Key) && LinkVideoLayers) ||
               (IsMusicRow(Key) && LinkMusic) || (IsVoiceRow(Key) && LinkRecords);
    }
    static bool IsTrack(const std::string &Key) { return IsMusicRow(Key) || IsVoiceRow(Key); }

    int64_t StartMs(size_t I) const { return Clips[I].StartUs / 1000; }
    // The clip's length on the timeline, its speed applied (truncated).
    int64_t Shown(size_t I) const
    {
        return Clips[I].Video ? int64_t(double(Clips[I].Cut) / Clips[I].Speed) : Clips[I].Cut;
    }
    int32_t IndexOf(const std::string &Id) const
    {
        for (size_t i = 0; i < Clips.size(); ++i)
            if (Clips[i].Id == Id)
                return int32_t(i);
        return -1;
    }

    // Each clip starts where the previous one ends less its transition, the transition unscaled.
    void InitStarts()
    {
        for (size_t i = 0; i < Clips.size(); ++i) {
            if (i == 0) {
                Clips[i].StartUs = 0;
                continue;
            }
            const TWalkClip &p = Clips[i - 1];
            int64_t a = p.Cut * 1000;
            if (p.Video)
                a = int64_t(double(a) / p.Speed);
            Clips[i].StartUs = p.StartUs + a - p.Transition * 1000;
        }
    }

    // Every linked item starting at or after From moves by By.
    void Shift(int64_t From, int64_t By, bool Layers = true, bool Tracks = true)
    {
        if (By == 0)
            return;
        for (auto &[key, span] : Rows)
            if (Linked(key) && (IsTrack(key) ? Tracks : Layers) && span.Begin >= From) {
                span.Begin += By;
                span.End += By;
            }
    }

    // Every linked item starting in [From, To) moves by By.
    void ShiftRange(int64_t From, int64_t To, int64_t By, bool Layers, bool Tracks)
    {
        for (auto &[key, span] : Rows)
            if (Linked(key) && (IsTrack(key) ? Tracks : Layers) && span.Begin >= From && span.Begin < To) {
                span.Begin += By;
                span.End += By;
            }
    }

    // The interval [S, E) taken out of the linked rows: what starts inside goes, what runs across
    // S is cut (to end at S, or shorter by the interval when it ends past E), and with Move what
    // starts at or after E closes up by the interval and half of T.
    void CutOut(int64_t S, int64_t E, bool Move, int64_t T, bool Layers = true, bool Tracks = true)
    {
        for (auto it = Rows.begin(); it != Rows.end();) {
            const std::string &key = it->first;
            TWalkSpan &span = it->second;
            if (!Linked(key) || (IsTrack(key) ? !Tracks : !Layers)) {
                ++it;
                continue;
            }
            if (span.Begin >= S && span.Begin < E) {
                Gone.insert(key);
                it = Rows.erase(it);
                continue;
            }
            if (span.Begin < S && span.End > S) {
                span.End = span.End <= E ? S : span.End - (E - S);
                Reshaped.insert(key);
            } else if (span.Begin >= E && Move) {
                const int64_t by = (E - S) + Half(T);
                span.Begin -= by;
                span.End -= by;
            }
            ++it;
        }
    }

    // The transition after clip I kept within half of its clip and of each neighbour (a video's
    // shorter than a frame, or on a clip under 2.3 frames, goes), and the linked rows moved from
    // the middle of the old transition by what it lost or gained. The transition before I is
    // never left longer than the one after it.
    void LimitTransition(size_t I, bool ShortenPrevious = true)
    {
        if (I >= Clips.size())
            return;
        TWalkClip &c = Clips[I];
        bool cleared = false;
        int64_t e = std::min(c.Transition, Half(c.Length));
        if (c.Video && e > 0 && (c.FrameMs > double(e) || c.FrameMs * 2.3 >= double(c.Length))) {
            e = 0;
            cleared = true;
        }
        if (I > 0)
            e = std::min(e, Half(Clips[I - 1].Length));
        if (I + 1 < Clips.size())
            e = std::min(e, Half(Clips[I + 1].Length));
        const int64_t old = c.Transition;
        if (old != e)
            Shift(int64_t(double(c.Cut) / c.Speed) + StartMs(I) - Half(old), old - e);
        c.Transition = e;
        if (ShortenPrevious && I > 0 && Clips[I - 1].Transition > e && (e > 0 || cleared))
            Clips[I - 1].Transition = e;
    }

    // A photo's length set from the clip panel: a shorter one takes what starts in the stretch it
    // gives up (its old end less half its transition) and cuts what runs into it; the layers after
    // move back by the whole change, the pieces close up by the stretch. A cut within half the
    // transition gives up nothing, and the next clip's layers still move with it. A longer one
    // moves what starts after its old end less half its transition.
    void SetPhotoLength(size_t I, int64_t New)
    {
        TWalkClip &c = Clips[I];
        const int64_t old = c.Cut;
        if (New == old)
            return;
        const int64_t start = StartMs(I);
        if (New < old) {
            const int64_t oldEnd = start + int64_t(double(old) / c.Speed);
            const int64_t from = oldEnd - old + New;
            const int64_t next = I + 1 < Clips.size() ? oldEnd - Half(c.Transition) : oldEnd;
            const int64_t to = std::max(from, next);
            CutOut(from, to, false, 0, true, false);
            Shift(std::min(from, next), New - old, true, false);
            CutOut(from, to, true, 0, false, true);
        } else {
            Shift(start + int64_t(double(old) / c.SlideSpeed) - Half(c.Transition), New - old);
        }
        c.Cut = c.Length = New;
        LimitTransition(I);
        FitAround(I);
    }

    // The two transitions that join clip I fitted to it and its neighbours.
    void FitAround(size_t I)
    {
        InitStarts();
        for (const size_t i : {I - 1, I})
            if (i < Clips.size() && FitTransitionAfter(i))
                InitStarts();
    }

    // Apply to all photos: every other photo in turn takes length L as if typed, from where the
    // photos before it now end (cutting each stretch at the photos' old places would leave the rows
    // over the wrong clips), and has its transition limited even when its length stays.
    void SetAllPhotoLengths(size_t Selected, int64_t L)
    {
        for (size_t i = 0; i < Clips.size(); ++i) {
            if (i == Selected || Clips[i].Video)
                continue;
            InitStarts();
            if (Clips[i].Cut == L) {
                LimitTransition(i);
                FitAround(i);
            } else
                SetPhotoLength(i, L);
        }
        InitStarts();
    }

    // The transition after clip I shortened, when it no longer fits, to half of either clip it
    // joins (none for a video shorter than one frame of it): the linked rows move from the middle
    // of the old transition by what it lost.
    bool FitTransitionAfter(size_t I)
    {
        TWalkClip &c = Clips[I];
        int64_t e = Half(c.Length);
        if (I + 1 < Clips.size())
            e = std::min(e, Half(Clips[I + 1].Length));
        if (c.Video && e > 0 && (c.FrameMs > double(e) || c.FrameMs * 2.3 >= double(c.Length)))
            e = 0;
        if (c.Transition <= e)
            return false;
        Shift(int64_t(double(c.Cut) / c.Speed) + StartMs(I) - Half(c.Transition), c.Transition - e);
        c.Transition = e;
        return true;
    }

    // Where the clip after I starts: I's end less its transition, or its end when it is the last.
    int64_t NextStart(size_t I) const
    {
        return StartMs(I) + Shown(I) - (I + 1 < Clips.size() ? Clips[I].Transition : 0);
    }

    // A photo's length from the trim window. A shorter photo takes what starts in the stretch it
    // gives up and cuts what runs into it, and what follows moves by the whole change; a longer one
    // moves what starts after its old end less half its transition. Only the two transitions that
    // join the photo are fitted to it. The layers after the photo's outgoing transition stay with
    // the next clip, however the cut and the transitions moved it.
    void TrimPhoto(size_t I, int64_t D)
    {
        InitStarts();
        const int64_t cd = Clips[I].Cut;
        if (cd == D)
            return;
        const bool last = I + 1 == Clips.size();
        const int64_t off = StartMs(I), T = Clips[I].Transition;
        const int64_t nextBefore = NextStart(I);
        const int64_t from = last ? nextBefore : nextBefore + Half(T);
        std::map<std::string, TWalkSpan> following;
        for (auto it = Rows.begin(); it != Rows.end();)
            if (!IsTrack(it->first) && Linked(it->first) && it->second.Begin >= from) {
                following.insert(*it);
                it = Rows.erase(it);
            } else {
                ++it;
            }
        if (cd > D) {
            int64_t end = off + cd;
            const int64_t start = end - cd + D;
            if (!last)
                end -= Half(T);
            if (start < end)
                CutOut(start, end, false, 0);
            Shift(std::min(start, end), D - cd);
        } else {
            Shift(off + int64_t(double(cd) / Clips[I].SlideSpeed) - Half(T), D - cd);
        }
        Clips[I].Cut = Clips[I].Length = D;
        FitAround(I);
        const int64_t shift = NextStart(I) - nextBefore;
        for (auto &[key, span] : following) {
            span.Begin += shift;
            span.End += shift;
        }
        Rows.insert(following.begin(), following.end());
    }

    // Clip I deleted: its span, up to its outgoing transition, leaves the linked rows, closed up.
    void DeleteClip(size_t I)
    {
        const int64_t s = StartMs(I);
        const int64_t e = s + Nearest(double(Clips[I].Cut) / Clips[I].Speed - double(Clips[I].Transition));
        CutOut(s, e, true, 0);
        Clips.erase(Clips.begin() + std::ptrdiff_t(I));
        FitEveryTransition();
    }

    // After clips moved or went, no transition is longer than half of a clip it joins: a saved
    // and reopened project would cut it so.
    void FitEveryTransition()
    {
        InitStarts();
        for (size_t i = 0; i < Clips.size(); ++i)
            if (FitTransitionAfter(i))
                InitStarts();
    }

    // A clip moved from O to N: what is on it travels with it and what lies between the old and
    // the new place closes up or makes room by its length less its transition. A layer is on the
    // clip whose start is the last at or before the layer's start, so a title that starts in a
    // clip's incoming transition stays with that clip (the middle of the transition would give it
    // to the clip before); a piece is on it from its start to its outgoing transition. The clips
    // jumped over end where the clip after them starts. Then both places' transitions are
    // limited, on the order before the move.
    void MoveClip(size_t O, size_t N)
    {
        if (O == N)
            return;
        InitStarts();
        const TWalkClip &m = Clips[O];
        const int64_t dur = int64_t(double(m.Cut) / m.SlideSpeed);
        const int64_t trans = m.Transition;
        const int64_t mStart = StartMs(O);
        const int64_t layerStart = mStart;
        const int64_t layerEnd =
            O + 1 < Clips.size() ? StartMs(O + 1) : mStart + Nearest(double(m.Cut) / m.Speed);
        const int64_t trackStart = mStart;
        const int64_t trackEnd = trackStart + Nearest(double(m.Cut) / m.Speed - double(trans));
        const TWalkClip &t = Clips[N];
        const int64_t tMs = StartMs(N);
        const int64_t tEnd = tMs + int64_t(double(t.Cut) / t.SlideSpeed);
        std::map<std::string, TWalkSpan> travelling;
        for (auto it = Rows.begin(); it != Rows.end();) {
            const bool track = IsTrack(it->first);
            const int64_t b = it->second.Begin;
            const bool takes = Linked(it->first) &&
                               (track ? b >= trackStart && b < trackEnd : b >= layerStart && b < layerEnd);
            if (takes) {
                travelling.insert(*it);
                it = Rows.erase(it);
            } else {
                ++it;
            }
        }
        if (N < O) {
            const int64_t delta = mStart - tMs;
            for (auto &[key, span] : travelling) {
                span.Begin -= delta;
                span.End -= delta;
                // A voice piece moved left with its clip ends with it.
                const int64_t limit = tMs + dur - trans;
                if (IsVoiceRow(key) && span.End > limit) {
                    span.End = limit;
                    Reshaped.insert(key);
                }
            }
            ShiftRange(tMs, mStart, dur - trans, true, true);
        } else {
            const int64_t bound = N + 1 < Clips.size() ? StartMs(N + 1) : tEnd;
            const int64_t delta = tEnd - t.Transition - StartMs(O + 1);
            for (auto &[key, span] : travelling) {
                span.Begin += delta;
                span.End += delta;
            }
            ShiftRange(mStart, bound, trans - dur, true, true);
        }
        Rows.insert(travelling.begin(), travelling.end());
        LimitTransition(N);
        LimitTransition(O);
        const TWalkClip moved = Clips[O];
        Clips.erase(Clips.begin() + std::ptrdiff_t(O));
        Clips.insert(Clips.begin() + std::ptrdiff_t(N), moved);
        FitEveryTransition();
    }

    // A clip of Shown ms less its transition put in at I: what starts at or after the middle of
    // the transition before I makes room.
    void InsertClip(size_t I, const TWalkClip &New)
    {
        if (I < Clips.size()) {
            const int64_t at = StartMs(I) + (I > 0 ? Half(Clips[I - 1].Transition) : 0);
            const double shown = New.Video ? double(New.Cut) / New.Speed : double(New.Cut);
            Shift(at, Nearest(shown - double(New.Transition)));
        }
        Clips.insert(Clips.begin() + std::ptrdiff_t(std::min(I, Clips.size())), New);
        FitEveryTransition();
    }

    // Clip I divided into First and Second (their lengths as the window cut them): the first part
    // loses its transition, the second takes it, and the transitions around both are limited. The
    // rows keep their places unless a limit shortens a transition; the left neighbour's limit does
    // not reach the transition before it.
    void Divide(size_t I, const TWalkClip &First, TWalkClip Second)
    {
        Second.Transition = Clips[I].Transition;
        Clips[I].Cut = First.Cut;
        Clips[I].Length = First.Length;
        Clips[I].Transition = 0;
        Clips.insert(Clips.begin() + std::ptrdiff_t(I) + 1, Second);
        InitStarts();
        if (I > 0)
            LimitTransition(I - 1, false);
        LimitTransition(I);
        LimitTransition(I + 1);
        InitStarts();
    }

    // A length picked from the transition menu: refused when longer than half of the clip or of
    // the next one; the rows follow from the middle of the old transition.
    void TransitionFromMenu(size_t I, int64_t Ms)
    {
        if (Ms > Half(Clips[I].Length) || (I + 1 < Clips.size() && Ms > Half(Clips[I + 1].Length)))
            return;
        SetTransition(I, Ms);
    }

    // The transition after clip I set to Ms by the step, the rows following from its middle.
    void SetTransition(size_t I, int64_t Ms)
    {
        TWalkClip &c = Clips[I];
        if (c.Transition == Ms)
            return;
        Shift(int64_t(double(c.Cut) / c.Speed) + StartMs(I) - Half(c.Transition), c.Transition - Ms);
        c.Transition = Ms;
        InitStarts();
    }
};

// The window's timing as it stands.
inline TWalkTimes TimesOf(TMainForm &F)
{
    TWalkTimes t;
    TTimeLineModel &m = *F.TimeLineModel();
    for (int32_t i = 0; i < m.FrameList()->Count(); ++i) {
        const TFrame *slide = m.FrameList()->GetFrame(i);
        const TVideoItem *item = slide->DataPointer();
        if (!item)
            continue;
        TWalkClip c;
        c.Id = std::to_string(item->ID());
        c.Video = item->TypeItem == 1;
        c.Cut = item->GetCutDuration();
        c.Length = slide->Duration();
        c.Speed = item->UpdateVideo.SpeedVideo;
        c.SlideSpeed = slide->Speed();
        c.Transition = item->Transition.Duration;
        if (const auto *video = dynamic_cast<const TVideoItemFile *>(item))
            c.FrameMs = video->FrameDuration();
        t.Clips.push_back(c);
    }
    t.InitStarts();
    for (const auto &[row, kind] :
         {std::pair{m.LayersList(), "layer "}, std::pair{m.VideoLayersList(), "video layer "}})
        for (int32_t i = 0; i < row->Count(); ++i) {
            const TLayerTrack *l = row->GetLayer(i);
            t.Rows[kind + std::to_string(l->ID())] = {l->CutBegin, l->CutEnd};
        }
    for (const auto &[row, kind] :
         {std::pair{m.TrackList(), "music "}, std::pair{m.RecordsTrackList(), "voice "}})
        for (int32_t i = 0; i < row->Count(); ++i) {
            const TMusicTrack *p = row->GetTrack(i);
            t.Rows[kind + std::to_string(p->ID())] = {p->TimeStart(), p->TimeEnd()};
        }
    const TTimeLineBlock &b = *F.TimeLineControl()->TimeLineBlock();
    t.LinkLayers = b.LayerLayers->Link();
    t.LinkVideoLayers = b.LayerVideoLayers->Link();
    t.LinkMusic = b.LayerMusic->Link();
    t.LinkRecords = b.LayerRecords->Link();
    return t;
}

// The clips and rows in short, for a failure's message: each clip's ID, start, length and transition.
inline std::string Describe(const TWalkTimes &T)
{
    std::string out;
    for (size_t i = 0; i < T.Clips.size(); ++i)
        out += " clip " + T.Clips[i].Id + " at " + std::to_string(T.StartMs(i)) + " for " +
               std::to_string(T.Shown(i)) + " / " + std::to_string(T.Clips[i].Transition) + ";";
    for (const auto &[key, span] : T.Rows)
        out += " " + key + " " + std::to_string(span.Begin) + "-" + std::to_string(span.End) + ";";
    return out;
}

// Where the window differs from the model: each item by name with both times.
inline std::string TimingDifference(const TWalkTimes &Expected, const TWalkTimes &Actual,
                                    const std::set<std::string> &Ignore)
{
    std::string out;
    const auto span = [](const TWalkSpan &S) {
        return std::to_string(S.Begin) + "-" + std::to_string(S.End) + " ms";
    };
    for (const auto &[key, want] : Expected.Rows) {
        if (Ignore.count(key))
            continue;
        const auto now = Actual.Rows.find(key);
        if (now == Actual.Rows.end())
            out += "\n  " + key + " went, expected at " + span(want);
        else if (!(now->second == want))
            out += "\n  " + key + " is at " + span(now->second) + ", expected at " + span(want);
    }
    for (const std::string &key : Expected.Gone)
        if (Actual.Rows.count(key) && !Ignore.count(key))
            out += "\n  " + key + " is still at " + span(Actual.Rows.at(key)) + ", expected gone";
    for (const TWalkClip &want : Expected.Clips) {
        const std::string key = "transition " + want.Id;
        if (Ignore.count(key) || Expected.ChosenTransitions.count(key))
            continue;
        const int32_t at = Actual.IndexOf(want.Id);
        if (at >= 0 && Actual.Clips[size_t(at)].Transition != want.Transition)
            out += "\n  " + key + " lasts " + std::to_string(Actual.Clips[size_t(at)].Transition) +
                   " ms, expected " + std::to_string(want.Transition) + " ms";
    }
    return out;
}

} // namespace editwalk
