// Adding clips, photos and music to the project from the window: the queue, its timer, the add
// command and drops from the file manager.
#include "src/mainwindow/media/MainFormMedia.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/DragDrop.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/LayerPreviews.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/DropTarget.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/LayersFromFiles.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/preview/Players.h"
#include "src/preview/Refresher.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <cmath>

namespace
{

// Pixels of one level of the music row.
constexpr int32_t MusicLevelHeight = 40;

} // namespace

void TMainFormAddMediaHost::SetPlayerPosition(int64_t Time)
{
    FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(Time);
    FForm.SetVideoPosition(false, true);
}

void TMainFormAddMediaHost::SetAddTimerEnabled(bool Value)
{
    FForm.AddFilesTimer()->SetEnabled(Value);
}

THistoryVEManager *TMainFormAddMediaHost::History()
{
    return FForm.History();
}

// Holds back the thumbnail refresher and the waveform extraction while files are added. Each call
// needs its EndAddStep, which resumes both; the refresher may not exist yet, hence the test in
// both.
void TMainFormAddMediaHost::BeginAddStep()
{
    if (FForm.Refresher())
        FForm.Refresher()->Pause();
    FForm.WavesPauseExtract();
}

void TMainFormAddMediaHost::EndAddStep()
{
    if (FForm.Refresher())
        FForm.Refresher()->Resume();
    FForm.WavesResumeExtract();
}

void TMainFormAddMediaHost::LockPaint()
{
    FForm.TimeLineControl()->LockPaint();
}

void TMainFormAddMediaHost::UnlockPaint()
{
    FForm.TimeLineControl()->UnlockPaint();
}

void TMainFormAddMediaHost::InvalidateTimeline()
{
    // A bare repaint keeps the old layout when nothing scrolled on the way: what was added is not
    // drawn.
    FForm.TimeLineControl()->InvalidateLayout();
}

void TMainFormAddMediaHost::SetTimelineEnabled(bool Value)
{
    FForm.TimeLineControl()->SetEnabled(Value);
}

void TMainFormAddMediaHost::SetAutoRatio()
{
    FForm.Ratio()->SetAutoRatio();
}

// The leading :: is needed here and in the other forwarding methods of the same shape: inside the
// class the plain name finds the method itself and hides the free function.
void TMainFormAddMediaHost::InitTimesOffset()
{
    ::InitTimesOffset(*FForm.ProjectEditor());
}

void TMainFormAddMediaHost::FitPlacedClipTransition(int32_t Index)
{
    ::FitPlacedClipTransition(*FForm.ProjectEditor(), Index);
}

void TMainFormAddMediaHost::SetStoryBoardXY()
{
    // Copied before the update, which overwrites it. If the proportion comes out the same, the
    // thumbnails still fit and none is queued again.
    const TPoint old = FForm.ProjectEditor()->StoryBoardRatio;
    FForm.Ratio()->UpdateStoryBoardProportion();
    const TPoint now = FForm.ProjectEditor()->StoryBoardRatio;
    if ((now.X == old.X && now.Y == old.Y) || !FForm.Refresher())
        return;
    // Every thumbnail was made for the old proportion.
    const int32_t count = FForm.TimeLineControl()->Model()->FrameList()->Count();
    for (int32_t i = 0; i < count; ++i)
        FForm.Refresher()->Queue().Add(i);
}

void TMainFormAddMediaHost::SetScaleToDuration(int64_t Duration)
{
    FForm.TimeLineControl()->TimeLineBlock()->SetScaleToDuration(Duration);
}

void TMainFormAddMediaHost::TestAndChangeProjectRatio(TPoint Size)
{
    FForm.Ratio()->TestAndChangeProjectRatio(Size);
}

TPoint TMainFormAddMediaHost::ThumbnailSize() const
{
    return FForm.Hosts().Refresher.ThumbnailSize();
}

void TMainFormAddMediaHost::BatchEnded(int32_t SelectIndex, bool)
{
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    const int32_t clips = model->FrameList()->Count();
    // The first-use hints: the cutting hint is tried before the selection, which it may move; once
    // it has been tried, the texts hint of a titles page showing texts is.
    if (clips > 0) {
        // A missing timer counts like one with tag 0: the cutting hint is started. Only a nonzero
        // tag leads on to the texts hint.
        const auto *cutting =
            dynamic_cast<const TTimer *>(FForm.FindComponent(QStringLiteral("TimerCuttingHint")));
        if (cutting == nullptr || cutting->Tag() == 0)
            FForm.StartCuttingHintNow();
        else
            FForm.LayerOptions().ArmTextTitlesHint();
    }
    SelectIndex = FForm.SelectAfterBatch(FForm.AddFilesQueue()->FFirstAddFrameIndex, clips);
    FForm.ArmBatchHints();
    // A negative index means there is nothing to select, and the selection stays. This has to come
    // before LoadVideo below, which loads whatever slide the model then has as its current one.
    if (SelectIndex >= 0)
        model->SelectFrame(SelectIndex, false, true);
    // The queue selects with the timeline's selection events off: the tool buttons follow here.
    FForm.SpeedButtonsToolsTestEnable();
    FForm.UpdateStatusBar();
    FForm.UpdateProgressBar();
    FForm.VyqProjectViewRealign();
    FForm.LoadVideo();
    FForm.MenuBar().SetItemEnabled("MenuItemFileSaveProject", model->FrameList()->Count() > 0);
}

void TMainFormAddMediaHost::StepEnded(bool VideoLayersHint)
{
    // What was added shows in the project player, wherever a preview had taken its place.
    FForm.PlayerShow();
    // The hint is armed only when the timeline has a clip; adding just music to an empty project
    // leaves it alone.
    if (FForm.TimeLineControl()->Model()->FrameList()->Count() > 0)
        FForm.ArmVideoLayersHint(VideoLayersHint);
    FForm.UpdateStatusBar();
    FForm.UpdateProgressBar();
    FForm.MenuBar().SetItemEnabled("MenuItemFileSaveProject",
                                   FForm.TimeLineControl()->Model()->FrameList()->Count() > 0);
}

TBassPlayer *TMainFormAddMediaHost::BassPlayer()
{
    return FForm.Preview().BassPlayer();
}

int64_t TMainFormAddMediaHost::PlayerPosition() const
{
    return FForm.Preview().Position();
}

bool TMainFormAddMediaHost::LastDragOnVoiceRow() const
{
    const TTimeLineBlock &b = *FForm.TimeLineControl()->TimeLineBlock();
    // Only the row's top edge is compared, so a position below the last row counts as the voice
    // row too. TrackInfoAtMovingPos splits the rows by the same test and the two have to agree.
    return b.MovingPos.Y >= b.LayerRecords->Top();
}

int64_t TMainFormAddMediaHost::TimeUnderMovingPos() const
{
    const TTimeLineBlock &b = *FForm.TimeLineControl()->TimeLineBlock();
    return b.GetTimeFromMousePos(b.MovingPos.X, b.MovingPos.Y);
}

void TMainFormAddMediaHost::ScrollToVoiceRow()
{
    if (TImageScrollBar *bar = FForm.TimeLineControl()->VertScrollBar())
        bar->SetPosition(bar->Max());
}

void TMainFormAddMediaHost::MusicRowLevelAdded()
{
    TTimeLineEx *t = FForm.TimeLineControl();
    TTimeLineBlock &b = *t->TimeLineBlock();
    // The row grows by one level of 40 pixels. The scroll bar and the layout are brought up to
    // date afterwards, since both depend on the new height.
    b.LayerMusic->SetHeight(b.LayerMusic->Height() + MusicLevelHeight);
    t->UpdateVertScrollBar();
    t->Resize();
}

// Scrolls vertically by the least that brings the music level fully into view; a level already
// visible between the ruler and the bottom margin moves nothing.
void TMainFormAddMediaHost::ScrollToMusicLevel(int32_t Level)
{
    TTimeLineEx *t = FForm.TimeLineControl();
    TImageScrollBar *bar = t->VertScrollBar();
    if (bar == nullptr)
        return;
    const TTimeLineBlock &b = *t->TimeLineBlock();
    // The level's line, in the timeline's client coordinates.
    const int32_t line = b.LayerMusic->Top() + Level * MusicLevelHeight;
    const int32_t ruler = b.LayerTime->Height();
    // A line at -10 under a 30 pixel ruler scrolls back by 40 and ends right below the ruler. At
    // the other end 12 pixels are kept free, and 52 is the level's 40 plus these 12: with a height
    // of 300 and a line at 280 the bar moves on by 32, putting the level at 248 to 288. A change
    // of MusicLevelHeight has to be carried into the 52.
    if (line < ruler)
        bar->SetPosition(bar->Position() - (ruler - line));
    else if (line + MusicLevelHeight > t->Height() - 12)
        bar->SetPosition(bar->Position() + (line - t->Height() + 52));
}

void TMainFormAddMediaHost::FrameAudioRecordStop()
{
    FForm.Hosts().Voice.FrameAudioRecordStop();
}

void TMainFormAddMediaHost::ScrollToVoiceEnd()
{
    TTimeLineEx *t = FForm.TimeLineControl();
    TImageScrollBar *bar = t->ScrollBar();
    if (bar == nullptr)
        return;
    // Goes to the present end first; then the layout and the bar are recomputed, and only after
    // that is the bar moved on, so that the last step works with the updated range.
    bar->SetPosition(bar->Max());
    t->Resize();
    t->UpdateHorizScrollBar();
    // Two thirds of the visible width further, 600 pixels for a width of 900.
    bar->SetPosition(bar->Position() + int32_t(Round(2.0 * t->Width() / 3.0)));
}

bool TMainFormImportHost::RunOpenDialog(const TOpenFilesRequest &Request, QStringList &Chosen)
{
    TOpenDialog dialog(&FForm);
    dialog.InitialDir = Request.InitialDir;
    dialog.Filter = Request.Filter;
    dialog.FilterIndex = Request.FilterIndex;
    if (Request.MultiSelect)
        dialog.Options.Include(ofAllowMultiSelect);
    dialog.Options.Include(ofFileMustExist);
    // Cancelling returns before Chosen is cleared, so the caller's list is left as it was.
    if (!dialog.Execute())
        return false;
    Chosen.clear();
    for (int32_t i = 0; i < dialog.Files().Count(); ++i)
        Chosen << dialog.Files().Strings(i);
    // If the dialog fills only its single name and not the list, that name is taken. True is
    // returned only with at least one file.
    if (Chosen.isEmpty() && !dialog.FileName.isEmpty())
        Chosen << dialog.FileName;
    return !Chosen.isEmpty();
}

void TMainFormImportHost::StopPlaying()
{
    // The preview is stopped only if it exists and is playing; the files panel's video is stopped
    // in either case.
    if (FForm.Preview().Players() && FForm.Preview().Players()->Playing())
        FForm.PlaybackStop();
    StopFilesPanelVideo(FForm);
}

bool TMainFormImportHost::FilesPanelExists() const
{
    return FilesPanelOf(FForm) || FilesPanelOldOf(FForm);
}

void TMainFormImportHost::SetFilesPanelSubPage(int32_t Page)
{
    ::SetFilesPanelSubPage(FForm, Page);
}

void TMainFormImportHost::RefreshFilesPanels()
{
    RefreshFilesPanel(FForm);
}

void TMainFormImportHost::OpenFootageLibrary()
{
    OpenFootagePage(FForm);
}

void TMainFormAddMediaHost::FilesPanelAddFiles(const QStringList &Files, bool Selection)
{
    ::FilesPanelAddFiles(FForm, Files, Selection);
}

void TMainFormImportHost::SetTimelineEnabled(bool Value)
{
    FForm.TimeLineControl()->SetEnabled(Value);
}

void TMainFormImportHost::StartPlacingDrag()
{
    FForm.StartFilePlacement();
}

void TMainFormImportHost::ShowWorkArea()
{
    // The lookup is by component name and may find nothing; the side pages are shown regardless.
    if (auto *options =
            dynamic_cast<TControl *>(FForm.FindComponent(QStringLiteral("PanelContainerOptions"))))
        options->SetVisible(false);
    FForm.SidePages()->SetVisible(true);
}

bool TMainFormImportHost::FilesPageActive() const
{
    const TTabSheet *page = FForm.SidePages()->ActivePage();
    // The page is known by its component name, the same one ActivateFilesPage looks up, so the two
    // must change together.
    return page != nullptr && page->Name() == QLatin1String("PageFiles");
}

void TMainFormImportHost::ActivateFilesPage()
{
    auto *files = dynamic_cast<TTabSheet *>(FForm.FindComponent(QStringLiteral("PageFiles")));
    if (files == nullptr)
        return;
    FForm.SidePages()->SetActivePage(files);
    // Run by hand once the new page is active, so that the page-change work sees the files page.
    PageControlChange(FForm);
}

bool TMainFormDropHost::WindowEnabled() const
{
    return FForm.Enabled();
}

bool TMainFormDropHost::StartScreenUp() const
{
    return FForm.StartPanel() && FForm.StartPanel()->Visible();
}

void TMainFormDropHost::CloseStartScreen()
{
    ::CloseStartScreen(FForm);
}

bool TMainFormImportHost::StartScreenUp() const
{
    return FForm.StartPanel() && FForm.StartPanel()->Visible();
}

void TMainFormImportHost::CloseStartScreen()
{
    ::CloseStartScreen(FForm);
}

// Called with true before the work of a drop and with false after it. In between the window is
// disabled, so WindowEnabled answers false, and the preview is on hold. The end sets the default
// cursor, not the one shown before.
void TMainFormDropHost::SetDropBusy(bool Value)
{
    FForm.SetEnabled(!Value);
    FForm.Preview().SetLoadingHold(Value);
    if (Screen)
        Screen->SetCursor(Value ? crHourGlass : crDefault);
}

// Finds the row and time under a point given in screen coordinates. A hidden timeline or a point
// outside it returns the hit with InTimeline false and its other fields at their defaults.
TDropHit TMainFormDropHost::HitTest(TPoint Pt) const
{
    TDropHit hit;
    TTimeLineEx *t = FForm.TimeLineControl();
    if (!t || !t->Visible())
        return hit;
    const TPoint p = t->ScreenToClient(Pt);
    // The right and bottom edges are outside: a width of 800 takes X from 0 to 799.
    hit.InTimeline = p.X >= 0 && p.Y >= 0 && p.X < t->Width() && p.Y < t->Height();
    if (!hit.InTimeline)
        return hit;
    // The storyboard has no rows or time scale, so any point in it is on the slides and Time keeps
    // its default.
    if (t->Mode() == tlmStoryBoard) {
        hit.Row = TDropRow::Slides;
        return hit;
    }
    TTimeLineBlock &b = *t->TimeLineBlock();
    hit.Time = b.GetTimeFromMousePos(p.X, p.Y);
    // While the magnet holds, the time is that of the snapped position, not of the pointer. The
    // snapped X is kept in screen coordinates and has to be converted first.
    if (b.UseMagneticTracks && b.FMagneticState == 1)
        hit.Time = b.GetTimeFromMousePos(t->ScreenToClient(TPoint{int32_t(b.FMagneticPosOld), 0}).X, p.Y);
    const int32_t rulerBottom = b.LayerTime->Bottom();
    // Rows scrolled up under the ruler count only from the ruler's lower edge: a row from -30 to
    // 50 with a ruler ending at 25 is hit from 25 to 50. Both ends are included, so on a shared
    // border the row tested first wins.
    const auto on = [&](const TTimeLineLayer &Row) {
        return p.Y >= std::max(rulerBottom, Row.Top()) && p.Y <= Row.Bottom();
    };
    // The space below the last row goes to the voice row. Whatever matches no test, the ruler
    // included, falls to the slides.
    if (on(*b.LayerLayers))
        hit.Row = TDropRow::Layers;
    else if (on(*b.LayerVideoLayers))
        hit.Row = TDropRow::VideoLayers;
    else if (on(*b.LayerMusic))
        hit.Row = TDropRow::Music;
    else if (on(*b.LayerRecords) || p.Y > b.LayerRecords->Bottom())
        hit.Row = TDropRow::Voice;
    else
        hit.Row = TDropRow::Slides;
    return hit;
}

void TMainFormDropHost::StartMoving(TMovingMode Mode, TPoint Pt)
{
    FForm.TimeLineControl()->StartMoving(Mode, FForm.TimeLineControl()->ScreenToClient(Pt));
}

int32_t TMainFormDropHost::StopMoving()
{
    // The flag belongs to the timeline view and is put back before the move ends; the storyboard
    // skips this.
    if (FForm.TimeLineControl()->Mode() == tlmTimeLine)
        FForm.TimeLineControl()->TimeLineBlock()->LayerRecords->DisablePaintSeparator = false;
    return FForm.TimeLineControl()->StopMoving();
}

TTrackMovingInfo TMainFormDropHost::TrackInfoAtMovingPos() const
{
    TTimeLineBlock &b = *FForm.TimeLineControl()->TimeLineBlock();
    const TTimeLineLayerTracks &row =
        b.MovingPos.Y >= b.LayerRecords->Top() ? *b.LayerRecords : *b.LayerMusic;
    return row.GetIndexTrackForMovingPos(false);
}

TTrackMovingInfo TMainFormDropHost::TrackInfoAt(TDropRow Row, TPoint Pt) const
{
    TTimeLineBlock &b = *FForm.TimeLineControl()->TimeLineBlock();
    // Here the caller names the row instead of the moving position deciding it; anything other
    // than Voice is looked up in the music row.
    const TTimeLineLayerTracks &row = Row == TDropRow::Voice ? *b.LayerRecords : *b.LayerMusic;
    return row.GetIndexTrackForPointPos(FForm.TimeLineControl()->ScreenToClient(Pt), false);
}

void TMainFormDropHost::SelectDropRow(bool AudioOnly)
{
    if (!ProgramOptions.TimelineSelectTrack)
        return;
    // Sound-only drops mark the music row, all others the slides row. The cast gives both branches
    // of the choice one common type.
    TTimeLineBlock &b = *FForm.TimeLineControl()->TimeLineBlock();
    (AudioOnly ? static_cast<TTimeLineLayer &>(*b.LayerMusic) : *b.LayerSlides).SetSelect(true);
    FForm.TimeLineControl()->InvalidateComponent(false);
}

void TMainFormDropHost::UnselectDropRows()
{
    // Clears both rows without asking which was marked or whether the option is on, so a mark
    // cannot stay behind if the option changes meanwhile.
    TTimeLineBlock &b = *FForm.TimeLineControl()->TimeLineBlock();
    b.LayerSlides->SetSelect(false);
    b.LayerMusic->SetSelect(false);
    FForm.TimeLineControl()->InvalidateComponent(false);
}

void TMainFormDropHost::StopPlaying()
{
    if (FForm.Preview().Players() && FForm.Preview().Players()->Playing())
        FForm.PlaybackStop();
}

void TMainFormDropHost::AddFilesToLayers(const QStringList &FileNames, int64_t Time)
{
    FForm.AddFilesToLayers(FileNames, Time);
}

void TMainFormDropHost::AddFilesToVideoLayers(const QStringList &FileNames, int64_t Time)
{
    FForm.AddFilesToVideoLayers(FileNames, Time);
}

void TMainFormDropHost::OpenProjectWithSavePrompt(const QString &FileName)
{
    FForm.OpenProjectWithSavePrompt(FileName);
}

void TMainForm::CreateMedia()
{
    // The order matters: the queue takes a reference to its host, and the drop target takes
    // references to the queue and the drop host, so each must exist before what uses it. Drops are
    // registered only once the target is there.
    FAddMediaHost = std::make_unique<TMainFormAddMediaHost>(*this);
    FImportHost = std::make_unique<TMainFormImportHost>(*this);
    FDropHost = std::make_unique<TMainFormDropHost>(*this);
    AddQueue = std::make_unique<TAddFilesQueue>(*Editor, *FAddMediaHost);
    FDropTarget = std::make_unique<TMainDropTarget>(*AddQueue, *FDropHost);
    TimerAddNewFiles->SetOnTimer([this](TObject *) { AddQueue->TimerAddNewFilesTimer(); });
    RegisterDragDrop(this, FDropTarget.get());
    FLayerPreviews = std::make_unique<TLayerPreviews>(*this);
}

void TMainForm::DestroyMedia()
{
    // Drops and timer ticks are cut off first, since both lead to objects freed below. The tests
    // let this run on a window whose media objects were never created, or a second time.
    if (FDropTarget)
        RevokeDragDrop(this);
    if (TimerAddNewFiles)
        TimerAddNewFiles->SetEnabled(false);
    // Users go before what they refer to: the drop target before the queue and its host, the queue
    // before the add host.
    FDropTarget.reset();
    FLayerPreviews.reset();
    AddQueue.reset();
    FDropHost.reset();
    FImportHost.reset();
    FAddMediaHost.reset();
}

void TMainForm::AddVideoAndPhotoClick(int32_t Source)
{
    // The number is cast without a range check, so callers must pass a value of TAddClipSource.
    AddClipsCommand(*AddQueue, *FImportHost, static_cast<TAddClipSource>(Source));
}

void TMainForm::ProjectAddFootageClick()
{
    // Does nothing while the import host or the project editor is absent, such as after
    // DestroyMedia.
    if (FImportHost && Editor)
        MenuItemProjectAddFootageClick(*FImportHost, int32_t(Editor->ProjectFiles().size()));
}

void TMainForm::AddFilesToLayers(const QStringList &FileNames, int64_t StartTime)
{
    ::AddFilesToLayers(*this, FileNames, StartTime);
}

void TMainForm::AddFilesToVideoLayers(const QStringList &FileNames, int64_t StartTime)
{
    ::AddFilesToVideoLayers(*this, FileNames, StartTime);
}

void TMainForm::SpeedButtonAddVideoLayerClick(TObject *Sender)
{
    AddVideoLayerCommand(*this, Sender);
}

void TMainForm::UpdateVideoLayers()
{
    // The layer row and the video-layer row keep separate lists, and both are refreshed. The
    // previews object is used without a test here and in the two methods below, so they may be
    // called only between CreateMedia and DestroyMedia.
    FLayerPreviews->UpdateVideoLayers(TimeLine->Model()->LayersList(), 0, false);
    FLayerPreviews->UpdateVideoLayers(TimeLine->Model()->VideoLayersList(), 0, false);
}

void TMainForm::UppadePreviewLayer(TVyqLayerPicture *VyqLayer, TLayerTrack *LayerTrack)
{
    FLayerPreviews->UppadePreviewLayer(VyqLayer, LayerTrack);
}

void TMainForm::UppadePreviewVideoLayer(TVyqLayer *VyqLayer, TLayerTrack *LayerTrack)
{
    FLayerPreviews->UppadePreviewVideoLayer(VyqLayer, LayerTrack);
}
