#pragma once
// Which drags between the slide row and the overlay rows the timeline may drop: selected photos onto
// the picture layer row, selected videos onto the video layer row, picture layer tracks back onto
// the slide row.
#include <cstdint>
#include <functional>
#include <vector>

class TTimeLineModel;

// More than one slide, the current one (when selected) and every selected one a photo.
bool MayDropSlidesOnLayers(const TTimeLineModel &Model);
// More than one slide and every selected one a video file.
bool MayDropSlidesOnVideoLayers(const TTimeLineModel &Model);
// Every selected track of the picture layer row holds exactly one graphics layer, a picture.
bool MayDropLayersOnSlides(const TTimeLineModel &Model);

class TEditingHost;
class TLayerTrack;
class TProjectVideoEditor;
class TVyqLayerPicture;

// A layer track dropped back on the slide row, once its file was added as clip Index: the clip takes
// the track's settings, the previous clip's transition and the track's length, and the track goes
// with its graphics layer. Video: from the video layer row. False, with nothing changed, when clip
// Index is not the track's file of the row's kind (the file could not be added).
bool TakeLayerIntoSlide(TProjectVideoEditor &Editor, TEditingHost &Host, TLayerTrack &Track,
                        const TVyqLayerPicture &Layer, int32_t Index, bool Video);

class TFrame;
class TVideoItem;

// A selected slide dropped on an overlay row and where its layer begins (ms).
struct TSlideDrop {
    int32_t Index = 0;
    int64_t Start = 0;
};

// The selected photos (Video: video files) in order: the first layer begins at TimeUp and the
// others keep the spacing of their slides, counted in cut durations.
std::vector<TSlideDrop> SlidesToDrop(const TTimeLineModel &Model, bool Video, int64_t TimeUp);

// The settings of a slide that its layer track carries: crop, colours, filters, censor areas; for a
// video also its sound, speed, effects and volume envelope. Colours and filters stay off an animated
// picture (KeepColours false).
void GiveSlideToTrack(const TVideoItem &Item, const TFrame &Slide, TLayerTrack &Track, bool Video,
                      bool KeepColours);

// Makes the layer track of one dropped slide, its layer beginning at Start; null when it cannot.
using TMakeSlideLayer = std::function<TLayerTrack *(TVideoItem &Item, TFrame &Slide, int64_t Start)>;

// The dropped slides become layer tracks (Make puts each on its row). Linked layers
// inside a dropped slide go and later ones close up; music bound to it and linked voice starting
// inside it follow its new track at the same offset; the linked tracks after it close up; the
// slides go. A slide whose track could not be made stays. The last track made, or null.
TLayerTrack *MoveSlidesToLayers(TProjectVideoEditor &Editor, const std::vector<TSlideDrop> &Drops,
                                const TMakeSlideLayer &Make);
