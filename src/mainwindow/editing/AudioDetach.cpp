// Detach and restore of a clip's or video layer's sound.
#include "src/mainwindow/editing/AudioDetach.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/rtl/SysUtils.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/AudioOptionsForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/tracking/TrackingAPI.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace AudioDetach
{

// Maps the 0..128 scale of clips and layers to the track's 0..100: 64 gives 50 and 128 gives 100.
// Louder values are cut, so 192 gives 100 and not 150, and negative ones give 0.
int32_t TrackVolume(int32_t Volume128)
{
    return int32_t(std::clamp<int64_t>(Round(double(Volume128) / 128.0 * 100.0), 0, 100));
}

// Builds the music track without putting it on the row or changing the clip; DetachClip does both.
// The cut points are copied as they are, in milliseconds, while the clip's start is kept in
// microseconds and has to be divided.
std::unique_ptr<TMusicTrack> TrackForClip(TTrackList &Row, const TVideoItemFile &Item, const TFrame &Slide,
                                          const QString &FileName, int64_t DurationMs)
{
    auto track = std::make_unique<TMusicTrack>(&Row);
    track->IsUnplugged = true;
    // Ties the track to its clip by ID; a track made from a layer carries LayerID instead.
    track->FrameID = Item.ID();
    track->FileName = FileName;
    // A length of 0 means the sound could not be measured, and the cut part of the clip stands in:
    // a cut from 2000 to 7000 gives 5000.
    track->Duration = DurationMs > 0 ? DurationMs : Item.CutEnd - Item.CutBegin;
    track->CutBegin = Item.CutBegin;
    track->CutEnd = Item.CutEnd;
    // The volume map first gets a point at each end of the cut; the slide's own map, when it has
    // one, is assigned further down, after these points.
    track->VolumeMapControl()->AddDefPoint(track->CutBegin);
    track->VolumeMapControl()->AddDefPoint(track->CutEnd);
    // Whole milliseconds only: 1500999 microseconds become 1500.
    track->SetTimeStart(Item.time_offset_us / 1000);
    track->VolumeTrack = TrackVolume(Item.Volume);
    track->GainVolume = Item.GainVolume;
    const float speed = Item.UpdateVideo.SpeedVideo;
    // Zero, negative, NaN and infinite speeds all fall back to normal speed; NaN already fails the
    // comparison with 0, and infinity fails isfinite.
    track->SetSpeed(speed > 0 && std::isfinite(speed) ? speed : 1.0f);
    if (Slide.VolumeMapControl())
        track->VolumeMapControl()->Assign(Slide.VolumeMapControl());
    track->FaderIn = 0;
    track->FaderOut = 0;
    track->FadersEnabled = false;
    return track;
}

// The layer counterpart of TrackForClip, with other units: VideoCutBgn and VideoCutEnd are
// microseconds within the video file and are divided by 1000, while CutBegin is the layer's start
// on the timeline and goes in undivided. A cut from 2000000 to 7000000 becomes 2000 to 7000.
std::unique_ptr<TMusicTrack> TrackForLayer(TTrackList &Row, const TVideoLayerTrack &Layer,
                                           const QString &FileName, int64_t DurationMs)
{
    auto track = std::make_unique<TMusicTrack>(&Row);
    track->IsUnplugged = true;
    track->LayerID = int32_t(Layer.ID());
    track->FileName = FileName;
    track->Duration = DurationMs > 0 ? DurationMs : (Layer.VideoCutEnd - Layer.VideoCutBgn) / 1000;
    track->CutBegin = Layer.VideoCutBgn / 1000;
    track->CutEnd = Layer.VideoCutEnd / 1000;
    track->VolumeMapControl()->AddDefPoint(track->CutBegin);
    track->VolumeMapControl()->AddDefPoint(track->CutEnd);
    track->SetTimeStart(Layer.CutBegin);
    track->VolumeTrack = TrackVolume(Layer.AudioVolume);
    track->GainVolume = Layer.GainVolume;
    track->SetSpeed(Layer.Speed() > 0 && std::isfinite(Layer.Speed()) ? Layer.Speed() : 1.0f);
    if (Layer.VolumeMapControl())
        track->VolumeMapControl()->Assign(Layer.VolumeMapControl());
    // The layer's fade lengths are carried over but left switched off, whereas a clip's track
    // starts with both at 0.
    track->FaderIn = Layer.AudioFaderIn;
    track->FaderOut = Layer.AudioFaderOut;
    track->FadersEnabled = false;
    return track;
}

// Checks everything before the transaction opens, so a refused call changes nothing and returns
// null. Adding the track and marking the clip then belong to one transaction.
TMusicTrack *DetachClip(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Slide,
                        const QString &FileName, int64_t DurationMs)
{
    TTimeLineModel *model = Editor.StoryBoard;
    TFrame *frame = model ? model->FrameList()->GetFrame(Slide) : nullptr;
    auto *item = frame ? dynamic_cast<TVideoItemFile *>(frame->DataPointer()) : nullptr;
    if (!item || item->TypeItem != 1 || FileName.isEmpty())
        return nullptr;
    TEditTransaction edit(History, thssrtStandard);
    TTrackList &row = *model->TrackList();
    std::unique_ptr<TMusicTrack> track = TrackForClip(row, *item, *frame, FileName, DurationMs);
    // Kept because release() hands the track over to the row; the pointer returned to the caller
    // is borrowed and must not be deleted.
    TMusicTrack *added = track.get();
    // On the first free level, in start order: over music it shows beside it, not under it.
    int32_t overlay = -1;
    row.AddTrack(track.release(), true, overlay);
    // The mark is kept on both the item and its frame; RestoreClip tests either and clears both,
    // so set them together.
    item->AudioUnplugged = true;
    frame->AudioUnplugged = true;
    Editor.FModified = true;
    edit.Commit();
    return added;
}

// Works as DetachClip does, but a layer carries its mark in one place only and there is no test of
// the item's type.
TMusicTrack *DetachLayer(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Layer,
                         const QString &FileName, int64_t DurationMs)
{
    TTimeLineModel *model = Editor.StoryBoard;
    TVideoLayerTrack *layer = model ? model->VideoLayersList()->GetVideoLayer(Layer) : nullptr;
    if (!layer || FileName.isEmpty())
        return nullptr;
    TEditTransaction edit(History, thssrtStandard);
    TTrackList &row = *model->TrackList();
    std::unique_ptr<TMusicTrack> track = TrackForLayer(row, *layer, FileName, DurationMs);
    TMusicTrack *added = track.get();
    int32_t overlay = -1;
    row.AddTrack(track.release(), true, overlay);
    layer->AudioUnplugged = true;
    Editor.FModified = true;
    edit.Commit();
    return added;
}

// Clears the marks only; the row of music tracks is not touched here. Any kind of item is
// accepted, and a clip that was not detached yields false, leaves the project's modified flag
// alone and commits the transaction as unchanged.
bool RestoreClip(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Slide)
{
    TTimeLineModel *model = Editor.StoryBoard;
    TFrame *frame = model ? model->FrameList()->GetFrame(Slide) : nullptr;
    TVideoItem *item = frame ? frame->DataPointer() : nullptr;
    if (!item)
        return false;
    TEditTransaction edit(History, thssrtStandard);
    const bool changed = item->AudioUnplugged || frame->AudioUnplugged;
    item->AudioUnplugged = false;
    frame->AudioUnplugged = false;
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}

bool RestoreLayer(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Layer)
{
    TTimeLineModel *model = Editor.StoryBoard;
    TVideoLayerTrack *layer = model ? model->VideoLayersList()->GetVideoLayer(Layer) : nullptr;
    if (!layer)
        return false;
    // Only the layer itself changes here, hence the layers-only kind; DetachLayer also adds a
    // music track and takes the standard one.
    TEditTransaction edit(History, hssrtOnlyLayers);
    const bool changed = layer->AudioUnplugged;
    layer->AudioUnplugged = false;
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}

} // namespace AudioDetach

namespace
{

// Where the command came from, for the usage event.
QString DetachSource(TObject *Sender, TMainForm &F, bool Restore)
{
    // A null sender, or one that is not a component, leaves the name empty and so normally ends in
    // the EditVideo answers. ItemVideoLayerUnplugAudio, for example, matches the prefix test below
    // and gives TimelineVideo.
    const auto *component = dynamic_cast<const TComponent *>(Sender);
    const QString name = component ? component->Name() : QString();
    if (name == QLatin1String("ItemSlideTrackUnplugAudio") ||
        name == QLatin1String("ItemSlideTrackRecoverAudio"))
        return Restore ? QStringLiteral("ResTimelineAudio") : QStringLiteral("TimelineAudio");
    if (Sender == F.TimeLineControl() || name.startsWith(QLatin1String("PopupMenuTimeLine")) ||
        name.startsWith(QLatin1String("ItemVideoLayer")))
        return Restore ? QStringLiteral("ResTimelineVideo") : QStringLiteral("TimelineVideo");
    return Restore ? QStringLiteral("ResEditVideo") : QStringLiteral("EditVideo");
}

void SendDetachEvent(TObject *Sender, TMainForm &F, bool Restore)
{
    if (TrackingAPI)
        TrackingAPI->SendEvent(Restore ? QStringLiteral("CallResAudio") : QStringLiteral("CallSepAudio"),
                               DetachSource(Sender, F, Restore));
}

// Gives the first selected layer when several are selected. The handlers pass even the -1 on to
// GetVideoLayer and then test the layer for null.
int32_t SelectedVideoLayerIndex(const TTimeLineModel &M)
{
    const TlayersList &list = *M.VideoLayersList();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.GetLayer(i) && list.GetLayer(i)->Select())
            return i;
    return -1;
}

// The preview's players follow the sound's new state at once.
void MuteMainPlayer(TMainForm &F, bool Value)
{
    TPlayers *players = F.Preview().Players();
    TPlayerContext *context = players ? players->MainContext() : nullptr;
    // The players' common mute wins: restoring a clip's sound while everything is muted keeps the
    // player silent.
    if (context && context->FPlayer())
        context->FPlayer()->SetMute(Value || players->Mute());
}

// Reads the layer's own marks, so it has to run after DetachLayer or RestoreLayer has changed
// them.
void MuteLayerPlayer(TMainForm &F, const TVideoLayerTrack &Layer)
{
    TPlayerVideoLayers *players = F.Preview().VideoLayers();
    if (TFFPlayer *player = players ? players->GetPlayerForLayer(&Layer) : nullptr)
        player->SetMute(Layer.Mute || Layer.AudioUnplugged);
}

} // namespace

// Returns the file the new track should play and its length in DurationMs. An empty name means no
// sound could be had, and the callers then stop before changing the project.
QString TMainForm::DetachedSoundFile(const QString &FileName, int64_t &DurationMs)
{
    DurationMs = 0;
    // The video file itself when the audio player reads its sound; else its sound extracted.
    if (TBassPlayer *player = Preview().BassPlayer()) {
        try {
            player->FileName = FileName;
            // Opened only to learn whether the file can be read and how long it is, then closed
            // again. A zero result or an exception moves on to the extraction below.
            if (player->Open(0) != 0) {
                DurationMs = player->Length();
                player->Close();
                return FileName;
            }
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogE(QStringLiteral("DetachedSoundFile: ") + QString::fromUtf8(E.what()));
        }
    }
    // Wave extraction is paused while the sound is written out, and must be resumed on both ways
    // out: after a normal return and, in the catch block, before the exception goes on to the
    // caller.
    WavesPauseExtract();
    QString extracted;
    try {
        extracted = UnplugAudioToFile(FileName, QStringLiteral("aac"));
    } catch (...) {
        WavesResumeExtract();
        throw;
    }
    WavesResumeExtract();
    if (extracted.isEmpty())
        return extracted;
    // A failure here is not fatal: the extracted file is still returned with a length of 0, and
    // the track then takes the length of the cut.
    if (TBassPlayer *player = Preview().BassPlayer()) {
        try {
            player->FileName = extracted;
            if (player->Open(0) != 0) {
                DurationMs = player->Length();
                player->Close();
            }
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogE(QStringLiteral("DetachedSoundFile: ") + QString::fromUtf8(E.what()));
        }
    }
    return extracted;
}

// The new track's row in view: scrolled up when it sits above the ruler, down when below the bottom.
void TMainForm::ShowDetachedTrack(const TMusicTrack &Track)
{
    TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    // Resized first, since the positions read below depend on the layout with the new track in it.
    TimeLine->Resize();
    if (!block.LayerMusic)
        return;
    TImageScrollBar *bar = TimeLine->VertScrollBar();
    if (!bar)
        return;
    const int32_t top = block.LayerMusic->Top() + Track.Level() * 40;
    const int32_t ruler = block.LayerTime ? block.LayerTime->Height() : 0;
    // With a ruler 30 high and the row's top at 10, the bar goes back by 20.
    if (top < ruler)
        bar->SetPosition(bar->Position() - (ruler - top));
    // Rows are 40 high and the lowest 12 pixels of the control are kept free. In a control 300
    // high, a row at 280 would end at 320, past the limit of 288, so the bar moves on by 280 - 300
    // + 52 = 32.
    if (block.LayerMusic->Top() + Track.Level() * 40 + 40 > TimeLine->Height() - 12)
        bar->SetPosition(bar->Position() + (top - TimeLine->Height() + 52));
}

void TMainForm::PopupMenuTimeLineUnplugAudioClick(TObject *Sender)
{
    TTimeLineModel &m = *TimeLine->Model();
    const int32_t index = m.FrameIndex();
    if (index < 0)
        return;
    // Sent as soon as a slide is current, so it also counts attempts that end below without a
    // detached track.
    SendDetachEvent(Sender, *this, false);
    TFrame *frame = m.FrameList()->GetFrame(index);
    auto *item = frame ? dynamic_cast<TVideoItemFile *>(frame->DataPointer()) : nullptr;
    if (!item || item->TypeItem != 1)
        return;
    int64_t duration = 0;
    const QString file = DetachedSoundFile(item->VideoFile, duration);
    if (file.isEmpty())
        return;
    // The selection handlers are taken off around the deselection so that they do not run for it,
    // and must be put back before going on.
    DetachSelectionEvents();
    m.DeselectAll(-1);
    AttachSelectionEvents();
    TMusicTrack *track = AudioDetach::DetachClip(*Editor, HistoryManager.get(), index, file, duration);
    if (track) {
        ShowDetachedTrack(*track);
        // DetachClip has set the item's mark by now, so this silences the clip in the preview and
        // its sound is not heard twice.
        MuteMainPlayer(*this, item->Mute || item->AudioUnplugged);
        if (IsFormAudioOptionsVisible())
            FormAudioOptions->RefrOptions();
    }
    UndoRedoTestEnable();
}

void TMainForm::ItemVideoLayerUnplugAudioClick(TObject *Sender)
{
    TTimeLineModel &m = *TimeLine->Model();
    const int32_t index = SelectedVideoLayerIndex(m);
    TVideoLayerTrack *layer = m.VideoLayersList()->GetVideoLayer(index);
    if (!layer)
        return;
    SendDetachEvent(Sender, *this, false);
    int64_t duration = 0;
    const QString file = DetachedSoundFile(layer->VideoFileName, duration);
    if (file.isEmpty())
        return;
    {
        // Only the unselect handler is lifted here, and put back right after. The index and the
        // layer were fetched earlier because SelectedVideoLayerIndex would find nothing once the
        // layers are deselected.
        TlayersList &list = *m.VideoLayersList();
        const TNotifyEvent unselect = list.OnUnSelect;
        list.OnUnSelect = nullptr;
        m.DeselectVideoLayers(-1);
        list.OnUnSelect = unselect;
    }
    TMusicTrack *track = AudioDetach::DetachLayer(*Editor, HistoryManager.get(), index, file, duration);
    if (track) {
        ShowDetachedTrack(*track);
        MuteLayerPlayer(*this, *layer);
        if (IsFormAudioOptionsVisible())
            FormAudioOptions->RefrOptions();
    }
    UndoRedoTestEnable();
}

void TMainForm::PopupMenuTimeLineRecoverAudioClick(TObject *Sender)
{
    TTimeLineModel &m = *TimeLine->Model();
    const int32_t index = m.FrameIndex();
    if (index < 0)
        return;
    SendDetachEvent(Sender, *this, true);
    // False when the clip was not detached; the repaint and the player are then left out.
    if (AudioDetach::RestoreClip(*Editor, HistoryManager.get(), index)) {
        TimeLine->InvalidateComponent(false);
        // Needs no null test: RestoreClip returns true only after finding both the frame and its
        // item.
        const TVideoItem *item = m.FrameList()->GetFrame(index)->DataPointer();
        // The detached mark is cleared by now, so the clip's own mute and the players' common one
        // decide.
        MuteMainPlayer(*this, item->Mute || item->AudioUnplugged);
    }
    UndoRedoTestEnable();
}

void TMainForm::ItemVideoLayerRecoverAudioClick(TObject *Sender)
{
    TTimeLineModel &m = *TimeLine->Model();
    const int32_t index = SelectedVideoLayerIndex(m);
    TVideoLayerTrack *layer = m.VideoLayersList()->GetVideoLayer(index);
    if (!layer)
        return;
    SendDetachEvent(Sender, *this, true);
    if (AudioDetach::RestoreLayer(*Editor, HistoryManager.get(), index)) {
        TimeLine->InvalidateComponent(false);
        MuteLayerPlayer(*this, *layer);
    }
    UndoRedoTestEnable();
    // Refreshes the layer's options when their speed page is showing, even if the restore changed
    // nothing.
    if (FLayerOptions->ClipartSpeedPage() && FLayerOptions->ClipartSpeedPage()->Visible())
        LayerToClipartPanel();
}

// A selected video layer takes precedence over the current slide; with neither, the click does
// nothing.
void TMainForm::ItemSlideTrackRecoverAudioClick(TObject *Sender)
{
    TTimeLineModel &m = *TimeLine->Model();
    if (SelectedVideoLayerIndex(m) >= 0)
        ItemVideoLayerRecoverAudioClick(Sender);
    else if (m.FrameIndex() >= 0)
        PopupMenuTimeLineRecoverAudioClick(Sender);
}

// Same precedence as for the restore. No test of the slide is needed here, as the clip handler
// returns by itself when the frame index is negative.
void TMainForm::ItemSlideTrackUnplugAudioClick(TObject *Sender)
{
    if (SelectedVideoLayerIndex(*TimeLine->Model()) >= 0)
        ItemVideoLayerUnplugAudioClick(Sender);
    else
        PopupMenuTimeLineUnplugAudioClick(Sender);
}
