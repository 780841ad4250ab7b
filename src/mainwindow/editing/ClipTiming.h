#pragma once
// The undo brackets the timeline's "before" events open around a drag; the clip timing itself
// lives in the project beside the clips.
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ClipTiming.h"

#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TLayerTrack;
class TMusicTrack;
class TProjectVideoEditor;
class TTrackList;
class TVideoLayerTrack;
class TVolumeMapControl;

// What the timeline editing asks of the window beyond the history's own calls.
class TEditingHost : public THistoryHost
{
public:
    // Stops the transition preview (when TransitionToo), playback, the media bin's video and a
    // running voice recording.
    virtual void StopPreviews(bool) {}
    // Painting of the work panel off, and back on with one repaint of it and its children.
    virtual void SuspendPainting() {}
    virtual void ResumePainting() {}
    virtual void SpeedButtonsToolsTestEnable() {}
    // A usage event with its values.
    virtual void UsageEvent(const QString &, const QStringList &) {}
    // The timeline cursor to TimeMs (-1: the time under the mouse pointer); the preview follows.
    virtual void MoveCursor(int64_t) {}
    // The docked options follow the selection when their panel is open.
    virtual void RefreshOptionsPanel() {}
    // Layer edits: the layer panels follow the active layer; the layers are stored as template text.
    virtual void LayerPanelsFollow() {}
    virtual void SaveTemplateToString() {}
    // The graphics layers of a layer track about to be deleted leave the layer view (with the
    // visible-layer updates stopped around it).
    virtual void DeleteLayerGraphics(TLayerTrack &) {}
    // A video layer's image cut changed: the preview shows its new first frame.
    virtual void VideoLayerCutChanged(TVideoLayerTrack &) {}

    // The timeline cursor (ms) and setting it without seeking.
    virtual int64_t TimePosition() const { return 0; }
    virtual void SetTimePosition(int64_t) {}
    // While set, the visible-layer update does nothing.
    virtual void SetTimelineBusy(bool) {}
    // The bracket that stops and restarts the preview timers around an edit.
    virtual void PrepareVYQUpdate() {}
    virtual void VYQUpdated() {}
    virtual void CloseOptionsPanel() {}
    // The main player context stops (its clip is being deleted).
    virtual void StopMainPlayer() {}
    virtual void ClearProjectViewLayers() {}
    // The automatic ratio was reset to 0:0: layout and layer view follow.
    virtual void AutoRatioReset() {}
    virtual void SaveTemplate() {}
    virtual void UpdateStatus() {}
    // The clip shown in the preview was deleted while others remain.
    virtual void ShownItemDeleted() {}
    // The last clip went: project view hidden, logo shown, preview timer and players stopped.
    virtual void ProjectEmptied() {}
    // After clips were deleted: position display, tool buttons, envelopes, effect previews.
    virtual void AfterDeleteFrames() {}
    // The current clip into the preview.
    virtual void LoadVideo() {}
    // Video layers starting inside [Start, End) stop; one running across Start is shortened.
    virtual void CutVideoLayersToInterval(int64_t, int64_t) {}
    // The video-layer preview stops showing the track (under the layer lock) before it goes.
    virtual void StopVideoLayerPreview(TVideoLayerTrack &) {}
    // The effects page's preview is made again for the present selection.
    virtual void RefreshEffectsPreview() {}
    // A still clip's new length reaches the image players showing it.
    virtual void ItemDurationChanged(int32_t) {}
    // A clip drag ended: the slide row kept in view, templates saved, the preview repositioned.
    virtual void ClipDragEnded(int32_t) {}
};

// The last hit tests of the timeline's rows, as the before and after handlers read them.
struct TSlideHit {
    int32_t SlideIndex = -1;
    bool IsSlide = false;
    bool IsSoundMarker = false;
    bool IsSoundLine = false;
};
struct TLayerHit {
    int32_t LayerIndex = -1;
    bool IsLeftCut = false;
    bool IsRigthCut = false;
};
struct TTrackHit {
    int32_t TrackIndex = -1;
    bool IsTrack = false;
    bool IsLeftCut = false;
    bool IsRigthCut = false;
    bool IsSoundMarker = false;
    bool IsSoundLine = false;
    // The hit counts for a track edit.
    bool Counts() const
    {
        return TrackIndex >= 0 && (IsTrack || IsLeftCut || IsRigthCut || IsSoundLine || IsSoundMarker);
    }
};

// The undo brackets of the timeline's drags: each before handler records a snapshot, locks the
// history and keeps what the matching after handler compares.
class TTimelineBrackets
{
public:
    TTimelineBrackets(THistoryVEManager &History, TProjectVideoEditor &Editor, TEditingHost &Host);
    ~TTimelineBrackets();

    // A clip drag (trim, duration, transition); a negative index opens nothing.
    void TimeLineBeginChangeFrame(int32_t FrameIndex);
    void TimeLineBeforeChangeFrameTrack(const TSlideHit &Slides);
    // LayerIndex, VideoLayerIndex: the timeline's current layer and video layer.
    void TimeLineBeforeChangeLayers(int32_t LayerIndex, const TLayerHit &Layers, int32_t VideoLayerIndex,
                                    const TLayerHit &VideoLayers);
    // TrackIndex, RecordIndex: the timeline's current music and voice tracks.
    void TimeLineBeforeChangeTracks(const TTrackHit &Musics, int32_t TrackIndex, const TTrackHit &Records,
                                    int32_t RecordIndex);
    // Raised before the timeline deletes Layer; a bracket of its own.
    void TimeLineBeforeDelLayer(TLayerTrack *Layer);

    // After handlers: compare with the copy, drop the snapshot when nothing changed, close.
    void TimeLineChangeSlideTrack(const TSlideHit &Slides);
    void TimeLineChangeTracks(const TTrackHit &Musics, int32_t TrackIndex, const TTrackHit &Records,
                              int32_t RecordIndex);
    // Video: the change was on the video-layer row.
    void TimeLineChangeLayers(bool Video, const TLayerHit &Hit);
    // The end of a trim, duration or transition drag on clip Index (opened by
    // TimeLineBeginChangeFrame): the item and the linked rows follow the slide.
    void TimeLineEndChangeFrame(int32_t Index);
    // Closes an open bracket: the snapshot goes when nothing changed.
    void CloseBracket(bool Changed);

    int32_t FOldSlideIndex = -2;
    int32_t FOldTrackIndex = -2;
    std::unique_ptr<TVolumeMapControl> FChangeableVolumeMapControl;
    std::unique_ptr<TMusicTrack> FChangeableTrack;
    // The row the copy was taken from (the copy itself belongs to none).
    TTrackList *FChangeableTrackRow = nullptr;
    int32_t fLayerLevelOld = -1;
    int64_t fLayerCutBeginOld = -1;
    int64_t fLayerCutEndOld = -1;
    bool FDeletingLayer = false;
    // Usage events sent once per run.
    bool fWaveChangeEndFlag = false;
    bool fCutAudioTmlEndFlag = false;
    bool fCutTmlEndFlag = false;

private:
    void Open(THistoryVERecordType Kind);
    void FollowVideoCut(TVideoLayerTrack &Track, const TLayerHit &Hit);

    THistoryVEManager &FHistory;
    TProjectVideoEditor &FEditor;
    TEditingHost &FHost;
    // The open brackets, innermost last: a before event may come inside another's bracket.
    std::vector<std::unique_ptr<TEditTransaction>> FOpenEdits;
};
