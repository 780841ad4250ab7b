#pragma once
// The project's layers template text back into the preview document, and the packed empty template
// into it: the layer tracks are bound to the restored layers and the page takes the output frame.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>
#include <vector>

class TProjectVideoEditor;
class TTimeLineModel;
class TVideoItem;
class TVyqLayer;
class TVyqObject;
class TVyqProjectView;

// What the loads work on: the preview document, the timeline (current slide, layer tracks), the
// project (its stored template text, ratio and items) and the window's output frame and storyboard
// ratio.
struct TLayersTemplateTarget {
    TVyqProjectView *View = nullptr;
    TTimeLineModel *TimeLine = nullptr;
    TProjectVideoEditor *Project = nullptr;
    int32_t FrameWidth = 800;
    int32_t FrameHeight = 450;
    // The storyboard's width and height from its first clip (VideoWidth by VideoHeigth).
    TPoint StoryBoardRatio{0, 0};
    // The preview is cropping a layer: video and GIF pictures keep their shape on a page change.
    bool CropMode = false;
};

// The output size of a slide's item: its own media size with, for other items than video files,
// the height from the project's ratio (or else the storyboard's), then fitted into the limits: a
// video's short side into 720..2160, other items to 2160 high or at most 3840 wide.
TPoint TemplateFrameSize(const TVideoItem &Item, TPoint ProjectRatio, TPoint StoryBoardRatio);

// Puts the project's stored template text into the document. Without a current slide and not
// Forced nothing happens. Pictures missing from their folders are looked for in CorrectPath. The
// layer tracks are bound to the loaded layers, or freed when the first page holds none (an empty
// text clears the document). A text that does not load is logged and answers false: the document,
// its layers and the tracks stay. A record whose ID has no layer raises EAssertionFailed
// "Layer not found". Then the page takes FrameWidth x FrameHeight and the current item its output
// size.
bool LoadLayersTemplateText(const TLayersTemplateTarget &Target, bool Forced, const QString &CorrectPath);

// Loads a packed template file (the empty template, a title) into the document, whose page then
// takes the frame size with its layers scaled along; empty on success, else the message key:
// "MSG_INF_FILE_NOT_FOUND" (the document is emptied to one page of the frame size),
// "MSG_ERR_FILE_NOT_READ_1" (the document did not load), "MSG_ERR_FILE_NOT_READ_2" (the container
// did not unpack). Folder, when given, receives the folder the file was unpacked into.
QString LoadTemplateFromFile(const TLayersTemplateTarget &Target, const QString &FileName,
                             QString *Folder = nullptr);

// The document into the project: its text, escaped, as the stored layers template (kept as it was
// when the document does not write) and, in either case, the layers parameters of View and TimeLine.
// Store answers false when the document did not write. It keeps where each layer's element lies in
// both texts, so that while one layer alone changes (a slider drag) StoreLayer rewrites only that
// layer's elements in place, which gives the same texts.
class TLayersTemplateStore
{
public:
    bool Store(TVyqProjectView &View, const TTimeLineModel &TimeLine, TProjectVideoEditor &Project);
    // Only Layer changed since the last store. A store of the whole document is made instead when
    // the document's layers are not those of the last store or the project's texts were replaced.
    bool StoreLayer(TVyqProjectView &View, const TTimeLineModel &TimeLine, TProjectVideoEditor &Project,
                    TVyqLayer &Layer);

private:
    struct TPart {
        const TVyqObject *Item = nullptr;
        int32_t Page = 0;
        int32_t Depth = 0;
        // Its number among the layers of GetVYQParamsLayers; 0 when it is no layer there.
        int64_t Number = 0;
        qsizetype TextStart = 0;
        qsizetype TextLength = 0;
        qsizetype ParamsStart = 0;
        qsizetype ParamsLength = 0;
    };
    bool Matches(TVyqProjectView &View, const TTimeLineModel &TimeLine,
                 const TProjectVideoEditor &Project) const;
    bool Remember(TVyqProjectView &View, const QString &Text, const QString &Params);

    bool FValid = false;
    const TVyqProjectView *FView = nullptr;
    const TProjectVideoEditor *FProject = nullptr;
    std::vector<TPart> FParts;
    QString FText;
    QString FParams;
};
