/*
 * Turns one project item into its preview picture and the set of icons shown with it.
 * CopyItemPreviewSettings first lifts the item's values into a settings record, and the renderer
 * then works from that record. Render loads the item's effects, then takes a video path (decode a
 * frame, correct, cut, turn, paint effects, mirror) or a still path for photos, slides and titles,
 * and both end by combining the picture with the item's page and a storyboard canvas. The page
 * document and the colour-correction object are kept from one render to the next and reloaded or
 * cleared for each item. The document is touched only inside FRunOnMain calls, while most pixel
 * work stays on the calling thread.
 */
#include "src/preview/ItemPreviewRender.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/compose/FramePlacement.h"
#include "src/effects/Censors.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/QorvQtEffects.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"
#include "src/media/DecoderFactory.h"
#include "src/media/MediaEngineUtils.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/EditorUtils.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFileInfo>
#include <cmath>
#include <numbers>

namespace
{

constexpr TColor32 OpaqueBlack = 0xFF000000;
// The alpha byte is 0, so margins cleared with this colour stay transparent although they carry a
// grey value.
constexpr TColor32 CanvasGrey = 0x004B4B4B;
constexpr int32_t MaxPreviewWidth = 3840;

void LogInfo(const QString &Text)
{
    if (AppLog)
        AppLog->LogI(Text);
}

// Halves go to the even neighbour in the default rounding mode: 562.5 gives 562 and 607.5 gives
// 608. The worked sizes below depend on this.
int32_t RoundNear(double V)
{
    return int32_t(std::nearbyint(V));
}

bool Sized(TPoint P)
{
    return P.X > 0 && P.Y > 0;
}

// Looser than Sized: it rejects only zero sides, which is what the divisions by Ratio.X need.
bool RatioSet(TPoint R)
{
    return R.X != 0 && R.Y != 0;
}

// Contrast and saturation as the colour values count them.
TBCSHValues ColourValues(const TUpdateVideo &U)
{
    // The automatic switch adds 20 points on top of the user's values: a contrast of 10 becomes
    // 30, which PreviewVideoFilters writes as a factor of 1.3.
    const int32_t Auto = U.AutoContrastAndSatur ? 20 : 0;
    return {U.Brightness, U.Contrast + Auto, U.Saturation + Auto, U.Hue};
}

// Narrows to single precision before printing, with six decimals, so 1 is written as "1.000000".
QString Fixed6(double V)
{
    return QString::number(double(float(V)), 'f', 6);
}

// Takes quarter turns, with -90 as another way to say 270; for other angles the picture is left as
// it is.
void Rotate(TBitmap32 &Picture, int32_t Angle)
{
    if (Angle == 90)
        Picture.Rotate90();
    else if (Angle == 180)
        Picture.Rotate180();
    else if (Angle == 270 || Angle == -90)
        Picture.Rotate270();
}

// The stack returns null when it has no such effect, which counts as off.
bool FlipHOn(const TVideoEffectsManager &M)
{
    return M.FlipHEffect() && M.FlipHEffect()->Enabled;
}

bool FlipVOn(const TVideoEffectsManager &M)
{
    return M.FlipVEffect() && M.FlipVEffect()->Enabled;
}

// Carries out the flips that the stack is told to skip through IgnoreFlip. The callers run it
// after Rotate, so the mirror axes are those of the turned picture.
void Mirror(TBitmap32 &Picture, const TVideoEffectsManager &M)
{
    if (FlipHOn(M))
        Picture.FlipHorz();
    if (FlipVOn(M))
        Picture.FlipVert();
}

// Runs the stack on the picture as frame 0, over the whole picture.
void PaintStack(TVideoEffectsManager &M, TBitmap32 &Picture)
{
    if (Picture.Empty())
        return;
    // The effect rectangle and the frame index are set before painting because the stack is
    // created without knowing the picture; the rectangle must match its present size, which cuts
    // and turns change.
    M.SetEffectRect(Rect(0, 0, Picture.Width(), Picture.Height()));
    M.SetFrameIndex(0);
    M.OnOutputPaint(Picture, false);
}

bool IsCurves(const TImageEffect &E)
{
    return dynamic_cast<const TCurvesEffect *>(&E) != nullptr;
}

// The page's background under a placed picture.
TColor32 PageBackground(const TItemPreviewSettings &S)
{
    // Only videos (1) and photos (2) can bring their own colour. Its alpha is forced to 0xFF so
    // that the page under the picture is opaque.
    if ((S.TypeItem == 1 || S.TypeItem == 2) && S.UseBackgroundColor)
        return ColorToColor32Alpha(S.BackgroundColor, 0xFF);
    return OpaqueBlack;
}

} // namespace

TItemPreviewSettings::TItemPreviewSettings() = default;
TItemPreviewSettings::~TItemPreviewSettings() = default;
TItemPreviewSettings::TItemPreviewSettings(TItemPreviewSettings &&) noexcept = default;
TItemPreviewSettings &TItemPreviewSettings::operator=(TItemPreviewSettings &&) noexcept = default;

// Copies what Render needs, so that the render does not read the live item through this record.
// ProjectRatio, VideoFrameSize, StoryBoardRatio and LayerViewFormatSize are not set here; the
// caller has to fill them before rendering.
TItemPreviewSettings CopyItemPreviewSettings(const TVideoItem &Item)
{
    TItemPreviewSettings S;
    S.FID = Item.ID();
    S.TypeItem = Item.TypeItem;
    S.UpdateVideo = Item.UpdateVideo;
    S.BackgroundColor = Item.BackgroundColor();
    S.UseBackgroundColor = Item.UseBackgroundColor();
    // Inactive censors are left out, so a null pointer means there is nothing to draw. Active ones
    // are assigned into a new object owned by the record.
    if (Item.Censors() && Item.Censors()->Active()) {
        S.Censors = std::make_unique<TCensors>();
        S.Censors->Assign(*Item.Censors());
    }
    S.Size = Item.Size;
    S.OrigSize = Item.OrigSize;
    S.PositionInfo = Item.PositionInfo;
    S.CropInfo = Item.CropInfo;
    S.PanZoomInfo = Item.PanZoomInfo;
    S.BlurInfo = Item.BlurInfo;
    S.LayersData = Item.LayersData;
    S.VyqTempDir = Item.VyqTempDir();
    S.EffectsData = Item.EffectsData;
    S.EffectsQtData = Item.EffectsQtData;
    S.HasAudioFiles = Item.AudioList && !Item.AudioList->AudioFiles.empty();
    S.Mute = Item.Mute;
    if (const auto *V = dynamic_cast<const TVideoItemFile *>(&Item)) {
        S.VideoFile = V->VideoFile;
        S.VideoSize = V->VideoSize;
        S.DARUserInfo = V->DARUserInfo;
        S.DARInfo = V->DARInfo;
        S.FrameDuration = V->FrameDuration();
        S.CutBegin = V->CutBegin;
        S.CutEnd = V->CutEnd;
        // Kept so that a turn that comes from the file's metadata can be told apart from one the
        // user added.
        S.MetaAngleRotate = V->MetaInfo.AngleRotate;
    } else {
        if (const auto *P = dynamic_cast<const TVideoItemPhoto *>(&Item)) {
            S.PictureFile = P->PhotoFile;
            S.PhotoSize = P->PhotoSize;
        } else if (const auto *Sl = dynamic_cast<const TVideoItemSlide *>(&Item)) {
            S.PictureFile = Sl->SlideFile;
        } else if (const auto *T = dynamic_cast<const TVideoItemTitles *>(&Item)) {
            S.PictureFile = T->TitleFile;
        }
        // Made for stills only. When it is null, RenderStill asks the picture source for the
        // picture by FID instead.
        S.PictureCopy = Item.NewPictureCopy();
    }
    return S;
}

// Derives the icons that follow from settings and the loaded stack alone. Cut, Speed, Crop and
// Text are filled in later by RenderVideo or RenderStill. Curves count as an improvement, and
// turns and flips do not count as an effect.
TItemPreviewIcons ItemPreviewSettingsIcons(const TItemPreviewSettings &S, const TVideoEffectsManager &Stack)
{
    TItemPreviewIcons I;
    bool Curves = false;
    for (int32_t i = 0; i < Stack.ImageEffectsCount(); ++i) {
        const TImageEffect *E = Stack.GetImageEffect(i);
        if (!E || !E->Enabled)
            continue;
        if (IsCurves(*E))
            Curves = true;
        else if (!dynamic_cast<const TRotateEffect *>(E) && !dynamic_cast<const TFlipHEffect *>(E) &&
                 !dynamic_cast<const TFlipVEffect *>(E))
            I.Effect = true;
    }
    if (S.TypeItem == 1) {
        // The stack's angle includes the metadata turn: a clip with 90 in its metadata and 90 in
        // the stack gives 0 and no icon, while 180 in the stack gives one.
        I.Rotate = Stack.GetAngleRotate() - S.MetaAngleRotate != 0;
    } else {
        for (int32_t i = 0; i < Stack.SysEffectsCount(); ++i) {
            const TImageEffect *E = Stack.GetSysEffect(i);
            if (E && E->Enabled && dynamic_cast<const TRotateEffect *>(E))
                I.Rotate = true;
        }
    }
    I.Sound = S.HasAudioFiles;
    I.Mute = S.Mute;
    const TUpdateVideo &U = S.UpdateVideo;
    const TBCSHValues C = ColourValues(U);
    // AutoContrastAndSatur is tested apart from the values, because a contrast of -20 plus the
    // automatic 20 sums to 0 and would hide it. Sharpening and noise reduction count only with
    // both a type and a radius above 0.
    I.Improve = Curves || C.Brightness != 0 || C.Contrast != 0 || C.Saturation != 0 || C.Hue != 0 ||
                U.AutoLevels || U.AutoContrastAndSatur || U.VideoStabFilter > 0 ||
                !S.EffectsQtData.isEmpty() ||
                (U.SharpnessFilter.FilterType != sftNone && U.SharpnessFilter.Radius > 0) ||
                (U.NoiseReductionFilter.FilterType != nftNone && U.NoiseReductionFilter.Radius > 0);
    I.PanZoom = S.PanZoomInfo.Apply;
    return I;
}

// Builds the decoder's filter chain. The eq filter carries contrast alone, with its brightness and
// saturation at the neutral 0 and 1; hue carries the rest, its angle in radians, so a Hue of 100
// becomes pi. With all values at 0 the result is "eq=1:0:1, hue=b=0.000000:s=1.000000:H=0.000000".
QString PreviewVideoFilters(const TUpdateVideo &U)
{
    const TBCSHValues C = ColourValues(U);
    QString Eq =
        QStringLiteral("eq=") + QString::number(C.Contrast / 100.0 + 1, 'g', 15) + QStringLiteral(":0:1");
    QString Hue = QStringLiteral("hue=b=") + Fixed6(C.Brightness / 10.0) + QStringLiteral(":s=") +
                  Fixed6(C.Saturation / 100.0 + 1) + QStringLiteral(":H=") +
                  Fixed6(C.Hue / 100.0 * std::numbers::pi);
    // A comma separates filters in the chain, so none may remain inside a number. The separating
    // comma is added after the replacement for the same reason.
    Eq.replace(QLatin1Char(','), QLatin1Char('.'));
    Hue.replace(QLatin1Char(','), QLatin1Char('.'));
    return Eq + QStringLiteral(", ") + Hue;
}

// Cuts the picture to the pan and zoom start window or, when that is off, to the crop rectangle;
// with both on, the crop is not applied. With neither, or with a rectangle of no width or height,
// the picture stays whole. R is the turn in degrees handed to the window's mirroring.
void CutPreviewPicture(TBitmap32 &Picture, const TItemPreviewSettings &S, bool FlipH, bool FlipV, int32_t R,
                       TPoint Base, bool CropToSource)
{
    TRect Src;
    if (S.PanZoomInfo.Apply) {
        // The cut comes before the callers turn and mirror the picture, so the window is first
        // adapted to the turn and flips. Its sides are fractions of Base: 0.25 to 0.75 of a 1920 x
        // 1080 base gives 480 to 1440 across and 270 to 810 down, a 960 x 540 cut.
        const TFloatRect F = compose::MirrorPanZoomWindow(S.PanZoomInfo.RectBgn, R, FlipH, FlipV);
        Src = Rect(RoundNear(F.Left * Base.X), RoundNear(F.Top * Base.Y), RoundNear(F.Right * Base.X),
                   RoundNear(F.Bottom * Base.Y));
    } else if (S.CropInfo.FApply) {
        // The crop rectangle counts in pixels of SrcSize, so the picture must have that size
        // before the cut. RenderVideo asks for the resize here; RenderStill has already done it
        // and passes false.
        if (CropToSource && Sized(S.CropInfo.SrcSize))
            ResizeBitmap32(&Picture, S.CropInfo.SrcSize.X, S.CropInfo.SrcSize.Y, false);
        Src = Rect(S.CropInfo.X, S.CropInfo.Y, S.CropInfo.X + S.CropInfo.W, S.CropInfo.Y + S.CropInfo.H);
    } else {
        return;
    }
    const int32_t W = Src.Right - Src.Left, H = Src.Bottom - Src.Top;
    if (W <= 0 || H <= 0)
        return;
    TBitmap32 Cut(W, H);
    // Cleared to transparent, so any part of the rectangle that lies outside the picture stays
    // transparent.
    Cut.Clear(0);
    // Cut out as it stands: a still set to blend would keep the empty picture's alpha and show black.
    const TDrawMode Mode = Picture.DrawMode();
    Picture.SetDrawMode(dmOpaque);
    Cut.Draw(0, 0, Src, Picture);
    Cut.SetDrawMode(Mode);
    Picture.Assign(Cut);
}

// Keeps the proportions: 7680 x 4320 becomes 3840 x 2160. Only the width is limited, so a narrow,
// tall picture passes unchanged.
void LimitPreviewWidth(TBitmap32 &Picture)
{
    if (Picture.Width() > MaxPreviewWidth)
        ResizeBitmap32(&Picture, MaxPreviewWidth,
                       int32_t(double(MaxPreviewWidth) / Picture.Width() * Picture.Height()), true);
}

// Keeps the width and derives the height from the display ratio: 720 pixels at 4:3 give a height
// of 540. A ratio with a zero or with equal sides counts as not set, and the user's ratio goes
// before the file's. Repeating the call with the same ratio leads to the same size.
void ApplyPreviewDisplayRatio(TBitmap32 &Picture, TPoint DARUserInfo, TPoint DARInfo)
{
    const auto Applies = [](TPoint R) { return R.X != 0 && R.Y != 0 && R.X != R.Y; };
    const TPoint R = Applies(DARUserInfo) ? DARUserInfo : DARInfo;
    if (!Applies(R) || Picture.Empty())
        return;
    const int32_t H = RoundNear(double(Picture.Width()) / R.X * R.Y);
    if (H > 0)
        ResizeBitmap32(&Picture, Picture.Width(), H, false);
}

// Flattens transparent areas onto a solid colour of the picture's own size, so later blending no
// longer lets other backgrounds through them.
void PutOnBackground(TBitmap32 &Picture, TColor32 Background)
{
    if (Picture.Empty())
        return;
    TBitmap32 Back(Picture.Width(), Picture.Height());
    Back.Clear(Background);
    Picture.SetDrawMode(dmBlend);
    Back.Draw(0, 0, Picture);
    Picture.Assign(Back);
}

// Page must come with its final size; its content is cleared here. On return Picture holds the
// composed page, and Offset, if given, the picture's top left corner on it, which may be negative.
// Tp 0 covers the page, Tp 2 uses the stored position, and other values fit the whole picture
// inside. An empty picture gives the bare background and leaves Offset untouched.
void PlacePreviewOnPage(TBitmap32 &Picture, TBitmap32 &Page, const TItemPreviewSettings &S, TPoint Ratio,
                        TPoint *Offset)
{
    const int32_t PW = Page.Width(), PH = Page.Height();
    const int32_t w = Picture.Width(), h = Picture.Height();
    Page.Clear(PageBackground(S));
    if (w <= 0 || h <= 0 || PW <= 0 || PH <= 0) {
        Picture.Assign(Page);
        return;
    }
    Picture.SetDrawMode(dmBlend);
    TPoint At{0, 0};
    const TPositionInfo &P = S.PositionInfo;
    if (P.Tp == 0 || P.Tp == 2) {
        if (P.Tp == 0) {
            // Fits the width first and switches to the height if that leaves a gap. On a 1280 x
            // 720 page a 1920 x 800 picture would be 533 high, so it becomes 1728 x 720 and is
            // drawn at X = -224, its sides falling outside the page.
            int32_t dx = PW, dy = RoundNear(double(PW) / w * h);
            if (dy < PH) {
                dy = PH;
                dx = RoundNear(double(PH) * w / h);
            }
            ResizeBitmap32(&Picture, dx, dy, true);
            At = {RoundNear((PW - Picture.Width()) / 2.0), RoundNear((PH - Picture.Height()) / 2.0)};
        } else {
            // Without a stored size the picture keeps its own and is only moved.
            if (P.Width > 0 && P.Height > 0)
                ResizeBitmap32(&Picture, P.Width, P.Height, true);
            At = {P.X, P.Y};
        }
        Picture.SetDrawMode(dmBlend);
        Page.Draw(At.X, At.Y, Picture);
    } else {
        const TPoint Out = S.BlurInfo.OutRatio;
        if (S.BlurInfo.UseBackgroundBlur && Sized(Out)) {
            // OutRatio serves as a pixel size here. The picture takes the shorter side of that
            // canvas, is drawn over the blurred background, and the whole canvas is then resized
            // to the page.
            if (Out.X < Out.Y)
                ResizeBitmap32(&Picture, Out.X, RoundNear(double(Out.X) / w * h), true);
            else
                ResizeBitmap32(&Picture, RoundNear(double(Out.Y) / h * w), Out.Y, true);
            TBitmap32 Working(Out.X, Out.Y);
            Working.Clear(OpaqueBlack);
            DrawOnBlurredBackground(S.BlurInfo, Picture, Working);
            Picture.Assign(Working);
            ResizeBitmap32(&Picture, PW, PH, true);
        } else if (Ratio.X != 0 && RoundNear(double(w) / Ratio.X * Ratio.Y) < h) {
            ResizeBitmap32(&Picture, RoundNear(double(PH) * w / h), PH, true);
        } else {
            ResizeBitmap32(&Picture, PW, RoundNear(double(PW) / w * h), true);
        }
        if (!Picture.Empty()) {
            const TRect Region =
                FitAspectInRectAligned(Rect(0, 0, PW, PH), Picture.Width(), Picture.Height(), 2, 2);
            Picture.SetDrawMode(dmBlend);
            Page.Draw(Region, Rect(0, 0, Picture.Width(), Picture.Height()), Picture);
            At = {Region.Left, Region.Top};
        }
    }
    if (Offset)
        *Offset = At;
    Picture.Assign(Page);
}

// StoryBoardRatio is used as the canvas size in pixels. If it is not set the picture is left
// alone; an empty picture still yields a canvas of full size in the background colour.
void PutOnStoryBoardCanvas(TBitmap32 &Picture, TPoint StoryBoardRatio, TColor32 Background)
{
    if (!Sized(StoryBoardRatio))
        return;
    TBitmap32 Canvas(StoryBoardRatio.X, StoryBoardRatio.Y);
    Canvas.Clear(Background);
    if (!Picture.Empty()) {
        const TRect R = FitAspectInRectAligned(Rect(0, 0, Canvas.Width(), Canvas.Height()), Picture.Width(),
                                               Picture.Height(), 2, 2);
        Picture.SetDrawMode(dmBlend);
        Canvas.Draw(R, Rect(0, 0, Picture.Width(), Picture.Height()), Picture);
    }
    Picture.Assign(Canvas);
}

// Returns false and leaves Picture untouched when nothing could be decoded. A negative time is
// read as 0.
bool DecodePreviewFrame(const QString &FileName, int64_t Time, const QString &Filters, TBitmap32 &Picture)
{
    std::unique_ptr<TBitmap32> Frame;
    const bool Ok = DecodeFrameToBitmap(FileName, std::max<int64_t>(Time, 0), Frame, Filters);
    if (!Ok || !Frame)
        return false;
    Picture.Assign(*Frame);
    // Makes the frame fully opaque, as later steps blend it by its alpha.
    Picture.ResetAlpha(0xFF);
    return true;
}

// Gives the duration in the scaled unit, which the caller divides by 1000 to compare with the cut
// positions, or -1 when the file cannot be read. Exceptions are logged and also give -1.
int64_t PreviewVideoDuration(const QString &FileName)
{
    if (IsOpenDvdSource(FileName))
        return GetFileVideoStreamInfo(FileName, QString(), nullptr).DurationScaled;
    try {
        TFFDecoder D;
        if (!D.LoadFile(FileName))
            return -1;
        const auto Has = [](const TVideoStreamInfo &I) { return I.DurationScaled >= 1 || I.Duration >= 1; };
        TVideoStreamInfo R;
        if (!D.GetFirstVideoStreamInfo(R))
            return -1;
        // Some streams state no duration. The other video streams are then tried, the last one
        // with a duration winning, and the duration of the whole file is the last resort.
        if (!Has(R)) {
            bool Found = false;
            const AVFormatContext *Ctx = D.FileHandle();
            const int32_t Streams = Ctx ? int32_t(Ctx->nb_streams) : 0;
            for (int32_t i = 0; i < Streams; ++i) {
                TVideoStreamInfo X;
                if (D.GetVideoStreamInfos(X, i) && Has(X)) {
                    R = X;
                    Found = true;
                }
            }
            if (!Found)
                R.DurationScaled = D.GetFileStreamInfo().Duration;
        }
        return R.DurationScaled;
    } catch (...) {
        LogSwallowedException("PreviewVideoDuration");
        return -1;
    }
}

// --- TItemPreviewRenderer ---------------------------------------------------------------------

TItemPreviewRenderer::TItemPreviewRenderer(TMainThreadCall RunOnMain, TItemPictureSource PictureSource)
    : FRunOnMain(std::move(RunOnMain)), FPictureSource(std::move(PictureSource))
{
}

TItemPreviewRenderer::~TItemPreviewRenderer() = default;

// The stack is new for each call, so the flags set while painting do not reach the next item. The
// picture returned belongs to the caller and may be empty when nothing could be loaded.
std::unique_ptr<TBitmap32> TItemPreviewRenderer::Render(const TItemPreviewSettings &S,
                                                        TItemPreviewIcons &Icons)
{
    TVideoEffectsManager Stack;
    Stack.VideoOverlayEffectPlayerFlag = false;
    if (!S.EffectsQtData.isEmpty()) {
        if (!FEffectsQt)
            FEffectsQt = std::make_unique<TQorvQtEffects>();
        FEffectsQt->LoadFromString(S.EffectsQtData);
    } else if (FEffectsQt) {
        // The object is shared by successive renders; without clearing, an item with no
        // corrections would still hold those of the item before it.
        FEffectsQt->Clear(true, true, true);
    }
    if (S.EffectsData.isEmpty())
        Stack.ClearEffects();
    else
        Stack.LoadFromString(S.EffectsData, true, false);
    // Needs the loaded stack, and comes before painting because the two render methods overwrite
    // some of these icons.
    Icons = ItemPreviewSettingsIcons(S, Stack);
    auto Paint = std::make_unique<TBitmap32>();
    if (S.TypeItem == 1)
        RenderVideo(S, Stack, Icons, *Paint);
    else
        RenderStill(S, Stack, Icons, *Paint);
    return Paint;
}

// Does nothing without correction data or on an empty picture. As the object outlives a render,
// its state is reset first, then prepared from this picture, and only then painted.
void TItemPreviewRenderer::ApplyColourCorrection(const TItemPreviewSettings &S, TBitmap32 &Paint)
{
    if (S.EffectsQtData.isEmpty() || !FEffectsQt || Paint.Empty())
        return;
    FEffectsQt->AvrBrightClear();
    FEffectsQt->BlurBitmapDelete();
    FEffectsQt->Prepare(Paint);
    FEffectsQt->OnPaint(Paint);
}

// The order of steps matters: display ratio and censors work on the whole frame, cuts are in
// source coordinates, and turn, effects and mirror follow on what is left. The page and the
// storyboard canvas come last.
void TItemPreviewRenderer::RenderVideo(const TItemPreviewSettings &S, TVideoEffectsManager &Stack,
                                       TItemPreviewIcons &Icons, TBitmap32 &Paint)
{
    const int32_t Angle = Stack.GetAngleRotate();
    // The turn beyond the file's metadata. It drives the icon and the pan and zoom window, while
    // the picture itself is turned by the full Angle.
    const int32_t R = Angle - S.MetaAngleRotate;
    Icons.Rotate = R != 0;
    const int64_t Duration = PreviewVideoDuration(S.VideoFile);
    // With a duration of 60000000, a CutEnd of 60000 gives no icon and 45000 does. A failed
    // duration of -1 divides to 0, so a CutEnd of 0 or more then shows no cut.
    Icons.Cut = S.CutBegin > 0 || S.CutEnd < Duration / 1000;
    Icons.Speed = double(S.UpdateVideo.SpeedVideo) != 1.0;

    // Files take the colour values through the decoder's filter; DVD titles, which the older back
    // end decodes without one, through the stack's colour effect.
    const bool Dvd = IsOpenDvdSource(S.VideoFile);
    const QString Filters = Dvd ? QString() : PreviewVideoFilters(S.UpdateVideo);
    Stack.SysBCSHEffect()->SetValues(Dvd ? ColourValues(S.UpdateVideo) : TBCSHValues{});
    Stack.SysBCSHEffect()->Enabled = Dvd;

    const int64_t Time = S.CutBegin * 1000;
    // The result is not needed: after a failure Paint stays empty, the steps below cope with that,
    // and the page step still delivers the background.
    DecodePreviewFrame(S.VideoFile, Time, Filters, Paint);
    // Only a ratio chosen by the user is applied before the censors are drawn; the file's own
    // waits until after them. With a user ratio the later call finds the height already right.
    if (Sized(S.DARUserInfo) && S.DARUserInfo.X != S.DARUserInfo.Y)
        ApplyPreviewDisplayRatio(Paint, S.DARUserInfo, TPoint{0, 0});
    if (S.Censors && S.Censors->Active() && !Paint.Empty())
        S.Censors->DrawCensure(Paint, Time / 1000, int32_t(S.FrameDuration), 0, false, false);

    ApplyColourCorrection(S, Paint);
    ApplyPreviewDisplayRatio(Paint, S.DARUserInfo, S.DARInfo);
    CutPreviewPicture(Paint, S, FlipHOn(Stack), FlipVOn(Stack), R, S.VideoSize, true);
    Paint.SetDrawMode(dmBlend);
    // Comes after the cut, since shrinking earlier would move the picture away from the source
    // pixels in which the crop is given.
    LimitPreviewWidth(Paint);
    Rotate(Paint, Angle);
    // The turn was made just above and the flips follow below, so the stack must skip both or they
    // would be applied twice.
    Stack.IgnoreRotate = true;
    Stack.IgnoreFlip = true;
    PaintStack(Stack, Paint);
    Stack.IgnoreRotate = false;
    Mirror(Paint, Stack);
    Stack.SysBCSHEffect()->Enabled = false;
    Icons.Crop = S.CropInfo.FApply;

    TFloatPoint Format{0, 0};
    bool HasPage = false;
    // The lambda writes to local variables that are read right after the call, so FRunOnMain has
    // to return only once it has run.
    FRunOnMain([&] {
        LoadTemplate(S);
        if (TVyqPage *Page = FirstPage()) {
            // A transparent solid fill keeps the page from covering the video when it is printed
            // over it further down.
            Page->Fill()->SetSolid(0);
            if (Page->Fill()->Picture())
                Page->Fill()->Picture()->SetEnable(true);
            Page->Fill()->SetEnable(!S.LayersData.isEmpty());
            Page->SetEnable(true);
            HasPage = true;
            Format = FVyq->View()->Format()->Size();
        }
        Icons.Text = TextLayers() > 0;
    });
    if (HasPage) {
        TPoint Ratio = S.ProjectRatio;
        TBitmap32 Page;
        // The project ratio keeps the document's width and changes the height: 1280 at 16:9 gives
        // 720. Without one, the page takes the document's size and the video frame size serves as
        // the ratio.
        if (RatioSet(Ratio)) {
            Page.SetSize(RoundNear(Format.X), RoundNear(Format.X / Ratio.X * Ratio.Y));
        } else {
            Ratio = S.VideoFrameSize;
            Page.SetSize(RoundNear(Format.X), RoundNear(Format.Y));
        }
        PlacePreviewOnPage(Paint, Page, S, Ratio);
        FRunOnMain([&] {
            if (PageDrawsOver())
                PrintPage(Paint);
        });
    }
    // Behind a blurred background in the fitting mode the margins are opaque black; otherwise they
    // are transparent.
    const bool Black = S.BlurInfo.UseBackgroundBlur && S.PositionInfo.Tp == 1;
    PutOnStoryBoardCanvas(Paint, S.StoryBoardRatio, Black ? OpaqueBlack : CanvasGrey);
}

// Photos start from their picture and receive the page on top at the end. Slides and titles start
// from a print of their page and are printed again once the document has its final size; without a
// page they fall back to their picture.
void TItemPreviewRenderer::RenderStill(const TItemPreviewSettings &S, TVideoEffectsManager &Stack,
                                       TItemPreviewIcons &Icons, TBitmap32 &Paint)
{
    const bool Photo = S.TypeItem == 2;
    Icons.Cut = false;
    Icons.Speed = false;
    bool HasPage = false;
    FRunOnMain([&] {
        try {
            LoadTemplate(S);
            LogInfo(QStringLiteral("TSynchrPreviewThread.Execute [1]"));
            // A photo's format size is set further on.
            if (!Photo && Sized(S.StoryBoardRatio)) {
                const TFloatPoint F = FVyq->View()->Format()->Size();
                // Keeps the width and takes the height from the storyboard: 1280 wide with 160 x
                // 90 gives 720.
                FVyq->View()->Format()->SetSize({F.X, F.X / S.StoryBoardRatio.X * S.StoryBoardRatio.Y});
            }
            LogInfo(QStringLiteral("TSynchrPreviewThread.Execute [2]"));
        } catch (...) {
            // Caught inside the call, so a broken template does not end the render; the page test
            // below decides how to go on.
            LogSwallowedException("TSynchrPreviewThread.Execute");
        }
        HasPage = FirstPage() != nullptr;
    });

    if (Photo || !HasPage) {
        // The copy is preferred because it can be read on this thread, whereas the picture source
        // is called on the main thread. With neither, Paint stays empty.
        if (S.PictureCopy)
            S.PictureCopy->GetPreview(&Paint, QString());
        else if (FPictureSource)
            FRunOnMain([&] { FPictureSource(S.FID, Paint); });
        const QString Ext = QFileInfo(S.PictureFile).suffix().toLower();
        // These formats can hold transparency, so they are flattened first: onto black under a
        // blurred background, otherwise onto the item's colour.
        if (Ext == QLatin1String("png") || Ext == QLatin1String("gif"))
            PutOnBackground(Paint, S.BlurInfo.UseBackgroundBlur
                                       ? OpaqueBlack
                                       : ColorToColor32Alpha(S.BackgroundColor, 0xFF));
        // The picture may come in another size than the one the crop was made for. If it is 960 x
        // 540 and SrcSize is 1920 x 1080, it is enlarged so that a crop at X = 960 begins in the
        // middle.
        if (S.CropInfo.FApply && Sized(S.CropInfo.SrcSize) &&
            (Paint.Width() != S.CropInfo.SrcSize.X || Paint.Height() != S.CropInfo.SrcSize.Y))
            ResizeBitmap32(&Paint, S.CropInfo.SrcSize.X, S.CropInfo.SrcSize.Y, false);
        if (S.Censors && S.Censors->Active() && !Paint.Empty())
            S.Censors->DrawCensure(Paint, 0, 0, 0, false, false);
    } else {
        FRunOnMain([&] {
            if (TVyqPage *Page = FirstPage())
                Page->Fill()->SetEnable(true);
            PrintPage(Paint);
        });
    }
    if (Photo)
        ApplyColourCorrection(S, Paint);

    const int32_t Angle = Stack.GetAngleRotate();
    TPoint Base = S.OrigSize;
    // Gives the photo's proportions at the height of the loaded picture: a 4000 x 3000 photo
    // loaded 600 high gives 800 x 600. A photo height of 0 gives a width of 0, and the pan and
    // zoom cut is then skipped.
    if (Photo)
        Base = {S.PhotoSize.Y != 0 ? RoundNear(double(Paint.Height()) / S.PhotoSize.Y * S.PhotoSize.X) : 0,
                Paint.Height()};
    CutPreviewPicture(Paint, S, FlipHOn(Stack), FlipVOn(Stack), Angle, Base, false);
    // Stills pass through no decoder filter, so the colour values are applied by the stack.
    Stack.SysBCSHEffect()->SetValues(ColourValues(S.UpdateVideo));
    Stack.SysBCSHEffect()->Enabled = true;
    Paint.SetDrawMode(dmBlend);
    Rotate(Paint, Angle);
    Stack.IgnoreRotate = true;
    Stack.IgnoreFlip = true;
    PaintStack(Stack, Paint);
    Stack.IgnoreRotate = false;
    Mirror(Paint, Stack);
    Icons.Crop = S.CropInfo.FApply;

    const TPoint Ratio = S.ProjectRatio;
    TFloatPoint Format{0, 0};
    FRunOnMain([&] {
        TVyqFormatPrint *F = FVyq->View()->Format();
        // Pixel units at 96 dpi let the document's size be used directly as bitmap dimensions
        // below.
        F->SetUnits(u_Px);
        F->SetDpi(96);
        if (Photo) {
            TPoint Size;
            // The item's own size comes first, then the layer view's width. In both cases a
            // project ratio decides the height: a width of 1000 at 16:9 gives 562. Without one,
            // the fallback takes its proportions from the video frame size.
            if (Sized(S.Size)) {
                Size = RatioSet(Ratio) ? TPoint{S.Size.X, RoundNear(double(S.Size.X) / Ratio.X * Ratio.Y)}
                                       : S.Size;
            } else {
                Size = {RoundNear(S.LayerViewFormatSize.X), RoundNear(S.LayerViewFormatSize.Y)};
                if (Ratio.X > 0 && Ratio.Y > 0)
                    Size.Y = RoundNear(double(Size.X) / Ratio.X * Ratio.Y);
                else if (S.VideoFrameSize.X != 0)
                    Size.Y = RoundNear(double(Size.X) / S.VideoFrameSize.X * S.VideoFrameSize.Y);
            }
            LimitVideoFrameSize(Size, true, 3840, 2160, true);
            // Resizing the document redraws its page; only a page that is printed needs it.
            if (PageDrawsOver())
                F->SetSize({float(Size.X), float(Size.Y)});
            // Set even when the document was not resized, because the page bitmap below is created
            // from it.
            Format = {float(Size.X), float(Size.Y)};
        } else {
            const float W = F->Size().X;
            if (RatioSet(Ratio) && Paint.Width() >= W / Ratio.X * Ratio.Y) {
                F->SetSize({W, W / Ratio.X * Ratio.Y});
                Paint.SetSize(RoundNear(W), RoundNear(double(W) / Ratio.X * Ratio.Y));
                Paint.Clear(0);
            } else if (!RatioSet(Ratio)) {
                // Without a project ratio the document takes the picture's size, so the next print
                // matches Paint.
                F->SetSize({float(Paint.Width()), float(Paint.Height())});
            }
        }
        Icons.Text = TextLayers() > 0;
        // Read after the resizing above, so it holds the final size.
        if (!Photo)
            Format = F->Size();
        HasPage = FirstPage() != nullptr;
    });

    if (!Photo) {
        // The document may have changed size since the first print, so the page is printed anew
        // and the colour values, effects and mirrors are run on that print.
        FRunOnMain([&] { PrintPage(Paint); });
        Stack.SysBCSHEffect()->SetValues(ColourValues(S.UpdateVideo));
        Stack.SysBCSHEffect()->Enabled = true;
        Stack.IgnoreFlip = true;
        PaintStack(Stack, Paint);
        Mirror(Paint, Stack);
        const float W = Format.X;
        if (RatioSet(Ratio) && Paint.Width() <= W / Ratio.X * Ratio.Y) {
            TBitmap32 Working(RoundNear(W), RoundNear(double(W) / Ratio.X * Ratio.Y));
            Working.Clear(0);
            if (!Paint.Empty() && !Working.Empty()) {
                const TRect R = FitAspectInRectAligned(Rect(0, 0, Working.Width(), Working.Height()),
                                                       Paint.Width(), Paint.Height(), 2, 2);
                Paint.SetDrawMode(dmBlend);
                Working.Draw(R, Rect(0, 0, Paint.Width(), Paint.Height()), Paint);
            }
            Paint.Assign(Working);
        }
        PutOnStoryBoardCanvas(Paint, S.StoryBoardRatio, CanvasGrey);
    } else if (HasPage) {
        // Reached only with a page; a photo without one stays as painted so far and gets no
        // storyboard canvas.
        TPoint PageRatio = RatioSet(Ratio) ? Ratio : S.VideoFrameSize;
        TBitmap32 Page(RoundNear(Format.X), RoundNear(Format.Y));
        if (!Paint.Empty())
            PlacePreviewOnPage(Paint, Page, S, PageRatio);
        else
            Paint.Assign(Page);
        FRunOnMain([&] {
            // The photo is already in Paint, so the page's fill is made transparent before
            // printing and only what lies above it is added.
            if (TVyqPage *P = FirstPage())
                P->Fill()->SetSolid(0);
            if (PageDrawsOver())
                PrintPage(Paint);
        });
        const bool Black = S.BlurInfo.UseBackgroundBlur && S.PositionInfo.Tp == 1;
        PutOnStoryBoardCanvas(Paint, S.StoryBoardRatio, Black ? OpaqueBlack : CanvasGrey);
    }
}

// Must run on the main thread, before the other document helpers. The document is created on first
// use, after its classes are registered, and reused from then on. A template that fails to load is
// logged and not raised, so callers test FirstPage afterwards.
void TItemPreviewRenderer::LoadTemplate(const TItemPreviewSettings &S)
{
    LogInfo(QStringLiteral("TSynchrPreviewThread.LoadTemplateFromString <LoadImageFromTemplate> bgn"));
    if (!FVyq) {
        RegisterVyqLibraryClasses();
        FVyq = std::make_unique<TVyqProjectView>(nullptr);
    }
    try {
        LoadTemplateFromString(FVyq.get(), S.LayersData, S.VyqTempDir);
    } catch (...) {
        LogSwallowedException("TSynchrPreviewThread.LoadTemplateFromString");
    }
    LogInfo(QStringLiteral("TSynchrPreviewThread.LoadTemplateFromString <LoadImageFromTemplate> end"));
}

// Null without a document, without pages, or when the first entry is not a TVyqPage; the callers
// check for it.
TVyqPage *TItemPreviewRenderer::FirstPage() const
{
    if (!FVyq || !FVyq->View()->Pages() || FVyq->View()->Pages()->Count() == 0)
        return nullptr;
    return dynamic_cast<TVyqPage *>(FVyq->View()->Pages()->Items(0));
}

// Tells whether printing the page would change the picture: it has layers, or an enabled fill
// other than a fully transparent solid one. This spares needless prints and resizes.
bool TItemPreviewRenderer::PageDrawsOver() const
{
    TVyqPage *Page = FirstPage();
    if (!Page)
        return false;
    if (Page->Layers() && Page->Layers()->Count() > 0)
        return true;
    const TVyqFill *Fill = Page->Fill();
    return Fill && Fill->Enable() && !(Fill->Mode() == fm_Solid && AlphaComponent(Fill->Solid()) == 0);
}

// Prints over what Paint already holds. An exception is logged and the render goes on with
// whatever was drawn until then.
void TItemPreviewRenderer::PrintPage(TBitmap32 &Paint)
{
    try {
        if (TVyqPage *Page = FirstPage())
            Page->Print(&Paint);
    } catch (...) {
        LogSwallowedException("TSynchrPreviewThread.PrintPageToPaint");
    }
}

// Gives 0 before the first template has been loaded, so the Text icon stays off.
int32_t TItemPreviewRenderer::TextLayers()
{
    return FVyq ? CountTextLayersWithText(FVyq.get()) : 0;
}
