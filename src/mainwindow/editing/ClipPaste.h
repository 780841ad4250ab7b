#pragma once
// Storyboard clips pasted from a project stream: each "Item" becomes a clip of its kind, in front
// of the clip that was current or at the end. The stream is outside input: a kind this program
// does not write, a missing media file or a damaged element inserts nothing.
#include <QString>
#include <cstdint>

class TBitmap32;
class TProjectStream;
class TProjectVideoEditor;
class TVideoItem;

class TClipPasteHost
{
public:
    virtual ~TClipPasteHost() = default;
    // Before child Index of Count; false when the user cancelled.
    virtual bool Progress(int32_t Index, int32_t Count) { return (void)Index, (void)Count, true; }
    // A title card's layers drawn at the project's frame size into Bitmap.
    virtual void RenderTitle(TVideoItem &Item, TBitmap32 &Bitmap) { (void)Item, (void)Bitmap; }
    // The clip at Index was pasted (its thumbnail and icons follow).
    virtual void ClipPasted(int32_t Index) { (void)Index; }
};

struct TClipPaste {
    int32_t Inserted = 0;
    // The stream holds layers: the caller pastes it as layers.
    bool Layers = false;
    bool Cancelled = false;
    // What ended the paste early; empty when nothing failed.
    QString Error;
};

// Pastes the children of the stream's root in order: in front of the clip at Current (the pasted
// clips stay together there, whatever was passed over), or appended when Current is -1. The clips'
// pictures follow from a worker as after a load (the editor's SlidePicturesAfterLoad).
TClipPaste PasteClipsFromStream(TProjectStream &Stream, TProjectVideoEditor &Editor, int32_t Current,
                                TClipPasteHost &Host);
