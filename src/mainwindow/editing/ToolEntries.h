#pragma once
// Where the tools start from the timeline's selection (censorship, the sound of a video layer, the
// remove-pauses tool), the video layers' speed marks and reset, the timeline's splitter and the
// timers and change handlers around the tool strip.
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TCanvas;
class TLayerTrack;
class THistoryVEManager;
class TMainForm;
class TObject;
class TVideoItem;
class TVideoLayerTrack;
class TVyqLayerPicture;

// What the censorship tool answers after it closed.
struct TCensorshipOutcome {
    int32_t ModalResult = 0; // 1: saved
    int32_t Areas = 0;
    // The most key points one area has.
    int32_t KeyPoints = 0;
    bool NoChange = false;
};

// The censorship tool; each call records its own undo step when it writes.
class TCensorshipTool
{
public:
    virtual ~TCensorshipTool() = default;
    virtual TCensorshipOutcome EditClipCensorship(TVideoItem &Item, THistoryVEManager *History) = 0;
    virtual TCensorshipOutcome EditVideoLayerCensorship(TVideoLayerTrack &Track,
                                                        THistoryVEManager *History) = 0;
    virtual TCensorshipOutcome EditPictureLayerCensorship(TLayerTrack &Track, TVyqLayerPicture &Layer,
                                                          THistoryVEManager *History) = 0;
};

namespace ToolEntries
{

// The usage report's buckets of the area count and of the largest key-point count.
QString AreaBucket(int32_t Count);
QString KeyPointBucket(int32_t Count);
// The censorship report's values: source, kind, result ("Save", "Cancel" or "NoChange"), buckets.
QStringList CensorshipEventValues(const QString &Source, const QString &Kind,
                                  const TCensorshipOutcome &Outcome);

// The timeline panel may take NewHeight: at least its own minimum, and 410 pixels left above it.
bool TimeLineHeightFits(int32_t NewHeight, int32_t MinHeight, int32_t FormClientHeight);

// Where a menu item's "new" badge goes: 47 px past the end of its caption, 2 px below its top.
TPoint MenuBadgeAt(const TRect &ItemRect, int32_t CaptionWidth);

} // namespace ToolEntries

// The censorship tool for the current clip, the selected video layer or the selected picture
// layer. Without the tool it says that it is still to come.
void CensorshipClick(TMainForm &F, TObject *Sender);
// The remove-pauses tool, modal, with the main window disabled meanwhile.
void RemovePausesClick(TMainForm &F);
// Tools › the video cutting tool, shown modally; refused with a message when it cannot be made.
void MI_CuttingClick(TMainForm &F);
// Draws the "new" badge over the remove-pauses menu item while the new controls list names it.
void RemovePausesDrawItem(TMainForm &F, TObject *Sender, TCanvas *Canvas, const TRect &Rect);
// The selected video layer's sound detached, or given back when it was.
void AudioUnplugClick(TMainForm &F);
// A speed mark's label: the speed list's row of its Tag, as one undo step.
void SpeedLabelClick(TMainForm &F, TObject *Sender);
// The reset button: speed 1.0, as one undo step.
void SpeedResetClick(TMainForm &F);
// The tool buttons follow the clip under the play head while the preview plays.
void StartToolsTestTimer(TMainForm &F);
// The layers of the selected rows deleted from the layer menu, as one undo step.
void DeleteSelectedLayersClick(TMainForm &F);
// A layer moved or trimmed on its row (Video: the video-layer row) stays in view: the rows
// scroll to it.
void KeepLayerInView(TMainForm &F, bool Video, const TLayerTrack &Track);

// Binds the above and the timeline's frame and scale change events (from the window's wiring).
void WireToolEntries(TMainForm &F);
