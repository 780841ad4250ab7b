#pragma once
// The clips' pan-zoom motion: switching it off, and fitting it to new frame proportions when the
// project ratio changes or a clip turns. Hand-made rectangles are reshaped; a preset is read again
// from the folder that suits the picture's orientation. Window-free.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>
#include <functional>

class THistoryVEManager;
class TProjectVideoEditor;
class TVideoItem;

// The clip's source picture size as it shows: width and height swapped for a quarter turn. 0:0 for
// clips without a picture of their own.
TPoint PanZoomSourceSize(const TVideoItem &Item);
// "Resources/PanZoomPresets/Horz/" for a picture at least as wide as high, ".../Vert/" otherwise.
QString PanZoomPresetFolder(TPoint SourceSize);
// The preset's file inside Folder: the stored name's file name alone (Windows or Unix folders
// dropped) with ".dat"; empty when the name holds none.
QString PanZoomPresetFile(const QString &Folder, const QString &PresetName);

// A hand-made rectangle given the frame's proportions for a source of SourceSize in a frame of
// Frame: KeepWidth keeps its width when the new height fits, else its height (and the other way
// round), then it is placed inside the picture.
TFloatRect ReshapePanZoomRect(TFloatRect Rect, bool KeepWidth, TPoint SourceSize, TPoint Frame);

// Fits the clip's motion to a frame of Frame (pixels, any scale). Reshape: hand-made rectangles
// too. ProgramFolder ends with '/'. A preset that cannot be read leaves the motion as it was; zero
// sizes leave the clip alone. True when the motion changed.
bool FitItemPanZoomToRatio(TVideoItem &Item, TPoint Frame, bool Reshape, const QString &ProgramFolder);
// Every clip in storyboard order; true when any changed.
bool FitPanZoomToRatio(TProjectVideoEditor &Editor, TPoint Frame, bool Reshape, const QString &ProgramFolder);

// The motion of a video or photo clip switched off, one undo step; false when it was off already.
bool SwitchPanZoomOff(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoItem *Item);

// The motion editor for one clip: it is given the preset folder and the picture's orientation (0
// wide, 1 tall) and writes the motion into the clip; false when the user cancelled.
using TPanZoomEditorRun = std::function<bool(TVideoItem &Item, const QString &PresetFolder, int32_t Orient)>;
// Sets a video or photo clip's motion up in the editor, one undo step: an accepted motion turns the
// clip's crop and blurred background off; a cancelled one leaves no record. ProgramFolder ends with
// '/'. True when the motion was accepted.
bool SetUpPanZoom(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoItem *Item,
                  const QString &ProgramFolder, const TPanZoomEditorRun &Run);
