/*
 * Copies, cuts and duplicates the selected clips of the storyboard, and tells which kind of
 * selection the edit menu acts on. Copy and cut share one writer that puts the clips and their
 * volume envelopes into a project stream, which then goes to the clipboard. Duplicating bypasses
 * the stream: the editor doubles each item in place and the new frame is then completed from its
 * source. Cut and duplicate change the project, so both recalculate the time offsets before the
 * preview is loaded again.
 */
#include "src/mainwindow/editing/ClipClipboard.h"

#include "platform/gr32/Bitmap32.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/DeleteMove.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/FrameVolumeMap.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/storage/ProjectStream.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <exception>

namespace
{

void LogException(const char *Where, const std::exception &E)
{
    if (AppLog)
        AppLog->LogW(QString::fromLatin1(Where) + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

void CopyIcons(const TFrame &From, TFrame &To)
{
    To.SetSoundIconVisible(From.SoundIconVisible());
    To.SetEffectIconVisible(From.EffectIconVisible());
    To.SetCutIconVisible(From.CutIconVisible());
    To.SetSpeedIconVisible(From.SpeedIconVisible());
    To.SetTextIconVisible(From.TextIconVisible());
    To.SetImproveIconVisible(From.ImproveIconVisible());
    To.SetCropIconVisible(From.CropIconVisible());
    To.SetRotateIconVisible(From.RotateIconVisible());
    To.SetMuteIconVisible(From.MuteIconVisible());
    To.SetPanZoomIconVisible(From.PanZoomIconVisible());
}

// What the item copy leaves out: the file's facts, the sound settings, the clip's icons, envelope
// and thumbnail.
void CompleteCopy(TFrame &SourceSlide, TFrame &CopySlide)
{
    TVideoItem *Source = SourceSlide.DataPointer();
    TVideoItem *Copy = CopySlide.DataPointer();
    if (!Source || !Copy)
        return;
    auto *SourceVideo = dynamic_cast<TVideoItemFile *>(Source);
    auto *CopyVideo = dynamic_cast<TVideoItemFile *>(Copy);
    // These fields exist only on file-backed items, so both ends must be of that class and the
    // copy of type 1. Any other item just takes its duration from the copy.
    if (SourceVideo && CopyVideo && Copy->TypeItem == 1) {
        CopyVideo->SetFileDuration(SourceVideo->FileDuration());
        CopyVideo->Volume = SourceVideo->Volume;
        CopyVideo->Mute = SourceVideo->Mute;
        CopyVideo->DARUserInfo = SourceVideo->DARUserInfo;
        CopyVideo->DARInfo = SourceVideo->DARInfo;
        CopyVideo->PARInfo = SourceVideo->PARInfo;
        CopyVideo->AudioStreamIndex = SourceVideo->AudioStreamIndex;
        // Both thumbnails must exist; none is created here.
        if (Source->PreviewMini() && Copy->PreviewMini())
            Copy->EditPreviewMini()->Assign(*Source->PreviewMini());
        CopyVideo->AudioUnplugged = SourceVideo->AudioUnplugged;
        // The slide's length comes from the copy's own cut points, so a cut from 2000 to 7000
        // gives 5000. The item copy must have carried them over before this runs.
        CopySlide.SetDuration(int32_t(CopyVideo->CutEnd - CopyVideo->CutBegin));
        CopySlide.SetSpeed(SourceSlide.Speed());
    } else {
        CopySlide.SetDuration(Copy->Duration);
    }
    CopyIcons(SourceSlide, CopySlide);
    Copy->UpdateVideo = Source->UpdateVideo;
    // The envelope goes with the clip whether or not its waveform was drawn yet.
    const TVolumeMapControl *From = SourceSlide.VolumeMapControl();
    TVolumeMapControl *To = CopySlide.VolumeMapControl();
    // A source without points leaves the copy's envelope as it is. Otherwise the old points are
    // cleared first, so that none is doubled, and the order is settled once by the final Sort.
    if (From && To && From->Count() > 0) {
        To->Clear();
        for (int32_t i = 0; i < From->Count(); ++i)
            To->AddPoint(From->GetPoint(i), false);
        To->Sort();
    }
    CopySlide.GainVolume = SourceSlide.GainVolume;
    CopySlide.AudioUnplugged = SourceSlide.AudioUnplugged;
    if (SourceSlide.Bitmap32())
        CopySlide.SetBitmap32(SourceSlide.Bitmap32());
}

} // namespace

// The indices come out in ascending order, which the shift in DuplicateSelectedClips depends on.
std::vector<int32_t> SelectedClipIndices(const TTimeLineModel &Model)
{
    std::vector<int32_t> Result;
    TFrameList *Frames = Model.FrameList();
    for (int32_t i = 0; i < Frames->Count(); ++i)
        if (Frames->GetFrame(i)->Select())
            Result.push_back(i);
    return Result;
}

bool WriteSelectedClips(TTimeLineModel &Model, TProjectStream &Stream)
{
    const std::vector<int32_t> Selected = SelectedClipIndices(Model);
    // Returning before Clear leaves the caller's stream untouched when nothing is selected.
    if (Selected.empty())
        return false;
    Stream.Clear();
    TElementDocXML *Root = Stream.AddElementXML(QStringLiteral("Cut"), nullptr);
    for (int32_t i : Selected) {
        TFrame *Slide = Model.FrameList()->GetFrame(i);
        if (TVideoItem *Item = Slide->DataPointer())
            Item->SaveToStream(Root, &Stream);
        // The envelope is kept on the slide and not in the item, so it is written separately,
        // straight after its clip.
        SaveFrameVolumeMapToStream(Slide, Root, &Stream);
    }
    Stream.FlushXML();
    return true;
}

bool CopySelectedClips(TTimeLineModel &Model)
{
    if (Model.FrameIndex() < 0)
        return false;
    try {
        TProjectStream Stream;
        if (!WriteSelectedClips(Model, Stream))
            return false;
        Stream.CopyToClipboard();
        return true;
    } catch (const std::exception &E) {
        LogException("CopySelectedClips", E);
    }
    return false;
}

bool CutSelectedClips(TProjectVideoEditor &Editor, THistoryVEManager &History, TEditingHost &Host)
{
    TTimeLineModel *Model = Editor.StoryBoard;
    if (!Model || Model->FrameIndex() < 0)
        return false;
    // The timeline is marked busy for the whole cut. The two try blocks below catch standard
    // exceptions so that the busy state is still lifted and VYQUpdated still called at the end.
    Host.SetTimelineBusy(true);
    Host.PrepareVYQUpdate();
    bool Selected = false;
    try {
        TProjectStream Stream;
        Selected = WriteSelectedClips(*Model, Stream);
        if (Selected) {
            // The clipboard is filled before anything is deleted. If the copy throws, the clips
            // stay in the project.
            Stream.CopyToClipboard();
            TimeLineDeleteSelectedFrames(Editor, History, Host);
        }
    } catch (const std::exception &E) {
        LogException("CutSelectedClips", E);
    }
    try {
        if (Selected) {
            Editor.MoveItem();
            Editor.SetModified(true);
            Host.UpdateStatus();
        }
        if (Model->FrameList()->Count() > 0) {
            // Deleting at the end can leave the current index past the last clip. With five clips,
            // index 4 and the last two cut, three remain and index 2 is selected.
            if (Model->FrameIndex() > Model->FrameList()->Count() - 1)
                Model->SelectFrame(Model->FrameList()->Count() - 1, false, true);
            InitTimesOffset(Editor);
            Host.LoadVideo();
        }
    } catch (const std::exception &E) {
        LogException("CutSelectedClips", E);
    }
    Host.SetTimelineBusy(false);
    Host.VYQUpdated();
    return Selected;
}

bool DuplicateSelectedClips(TProjectVideoEditor &Editor, THistoryVEManager *History, TEditingHost &Host)
{
    Host.StopPreviews(true);
    TTimeLineModel *Model = Editor.StoryBoard;
    if (!Model || Model->FrameIndex() < 0)
        return false;
    std::vector<int32_t> Entries = SelectedClipIndices(*Model);
    if (Entries.empty())
        return false;
    // Where each source stands once the copies of the clips before it are in.
    for (size_t k = 0; k < Entries.size(); ++k)
        Entries[k] += int32_t(k);
    // Opened only after the early returns, so an empty selection starts no undo step. All the
    // copies fall into this one step.
    TEditTransaction Edit(History, thssrtStandard);
    TFrameList &Frames = *Model->FrameList();
    for (int32_t e : Entries) {
        Editor.DoubleItem(e, true);
        Host.SaveTemplate();
        // Frames are looked up by index after each insertion: the source stays at e and its copy
        // stands at e + 1.
        TFrame *Source = Frames.GetFrame(e);
        TFrame *Copy = Frames.GetFrame(e + 1);
        if (Source && Copy)
            CompleteCopy(*Source, *Copy);
    }
    Host.UpdateStatus();
    InitTimesOffset(Editor);
    Editor.SetModified(true);
    Edit.Commit();
    Host.LoadVideo();
    return true;
}

// Picks one target when several kinds are selected: layers win over tracks and records, and those
// over clips. Clips also need a current frame, not just a selection.
TEditMenuTarget EditMenuTarget(const TTimeLineModel &Model)
{
    if (Model.IsLayersSelect() > 0 || Model.IsVideoLayersSelect() > 0)
        return TEditMenuTarget::Layers;
    if (Model.IsTracksSelect() > 0 || Model.IsRecordsSelect() > 0)
        return TEditMenuTarget::Tracks;
    if (Model.FrameIndex() >= 0 && Model.IsSelect() > 0)
        return TEditMenuTarget::Clips;
    return TEditMenuTarget::None;
}
