#pragma once
// Routines on the preview's layered document and around it that the main window and the render
// engine share: the page size change that keeps every layer's shape, lookups of layers and layer
// tracks by ID, and one frame of a video layer's file grabbed into a bitmap.
#include <QString>
#include <cstdint>

class TBitmap32;
class TLayerTrack;
class TTimeLineModel;
class TVyqImage;
class TVyqLayer;
class TVyqProjectView;
class TVyqView;
struct TLayerImproveData;
struct TVLCropInfo;

// Gives the document's format the page size NewWidth x NewHeight and fits the display scale to the
// control. Every layer keeps the width the page change gives it; its height follows its former
// shape or, for a video picture or an animated GIF, the shape of its picture. ProjectLoading (a
// project is being read) and CropMode (the preview crops a layer) make video and GIF pictures keep
// their former shape too.
void SetProjectViewFormatSize(TVyqProjectView *View, float NewWidth, float NewHeight, bool ProjectLoading,
                              bool CropMode);
// The same for a document held without a control: its display scale becomes 1.
void SetDocumentFormatSize(TVyqView *Document, float NewWidth, float NewHeight, bool ProjectLoading,
                           bool CropMode);

// The first layer, by page and then by layer order, whose ID is ID; none without a view.
TVyqLayer *FindProjectViewLayerByID(TVyqProjectView *View, int64_t ID);

// The first layer track, text and picture tracks before video layer tracks, whose own ID or the ID
// of one of its layer objects is ID; none without a model.
TLayerTrack *FindTimeLineLayerTrackByID(const TTimeLineModel *Model, int64_t ID);

// Decodes the frame of FileName at Time (microseconds; 0 or less: the first frame) into Target,
// with the pixel aspect corrected, the crop of CropInfo (scaled from its SrcSize to the picture)
// and the effects of EffectsData and colour settings of Improve (either may be empty/null); the
// effects see Time as their position unless it is NoTime (src/media/FFmpegOptions.h).
// Rotate receives the file's rotation tag (0 without one). AudioStreamCount receives the file's
// audio stream count, or -1 when it does not open; a missing file, an empty name or an Image that
// is not a video leaves it and Target untouched. A given Image learns its video size and, when
// unset, its duration and cut end.
void DecodeVideoLayerFrame(TVyqImage *Image, const QString &FileName, int64_t Time,
                           const TVLCropInfo &CropInfo, const QString &EffectsData,
                           const TLayerImproveData *Improve, TBitmap32 &Target, int32_t &AudioStreamCount,
                           int32_t &Rotate);
