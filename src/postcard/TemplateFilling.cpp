/*
 * Puts the user's files into the numbered placeholders of a loaded template: slides, picture
 * layers, video layers, then the music row. FillTemplatePlaceholders runs these passes; the first
 * three look a file up by kind and number, and leave the template's content where there is no
 * match. Fillers change items in place, so they read the template's cut or box before the new file
 * replaces it. Slide times are in milliseconds and video layer cuts in microseconds. Time offsets,
 * the removal of empty layers, frame decoding and track previews are separate steps that
 * FillTemplatePlaceholders does not run.
 */
#include "src/postcard/TemplateFilling.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LockOrder.h"
#include "platform/rtl/SysUtils.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/PictureLoading.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServices.h"
#include "src/project/layers/EditorUtils.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <QFileInfo>
#include <cmath>
#include <cstdlib>

namespace postcard
{

namespace
{

// Biggest pictures are measured at this size at most.
constexpr int32_t MaxPictureWidth = 7680;
constexpr int32_t MaxPictureHeight = 4320;

// The rotation is stored inside the effects string, so it takes a round trip through the manager:
// load what the slide has, set the angle, save it again. A slide without effects starts from a
// cleared manager.
QString RotatedEffects(const QString &EffectsData, int32_t Angle)
{
    TVideoEffectsManager manager;
    if (EffectsData.isEmpty())
        manager.ClearEffects();
    else
        manager.LoadFromString(EffectsData, true, false);
    manager.SetAngleRotate(Angle);
    return manager.SaveToString();
}

// Both ends count: with MaxDuration 9000, a file cut to 0..4000 starts at 0 but its Duration of
// 4000 makes it trimmed. The two cut placers treat an untrimmed file as one where the user chose
// no position.
bool Untrimmed(const TWizardFileItem &F)
{
    return F.CutBegin == 0 && F.Duration == F.MaxDuration;
}

// The picture's own size: a ".jpg" is only measured, other files are loaded at a bounded size.
// (0, 0) when nothing loads; Known then keeps what the loader could read.
TPoint MeasurePicture(const QString &FileName, TPoint &Known)
{
    TBitmap32 picture;
    if (QFileInfo(FileName).suffix().toLower() == QLatin1String("jpg")) {
        // Known goes in as the caller's fallback and is replaced by a real size alone. If the
        // loader reports none, the returned size is the fallback: the frame size for a slide, or
        // (0, 0) for a layer, which the layer code takes as not loaded.
        TSize size{Known.X, Known.Y};
        LoadPictureToBitmap32(&picture, FileName, size);
        if (size.cx > 0 && size.cy > 0)
            Known = TPoint{size.cx, size.cy};
        if (picture.Empty())
            return {};
        return Known;
    }
    LoadPictureToBitmap32(&picture, FileName, MaxPictureWidth, MaxPictureHeight);
    if (picture.Empty())
        return {};
    // This is the size of the loaded bitmap, which the two limits bound, so callers should rely on
    // its proportions rather than on its pixel count.
    Known = TPoint{picture.Width(), picture.Height()};
    return Known;
}

// Drops the points that belonged to the template's clip and spans the new one with two default
// points. End is in milliseconds for both callers; the video layer code divides its microseconds
// by 1000 first. A missing envelope is accepted.
void ResetEnvelope(TVolumeMapControl *Envelope, int64_t End)
{
    if (!Envelope)
        return;
    Envelope->Clear();
    Envelope->AddDefPoint(0);
    Envelope->AddDefPoint(End);
}

// The probe service is optional. Without it the result is false, the same as for a file that does
// not open, so video slides then keep the template's clip.
bool ProbeFile(const QString &FileName, TVideoProbe &Probe)
{
    const TVideoItemServices &s = VideoItemServices();
    return s.ProbeVideo && s.ProbeVideo(FileName, false, Probe);
}

} // namespace

// Numbers start at 1 and are counted separately for each kind, in list order. For the list image,
// video, image, image number 2 is index 2 and video number 1 is index 1. The counter moves only
// when the kind matches, because && stops before the increment otherwise.
int32_t FindFileItemByNumber(const TWizardFileItems &Items, TWizardTypeFile Kind, int32_t Number)
{
    if (Number < 1)
        return -1;
    int32_t counter = 0;
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].TypeFile == Kind && ++counter == Number)
            return int32_t(i);
    return -1;
}

// Maps 100 percent to 128 and 50 percent to 64. Video slides use this scale; the points of a video
// layer's envelope take the percent as it is.
int32_t ItemVolumeFromPercent(int32_t Percent)
{
    return int32_t(Round(Percent * 1.28));
}

// 270 is turned into -90 so that it can cancel against the user's angle: 270 in the metadata with
// a user rotation of 90 gives 0, and the caller then leaves the effects untouched. Without this
// step the sum would be 360, which is not 0.
int32_t VideoSlideRotation(const TWizardFileItem &F)
{
    const int32_t a = F.MetaInfo.AngleRotate == 270 ? -90 : F.MetaInfo.AngleRotate;
    return a + F.RotateAngle;
}

// Chooses which part of a file of length D fills a slide whose template cut was B0..E0. The slide
// keeps its length T whenever the file is long enough; otherwise the whole file is used and
// CapTransitions asks the caller to shorten the transitions around it.
TSlideCut PlaceVideoSlideCut(int64_t B0, int64_t E0, int64_t D, const TWizardFileItem &F)
{
    const int64_t T = E0 - B0;
    TSlideCut c;
    if (Untrimmed(F)) {
        // The template's own position is kept if the file reaches that far, else the window slides
        // back to the file's end. With a template cut of 2000..7000, a file of 20000 gives
        // 2000..7000 and a file of 6000 gives 1000..6000.
        if (D > T) {
            c.CutEnd = E0 < D ? E0 : D;
            c.CutBegin = c.CutEnd - T;
        } else {
            c.CutEnd = D;
            c.CapTransitions = true;
        }
    } else if (F.Duration > T) {
        c.CutBegin = F.CutBegin;
        c.CutEnd = F.CutBegin + T;
    } else if (F.MaxDuration < T) {
        c.CutEnd = D;
        c.CapTransitions = true;
    } else if (F.CutBegin + T > F.MaxDuration) {
        // The user's start leaves less than T before the end, so the start moves back. With T
        // 5000, CutBegin 6000 and a file of 9000, the cut is 4000..9000.
        c.CutEnd = D;
        c.CutBegin = std::max<int64_t>(D - T, 0);
    } else {
        // The user's trim is no longer than T, but the file goes on behind it, so the cut runs
        // past the trim's end to fill the slide: CutBegin 1000 with Duration 3000 and T 5000 gives
        // 1000..6000.
        c.CutBegin = F.CutBegin;
        c.CutEnd = F.CutBegin + T;
    }
    return c;
}

// Follows the same cases as PlaceVideoSlideCut, but T, VideoDuration and the result are in
// microseconds while the file item holds milliseconds, hence the factors of 1000. An untrimmed
// file is used from its start, not from the template's position, and a file shorter than T simply
// ends earlier.
TLayerCut PlaceVideoLayerCut(int64_t T, int64_t VideoDuration, const TWizardFileItem &F)
{
    const int64_t c = F.CutBegin * 1000;
    const int64_t d = F.Duration * 1000;
    const int64_t M = F.MaxDuration * 1000;
    TLayerCut r;
    if (Untrimmed(F)) {
        r.End = T > VideoDuration ? VideoDuration : T;
    } else if (d > T) {
        r.Bgn = c;
        r.End = c + T;
    } else if (M < T) {
        r.End = M;
    } else if (c + T > M) {
        r.End = M;
        r.Bgn = std::max<int64_t>(M - T, 0);
    } else {
        r.Bgn = c;
        r.End = c + T;
    }
    return r;
}

// Shrinks the box along one axis, about its centre, to the proportions PW:PH; it never grows. In a
// box of 0,0..200,100 a 100x100 picture gets 50,0..150,100 and a 400x100 picture gets
// 0,25..200,75. A size that is not positive returns the box unchanged.
TFloatRect FitBoxContain(const TFloatRect &Box, double PW, double PH)
{
    if (PW <= 0 || PH <= 0)
        return Box;
    TFloatRect r = Box;
    const double w = Box.Right - Box.Left;
    const double h = Box.Bottom - Box.Top;
    if (w > h / PH * PW) {
        const double nw = h / PH * PW;
        r.Left = TFloat(Box.Left + (w - nw) / 2);
        r.Right = TFloat(r.Left + nw);
    } else if (h > w / PW * PH) {
        const double nh = w / PW * PH;
        r.Top = TFloat(Box.Top + (h - nh) / 2);
        r.Bottom = TFloat(r.Top + nh);
    }
    return r;
}

// Exchanges width and height and keeps the centre: 0,0..200,100 becomes 50,-50..150,150. The
// result may reach outside the area the old box lay in, so negative coordinates are normal here.
TFloatRect SwapBoxAboutCentre(const TFloatRect &Box)
{
    const double cx = (double(Box.Left) + Box.Right) / 2;
    const double cy = (double(Box.Top) + Box.Bottom) / 2;
    const double w = Box.Right - Box.Left;
    const double h = Box.Bottom - Box.Top;
    return TFloatRect{TFloat(cx - h / 2), TFloat(cy - w / 2), TFloat(cx + h / 2), TFloat(cy + w / 2)};
}

// Rebuilds the start and end rectangles, in fractions of the photo, for a new photo and a frame of
// RW:RH. Of the template's movement only its strength survives: dz, the difference between the two
// widths. Since dz has no sign, both branches derive the start as the wider view and the end as
// the narrower one.
void AdaptPhotoPanZoom(TPanZoomInfo &PanZoom, const TCropInfo &UserCrop, TPoint PhotoSize, int32_t RW,
                       int32_t RH)
{
    if (RW <= 0 || RH <= 0)
        return;
    const double rw = RW;
    const double rh = RH;
    const TFloatRect &b = PanZoom.RectBgn;
    const TFloatRect &e = PanZoom.RectEnd;
    const double dz = std::fabs((double(b.Right) - b.Left) - (double(e.Right) - e.Left));
    double bl, bt, br, bb, el, et, er, eb;
    if (UserCrop.FApply) {
        const double X = UserCrop.X, Y = UserCrop.Y, W = UserCrop.W, H = UserCrop.H;
        const double SW = UserCrop.SrcSize.X, SH = UserCrop.SrcSize.Y;
        if (SW <= 0 || SH <= 0 || W <= 0 || H <= 0)
            return;
        // h is the height the crop's width needs at the frame's proportions. For a crop 800 wide
        // in a 16:9 frame it is 450, whatever the crop's own height. If Y + h does not fit into
        // the source, the crop's height is kept and the width is derived from it instead.
        const double h = W / rw * rh;
        if (SH >= Y + h) {
            el = X / SW;
            er = el + W / SW;
            et = Y / SH;
            eb = et + h / SH;
        } else {
            et = Y / SH;
            eb = et + H / SH;
            el = X / SW;
            er = el + (H / rh * rw) / SW;
        }
        const double dzY = dz * W / rw * rh / H;
        bl = std::max(el - dz / 2, 0.0);
        br = std::min(er + dz / 2, 1.0);
        bt = std::max(et - dzY / 2, 0.0);
        bb = bt + (SW / rw * rh) / SH;
        // A rectangle that runs past the bottom is moved up by the excess, so 0.5..1.25 becomes
        // 0.25..1. If it then starts above the top it is taller than the photo and takes the full
        // height, with width k: a 3000x1000 photo in a 16:9 frame gives about 0.593. The last test
        // moves it left when it would pass the right edge.
        if (bb > 1) {
            bt -= bb - 1;
            bb = 1;
            if (bt < 0) {
                bt = 0;
                const double k = (SH / rh * rw) / SW;
                br = bl + k;
                if (br > 1) {
                    br = 1;
                    bl = 1 - k;
                }
            }
        }
    } else {
        const double PW = std::round(double(PhotoSize.X));
        const double PH = std::round(double(PhotoSize.Y));
        if (PW <= 0 || PH <= 0)
            return;
        // The start is the largest centred area with the frame's proportions, and the end is inset
        // from it by dz. For a 4000x3000 photo at 16:9, m is 0.125, so the start is
        // 0,0.125..1,0.875. With dz 0.2, dzY is 0.15 and the end is 0.1,0.2..0.9,0.8, which is
        // 3200x1800 pixels.
        if (PH >= PW / rw * rh) {
            const double m = (PH - PW / rw * rh) / PH / 2;
            bl = 0, bt = m, br = 1, bb = 1 - m;
        } else {
            const double m = (PW - PH / rh * rw) / PW / 2;
            bl = m, bt = 0, br = 1 - m, bb = 1;
        }
        const double dzY = dz * PW / rw * rh / PH;
        el = bl + dz / 2;
        et = bt + dzY / 2;
        er = br - dz / 2;
        eb = bb - dzY / 2;
    }
    // The rectangles are written last because b and e refer to them, and because each early return
    // above must leave the template's movement as it was.
    PanZoom.RectBgn = TFloatRect{TFloat(bl), TFloat(bt), TFloat(br), TFloat(bb)};
    PanZoom.RectEnd = TFloatRect{TFloat(el), TFloat(et), TFloat(er), TFloat(eb)};
}

// Finds the crop that gives the video the proportions of a W x H box. It works on a copy, so Crop
// stays unchanged when the result is false: on sizes that are not positive, or when the uncropped
// video already fits.
bool AutoCropVideoLayer(const TWizardFileItem &F, int32_t VW, int32_t VH, double W, double H,
                        TVLCropInfo &Crop)
{
    if (W <= 0 || H <= 0)
        return false;
    TVLCropInfo vc = Crop;
    if (F.CropInfo.FApply) {
        const TCropInfo &u = F.CropInfo;
        vc.FApply = true;
        vc.SrcSize = u.SrcSize;
        vc.AngleRotate = u.AngleRotate;
        vc.X = u.X;
        vc.Y = u.Y;
        vc.W = u.W;
        vc.H = u.H;
        vc.ProportionsIndex = u.ProportionsIndex;
        int32_t cw = vc.W;
        // The user's crop is reshaped about its own centre, keeping its width first. In a 200x100
        // box, a crop at 100,100 of 800x600 gets height 400 and becomes 100,200 of 800x400. If
        // that height does not fit below Y, the height is kept and the width is recomputed, up to
        // the source's width.
        int32_t ch = int32_t(Round(cw / W * H));
        if (vc.Y + ch > vc.SrcSize.Y) {
            ch = vc.H;
            cw = std::min(int32_t(Round(ch / H * W)), vc.SrcSize.X);
        }
        vc.X += (vc.W - cw) / 2;
        vc.Y += (vc.H - ch) / 2;
        vc.W = cw;
        vc.H = ch;
        Crop = vc;
        return true;
    }
    if (VW <= 0 || VH <= 0)
        return false;
    vc.FApply = true;
    vc.SrcSize = TPoint{VW, VH};
    vc.X = 0;
    vc.Y = 0;
    vc.W = VW;
    vc.H = VH;
    // Without a user crop the largest centred part is taken. A 1920x1080 video in a 120x120 box
    // gives t = 1920, more than the video has, so the width drops to 1080 and X becomes 420. A
    // 1080x1920 video in a 160x90 box keeps its width and gets height 607 at Y 656.
    if (VW >= VH) {
        const int32_t t = int32_t(Trunc(VW / W * H));
        if (t == VH)
            return false;
        if (t < VH) {
            vc.H = t;
            vc.Y += (VH - t) / 2;
        } else {
            vc.W = int32_t(Trunc(VH / H * W));
            vc.X += (VW - vc.W) / 2;
        }
    } else {
        const int32_t t = int32_t(Trunc(VH / H * W));
        if (t == VW)
            return false;
        if (t > VW) {
            vc.H = int32_t(Trunc(VW / W * H));
            vc.Y += (VH - vc.H) / 2;
        } else {
            vc.W = t;
            vc.X += (VW - t) / 2;
        }
    }
    Crop = vc;
    return true;
}

// Fits a view of RW:RH centred into the client area, with a width that is a multiple of 4. Fit is
// not touched when the ratio is not positive.
bool FitPreviewView(int32_t ClientW, int32_t ClientH, int32_t RW, int32_t RH, TViewFit &Fit)
{
    if (RW <= 0 || RH <= 0)
        return false;
    const double across = double(RW) / double(RH);
    const double down = double(RH) / double(RW);
    int32_t height = ClientH;
    int32_t width = int32_t(Round(height * across));
    if (ClientW < width) {
        // Rounds up to a multiple of 4 and steps back if that is too wide, so a width that already
        // is a multiple stays. For a client area of 803x600 at 16:9, w goes from 804 to 800, the
        // height becomes 450, Top 75 and Left 1.
        int32_t w = ((ClientW - 1) / 4) * 4 + 4;
        if (w > ClientW)
            w -= 4;
        width = w;
        height = int32_t(Round(w * down));
    } else {
        int32_t w = ((width - 1) / 4) * 4 + 4;
        if (w > width)
            w -= 4;
        if (w != width) {
            width = w;
            height = int32_t(Round(w * down));
        }
    }
    Fit.Width = width;
    Fit.Height = height;
    Fit.Top = (ClientH - height) / 2;
    Fit.Left = (ClientW - width) / 2;
    return true;
}

// Each item starts where the previous one ends, less the previous item's transition, because the
// two overlap there. Both offsets are in microseconds. Run it again after any change of cuts,
// durations, transitions or speed, since each value builds on the one before it.
void UpdateItemTimeOffsets(TTimeLineModel &TimeLine)
{
    TFrameList *frames = TimeLine.FrameList();
    TVideoItem *previous = nullptr;
    for (int32_t i = 0; i < frames->Count(); ++i) {
        TVideoItem *item = frames->GetFrame(i)->DataPointer();
        if (!item)
            continue;
        if (!previous) {
            item->time_offset_abs = 0;
            item->time_offset_us = 0;
        } else {
            const auto *video =
                previous->TypeItem == 1 ? dynamic_cast<const TVideoItemFile *>(previous) : nullptr;
            int64_t len = video ? (video->CutEnd - video->CutBegin) * 1000 : previous->Duration * 1000;
            const int64_t o = int64_t(previous->Transition.Duration) * 1000;
            // The absolute offset takes the length before the speed is applied, so it must be
            // computed before len is divided. A cut of 10000 ms at speed 2 with a transition of
            // 1000 ms moves time_offset_abs on by 9000000 and time_offset_us by 4000000.
            item->time_offset_abs = previous->time_offset_abs + len - o;
            if (video && previous->UpdateVideo.SpeedVideo > 0)
                len = Trunc(double(len) / previous->UpdateVideo.SpeedVideo);
            item->time_offset_us = previous->time_offset_us + len - o;
        }
        previous = item;
    }
}

bool FillVideoSlide(TTimeLineModel &TimeLine, int32_t Index, TVideoItemFile &Item, const TWizardFileItem &F,
                    const TFillSource &Source)
{
    TVideoProbe probe;
    const bool opened = ProbeFile(F.FileName, probe);
    return FillVideoSlide(TimeLine, Index, Item, F, Source, opened ? &probe : nullptr);
}

bool FillVideoSlide(TTimeLineModel &TimeLine, int32_t Index, TVideoItemFile &Item, const TWizardFileItem &F,
                    const TFillSource &Source, const TVideoProbe *Probe)
{
    // A file that does not open would leave the slide without a clip, which the postcard would then
    // save: the slide keeps the template's clip instead, as an unmatched placeholder does.
    if (!Probe)
        return false;
    // B0 and E0 are the template's cut and set the length the new clip has to fill, so they are
    // read before the load. The three old values are what a failed load puts back.
    const int64_t B0 = Item.CutBegin;
    const int64_t E0 = Item.CutEnd;
    const bool oldMute = Item.Mute;
    const QString oldEffects = Item.EffectsData;
    const QString oldFile = Item.VideoFile;

    Item.Mute = F.IsVideoMute;
    const int32_t r = VideoSlideRotation(F);
    if (r != 0)
        Item.EffectsData = RotatedEffects(Item.EffectsData, r);
    Item.VideoFile.clear();
    if (!Item.LoadFromFileVideo(F.FileName, Probe)) {
        Item.Mute = oldMute;
        Item.EffectsData = oldEffects;
        Item.VideoFile = oldFile;
        return false;
    }
    const int64_t D = Item.Duration;
    const TSlideCut cut = PlaceVideoSlideCut(B0, E0, D, F);
    Item.CutBegin = cut.CutBegin;
    Item.CutEnd = cut.CutEnd;
    TFrameList *frames = TimeLine.FrameList();
    if (cut.CapTransitions) {
        // A clip shorter than its slot must hold the transition at its start, which the previous
        // slide owns, as well as its own. Each is limited to half the clip, so the two cannot
        // overlap: for D 3000, a transition of 2000 becomes 1500.
        const int32_t h = int32_t(D / 2);
        if (Item.Transition.Duration > h)
            Item.Transition.Duration = h;
        if (Index >= 1)
            if (TFrame *prev = frames->GetFrame(Index - 1); prev && prev->DataPointer())
                if (prev->DataPointer()->Transition.Duration > h)
                    prev->DataPointer()->Transition.Duration = h;
    }
    Item.Volume = ItemVolumeFromPercent(F.Volume);
    if (TFrame *frame = frames->GetFrame(Index)) {
        frame->SetMaxDuration(int32_t(D));
        // The left cut goes to 0 first and gets its value after the right one. That way it never
        // lies beyond the right cut, whatever values the template's frame held.
        frame->SetCutLeft(0);
        frame->SetCutRight(int32_t(Item.CutEnd));
        frame->SetCutLeft(int32_t(Item.CutBegin));
        frame->SetDuration(int32_t(Item.CutEnd - Item.CutBegin));
        frame->SetEffectDuration(Item.Transition.Duration);
        ResetEnvelope(frame->VolumeMapControl(), D);
    }
    // The template's crop does not carry over to the new file; the slide is cropped only if the
    // user cropped this file.
    Item.CropInfo.FApply = false;
    if (F.CropInfo.FApply)
        Item.CropInfo = F.CropInfo;
    Item.PositionInfo.Tp = 1;
    if (Item.AutoCrop && Source.FixedRatio() && !SameAspectRatio(Source.Ratio, Item.VideoSize, 0))
        Item.PositionInfo.Tp = 0;
    return true;
}

void FillPhotoSlide(TVideoItemPhoto &Item, const TWizardFileItem &F, const TFillSource &Source)
{
    Item.PhotoFile = F.FileName;
    // The frame size stands in until the photo is measured. OrigSize, in contrast, changes only if
    // the picture really loaded, so after a failure it still holds the template's value.
    Item.PhotoSize = Source.FrameSize;
    const TPoint loaded = MeasurePicture(F.FileName, Item.PhotoSize);
    if (loaded.X > 0 && loaded.Y > 0)
        Item.OrigSize = Item.PhotoSize;
    if (F.RotateAngle != 0)
        Item.EffectsData = RotatedEffects(Item.EffectsData, F.RotateAngle);
    Item.CropInfo.FApply = false;
    if (F.CropInfo.FApply)
        Item.CropInfo = F.CropInfo;
    if (!Item.AutoCrop)
        return;
    if (Item.PanZoomInfo.Apply) {
        // The user's crop is switched off on the slide because AdaptPhotoPanZoom works it into the
        // end rectangle; with both active the photo would be cropped twice. That is also why
        // F.CropInfo is passed and not the slide's own copy.
        Item.CropInfo.FApply = false;
        if (Source.FixedRatio())
            AdaptPhotoPanZoom(Item.PanZoomInfo, F.CropInfo, Item.PhotoSize, Source.Ratio.X, Source.Ratio.Y);
    } else if (Source.FixedRatio() && !SameAspectRatio(Source.Ratio, Item.PhotoSize, 0)) {
        Item.PositionInfo.Tp = 0;
    }
}

void FillPictureLayer(TVyqLayerPicture &Layer, const TLayerTrack &Track, const TWizardFileItem &F)
{
    TVyqImage *image = Layer.Image();
    if (!image)
        return;
    // The new file may reshape a layer that keeps its picture's proportions: the template's box
    // decides.
    const TFloatRect templateBox = Layer.Position();
    const TFloatRect templateLocation = Layer.Location();
    image->SetFileName(F.FileName);
    TPoint size{0, 0};
    // size starts at 0, so a file that cannot be measured ends the method here: the layer has the
    // new file name but keeps the template's box and angle.
    const TPoint picture = MeasurePicture(F.FileName, size);
    if (picture.X <= 0 || picture.Y <= 0)
        return;
    if (F.CropInfo.FApply) {
        const TVLCropInfo &tc = Track.CropInfo;
        const TCropInfo &uc = F.CropInfo;
        if (uc.W <= 0 || uc.H <= 0 || uc.SrcSize.X <= 0 || uc.SrcSize.Y <= 0)
            return;
        TFloatRect loc = templateLocation;
        const double lw = double(loc.Right) - loc.Left;
        const double lh = double(loc.Bottom) - loc.Top;
        // With a crop in the template, the scale per cropped pixel is kept: a layer 300 wide
        // showing 600 pixels becomes 400 wide for a crop of 800x400, and 200 high.
        if (tc.FApply) {
            if (uc.W != tc.W && tc.W > 0)
                loc.Right = TFloat(loc.Left + lw / tc.W * uc.W);
            loc.Bottom = TFloat(loc.Top + (double(loc.Right) - loc.Left) / uc.W * uc.H);
        } else {
            // Without a template crop, a narrowed picture keeps the layer's height and a crop of
            // full width keeps the layer's width. For a 300x200 layer, a 500x250 crop out of 1000
            // gives 400x200, and a 1000x500 crop gives 300x150. The result is then centred on the
            // template's box.
            if (uc.W < uc.SrcSize.X)
                loc.Right = TFloat(loc.Left + lh / uc.H * uc.W);
            else
                loc.Bottom = TFloat(loc.Top + lw / uc.W * uc.H);
            const TFloatRect &pos = templateBox;
            const double w = double(loc.Right) - loc.Left;
            const double h = double(loc.Bottom) - loc.Top;
            const double cx = (double(pos.Left) + pos.Right) / 2;
            const double cy = (double(pos.Top) + pos.Bottom) / 2;
            loc = TFloatRect{TFloat(cx - w / 2), TFloat(cy - h / 2), TFloat(cx + w / 2), TFloat(cy + h / 2)};
        }
        // While the layer keeps proportions it would reshape itself when the new location is set,
        // so this is off until location and crop agree. The inner block ends the update bracket
        // before the old setting returns.
        const bool prop = Layer.Prop();
        Layer.SetProp(false);
        {
            TVyqUpdateBracket bracket(Layer);
            Layer.SetLocation(loc);
            const double sx = uc.SrcSize.X;
            const double sy = uc.SrcSize.Y;
            // The image takes its crop as fractions of the source: X 100 in a source 1000 wide is
            // 0.1.
            image->SetCrop(TFloatRect{TFloat(uc.X / sx), TFloat(uc.Y / sy), TFloat((uc.X + uc.W) / sx),
                                      TFloat((uc.Y + uc.H) / sy)});
            image->ReloadImageEn(true);
        }
        Layer.SetProp(prop);
        return;
    }
    // Worked on the template's box: such a layer reshapes itself at every step in between.
    TFloatRect box = templateBox;
    // A quarter turn exchanges the sides on screen, so the box is swapped beforehand. A 100x200
    // picture turned by 90 degrees into a 200x100 box is fitted to a 100x200 box, and once turned
    // it fills the template's area.
    if (std::abs(F.RotateAngle) == 90 || std::abs(F.RotateAngle) == 270) {
        box = SwapBoxAboutCentre(box);
        Layer.SetPosition(box);
    }
    if (F.RotateAngle != 0)
        Layer.SetAngle(TFloat(F.RotateAngle));
    Layer.SetPosition(FitBoxContain(box, picture.X, picture.Y));
}

// Puts a video into the layers of one track and then copies the resulting cut back to the track.
// Without a usable probe only the mute setting changes. The template's cut and crop are read
// before the loop because the loop overwrites the track's fields, and each layer must start from
// the template's values.
void FillVideoLayerTrack(TVideoLayerTrack &Track, const TWizardFileItem &F, const TVideoProbe *Probe)
{
    const int64_t B0 = Track.VideoCutBgn;
    const int64_t E0 = Track.VideoCutEnd;
    const TVLCropInfo tc = Track.CropInfo;
    Track.Mute = F.IsVideoMute;
    if (!Probe || Probe->VideoStreamCount <= 0 || Probe->Width <= 0 || Probe->Height <= 0)
        return;
    int32_t m = Probe->MetaAngleRotate % 360;
    if (m == 270)
        m = -90;
    int32_t vwFile = Probe->Width;
    const int32_t vhFile = Probe->Height;
    // A display aspect ratio overrides the stored width, so that pixels that are not square do not
    // distort the fit: 720x576 with 16:9 counts as 1024x576.
    if (Probe->HasDAR && Probe->DAR.X > 0 && Probe->DAR.Y > 0)
        vwFile = int32_t(Trunc(double(vhFile) / Probe->DAR.Y * Probe->DAR.X));

    for (int64_t i = 0; i < Track.VyqCount(); ++i) {
        auto *layer = dynamic_cast<TVyqLayerPicture *>(Track.GetVyqLayerFromIndex(i));
        if (!layer || !layer->Image())
            continue;
        TVyqImage *image = layer->Image();
        const TFloatRect templateBox = layer->Position();
        image->SetFileName(F.FileName);
        TVLCropInfo vc = tc;
        image->SetVideoDuration(F.MaxDuration * 1000);
        TFloatRect box = templateBox;
        // The layer's angle runs opposite to the metadata and user angles, hence both minus signs.
        // Metadata 270 has become -90, so with a user rotation of 90 the sum is 0 and the layer is
        // not turned.
        const int32_t a = -m - F.RotateAngle;
        if (std::abs(a) == 90 || std::abs(a) == 270) {
            box = SwapBoxAboutCentre(box);
            layer->SetPosition(box);
        }
        if (a != 0)
            layer->SetAngle(TFloat(a));
        const double w = double(box.Right) - box.Left;
        const double h = double(box.Bottom) - box.Top;
        int32_t vw = vwFile;
        int32_t vh = vhFile;
        if (Track.AutoCrop) {
            if (AutoCropVideoLayer(F, vw, vh, w, h, vc))
                Track.CropInfo = vc;
        } else {
            // Without automatic cropping the crop describes the full frame and is off, unless the
            // user cropped the file. In that case vw and vh become the crop's size, so the box is
            // fitted to what is visible and not to the full frame.
            vc.FApply = false;
            vc.SrcSize = TPoint{vw, vh};
            vc.X = 0;
            vc.Y = 0;
            vc.W = vw;
            vc.H = vh;
            if (F.CropInfo.FApply) {
                vc.FApply = true;
                vc.SrcSize = F.CropInfo.SrcSize;
                vc.AngleRotate = F.CropInfo.AngleRotate;
                vc.X = F.CropInfo.X;
                vc.Y = F.CropInfo.Y;
                vc.W = F.CropInfo.W;
                vc.H = F.CropInfo.H;
                vw = F.CropInfo.W;
                vh = F.CropInfo.H;
            }
            Track.CropInfo = vc;
            layer->SetPosition(FitBoxContain(box, vw, vh));
        }
        // E0 - B0 is the template's length. VideoDuration is read back from the image, so
        // SetVideoDuration above has to come first.
        const TLayerCut cut = PlaceVideoLayerCut(E0 - B0, image->VideoDuration(), F);
        image->SetVideoCutBgn(cut.Bgn);
        image->SetVideoCutEnd(cut.End);
        Track.VideoMaxDuration = image->VideoDuration();
        Track.VideoCutBgn = image->VideoCutBgn();
        Track.VideoCutEnd = image->VideoCutEnd();
        // The track's place on the timeline is in milliseconds, its video cut in microseconds. A
        // cut of 5000000 on a track that begins at 2000 ends it at 7000, so a short clip also
        // shortens the track.
        Track.CutEnd = Track.CutBegin + (Track.VideoCutEnd - Track.VideoCutBgn) / 1000;
        if (TVolumeMapControl *envelope = Track.VolumeMapControl()) {
            ResetEnvelope(envelope, Track.VideoMaxDuration / 1000);
            for (int32_t p = 0; p < envelope->Count(); ++p) {
                TVolumePoint point = envelope->GetPoint(p);
                point.Volume = F.Volume;
                envelope->SetPoint(p, point);
            }
            envelope->Sort();
        }
    }
}

namespace
{

// Null means there is no list or it has too few files of this kind; callers then skip the
// placeholder. The pointer leads into the list itself, so the list must not change while it is in
// use.
const TWizardFileItem *FileFor(const TFillSource &Source, TWizardTypeFile Kind, int32_t Number)
{
    if (!Source.FileItems)
        return nullptr;
    const int32_t i = FindFileItemByNumber(*Source.FileItems, Kind, Number);
    return i < 0 ? nullptr : &(*Source.FileItems)[size_t(i)];
}

void FillSlides(TTimeLineModel &TimeLine, const TFillSource &Source)
{
    TFrameList *frames = TimeLine.FrameList();
    for (int32_t i = 0; i < frames->Count(); ++i) {
        TVideoItem *item = frames->GetFrame(i)->DataPointer();
        // Number 0 marks an item that is no placeholder. Below, TypeItem and the cast must agree
        // before a slide is filled, and a video slide that fails has already restored itself, so
        // its result is not needed here.
        if (!item || item->NumberToReplace == 0)
            continue;
        if (item->TypeItem == 1) {
            auto *video = dynamic_cast<TVideoItemFile *>(item);
            if (const TWizardFileItem *f = FileFor(Source, TWizardTypeFile::wtfVideo, item->NumberToReplace);
                video && f)
                FillVideoSlide(TimeLine, i, *video, *f, Source);
        } else if (item->TypeItem == 2) {
            auto *photo = dynamic_cast<TVideoItemPhoto *>(item);
            if (const TWizardFileItem *f = FileFor(Source, TWizardTypeFile::wtfImage, item->NumberToReplace);
                photo && f)
                FillPhotoSlide(*photo, *f, Source);
        }
    }
}

void FillPictureLayers(TTimeLineModel &TimeLine, const TFillSource &Source)
{
    TlayersList *layers = TimeLine.LayersList();
    for (int32_t t = 0; t < layers->Count(); ++t) {
        TLayerTrack *track = layers->GetLayer(t);
        if (!track || track->NumberToReplace == 0)
            continue;
        const TWizardFileItem *f = FileFor(Source, TWizardTypeFile::wtfImage, track->NumberToReplace);
        if (!f)
            continue;
        // A placeholder stands for the whole track: each picture layer in it gets the same file.
        for (int64_t i = 0; i < track->VyqCount(); ++i)
            if (auto *picture = dynamic_cast<TVyqLayerPicture *>(track->GetVyqLayerFromIndex(i)))
                FillPictureLayer(*picture, *track, *f);
    }
}

void FillVideoLayers(TTimeLineModel &TimeLine, const TFillSource &Source)
{
    TlayersList *layers = TimeLine.VideoLayersList();
    for (int32_t t = 0; t < layers->Count(); ++t) {
        TLayerTrack *track = layers->GetLayer(t);
        if (!track || track->NumberToReplace == 0)
            continue;
        const TWizardFileItem *f = FileFor(Source, TWizardTypeFile::wtfVideo, track->NumberToReplace);
        if (!f)
            continue;
        if (auto *video = dynamic_cast<TVideoLayerTrack *>(track)) {
            // Probed once per track and shared by its layers. A failed probe is still passed on,
            // as null, so that the mute setting is applied. Tracks of another type get only the
            // new file name, with cut and crop left alone.
            TVideoProbe probe;
            const bool opened = ProbeFile(f->FileName, probe);
            FillVideoLayerTrack(*video, *f, opened ? &probe : nullptr);
            continue;
        }
        for (int64_t i = 0; i < track->VyqCount(); ++i)
            if (auto *picture = dynamic_cast<TVyqLayerPicture *>(track->GetVyqLayerFromIndex(i)))
                if (picture->Image())
                    picture->Image()->SetFileName(f->FileName);
    }
}

void FinishMusicRow(TTimeLineModel &TimeLine, const TFillSource &Source)
{
    TTrackList *row = TimeLine.TrackList();
    if (!row)
        return;
    if (Source.MusicList) {
        row->SetVolume(Source.MusicList->Volume());
        row->SetFadersEnabled(Source.MusicList->FadersEnabled());
        row->SetFadersStart(Source.MusicList->FadersStart());
        row->SetFadersEnd(Source.MusicList->FadersEnd());
    }
    // A track that is no placeholder and whose file is missing is looked for by its bare name in
    // the Audio folder beside the template: ".../song.mp3" becomes "<template
    // folder>/Audio/song.mp3". The path changes only if that file exists.
    const QString audio = QFileInfo(Source.TemplateFile).path() + QStringLiteral("/Audio/");
    for (int32_t i = 0; i < row->Count(); ++i) {
        TMusicTrack *track = row->GetTrack(i);
        if (!track)
            continue;
        if (track->NumberToReplace == 0 && !QFileInfo::exists(track->FileName) &&
            !Source.TemplateFile.isEmpty()) {
            const QString moved = audio + QFileInfo(track->FileName).fileName();
            if (QFileInfo(moved).isFile())
                track->FileName = moved;
        }
        // Scales the track's volume in place: 80 with a list volume of 50 becomes 40. A second run
        // over the same timeline would scale it again.
        if (Source.MusicList)
            track->VolumeTrack =
                int32_t(Round(track->VolumeTrack * double(Source.MusicList->Volume()) / 100.0));
    }
}

} // namespace

// Deletes the video tracks whose length is zero or less and returns how many there were. It counts
// down because each deletion moves the later tracks to lower indices.
int32_t RemoveEmptyVideoLayers(TTimeLineModel &TimeLine)
{
    TlayersList *row = TimeLine.VideoLayersList();
    int32_t removed = 0;
    for (int32_t i = row->Count() - 1; i >= 0; --i) {
        TLayerTrack *track = row->GetLayer(i);
        if (!track || track->CutEnd - track->CutBegin > 0)
            continue;
        // An empty layer would show as a clip nobody can see or select.
        for (int64_t k = track->VyqCount() - 1; k >= 0; --k)
            if (TVyqLayer *layer = track->GetVyqLayerFromIndex(k)) {
                layer->SetDelete(true);
                layer->Free();
            }
        // The level is read while the track is still in the row. It is needed after DelLayer, when
        // the track is no longer used.
        const int32_t level = track->Level();
        row->DelLayer(i);
        TTimeLineModel::LayersDelLevel(row, level, true);
        ++removed;
    }
    return removed;
}

// Brings each video layer to the frame for Time, in milliseconds of the timeline, and refreshes
// the track's copies of file name and cut. While playing only the position is set; otherwise the
// frame is decoded here as well.
void UpdateVideoLayerFrames(TlayersList &Layers, int64_t Time, std::mutex &LayerLock, bool Playing)
{
    for (int32_t t = 0; t < Layers.Count(); ++t) {
        auto *track = dynamic_cast<TVideoLayerTrack *>(Layers.GetLayer(t));
        if (!track)
            continue;
        for (int64_t i = 0; i < track->VyqCount(); ++i) {
            auto *layer = dynamic_cast<TVyqLayerPicture *>(track->GetVyqLayerFromIndex(i));
            TVyqImage *image = layer ? layer->Image() : nullptr;
            if (!image || !image->IsVideo())
                continue;
            track->VideoFileName = image->FileName();
            track->VideoMaxDuration = image->VideoDuration();
            track->VideoCutBgn = image->VideoCutBgn();
            track->VideoCutEnd = image->VideoCutEnd();
            if (TWavePaintData *wave = track->WavePaintData())
                wave->FileName = image->FileName();
            // Taken for one layer at a time and held through the decoding, so other users of the
            // lock get a turn between layers but wait while a frame is read.
            const TRankedLock lock(LayerLock, TLockRank::UpdateLayer);
            TVyqUpdateBracket bracket(*image);
            // The layer's own time in microseconds of its file.
            const int64_t at = std::max<int64_t>(Time - track->CutBegin, 0) * 1000 + image->VideoCutBgn();
            image->SetVideoCurrentTime(at);
            if (Playing)
                continue;
            try {
                TBitmap32 frame;
                // The decoder works on copies, which are stored only after it returns. If it
                // throws, the image keeps its picture, stream count and angle, the error is
                // logged, and the loop goes on with the next layer.
                int32_t audioStreams = image->AudioStreamCount;
                int32_t rotate = image->MetaAngle;
                DecodeVideoLayerFrame(image, image->FileName(), at, track->CropInfo, track->EffectsData,
                                      &track->LayerImproveData, frame, audioStreams, rotate);
                if (!frame.Empty())
                    image->VideoFrameChange(frame);
                image->AudioStreamCount = audioStreams;
                track->AudioStreamCount = audioStreams;
                image->MetaAngle = rotate;
            } catch (...) {
                LogSwallowedException("FormWizardPostcard.UpdateVideoLayerFrames");
            }
        }
    }
}

namespace
{

// Quarter and half turns only; for other angles the bitmap stays as it is. -90 and 270 are the
// same turn.
void TurnBy(TBitmap32 &Bitmap, int32_t Angle)
{
    if (Angle == 90)
        Bitmap.Rotate90();
    else if (Angle == 180 || Angle == -180)
        Bitmap.Rotate180();
    else if (Angle == 270 || Angle == -90)
        Bitmap.Rotate270();
}

// Lowers each pixel's alpha to the mask's where the mask is lower.
void ApplyMask(TBitmap32 &Bitmap, const TBitmap32 &Mask)
{
    TBitmap32 mask;
    if (!ResizeBitmap32To(&Mask, &mask, Bitmap.Width(), Bitmap.Height(), false) ||
        mask.Width() != Bitmap.Width() || mask.Height() != Bitmap.Height())
        return;
    for (int32_t y = 0; y < Bitmap.Height(); ++y) {
        TColor32 *p = Bitmap.ScanLine(y);
        const TColor32 *m = mask.ScanLine(y);
        for (int32_t x = 0; x < Bitmap.Width(); ++x) {
            const uint32_t a = p[x] >> 24;
            // The mask's lowest colour byte is the limit and its own alpha is ignored. A limit of
            // 64 lowers alpha 255 to 64 but leaves alpha 40, so transparent areas never become
            // more opaque.
            const uint32_t limit = m[x] & 0xFF;
            if (limit < a)
                p[x] = (p[x] & 0x00FFFFFF) | (limit << 24);
        }
    }
}

void MakeTrackPreview(TLayerTrack &Track)
{
    auto *layer = dynamic_cast<TVyqLayerPicture *>(Track.GetVyqLayerFromIndex(0));
    if (!layer)
        return;
    TVyqImage *image = layer->Image();
    const bool video = image && image->IsVideo();
    // A video layer that has no picture yet keeps the preview it had.
    if (video && (!image->Bitmap() || image->Bitmap()->Empty()))
        return;
    TBitmap32 work;
    work.SetResampler(std::make_unique<TDraftResampler>());
    bool gif = false;
    if (image && image->AnimatedGIF()) {
        gif = layer->GetPreviewGifBitmap(work) && !work.Empty();
        if (gif)
            work.SetMasterAlpha(255);
    }
    if (!gif && layer->Bitmap())
        work.Assign(*layer->Bitmap());
    if (work.Empty())
        return;
    if (video) {
        // The frame is turned before the mask is applied, because the mask is stretched to the
        // bitmap's size at that moment. The result is 34 high with its width in proportion:
        // 1920x1080 gives 60x34. At least 1 is kept for very narrow frames.
        TurnBy(work, image->MetaAngle);
        if (image->MaskApply() && !image->MaskFileName().isEmpty() && image->MaskBitmap() &&
            !image->MaskBitmap()->Empty())
            ApplyMask(work, *image->MaskBitmap());
        ResizeBitmap32(&work, std::max(1, int32_t(Trunc(34.0 / work.Height() * work.Width()))), 34, true);
    } else {
        if (work.Height() > work.Width())
            ResizeBitmap32(&work, 32, 28, true);
        else
            ResizeBitmap32(&work, 28, 28, true);
        work.SetMasterAlpha(180);
    }
    if (TBitmap32 *preview = Track.BitmapPreview()) {
        preview->Assign(work);
        preview->SetMasterAlpha(work.MasterAlpha());
    }
}

} // namespace

void UpdateLayerTrackPreviews(TTimeLineModel &TimeLine, bool BothRows)
{
    for (TlayersList *row : {TimeLine.LayersList(), BothRows ? TimeLine.VideoLayersList() : nullptr}) {
        if (!row)
            continue;
        for (int32_t t = 0; t < row->Count(); ++t)
            if (TLayerTrack *track = row->GetLayer(t))
                MakeTrackPreview(*track);
    }
}

// The result is true even if placeholders stayed unfilled. Cuts and transitions may have changed
// afterwards, so the time offsets need UpdateItemTimeOffsets, and tracks left without length need
// RemoveEmptyVideoLayers.
bool FillTemplatePlaceholders(TTimeLineModel &TimeLine, const TFillSource &Source)
{
    FillSlides(TimeLine, Source);
    FillPictureLayers(TimeLine, Source);
    FillVideoLayers(TimeLine, Source);
    FinishMusicRow(TimeLine, Source);
    return true;
}

} // namespace postcard
