#pragma once
// The cut markers and the playhead of a trim bar, drawn at run time, so that a bar in cut mode
// shows (and can be dragged by) the markers its hint text talks of.
#include <QColor>

#include <cstdint>

class TPosbar;

// The blue of the trim dialogs' markers.
inline QColor CutMarkerBlue()
{
    return QColor(38, 120, 220);
}

// Gives Bar its left and right cut markers in Colour (Size pixels square, hanging under the bar)
// and a thin playhead as tall as the bar.
void SetCutMarkerPictures(TPosbar &Bar, int32_t Size, const QColor &Colour = CutMarkerBlue());
