#pragma once
// The pictures of the selection handles a layered view draws around its selected layer.
#include <QString>

class TVyqView;

// Gives View's handles the marker pictures found in Folder ("marker2.png" … "marker5.png"); a
// missing picture leaves its handles with their default look. The move handle always shows the
// hand cursor, and clicks on transparent parts of a layer no longer select it.
void ApplyViewMarkers(TVyqView &View, const QString &Folder);
