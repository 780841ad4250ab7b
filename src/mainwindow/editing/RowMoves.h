#pragma once
// Which drags between the slide row and the overlay rows the timeline may drop: selected photos onto
// the picture layer row, selected videos onto the video layer row, picture layer tracks back onto
// the slide row.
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
