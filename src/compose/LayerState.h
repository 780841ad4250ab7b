#pragma once
// The text and picture layers over the film at one time, the same for the window's preview and the
// export: a layer's look from its timing (shown, fades, animation phase and progress, GIF time) with
// the interval around the time in which nothing changes, and the place of the layer page on an
// output frame. Times are milliseconds on the project timeline.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "src/graphics/VyqLayer.h"
#include "src/timeline/LayerTrack.h"

#include <cstdint>
#include <vector>

class TBitmap32;
struct TLayerRec;

namespace compose
{

// Whose rules time the layers: the window's preview or the exported film. They agree on the fades
// and the motions a user sets; they differ in how a title template's layer is fitted into its track
// and where it shows, in the phase picked when a set holds several motions or a direction out of
// range, in a run line's or a motion's rest outside its span, and in how long the state is known to
// hold (the preview repaints all through an in motion, the film when a hidden layer goes out).
enum class TLayerClock : uint8_t { Preview, Film };

// A layer's timing placed on the project timeline.
struct TLayerTiming {
    int64_t Begin = 0; // the span the phases run in
    int64_t End = 0;
    int64_t ShowBegin = 0; // shown while ShowBegin <= t < ShowEnd, or t = ShowEnd with ShowEndIncluded
    int64_t ShowEnd = 0;
    bool ShowEndIncluded = false;
    int32_t AnimIn = 0; // phase lengths; the film counts no out phase without an out animation
    int32_t AnimOut = 0;
    TLayerAnimation In;
    TLayerAnimation Out;
    TRunLineHorizDirection RunLineHoriz = hRightToLeft;
    TRunLineVertDirection RunLineVert = vBottomToTop;
    TTypeAnimDirection EaseIn = tadLinear; // the fades ease by EaseIn both ways
    TTypeAnimDirection EaseOut = tadLinear;
    TTypeDirection DirectionIn = tdLeftToRight;
    TTypeDirection DirectionOut = tdLeftToRight;
    TCornerDirection CornerIn = scdLeftTop;
    TCornerDirection CornerOut = scdLeftTop;
    double Transparent = 0.0; // the layer's own, 0 opaque .. 1 invisible
};

// A title template's layer inside its track: the span the track's cut gives it.
struct TTitleFit {
    int64_t Begin = 0; // the layer's span before fitting
    int64_t End = 0;
    int64_t TrackLength = 0;   // the track's cut
    int64_t LayerCutBegin = 0; // the layer's span inside the template
    int64_t LayerCutEnd = 0;
    int64_t Total = 0; // the template's length; below 1 the layer is no title's
    int64_t AnimIn = 0;
    int64_t AnimOut = 0;
    bool HasIn = false; // an in or out animation is chosen
    bool HasOut = false;
};
// Fits the span and, on a track shorter than both phases, the phase lengths. The film's rule reads
// a layer without a span of its own as spanning the whole track, and keeps its phases.
void FitTitleSpan(TTitleFit &Fit, TLayerClock Clock);

// The timing of a layer on a track of the preview's timeline (a video layer's span by its speed,
// a title's layer fitted to the track).
TLayerTiming PreviewLayerTiming(const TLayerTrack &Track, const TVyqRec &Rec);
// Fits the export's entry of a title's layer into its track's cut.
void FitTitleLayerSpan(TLayerRec &Rec, int64_t TrackCutBegin, int64_t TrackCutEnd);
// The timing of an export's entry.
TLayerTiming FilmLayerTiming(const TLayerRec &Rec);

// What a layer looks like; what the document's layer holds.
struct TLayerLook {
    bool Visible = false;
    float Transparent = 0.0f;
    TVyqLayerAnimation Phase = laNone;
    float Progress = 0.0f; // outside 0..1 the layer draws without its animation
};

// The layer in the window: timed, the one being edited (never faded or animated), or one of the
// title selected on the timeline (shown as it is, without animation).
enum class TLayerRole : uint8_t { Timed, Edited, OpenTitle };
enum class TLayerPicture : uint8_t { Still, Gif, Video };

struct TLayerMoment {
    int64_t T = 0;
    TLayerClock Clock = TLayerClock::Film;
    bool SwitchOn = true; // the row's show switch
    TLayerRole Role = TLayerRole::Timed;
    TLayerPicture Picture = TLayerPicture::Still;
};

// What the layers ask of the next frames; one window is narrowed by every layer of a pass.
struct TLayerWindow {
    int64_t PrevTime = 0; // nothing changes while PrevTime < t < NextTime
    int64_t NextTime = 0;
    bool Busy = false; // a fade, motion or moving picture runs
};

struct TLayerStep {
    TLayerLook Look;
    bool Apply = false;   // Look differs from what the layer holds
    int32_t GifTime = -1; // the GIF's frame time, -1 for none
    bool Shows = false;   // something of the layer shows
};

// The layer's look at At.T, from its timing and what it holds now (Now); narrows Window.
TLayerStep LayerStateAt(const TLayerTiming &Timing, const TLayerLook &Now, const TLayerMoment &At,
                        TLayerWindow &Window);
TLayerLook LookOf(const TVyqLayer &Layer);
// Writes Step into Layer: the transparency at once, never hiding it (a layer that must not show
// is fully transparent). Throws what the layer throws.
void ApplyLayerStep(TVyqLayer &Layer, const TLayerStep &Step);
// Window after a pass at T: nothing ahead changes, the state holds for the whole project.
void CloseLayerWindow(TLayerWindow &Window, int64_t T, int64_t ProjectDuration);

// The layer page for an output frame of Frame from the project ratio; a ratio with a zero part
// takes the shape of MainPage, the page of the main window's layer document. Dvd: an export for DVD,
// whose frame shape is 16:9 or 4:3. Height0 receives the height the page is fitted to.
TFloatPoint LayerPageSize(TPoint Frame, TPoint Ratio, TFloatPoint MainPage, bool Dvd, bool Dvd16x9,
                          int32_t &Height0);
// The size of the bitmap the layers are rendered into. A ratio with a zero part takes the page's
// own shape; an empty page or frame gives the frame size.
TPoint LayerBitmapSize(TPoint Frame, TFloatPoint Page, TPoint Ratio, bool Dvd, int32_t Height0);

struct TLayerPlacement {
    TPoint Frame;     // the output frame's size
    TFloatPoint Page; // the layer page's size
    bool Dvd = false;
    bool Dvd16x9 = false;
    TPoint Ratio; // the project ratio, or the main page's rounded size when it has a zero part
    // The parts of the rendered layers that are not transparent, when the caller knows them.
    bool ContentKnown = false;
    std::vector<TRect> Content{};
};
// Where the rendered layers of Layers size go on a frame of Target size: the whole frame when the
// page has its shape, else unscaled and centred (on a DVD frame, the margins scaled to its shape).
TRect LayerPlace(const TLayerPlacement &P, TPoint Layers, TPoint Target);
// Blends the rendered layers onto Frame at their place.
void DrawLayers(TBitmap32 &Frame, const TBitmap32 &Layers, const TLayerPlacement &P);
// Where Picture is not fully transparent: for each band of 16 rows that holds such a pixel, the
// smallest rectangle of the band holding all of them; top to bottom.
std::vector<TRect> VisibleParts(const TBitmap32 &Picture);

} // namespace compose
