/*
 * Joins the remove-pauses tool to the main window. The clip menu's handler disables the window and
 * calls OpenRemovePauses, which checks the selected clip, notes the tool in the editing host so
 * that a second one cannot open, and shows it modally. The tool calls back through a host object
 * that either saves the clip without its pauses through the window's save driver or lays the
 * stretches between them on the timeline as separate clips. Scope guards put the shared state back
 * on each way out.
 */
#include "src/mainwindow/editing/RemovePausesEntry.h"

#include "platform/rtl/Exceptions.h"
#include "src/audiotools/RemovePausesForm.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QScopeGuard>

bool TMainFormRemovePausesHost::DeinterlacingWanted() const
{
    return FForm.Hosts().ClipWindows.DeinterlacingWanted();
}

bool TMainFormRemovePausesHost::StartPanelShown() const
{
    return FForm.Hosts().ClipWindows.StartPanelShown();
}

QString TMainFormRemovePausesHost::OpenDialogFolder() const
{
    return FForm.Hosts().ClipWindows.OpenDialogFolder();
}

// Lends Source and the pauses to the window's save driver for the length of the wizard call and
// returns the wizard's result. Source is held by pointer, so it has to live until this method
// returns.
int32_t TMainFormRemovePausesHost::SaveWithoutPauses(TForm *Tool, TVideoWizardParams &Params,
                                                     TVideoItemFile &Source,
                                                     const std::vector<TCutRec> &Pauses)
{
    TSaveVideoDriver &driver = FForm.SaveVideoDriver();
    driver.RemovePausesVideo = &Source;
    driver.Pauses = Pauses;
    // Runs on an exception too, so the driver keeps no pointer to Source. The render form is
    // released while the clip and the pauses are still set.
    const auto clear = qScopeGuard([&driver] {
        driver.ReleaseRenderForm();
        driver.RemovePausesVideo = nullptr;
        driver.Pauses.clear();
    });
    // The callbacks stay in Params after the return, so they capture the driver, which belongs to
    // the window, and no locals.
    Params.OnCanStartConvertEvent = [&driver](TObject *Sender, const QString &DstFileName,
                                              const Qorv::TPreset *Preset, int32_t PresetMode,
                                              bool LogoActive) {
        return driver.CanStartSaveVideo(Sender, DstFileName, Preset, PresetMode, LogoActive);
    };
    Params.OnStartConvertEvent = [&driver](TObject *Sender, std::shared_ptr<const bool>) {
        return driver.StartSaveVideo(Sender);
    };
    Params.OnStopConvertEvent = [&driver](TObject *Sender) { return driver.StopSaveVideo(Sender); };
    Params.OnFinishConvertEvent = [&driver](TObject *Sender) { driver.FinishSaveVideo(Sender); };
    Params.AppDataManager = ::AppDataManager;
    return ShowVideoWizard(Tool, Params);
}

// Inserts one trimmed copy of the clip for each stretch between pauses, and with Replace removes
// the original at the end. Progress may return false to stop, which takes the inserted copies out
// again.
bool TMainFormRemovePausesHost::PutPartsInProject(const TVideoItemFile &Source,
                                                  const std::vector<TCutRec> &Pauses, bool Replace,
                                                  const std::function<bool(int32_t Percent)> &Progress)
{
    // Opened from the start screen: the parts go into a new project, which the editor shows.
    if (!Replace && StartPanelShown())
        FForm.MI_NewProjectClick(nullptr);
    // Fetched after the new-project command above, so that they are the ones it left in place.
    TProjectVideoEditor &editor = *FForm.ProjectEditor();
    TTimeLineModel &model = *FForm.TimeLineModel();
    const TVideoItem *source = &Source;
    int32_t at = model.FrameList()->Count();
    // With Replace the copies are made from the clip on the timeline instead of Source, and go in
    // at its index, ahead of it. Otherwise they follow the last slide.
    if (Replace) {
        at = model.FrameIndex();
        TFrame *frame = at >= 0 ? model.FrameList()->GetFrame(at) : nullptr;
        if (!frame || !frame->DataPointer())
            return false;
        source = frame->DataPointer();
    }
    const std::vector<TSourceStretch> parts = StretchesBetweenPauses(Pauses, Source.FileDuration() / 1000);
    // Nothing is left between the pauses: leave before a transaction is opened.
    if (parts.empty())
        return false;
    TEditTransaction edit(FForm.History(), thssrtStandard);
    int32_t added = 0;
    bool stopped = false;
    for (size_t j = 0; j < parts.size() && !stopped; ++j) {
        TVideoItem *copy = nullptr;
        TProjectVideoEditor::CopyItem(source, copy);
        // Owns the raw copy at once, so the break below or an exception frees it.
        std::unique_ptr<TVideoItem> item(copy);
        auto *video = dynamic_cast<TVideoItemFile *>(item.get());
        if (!video)
            break;
        // The end is summed before dividing, which avoids rounding twice: a start of 1500 and a
        // length of 1500 end at 3, not at 1 + 1. A start of 2500000 with a length of 1500000 gives
        // a cut from 2500 to 4000.
        video->CutBegin = parts[j].TimeStart / 1000;
        video->CutEnd = (parts[j].TimeStart + parts[j].TimeLength) / 1000;
        video->Transition.Duration = 0;
        // The position counts successful insertions only, so a copy that was refused leaves no
        // gap.
        if (editor.AddItem(item.release(), true, true, at + added, true, nullptr) >= 0)
            ++added;
        // Three parts report 33, 66 and 100. A false answer at 100 still counts as a stop, and an
        // empty Progress cannot stop the loop.
        stopped = Progress && !Progress(int32_t((j + 1) * 100 / parts.size()));
    }
    editor.UpdateFromTimeLine();
    if (stopped) {
        // What went in comes out again; the replaced clip was not touched yet.
        for (int32_t i = added - 1; i >= 0; --i)
            editor.Delete(at + i);
        editor.UpdateFromTimeLine();
        edit.Commit(false);
        return false;
    }
    if (Replace) {
        // Each inserted part pushed the original one place on: a clip at 2 stands at 5 after three
        // parts.
        editor.Delete(at + added);
        editor.UpdateFromTimeLine();
    }
    edit.Commit(added > 0);
    if (added > 0) {
        model.SelectFrame(at, false, true);
        editor.SetModified(true);
    }
    FForm.UndoRedoTestEnable();
    FForm.UpdateStatusBar();
    return added > 0;
}

void TMainFormRemovePausesHost::UsageEvent(const QString &Name, const QString &Value)
{
    FForm.EditingHost().UsageEvent(Name, {Value});
}

// Returns without a message when the tool is already open or, from the timeline, when the first
// selected clip is not a video file with at least one audio stream.
void OpenRemovePauses(TMainForm &F, bool FromTimeline)
{
    TMainFormEditingHost &host = F.EditingHost();
    if (host.RemovingPauses)
        return;
    QString file;
    if (FromTimeline) {
        TFrame *frame = F.TimeLineModel()->FirstSelectFrame();
        const auto *video = frame ? dynamic_cast<const TVideoItemFile *>(frame->DataPointer()) : nullptr;
        if (!video || video->AudioStreamCount() < 1)
            return;
        file = video->VideoFile;
    }
    // Declared before the tool, so it is destroyed after the tool that uses it.
    TMainFormRemovePausesHost adapter(F);
    std::unique_ptr<TFormRemovingPauses> tool = TFormRemovingPauses::Create(&F, adapter);
    if (!tool)
        return;
    host.RemovingPauses = tool.get();
    // Declared after tool, so it runs first and clears the bare pointer before the tool is
    // destroyed.
    const auto closed = qScopeGuard([&host] { host.RemovingPauses = nullptr; });
    if (FromTimeline) {
        tool->SetCallingFromTimeline(true);
        // A file that does not load ends the call before the window is ever shown.
        if (!tool->LoadFile(file))
            return;
    }
    tool->ShowModal();
}

void PopupMenuRemovingPausesClick(TMainForm &F)
{
    TMainFormEditingHost &host = F.EditingHost();
    host.StopPreviews(false);
    F.SetEnabled(false);
    // Stands outside the try, so the window is enabled again after a caught exception as well.
    const auto enable = qScopeGuard([&F] { F.SetEnabled(true); });
    try {
        host.UsageEvent(QStringLiteral("CallRemPause"), {QStringLiteral("Timeline")});
        OpenRemovePauses(F, true);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("PopupMenuRemovingPausesClick: ") + QString::fromUtf8(E.what()));
    } catch (...) {
        LogSwallowedException("PopupMenuRemovingPausesClick");
    }
}
