#pragma once
// Where the titles page's first-use overlays point: the marker over a catalogue thumbnail and the
// spots on the timeline's rows.
#include "platform/rtl/Types.h"

#include <cstdint>

// A thumbnail browser's grid, as the markers need it.
struct THintThumbGrid {
    int32_t ViewWidth = 0;
    int32_t ScrollBarWidth = 0;
    int32_t ThumbWidth = 0;
    int32_t ThumbHeight = 0;
    int32_t HorzBorder = 0;
    int32_t VertBorder = 0;
    // How far the browser is scrolled down.
    int32_t ViewY = 0;
};

// The marker over the titles browser's second thumbnail of the first row (the first when fewer
// than three columns fit), thumbnail size + 4 centred on it, in the browser's coordinates.
TRect TitlesHintMarker(const THintThumbGrid &Grid);
// The marker over the texts browser's thumbnail in the second row, second column (first column
// when fewer than three fit).
TRect TextTitlesHintMarker(const THintThumbGrid &Grid);

struct TTitlesHintSpots {
    TRect Clips;
    TRect Layers;
};
// The titles hint's spots on the clips row and the layers row, in window coordinates. SlidesOrigin
// is the clips row's point 91 pixels into the timeline; FirstSlideWidth is negative without
// clips. LayersTop is the layers row's top in the timeline, LayersOrigin its point at
// max(LayersTop, RulerHeight).
TTitlesHintSpots TitlesHintSpots(const TPoint &SlidesOrigin, int32_t SlidesHeight, int32_t FirstSlideWidth,
                                 int32_t WindowWidth, const TPoint &LayersOrigin, int32_t LayersTop,
                                 int32_t LayersHeight, int32_t RulerHeight);
