#pragma once
// The clip menu's own edits, window-free: mirroring a clip's picture and switching its
// stabilization. Each is one undo step.
#include <cstdint>

class THistoryVEManager;
class TProjectVideoEditor;
class TVideoEffectsManager;
class TVideoItem;

// The mirror (Vertical: upside down) of a video or photo clip set to On, through Manager (the
// window's working effect stack, left holding the clip's effects). False when the clip is of
// another kind or is mirrored so already.
bool MirrorClip(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoEffectsManager &Manager,
                TVideoItem *Item, bool Vertical, bool On);

enum class TStabilizationResult : uint8_t { NotAVideo, SwitchedOn, SwitchedOff };
// Switches the stabilization filter of a video clip; any other clip's filter is set to off.
TStabilizationResult ToggleStabilization(TProjectVideoEditor &Editor, THistoryVEManager *History,
                                         TVideoItem *Item);
