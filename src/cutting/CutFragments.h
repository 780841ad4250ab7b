#pragma once
// The video cutting tool's fragments and the rules by which its buttons, typed times and one-frame
// nudges move the two cut markers. Window-free: the tool's window keeps one of each and shows them.
// Fragment and marker times are milliseconds; frame durations and file durations microseconds.
#include "src/render/ExportInput.h"

#include <QImage>

#include <cstdint>
#include <initializer_list>
#include <vector>

// The frame duration a source without a measured one steps by (25 frames a second).
constexpr int64_t CuttingFallbackFrameUs = 40000;
// Measured when positive, else the fallback: nothing divides by a frame duration of 0.
int64_t CuttingFrameDuration(int64_t MeasuredUs);

// A picture rate as a fraction, frames a second; none when either term is not positive. Frame times
// come from it exactly where it is known: a frame duration in whole microseconds drifts a
// millisecond within seconds at 30 frames a second.
struct TCutRate {
    int64_t Num = 0, Den = 0;
    // How far into its frame each picture comes (microseconds, less than a frame): a file whose sound
    // starts first shows its pictures that much after whole frames from the start of the file. The
    // times the tool shows and marks stay whole frames; seeks go to the pictures.
    int64_t PhaseUs = 0;
    bool Valid() const { return Num > 0 && Den > 0; }
};

// The rate Num/Den when FrameUs is its frame cut to whole microseconds, else none.
TCutRate CutRateOfFrame(int64_t Num, int64_t Den, int64_t FrameUs);
// The first of Rates of which FrameUs is the frame, else none. A player's frame comes from the
// stream's base rate, which a file with pictures at changing intervals keeps apart from its average.
TCutRate CutRateOfFrame(std::initializer_list<TCutRate> Rates, int64_t FrameUs);

// Rate with its PhaseUs for pictures that start LateUs after the start of the file, as where the
// sound starts first: each then comes that part of a frame after its frame's start.
TCutRate WithPicturesLate(TCutRate Rate, int64_t LateUs);

// The start of the frame that holds Ms, in whole milliseconds: a save from there starts with that
// frame's picture.
int64_t SnapToFrameMs(int64_t Ms, int64_t FrameUs, TCutRate Rate = {});

// Where a player's one-frame step goes from CurUs: a frame back (not before 0), or a frame on, into
// the next millisecond and not past the last frame of a file of DurationUs. With a rate, a time
// within the frame next to the one at CurUs.
int64_t FrameStepBackUs(int64_t CurUs, int64_t FrameUs, TCutRate Rate = {});
int64_t FrameStepNextUs(int64_t CurUs, int64_t FrameUs, int64_t DurationUs, TCutRate Rate = {});
// A time within the first frame that starts at or after Us: a seek there shows the frame a save from
// Us starts with.
int64_t FirstFrameFromUs(int64_t Us, int64_t FrameUs, TCutRate Rate = {});
// Cut with its pictures' stretch (TCutRec::PicturesFromUs, PicturesLengthUs): the first picture at
// or after its begin up to the first at or after its end. Unchanged without a rate.
TCutRec WithPictureSpan(TCutRec Cut, TCutRate Rate);
// The start of the frame whose picture is nearest to Us (microseconds, rounded up to a whole one):
// the time shown for the picture at Us.
int64_t NearestFrameStartUs(int64_t Us, int64_t FrameUs, TCutRate Rate = {});

// The two markers of the selected fragment and the ruler's range they live in.
struct TCutMarkers {
    int64_t Begin = 0, End = 0;
    int64_t StartTime = 0, EndTime = 0;
    // Frame duration (0 or less: the fallback) and the file's duration, microseconds.
    int64_t FrameUs = CuttingFallbackFrameUs;
    int64_t FileDurationUs = 0;
    // The exact rate behind FrameUs, when known.
    TCutRate Rate;

    // The begin (or end) button with the playhead at P ms: the other marker gives way when crossed.
    void BeginAtPlayhead(int64_t P);
    void EndAtPlayhead(int64_t P);
    // A typed time A ms (the parse's -1 changes nothing).
    void TypedBegin(int64_t A);
    void TypedEnd(int64_t A);
    // One frame earlier or later.
    void BeginDown();
    void BeginUp();
    void EndDown();
    void EndUp();
    // A begin (else end) typed as Text, blanks read as 0; false when a begin is left as it was.
    bool Typed(bool Begin, const QString &Text);
    // One frame: the begin (else the end), later (else earlier).
    void Nudge(bool Begin, bool Later);

private:
    int64_t Snap(int64_t Ms) const { return SnapToFrameMs(Ms, FrameUs, Rate); }
    int64_t Frame() const { return CuttingFrameDuration(FrameUs); }
    int64_t FrameMs() const { return Frame() / 1000; }
    int64_t FrameMsUp() const { return Frame() / 1000 + (Frame() % 1000 > 0 ? 1 : 0); }
    // Snap(A), one frame on when A lies a whole frame past it.
    int64_t SnapTyped(int64_t A) const;
};

// The fragments in list (and saving) order with a thumbnail each. They may overlap and are never
// merged; the list keeps at least one once it has one.
class TCutFragmentList
{
public:
    // Adds a fragment after Selected (-1: none) and answers its index: at the end from the last
    // fragment's end, or filling a gap of more than two frames after an earlier selected one.
    int32_t Add(int32_t Selected, int64_t FrameUs, int64_t FileDurationUs);
    // Removes Selected while more than one exists; answers the row selected next, or -1 when nothing
    // was removed.
    int32_t Delete(int32_t Selected);
    void Clear();
    int32_t Count() const { return int32_t(FCuts.size()); }
    const std::vector<TCutRec> &Cuts() const { return FCuts; }
    TCutRec &Cut(int32_t Index) { return FCuts.at(size_t(Index)); }
    QImage &Thumbnail(int32_t Index) { return FThumbs.at(size_t(Index)); }

private:
    std::vector<TCutRec> FCuts;
    std::vector<QImage> FThumbs;
};

// A fragment's length as its row shows it: the duration text from a minute on, milliseconds below a
// second, else seconds followed by milliseconds (Sec and Msec carry their own spacing).
struct TFragmentLengthCaptions {
    QString Hour, Min, Sec, Msec;
};
QString FragmentLengthText(int64_t DurationMs, const TFragmentLengthCaptions &Captions);
