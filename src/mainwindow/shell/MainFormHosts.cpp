#include "src/mainwindow/shell/MainFormHosts.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/CreateVideoDialog.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <cmath>

TTimeLineModel *TMainFormMusicHost::TimeLine() const
{
    return FForm.TimeLineControl()->Model();
}

int32_t TMainFormMusicHost::PlayingSlideIndex() const
{
    // -1 stands for "no slide playing" while the players do not exist, as 0 is a valid index.
    return FForm.Preview().Players() ? FForm.Preview().Players()->FilePlayIndex() : -1;
}

int64_t TMainFormMusicHost::ProjectDuration() const
{
    return FForm.ProjectEditor() ? FForm.ProjectEditor()->GetProjectDuration() : 0;
}

int64_t TMainFormMusicHost::PositionMax() const
{
    return FForm.Preview().PositionMax();
}

int64_t TMainFormMusicHost::Position() const
{
    return FForm.Preview().Position();
}

void TMainFormMusicHost::SetTracksMute(bool, bool)
{
    // Both arguments go unused: the mute state itself is not stored here, the rows are only drawn
    // again.
    FForm.TimeLineControl()->InvalidateComponent(true);
}

void TMainFormMusicHost::SetVolumeControlMain(bool, TVolumeMapControl *)
{
    FForm.TimeLineControl()->InvalidateComponent(true);
}

TTimeLineModel *TMainFormRefresherHost::TimeLine()
{
    return FForm.TimeLineControl() ? FForm.TimeLineControl()->Model() : nullptr;
}

TPoint TMainFormRefresherHost::ProjectRatio()
{
    return FForm.ProjectEditor() ? FForm.ProjectEditor()->Ratio() : TPoint{0, 0};
}

TPoint TMainFormRefresherHost::VideoFrameSize()
{
    return FForm.Ratio() ? TPoint{FForm.Ratio()->VideoWidth, FForm.Ratio()->VideoHeigth} : TPoint{0, 0};
}

TFloatPoint TMainFormRefresherHost::LayerViewFormatSize()
{
    TVyqView *view = FForm.LayerView()->View();
    // A layer view with a format gives the size; otherwise the preview's frame size stands in,
    // turned into floats to fit the return type.
    if (view && view->Format())
        return view->Format()->Size();
    return {float(FForm.Preview().FrameWidth()), float(FForm.Preview().FrameHeight())};
}

TPoint TMainFormRefresherHost::ThumbnailSize()
{
    const TPoint r = StoryBoardRatio();
    constexpr int32_t Height = 90;
    // The height is fixed at 90 and the width follows the storyboard proportion: 16:9 gives 160,
    // 4:3 gives 120, and 9:16 gives 50.625, rounded to 51. The test on Y keeps a zero out of the
    // division and falls back to 160.
    return {r.Y > 0 ? int32_t(std::lround(double(Height) * r.X / r.Y)) : 160, Height};
}

TPoint TMainFormRefresherHost::StoryBoardRatio()
{
    return FForm.ProjectEditor() ? FForm.ProjectEditor()->StoryBoardRatio : TPoint{16, 9};
}

void TMainFormRefresherHost::LockCanvas()
{
    FForm.TimeLineControl()->LockPaint();
}

void TMainFormRefresherHost::UnlockCanvas()
{
    FForm.TimeLineControl()->UnlockPaint();
}

void TMainFormRefresherHost::Repaint()
{
    FForm.TimeLineControl()->InvalidateComponent(true);
}

bool TMainFormClipWindowsHost::DeinterlacingWanted() const
{
    // The item is looked up by its name string, so renaming it in the menu makes this answer false
    // without any error.
    TMenuItem *item = FForm.MenuBar().Item("MenuItemDeinterlacing");
    return item != nullptr && item->Checked();
}

QString TMainFormClipWindowsHost::ProgramTempFolder() const
{
    return FForm.ProgramTempFolder();
}

void TMainFormClipWindowsHost::RunEdit(TClipEditKind Kind, const std::function<void()> &Edit)
{
    // The windows call this only for a save that changes what is stored.
    TEditTransaction edit(FForm.History(), Kind == TClipEditKind::Layer ? hssrtOnlyLayers : thssrtStandard);
    // The edit runs while the transaction is open, so the step covers everything it changes. If it
    // throws, Commit is not reached.
    Edit();
    edit.Commit();
}

TExportSource *TMainFormClipWindowsHost::ExportSource()
{
    // The create-video source is the main window's one way to its render host.
    return &TMainFormCreateVideo(FForm).ExportSource();
}

TSaveVideoDriver *TMainFormClipWindowsHost::SaveVideoDriver()
{
    return &FForm.SaveVideoDriver();
}

bool TMainFormClipWindowsHost::StartPanelShown() const
{
    return FForm.StartPanel() != nullptr && FForm.StartPanel()->Visible();
}

QString TMainFormClipWindowsHost::OpenDialogFolder() const
{
    // The add-files dialog starts in the stored video folder.
    return ProgramOptions.FVideoPath;
}
