// The trim command: the trim dialog for the selected track, clip or video layer, and its answer
// written back as one undo step.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/audio/ActionsMusic.h"
#include "src/cutting/DlgCutPhoto.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/TrimClip.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/start/FormCutTitles.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <cmath>
#include <memory>

namespace
{

// The dialog's angle for a layer turned by Angle degrees.
int32_t LayerDialogAngle(float Angle)
{
    // The dialog takes a quarter turn with the opposite sign: a layer at 89.7 rounds to 90 and
    // gives -90, while 270 and -90 are the same turn and both give 90. An angle that is no quarter
    // turn, such as 45, opens the dialog unturned.
    switch (int32_t(std::lround(Angle))) {
    case 90:
        return -90;
    case 180:
        return 180;
    case 270:
    case -90:
        return 90;
    default:
        return 0;
    }
}

// Room in the length field for the clip's own length, which may pass the usual limit.
void FitDurationEdit(TsWzDecimalSpinEdit &Edit, int64_t DurationMs)
{
    // Milliseconds become the field's seconds, fraction kept: 7500 gives 7.5. The maximum is only
    // ever raised here, so a short clip leaves the usual limit as it was.
    if (DurationMs / 1000.0 > Edit.MaxValue())
        Edit.SetMaxValue(DurationMs / 1000.0);
    // The text length has to follow the maximum, or a long value could not be typed in full. With
    // 3 decimals, a maximum of 3600 needs 4 + 3 + 2 = 9 characters and the floor of 12 applies; a
    // maximum of 36000000 needs 8 + 3 + 2 = 13.
    const int32_t digits = int32_t(QString::number(std::llround(Edit.MaxValue())).size());
    Edit.SetMaxLength(std::max(12, digits + Edit.DecimalPlaces() + 2));
}

} // namespace

// Selections are tried in a fixed order: tracks, then the clip, then the video layer, and the
// first kind found ends the call even if it can't be trimmed. Each branch lets its dialog work on
// local values and opens the transaction only after mrOk, so a cancelled dialog leaves the project
// and the history alone.
void TMainForm::SpeedButtonToolsCutClick(TObject *)
{
    if (Preview().PlayDown())
        Preview().ButtonPlayClick(this);
    FEditingHost->StopPreviews(false);
    // One trim at a time.
    if (FormCutVideo || FormCutPhoto)
        return;
    TTimeLineModel &m = *TimeLine->Model();
    const bool musics = m.IsTracksSelect() > 0;
    const bool records = m.IsRecordsSelect() > 0;
    // A selection count alone is not enough, because the trim needs one particular track: the last
    // selected one. Music comes first, and a music row without a last selected index passes the
    // turn to the records.
    if (musics || records) {
        TTrackList *tracks = nullptr;
        if (musics && m.TrackList()->LastSelectIndex() >= 0)
            tracks = m.TrackList();
        else if (records && m.RecordsTrackList()->LastSelectIndex() >= 0)
            tracks = m.RecordsTrackList();
        TMusicTrack *track = tracks ? tracks->GetTrack(tracks->LastSelectIndex()) : nullptr;
        if (!track)
            return;
        auto dialog = std::make_unique<TFormCutVideo>(nullptr);
        dialog->LabelCutHint->SetCaption(ReadLangString(
            QStringLiteral("VERSION935"), QStringLiteral("HINT_CUT_AUDIO"),
            QString::fromUtf16(u"Для обрезки аудио передвигайте синие маркеры внизу плеера.")));
        dialog->SetIsAudio(true);
        // Tracks keep their cut in ms and the dialog works in µs, so 2500 goes in as 2500000. The
        // same two variables bring the answer back, and TrimTrack divides by 1000 again, dropping
        // any part of a millisecond.
        int64_t begin = track->CutBegin * 1000;
        int64_t end = track->CutEnd * 1000;
        if (dialog->ShowModalEx(
                ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_CUT_AUDIO_TITLE"),
                               QString::fromUtf16(u"Обрезать аудио")),
                track->FileName, TCropInfo{}, 0, begin, end, track->Duration * 1000, false, 50000.0) != mrOk)
            return;
        // The flag limits the usage event to the first accepted dialog for as long as it stays
        // set; it counts the OK, not whether the cut differs.
        if (!fCutAudioDlgEndFlag) {
            FEditingHost->UsageEvent(QStringLiteral("EdAudioCut"), {QStringLiteral("Dialog")});
            fCutAudioDlgEndFlag = true;
        }
        // The transaction must be open before TrimTrack touches the row. It covers tracks only, as
        // this branch changes no clip or layer.
        TEditTransaction edit(History(), hssrtOnlyTracks);
        // Which list was picked decides how a longer track makes room: in the records row it
        // pushes later tracks right, in the music row it lifts the covered track a level.
        const bool changed =
            TrimTrack(*tracks, tracks->LastSelectIndex(), tracks == m.RecordsTrackList(), begin, end);
        TimeLine->Resize();
        TimeLine->InvalidateComponent(false);
        if (ActionsMusic())
            ActionsMusic()->UpdateVolumeMapMaxDuration();
        Editor->FModified = true;
        edit.Commit(changed);
        return;
    }
    if (m.IsSelect() > 0) {
        const int32_t index = m.FrameIndex();
        TFrame *slide = m.FrameList()->GetFrame(index);
        TVideoItem *item = slide ? slide->DataPointer() : nullptr;
        // A photo's or a title's new length, one undo step.
        const auto applyStill = [&](int64_t duration, bool applyAll) {
            // The transaction lives inside this lambda, so the step is finished before the clip
            // panel is refreshed at the end of the branch.
            TEditTransaction edit(History(), thssrtStandard);
            const bool changed = TrimStillClip(*Editor, index, duration, applyAll);
            // TrimStillClip returns false for a length out of range or equal to the present one;
            // the refresh is then skipped, but Commit is still reached with that answer.
            if (changed) {
                // The layers it deleted or moved leave the stored layer document too: the next
                // undo step holds the document as it now is.
                SaveTemplate();
                TimeLine->Resize();
                TimeLine->InvalidateComponent(false);
                UpdateStatusBar();
                UpdateProgressBar();
                SetVideoPositionThread(false, true);
                if (ActionsMusic())
                    ActionsMusic()->UpdateVolumeMapMaxDuration();
            }
            edit.Commit(changed);
        };
        // A clip with a video file is recognised by its class, the still ones by TypeItem. A null
        // item fails all three tests and nothing is trimmed.
        if (auto *file = dynamic_cast<TVideoItemFile *>(item)) {
            auto dialog = std::make_unique<TFormCutVideo>(nullptr);
            int64_t begin = file->CutBegin * 1000;
            int64_t end = file->CutEnd * 1000;
            const bool mute = GetMuteCallback();
            if (dialog->ShowModalEx(ReadLangString(QStringLiteral("VERSION935"),
                                                   QStringLiteral("CAPTION_CUT_VIDEO_TITLE"),
                                                   QString::fromUtf16(u"Обрезать видео")),
                                    file->VideoFile, file->CropInfo, file->GetAngleRotate(), begin, end,
                                    file->Duration * 1000, mute, file->FrameDuration() * 1000.0) != mrOk)
                return;
            if (!fCutDlgEndFlag) {
                FEditingHost->UsageEvent(QStringLiteral("EdCut"), {QStringLiteral("Dialog")});
                fCutDlgEndFlag = true;
            }
            TEditTransaction edit(History(), thssrtStandard);
            // The cursor goes in as a timeline position and comes back shifted with the clip's
            // begin. At speed 2, moving the begin from 1000 to 3000 takes a cursor at 5000 to 5000
            // - 2000 / 2 = 4000, as long as that still lies inside the clip.
            int64_t cursor = TimeLine->TimeLineBlock()->TimePosition();
            const bool changed = TrimVideoClip(*Editor, index, begin, end, cursor);
            if (changed) {
                // The timeline and the preview must get the same returned cursor; the old position
                // could now lie past the end of the shortened clip.
                TimeLine->TimeLineBlock()->SetTimePosition(cursor);
                Preview().SetPosition(int32_t(cursor));
                TimeLine->Resize();
                TimeLine->InvalidateComponent(false);
                UpdateStatusBar();
                UpdateProgressBar();
                SetVideoPosition(true, true);
                AddPreviewQueueItem(index, true);
                if (ActionsMusic())
                    ActionsMusic()->UpdateVolumeMapMaxDuration();
            }
            edit.Commit(changed);
        } else if (item && item->TypeItem == 2) {
            // TypeItem 2 is what justifies the static_cast to TVideoItemPhoto below, so the two
            // must stay together.
            auto dialog = std::make_unique<TFormCutPhoto>(nullptr);
            dialog->CheckBoxApplyAll->SetVisible(true);
            // A still clip has a length and no source cut, so this value stays in ms all the way
            // through the dialog and TrimStillClip.
            int64_t duration = item->Duration;
            // The limit is widened before the dialog opens, so that a clip already longer than the
            // usual maximum can show its real length.
            FitDurationEdit(*dialog->EditDuration, duration);
            bool applyAll = false;
            // The dialog gets a copy, so nothing it does to the crop reaches the clip.
            TCropInfo crop = item->CropInfo;
            const QString photo = static_cast<TVideoItemPhoto *>(item)->PhotoFile;
            if (dialog->ShowModalEx(ReadLangString(QStringLiteral("VERSION935"),
                                                   QStringLiteral("CAPTION_CUT_PHOTO_TITLE"),
                                                   QString::fromUtf16(u"Длительность фото")),
                                    photo, crop, item->GetAngleRotate(), duration, applyAll) != mrOk)
                return;
            // The dialog is destroyed before the clips change and the window is redrawn. The
            // answer outlives it in the two local variables.
            dialog.reset();
            applyStill(duration, applyAll);
        } else if (item && item->TypeItem == 4) {
            auto dialog = std::make_unique<TFormCutTitles>(this);
            dialog->CheckBoxApplyAll->SetVisible(true);
            dialog->CheckBoxApplyAll->SetCaption(CAPTION_APPLY_ALL_TITLES);
            int64_t duration = item->Duration;
            FitDurationEdit(*dialog->EditDuration, duration);
            bool applyAll = false;
            if (dialog->ShowModalEx(CAPTION_CUT_TITLES_TITLE, item->LayersData, duration, applyAll) != mrOk)
                return;
            dialog.reset();
            applyStill(duration, applyAll);
        }
        // The clip panel shows the new length.
        ClipOptions().RefrDurationOptions();
        return;
    }
    // This point is reached only with no track and no clip selected.
    if (m.IsVideoLayersSelect() > 0 && m.VideoLayersList()->LastSelectIndex() >= 0) {
        auto *track = dynamic_cast<TVideoLayerTrack *>(
            m.VideoLayersList()->GetLayer(m.VideoLayersList()->LastSelectIndex()));
        auto *layer = dynamic_cast<TVyqLayerPicture *>(VyqProjectView->GetActiveLayer());
        TVyqImage *image = layer ? layer->Image() : nullptr;
        // The timeline row and the project view each have their own idea of the current layer. The
        // cut is written to both sides, so their IDs must match; otherwise the image of one layer
        // would get the cut of another.
        if (!track || !image || !image->IsVideo() || layer->ID() != track->ID())
            return;
        auto dialog = std::make_unique<TFormCutVideo>(nullptr);
        // Unlike a track's or a clip's cut, the image's cut is already in µs and goes to the
        // dialog unscaled.
        int64_t begin = image->VideoCutBgn();
        int64_t end = image->VideoCutEnd();
        if (dialog->ShowModalEx(ReadLangString(QStringLiteral("VERSION160"),
                                               QStringLiteral("CAPTION_CUT_VIDEO_LAYER"),
                                               QString::fromUtf16(u"Обрезать видео")),
                                image->FileName(), TCropInfo{}, LayerDialogAngle(layer->Angle()), begin, end,
                                image->VideoDuration(), false, 0) != mrOk)
            return;
        // Clamped to the source, never empty.
        begin = std::clamp<int64_t>(begin, 0, std::max<int64_t>(image->VideoDuration(), 0));
        // The upper bound is raised to begin because std::clamp needs its low bound not above its
        // high one. With a source of 10000000, an answer of 4000000 to 12000000 ends at 10000000;
        // with a source of length 0 both edges become 0 and the next test rejects the empty cut.
        end = std::clamp<int64_t>(end, begin, std::max<int64_t>(image->VideoDuration(), begin));
        if ((begin == image->VideoCutBgn() && end == image->VideoCutEnd()) || end <= begin)
            return;
        TEditTransaction edit(History(), hssrtOnlyLayers);
        image->SetVideoCutBgn(begin);
        image->SetVideoCutEnd(end);
        // The current time stands at the new begin only while the layer's preview is renewed, and
        // is set to -1 right after.
        image->SetVideoCurrentTime(begin);
        // The values are read back from the image, so the track holds what the image really
        // stored.
        track->VideoCutBgn = image->VideoCutBgn();
        track->VideoCutEnd = image->VideoCutEnd();
        UppadePreviewVideoLayer(layer, track);
        image->SetVideoCurrentTime(-1);
        if (TPlayerVideoLayers *players = Preview().VideoLayers())
            players->UpdateCurrentLevels(Preview().Position(), false);
        track->CutEnd = track->CutBegin + (end - begin) / 1000;
        TlayersList &row = *m.VideoLayersList();
        // The overlap is looked up after CutEnd has changed, since a longer layer may only now
        // reach its neighbour. Without an overlap there is no covered layer and the levels stay.
        const int32_t f = row.GetOverlayLayerLevelFirstIndex(track, -1);
        if (TLayerTrack *covered = row.GetLayer(f)) {
            // If the covered layer would meet another one a level up, the levels above the track
            // are raised first to free the place; only then does it move up by one.
            if (row.GetOverlayLayerLevelFirstIndex(covered, covered->Level() + 1) >= 0)
                TTimeLineModel::LayersIncLevel(&row, track->Level() + 1, false, -1);
            covered->SetLevel(covered->Level() + 1);
        }
        // The layer document is stored before Commit, so that the undo step includes the new cut.
        SaveTemplate();
        Editor->FModified = true;
        // No flag is needed here: an unchanged cut has already returned above.
        edit.Commit();
        TimeLine->Resize();
        TimeLine->InvalidateComponent(false);
    }
}
