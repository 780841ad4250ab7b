/*
 * Blends a picture of an overlay clip into the frame given to OnPaint32. The picture is put in
 * FBitmapTmp from one of three sources, tried in this order: FDecoder following the stack's time,
 * FDecoderPlay for previews, or the still held in FBitmap. Composite then scales it to the frame
 * and merges it. Times are in microseconds; a negative stack time means none is known, and the
 * decoders then advance picture by picture. SetVideoFile sets FDecoderTag to make the time-driven
 * path reopen its clip at the next paint.
 */
#include "src/effects/VideoOverlayEffect.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/LayerMerging.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/project/storage/ProjectFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace
{
QString OverlayFolder()
{
    return AppDataFolder + QStringLiteral("VEff/");
}

// The file name part of a stored path, whichever separator it was written with.
QString StoredFileName(const QString &Path)
{
    // Both searches give -1 for a bare name, so mid(0) returns it whole.
    const qsizetype i = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
    return Path.mid(i + 1);
}

// Microseconds per picture when the stream states no usable rate: 25 pictures a second.
constexpr int64_t DefaultFrameDuration = 40000;
} // namespace

TVideoOverlayEffect::TVideoOverlayEffect(bool PlayerFlag)
    : FBitmapTmp(std::make_unique<TBitmap32>()), FBitmap(std::make_unique<TBitmap32>())
{
    FBitmapTmp->SetResampler(std::make_unique<TDraftResampler>());
    isDinamic_ = true;
    FDecoder = std::make_unique<TFFDecoder>();
    // Without FDecoderPlay, SetVideoFile opens the clip in FDecoder and keeps one still of it.
    if (PlayerFlag) {
        FDecoderPlay = std::make_unique<TFFDecoder>();
        SetVideoFile(OverlayFolder() + QStringLiteral("02.plvcvdt"));
    }
}

TVideoOverlayEffect::~TVideoOverlayEffect() = default;

QString TVideoOverlayEffect::StaticName()
{
    return CAPTION_VIDEO_OVERLAY_EFFECT;
}

QString TVideoOverlayEffect::Name() const
{
    return StaticName();
}

// With PTS 7000000, Speed 1.5 and Duration 4000000, t is 10500000: repeating gives 2500000, not
// repeating gives -1. The second modulo step keeps negative times in range: -500000 becomes
// 3500000. An unknown duration (0 or less) returns t unwrapped, which also avoids dividing by
// zero.
int64_t TVideoOverlayEffect::OverlayTime(int64_t PTS, double Speed, int64_t Duration, bool Repeat)
{
    const int64_t t = std::llround(double(PTS) * Speed);
    if (Duration <= 0)
        return t;
    if (Repeat)
        return ((t % Duration) + Duration) % Duration;
    return t >= Duration ? -1 : t;
}

QString TVideoOverlayEffect::TranscodeOutputOptions(double FPS, double Speed, TPoint Size)
{
    QString r;
    if (FPS > 0 && std::abs(FPS - 29.97) < 1e-9)
        r = QStringLiteral("-r 30000:1001");
    else if (FPS > 0)
        r = QStringLiteral("-r ") + QString::number(std::llround(FPS));
    else
        r = QStringLiteral("-r 30");
    r += QStringLiteral(" -vf \"");
    // Timestamps shrink as speed grows: Speed 2 gives setpts=0.5*PTS.
    if (Speed != 1.0)
        r += QStringLiteral("setpts=") + QString::number(1.0 / Speed, 'g', 15).replace(u',', u'.') +
             QStringLiteral("*PTS, scale=");
    else
        r += QStringLiteral("scale=");
    r += QString::number(Size.X) + QLatin1Char(':') + QString::number(Size.Y) + QLatin1Char('"');
    r += QStringLiteral(" -f rawrgb -c:v rawvideo -pix_fmt bgr24");
    return r;
}

void TVideoOverlayEffect::ReadDurations(TFFDecoder &D)
{
    FEffVideoDuration = std::max<int64_t>(D.GetFileStreamInfo().Duration, 0);
    TVideoStreamInfo info;
    D.GetFirstVideoStreamInfo(info);
    // 30000/1001 gives 33366 microseconds. The result is kept above zero because the paint loops
    // advance by it.
    FEffFrameDuration = info.FrameRate.num >= 1 && info.FrameRate.den >= 1
                            ? int64_t(double(info.FrameRate.den) * 1000000.0 / info.FrameRate.num)
                            : DefaultFrameDuration;
    if (FEffFrameDuration <= 0)
        FEffFrameDuration = DefaultFrameDuration;
}

bool TVideoOverlayEffect::DecodeNext(TFFDecoder &D, bool &AtEnd)
{
    const bool ok = D.Decode(-1);
    // Also clears the flag on success, so a seek followed by a decode leaves the end state.
    AtEnd = !ok;
    return ok;
}

bool TVideoOverlayEffect::TakeFrame(TFFDecoder &D)
{
    return D.CopyToBitmap(*FBitmapTmp) && !FBitmapTmp->Empty();
}

void TVideoOverlayEffect::LoadStill(const QString &File)
{
    FBitmap->SetSize(0, 0);
    int64_t t = 0;
    const QFileInfo fi(File);
    const QString info = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".info");
    if (QFileInfo::exists(info)) {
        TIniFile ini(info);
        // The .info file beside the clip gives the preview time in milliseconds.
        t = int64_t(ini.ReadInteger(QStringLiteral("preview"), QStringLiteral("time"), 0)) * 1000;
    }
    // Falls back from a plain seek to a backward one, then to any picture. The loop below walks on
    // from wherever the seek landed.
    if (t > 0 && !FDecoder->Seek(t, {}) && !FDecoder->Seek(t, {sfBackward}))
        FDecoder->Seek(t, {sfAny});
    // Takes the first picture at or after t. If none reaches it, FBitmap stays empty and OnPaint32
    // draws no still.
    while (FDecoder->Decode(-1)) {
        if (t <= 0 || FDecoder->FrameInfo().PTS >= t) {
            FDecoder->CopyToBitmap(*FBitmap);
            break;
        }
    }
}

void TVideoOverlayEffect::SetVideoFile(const QString &Value)
{
    if (Value.isEmpty() || !QFileInfo::exists(Value)) {
        FVideoFile.clear();
        return;
    }
    if (Value == FVideoFile)
        return;
    try {
        // In player mode the first picture is decoded at once, so PaintPreview has a current
        // timestamp to compare with. FDecoder is left to PaintByTime.
        if (FDecoderPlay) {
            FDecoderPlay->CloseFile();
            if (FDecoderPlay->LoadFile(Value)) {
                ReadDurations(*FDecoderPlay);
                FPlayEnd = !FDecoderPlay->Decode(-1);
            }
        } else if (FDecoder->LoadFile(Value)) {
            ReadDurations(*FDecoder);
            LoadStill(Value);
        }
    } catch (...) {
        LogSwallowedException("TVideoOverlayEffect.SetVideoFile");
    }
    // The decode-by-time source opens the new clip at its own size.
    FDecoderTag = 1;
    FVideoFile = Value;
}

void TVideoOverlayEffect::SetSpeed(double Value)
{
    FSpeed = std::max(Value, 0.1);
}

void TVideoOverlayEffect::SetRenderOperaton(int32_t Value)
{
    FRenderOperaton = std::clamp(Value, 0, 42);
}

void TVideoOverlayEffect::SetUseDecoder(bool Value)
{
    if (FDecoder)
        FDecoderTag = 0;
    FUseDecoder = Value && FDecoder;
}

void TVideoOverlayEffect::SetTimeLength(int64_t Value)
{
    // Cleared first, so a zero length, an unset FrameSize or a missing clip leaves no length
    // behind. FrameSize must therefore be set before this call.
    FTimeLength = 0;
    FEncoderFlag = false;
    if (Value == 0 || FrameSize.X <= 0 || FrameSize.Y <= 0 || FVideoFile.isEmpty() ||
        !QFileInfo::exists(FVideoFile))
        return;
    FTimeLength = Value;
    // No transcoder is needed: the decoder is always there and follows the frame time.
    SetUseDecoder(true);
}

void TVideoOverlayEffect::StopEncode()
{
    FTimeLength = 0;
    FEncoderFlag = false;
}

void TVideoOverlayEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (const auto *e = dynamic_cast<const TVideoOverlayEffect *>(Effect)) {
        FRenderOperaton = e->FRenderOperaton;
        SetSpeed(e->FSpeed);
        // Goes through the setter so this object's own decoder opens the clip.
        SetVideoFile(e->FVideoFile);
        FRepeatEffect = e->FRepeatEffect;
    }
}

int64_t TVideoOverlayEffect::StackPTS() const
{
    return FVideoEffectsManager ? FVideoEffectsManager->FCurrentPTS : -1;
}

void TVideoOverlayEffect::Composite(TBitmap32 &Bitmap)
{
    const int32_t w = Bitmap.Width(), h = Bitmap.Height();
    if (FBitmapTmp->Empty() || w <= 0 || h <= 0)
        return;
    if (FBitmapTmp->Width() != w || FBitmapTmp->Height() != h)
        ResizeBitmap32(FBitmapTmp.get(), w, h, false);
    FBitmapTmp->SetDrawMode(dmBlend);
    MergeBitmap32Layers(Bitmap, *FBitmapTmp, Bitmap, uint8_t(FRenderOperaton), FMasterAlpha, 0, false);
}

void TVideoOverlayEffect::PaintByTime(TBitmap32 &Bitmap)
{
    TFFDecoder &d = *FDecoder;
    if (FDecoderTag == 1 || d.FileName().isEmpty()) {
        d.CloseFile();
        const TRect &r = FEffectRect;
        // The effect rectangle decides the decoding size, then FrameSize; with neither known the
        // filter is empty. If the load below fails, a tag of 1 stays set and the next paint tries
        // again.
        const int32_t w = r.Right > r.Left ? r.Right - r.Left : FrameSize.X;
        const int32_t h = r.Bottom > r.Top ? r.Bottom - r.Top : FrameSize.Y;
        d.SetVideoFilters(w > 0 && h > 0 ? QStringLiteral("scale=%1:%2").arg(w).arg(h) : QString());
        if (FVideoFile.isEmpty() || !d.LoadFile(FVideoFile))
            return;
        ReadDurations(d);
        FDecoderEnd = !d.Decode(-1);
        FDecoderTag = 0;
    }
    if (FDecoderEnd && !FRepeatEffect)
        return;
    const int64_t pts = StackPTS();
    if (pts >= 0 && FEffVideoDuration == 0)
        ReadDurations(d);
    if (pts < 0 || FEffVideoDuration < 1) {
        // Without a time or a duration, each paint takes the next picture whatever the speed,
        // going back to the start at the end when repeating.
        if (!DecodeNext(d, FDecoderEnd) && FRepeatEffect) {
            d.Seek(0, {});
            DecodeNext(d, FDecoderEnd);
        }
    } else {
        // Uses the same rounding as OverlayTime, so the call below cannot return -1.
        if (!FRepeatEffect && std::llround(double(pts) * FSpeed) >= FEffVideoDuration)
            return;
        int64_t t = OverlayTime(pts, FSpeed, FEffVideoDuration, FRepeatEffect);
        const int64_t dur = FEffFrameDuration;
        int64_t c = d.FrameInfo().PTS;
        // One picture of slack avoids needless seeks. With c at 3960000 and dur 40000, t 3930000
        // keeps the current picture, while a looped t of 20000 seeks.
        if (t < c - dur) {
            // Behind the current frame (the overlay looped): start again there rather than hold the
            // last frame for a whole loop.
            d.Seek(t, {sfBackward});
            DecodeNext(d, FDecoderEnd);
            c = d.FrameInfo().PTS;
        }
        int restarts = 0;
        // Advances until the picture's span covers t: for t 100000 and dur 40000 it stops at
        // 80000, which lasts until 120000.
        while (!FDecoderEnd && c + dur <= t) {
            if (DecodeNext(d, FDecoderEnd)) {
                c = d.FrameInfo().PTS;
                continue;
            }
            // The clip ends before its stated duration: the loop restarts at the real end.
            if (c >= 0 && c + dur < FEffVideoDuration)
                FEffVideoDuration = c + dur;
            // If 5000000 was stated but the last picture starts at 4840000, the duration is now
            // 4880000, and a frame at 4900000 restarts at 20000. After two restarts in one paint
            // the loop gives up, so a clip too short or broken to reach t cannot hang it;
            // FDecoderEnd then leaves the frame unblended.
            if (!FRepeatEffect || ++restarts > 2)
                break;
            t = OverlayTime(pts, FSpeed, FEffVideoDuration, true);
            d.Seek(0, {});
            if (DecodeNext(d, FDecoderEnd))
                c = d.FrameInfo().PTS;
        }
    }
    if (FDecoderEnd || !TakeFrame(d))
        return;
    const int32_t w = Bitmap.Width(), h = Bitmap.Height();
    if (FBitmapTmp->Width() != w || FBitmapTmp->Height() != h)
        ResizeBitmap32(FBitmapTmp.get(), w, h, false);
    Composite(Bitmap);
}

void TVideoOverlayEffect::PaintPreview(TBitmap32 &Bitmap)
{
    TFFDecoder &d = *FDecoderPlay;
    const int32_t W = Bitmap.Width(), H = Bitmap.Height();
    if (FrameSize.X != W || FrameSize.Y != H) {
        FrameSize = TPoint{W, H};
        d.SetVideoFilters(QStringLiteral("scale=%1:-1").arg(W));
    }
    const int64_t pts = StackPTS();
    if (FVideoEffectsManager && pts >= 0) {
        if (pts >= FEffVideoDuration && !FRepeatEffect)
            return;
        const int64_t t = OverlayTime(pts, FSpeed, FEffVideoDuration, true);
        const int64_t dur = FEffFrameDuration;
        int64_t c = d.FrameInfo().PTS;
        // While t lies inside the current picture's span nothing is decoded, so repainting the
        // same moment shows the same picture.
        if (t < c || t >= c + dur) {
            if (t > c) {
                // FPlayEnd has to stop this loop: at the end of the file c no longer advances.
                while (c + dur < t && !FPlayEnd) {
                    if (DecodeNext(d, FPlayEnd))
                        c = d.FrameInfo().PTS;
                }
            } else if (d.Seek(t, {sfBackward}) || d.Seek(t, {sfAny})) {
                FPlayEnd = !d.Decode(-1);
                c = d.FrameInfo().PTS;
            }
            // A backward seek can land before t, so decoding continues from there until the
            // picture reaches it.
            if (c + dur < t || t <= 0) {
                do {
                    if (!DecodeNext(d, FPlayEnd))
                        break;
                    c = d.FrameInfo().PTS;
                } while (c + dur < t && t > 0);
            }
        }
    } else if (!FLockFrame) {
        if (!DecodeNext(d, FPlayEnd))
            DecodeNext(d, FPlayEnd);
    }
    // The lock holds for one paint, whichever branch ran.
    FLockFrame = false;
    if (!TakeFrame(d))
        return;
    const TRect &r = FEffectRect;
    const int32_t rw = r.Right - r.Left, rh = r.Bottom - r.Top;
    // Decode at the effect rectangle's size rather than stretching every frame to it; the new
    // size comes with the next frame. Only while a rectangle is known: going back to FrameSize
    // when the frame already has the rectangle's size would swap the two sizes on every paint.
    if (FVideoEffectsManager && pts >= 0 && rw > 0 && rh > 0 &&
        (FBitmapTmp->Width() != rw || FBitmapTmp->Height() != rh))
        d.SetVideoFilters(QStringLiteral("scale=%1:%2").arg(rw).arg(rh));
    Composite(Bitmap);
}

void TVideoOverlayEffect::OnPaint32(TBitmap32 &Bitmap)
{
    try {
        if (FUseDecoder && FDecoder) {
            PaintByTime(Bitmap);
        } else if (FDecoderPlay && !FVideoFile.isEmpty()) {
            PaintPreview(Bitmap);
        } else if (!FBitmap->Empty()) {
            // Works on a copy because Composite resizes FBitmapTmp in place; the still keeps its
            // own size for later frames.
            FBitmapTmp->Assign(*FBitmap);
            Composite(Bitmap);
        }
    } catch (...) {
        LogSwallowedException("TVideoOverlayEffect.OnPaint32");
    }
}

void TVideoOverlayEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("RenderOperaton"), FRenderOperaton);
    XML.WriteBoolean(e, QStringLiteral("RepeatEffect"), FRepeatEffect);
    XML.WriteString(e, QStringLiteral("VideoFile"), FVideoFile);
    XML.WriteString(e, QStringLiteral("Speed"), QString::number(FSpeed, 'g', 15));
}

void TVideoOverlayEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, true, 255))
        return;
    FRenderOperaton = int32_t(XML.ReadInteger(Element, QStringLiteral("RenderOperaton"), FRenderOperaton));
    FRepeatEffect = XML.ReadBoolean(Element, QStringLiteral("RepeatEffect"), FRepeatEffect);
    SetSpeed(StrToFloatDefAnySep(XML.ReadString(Element, QStringLiteral("Speed"), QString()), FSpeed));
    // Cleared so that SetVideoFile does not stop at its same-path test and the clip is opened
    // again.
    FVideoFile.clear();
    // Only the file name is used, so a path stored on another computer still resolves:
    // C:\Old\05.plvcvdt becomes 05.plvcvdt in this installation's overlay folder.
    QString name = StoredFileName(XML.ReadString(Element, QStringLiteral("VideoFile"), QString()));
    if (name.isEmpty())
        name = QStringLiteral("02.plvcvdt");
    SetVideoFile(OverlayFolder() + name);
}
