#pragma once
// The volume point commands of a clip's and a video layer's sound row: the point under the mouse
// deleted, the envelope reset to its two default points. Each change is one undo step; a miss
// changes nothing and leaves no record.
#include <cstdint>

class THistoryVEManager;
class TProjectVideoEditor;

namespace VolumePoints
{

bool DeleteLayerPoint(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Layer, int32_t Point);
bool DeleteClipPoint(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Slide, int32_t Point);
// Points at 0 and at the end of the whole video (not of its cut).
bool ResetLayerPoints(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Layer);
// Only a video file with sound: points at 0 and at the item's duration.
bool ResetClipPoints(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Slide);

} // namespace VolumePoints
