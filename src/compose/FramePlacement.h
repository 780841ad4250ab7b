#pragma once
// The steps both the preview and the export take to make one output frame from a decoded picture:
// fitting and covering, quarter turns, cutting the crop, the background and the blurred margins, the
// colour correction, the pan-zoom window, and the test for a frame that needs none of them.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <cstdint>

class TBitmap32;
class TPlayClip;
struct TPanZoomPainter;
class TQorvQtEffects;
struct TBlurInfo;
struct TPanZoomInfo;

namespace compose
{

// The rectangle of a W x H picture fitted inside Box, centred; the box itself when W or H is 0.
TRect FitRect(int32_t W, int32_t H, const TRect &Box);
// The smallest size of the picture's aspect that covers a CanvasW x CanvasH canvas.
TPoint CoverSize(int32_t W, int32_t H, int32_t CanvasW, int32_t CanvasH);
// Turns the picture by a quarter-turn angle (90, 180, 270 or -90); any other angle leaves it.
void TurnQuarter(TBitmap32 &Picture, int32_t Angle);
// Picture := its Area. Clip: only the part inside the picture is kept; otherwise the area keeps its
// size and what lies outside the picture is opaque black. An empty area leaves the picture unless
// Clip is set.
void CutArea(TBitmap32 &Picture, const TRect &Area, bool Clip);
// The opaque background of a frame: the clip's colour when it uses one, else black.
TColor32 BackgroundColour(bool UseColour, TColor Colour);
// Fills Target around Inner with Back and draws Picture into Inner, stretched only when the sizes
// differ. With Exchange, a picture that covers Target whole trades its pixels with it instead of
// being copied (Picture then holds Target's old pixels).
void PlaceOnBackground(TBitmap32 &Target, const TRect &Inner, TBitmap32 &Picture, TColor32 Back,
                       bool Exchange = false);
// Draws Picture centred on Target over blurred copies of its own edges when Blur asks for it, Tp is 1
// (fit) and Target is wider or higher than the picture by two pixels or more. False, drawing nothing,
// otherwise.
bool DrawBlurredMargins(const TBlurInfo &Blur, int32_t Tp, const TBitmap32 &Picture, TBitmap32 &Target);
// The clip's colour correction painted on Picture. Throws what the correction throws.
void ColourCorrect(TQorvQtEffects &Qt, TBitmap32 &Picture);

// Draws the rectangle R (fractions of Source) of Source into Target, sized Width x Height and cleared
// to opaque black first, sampling bilinearly.
void DrawPanZoomFrame(const TBitmap32 &Source, const TFloatRect &R, int32_t Width, int32_t Height,
                      TBitmap32 &Target);
// The pan-zoom window at output time T (microseconds) of a clip that starts at TimeStart and lasts
// Length: the motion's ease between its begin and end rectangles; without a motion time, over the
// whole clip; a motion of no length shows its end. Times outside the motion show its nearer end.
TFloatRect PanZoomWindowAt(const TPanZoomInfo &Info, int64_t T, int64_t TimeStart, int64_t Length);
// The pan-zoom window of a clip as its player shows it at APTS (microseconds of the player's time: the
// file's own time for a video file's clip, the time from the clip's start otherwise), in fractions of
// the picture before the clip's turn and flips. The motion's timing is the film's.
TFloatRect PlayClipPanZoomWindow(const TPlayClip &Clip, int64_t APTS);
// A clip's pan-zoom rectangle R as its player draws it from the picture before the clip's turn and
// flips: mirrored across for a horizontal flip (a vertical one at a quarter turn), up and down for a
// vertical flip (a horizontal one at a quarter turn).
TFloatRect MirrorPanZoomWindow(TFloatRect R, int32_t Angle, bool FlipH, bool FlipV);
// What the preview's players are given to show a pan-zoom motion: the window above and, without a
// GPU, DrawPanZoomFrame.
TPanZoomPainter PlayerPanZoomPainter();
// The size a pan-zoom window of RectW x RectH source pixels takes, fitted into FrameW x FrameH.
TPoint PanZoomOutputSize(int32_t RectW, int32_t RectH, int32_t FrameW, int32_t FrameH);

// What a decoded clip frame is and what is done to it on its way to the output.
struct TPlainFrameFacts {
    bool FileClip = false; // a video file's clip, not a still, a title or a disc title
    bool PanZoom = false;
    bool Filters = false; // sharpness, noise reduction or censor areas
    bool ColourCorrection = false;
    bool BackgroundBlur = false;
    bool Effects = false;
    bool StandardYuv = false; // in the format the encoder's conversion of a 32-bit picture writes
    TPoint Frame;             // the decoded picture's size
    TPoint Output;            // the composed frame's size
    TRect Place;              // where the picture goes on the composed frame
};
// A frame that would be placed unchanged over the whole output: it may go to the encoder as it is
// decoded, without its conversion to a 32-bit picture and back (layers and transitions still draw on
// its 32-bit picture).
bool PlainClipFrame(const TPlainFrameFacts &Facts);

} // namespace compose
