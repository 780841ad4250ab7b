#pragma once
// The timeline's model and its editing operations, without any window: the slide list, the two
// layer lists and the music and voice-record lists. The timeline control owns one, draws it and
// wires the hooks below to its views (repaint, scroll bars, scrolling, the in-place editor).
#include "platform/vcl/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TFrame;
class TFrameList;
class TLayerTrack;
class TMusicTrack;
class TTrackList;
class TVideoLayerTrack;
class TlayersList;

enum TTimeLineMode : uint8_t { tlmStoryBoard, tlmTimeLine };

using TOnBeforeMoveFrameEvent = std::function<void(TObject *Sender, int32_t OldIndex, int32_t NewIndex)>;
using TOnDelLayerEvent = std::function<void(TObject *Sender, TLayerTrack *Layer)>;
// CheckTime: the control may drop the request when it repainted a moment ago.
using TInvalidateEvent = std::function<void(bool CheckTime)>;
// Scroll the view of the mode so that item Index of List (a slide, layer or track list) is visible.
using TScrollToItemEvent = std::function<void(TObject *List, int32_t Index)>;

using TLayerTrackList = std::vector<std::unique_ptr<TLayerTrack>>;
using TMusicTrackList = std::vector<std::unique_ptr<TMusicTrack>>;

class TTimeLineModel : public TObject
{
public:
    TTimeLineModel();
    ~TTimeLineModel() override;

    TFrameList *FrameList() const { return FFrameList.get(); }
    TlayersList *LayersList() const { return FLayersList.get(); }
    TlayersList *VideoLayersList() const { return FVideoLayersList.get(); }
    TTrackList *TrackList() const { return FTrackList.get(); }
    TTrackList *RecordsTrackList() const { return FRecordsTrackList.get(); }
    TTimeLineMode Mode() const { return FMode; }
    void SetMode(TTimeLineMode v) { FMode = v; }
    // The slide list's LastSelectIndex.
    int32_t FrameIndex() const;
    void SetFrameIndex(int32_t v);

    // Selection
    void SelectFrame(int32_t Index, bool CallEvent, bool MoveToFrame);
    void SelectEffect(int32_t Index, bool CallEvent);
    void SelectLayer(int32_t Index);
    void SelectVideoLayer(int32_t Index);
    void SelectMusic(int32_t Index);
    void SelectRecord(int32_t Index);
    bool SelectAll();
    bool DeselectAll(int32_t IgnoreIndex);
    void DeselectLayers(int32_t IgnoreIndex);
    void LayersDeselect(int32_t IgnoreIndex);
    void DeselectVideoLayers(int32_t IgnoreIndex);
    void DeselectTracks();
    int32_t IsSelect() const;
    int32_t IsTransitionSelect() const;
    int32_t IsLayersSelect() const;
    int32_t IsVideoLayersSelect() const;
    int32_t IsTracksSelect() const;
    int32_t IsRecordsSelect() const;
    int32_t IsTrackListSelect(const TTrackList *TrackList) const;
    TFrame *FirstSelectFrame() const;
    TLayerTrack *FirstSelectLayer() const;
    TVideoLayerTrack *FirstSelectVideoLayer() const;
    void ScrollToFrame(int32_t Index);
    // Selects one slide the way the views do: the others are unselected quietly (unless
    // FLockDeselectAll), the slide's select event fires when CallEvent, and the slide becomes the
    // anchor of a Shift range.
    void ViewSelectFrame(int32_t Index, bool CallEvent, bool MoveToFrame);
    // While set, selecting a slide keeps the others selected (editing code sets and restores it).
    bool FLockDeselectAll = false;

    // Slides
    TFrame *AddEmptyFrame();
    int32_t AddFrame(TFrame *Frame);
    TFrame *InsertEmptyFrame(int32_t Index);
    int32_t InsertFrame(int32_t Index, TFrame *Frame);
    bool DelFrame(TFrame *Frame);
    bool DelFrame(int32_t Index);
    bool ClearSelection();
    bool Clear();
    bool MoveFrame(int32_t OldIndex, int32_t NewIndex, bool UpdateComponent);
    // Moves the selected slides as a group; always false.
    bool MoveSelection(int32_t OldIndex, int32_t NewIndex);
    // Start of the slide on the time line: the lengths before it less the transitions' halves.
    double GetPreviusDuration(const TFrame *Frame) const;

    // Layers and tracks over time. The list arguments are this model's layer or track lists.
    void DelLayersToFrame(TlayersList *LayerLayers, int32_t Index);
    void DelLayersToFrame(TlayersList *LayerLayers, TFrame *Frame);
    void DelLayersToTimeInterval(TlayersList *LayerLayers, int32_t TimeStart, int32_t TimeEnd, bool FlagMove,
                                 int64_t TimeTransition);
    void DelTracksToTimeInterval(TTrackList *LayerTracks, int32_t TimeStart, int32_t TimeEnd, bool FlagMove,
                                 int64_t TimeTransition);
    void MoveLayers(TlayersList *LayerLayers, int64_t TimeStart, int64_t TimeMove);
    void MoveLayers(TlayersList *LayerLayers, int64_t TimeStart, int64_t TimeEnd, int64_t TimeMove);
    void MoveLayers(TlayersList *LayerLayers, int64_t TimeStart, int64_t TimeEnd, double SpeedOld,
                    double SpeedNew);
    void MoveTracks(TTrackList *LayerTracks, int64_t TimeStart, int64_t TimeMove);
    void MoveTracks(TTrackList *LayerTracks, int64_t TimeStart, int64_t TimeEnd, int64_t TimeMove);
    void MoveTracks(TTrackList *LayerTracks, int64_t TimeStart, int64_t TimeEnd, double SpeedOld,
                    double SpeedNew);
    void ExtractLayersToInterval(TlayersList *LayerLayers, TLayerTrackList *List, int64_t TimeStart,
                                 int64_t TimeEnd);
    void ExtractTracksToInterval(TTrackList *LayerTracks, TMusicTrackList *List, int64_t TimeStart,
                                 int64_t TimeEnd);
    void ExtractTracksToInterval(TTrackList *LayerTracks, int32_t FrameID, TMusicTrackList *List,
                                 int64_t TimeStart, int64_t TimeEnd);
    // Put extracted items back (List is emptied), fitting them onto free levels.
    void BackMoveLayers(TlayersList *LayerLayers, TLayerTrackList *List, bool &ChangeMaxLevel);
    void BackMoveTracks(TTrackList *LayerTracks, TMusicTrackList *List, bool &ChangeMaxLevel);

    // Level housekeeping of a row of layers or tracks.
    static void LayersIncLevel(TlayersList *Layers, int32_t StartLevel, bool OnlyStartLevel,
                               int64_t TimeMore);
    static void LayersDelLevel(TlayersList *Layers, int32_t DelLevel, bool BreakExistLayersToLevel);
    static void TracksIncLevel(TTrackList *Tracks, int32_t StartLevel, bool OnlyStartLevel, int64_t TimeMore);
    static void TracksDelLevel(TTrackList *Tracks, int32_t DelLevel, bool BreakExistTracksToLevel);

    TOnBeforeMoveFrameEvent OnBeforeMoveFrame;
    TOnDelLayerEvent OnBeforeDelLayer;
    // Hooks for the control's views.
    TInvalidateEvent OnInvalidate;
    TNotifyEvent OnUpdateHorizScrollBar;
    TNotifyEvent OnUpdateVertScrollBar;
    TNotifyEvent OnCloseEditor;
    TScrollToItemEvent OnScrollToItem;
    // The slide a view selection made the anchor of a Shift range.
    std::function<void(int32_t Index)> OnFrameAnchor;

private:
    void Repaint(bool CheckTime = true);
    void UpdateHorizScrollBar();
    void UpdateVertScrollBar();
    void CloseEditor();
    void ScrollTo(TObject *List, int32_t Index);
    void ViewSelectItem(TlayersList *Layers, TTrackList *Tracks, int32_t Index, bool DeselectLayerLists);
    void SelectOnly(TlayersList *Layers, TTrackList *Tracks, int32_t Index);
    void MoveOneFrame(int32_t From, int32_t To);
    void DeleteLayer(TlayersList *Layers, int32_t Index);
    // Raises an item off conflicting levels; returns the level it opened, or -1.
    int32_t FitLayer(TlayersList *Layers, TLayerTrack *Layer);
    int32_t FitTrack(TTrackList *Tracks, TMusicTrack *Track);

    std::unique_ptr<TFrameList> FFrameList;
    std::unique_ptr<TlayersList> FLayersList;
    std::unique_ptr<TlayersList> FVideoLayersList;
    std::unique_ptr<TTrackList> FTrackList;
    std::unique_ptr<TTrackList> FRecordsTrackList;
    TTimeLineMode FMode = tlmStoryBoard;
};
