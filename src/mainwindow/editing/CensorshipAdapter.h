#pragma once
// The censorship editor as the window's censorship tool: its saves are undo steps of the window's
// history, and a clip opens at the source time under the timeline's cursor.
#include "src/mainwindow/editing/ToolEntries.h"

class TMainForm;

class TCensorshipAdapter : public TCensorshipTool
{
public:
    explicit TCensorshipAdapter(TMainForm &Form) : FForm(Form) {}
    TCensorshipOutcome EditClipCensorship(TVideoItem &Item, THistoryVEManager *History) override;
    TCensorshipOutcome EditVideoLayerCensorship(TVideoLayerTrack &Track, THistoryVEManager *History) override;
    TCensorshipOutcome EditPictureLayerCensorship(TLayerTrack &Track, TVyqLayerPicture &Layer,
                                                  THistoryVEManager *History) override;

private:
    TMainForm &FForm;
};
