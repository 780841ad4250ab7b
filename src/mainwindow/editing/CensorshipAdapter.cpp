/*
 * Opens the censorship editor for a clip, a video layer or a picture layer and hands its result
 * back in the window's own outcome type. Each entry builds a short-lived host around the caller's
 * history and passes it to the editor. The editor calls back into the host to run its edits, and
 * the host wraps each one in a transaction.
 */
#include "src/mainwindow/editing/CensorshipAdapter.h"

#include "src/censor/FormCensorship.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/VideoItem.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

namespace
{

// One save, one undo step; without a history the edit runs on its own.
class TCensorHistoryHost : public TCensorshipHost
{
public:
    explicit TCensorHistoryHost(THistoryVEManager *History) : FHistory(History) {}
    void RunEdit(TCensorEditKind Kind, const std::function<void()> &Edit) override
    {
        // Layer edits record only the layers; any other kind takes a standard step. Commit is
        // reached only if Edit returns normally.
        TEditTransaction edit(FHistory, Kind == TCensorEditKind::Layer ? hssrtOnlyLayers : thssrtStandard);
        Edit();
        edit.Commit();
    }

private:
    THistoryVEManager *FHistory;
};

TCensorshipOutcome Outcome(const TCensorEditOutcome &O)
{
    TCensorshipOutcome r;
    r.ModalResult = O.ModalResult;
    r.Areas = O.Areas;
    r.KeyPoints = O.KeyPoints;
    r.NoChange = O.NoChange;
    return r;
}

} // namespace

TCensorshipOutcome TCensorshipAdapter::EditClipCensorship(TVideoItem &Item, THistoryVEManager *History)
{
    TCensorHistoryHost host(History);
    int64_t position = 0;
    // The cursor, in milliseconds, becomes a source time in microseconds. With the cursor at
    // 12000, the clip starting at 10000000 and its cut at 3000, the result is 12000000 - 10000000
    // + 3000000 = 5000000. Other item types, or a window without a timeline, open at 0.
    if (Item.TypeItem == 1)
        if (TTimeLineEx *timeline = FForm.TimeLineControl())
            position = timeline->TimeLineBlock()->TimePosition() * 1000 - Item.time_offset_us +
                       Item.SourceCutBegin() * 1000;
    return Outcome(ShowCensorshipForVideoItem(Item, position, &host));
}

TCensorshipOutcome TCensorshipAdapter::EditVideoLayerCensorship(TVideoLayerTrack &Track,
                                                                THistoryVEManager *History)
{
    TCensorHistoryHost host(History);
    return Outcome(ShowCensorshipForVideoLayer(Track, &host));
}

TCensorshipOutcome TCensorshipAdapter::EditPictureLayerCensorship(TLayerTrack &Track, TVyqLayerPicture &Layer,
                                                                  THistoryVEManager *History)
{
    TCensorHistoryHost host(History);
    return Outcome(ShowCensorshipForPictureLayer(Track, Layer, &host));
}
