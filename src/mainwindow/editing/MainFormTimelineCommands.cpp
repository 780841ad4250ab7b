// The timeline's delete key, its click on the row icons and its focus.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LayerContextCommands.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/TimelineDelete.h"
#include "src/mainwindow/editing/ToolEntries.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/mainwindow/media/MainFormMedia.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

namespace
{

void LogWarning(const char *Text)
{
    if (AppLog)
        AppLog->LogW(QString::fromLatin1(Text));
}

} // namespace

void TMainForm::WireTimelineCommands()
{
    TimeLine->OnDeleteDown = [this](TObject *Sender) { TimeLineDeleteDown(Sender); };
    TimeLine->SelectedSlidesIsVideo = [this] { return SelectedSlidesAreVideos(*TimeLine->Model()); };
    TimeLine->OnClick = [this](TObject *Sender) { TimeLineClick(Sender); };
    TimeLine->OnEnter = [this](TObject *Sender) { TimeLineEnter(Sender); };
    TimeLine->OnMoveChangeTime = [this](TObject *Sender) { TimeLineMoveChangeTime(Sender); };
    TimeLine->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                 int32_t Y) { TimeLineMouseUp(Sender, Button, Shift, X, Y); };
    WireTimelineEvents();
    WireToolEntries(*this);
}

bool TMainForm::TimeLineRowMoving() const
{
    const TTimeLineBlock *block = TimeLine->TimeLineBlock();
    return block->LayerSlides->FIsMoving || block->LayerLayers->IsMoving() ||
           block->LayerVideoLayers->IsMoving() || block->LayerMusic->IsMoving() ||
           block->LayerRecords->IsMoving();
}

void TMainForm::TimeLineDeleteDown(TObject *Sender)
{
    if (dynamic_cast<TEdit *>(ActiveControl()) || TimeLineRowMoving() || !HistoryManager)
        return;
    const bool transitions = TimeLine->Model()->IsTransitionSelect() > 0;
    TimeLineDeleteSelectedObjects(Sender);
    if (transitions)
        return;
    const TTimeLineModel &m = *TimeLine->Model();
    FEditingHost->SpeedButtonsToolsTestEnable();
    // The last clip gone, the files page comes, unless it or the titles page shows.
    const TTabSheet *page = PageControl->ActivePage();
    const bool titles = page != nullptr && page->Name() == QLatin1String("PageTitles");
    if (m.FrameList()->Count() == 0 && page != PageFiles && !titles && FImportHost)
        ::ButtonImportFilesClick(*FImportHost, int32_t(Editor->ProjectFiles().size()));
}

void TMainForm::PopupMenuTimeLineDeleteClick(TObject *Sender)
{
    try {
        TimeLineDeleteDown(Sender);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("PopupMenuTimeLineDeleteClick: ") + QString::fromUtf8(E.what()));
    }
}

void TMainForm::TimeLineClick(TObject *)
{
    try {
        TTimeLineBlock *block = TimeLine->TimeLineBlock();
        TTimeLineModel &m = *TimeLine->Model();
        PlayerShow();
        FEditingHost->SpeedButtonsToolsTestEnable();
        // Only the first row whose last hit was on one of its icons acts.
        TTimeLineLayerSlides &slides = *block->LayerSlides;
        if (const TBtnEffect icon = slides.FLastHitTestInfo.IsBtnEffect; icon != btnNone) {
            FEditingHost->StopPreviews(true);
            TimeLine->SetEnabled(false);
            struct TEnable {
                TMainForm &F;
                TTimeLineLayerSlides &Row;
                ~TEnable()
                {
                    Row.ResetLastHitTestInfo();
                    F.TimeLineControl()->SetEnabled(true);
                }
            } enable{*this, slides};
            const int32_t hit = slides.FLastHitTestInfo.SlideIndex;
            if (hit >= 0 && hit != m.FrameIndex()) {
                // The icon acts on its clip, which becomes the one drawn selected.
                if (TFrame *clip = m.FrameList()->GetFrame(hit); clip && !clip->Select()) {
                    m.DeselectAll(-1);
                    clip->SetSelect(true);
                }
                m.SetFrameIndex(hit);
            }
            slides.ResetLastHitTestInfo();
            TimeLine->Resize();
            TimeLine->InvalidateComponent(false);
            RunSlideIcon(*this, icon);
            return;
        }
        TTimeLineLayerLayers &layerRow = *block->LayerLayers;
        if (const uint8_t icon = layerRow.LastHitTestInfo().IsBtnEffect; icon != btnNone) {
            FEditingHost->StopPreviews(true);
            layerRow.ResetLastHitTestInfo();
            RunLayerIcon(*this, icon, false);
            return;
        }
        TTimeLineLayerLayers &videoRow = *block->LayerVideoLayers;
        if (const uint8_t icon = videoRow.LastHitTestInfo().IsBtnEffect; icon != btnNone) {
            FEditingHost->StopPreviews(true);
            if (m.VideoLayersList()->LastSelectIndex() < 0) {
                const int32_t hit = videoRow.LastHitTestInfo().LayerIndex;
                if (hit >= 0)
                    m.SelectVideoLayer(hit);
            }
            videoRow.ResetLastHitTestInfo();
            RunLayerIcon(*this, icon, true);
            return;
        }
        for (TTimeLineLayerTracks *row : {block->LayerMusic.get(), block->LayerRecords.get()}) {
            if (const uint8_t icon = row->LastHitTestInfo().IsBtnEffect; icon != btnNone) {
                FEditingHost->StopPreviews(true);
                row->ResetLastHitTestInfo();
                RunTrackIcon(*this, icon);
                return;
            }
        }
    } catch (const std::exception &) {
        LogWarning("TimeLineClick exception");
    }
}

void TMainForm::TimeLineEnter(TObject *)
{
    PlayerShow();
}
