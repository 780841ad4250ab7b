/*
 * Answers the render form from the live main window and passes its progress on to the export
 * dialogs. Nothing but the form reference is stored, so an answer reflects the window at the
 * moment of the call. Where the timeline, the players, the cutting tool or the older dialog may be
 * absent, a test comes first and the call gives null, zero or false, or does nothing. Progress
 * takes one of two paths: wizard gauges go by row number to the wizard functions, the others to
 * the older dialog.
 */
#include "src/mainwindow/media/MainFormRenderHost.h"

#include "src/cutting/DlgCuttingVideo.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/export/FormCreateVideo.h"
#include "src/export/SaveVideoDriver.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/VideoWizardLink.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayersTemplate.h"

namespace
{

// The wizard's progress rows of the render form's gauges; 0 for the older dialog's.
int32_t WizardRow(TExportGauge Which)
{
    switch (Which) {
    case egWizardPrepare:
        return 1;
    case egWizardAudio:
        return 2;
    case egWizardVideo:
        return 3;
    // Wizard rows start at 1, which leaves 0 free to mark a gauge of the other dialog; Gauge and
    // SetGauge both branch on row > 0.
    default:
        return 0;
    }
}

} // namespace

TProjectVideoEditor *TMainFormRenderHost::Editor()
{
    return FForm.ProjectEditor();
}

TTimeLineModel *TMainFormRenderHost::TimeLine()
{
    return FForm.TimeLineControl() ? FForm.TimeLineControl()->Model() : nullptr;
}

TActionsMusic *TMainFormRenderHost::ActionsMusic()
{
    return FForm.ActionsMusic();
}

TVyqProjectView *TMainFormRenderHost::LayerView()
{
    return FForm.LayerView();
}

TFloatPoint TMainFormRenderHost::PageSize()
{
    // The layer page's own size wins. Without a view or a format the storyboard ratio stands in,
    // so a project ratio of 16:9 comes back as {16.0, 9.0}.
    if (FForm.LayerView()) {
        TVyqView *view = FForm.LayerView()->View();
        if (view && view->Format())
            return view->Format()->Size();
    }
    const TPoint ratio = StoryBoardRatio();
    return {float(ratio.X), float(ratio.Y)};
}

TPoint TMainFormRenderHost::StoryBoardRatio()
{
    // Sources are tried in order, the project's ratio first. A zero in either part rejects it, so
    // 4:0 falls through to the video size, where both sides must be above zero.
    if (FForm.ProjectEditor()) {
        const TPoint ratio = FForm.ProjectEditor()->Ratio();
        if (ratio.X != 0 && ratio.Y != 0)
            return ratio;
    }
    if (FForm.Ratio() && FForm.Ratio()->VideoWidth > 0 && FForm.Ratio()->VideoHeigth > 0)
        return {FForm.Ratio()->VideoWidth, FForm.Ratio()->VideoHeigth};
    // The fixed 16:9 is used only when there is no project editor; with one, its StoryBoardRatio
    // is returned without a further check.
    return FForm.ProjectEditor() ? FForm.ProjectEditor()->StoryBoardRatio : TPoint{16, 9};
}

bool TMainFormRenderHost::LayersOn()
{
    return FForm.RowsOn().Layers;
}

bool TMainFormRenderHost::VideoLayersOn()
{
    return FForm.RowsOn().VideoLayers;
}

QString TMainFormRenderHost::ProgramTemp()
{
    return FForm.ProgramTempFolder() + QStringLiteral("project.tmp");
}

void TMainFormRenderHost::ReloadLayerTemplate()
{
    try {
        {
            // The hold is declared before the lock and so is released after it. Both end with this
            // inner block, which means that the view timer and the seek below run with neither
            // held.
            const TLayerPassHold passes(&FForm.EditingHost());
            const std::lock_guard lock(FForm.TemplateLock());
            TLayersTemplateTarget target;
            target.View = FForm.LayerView();
            target.TimeLine = TimeLine();
            target.Project = FForm.ProjectEditor();
            target.FrameWidth = FForm.Preview().FrameWidth();
            target.FrameHeight = FForm.Preview().FrameHeight();
            // Without a ratio object the target keeps the StoryBoardRatio it was created with.
            if (FForm.Ratio())
                target.StoryBoardRatio = {FForm.Ratio()->VideoWidth, FForm.Ratio()->VideoHeigth};
            LoadLayersTemplateText(target, true, QString());
        }
        FForm.Preview().SetViewTimerEnabled(true);
        // The seek counts in units a thousand times finer than Position(). The cast comes before
        // the product, so 3000000 gives 3000000000, which a 32-bit integer could not hold.
        FForm.FFPlayersSeekThread(int64_t(FForm.Preview().Position()) * 1000, false, true);
    } catch (const std::exception &E) {
        // A standard exception ends here as a log entry and does not reach the render form; steps
        // after the throwing one, such as the seek, are skipped.
        if (AppLog)
            AppLog->LogW(QStringLiteral("TMainFormRenderHost.ReloadLayerTemplate: ") +
                         QString::fromUtf8(E.what()));
    }
}

void TMainFormRenderHost::SetFinalDuration(int64_t Microseconds)
{
    FForm.SaveVideoDriver().FinalDuration = Microseconds;
}

void TMainFormRenderHost::StopPreviewPlayers()
{
    if (FForm.Preview().Players())
        FForm.Preview().Players()->PlayersStop(true);
}

bool TMainFormRenderHost::VideoWizardOpen()
{
    return WizardOpen();
}

int32_t TMainFormRenderHost::VideoWizardMode()
{
    return WizardMode();
}

bool TMainFormRenderHost::DvdFormat16x9()
{
    return WizardDvd16x9();
}

int32_t TMainFormRenderHost::Gauge(TExportGauge Which)
{
    const int32_t row = WizardRow(Which);
    if (row > 0)
        return WizardGauge(row);
    // When neither a wizard row nor an open dialog applies, the gauge reads 0.
    TFormCreateVideo *dialog = OpenCreateVideoForm();
    return dialog != nullptr ? dialog->Gauge(Which) : 0;
}

void TMainFormRenderHost::SetGauge(TExportGauge Which, int32_t Value)
{
    // A value for the older dialog is dropped when that dialog is not open, so progress can be
    // reported without asking first.
    if (const int32_t row = WizardRow(Which); row > 0)
        SetWizardGauge(row, Value);
    else if (TFormCreateVideo *dialog = OpenCreateVideoForm())
        dialog->SetGauge(Which, Value);
}

void TMainFormRenderHost::SetVideoWizardPreview(const TBitmap32 &Picture)
{
    WizardPreview(Picture);
}

void TMainFormRenderHost::NotifyVideoWizardFinished(const QString &FileName, bool Success, int32_t PageMode)
{
    WizardFinished(FileName, Success, PageMode);
}

int32_t TMainFormRenderHost::MessageBox(const QString &Text, uint32_t Flags, const QString &Caption)
{
    return ShowMessageBoxStyled(Text, Flags, Caption, nullptr);
}

bool TMainFormRenderHost::IsFormCuttingVideoOpen()
{
    return FForm.EditingHost().CuttingVideo != nullptr;
}

bool TMainFormRenderHost::GetVideoBitmap(int64_t Position, TBitmap32 &Bitmap)
{
    TFormCuttingVideo *tool = FForm.EditingHost().CuttingVideo;
    // Without the cutting tool the result is false and Bitmap is left untouched.
    return tool != nullptr && tool->GetVideoBitmap(Position, Bitmap);
}

bool TMainFormRenderHost::IsFormRemovingPausesOpen()
{
    return FForm.EditingHost().RemovingPauses != nullptr;
}

bool TMainFormRenderHost::CreateVideoOpen()
{
    return OpenCreateVideoForm() != nullptr;
}

bool TMainFormRenderHost::CreateVideoEndConvert(TObject *Sender)
{
    TFormCreateVideo *dialog = OpenCreateVideoForm();
    return dialog != nullptr && dialog->CreateVideoEndConvert(Sender);
}
