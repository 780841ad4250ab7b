#pragma once
// Saving the frame the preview shows, as the user sees it: the clip's picture with its effects,
// widened to the clip's display proportions, with the layer view's text and picture layers over it.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

class TBitmap32;
class TSaveDialog;
class TVideoItem;
class TVyqPage;

// The name the save dialog proposes: Prefix, a blank, the clip file's name without its folder and
// last extension, and the position as " (hh-mm-ss.zzz)".
QString ProposedFrameName(const QString &Prefix, const QString &ClipFile, int64_t PositionMs);

// The main window's frame-save dialog, as both frame-save commands show it: JPEG or BMP, and it asks
// before replacing a file.
void SetUpSaveFrameDialog(TSaveDialog &Dialog);

// B := Item's frame at PTS (microseconds into the file) at the source's own size, with its crop,
// rotation and effects as the preview composes them, but not yet widened to its proportions; a
// photo or slide gives its own picture. False when nothing could be decoded.
bool FrameAtSourceSize(const TVideoItem &Item, int64_t PTS, TBitmap32 &B);

// B becomes the frame as seen: widened to B's height x Aspect.X / Aspect.Y when the clip is turned
// or has proportions of its own (Aspect other than 1:1), then the layers of Page (may be null)
// printed over it; a title's layers are blended on. PageSize: the size the layers are placed at
// (the preview's frame); when B differs, they are printed there and the part over the picture,
// fitted and centred, is scaled onto B.
void FrameAsSeen(TBitmap32 &B, int32_t Rotation, TPoint Aspect, bool IsTitle, TVyqPage *Page,
                 TPoint PageSize = {0, 0});

// Writes B to FileName: a Windows bitmap for ".bmp" (any case), else in the format of the
// extension. Raises Exception when the extension is unknown or the file cannot be written whole.
void WriteFramePicture(const TBitmap32 &B, const QString &FileName);
