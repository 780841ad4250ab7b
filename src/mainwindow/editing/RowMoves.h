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
