// The project ratio as the window shows it: the ratio logic's window side.
#include "platform/vcl/ExtCtrls.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/ItemRefreshHandler.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/preview/Refresher.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

TPoint TMainFormRatioHost::StoryBoardRatio() const
{
    return FForm.ProjectEditor()->StoryBoardRatio;
}

void TMainFormRatioHost::SetStoryBoardRatio(TPoint Value)
{
    FForm.ProjectEditor()->StoryBoardRatio = Value;
}

void TMainFormRatioHost::RepaintStoryBoard()
{
    FForm.TimeLineControl()->InvalidateComponent(false);
}

TPoint TMainFormRatioHost::PreviewPanelSize() const
{
    return {FForm.LayerViewPanel()->Width(), FForm.LayerViewPanel()->Height()};
}

TViewBounds TMainFormRatioHost::PreviewViewBounds() const
{
    const TRect r = FForm.LayerView()->BoundsRect();
    return {r.Left, r.Top, r.Width(), r.Height()};
}

void TMainFormRatioHost::SetPreviewViewBounds(const TViewBounds &B)
{
    FForm.LayerView()->SetAlign(alNone);
    FForm.LayerView()->SetBounds(B.Left, B.Top, B.Width, B.Height);
}

namespace
{

void QueueAllThumbnails(TMainForm &Form)
{
    if (!Form.Refresher())
        return;
    const int32_t count = Form.TimeLineControl()->Model()->FrameList()->Count();
    for (int32_t i = 0; i < count; ++i)
        Form.Refresher()->Queue().Add(i);
}

// The preview takes the new proportion: its frame size, its page (made when the project had none)
// and a fresh picture of the current frame. The item refresh's copy of the window's sizes follows at
// once, as a refresh raised off the main thread reads only that copy; when the storyboard took
// another shape than the copy had, every thumbnail is made again.
void RefreshPreview(TMainForm &Form)
{
    if (TItemRefreshHandler *refresh = Form.ItemRefresh()) {
        const TPoint before = refresh->KeptSizes().StoryBoardRatio;
        refresh->KeepSizes();
        if (refresh->KeptSizes().StoryBoardRatio != before)
            QueueAllThumbnails(Form);
    }
    Form.Preview().InvalidateFrame();
    Form.VyqProjectViewRealign();
    Form.UpdateStatusBar();
}

} // namespace

void TMainFormRatioHost::BeginRatioChange()
{
    FStoryBoardBefore = StoryBoardRatio();
}

void TMainFormRatioHost::RefreshAfterChoice()
{
    FForm.FitPanZoomToRatio(true);
    // The storyboard took the new proportion: every thumbnail is made again for it.
    if (StoryBoardRatio() != FStoryBoardBefore)
        QueueAllThumbnails(FForm);
    RefreshPreview(FForm);
}

void TMainFormRatioHost::RefreshAfterSetAutoRatio()
{
    FForm.FitPanZoomToRatio(true);
    RefreshPreview(FForm);
}

void TMainFormRatioHost::RefreshAfterFramingChange()
{
    RefreshPreview(FForm);
}

THistoryVEManager *TMainFormRatioHost::History()
{
    return FForm.History();
}

void TMainFormRatioHost::SendUsageEvent(const QString &Name, const QString &Value)
{
    if (TrackingAPI)
        TrackingAPI->SendEvent(Name, Value);
}

bool TMainFormRatioHost::AskChangeProjectRatio()
{
    return AskChangeProjectRatioBox();
}

void TMainForm::CreateRatio()
{
    FRatioHost = std::make_unique<TMainFormRatioHost>(*this);
    ProjectRatio = std::make_unique<TProjectRatio>(*Editor, *FRatioHost);
}

void TMainForm::UpdateRatioMenus()
{
    if (ProjectRatio)
        ProjectRatio->CheckedChoice = CurrentRatioChoice(Editor->AutoRatio(), Editor->Ratio());
    UpdateStatusBar();
}
