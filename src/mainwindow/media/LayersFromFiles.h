#pragma once
// Pictures and videos laid over the project as layers: each file becomes a picture layer of the
// preview's layer document with a track of its own on the layer or video-layer row, all of one call
// one undo step. Used by drops on the layer rows and by the add-video-layer commands.
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TMainForm;
class TObject;
class TVyqLayerPicture;
class TVyqPage;

// Bytes the frames of animated GIFs may take on the layer canvas, the new one's included.
constexpr int64_t GifFramesMemoryLimit = 800000000;

// Whether a GIF may join a canvas whose GIF frames take CanvasBytes: a still one always; an animated
// one while the canvas with its frames (counted from the file's header) stays within the limit; one
// whose header cannot be read never.
bool GifMayBeAdded(int64_t CanvasBytes, const QString &FileName);

// The layer's angle for a video recorded turned by Rotate degrees; other angles leave Current.
float LayerAngleForRotation(int32_t Rotate, float Current);

// A picture whose size the header did not tell (Reported 0 in either direction) is read: the
// layer's box keeps its width and takes the picture's proportions. An unreadable one keeps the box.
void FitLayerBoxToPicture(TVyqLayerPicture &Layer, TPoint Reported, const QString &FileName);

// A new picture layer of FileName on the preview document's first page with the shadow and outline
// every new picture starts with; null without a page.
TVyqLayerPicture *NewStyledPictureLayer(TMainForm &Form, const QString &FileName, bool Video);
// A picture layer on Page, 30 % of the page's size and centred, showing FileName (a video's
// frames when Video).
TVyqLayerPicture *NewPictureLayer(TVyqPage &Page, const QString &FileName, bool Video);
// The drop shadow and outline every new picture layer starts with, relative to its size.
void StyleNewPicture(TVyqLayerPicture &Layer);

// Each file a picture layer over the project from StartTime (ms) for 7 s.
void AddFilesToLayers(TMainForm &Form, const QStringList &FileNames, int64_t StartTime);
// Each video file a video layer from StartTime (ms) for the video's length; pictures and files
// without a video stream are passed over.
void AddFilesToVideoLayers(TMainForm &Form, const QStringList &FileNames, int64_t StartTime);
// The add-video-layer command: the user chooses videos, laid over the project at the position.
void AddVideoLayerCommand(TMainForm &Form, TObject *Sender);
