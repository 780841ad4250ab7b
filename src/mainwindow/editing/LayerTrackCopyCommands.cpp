// Copy, cut and duplicate of the selected layers and tracks, and the edit menu's choice between
// them and the clips.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/audio/ActionsMusic.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipboardRows.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LayerTrackCopies.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/TimelineDelete.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/RestingTransparency.h"
#include "src/mainwindow/media/LayersFromFiles.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/storage/ProjectStream.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QFileInfo>
#include <algorithm>

namespace
{

// The preview's layer updates held off for the length of a command, on every way out.
class TLayerUpdatesPaused
{
public:
    explicit TLayerUpdatesPaused(TMainForm &Form) : FForm(Form) { FForm.PrepareVYQUpdate(); }
    ~TLayerUpdatesPaused() { FForm.VYQUpdated(); }
    // A copied guard would call VYQUpdated twice for one PrepareVYQUpdate, so copying is ruled
    // out.
    TLayerUpdatesPaused(const TLayerUpdatesPaused &) = delete;
    TLayerUpdatesPaused &operator=(const TLayerUpdatesPaused &) = delete;

private:
    TMainForm &FForm;
};

// Either count is enough, because text and picture tracks and video-layer tracks go into one
// stream or one duplication together.
bool LayersSelected(const TTimeLineModel &M)
{
    return M.IsLayersSelect() > 0 || M.IsVideoLayersSelect() > 0;
}

// Music and voice tracks count as one kind here, since the sound copy and the sound duplication
// each take both in one call.
bool TracksSelected(const TTimeLineModel &M)
{
    return M.IsTracksSelect() > 0 || M.IsRecordsSelect() > 0;
}

bool ClipSelected(const TTimeLineModel &M)
{
    // The count of selected clips does not decide alone: a FrameIndex of -1 rules the clip
    // commands out too.
    return M.FrameIndex() != -1 && M.IsSelect() > 0;
}

void LogFailure(const char *Where, const std::exception &E)
{
    if (AppLog)
        AppLog->LogW(QString::fromLatin1(Where) + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

} // namespace

TMemo *TMainForm::TextMemo() const
{
    // Null when no component has this name or when it is not a TMemo; MenuItemEditCopyClpbrdClick
    // tests for that before using it.
    return dynamic_cast<TMemo *>(FindComponent(QStringLiteral("MemoText")));
}

void TMainForm::StopForClipboardCommand(bool TransitionToo)
{
    // StopPreviews ends playback, a voice recording and the effect preview, and with TransitionToo
    // a playing transition preview as well. The host exists only once CreateHistory has run.
    if (FEditingHost)
        FEditingHost->StopPreviews(TransitionToo);
}

// False comes in two forms. With Error filled, an exception stopped the copy; with Error
// untouched, nothing was selected or the clipboard did not take the stream. MenuItemEditCutClick
// tells them apart to decide whether it has a message to show.
bool TMainForm::TimeLineCopyClpbrdSelectedLayers(QString *Error)
{
    TTimeLineModel &m = *TimeLine->Model();
    if (!LayersSelected(m))
        return false;
    // Placed after the selection test, so a call with nothing selected never holds the updates,
    // and outside the try, so the hold also covers the handler.
    TLayerUpdatesPaused paused(*this);
    try {
        TProjectStream stream;
        {
            // What goes out is the layers at rest, as a save writes them.
            const TRestingTransparency resting(m, Preview().LayerLock());
            // The resting state ends with this block, on the early return too; only the writing
            // needs it, not the clipboard call below.
            if (!WriteSelectedLayerTracks(m, stream))
                return false;
        }
        return PutStreamOnClipboard(stream);
    } catch (const std::exception &E) {
        LogFailure("TimeLineCopyClpbrdSelectedLayers", E);
        // The exception goes no further than this handler. A caller that passes no string, as the
        // copy commands do, leaves the log as the only trace of it.
        if (Error)
            *Error = QString::fromUtf8(E.what());
    }
    return false;
}

// Keeps the same contract for the result and Error as the layer copy, but needs no
// TRestingTransparency, as it writes no layers.
bool TMainForm::TimeLineCopyClpbrdSelectedTracks(QString *Error)
{
    TTimeLineModel &m = *TimeLine->Model();
    if (!TracksSelected(m))
        return false;
    TLayerUpdatesPaused paused(*this);
    try {
        TProjectStream stream;
        if (!WriteSelectedSoundTracks(m, stream))
            return false;
        return PutStreamOnClipboard(stream);
    } catch (const std::exception &E) {
        LogFailure("TimeLineCopyClpbrdSelectedTracks", E);
        if (Error)
            *Error = QString::fromUtf8(E.what());
    }
    return false;
}

void TMainForm::MenuItemEditCopyClpbrdClick(TObject *Sender)
{
    StopForClipboardCommand(true);
    // Text selected in the focused memo wins over any timeline selection; a memo with only a caret
    // in it falls through to the timeline.
    if (TMemo *memo = TextMemo(); memo && memo->Focused() && memo->SelLength() > 0) {
        memo->CopyToClipboard();
        return;
    }
    const TTimeLineModel &m = *TimeLine->Model();
    // One kind goes out per command, in this order: with a layer, a music track and a clip all
    // selected, only the layer is copied.
    if (LayersSelected(m))
        TimeLineCopyClpbrdSelectedLayers();
    else if (TracksSelected(m))
        TimeLineCopyClpbrdSelectedTracks();
    else if (ClipSelected(m))
        PopupMenuTimeLineCopyClpbrdClick(Sender);
}

void TMainForm::MenuItemEditCutClick(TObject *Sender)
{
    StopForClipboardCommand(true);
    const TTimeLineModel &m = *TimeLine->Model();
    // What is cut goes only once its copy is on the clipboard.
    const auto cut = [this](bool Copied, const QString &Error, const std::function<void()> &Delete) {
        // A failed copy keeps the selection on the timeline, with a message only if there is error
        // text.
        if (Copied)
            Delete();
        else if (!Error.isEmpty())
            ShowMessage(Error, MB_ICONERROR);
    };
    QString error;
    if (LayersSelected(m)) {
        const bool copied = TimeLineCopyClpbrdSelectedLayers(&error);
        cut(copied, error, [this] {
            // The deletion needs both objects; without either, the tracks stay and the copy
            // remains on the clipboard.
            if (HistoryManager && FEditingHost)
                DeleteSelectedLayerTracks(*Editor, *HistoryManager, *FEditingHost);
        });
    } else if (TracksSelected(m)) {
        const bool copied = TimeLineCopyClpbrdSelectedTracks(&error);
        cut(copied, error, [this] {
            if (HistoryManager && FEditingHost)
                DeleteSelectedTracks(*Editor, *HistoryManager, *FEditingHost);
        });
    } else if (ClipSelected(m)) {
        PopupMenuTimeLineCutClick(Sender);
    }
}

void TMainForm::MenuItemEditDoubleClick(TObject *Sender)
{
    // False spares a playing transition preview only when neither layers nor tracks are selected,
    // because their handlers below stop the previews again with true.
    StopForClipboardCommand(false);
    const TTimeLineModel &m = *TimeLine->Model();
    // Separate tests, not a chain as in copy and cut: a selected layer and a selected clip are
    // both duplicated. The model is read live, so each later test sees the selection as the step
    // before left it.
    if (LayersSelected(m))
        ItemCopyLayerClick(Sender);
    if (TracksSelected(m))
        ItemCopyTrackClick(Sender);
    if (ClipSelected(m))
        PopupMenuTimeLineDoubleClick(Sender);
}

void TMainForm::ItemCopyClpbrdAudioClick(TObject *)
{
    StopForClipboardCommand(true);
    if (TracksSelected(*TimeLine->Model()))
        TimeLineCopyClpbrdSelectedTracks();
}

void TMainForm::ItemCopyLayerClick(TObject *)
{
    StopForClipboardCommand(true);
    if (LayersSelected(*TimeLine->Model()))
        TimeLineCopySelectedLayer();
}

void TMainForm::ItemCopyTrackClick(TObject *)
{
    StopForClipboardCommand(true);
    if (TracksSelected(*TimeLine->Model()))
        TimeLineCopySelectedTrack();
}

int64_t TMainForm::DuplicateGifLimit() const
{
    // Zero or a negative value means no override, and GifFramesMemoryLimit applies.
    return FDuplicateGifLimit > 0 ? FDuplicateGifLimit : GifFramesMemoryLimit;
}

void TMainForm::TimeLineCopySelectedLayer()
{
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyLayers);
    TLayerDuplicates made;
    {
        // These guards end in reverse order at the closing brace, the layer updates last, so the
        // refresh below runs with updates on again and the layers no longer at rest.
        TLayerUpdatesPaused paused(*this);
        TClipboardRows rows(*this);
        const TRestingTransparency resting(*TimeLine->Model(), Preview().LayerLock());
        made = DuplicateSelectedLayerTracks(rows, VyqProjectView ? VyqProjectView->View() : nullptr,
                                            DuplicateGifLimit());
    }
    // Made and RefusedGif can both be set. If one track is copied and the next is a refused GIF,
    // Made is 1: the refresh runs, the message shows and Commit(true) keeps that one copy as an
    // undo step.
    if (made.Made > 0) {
        UpdateVideoLayers();
        InitTimeLineLayersPreview(true);
        UpdateLayerOptionsPanels();
        TimeLine->SetWidth(TimeLine->Width() + 1);
        TimeLine->Resize();
        SaveTemplate();
        Editor->SetModified(true);
    }
    if (!made.RefusedGif.isEmpty())
        ShowMessage(Format(MSG_ERR_ADD_GIF_MEMORY_OUT, {QFileInfo(made.RefusedGif).fileName()}),
                    MB_ICONINFORMATION);
    // A refusal before any copy leaves no step behind.
    edit.Commit(made.Made > 0);
}

void TMainForm::TimeLineCopySelectedTrack()
{
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyTracks);
    TClipboardRows rows(*this);
    int64_t start = 0;
    // One call handles both sound rows; start carries a usable value only when at least one copy
    // was made.
    const int32_t made = DuplicateSelectedSoundTracks(rows, start);
    if (made > 0) {
        // The preview and the cursor go to the copy (the preview clamps it to the project).
        Preview().SetPosition(int32_t(std::clamp<int64_t>(start, 0, INT32_MAX)));
        // Reads the position back from the preview instead of using start, so the cursor stands on
        // the clamped value too.
        TimeLine->TimeLineBlock()->SetTimePosition(Preview().Position());
        Editor->SetModified(true);
        TimeLine->Resize();
        if (FActionsMusic)
            FActionsMusic->UpdateVolumeMapMaxDuration();
        TimeLine->SetWidth(TimeLine->Width() + 1);
    }
    // With no copy made, everything above is skipped and false is passed, so no undo step stays.
    edit.Commit(made > 0);
}
