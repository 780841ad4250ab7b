#include "src/render/ExportLayers.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/project/layers/EditorUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace render
{
namespace
{

int64_t Trunc(double Value)
{
    return int64_t(std::trunc(Value));
}

int32_t R(double Value)
{
    return int32_t(Round(Value));
}

bool Positive(TPoint P)
{
    return P.X > 0 && P.Y > 0;
}

// In-motions and out-motions in the order that picks the first one present.
constexpr TLayerAnimationType InMotions[] = {
    atRollInRight,  atRollInLeft,      atRollInTop,          atRollInBottom,   atZoomIn,
    atCharByCharIn, atDrawByDirection, atStretchByDirection, atUnwrappingRoll, atMoveFromCorner};
constexpr TLayerAnimationType OutMotions[] = {atRollOutRight,        atRollOutLeft, atRollOutTop,
                                              atRollOutBottom,       atZoomOut,     atEraseByDirection,
                                              atCompressByDirection, atFoldingRoll, atMoveToCorner};

// Indexed by TTypeDirection and TCornerDirection.
constexpr TVyqLayerAnimation DrawPhases[] = {laDrawLeftToRight, laDrawRightToLeft, laDrawTopToBottom,
                                             laDrawBottomToTop, laDrawFromCenter};
constexpr TVyqLayerAnimation StretchPhases[] = {laStretchLeftToRight, laStretchRightToLeft,
                                                laStretchTopToBottom, laStretchBottomToTop,
                                                laStretchFromCenter};
constexpr TVyqLayerAnimation UnwrapPhases[] = {laRollFromLeft, laRollFromRight, laRollFromTop,
                                               laRollFromBottom, laRollHorizFromCenter};
constexpr TVyqLayerAnimation ErasePhases[] = {laEraseLeftToRight, laEraseRightToLeft, laEraseTopToBottom,
                                              laEraseBottomToTop, laEraseToCenter};
constexpr TVyqLayerAnimation CompressPhases[] = {laCompressLeftToRight, laCompressRightToLeft,
                                                 laCompressTopToBottom, laCompressBottomToTop,
                                                 laCompressToCenter};
constexpr TVyqLayerAnimation FoldPhases[] = {laRollUpFromLeft, laRollUpFromRight, laRollUpFromTop,
                                             laRollUpFromBottom, laRollUpHorizToCenter};
constexpr TVyqLayerAnimation FromCornerPhases[] = {laMoveFromCornerLT, laMoveFromCornerLB, laMoveFromCornerRT,
                                                   laMoveFromCornerRB};
constexpr TVyqLayerAnimation ToCornerPhases[] = {laMoveToCornerLT, laMoveToCornerLB, laMoveToCornerRT,
                                                 laMoveToCornerRB};
constexpr TVyqLayerAnimation RunDiagPhases[] = {laRunLineFromCornerLT, laRunLineFromCornerLB,
                                                laRunLineFromCornerRT, laRunLineFromCornerRB};

template <size_t N> TVyqLayerAnimation Pick(const TVyqLayerAnimation (&Phases)[N], int Index)
{
    return Index >= 0 && size_t(Index) < N ? Phases[Index] : laNone;
}

TVyqLayerAnimation PhaseOf(TLayerAnimationType Member, const TLayerRec &Rec)
{
    switch (Member) {
    case atRunLineHoriz:
        return Rec.RunLineHorizDirection == hLeftToRight ? laRunLineLeftToRight : laRunLineRightToLeft;
    case atRunLineVert:
        return Rec.RunLineVertDirection == vTopToBottom ? laRunLineTopToBottom : laRunLineBottomToTop;
    case atRunLineDiag:
        return Pick(RunDiagPhases, Rec.CornerDirectionIn);
    case atRollInRight:
        return laRollInRight;
    case atRollInLeft:
        return laRollInLeft;
    case atRollInTop:
        return laRollInTop;
    case atRollInBottom:
        return laRollInBottom;
    case atZoomIn:
        return laZoomIn;
    case atCharByCharIn:
        return laCharByCharIn;
    case atDrawByDirection:
        return Pick(DrawPhases, Rec.TypeDirectionIn);
    case atStretchByDirection:
        return Pick(StretchPhases, Rec.TypeDirectionIn);
    case atUnwrappingRoll:
        return Pick(UnwrapPhases, Rec.TypeDirectionIn);
    case atMoveFromCorner:
        return Pick(FromCornerPhases, Rec.CornerDirectionIn);
    case atRollOutRight:
        return laRollOutRight;
    case atRollOutLeft:
        return laRollOutLeft;
    case atRollOutTop:
        return laRollOutTop;
    case atRollOutBottom:
        return laRollOutBottom;
    case atZoomOut:
        return laZoomOut;
    case atEraseByDirection:
        return Pick(ErasePhases, Rec.TypeDirectionOut);
    case atCompressByDirection:
        return Pick(CompressPhases, Rec.TypeDirectionOut);
    case atFoldingRoll:
        return Pick(FoldPhases, Rec.TypeDirectionOut);
    case atMoveToCorner:
        return Pick(ToCornerPhases, Rec.CornerDirectionOut);
    default:
        return laNone;
    }
}

template <size_t N>
const TLayerAnimationType *FirstOf(const TLayerAnimation &Set, const TLayerAnimationType (&Order)[N])
{
    for (const TLayerAnimationType &member : Order)
        if (Set.Contains(member))
            return &member;
    return nullptr;
}

bool IsRunLinePhase(TVyqLayerAnimation Phase, TLayerAnimationType Member)
{
    switch (Member) {
    case atRunLineHoriz:
        return Phase == laRunLineLeftToRight || Phase == laRunLineRightToLeft;
    case atRunLineVert:
        return Phase == laRunLineTopToBottom || Phase == laRunLineBottomToTop;
    default:
        return std::find(std::begin(RunDiagPhases), std::end(RunDiagPhases), Phase) !=
               std::end(RunDiagPhases);
    }
}

double Eased(double P, TTypeAnimDirection Type)
{
    const float amplitude = 1.3f;
    const float p = float(P);
    switch (Type) {
    case tadSineInOut:
        return EaseSineInOut(p);
    case tadBounceOut:
        return EaseBounceOut(p, amplitude);
    case tadBounceInOut:
        return EaseBounceInOut(p, amplitude);
    case tadCubicIn:
        return EaseCubicIn(p);
    case tadCubicOut:
        return EaseCubicOut(p);
    case tadCubicInOut:
        return EaseCubicInOut(p);
    default:
        return P;
    }
}

void SetPhase(TVyqLayer &Layer, TVyqLayerAnimation Phase)
{
    if (Phase != Layer.LayerAnimation())
        Layer.SetLayerAnimation(Phase);
}

constexpr TLayerAnimationType RunLines[] = {atRunLineHoriz, atRunLineVert, atRunLineDiag};

} // namespace

void FitTitleLayerSpan(TLayerRec &Rec, int64_t TrackCutBegin, int64_t TrackCutEnd)
{
    const int64_t total = Rec.TotalDuration;
    if (total <= 0)
        return;
    const int64_t h = Rec.LayerCutBegin;
    int64_t l = Rec.LayerCutEnd;
    const int64_t span = l - h;
    const int64_t dur = TrackCutEnd - TrackCutBegin;
    if (h == 0 && l == 0)
        l = Rec.CutEnd - Rec.CutBegin;
    if (dur < total) {
        const int64_t z = Rec.LayerCutBegin + (Rec.AnimationIn.Empty() ? 0 : Rec.AnimTimeIn) +
                          (Rec.AnimationOut.Empty() ? 0 : Rec.AnimTimeOut) + total - Rec.LayerCutEnd;
        if (dur < z) {
            const double v = double(dur) / double(total);
            Rec.CutEnd = Rec.CutBegin + Trunc(double(l) * v);
            Rec.CutBegin = Rec.CutBegin + Trunc(double(h) * v);
        } else {
            Rec.CutEnd = Rec.CutBegin + dur + l - total;
            Rec.CutBegin = Rec.CutBegin + h;
        }
        // A layer with no span of its own has nothing to scale the phases by: they stay.
        if (dur < Rec.AnimTimeIn + Rec.AnimTimeOut && span != 0) {
            const double w = double(Rec.CutEnd - Rec.CutBegin) / double(span);
            Rec.AnimTimeIn = Trunc(double(Rec.AnimTimeIn) * w);
            Rec.AnimTimeOut = Trunc(double(Rec.AnimTimeOut) * w);
        }
    } else {
        Rec.CutEnd = Rec.CutBegin + l + dur - total;
        Rec.CutBegin = Rec.CutBegin + h;
    }
}

TFloatPoint ExportLayerPageSize(TPoint Frame, TPoint Ratio, TFloatPoint MainPage, bool Dvd, bool Dvd16x9,
                                int32_t &Height0)
{
    const double fw = Frame.X, fh = Frame.Y;
    const int32_t hD = Dvd16x9 ? R(fw / 16 * 9) : R(fw / 4 * 3);
    Height0 = Dvd ? hD : Frame.Y;
    // Without a ratio the main page gives the shape: the layers are drawn one page pixel to one
    // frame pixel, so the page is fitted to the frame as a ratio's would be.
    double rx = Ratio.X, ry = Ratio.Y;
    if (!Positive(Ratio)) {
        if (MainPage.X <= 0 || MainPage.Y <= 0 || fw <= 0 || fh <= 0)
            return MainPage;
        rx = MainPage.X;
        ry = MainPage.Y;
    }
    const double c = fw / rx * ry;
    if (Dvd) {
        if (std::abs(c - hD) <= 1 || hD > c)
            return TFloatPoint{float(fw), float(c)};
        return TFloatPoint{float(double(hD) * rx / ry), float(hD)};
    }
    if (c >= fh)
        return TFloatPoint{float(fh * rx / ry), float(fh)};
    return TFloatPoint{float(fw), float(c)};
}

TPoint ExportLayerBitmapSize(TPoint Frame, TFloatPoint Page, TPoint Ratio, bool Dvd, int32_t Height0)
{
    const double fw = Frame.X;
    if (Page.X <= 0 || Page.Y <= 0)
        return Frame;
    if (!Dvd && std::abs(R(fw / Page.X * Page.Y) - Frame.Y) <= 1)
        return Frame;
    if (Frame.X <= 0 || Height0 <= 0)
        return Frame;
    // The page has the project's shape; without a ratio it gives the shape itself.
    const double rx = Positive(Ratio) ? Ratio.X : Page.X;
    const double ry = Positive(Ratio) ? Ratio.Y : Page.Y;
    if (fw / rx * ry >= Height0)
        return TPoint{R(double(Height0) * Page.X / Page.Y), Height0};
    return TPoint{Frame.X, R(fw / Page.X * Page.Y)};
}

bool UpdateExportLayer(TVyqLayer &Layer, const TLayerRec &Rec, bool On, int64_t T, TLayerWindow &Window)
{
    const int64_t b = Rec.CutBegin;
    const int64_t c = Rec.CutEnd;
    const TLayerAnimation &in = Rec.AnimationIn;
    const TLayerAnimation &out = Rec.AnimationOut;
    const double tr = Rec.Transparent;
    int64_t d = int32_t(Rec.AnimTimeIn);
    int64_t f = out.Empty() ? 0 : int32_t(Rec.AnimTimeOut);

    // GIF and video pictures change with every frame.
    if (On) {
        auto *picture = dynamic_cast<TVyqLayerPicture *>(&Layer);
        TVyqImage *image = picture != nullptr ? picture->Image() : nullptr;
        if (image != nullptr && (image->AnimatedGIF() || image->IsVideo())) {
            Window.Changed = true;
            Window.PrevTime = T - 1;
            Window.NextTime = T + 1;
            if (image->AnimatedGIF())
                image->SetGifFrameTime(int32_t(T - b));
        }
    }

    // A layer shorter than its two phases shares its length out between them.
    if (c - b < d + f && d + f > 0) {
        d = Trunc(double(c - b) / double(d + f) * double(d));
        f = (c - b) - d;
    }

    // Transparency of the fades.
    const bool arrival = in.Contains(atArrival);
    const bool departure = out.Contains(atDeparture);
    double h = tr;
    if ((arrival && d > 0 && b >= T) || (departure && f > 0 && c < T)) {
        h = 1;
    } else if (arrival && d >= 1 && b <= T && T <= b + d) {
        Window.Changed = true;
        h = 1 - (1 - tr) / double(d) * double(T - b);
    } else if (departure && f > 0 && c - f <= T && T <= c) {
        Window.Changed = true;
        h = 1 - (1 - tr) / double(f) * double(c - T);
    }
    if ((arrival && b <= T && T <= b + d) || (departure && c - f <= T && T <= c))
        h = std::max(tr, Eased(h, Rec.TypeAnimationIn));
    if (!On) {
        h = 1;
        if (Layer.Transparent() != 1.0f)
            Window.Changed = true;
    }

    // Animation kind and progress.
    double m = Layer.ProgressAnimation();
    const TLayerAnimationType *runLine = FirstOf(in, RunLines);
    const TLayerAnimationType *inMotion = FirstOf(in, InMotions);
    const TLayerAnimationType *outMotion = FirstOf(out, OutMotions);
    if (runLine != nullptr) {
        d = c - b;
        if (b <= T && T <= c) {
            SetPhase(Layer, PhaseOf(*runLine, Rec));
            Window.Animating = true;
            m = d > 0 ? double(T - b) / double(d) : 1.0;
        } else if (T > c && m != 1) {
            Window.Animating = true;
            m = 1;
        }
    } else {
        if (inMotion != nullptr) {
            if (T < b || T > b + d) {
                if (T > b + d && m != 1) {
                    Window.Animating = true;
                    m = 1;
                } else if (T < b && m != 0) {
                    Window.Animating = true;
                    m = 0;
                }
            } else {
                SetPhase(Layer, PhaseOf(*inMotion, Rec));
                // An in-motion of no length is over as soon as it starts.
                m = d > 0 ? double(T - b) / double(d) : 1.0;
                if (Layer.LayerAnimation() != laCharByCharIn && T < b + d)
                    m = Eased(m, Rec.TypeAnimationIn);
                Window.Animating = true;
                m = std::min(m, 1.0);
            }
        }
        if (f > 0 && outMotion != nullptr) {
            if (c - f <= T && T <= c) {
                SetPhase(Layer, PhaseOf(*outMotion, Rec));
                m = Eased(1 - double(c - T) / double(f), Rec.TypeAnimationOut);
                Window.Animating = true;
            } else if (T > c && m != 1) {
                Window.Animating = true;
                m = 1;
            }
        } else if (T > c && m != 1) {
            Window.Animating = true;
            m = 1;
        }
        // Fades show the layer still.
        if ((arrival && b <= T && T <= c - f) || (departure && c - f <= T && T <= c))
            SetPhase(Layer, laNone);
    }

    if (On != Layer.Visible() || float(h) != Layer.Transparent() || float(m) != Layer.ProgressAnimation()) {
        try {
            Layer.FastChangeTransparent = true;
            Layer.SetTransparent(float(h));
            Layer.FastChangeTransparent = false;
            // An inactive layer is made fully transparent, never hidden.
            if (!Layer.Visible() && On)
                Layer.SetVisible(true);
            // A phase that changes now starts from its beginning.
            if (runLine != nullptr) {
                if (T <= c)
                    for (TLayerAnimationType member : RunLines)
                        if (in.Contains(member) && !IsRunLinePhase(Layer.LayerAnimation(), member))
                            m = 0;
            } else if (inMotion != nullptr && T <= b + d) {
                for (TLayerAnimationType member : InMotions) {
                    if (!in.Contains(member))
                        continue;
                    const TVyqLayerAnimation phase = PhaseOf(member, Rec);
                    if (phase != Layer.LayerAnimation()) {
                        Layer.SetLayerAnimation(phase);
                        m = 0;
                    }
                }
            } else if (T >= c - f && outMotion != nullptr) {
                const TVyqLayerAnimation phase = PhaseOf(*outMotion, Rec);
                if (phase != Layer.LayerAnimation()) {
                    Layer.SetLayerAnimation(phase);
                    m = 0;
                }
            }
            if (float(m) != Layer.ProgressAnimation())
                Layer.SetProgressAnimation(float(m));
        } catch (const std::exception &) {
            Layer.FastChangeTransparent = false;
            LogSwallowedException("UpdateExportLayer");
        }
    }

    // The interval in which this layer stays as it is.
    Window.Changed = Window.Changed || b == T;
    if (Window.Changed || Window.Animating || T == 0) {
        Window.PrevTime = T - 1;
        Window.NextTime = T + 1;
    } else {
        const int64_t g = departure || outMotion != nullptr ? f : 0;
        if ((Window.PrevTime < c || Window.PrevTime == T) && c < T)
            Window.PrevTime = c;
        else if ((Window.PrevTime < b || Window.PrevTime == T) && b < T)
            Window.PrevTime = b;
        if ((b < Window.NextTime || Window.NextTime == T) && b >= T)
            Window.NextTime = b;
        else if ((c - g < Window.NextTime || Window.NextTime == T) && T < c)
            Window.NextTime = c - g;
        else if (c == T || (On && c < T))
            Window.NextTime = T + 1;
    }
    return h < 1;
}

float TVyqVideoLayerPicture::LocationWidth() const
{
    return FLayer.LocationWidth();
}

float TVyqVideoLayerPicture::LocationHeight() const
{
    return FLayer.LocationHeight();
}

QString TVyqVideoLayerPicture::mID() const
{
    return QString::number(FLayer.ID());
}

bool TVyqVideoLayerPicture::HasImage() const
{
    return FLayer.Image() != nullptr;
}

QString TVyqVideoLayerPicture::ImageFileName() const
{
    return FLayer.Image()->FileName();
}

bool TVyqVideoLayerPicture::ImageIsVideo() const
{
    return FLayer.Image()->IsVideo();
}

int64_t TVyqVideoLayerPicture::ImageVideoDuration() const
{
    return FLayer.Image()->VideoDuration();
}

int64_t TVyqVideoLayerPicture::ImageVideoCutBgn() const
{
    return FLayer.Image()->VideoCutBgn();
}

int64_t TVyqVideoLayerPicture::ImageVideoCutEnd() const
{
    return FLayer.Image()->VideoCutEnd();
}

int32_t TVyqVideoLayerPicture::ImageAudioStreamCount() const
{
    return FLayer.Image()->AudioStreamCount;
}

void TVyqVideoLayerPicture::SetImageVideoCurrentTime(int64_t Value)
{
    FLayer.Image()->SetVideoCurrentTime(Value);
}

void TVyqVideoLayerPicture::ImageVideoFrameChange(const TBitmap32 &Frame)
{
    FLayer.Image()->VideoFrameChange(Frame);
}

} // namespace render
