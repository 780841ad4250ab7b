#pragma once
// Copies of the selected layer tracks and music or voice tracks: onto the clipboard as a project
// stream, or duplicated on the timeline at once.
#include <QString>
#include <cstdint>

class TClipboardTimeline;
class TProjectStream;
class TTimeLineModel;
class TVyqView;

// Writes the selected text and picture tracks, then the selected video-layer tracks, each row in
// index order, under the root "CutLayer". False (the stream untouched) when none is selected.
bool WriteSelectedLayerTracks(TTimeLineModel &Model, TProjectStream &Stream);
// The selected music tracks, then the selected voice tracks, under the root "CutMusic".
bool WriteSelectedSoundTracks(TTimeLineModel &Model, TProjectStream &Stream);
// Puts the written stream on the clipboard; true only once the clipboard holds it.
bool PutStreamOnClipboard(TProjectStream &Stream);

// Frames of a GIF file; one that cannot be read counts as one.
int32_t GifFrameCount(const QString &FileName);

struct TLayerDuplicates {
    int32_t Made = 0;
    // The animated GIF that stopped the duplication for want of memory; empty when none did.
    QString RefusedGif;
};
// Each selected layer track gets a copy over the same time span on a free level of its row, with a
// new ID and fresh layers in View's first page; sources end deselected, copies selected. An
// animated GIF while the document's GIF frames take more than GifLimit bytes stops it all.
TLayerDuplicates DuplicateSelectedLayerTracks(TClipboardTimeline &TimeLine, TVyqView *View, int64_t GifLimit);

// Each selected music track gets a copy at its start on the next free level; each selected voice
// track a copy right behind it, the level-0 voice tracks after it moved right to make room. Sources
// are handled from the last index down; copies end selected. Returns the copies made; LastStart
// takes the start of the last one made.
int32_t DuplicateSelectedSoundTracks(TClipboardTimeline &TimeLine, int64_t &LastStart);
