#pragma once
// TVideoOverlayEffect: blends the frames of a short overlay clip (grain, light leaks, snow ...) over
// a clip's frames with one of the layer blend operations, looping the overlay and playing it faster
// or slower. Its frames come from a decoder that follows the frame time (export), from a preview
// decoder, or from one still picture of the clip.
#include "src/effects/ImageEffect.h"

#include <memory>

class TBitmap32;
class TFFDecoder;

class TVideoOverlayEffect : public TImageEffect
{
public:
    // With PlayerFlag the effect previews through a decoder of its own and starts on the default
    // overlay clip.
    explicit TVideoOverlayEffect(bool PlayerFlag = false);
    ~TVideoOverlayEffect() override;

    QString ClassName() const override { return QStringLiteral("TVideoOverlayEffect"); }
    QString Name() const override;
    TEffTypes EFType() const override { return eftVideoOverlayEffect; }
    static QString StaticName();

    const QString &VideoFile() const { return FVideoFile; }
    // A path that names no file leaves the effect without a clip.
    void SetVideoFile(const QString &Value);
    double Speed() const { return FSpeed; }
    // At least 0.1.
    void SetSpeed(double Value);
    int32_t RenderOperaton() const { return FRenderOperaton; }
    // Clamped to the blend operations 0..42.
    void SetRenderOperaton(int32_t Value);
    bool UseDecoder() const { return FUseDecoder; }
    void SetUseDecoder(bool Value);
    int64_t TimeLength() const { return FTimeLength; }
    // The length (microseconds) a transcoded overlay would have to cover. Our decoders are always
    // available, so export decodes by time and this only checks its inputs.
    void SetTimeLength(int64_t Value);
    // Ends the overlay's own encoding for an output that was cancelled. No transcoder runs here:
    // the decoder stops with the painting that drives it, so only the length is given up.
    void StopEncode();

    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    // The overlay time (microseconds) shown at frame time PTS: PTS x Speed, rounded, taken modulo
    // Duration when Repeat. -1 when the overlay has ended (no Repeat and past Duration).
    static int64_t OverlayTime(int64_t PTS, double Speed, int64_t Duration, bool Repeat);
    // Output options of a transcoded overlay at the project's rate, the speed and the output size.
    static QString TranscodeOutputOptions(double FPS, double Speed, TPoint FrameSize);

    QString FVideoFile;
    int32_t FRenderOperaton = 1;
    bool FRepeatEffect = true;
    double FSpeed = 1.0;
    // Set by the preset editor before a repaint: the preview shows its current overlay frame again.
    bool FLockFrame = false;
    std::unique_ptr<TBitmap32> FBitmapTmp;
    std::unique_ptr<TBitmap32> FBitmap;
    int64_t FEffVideoDuration = 0;
    int64_t FEffFrameDuration = 0;
    int64_t FTimeLength = 0;
    bool FEncoderFlag = false;
    std::unique_ptr<TFFDecoder> FDecoder;
    std::unique_ptr<TFFDecoder> FDecoderPlay;
    // 1 asks the decode-by-time source to reopen its clip.
    int32_t FDecoderTag = 0;
    TPoint FrameSize{0, 0};
    bool FUseDecoder = false;

private:
    void ReadDurations(TFFDecoder &D);
    void LoadStill(const QString &File);
    // The decoder's picture into FBitmapTmp; false when it has none.
    bool TakeFrame(TFFDecoder &D);
    // Decodes the next picture, marking the end of the file when there is none.
    bool DecodeNext(TFFDecoder &D, bool &AtEnd);
    void Composite(TBitmap32 &Bitmap);
    void PaintByTime(TBitmap32 &Bitmap);
    void PaintPreview(TBitmap32 &Bitmap);
    int64_t StackPTS() const;

    bool FDecoderEnd = false;
    bool FPlayEnd = false;
};
