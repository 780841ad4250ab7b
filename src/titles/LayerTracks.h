#pragma once
// The timeline side of a new layer of the preview document: its layer track (a video-layer track
// for a picture showing a video), the track's title or row thumbnail, further layers of a complex
// track, and what the option controls and the timeline's scroll bar show for it.
#include <QString>
#include <cstdint>

class TLayerAnimation;
class TLayerTrack;
class TTimeLineModel;
class TVyqLayer;
class TVyqLayerImage;

// A layer's text as a track title: carriage returns and line feeds become blanks, then trimmed.
QString LayerTrackTitleLine(const QString &Text);

// The row thumbnail of a picture layer into the track's preview bitmap: a video image rotated by
// its meta angle and 34 pixels high, a wide picture fitted into 28 x 28, a tall one into 32 x 28
// (1 x 34 when it is too narrow to keep its aspect), pictures other than video at alpha 180.
void MakeLayerTrackThumbnail(TLayerTrack &Track, TVyqLayerImage &Layer);

// The span a new track of Layer takes from the cursor: a video's cut length (ms), else Duration.
int64_t NewLayerTrackSpan(const TVyqLayer &Layer, int64_t Duration);

// What CreateLayerTrack made.
struct TNewLayerTrack {
    TLayerTrack *Track = nullptr;
    // The track went to the video-layer list.
    bool Video = false;
    // The list had to open a new level for it.
    bool NewLevel = false;
};

// A new track for Layer (already on the preview document's first page) from CutBegin to CutEnd
// (ms): the track takes a new ID that the layer takes too, and its one record the layer under that
// ID with the layer's transparency. A video track copies the image's timing and, when it has audio
// and no envelope yet, gets envelope points at the cut's ends. Null track for a null layer or when
// the list refused it.
TNewLayerTrack CreateLayerTrack(TTimeLineModel &TimeLine, TVyqLayer *Layer, int64_t CutBegin, int64_t CutEnd);

// Appends Layer to Track under the next layer ID (1 s animation times); a text layer's line joins
// the title after a blank and a carriage return.
void AddLayerToTrack(TLayerTrack &Track, TVyqLayer &Layer);

// The title again from the track's text layers, in record order.
void UpdateTrackTitle(TLayerTrack &Track);

// The item of the in-animation browser for an animation set (Text: the text browser, which has
// the letter-by-letter item); -1 for a set no item stands for.
int32_t AnimationInItem(const TLayerAnimation &Set, bool Text);
// The item of the out-animation browser; -1 for a set no item stands for.
int32_t AnimationOutItem(const TLayerAnimation &Set);
// The animation set of an item of those browsers: empty for item 0 and for an item the browser
// has not (the letter-by-letter item is the text browser's only).
TLayerAnimation AnimationInSet(int32_t Item, bool Text);
TLayerAnimation AnimationOutSet(int32_t Item);

// The font-size box's number for a text TextHeight high on a page FormatHeight high shown at
// vertical scale ScaleY: on the box's scale of 430, rounded half to even.
int32_t TextFontSizeBoxValue(double TextHeight, double FormatHeight, double ScaleY);

// The timeline rows around a new track, in pixels, for scrolling it into view.
struct TTrackScrollGeometry {
    int32_t RowTop = 0;          // the row's top (FTop)
    int32_t LevelHeight = 35;    // 35 for the layer row, 74 for the video-layer row
    int32_t Level = 0;           // the track's level
    int32_t RulerHeight = 0;     // the time ruler's height
    int32_t LayersRowHeight = 0; // the layer row's height (above the video-layer row)
    int32_t ControlHeight = 0;   // the timeline's height
    bool VideoRow = false;
};
// The vertical scroll bar's position that shows the track, from Position.
int32_t ScrollPositionForTrack(const TTrackScrollGeometry &G, int32_t Position);
