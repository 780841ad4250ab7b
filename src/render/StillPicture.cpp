// Still clips of an export: a photo, a title card, an animated GIF or an empty item prepared once
// as a picture of output size (with its crop, filters, censor areas, background and the effects that
// do not change over time, framed in the project's aspect), the GIF frame or title render of a time.
#include "src/render/StillPicture.h"
#include "src/render/FrmMainShared.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/SyncObjs.h"
#include "src/compose/FramePlacement.h"
#include "src/effects/Censors.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"
#include "src/media/PlayerImage.h"
#include "src/media/VideoLayerConverter.h"
#include "src/project/BlurredBackground.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/project/layers/VisibleLayerUpdate.h"
#include "src/render/ExportJob.h"
#include "src/render/RenderHost.h"
#include "src/render/ThreadOpenGLRender.h"
#include "src/render/Video.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// How long a still waits for the GPU filter thread before it goes on unfiltered.
using frmmain::FilterTimeoutMs;

int32_t R(double Value)
{
    return int32_t(Round(Value));
}

bool Positive(TPoint P)
{
    // A size or ratio counts as set when both parts are above zero; (0, 0) is the sign for unset
    // throughout this code.
    return P.X > 0 && P.Y > 0;
}

std::unique_ptr<TBitmap32> NewDraftBitmap()
{
    auto b = std::make_unique<TBitmap32>();
    b->SetResampler(std::make_unique<TDraftResampler>());
    return b;
}

void OpaqueBlack(TBitmap32 &B, int32_t W, int32_t H)
{
    // A negative size gives an empty bitmap instead of reaching SetSize.
    B.SetSize(std::max(W, 0), std::max(H, 0));
    B.Clear(0xFF000000u);
}

// The storyboard item of the clip: the slide whose index is the clip's tag.
TVideoItem *ClipItem(const TVideo &Video)
{
    TExportJob *host = Video.ParentForm;
    TTimeLineModel *timeLine = host != nullptr ? host->Source().TimeLine() : nullptr;
    TFrameList *slides = timeLine != nullptr ? timeLine->FrameList() : nullptr;
    // Null is an ordinary answer: the virtual tail clip carries the slide count as its tag and has
    // no item. Callers then fall back on the clip's own position, crop and angle.
    const int32_t tag = Video.Tag();
    if (slides == nullptr || tag < 0 || tag >= slides->Count())
        return nullptr;
    TFrame *slide = slides->GetFrame(tag);
    return slide != nullptr ? slide->DataPointer() : nullptr;
}

// The picture's natural size: the photo's, the title's, or the item's size.
TPoint NaturalSize(const TVideoItem *Item)
{
    // A null item passes both casts as null and ends as (0, 0).
    if (auto *photo = dynamic_cast<const TVideoItemPhoto *>(Item))
        return photo->PhotoSize;
    if (auto *title = dynamic_cast<const TVideoItemTitles *>(Item))
        return title->TitleSize;
    return Item != nullptr ? Item->Size : TPoint{0, 0};
}

bool IsDvdExport(TExportJob *Host)
{
    return Host != nullptr && Host->Sink().VideoWizardOpen() && Host->Sink().VideoWizardMode() == 4;
}

// The project's ratio, (0, 0) when a part is below 1.
TPoint ProjectRatio(TExportJob *Host)
{
    TProjectVideoEditor *editor = Host != nullptr ? Host->Source().Editor() : nullptr;
    const TPoint r = editor != nullptr ? editor->Ratio() : TPoint{0, 0};
    return Positive(r) ? r : TPoint{0, 0};
}

TPoint RoundedPageSize(const TFloatPoint &Page)
{
    return TPoint{R(Page.X), R(Page.Y)};
}

// The output frame rate, "30000/1001" or "25" alike; 30 when it does not read.
double OutputFps(const QString &Text)
{
    // "30000/1001" gives about 29.97. "25/0", or a part that is no number, gives 30. The answer
    // stays above zero, which matters because callers divide 1000 by it to get the length of a
    // frame in milliseconds.
    const qsizetype slash = Text.indexOf(QLatin1Char('/'));
    if (slash > 0) {
        const double num = StrToFloatDefAnySep(Text.left(slash), 0);
        const double den = StrToFloatDefAnySep(Text.mid(slash + 1), 0);
        return num > 0 && den > 0 ? num / den : 30;
    }
    const double fps = StrToFloatDefAnySep(Text, 30);
    return fps > 0 ? fps : 30;
}

void FillBackground(TBitmap32 &Canvas, const TVideo &Video)
{
    // Without a background colour the canvas is fully transparent, and what stays uncovered turns
    // black when PlaceInBitMap lays the picture over opaque black.
    Canvas.Clear(Video.FUseBackgroundColor ? Color32(Video.FBackgroundColor) : 0u);
}

// Cuts the picture to the crop rectangle, given in pixels of Crop.SrcSize.
void CropPicture(TBitmap32 &Picture, const TCropInfo &Crop)
{
    if (Crop.SrcSize.X <= 0 || Crop.SrcSize.Y <= 0 || Picture.Empty())
        return;
    // The picture may have been loaded at another size than the one the crop was drawn on, so the
    // rectangle is scaled first. With a SrcSize 4000 wide and a picture 2000 wide, X 1000 and W
    // 2000 cut 1000 pixels from column 500.
    const double fx = double(Picture.Width()) / Crop.SrcSize.X,
                 fy = double(Picture.Height()) / Crop.SrcSize.Y;
    compose::CutArea(Picture, Bounds(R(Crop.X * fx), R(Crop.Y * fy), R(Crop.W * fx), R(Crop.H * fy)), false);
}

using frmmain::GpuFilterWanted;

// The clip's noise reduction and sharpening; a GIF frame under the median filter is first brought
// into 1920 x 1080 (portrait 1080 x 1920).
void RunFilters(TExportJob &Form, const TVideo &Video, TBitmap32 &Picture, bool ShrinkForMedian)
{
    const TUpdateVideo &U = Video.UpdateVideo;
    TLayerFilters settings;
    settings.FSharpnessFilter = U.SharpnessFilter;
    settings.FNoiseReductionFilter = U.NoiseReductionFilter;
    // The picture can leave here smaller than it came. That does not upset a later crop, because
    // CropPicture scales its rectangle by the picture's size at that moment.
    if (ShrinkForMedian && U.NoiseReductionFilter.FilterType == nftMedian &&
        U.NoiseReductionFilter.MaxWindowSize >= 0) {
        const TSize s = MedianFilterSize(Picture.Width(), Picture.Height());
        if (s.cx != Picture.Width() || s.cy != Picture.Height())
            ResizeBitmap32(&Picture, s.cx, s.cy, true);
    }
    // One picture at a time on the filter thread.
    struct THold {
        // Enters the section when made and leaves it when destroyed, so an exception from the
        // filter call cannot leave the form's filter section held and block the next clip.
        TCriticalSection &C;
        explicit THold(TCriticalSection &A) : C(A) { C.Enter(); }
        ~THold() { C.Leave(); }
    } hold(Form.fCSFilters);
    // A false answer does not stop the clip: the picture goes on as it is, and the form is told
    // which clip went without its filters.
    if (!ImproveLayerFrame(Form.FThreadRGBFilters, settings, Picture, FilterTimeoutMs, {}, &Form.fRGBWork))
        Form.FilterLeftOut(frmmain::ClipMessageName(Video.FileName, Video.Tag()));
}

// What the framing of a still needs besides the picture.
struct TFraming {
    int32_t Tp = 1;
    TPositionInfo Position;
    TPoint Canvas{0, 0};      // modes 0 and 1
    int32_t NaturalWidth = 0; // mode 2: the width X, Y, Width and Height are measured on
    TPoint Ratio{0, 0};       // mode 2: the canvas's aspect; (0, 0) unset
    TPoint UnsetRatio{0, 0};  // mode 2: the aspect when Ratio is unset
    TPoint Frame{0, 0};
};

// Frames the picture on its canvas by the position mode; the canvas becomes the picture. Answers
// the rectangle the picture takes on the canvas.
TRect FramePicture(TBitmap32 &Picture, const TFraming &F, const TVideo &Video)
{
    // The picture is composed on a canvas of its own, which replaces it at the end. Mode 0 covers
    // the canvas and loses what hangs over, mode 2 puts the picture at the item's own place and
    // size, and any other mode fits it whole with margins.
    TBitmap32 canvas;
    canvas.SetResampler(std::make_unique<TDraftResampler>());
    TRect framed{};
    // Over a transparent canvas the picture's own alpha must stay.
    Picture.SetDrawMode(dmBlend);
    Picture.SetCombineMode(cmMerge);
    const int32_t w = Picture.Width(), h = Picture.Height();
    if (F.Tp == 2) {
        const TPoint ratio = Positive(F.Ratio) ? F.Ratio : F.UnsetRatio;
        // The canvas is as wide as the picture's natural width and as high as the ratio asks: 1600
        // wide at 16:9 makes 1600 x 900. X, Y, Width and Height are meant for this canvas.
        TPoint size{F.NaturalWidth, Positive(ratio) ? R(double(F.NaturalWidth) * ratio.Y / ratio.X) : 0};
        LimitVideoFrameSize(size, true, 3840, 2160, true);
        // The limit may have changed the height, so the width is worked out anew from it;
        // otherwise the canvas could drift from the project's aspect.
        if (Positive(F.Ratio))
            size.X = R(double(size.Y) / F.Ratio.Y * F.Ratio.X);
        if (!Positive(size))
            size = F.Frame;
        // Without a size of its own the picture is drawn at the size it already has.
        if (F.Position.Width > 0 && F.Position.Height > 0)
            ResizeBitmap32(&Picture, F.Position.Width, F.Position.Height, true);
        canvas.SetSize(size.X, size.Y);
        FillBackground(canvas, Video);
        canvas.Draw(F.Position.X, F.Position.Y, Picture);
        framed = Bounds(F.Position.X, F.Position.Y, Picture.Width(), Picture.Height());
        if (Positive(F.Ratio) && Positive(F.Frame)) {
            // The finished canvas is fitted into the frame, and the answered rectangle is scaled
            // with it. A canvas of 1600 x 900 in a frame of 1280 x 720 gives k 0.8, so a picture
            // from 100 to 900 is reported from 80 to 720.
            const TRect fit = compose::FitRect(size.X, size.Y, Rect(0, 0, F.Frame.X, F.Frame.Y));
            ResizeBitmap32(&canvas, fit.Width(), fit.Height(), false);
            const double k = double(fit.Width()) / size.X;
            framed = Rect(R(framed.Left * k), R(framed.Top * k), R(framed.Right * k), R(framed.Bottom * k));
        }
    } else {
        canvas.SetSize(F.Canvas.X, F.Canvas.Y);
        if (F.Tp == 0) {
            // A covering picture starts at or before the canvas's edge. On 1920 x 1080 a 4:3
            // picture becomes 1920 x 1440 and is drawn from y -180. The answer is cut to the
            // canvas, so it reports 0 to 1080 and not the hidden parts.
            const TPoint cover = compose::CoverSize(w, h, F.Canvas.X, F.Canvas.Y);
            ResizeBitmap32(&Picture, cover.X, cover.Y, true);
            FillBackground(canvas, Video);
            const int32_t x = R((F.Canvas.X - Picture.Width()) / 2.0),
                          y = R((F.Canvas.Y - Picture.Height()) / 2.0);
            canvas.Draw(x, y, Picture);
            IntersectRect(framed, Bounds(x, y, Picture.Width(), Picture.Height()), canvas.BoundsRect());
        } else {
            // Fit: the picture is brought to the size it takes in the canvas, so that the margins
            // the blur fills are those around it.
            framed = compose::FitRect(w, h, canvas.BoundsRect());
            ResizeBitmap32(&Picture, framed.Width(), framed.Height(), false);
            FillBackground(canvas, Video);
            // Integer halves: a difference of a single pixel gives a margin of 0 and no blur is
            // drawn for it.
            const bool margins =
                (canvas.Width() - Picture.Width()) / 2 > 0 || (canvas.Height() - Picture.Height()) / 2 > 0;
            if (Video.FUseBackgroundBlur && margins) {
                // The blur replaces the background colour just painted. It is laid on opaque
                // black, so what it leaves open shows black, and the picture is drawn after it to
                // stay on top.
                canvas.Clear(0xFF000000u);
                render::DrawClipBlurredMargins(Video, 1, Picture, canvas);
            }
            canvas.Draw(framed, Picture.BoundsRect(), Picture);
        }
    }
    Picture.Assign(canvas);
    return framed;
}

// The picture fitted into a BitMap of frame size on opaque black; answers the fit rectangle.
TRect PlaceInBitMap(TBitmap32 &BitMap, TBitmap32 &Picture, int32_t FrameW, int32_t FrameH, bool ClearAlways)
{
    // With ClearAlways false, a bitmap already of frame size keeps its old pixels outside the
    // fitted rectangle.
    if (BitMap.Width() != FrameW || BitMap.Height() != FrameH || ClearAlways)
        OpaqueBlack(BitMap, FrameW, FrameH);
    const TRect fit = compose::FitRect(Picture.Width(), Picture.Height(), BitMap.BoundsRect());
    // What the picture leaves transparent shows the black.
    Picture.SetDrawMode(dmBlend);
    if (!Picture.Empty())
        BitMap.Draw(fit, Picture.BoundsRect(), Picture);
    return fit;
}

bool TimeDependent(const TImageEffect &E)
{
    // Noise and jitter count as changing even when their own flag does not say so. Both effect
    // stacks of a still are split by this one test: what fails it is painted into the picture
    // once, what passes it is left for the single frames. Two different tests would apply an
    // effect twice or not at all.
    return E.isDinamic_ || dynamic_cast<const TAdditiveNoiseEffect *>(&E) != nullptr ||
           dynamic_cast<const TJitterEffect *>(&E) != nullptr;
}

bool IsRotation(const TImageEffect &E)
{
    return dynamic_cast<const TRotate90LeftEffect *>(&E) != nullptr ||
           dynamic_cast<const TRotate90RightEffect *>(&E) != nullptr ||
           dynamic_cast<const TRotate180Effect *>(&E) != nullptr;
}

} // namespace

namespace render
{

TPoint StillFramingCanvas(int32_t FrameW, int32_t FrameH, TPoint Ratio, bool Dvd, TPoint DvdRatio)
{
    // The disc's ratio comes before the project's. The height may differ from the frame's: 720
    // wide at 16:9 gives 720 x 405.
    if (Dvd && Positive(DvdRatio))
        return TPoint{FrameW, R(double(FrameW) / DvdRatio.X * DvdRatio.Y)};
    if (!Positive(Ratio))
        return TPoint{FrameW, FrameH};
    // The full frame width is tried first. On 1920 x 1080 a 4:3 ratio would need a height of 1440,
    // so the height rules and the canvas is 1440 x 1080; 2:1 fits and gives 1920 x 960. The height
    // is cut to whole pixels for the test, so a mere fraction over the frame still counts as
    // fitting.
    const int64_t h = Trunc(double(FrameW) / Ratio.X * Ratio.Y);
    if (h > FrameH)
        return TPoint{R(double(FrameH) / Ratio.Y * Ratio.X), FrameH};
    return TPoint{FrameW, R(double(FrameW) / Ratio.X * Ratio.Y)};
}

void LimitStillSize(TBitmap32 &Picture, TPoint Ratio)
{
    // Height alone sets off the limit: 8000 x 2000 passes unchanged.
    if (Picture.Height() <= 2160)
        return;
    TPoint size{Picture.Width(), Picture.Height()};
    LimitVideoFrameSize(size, true, 3840, 2160, true);
    // The width follows from the limited height, so a height of 2160 at 16:9 gives 3840 and the
    // ratio holds after rounding.
    if (Positive(Ratio))
        size.X = R(double(size.Y) / Ratio.Y * Ratio.X);
    ResizeBitmap32(&Picture, size.X, size.Y, true);
}

void UpscaleStillToFrame(TBitmap32 &Picture, int32_t FrameW, int32_t FrameH)
{
    const int32_t w = Picture.Width(), h = Picture.Height();
    // A picture that already reaches the frame on one side is left alone.
    if (w <= 0 || h <= 0 || w >= FrameW || h >= FrameH)
        return;
    // The side that lacks fewer pixels is brought to the frame and the other follows in
    // proportion. 640 x 480 in 1920 x 1080 lacks 480 less than 1080, that is 600, in height and
    // 1280 in width, so it becomes 1440 x 1080.
    if (FrameH - h < FrameW - w)
        ResizeBitmap32(&Picture, R(double(FrameH) / h * w), FrameH, true);
    else
        ResizeBitmap32(&Picture, FrameW, R(double(FrameW) / w * h), true);
}

TPoint PanZoomLoadBound(TFloatRect Bgn, TFloatRect End, int32_t FrameW, int32_t FrameH, int32_t Angle)
{
    constexpr int32_t Largest = 11520;
    // The windows are fractions of the picture, and the smaller of the first and last decides, as
    // there the fewest pixels fill the frame. A window 0.25 wide on a frame 1920 wide asks for a
    // picture 7680 wide.
    const double w = std::min(Bgn.Right - Bgn.Left, End.Right - End.Left);
    const double h = std::min(Bgn.Bottom - Bgn.Top, End.Bottom - End.Top);
    const auto side = [](double Frame, double Part) {
        // The small amount taken off before rounding up keeps a floating point rest, as in
        // 3840.0000001, from asking for one pixel more. A window with no width or height gets the
        // largest bound instead of a division by zero.
        return Part > 0 && Frame > 0 ? int32_t(std::min<double>(Largest, std::ceil(Frame / Part - 1e-3)))
                                     : Largest;
    };
    TPoint bound{side(FrameW, w), side(FrameH, h)};
    // The window's parts are of the turned picture.
    if (Angle == 90 || Angle == 270)
        std::swap(bound.X, bound.Y);
    return bound;
}

bool ShrinkStillToFit(TBitmap32 &Picture, TPoint Bound)
{
    const int32_t w = Picture.Width(), h = Picture.Height();
    // False means that the picture was left as it was: it is empty, the bound is unset, or it
    // already fits.
    if (w <= 0 || h <= 0 || Bound.X <= 0 || Bound.Y <= 0 || (w <= Bound.X && h <= Bound.Y))
        return false;
    // One scale serves both sides, so the shape stays: 8000 x 6000 within 3840 x 2160 takes 0.36
    // and becomes 2880 x 2160. A very thin picture keeps at least one pixel on each side.
    const double scale = std::min(double(Bound.X) / w, double(Bound.Y) / h);
    const int32_t nw = std::max(1, R(w * scale)), nh = std::max(1, R(h * scale));
    // One pixel that is not opaque is enough to rule out the short cut below, which reads the
    // pixels in a format that ignores alpha and would lose the transparency.
    bool opaque = true;
    for (int32_t y = 0; y < h && opaque; ++y) {
        const TColor32 *line = Picture.ScanLine(y);
        for (int32_t x = 0; x < w; ++x)
            if (AlphaComponent(line[x]) != 0xFF) {
                opaque = false;
                break;
            }
    }
    if (!opaque)
        return ResizeBitmap32(&Picture, nw, nh, true);
    // The pixels seen as an opaque picture: the smooth scale then needs no converted copy.
    const QImage whole(reinterpret_cast<const uchar *>(Picture.Bits()), w, h, qsizetype(w) * 4,
                       QImage::Format_RGB32);
    // The source image only borrows the bitmap's pixels, so the scaled copy has to be finished
    // before SetSize below gives the bitmap new memory. A null result or one of another size goes
    // to the ordinary resize while those pixels are still there.
    const QImage small = whole.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (small.isNull() || small.width() != nw || small.height() != nh)
        return ResizeBitmap32(&Picture, nw, nh, true);
    Picture.SetSize(nw, nh);
    for (int32_t y = 0; y < nh; ++y)
        std::memcpy(Picture.ScanLine(y), small.constScanLine(y), size_t(nw) * 4);
    Picture.Changed();
    return true;
}

bool DrawClipBlurredMargins(const TVideo &Video, int32_t Tp, const TBitmap32 &Picture, TBitmap32 &Target)
{
    TBlurInfo blur;
    blur.UseBackgroundBlur = Video.FUseBackgroundBlur;
    blur.BlurRadius = Video.FBlurRadius;
    blur.BlurScale = Video.FBlurScale;
    blur.BlurFlip = Video.FBlurFlip;
    blur.BlurTransparent = Video.FBlurTransparent;
    // The answer tells whether margins were drawn; UpdateGifFrame places its frame in the plain
    // way when they were not.
    return compose::DrawBlurredMargins(blur, Tp, Picture, Target);
}

} // namespace render

// Prepares the clip's still in fixed stages: load, background, filters and censor areas, then turn
// and crop, then the effects that stay the same, then framing and the frame-size BitMap. Each
// stage works on what the one before left in BmpOrigPhoto, so the order shapes the picture.
void TVideo::LoadOrigPhoto()
{
    if (ParentForm == nullptr)
        return;
    // Held until the picture is complete. RenderTitleFrame, called below, must not take this lock
    // itself: a std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> photo(FPhotoLock);
    TExportJob &form = *ParentForm;
    TExportJob *host = &form;
    const int32_t fw = form.FFrameWidth, fh = form.FFrameHeight;

    // The item, its position and the aspects.
    BmpOrigPhoto = NewDraftBitmap();
    // Stays empty unless both attempts to read the file fail.
    PhotoFailure.clear();
    FAnimated = false;
    VYQ.reset();
    TVideoItem *item = ClipItem(*this);
    auto *title = dynamic_cast<TVideoItemTitles *>(item);
    if (title != nullptr)
        FAnimated = title->FAnimatedLayers;
    // The storyboard item's settings come first; the clip's own are used when no item belongs to
    // it.
    const TPositionInfo pos = item != nullptr ? item->PositionInfo : PositionInfo;
    const bool dvd = IsDvdExport(host);
    DVDRatio = dvd ? (host->Sink().DvdFormat16x9() ? TPoint{16, 9} : TPoint{4, 3}) : TPoint{1, 1};
    Ratio = ProjectRatio(host);
    // Without a project ratio the page size stands in for it, so the ratio can still be unset
    // after this when the page has no size either.
    if (!Positive(Ratio) && host != nullptr)
        Ratio = RoundedPageSize(host->Source().PageSize());
    const int angle = item != nullptr ? item->GetAngleRotate() : AngleRotate;
    const bool filters = GpuFilterWanted(UpdateVideo);
    TPoint loadSize{0, 0};
    if (!BitMap)
        BitMap = NewDraftBitmap();

    if (title != nullptr) {
        // A title: its document at the page size of the project's aspect, rendered at time 0.
        VYQ = VyqMake<TVyqView>();
        LoadTemplateIntoDocument(VYQ.get(), title->LayersData, title->VyqTempDir());
        // A title animates when its document carries the layers' animation text; nothing else sets
        // the item's flag before an export.
        title->FAnimatedLayers = !VYQ->UserData().isEmpty();
        FAnimated = title->FAnimatedLayers;
        TVyqFormatPrint *format = VYQ->Format();
        format->SetUnits(u_Px);
        format->SetDpi(96);
        const double w = fw, h = dvd ? Round(w / DVDRatio.X * DVDRatio.Y) : fh;
        const TPoint pr = ProjectRatio(host);
        TFloatPoint page = host != nullptr ? host->Source().PageSize() : TFloatPoint{float(w), float(h)};
        // The page is the largest one of the project's aspect within the frame. On 1920 x 1080 a
        // ratio of 2:1 gives 1920 x 960, and 1:1 gives 1080 x 1080.
        if (Positive(pr))
            page = w < h * pr.X / pr.Y ? TFloatPoint{float(w), float(w / pr.X * pr.Y)}
                                       : TFloatPoint{float(h * pr.X / pr.Y), float(h)};
        SetDocumentFormatSize(VYQ.get(), page.X, page.Y, false, false);
        LoadLayersAnimationFromString(VYQ.get(), VYQ->UserData(), item->Duration);
        const TPoint size = RoundedPageSize(format->Size());
        // At least one pixel each way, as a page may round to nothing.
        BmpOrigPhoto->SetSize(std::max(size.X, 1), std::max(size.Y, 1));
        // At time 0 this paints the bare page and returns; the framing further down is then done
        // here, as for a photo.
        RenderTitleFrame(item->Duration, 0);
    } else if (FileName.isEmpty() || FVirtual) {
        // Nothing to show.
        OpaqueBlack(*BmpOrigPhoto, fw, fh);
        BitMap->Clear(0);
    } else {
        // A picture file, loaded no larger than needed.
        const TPoint orig = item != nullptr ? item->OrigSize : TPoint{0, 0};
        if (CropInfo.FApply) {
            // A crop is cut from the picture's natural size, not from one already fitted to the
            // frame.
            loadSize = NaturalSize(item);
        } else if (Positive(orig)) {
            // The picture is turned later, so a quarter turn swaps the sides of the box it must
            // fit. 4000 x 3000 in a frame of 1920 x 1080 loads as 1440 x 1080 upright; turned, the
            // box is 1080 x 1920 and it loads as 1080 x 810.
            const bool upright = angle == 0 || angle == 180;
            const int32_t bw = upright ? fw : fh, bh = upright ? fh : fw;
            loadSize = TPoint{R(double(bh) * orig.X / orig.Y), bh};
            if (loadSize.X > bw)
                loadSize = TPoint{bw, R(double(bw) * orig.Y / orig.X)};
        }
        BitMap->Clear(0);
        try {
            // The file's ending decides the reader, not its contents. A GIF reader that fails
            // throws, and the handler below tries the ordinary loader.
            if (QFileInfo(FileName).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0) {
                auto gif = std::make_unique<TGifReader>();
                if (!gif->LoadFromFile(FileName) || gif->ImageCount() < 1)
                    throw Exception(QStringLiteral("not a picture"));
                // A GIF of one frame goes on as a plain picture.
                FAnimatedGIF = gif->ImageCount() > 1;
                if (FAnimatedGIF) {
                    const TGifFrameInfo &first = gif->Frame(0);
                    FGifParams.Width = gif->Width();
                    FGifParams.Height = gif->Height();
                    FGifParams.ImageCount = gif->ImageCount();
                    // The file counts delays in hundredths of a second: 7 becomes 70 ms and a
                    // frame time of 70000 microseconds. A delay of 0 is taken as 40 ms. The first
                    // frame's delay stands for the whole animation.
                    FGifParams.DelayTime = first.DelayTime * 10 == 0 ? 40 : first.DelayTime * 10;
                    FGifParams.FlagTranspColor = first.Transparent;
                    // Red goes into the lowest byte, then green, then blue: red 255, green 128 and
                    // blue 0 make 255 + 32768 = 33023.
                    if (first.Transparent)
                        FGifParams.TranspColor32 = RedComponent(first.TranspColor) +
                                                   GreenComponent(first.TranspColor) * 256u +
                                                   BlueComponent(first.TranspColor) * 65536u;
                    FGifDurFrame = int64_t(FGifParams.DelayTime) * 1000;
                    LoadGif();
                    if (!BmpOrigPhoto || BmpOrigPhoto->Empty())
                        throw Exception(QStringLiteral("no GIF frame"));
                } else {
                    gif->RenderFrame(0, *BmpOrigPhoto);
                    if (Positive(orig))
                        ResizeBitmap32(BmpOrigPhoto.get(), orig.X, orig.Y, false);
                }
            } else {
                TPoint bound{-1, -1};
                if (CropInfo.FApply && Positive(orig))
                    bound = orig;
                else if (PanZoomInfo.Apply)
                    bound = TPoint{11520, 11520};
                else if (pos.Tp == 1 && Positive(loadSize))
                    bound = loadSize;
                // A pan-zoom's picture is read at no more than its smallest window needs.
                const bool fitted = PanZoomInfo.Apply && !CropInfo.FApply;
                // The bound is meant for the picture as it lies in the file, before TurnQuarter,
                // which is why the angle goes in.
                const TPoint fit =
                    render::PanZoomLoadBound(PanZoomInfo.RectBgn, PanZoomInfo.RectEnd, fw, fh, angle);
                const QString error =
                    fitted ? LoadPictureFitted(BmpOrigPhoto.get(), FileName, fit.X, fit.Y)
                           : LoadPictureToBitmap32(BmpOrigPhoto.get(), FileName, bound.X, bound.Y);
                // An empty picture without an error text fails too; the handler then supplies a
                // text of its own.
                if (!error.isEmpty() || BmpOrigPhoto->Empty())
                    throw Exception(error);
                // A pan-zoom needs the picture no larger than its smallest window at the frame's size.
                if (fitted)
                    render::ShrinkStillToFit(*BmpOrigPhoto, fit);
                // Left until after the filters when there are any, so that they run on the smaller
                // picture.
                if (!CropInfo.FApply && !PanZoomInfo.Apply && pos.Tp == 1 && Positive(loadSize) && !filters)
                    render::UpscaleStillToFrame(*BmpOrigPhoto, fw, fh);
            }
            // The background under a transparent picture.
            if (FUseBackgroundColor || FUseBackgroundBlur) {
                // The picture is drawn over the chosen colour, or over black when there is only
                // blur, and made opaque. Later stages then no longer meet its transparency.
                TBitmap32 under(BmpOrigPhoto->Width(), BmpOrigPhoto->Height());
                under.Clear(FUseBackgroundColor ? Color32(FBackgroundColor) : 0xFF000000u);
                BmpOrigPhoto->SetDrawMode(dmBlend);
                under.Draw(0, 0, *BmpOrigPhoto);
                under.ResetAlpha();
                BmpOrigPhoto->Assign(under);
            }
            if (filters) {
                RunFilters(form, *this, *BmpOrigPhoto, false);
                if (pos.Tp == 1 && Positive(loadSize))
                    render::UpscaleStillToFrame(*BmpOrigPhoto, fw, fh);
            }
            // Painted while the picture is still whole, ahead of the turn and the crop, and after
            // the filters, which so do not touch the areas. At 25 frames a second the time handed
            // over is 40 ms.
            if (FCensors != nullptr && FCensors->Active())
                FCensors->DrawCensure(*BmpOrigPhoto, 0, R(1000 / OutputFps(form.ConvertOO.FrameRate)), 0,
                                      false, false);
        } catch (const std::exception &E) {
            // The second attempt starts from a new bitmap, since the first may have stopped
            // halfway, and loads with no bound.
            BmpOrigPhoto = NewDraftBitmap();
            const QString again = LoadPictureToBitmap32(BmpOrigPhoto.get(), FileName, -1, -1);
            if (!again.isEmpty() || BmpOrigPhoto->Empty()) {
                if (AppLog != nullptr)
                    AppLog->LogI(QStringLiteral("TVideo.LoadOrigPhoto exception load file: ") + FileName);
                const QString first = QString::fromUtf8(E.what());
                // The text of the second attempt is preferred, then that of the first, then a
                // general one, so a failed picture has a reason that is not empty. The black frame
                // below lets the clip go on.
                PhotoFailure = !again.isEmpty()   ? again
                               : !first.isEmpty() ? first
                                                  : QStringLiteral("not a picture");
                OpaqueBlack(*BmpOrigPhoto, fw, fh);
            }
        }
    }

    TRect framed = BmpOrigPhoto->BoundsRect();
    // Photos, titles and empty items are framed in the project's aspect (below).
    const bool framedKind = TypeItem == 0 || TypeItem == 2 || TypeItem == 4;
    if (title == nullptr) {
        // Pan-zoom works on the turned picture.
        if (PanZoomInfo.Apply) {
            // The windows were turned when the clip list was filled, so the picture has to be
            // turned before it is shared.
            compose::TurnQuarter(*BmpOrigPhoto, angle);
            if (FAnimatedGIF || !framedKind) {
                // A copy is shared here, because BmpOrigPhoto is still worked on at full size
                // below.
                BmpPhotoPanZoom = TThreadOpenGLRender::SharedPicture(*BmpOrigPhoto);
            } else {
                // Every frame is drawn from the shared picture, so it takes the pixels. What follows
                // only sizes the frame's effects, and framing sizes the picture by the frame, not
                // by itself: a small stand-in of its shape does, and is dropped at the end.
                const int32_t w = BmpOrigPhoto->Width(), h = BmpOrigPhoto->Height(),
                              side = std::max({w, h, 1});
                BmpPhotoPanZoom = TThreadOpenGLRender::SharedPicture(std::move(*BmpOrigPhoto));
                BmpOrigPhoto->SetSize(std::max(1, w * 64 / side), std::max(1, h * 64 / side));
                BmpOrigPhoto->Clear(clBlack32);
            }
        }
        // The crop, then no more than 4K.
        if (CropInfo.FApply) {
            if (!Positive(Ratio))
                Ratio = loadSize;
            // Cropped before the limit, so only the part that is kept counts against it.
            CropPicture(*BmpOrigPhoto, CropInfo);
            render::LimitStillSize(*BmpOrigPhoto, Ratio);
            BmpOrigPhoto->SetResampler(std::make_unique<TDraftResampler>());
        }
    }

    // The effects that do not change over time, painted once.
    if (!EffectsData.isEmpty()) {
        // Two stacks come from the same data. This one paints the unchanging effects into the
        // picture now; FManagerEffect keeps the changing ones for the single frames.
        ManagerStaticEffect = std::make_unique<TVideoEffectsManager>();
        ManagerStaticEffect->VideoOverlayEffectPlayerFlag = false;
        ManagerStaticEffect->LoadFromString(EffectsData, true, false);
        // Copied before the loops below switch anything off, so that FManagerEffect starts from
        // the effects as they were loaded and makes its own selection later.
        FManagerEffect->CopyFrom(ManagerStaticEffect.get());
        for (auto &effect : ManagerStaticEffect->FImageEffects)
            if (TimeDependent(*effect))
                effect->Enabled = false;
        // Under a pan-zoom the picture has already been turned; a rotation effect would turn it a
        // second time.
        if (PanZoomInfo.Apply)
            for (auto &effect : ManagerStaticEffect->FSysEffects)
                if (IsRotation(*effect))
                    effect->Enabled = false;
        // Measured after the turn and the crop, because the effects are laid out on the picture as
        // it is at this point.
        const TPoint size{BmpOrigPhoto->Width(), BmpOrigPhoto->Height()};
        ManagerStaticEffect->Prepare(size);
        ManagerStaticEffect->SetEffectRect(BmpOrigPhoto->BoundsRect());
        if (TSysBCSHEffect *bcsh = ManagerStaticEffect->SysBCSHEffect()) {
            bcsh->Enabled = true;
            TBCSHValues v;
            if (item != nullptr) {
                // Automatic correction adds 20 to contrast and to saturation: a contrast of 10 is
                // painted as 30.
                const int32_t extra = item->UpdateVideo.AutoContrastAndSatur ? 20 : 0;
                v = TBCSHValues{item->UpdateVideo.Brightness, item->UpdateVideo.Contrast + extra,
                                item->UpdateVideo.Saturation + extra, item->UpdateVideo.Hue};
            }
            bcsh->SetValues(v);
        }
        ManagerStaticEffect->OnOutputPaint(*BmpOrigPhoto, true);
    } else {
        if (ManagerStaticEffect)
            ManagerStaticEffect->ClearEffects();
        FManagerEffect->ClearEffects();
    }

    // Framing in the project's aspect, for photos, titles and empty items.
    if (framedKind) {
        TFraming f;
        f.Tp = pos.Tp;
        f.Position = pos;
        // Uses the ratio as the crop stage may have completed it, so framing has to come after the
        // crop.
        f.Canvas = render::StillFramingCanvas(fw, fh, Ratio, dvd, DVDRatio);
        f.NaturalWidth = NaturalSize(item).X;
        f.Ratio = Ratio;
        TProjectVideoEditor *editor = host != nullptr ? host->Source().Editor() : nullptr;
        f.UnsetRatio = editor != nullptr ? TPoint{editor->VideoWidth, editor->VideoHeigth} : TPoint{fw, fh};
        f.Frame = TPoint{fw, fh};
        framed = FramePicture(*BmpOrigPhoto, f, *this);
    }

    // The picture at the frame size in BitMap.
    ResizeBitmap32(BmpOrigPhoto.get(), fw, fh, !dvd);
    BmpOrigPhoto->SetResampler(std::make_unique<TDraftResampler>());
    // Cleared in any case, so nothing of an earlier picture shows beside this one.
    const TRect fit = PlaceInBitMap(*BitMap, *BmpOrigPhoto, fw, fh, true);

    // The per-frame stack keeps only what changes over time.
    TRect effectRect = fit;
    // A title's effects span the width it takes on its canvas; their top and bottom stay those of
    // the fitted picture.
    if (title != nullptr) {
        effectRect.Left = framed.Left;
        effectRect.Right = framed.Right;
    }
    FManagerEffect->Prepare(TPoint{effectRect.Width(), effectRect.Height()});
    FManagerEffect->SetEffectRect(effectRect);
    // Its values are already in the picture. Left on, they would be applied again to every frame.
    if (TSysBCSHEffect *bcsh = FManagerEffect->SysBCSHEffect())
        bcsh->Enabled = false;
    // The counterpart of the static stack's selection: what was painted above is switched off
    // here, and the changing effects stay as they were.
    for (auto &effect : FManagerEffect->FImageEffects)
        if (!TimeDependent(*effect))
            effect->Enabled = false;
    for (auto &effect : FManagerEffect->FSysEffects)
        effect->Enabled = false;
    FManagerEffect->SetFPS(OutputFps(form.ConvertOO.FrameRate));
    if (TVideoOverlayEffect *overlay = FManagerEffect->VideoOverlayEffect();
        overlay != nullptr && overlay->Enabled) {
        overlay->FrameSize = TPoint{effectRect.Width(), effectRect.Height()};
        // As in the clip list, the request for a decoder may be refused. The overlay then runs by
        // the form's overlay length.
        overlay->SetUseDecoder(true);
        if (!overlay->UseDecoder())
            overlay->SetTimeLength(form.FVideoOverlayTimeLength);
    }

    // A still pan-zoom draws every frame from its shared picture: the ones at the frame size are
    // never read, and would hold two frames of memory for as long as the clip runs.
    if (title == nullptr && !FAnimatedGIF && BmpPhotoPanZoom && !BmpPhotoPanZoom->Empty()) {
        BmpOrigPhoto->SetSize(0, 0);
        BitMap->SetSize(0, 0);
    }

    // The crop is in the picture now: never twice.
    CropInfo.FApply = false;
}

void TVideo::UpdateGifFrame()
{
    try {
        // Nothing to do when no frames of an animation are held. Otherwise the steps of
        // LoadOrigPhoto are repeated on the raw frame due at FTimeStamp, since the frames are kept
        // unfiltered and uncropped.
        if (FGifFrames.empty() || ParentForm == nullptr)
            return;
        TExportJob &form = *ParentForm;
        const int32_t fw = form.FFrameWidth, fh = form.FFrameHeight;
        // A time before the start shows the first frame, and an index past the end stays on the
        // last.
        const int64_t t = std::max<int64_t>(FTimeStamp, 0);
        const int32_t i = std::clamp(GetGifFrameIndex(t), 0, int32_t(FGifFrames.size()) - 1);
        // Several output frames may fall on one GIF frame; BitMap then already holds it and the
        // costly steps are skipped.
        if (i == FOldGifFrameIndex)
            return;
        const TVideoItem *item = ClipItem(*this);
        const TPositionInfo pos = item != nullptr ? item->PositionInfo : PositionInfo;
        // The crop comes from the storyboard item because LoadOrigPhoto has cleared the flag in
        // the clip's own CropInfo. Taken from the clip, it would be lost from the second picture
        // on.
        const TCropInfo crop = item != nullptr ? item->CropInfo : CropInfo;

        if (!BmpOrigPhoto)
            BmpOrigPhoto = NewDraftBitmap();
        TBitmap32 &picture = *BmpOrigPhoto;
        // Worked on as a copy: the held frame has to stay as it was for the next round of the
        // animation.
        picture.Assign(*FGifFrames[size_t(i)]);
        picture.ResetAlpha();
        // Noted before the work is done, so a frame whose processing throws is not tried again
        // until another index comes up.
        FOldGifFrameIndex = i;
        ApplyGifTransparentColour(picture);

        if (GpuFilterWanted(UpdateVideo))
            RunFilters(form, *this, picture, true);
        if (FCensors != nullptr && FCensors->Active()) {
            FCensors->DrawCensure(picture, 0, R(1000 / OutputFps(form.ConvertOO.FrameRate)), 0, false, false);
        } else if (PanZoomInfo.Apply) {
            compose::TurnQuarter(picture, item != nullptr ? item->GetAngleRotate() : AngleRotate);
            // Pan-zoom draws from this shared picture, so it is replaced with each new frame. It
            // takes a copy, as the picture itself goes on through the steps below.
            BmpPhotoPanZoom = TThreadOpenGLRender::SharedPicture(picture);
        }
        if (crop.FApply)
            CropPicture(picture, crop);
        if (ManagerStaticEffect)
            ManagerStaticEffect->OnOutputPaint(picture, true);
        // Crop and filters may have left another size; from here on the frame size is counted on.
        ResizeBitmap32(&picture, fw, fh, true);

        // Only the covering mode needs a canvas of the project's aspect here. The other modes go
        // straight on to the placing below.
        if ((TypeItem == 0 || TypeItem == 2 || TypeItem == 4) && pos.Tp == 0) {
            TFraming f;
            f.Tp = 0;
            f.Canvas = render::StillFramingCanvas(fw, fh, Ratio, false, DVDRatio);
            f.Frame = TPoint{fw, fh};
            FramePicture(picture, f, *this);
        }
        if (!BitMap)
            BitMap = NewDraftBitmap();
        if (BitMap->Width() != fw || BitMap->Height() != fh)
            OpaqueBlack(*BitMap, fw, fh);
        // Without margins to blur the frame is placed as any other.
        if (!render::DrawClipBlurredMargins(*this, pos.Tp, picture, *BitMap))
            PlaceInBitMap(*BitMap, picture, fw, fh, false);
    } catch (const std::exception &) {
        // A frame that fails is logged and the export goes on with what BitMap holds by then.
        LogSwallowedException("TVideo.UpdateGifFrame");
    }
}

void TVideo::RenderTitleFrame(int64_t Duration, int64_t Time)
{
    // Time 0 paints only the bare page, and LoadOrigPhoto frames it. Any other time also does the
    // framing here, so BmpOrigPhoto then ends up as a finished canvas.
    if (!VYQ || ParentForm == nullptr)
        return;
    if (!BmpOrigPhoto)
        BmpOrigPhoto = NewDraftBitmap();
    TVyqView *view = VYQ.get();
    auto paint = [&] {
        // The previous and next times are kept in the clip from call to call; a call at time 0
        // sets both back to -1 so that the layers start afresh.
        VyqUpdateVisibleLayer(VYQ.get(), Time, FVyqPrevTime, FVyqNextTime, Duration,
                              FVyqUpdateVisibleLayerLock);
        // A document without pages prints nothing and leaves the bitmap transparent.
        if (view->Pages() != nullptr && view->Pages()->Count() > 0)
            if (auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0)))
                page->Print(BmpOrigPhoto.get());
    };
    if (Time == 0) {
        BmpOrigPhoto->Clear(0);
        FVyqPrevTime = -1;
        FVyqNextTime = -1;
        paint();
        return;
    }

    TExportJob &form = *ParentForm;
    TExportJob *host = &form;
    const int32_t fw = form.FFrameWidth, fh = form.FFrameHeight;
    TVideoItem *item = ClipItem(*this);
    auto *title = dynamic_cast<TVideoItemTitles *>(item);
    if (title != nullptr)
        FAnimated = title->FAnimatedLayers;
    const TPositionInfo pos = item != nullptr ? item->PositionInfo : PositionInfo;
    const TPoint page = RoundedPageSize(view->Format()->Size());
    // The call before left a framed canvas in this bitmap, so it is brought back to page size
    // before the page is printed.
    if (BmpOrigPhoto->Width() != page.X || BmpOrigPhoto->Height() != page.Y)
        BmpOrigPhoto->SetSize(std::max(page.X, 1), std::max(page.Y, 1));
    // Transparent parts of the page would otherwise show the previous frame.
    BmpOrigPhoto->Clear(0);
    paint();

    // The reference aspect: some containers take 4:3 when the project has none.
    const QString ext = form.ConvertOO.FileExt.toLower().remove(QLatin1Char('.'));
    // The first aspect that is set wins: the project's, then 4:3 for the three containers below or
    // the page's own for the rest, and last the frame's. The ending is compared in lower case
    // without its dot, so ".FLV" and "flv" are alike.
    TPoint ratio = ProjectRatio(host);
    if (!Positive(ratio))
        ratio = ext == QLatin1String("3gp") || ext == QLatin1String("flv") || ext == QLatin1String("swf")
                    ? TPoint{4, 3}
                    : page;
    if (!Positive(ratio))
        ratio = TPoint{fw, fh};
    const bool dvd = IsDvdExport(host);
    // The height that belongs to the full frame width: 1920 at 4:3 gives 1440, more than a frame
    // of 1080 holds.
    const int32_t referenceHeight = R(double(fw) / ratio.X * ratio.Y);
    if (!dvd)
        ResizeBitmap32(BmpOrigPhoto.get(), fw, referenceHeight, true);
    // A difference of one pixel is taken for rounding. A frame of 850 x 479 at 16:9 works out at
    // 478, and the canvas then takes 479, which avoids a line of background at the edge.
    TPoint canvas{fw, std::abs(referenceHeight - fh) <= 1 ? fh : referenceHeight};
    // The disc's own aspect replaces the reference: 720 wide gives a height of 405 at 16:9 and 540
    // at 4:3.
    if (dvd)
        canvas = host->Sink().DvdFormat16x9() ? TPoint{fw, R(fw / 16.0 * 9)} : TPoint{fw, R(fw / 4.0 * 3)};

    TFraming f;
    f.Tp = pos.Tp;
    f.Position = pos;
    f.Canvas = canvas;
    // Position and size in mode 2 are measured on the title's stored size, not on the page it was
    // printed at.
    f.NaturalWidth = title != nullptr ? title->TitleSize.X : fw;
    f.Ratio = ratio;
    f.UnsetRatio = ratio;
    f.Frame = TPoint{fw, fh};
    const TRect framed = FramePicture(*BmpOrigPhoto, f, *this);
    // The effects are only fitted to the title's new rectangle here; this method does not paint
    // them.
    if (ManagerStaticEffect && ManagerStaticEffect->IsActive().any()) {
        ManagerStaticEffect->Prepare(TPoint{framed.Width(), framed.Height()});
        ManagerStaticEffect->SetEffectRect(framed);
    }
}
