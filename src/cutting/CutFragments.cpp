/*
 * Turns times into frame numbers and back, moves the two cut markers by whole frames and keeps the
 * list of fragments. With a valid rate the sums stay integer fractions; otherwise they use a frame
 * length that CuttingFrameDuration keeps above 0. The marker methods rest on SnapToFrameMs and
 * correct its result where cutting to milliseconds would leave a marker standing still.
 * TCutFragmentList holds cuts and thumbnails in two vectors that share one index.
 */
#include "src/cutting/CutFragments.h"

#include "src/foundation/TimeTexts.h"

#include <algorithm>
#include <cstdlib>

int64_t CuttingFrameDuration(int64_t MeasuredUs)
{
    return MeasuredUs > 0 ? MeasuredUs : CuttingFallbackFrameUs;
}

namespace
{

// The middle of frame N's picture in microseconds: a seek there shows that picture also where the
// container keeps its times to the millisecond only.
int64_t CutRateFrameMiddleUs(int64_t N, TCutRate Rate)
{
    const int64_t unit = Rate.Den * 1000000;
    return Rate.PhaseUs + ((2 * N + 1) * unit) / (2 * Rate.Num);
}

// The frame that holds Us; the first one before it.
int64_t CutRateFrameAt(int64_t Us, TCutRate Rate)
{
    return std::max<int64_t>(0, Us - Rate.PhaseUs) * Rate.Num / (Rate.Den * 1000000);
}

// The frame whose picture comes nearest to Us.
int64_t CutRateFrameNearest(int64_t Us, TCutRate Rate)
{
    const int64_t unit = Rate.Den * 1000000;
    return std::max<int64_t>(0, (Us - Rate.PhaseUs) * Rate.Num + unit / 2) / unit;
}

// The first frame whose picture comes at or after Us.
int64_t CutRateFirstFrameFrom(int64_t Us, TCutRate Rate)
{
    if (Us <= 0)
        return 0;
    int64_t n = CutRateFrameAt(Us, Rate);
    // Multiplied out instead of divided, so no remainder is lost: at 25/1, 40000 stays at frame 1
    // and 40001 goes on to frame 2.
    if (n * Rate.Den * 1000000 < (Us - Rate.PhaseUs) * Rate.Num) // Us lies after frame n's picture
        ++n;
    return n;
}

} // namespace

TCutRate CutRateOfFrame(int64_t Num, int64_t Den, int64_t FrameUs)
{
    // One microsecond of slack takes a frame length that was rounded as well as one that was cut:
    // 30000/1001 gives 33366 here, and 33367 passes too.
    if (Num <= 0 || Den <= 0 || std::llabs(Den * 1000000 / Num - FrameUs) > 1)
        return {};
    return {Num, Den};
}

TCutRate CutRateOfFrame(std::initializer_list<TCutRate> Rates, int64_t FrameUs)
{
    for (const TCutRate r : Rates)
        if (const TCutRate found = CutRateOfFrame(r.Num, r.Den, FrameUs); found.Valid())
            return found;
    return {};
}

TCutRate WithPicturesLate(TCutRate Rate, int64_t LateUs)
{
    if (!Rate.Valid() || LateUs <= 0)
        return Rate;
    const int64_t unit = Rate.Den * 1000000;
    // Takes the whole frames out of the delay and keeps the rest: 50000 at 25/1 holds one frame of
    // 40000, so PhaseUs is 10000.
    Rate.PhaseUs = LateUs - LateUs * Rate.Num / unit * unit / Rate.Num;
    return Rate;
}

// The divisions run left to right, and the first one drops the part of a frame. The result is cut
// to milliseconds, so it can lie just before its own frame: at 30000/1001, 100 gives 66, and 66
// snapped again gives 33. The marker methods below allow for that.
int64_t SnapToFrameMs(int64_t Ms, int64_t FrameUs, TCutRate Rate)
{
    // Frames count from the start of the file: a picture that comes a little after its frame's start
    // is the first one a save from that start takes.
    if (Rate.Valid() && Ms >= 0)
        return Ms * 1000 * Rate.Num / (Rate.Den * 1000000) * Rate.Den * 1000000 / Rate.Num / 1000;
    const int64_t f = CuttingFrameDuration(FrameUs);
    return (Ms * 1000 / f) * f / 1000;
}

int64_t FrameStepBackUs(int64_t CurUs, int64_t FrameUs, TCutRate Rate)
{
    if (Rate.Valid()) {
        // CurUs is taken as a picture's time, hence the nearest frame: 80000 at 25/1 is frame 2,
        // and the step lands at 60000, the middle of frame 1.
        const int64_t n = CurUs <= 0 ? 0 : CutRateFrameNearest(CurUs, Rate);
        return n > 0 ? CutRateFrameMiddleUs(n - 1, Rate) : 0;
    }
    const int64_t f = CuttingFrameDuration(FrameUs);
    return std::max<int64_t>(0, (CurUs / f - 1) * f);
}

int64_t FrameStepNextUs(int64_t CurUs, int64_t FrameUs, int64_t DurationUs, TCutRate Rate)
{
    const int64_t f = CuttingFrameDuration(FrameUs);
    if (Rate.Valid()) {
        const int64_t n = CurUs <= 0 ? 0 : CutRateFrameNearest(CurUs, Rate);
        const int64_t last = std::max<int64_t>(0, CutRateFrameAt(std::max<int64_t>(0, DurationUs - 1), Rate));
        return CutRateFrameMiddleUs(std::min(n + 1, last), Rate);
    }
    int64_t b = (CurUs / f + 1) * f;
    // A time cut to milliseconds lies a little before its frame, and the next boundary would be
    // that same frame's: from 33000 with frames of 33366, b is 33366, but 33 < 66 moves it on to
    // 66732.
    if (b / 1000 < (CurUs + f) / 1000)
        b += f;
    return std::min(b, std::max<int64_t>(0, DurationUs - f));
}

int64_t FirstFrameFromUs(int64_t Us, int64_t FrameUs, TCutRate Rate)
{
    if (Us <= 0)
        return 0;
    if (Rate.Valid())
        return CutRateFrameMiddleUs(CutRateFirstFrameFrom(Us, Rate), Rate);
    const int64_t f = CuttingFrameDuration(FrameUs);
    return (Us + f - 1) / f * f;
}

TCutRec WithPictureSpan(TCutRec Cut, TCutRate Rate)
{
    if (!Rate.Valid())
        return Cut;
    const int64_t first = CutRateFirstFrameFrom(Cut.CutBegin * 1000, Rate);
    const int64_t end = CutRateFirstFrameFrom(Cut.CutEnd * 1000, Rate);
    if (end <= first)
        return Cut;
    const int64_t unit = Rate.Den * 1000000;
    // A millisecond early: containers that keep times to the millisecond put a picture up to half
    // of one before its exact time.
    Cut.PicturesFromUs = std::max<int64_t>(0, Rate.PhaseUs + (first * unit + Rate.Num - 1) / Rate.Num - 1000);
    Cut.PicturesLengthUs = (end - first) * unit / Rate.Num;
    return Cut;
}

int64_t NearestFrameStartUs(int64_t Us, int64_t FrameUs, TCutRate Rate)
{
    if (Us <= 0)
        return 0;
    if (Rate.Valid()) {
        // The frame's own start, before its picture where that comes late.
        const int64_t unit = Rate.Den * 1000000;
        // Rounded up so that the time falls inside its frame: frame 1 at 30000/1001 gives 33367,
        // which CutRateFrameAt reads as 1, while 33366 would read as 0.
        return (CutRateFrameNearest(Us, Rate) * unit + Rate.Num - 1) / Rate.Num;
    }
    const int64_t f = CuttingFrameDuration(FrameUs);
    int64_t t = Us / f * f;
    if (Us - f / 2 > t)
        t += f;
    return t;
}

int64_t TCutMarkers::SnapTyped(int64_t A) const
{
    const int64_t s = Snap(A);
    // Keeps a time that already names a frame's start: at 30000/1001, 66 snaps to 33, a full 33
    // behind, and comes back as 66.
    return A - FrameMs() >= s ? s + FrameMs() : s;
}

void TCutMarkers::BeginAtPlayhead(int64_t P)
{
    if (P >= End)
        End = P < EndTime - 1000 ? Snap(P + 1000) : EndTime;
    const int64_t s = Snap(P);
    Begin = s <= P - FrameMs() ? P : s;
}

void TCutMarkers::EndAtPlayhead(int64_t P)
{
    if (Begin >= P)
        Begin = StartTime + 1000 < P ? Snap(P - 1000) : StartTime;
    const int64_t s = Snap(P);
    End = s <= P - FrameMs() ? P : s;
}

void TCutMarkers::TypedBegin(int64_t A)
{
    if (A < 0)
        return;
    if (A >= EndTime) {
        End = EndTime;
        Begin = Snap(EndTime - FrameMs() - 1);
        if (Begin >= EndTime)
            Begin -= FrameMs();
    } else if (A < End) {
        Begin = SnapTyped(A);
    } else if (EndTime < A + 1000) {
        End = EndTime;
        Begin = Snap(A);
    } else {
        // A begin past the old end leaves a cut of one frame: 5000 with frames of 40 ms gives End
        // 5040 and Begin 5000.
        const int64_t e = Snap(A + FrameMs());
        End = A >= e ? A + FrameMs() : e;
        Begin = SnapTyped(A);
    }
}

bool TCutMarkers::Typed(bool Begin, const QString &Text)
{
    const int64_t a = TimeStrToMs(QString(Text).replace(QLatin1Char(' '), QLatin1Char('0')));
    if (!Begin) {
        TypedEnd(a);
        return true;
    }
    if (a == this->Begin && !Text.contains(QLatin1Char(' ')))
        return false;
    TypedBegin(a);
    return true;
}

void TCutMarkers::Nudge(bool Begin, bool Later)
{
    if (Begin)
        Later ? BeginUp() : BeginDown();
    else
        Later ? EndUp() : EndDown();
}

void TCutMarkers::TypedEnd(int64_t A)
{
    if (A < 0)
        return;
    if (A >= EndTime) {
        End = EndTime;
    } else if (A >= Begin + FrameMs()) {
        End = SnapTyped(A);
    } else if (A - 1000 < StartTime) {
        Begin = StartTime;
        const int64_t s = Snap(A);
        End = s == StartTime ? StartTime + FrameMs() : s;
    } else {
        const int64_t b = Snap(A - FrameMs());
        Begin = b >= A ? A - FrameMs() : b;
        End = SnapTyped(A);
    }
}

void TCutMarkers::BeginDown()
{
    const int64_t a = Begin - FrameMs();
    // b takes the frame rounded to the nearest millisecond and decides whether the range is left:
    // with frames of 41708, Begin 41 gives -1, so the marker stops at a StartTime of 0.
    const int64_t b = Frame() % 1000 > 500 ? a - 1 : a;
    if (b < StartTime) {
        Begin = StartTime;
        return;
    }
    const int64_t s = Snap(a);
    Begin = s >= Begin ? b : s;
}

void TCutMarkers::BeginUp()
{
    // The frame length is rounded up so that the snap reaches the next frame: at 30000/1001, 33 +
    // 34 = 67 snaps to 66, while 33 + 33 = 66 would fall back to 33.
    const int64_t c = Begin + FrameMsUp();
    if (c < End) {
        const int64_t s = Snap(c);
        Begin = Begin >= s ? c : s;
        return;
    }
    if (EndTime < End + FrameMsUp()) {
        End = EndTime;
    } else {
        const int64_t e = Snap(End + FrameMs());
        End = End >= e ? End + FrameMsUp() : e;
    }
    const int64_t s = Snap(End - FrameMsUp());
    Begin = Begin >= s ? End - FrameMsUp() : s;
}

void TCutMarkers::EndDown()
{
    int64_t c = 0;
    if (Begin < End - FrameMsUp()) {
        if (End == EndTime) {
            c = (FileDurationUs - Frame()) / 1000;
            if (c >= End)
                c -= FrameMs();
        } else {
            c = End - FrameMs();
            // A frame start that falls between two milliseconds.
            if ((c * 1000 / Frame()) * Frame() % 1000 != 0)
                c = Snap(c);
        }
        if (c >= End)
            c = End - FrameMsUp();
        if (Begin >= c)
            c = Begin + FrameMs();
    } else {
        // At one frame's length the whole cut moves back: with 40 ms frames, 1000 to 1040 becomes
        // 960 to 1000. At StartTime it stays.
        if (Begin - FrameMsUp() < StartTime) {
            Begin = StartTime;
        } else {
            const int64_t s = Snap(Begin - FrameMs());
            Begin = s >= Begin ? Begin - FrameMsUp() : s;
        }
        const int64_t s = Snap(Begin + FrameMs());
        c = Begin >= s ? Begin + FrameMsUp() : s;
    }
    End = c;
}

void TCutMarkers::EndUp()
{
    const int64_t a = End + FrameMsUp();
    if (EndTime < a) {
        End = EndTime;
        return;
    }
    const int64_t s = Snap(a);
    // The snap may return the frame the end is on: from 66 at 30000/1001, a is 100 and snaps to
    // 66, so a itself is taken.
    End = End >= s - 1 ? a : s;
}

int32_t TCutFragmentList::Add(int32_t Selected, int64_t FrameUs, int64_t FileDurationUs)
{
    const int32_t n = Count();
    const int64_t fileMs = FileDurationUs / 1000;
    TCutRec r;
    int32_t at = n;
    if (n > 0) {
        r.CutBegin = FCuts[size_t(n - 1)].CutEnd;
        if (Selected >= 0 && Selected < n - 1) {
            const TCutRec &s = FCuts[size_t(Selected)];
            const TCutRec &next = FCuts[size_t(Selected + 1)];
            // Too small a gap is left alone: with 40 ms frames and an end at 5000, the next
            // fragment must begin after 5080.
            if (s.CutEnd + CuttingFrameDuration(FrameUs) * 2 / 1000 < next.CutBegin) {
                at = Selected + 1;
                r.CutBegin = s.CutEnd;
                r.CutEnd = next.CutBegin;
            }
        }
        // Nothing is left of the file there: the new fragment starts where the one before it does
        // and overlaps it.
        if (r.CutBegin >= fileMs)
            r.CutBegin = FCuts[size_t(at - 1)].CutBegin;
    }
    // 0 stands for an end not set yet, so the fragment runs to the end of the file.
    if (r.CutEnd == 0)
        r.CutEnd = fileMs;
    FCuts.insert(FCuts.begin() + at, r);
    FThumbs.insert(FThumbs.begin() + at, QImage());
    return at;
}

int32_t TCutFragmentList::Delete(int32_t Selected)
{
    if (Selected < 0 || Selected >= Count() || Count() < 2)
        return -1;
    FCuts.erase(FCuts.begin() + Selected);
    FThumbs.erase(FThumbs.begin() + Selected);
    // The next fragment has moved up into the row; after the last row, the one before is answered:
    // deleting row 2 of 0 to 2 gives 1.
    return Selected < Count() ? Selected : Count() - 1;
}

void TCutFragmentList::Clear()
{
    FCuts.clear();
    FThumbs.clear();
}

namespace
{

// Language files lose a caption's leading blank: the number keeps its distance from it anyway.
QString CutSpacedCaption(const QString &Caption)
{
    return Caption.isEmpty() || Caption.front().isSpace() ? Caption : QLatin1Char(' ') + Caption;
}

} // namespace

QString FragmentLengthText(int64_t DurationMs, const TFragmentLengthCaptions &Given)
{
    const TFragmentLengthCaptions Captions{CutSpacedCaption(Given.Hour), CutSpacedCaption(Given.Min),
                                           CutSpacedCaption(Given.Sec), CutSpacedCaption(Given.Msec)};
    if (DurationMs >= 60000)
        return QLatin1Char('(') +
               UsToDurationText(DurationMs * 1000, Captions.Hour, Captions.Min, Captions.Sec) +
               QLatin1Char(')');
    if (DurationMs < 1000)
        return QLatin1Char('(') + QString::number(DurationMs) + Captions.Msec + QLatin1Char(')');
    // The milliseconds are not padded: 1005 shows as 1 and 5.
    return QLatin1Char('(') + QString::number(DurationMs / 1000) + Captions.Sec +
           QString::number(DurationMs % 1000) + Captions.Msec + QLatin1Char(')');
}
