// Where the tools start from the timeline's selection, the speed marks and reset of the video
// layers, the timeline's splitter and the tool strip's timer.
#include "src/mainwindow/editing/ToolEntries.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/cutting/DlgCuttingVideo.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/DeleteMove.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LayerSpeedPage.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SpeedScale.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/TextCategories.h"

#include <QScopeGuard>
#include <utility>
#include <vector>

namespace
{

// In milliseconds, counted from the latest start of the timer.
constexpr int32_t ToolsTestInterval = 400;
// Below the timeline panel the window keeps this much for the work area and the preview.
constexpr int32_t WorkAreaMinHeight = 410;

QString NameOf(TObject *Sender)
{
    // A null sender, or one that is no component, gives an empty name, which CensorshipClick
    // treats as an unknown source.
    const auto *component = dynamic_cast<TComponent *>(Sender);
    return component ? component->Name() : QString();
}

TTimer *ToolsTestTimer(TMainForm &F)
{
    // Looked up by name on every call; null until WireToolEntries has made the timer.
    return dynamic_cast<TTimer *>(F.FindComponent(QStringLiteral("TimerSpeedButtonsToolsTest")));
}

void SendCensorshipEvent(TMainForm &F, const QString &Source, const QString &Kind,
                         const TCensorshipOutcome &Outcome)
{
    // A call that came from neither the toolbar button nor the main menu item has no source and is
    // not reported.
    if (Source.isEmpty())
        return;
    // The third letter of the event's name is the Cyrillic Es.
    F.EditingHost().UsageEvent(QStringLiteral("Fn\u0421ensVideo"),
                               ToolEntries::CensorshipEventValues(Source, Kind, Outcome));
}

// The layer belongs to the track: it is the track's own or one of its entries.
bool OfTrack(const TVyqLayer &Layer, const TLayerTrack &Track)
{
    return Layer.ID() == Track.ID() || Track.GetVyqLayerIndexFromID(Layer.ID()) >= 0;
}

// The speeds of the selected video layers, to tell whether a command changed one.
std::vector<float> SelectedSpeeds(const TTimeLineModel &Model)
{
    std::vector<float> speeds;
    const TlayersList &list = *Model.VideoLayersList();
    // Speeds are gathered in list order, so two results can be compared directly as long as the
    // selection stays the same between them.
    for (int32_t i = 0; i < list.Count(); ++i)
        if (TVideoLayerTrack *track = list.GetVideoLayer(i); track && track->Select())
            speeds.push_back(track->Speed());
    return speeds;
}

// The speed list set to Row and applied to the selected video layers, as one undo step.
void ApplySpeedRow(TMainForm &F, int32_t Row, bool ResetFocusState)
{
    if (!F.ProjectEditor())
        return;
    TLayerSpeedPage &p = F.LayerSpeedPage();
    // Must be read before the box's handler runs, since the commit compares against it.
    const std::vector<float> before = SelectedSpeeds(*F.TimeLineModel());
    TEditTransaction edit(F.History(), hssrtOnlyLayers);
    if (ResetFocusState)
        p.FHisState = 0;
    p.SpeedBox->SetItemIndex(Row);
    // The handler is called directly, without relying on the list to report a change of index made
    // in code.
    F.SpeedBoxChange(p.SpeedBox);
    // Choosing the speed the layers already have leaves both lists equal, and the commit is told
    // that nothing changed.
    edit.Commit(SelectedSpeeds(*F.TimeLineModel()) != before);
    F.UndoRedoTestEnable();
}

} // namespace

namespace ToolEntries
{

QString AreaBucket(int32_t Count)
{
    // Negative counts are reported as 0, and 0, 1 and 2 stand for themselves. From there on ranges
    // are used: 4 gives "3-5", and 21 or more gives an empty text.
    if (Count <= 2)
        return QString::number(std::max(0, Count));
    if (Count <= 5)
        return QStringLiteral("3-5");
    if (Count <= 10)
        return QStringLiteral("6-10");
    if (Count <= 15)
        return QStringLiteral("11-15");
    if (Count <= 20)
        return QStringLiteral("16-20");
    return QString();
}

QString KeyPointBucket(int32_t Count)
{
    // Starts like AreaBucket but has wider steps further up and an open last one: 15 gives "11-20"
    // and 201 gives "> 200".
    if (Count <= 2)
        return QString::number(std::max(0, Count));
    if (Count <= 5)
        return QStringLiteral("3-5");
    if (Count <= 10)
        return QStringLiteral("6-10");
    if (Count <= 20)
        return QStringLiteral("11-20");
    if (Count <= 50)
        return QStringLiteral("21-50");
    if (Count <= 100)
        return QStringLiteral("51-100");
    if (Count <= 200)
        return QStringLiteral("101-200");
    return QStringLiteral("> 200");
}

QStringList CensorshipEventValues(const QString &Source, const QString &Kind,
                                  const TCensorshipOutcome &Outcome)
{
    // NoChange is tested first, so a dialog closed with result 1 but without a change is reported
    // as "NoChange" and not as "Save".
    const QString result = Outcome.NoChange           ? QStringLiteral("NoChange")
                           : Outcome.ModalResult == 1 ? QStringLiteral("Save")
                                                      : QStringLiteral("Cancel");
    return {Source, Kind, result, AreaBucket(Outcome.Areas), KeyPointBucket(Outcome.KeyPoints)};
}

bool TimeLineHeightFits(int32_t NewHeight, int32_t MinHeight, int32_t FormClientHeight)
{
    // Both limits are inclusive. With a client height of 800 and a minimum of 150, a height of 390
    // leaves exactly 410 and fits, while 391 does not.
    return NewHeight >= MinHeight && FormClientHeight - NewHeight >= WorkAreaMinHeight;
}

TPoint MenuBadgeAt(const TRect &ItemRect, int32_t CaptionWidth)
{
    // An item at left 10 and top 20 with a caption 100 wide gets its badge at 157, 22.
    return {ItemRect.Left + CaptionWidth + 47, ItemRect.Top + 2};
}

} // namespace ToolEntries

// Opens the censorship tool for the first kind of selection found: clips, then video layers, then
// picture layers. A kind that is selected but can't be edited ends the call; the next kind is not
// tried. Each branch hands the history to the tool, refreshes the preview only on result 1, and
// reports the outcome in either case.
void CensorshipClick(TMainForm &F, TObject *Sender)
{
    TMainFormEditingHost &host = F.EditingHost();
    host.StopPreviews(true);
    const QString name = NameOf(Sender);
    const QString source = name == QLatin1String("SpeedButtonCensorship") ? QStringLiteral("Toolbar")
                           : name == QLatin1String("MenuItemCensor")      ? QStringLiteral("MainMenu")
                                                                          : QString();
    // Tested before the button is switched off, so a window without the tool only shows the
    // message.
    TCensorshipTool *tool = host.Censorship.get();
    if (!tool) {
        F.ShowMessage(MenuItemNotAvailableHint(), MB_ICONINFORMATION);
        return;
    }
    auto *button = dynamic_cast<TControl *>(F.FindComponent(QStringLiteral("SpeedButtonCensorship")));
    // The button stays off while the tool is open, and comes back on every way out.
    struct TButtonBack {
        TMainForm &F;
        TControl *Button;
        ~TButtonBack()
        {
            if (Button)
                Button->SetEnabled(true);
            F.UndoRedoTestEnable();
        }
    } back{F, button};
    // The guard already exists at this point, so every return below and an exception too switch
    // the button on again.
    if (button)
        button->SetEnabled(false);
    TTimeLineModel &m = *F.TimeLineModel();
    TVyqProjectView *view = F.LayerView();
    // Null when there is no view or when the active layer is not a picture. The two layer branches
    // need it; the clip branch does not.
    auto *active = view ? dynamic_cast<TVyqLayerPicture *>(view->GetActiveLayer()) : nullptr;
    if (m.IsSelect() > 0) {
        // The clip at the current frame index is edited, even if several clips are selected.
        TFrame *frame = m.FrameList()->GetFrame(m.FrameIndex());
        TVideoItem *item = frame ? frame->DataPointer() : nullptr;
        if (!item || (item->TypeItem != 1 && item->TypeItem != 2))
            return;
        const TCensorshipOutcome outcome = tool->EditClipCensorship(*item, F.History());
        if (outcome.ModalResult == 1) {
            host.RefreshOptionsPanel();
            // The context that holds this clip may keep frames processed with the old areas. They
            // are dropped so that the redraw asked for below uses the new ones; the search stops
            // at the first match.
            if (TPlayers *players = F.Preview().Players())
                for (int32_t i = 0; i < 3; ++i)
                    if (TPlayerContext *context = players->GetPlayerContext(i);
                        context && context->IndexVideo() == m.FrameIndex()) {
                        context->ResetProcessedFrames();
                        break;
                    }
            F.AddCurSynchrToArray(true);
            F.ProjectEditor()->SetModified(true);
            F.Preview().SetPositionUpdatePending(true);
            F.Preview().InvalidateFrame();
        }
        // Sent after a cancel as well, since the outcome itself carries the result.
        SendCensorshipEvent(F, source,
                            item->TypeItem == 1 ? QStringLiteral("Video") : QStringLiteral("Photo"), outcome);
        return;
    }
    if (m.IsVideoLayersSelect() > 0) {
        TVideoLayerTrack *track = m.FirstSelectVideoLayer();
        // The tool edits the track while the preview update needs its layer, so the active layer
        // must be a video and belong to the first selected track.
        if (!track || !active || !active->Image() || !active->Image()->IsVideo() || !OfTrack(*active, *track))
            return;
        // Filled in before the tool receives the track. The name stays set even if the tool is
        // cancelled.
        if (track->VideoFileName.isEmpty())
            track->VideoFileName = active->Image()->FileName();
        const TCensorshipOutcome outcome = tool->EditVideoLayerCensorship(*track, F.History());
        if (outcome.ModalResult == 1) {
            host.RefreshOptionsPanel();
            F.SaveTemplateToString();
            F.ProjectEditor()->SetModified(true);
            F.UppadePreviewVideoLayer(active, track);
            if (TPlayerVideoLayers *players = F.Preview().VideoLayers())
                players->UpdatePrewiewCurrentLevels();
        }
        SendCensorshipEvent(F, source, QStringLiteral("Video"), outcome);
        return;
    }
    if (m.IsLayersSelect() > 0) {
        TLayerTrack *track = m.FirstSelectLayer();
        if (!track || !active || !OfTrack(*active, *track))
            return;
        const TCensorshipOutcome outcome = tool->EditPictureLayerCensorship(*track, *active, F.History());
        if (outcome.ModalResult == 1) {
            host.RefreshOptionsPanel();
            // The image is reloaded before the preview layer is updated from it.
            if (active->Image())
                active->Image()->ReloadImageEn(true);
            F.UppadePreviewLayer(active, track);
            F.SaveTemplateToString();
            F.ProjectEditor()->SetModified(true);
            // Needs no null test: active is set, and it can only have come from this view.
            view->Invalidate();
        }
        SendCensorshipEvent(F, source, QStringLiteral("Photo"), outcome);
    }
}

void RemovePausesClick(TMainForm &F)
{
    TMainFormEditingHost &host = F.EditingHost();
    if (!host.RemovePauses) {
        F.ShowMessage(MenuItemNotAvailableHint(), MB_ICONINFORMATION);
        return;
    }
    host.StopPreviews(false);
    F.SetEnabled(false);
    // Declared outside the try block, so the window is enabled again after normal completion and
    // after a logged exception alike.
    const auto enable = qScopeGuard([&F] { F.SetEnabled(true); });
    try {
        // Sent before the work starts, so a run that fails is counted too.
        host.UsageEvent(QStringLiteral("CallRemPause"), {QStringLiteral("MainMenu")});
        host.RemovePauses();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("MI_RemovingPausesClick: ") + QString::fromUtf8(E.what()));
    } catch (...) {
        LogSwallowedException("MI_RemovingPausesClick");
    }
}

void MI_CuttingClick(TMainForm &F)
{
    TMainFormEditingHost &host = F.EditingHost();
    // The pointer is also the sign that the tool is open: a second call while the modal window is
    // shown returns here.
    if (host.CuttingVideo)
        return;
    host.StopPreviews(false);
    std::unique_ptr<TFormCuttingVideo> tool = TFormCuttingVideo::Create(&F, &F.Hosts().ClipWindows);
    if (!tool)
        return;
    host.CuttingVideo = tool.get();
    // Declared after tool and so destroyed before it: the host's pointer is cleared while the form
    // still exists and never points to a freed one.
    const auto closed = qScopeGuard([&host] { host.CuttingVideo = nullptr; });
    tool->ShowModal();
}

void RemovePausesDrawItem(TMainForm &F, TObject *Sender, TCanvas *Canvas, const TRect &Rect)
{
    const auto *item = dynamic_cast<const TMenuItem *>(Sender);
    const TActionsNewControls *marks = F.EditingHost().NewControls.get();
    // Only items marked as new get a badge; the image is not even made for the others.
    if (!item || !Canvas || !marks || !marks->IsNewControls(item->Name()))
        return;
    const QImage badge = NewItemBadgeImage();
    // The caption is measured with the canvas's present font, so the badge moves along with the
    // length of the translated text.
    const TPoint at = ToolEntries::MenuBadgeAt(Rect, Canvas->TextWidth(item->Caption()));
    Canvas->Draw(at.X, at.Y, badge);
}

void AudioUnplugClick(TMainForm &F)
{
    const TVideoLayerTrack *track = F.TimeLineModel()->FirstSelectVideoLayer();
    if (!track)
        return;
    // One button serves both directions. The first selected video layer decides which, even when
    // others in the selection are in the other state.
    if (track->AudioUnplugged)
        F.ItemVideoLayerRecoverAudioClick(&F);
    else
        F.ItemVideoLayerUnplugAudioClick(&F);
}

void SpeedLabelClick(TMainForm &F, TObject *Sender)
{
    const auto *label = dynamic_cast<TLabel *>(Sender);
    if (!label)
        return;
    // The Tag of a mark holds the row of the speed list it stands for.
    ApplySpeedRow(F, int32_t(label->Tag()), true);
}

void SpeedResetClick(TMainForm &F)
{
    // Goes the same way as a click on a mark, but leaves FHisState as it is.
    ApplySpeedRow(F, SpeedScale::NormalIndex, false);
}

void StartToolsTestTimer(TMainForm &F)
{
    if (TTimer *timer = ToolsTestTimer(F)) {
        // Switching off and on starts the interval anew, so a burst of calls less than 400 ms
        // apart leads to one test after the last of them.
        timer->SetEnabled(false);
        timer->SetEnabled(true);
    }
}

// Deletes the selected layers of both layer rows as one undo step. The inner block brackets the
// change of the view's document; saving the template and committing wait until that block has
// closed.
void DeleteSelectedLayersClick(TMainForm &F)
{
    TMainFormEditingHost &host = F.EditingHost();
    host.StopPreviews(true);
    // The options are closed before any layer goes, so the panel is not left open on a deleted
    // one.
    if (F.LayerOptions().OptionsContainerVisible())
        F.LayerOptions().ButtonOptionsCloseClick(nullptr);
    TTimeLineModel &m = *F.TimeLineModel();
    TVyqProjectView *control = F.LayerView();
    if (!control || !F.ProjectEditor())
        return;
    TVyqView *view = control->View();
    TEditTransaction edit(F.History(), hssrtOnlyLayers);
    bool deleted = false;
    control->SetEnabled(false);
    // The view is enabled again on every way out, after the commit at the end.
    const auto enable = qScopeGuard([control] { control->SetEnabled(true); });
    {
        TTimelineBrackets *brackets = F.TimelineBrackets();
        F.PrepareVYQUpdate();
        // Closes the update when the inner block is left, also by an exception. Deleted is a
        // reference, so the destructor sees the value set after this object was made. The flag in
        // the brackets is lowered only after EndUpdate and VYQUpdated, which thus still run under
        // it.
        struct TClose {
            TMainForm &F;
            TVyqView *View;
            TTimelineBrackets *Brackets;
            const bool &Deleted;
            ~TClose()
            {
                View->EndUpdate(0);
                F.VYQUpdated();
                F.UpdateLayerOptionsPanels();
                if (Brackets)
                    Brackets->FDeletingLayer = false;
                if (Deleted)
                    F.ProjectEditor()->SetModified(true);
            }
        } close{F, view, brackets, deleted};
        // Raised before the view drops its selection, so that whatever reacts to that can already
        // tell a deletion is going on.
        if (brackets)
            brackets->FDeletingLayer = true;
        view->BeginUpdate();
        view->UnSelectLayer(false);
        // Only the layer rows: clips selected beside them stay.
        if (m.IsLayersSelect() > 0 || m.IsVideoLayersSelect() > 0)
            deleted = TimeLineDeleteSelectedLayers(*F.ProjectEditor(), host);
    }
    view->UnSelectLayer(true);
    control->Invalidate();
    F.TextChange(true, false);
    if (deleted)
        F.SaveTemplate();
    F.UpdateLayerOptionsPanels();
    F.SpeedButtonsToolsTestEnable();
    // With no layer deleted the commit receives false, although the view was updated and its
    // selection dropped.
    edit.Commit(deleted);
    F.UndoRedoTestEnable();
}

void KeepLayerInView(TMainForm &F, bool Video, const TLayerTrack &Track)
{
    TTimeLineEx &t = *F.TimeLineControl();
    TImageScrollBar *bar = t.VertScrollBar();
    // Without a visible scroll bar there is nothing to scroll.
    if (!bar || !bar->Visible())
        return;
    const TTimeLineBlock &b = *t.TimeLineBlock();
    const TTimeLineLayer &row = Video ? static_cast<const TTimeLineLayer &>(*b.LayerVideoLayers)
                                      : static_cast<const TTimeLineLayer &>(*b.LayerLayers);
    const int32_t levelHeight = Video ? 74 : 35;
    // The top of the track's level inside its row, with levels counted from 0: level 3 is at 222
    // for a video layer and at 105 for another.
    const int32_t y = Track.Level() * levelHeight;
    const int32_t ruler = b.LayerTime->Bottom();
    // The 12 pixels at the bottom belong to the horizontal scroll strip.
    if (row.Top() + y < ruler)
        bar->SetPosition(bar->Position() - (ruler - row.Top() - y));
    else if (row.Top() + y + levelHeight > t.Height() - 12)
        bar->SetPosition(Video ? b.LayerTime->Height() + b.LayerLayers->Height() + y - t.Height() + 88
                               : b.LayerTime->Height() + y - t.Height() + 48);
}

// Connects the window's controls to the functions above. The handlers keep F by reference, so the
// form must outlive them. Controls looked up by name may be missing and are then passed over.
void WireToolEntries(TMainForm &F)
{
    TLayerSpeedPage &p = F.LayerSpeedPage();
    for (TLabel *label : p.MarkLabels)
        if (label) {
            label->SetCursor(crHandPoint);
            label->OnClick = [&F](TObject *Sender) { SpeedLabelClick(F, Sender); };
        }
    if (p.SpeedResetButton)
        p.SpeedResetButton->OnClick = [&F](TObject *) { SpeedResetClick(F); };
    if (auto *unplug = dynamic_cast<TControl *>(F.FindComponent(QStringLiteral("SpeedButtonAudioUnplug"))))
        unplug->OnClick = [&F](TObject *) { AudioUnplugClick(F); };
    if (TPageControl *pages = F.SidePages())
        pages->OnChange = [&F](TObject *) { PageControlChange(F); };
    if (auto *splitter = dynamic_cast<TSplitter *>(F.FindComponent(QStringLiteral("SplitterTimeLine"))))
        splitter->OnCanResize = [&F](TObject *, int32_t &NewSize, bool &Accept) {
            auto *panel = dynamic_cast<TControl *>(F.FindComponent(QStringLiteral("PanelTimeLine")));
            const auto *form = dynamic_cast<TControl *>(F.FindComponent(QStringLiteral("PanelForm")));
            // If either panel is missing, Accept keeps the value the splitter came with.
            if (panel && form)
                Accept = ToolEntries::TimeLineHeightFits(NewSize, panel->Constraints().MinHeight(),
                                                         form->ClientHeight());
        };
    // Wiring a second time keeps the existing timer and does not add another of the same name.
    if (!ToolsTestTimer(F)) {
        auto *timer = new TTimer(&F);
        timer->SetName(QStringLiteral("TimerSpeedButtonsToolsTest"));
        timer->SetInterval(ToolsTestInterval);
        timer->SetEnabled(false);
        // Stops itself and runs again while the preview plays: once more after it stopped.
        timer->SetOnTimer([&F, timer](TObject *) {
            // Switched off first, so that the test runs once per start unless playback asks for
            // another round.
            timer->SetEnabled(false);
            F.SpeedButtonsToolsTestEnable();
            if (F.Preview().Players() && F.Preview().Players()->Playing())
                timer->SetEnabled(true);
        });
    }
    TTimeLineEx *timeline = F.TimeLineControl();
    timeline->OnChangeFrame = [&F](TObject *, int32_t Index) {
        // A negative index means no frame, and FrameCutIndex keeps its last value.
        if (Index < 0)
            return;
        TTimeLineEx &t = *F.TimeLineControl();
        // The hit test was stored by the slides row earlier; it tells whether the mouse took hold
        // of a clip's left or right edge.
        const THitTestInfoSlide &hit = t.TimeLineBlock()->LayerSlides->FLastHitTestInfo;
        // An edge of a clip is being dragged: the preview follows it.
        if (t.Mode() == tlmTimeLine && (hit.IsSeparatorLeft || hit.IsSeparatorRight))
            F.Preview().SetPositionUpdatePending(true);
        if (TPlayers *players = F.Preview().Players())
            players->FrameCutIndex = Index;
    };
    timeline->OnChangeScale = [&F](TObject *) {
        TMainFormEditingHost &host = F.EditingHost();
        // The exchange sets the flag and returns its old value, so only the first change of scale
        // is reported.
        if (!std::exchange(host.OptScaleSent, true))
            host.UsageEvent(QStringLiteral("OptScale"), {});
    };
}
