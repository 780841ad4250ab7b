#pragma once
// The picture and icon flags of one slide, built from a copy of its item's settings: the frame at
// a clip's cut start (or a still item's picture) with its colour values, display ratio, crop or
// pan-zoom start, censor areas, colour correction, rotation, flips and effects, placed on the
// first page of its layer document, the page's layers printed over it, on a canvas of the
// storyboard's shape. The layer document is loaded and printed on the main thread; the rest runs
// on the caller's thread.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "src/project/VideoItem.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TBitmap32;
class TCensors;
class TQorvQtEffects;
class TVideoEffectsManager;
class TVyqPage;
class TVyqProjectView;

// Every setting of an item that its slide picture reads, with what the main window gives, copied
// on the main thread so that the picture is made while the item goes on being edited.
struct TItemPreviewSettings {
    TItemPreviewSettings();
    ~TItemPreviewSettings();
    TItemPreviewSettings(TItemPreviewSettings &&) noexcept;
    TItemPreviewSettings &operator=(TItemPreviewSettings &&) noexcept;

    int32_t FID = -1;
    int32_t TypeItem = 0;
    TUpdateVideo UpdateVideo;
    TColor BackgroundColor = 0;
    bool UseBackgroundColor = false;
    // Null when the item has no censor areas.
    std::unique_ptr<TCensors> Censors;
    TPoint Size{0, 0};
    TPoint OrigSize{0, 0};
    TPositionInfo PositionInfo;
    TCropInfo CropInfo;
    TPanZoomInfo PanZoomInfo;
    TBlurInfo BlurInfo;
    QString LayersData;
    QString VyqTempDir;
    QString EffectsData;
    QString EffectsQtData;
    bool HasAudioFiles = false;
    bool Mute = false;
    // Video files.
    QString VideoFile;
    TPoint VideoSize{0, 0};
    TPoint DARUserInfo{0, 0};
    TPoint DARInfo{0, 0};
    double FrameDuration = 0; // ms
    int64_t CutBegin = 0;     // ms
    int64_t CutEnd = 0;
    int32_t MetaAngleRotate = 0;
    // Photos, slides and title cards: the picture file, and a copy that draws the item's own
    // picture (null for the kinds that make none).
    QString PictureFile;
    TPoint PhotoSize{0, 0};
    std::unique_ptr<TVideoItem> PictureCopy;
    // The main window's values.
    TPoint ProjectRatio{0, 0};
    TPoint VideoFrameSize{0, 0};
    TPoint StoryBoardRatio{0, 0};
    TFloatPoint LayerViewFormatSize{0, 0};
};

// The settings of Item; main thread.
TItemPreviewSettings CopyItemPreviewSettings(const TVideoItem &Item);

// The slide's icons, in the order the slide is given them.
struct TItemPreviewIcons {
    bool Effect = false;
    bool Rotate = false;
    bool Sound = false;
    bool Improve = false;
    bool Cut = false;
    bool Speed = false;
    bool Crop = false;
    bool Text = false;
    bool Mute = false;
    bool PanZoom = false;
    bool operator==(const TItemPreviewIcons &) const = default;
};

// The icons that follow from the settings alone, with the item's effect stack loaded in Stack.
// Cut, speed, crop and text are left false; rendering sets them.
TItemPreviewIcons ItemPreviewSettingsIcons(const TItemPreviewSettings &S, const TVideoEffectsManager &Stack);

// The decoder's filter text of a clip's colour values (contrast and saturation 20 higher with
// AutoContrastAndSatur).
QString PreviewVideoFilters(const TUpdateVideo &U);
// Pan-zoom start rectangle (a 1:1 cut of Base-relative fractions) or crop of Picture; with
// CropToSource a crop first brings the picture to the crop's source size.
void CutPreviewPicture(TBitmap32 &Picture, const TItemPreviewSettings &S, bool FlipH, bool FlipV, int32_t R,
                       TPoint Base, bool CropToSource);
// A picture wider than 3840 is scaled to that width, aspect kept.
void LimitPreviewWidth(TBitmap32 &Picture);
// The height a display ratio gives: DARUserInfo when both terms are set and it is not 1:1,
// else DARInfo on the same terms; the picture is left when neither applies.
void ApplyPreviewDisplayRatio(TBitmap32 &Picture, TPoint DARUserInfo, TPoint DARInfo);
// A picture with transparency drawn over an opaque background.
void PutOnBackground(TBitmap32 &Picture, TColor32 Background);
// Places Picture on Page (its size is the page's) by the position mode, over the page's
// background; Picture then holds the page. Ratio: the project's ratio or the frame size.
// Offset receives where the picture went in modes 0 and 2 (for the fit mode its rectangle's
// corner).
void PlacePreviewOnPage(TBitmap32 &Picture, TBitmap32 &Page, const TItemPreviewSettings &S, TPoint Ratio,
                        TPoint *Offset = nullptr);
// Picture drawn scaled, centred, on a canvas of StoryBoardRatio filled with Background.
void PutOnStoryBoardCanvas(TBitmap32 &Picture, TPoint StoryBoardRatio, TColor32 Background);

// Runs a call on the main thread and waits for it.
using TMainThreadCall = std::function<void(const std::function<void()> &)>;
// Draws the item's own picture on the main thread when the settings carry no copy that can.
using TItemPictureSource = std::function<void(int32_t FID, TBitmap32 &Picture)>;

// Makes slide pictures one at a time; keeps its decoder-side state, layer view and colour
// correction between them. Free it on the main thread.
class TItemPreviewRenderer
{
public:
    TItemPreviewRenderer(TMainThreadCall RunOnMain, TItemPictureSource PictureSource);
    ~TItemPreviewRenderer();
    TItemPreviewRenderer(const TItemPreviewRenderer &) = delete;
    TItemPreviewRenderer &operator=(const TItemPreviewRenderer &) = delete;

    // The slide picture of S with its icons; raises on a failure.
    std::unique_ptr<TBitmap32> Render(const TItemPreviewSettings &S, TItemPreviewIcons &Icons);

private:
    void RenderVideo(const TItemPreviewSettings &S, TVideoEffectsManager &Stack, TItemPreviewIcons &Icons,
                     TBitmap32 &Paint);
    void RenderStill(const TItemPreviewSettings &S, TVideoEffectsManager &Stack, TItemPreviewIcons &Icons,
                     TBitmap32 &Paint);
    void ApplyColourCorrection(const TItemPreviewSettings &S, TBitmap32 &Paint);
    // Main thread: the item's layers into the view; the page as the picture's pages are prepared.
    void LoadTemplate(const TItemPreviewSettings &S);
    TVyqPage *FirstPage() const;
    // Whether printing the first page changes a picture under it: a layer, or a fill that paints.
    // A page that does not is left unprinted, which spares the main thread a print at full size.
    bool PageDrawsOver() const;
    void PrintPage(TBitmap32 &Paint);
    int32_t TextLayers();

    TMainThreadCall FRunOnMain;
    TItemPictureSource FPictureSource;
    std::unique_ptr<TVyqProjectView> FVyq;
    std::unique_ptr<TQorvQtEffects> FEffectsQt;
};

// The frame of FileName shown at Time (microseconds) into Picture through the filter text; the
// cut start's own frame, the first one when seeking fails. False when nothing was decoded.
bool DecodePreviewFrame(const QString &FileName, int64_t Time, const QString &Filters, TBitmap32 &Picture);
// The file's duration in microseconds as its video streams give it: the first video stream's, else
// the last video stream's that has one, else the file's; -1 when it does not open.
int64_t PreviewVideoDuration(const QString &FileName);
