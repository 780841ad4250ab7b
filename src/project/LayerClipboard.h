#pragma once
// Layer tracks and music or voice tracks on the clipboard: "LayerItem" elements under a
// "CutLayer" root and "TrackItem" elements under a "CutMusic" root of a project stream.
#include <cstdint>

class TElementDocXML;
class TLayerTrack;
class TMusicTrack;
class TProjectStream;
class TTrackList;
class TVyqLayer;
class TVyqProjectView;
class TVyqView;
class TlayersList;

// What a paste needs of the timeline control: its lists, its time cursor and, for showing the
// pasted item, its row geometry (pixels) and scrolling. The control implements it.
class TClipboardTimeline
{
public:
    enum TRow { rowTime, rowLayers, rowVideoLayers, rowMusic };

    virtual ~TClipboardTimeline() = default;
    virtual TlayersList *LayersList() = 0;
    virtual TlayersList *VideoLayersList() = 0;
    virtual TTrackList *TrackList() = 0;
    virtual TTrackList *RecordsTrackList() = 0;
    virtual int64_t TimePosition() const = 0;

    virtual int32_t RowTop(TRow Row) const { return (void)Row, 0; }
    virtual int32_t RowHeight(TRow Row) const { return (void)Row, 0; }
    virtual void SetRowHeight(TRow Row, int32_t Height) { (void)Row, (void)Height; }
    virtual int32_t Height() const { return 0; }
    virtual int32_t ScrollPosition() const { return 0; }
    virtual void SetScrollPosition(int32_t Position) { (void)Position; }
    // The vertical scroll bar's change event, when one is set.
    virtual void ScrollBarChanged() {}
    virtual void Resize() {}
};

// Appends one "LayerItem"; with ActiveOnly only the active layer of the first layer's document.
void CopyLayerTrackToStream(TLayerTrack *Track, TElementDocXML *Root, TProjectStream &Stream,
                            bool ActiveOnly);
bool StreamHasVideoLayerItem(TProjectStream &Stream);
// Creates the tracks and layers of every "LayerItem" at the time cursor; returns the number of
// layers created (0 for another root).
int32_t PasteLayerTracksFromStream(TProjectStream &Stream, TVyqView *View, TClipboardTimeline &TimeLine);
int32_t PasteLayerTracksFromStream(TProjectStream &Stream, TVyqProjectView *View,
                                   TClipboardTimeline &TimeLine);
// Next timeline layer ID for Layer, appended to Track with in and out times of 1000 ms.
void AddVyqLayerWithNewID(TLayerTrack *Track, TVyqLayer *Layer);
bool ClipboardHasLayers();

void CopyMusicTrackToStream(TMusicTrack *Track, TElementDocXML *Root, TProjectStream &Stream);
// Inserts the tracks of a "CutMusic" stream into List (the music or the voice list of TimeLine);
// returns how many were inserted.
int32_t PasteMusicTracksFromStream(TProjectStream &Stream, TClipboardTimeline &TimeLine, TTrackList *List);
