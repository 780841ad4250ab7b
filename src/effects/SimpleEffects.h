/*
 * Declares effects that share one calling pattern: Init prepares what depends on the image size,
 * OnPaint32 changes the bitmap in place, and CopyFrom, SaveToXML and LoadFromXMLElement carry the
 * settings. Many of the effects have nothing to prepare and leave Init empty. QV_EFFECT_CLASS
 * declares the naming methods inside a class and QV_EFFECT_NAMES defines them in a source file, so
 * the two macros are used as a pair. TBCSHEffect exposes its prepared table so that
 * TAutoLevelsEffect can apply it within its own pass.
 */
#pragma once
// The one-pass effects, the system mirrors and rotations, automatic levels and white balance.
#include "src/effects/EffectStackPixels.h"
#include "src/effects/ImageEffect.h"
#include "src/graphics/VyqFilters.h"

#include <memory>

// A forward declaration is enough for references and for the unique_ptr member, as long as the
// owning class defines its constructor and destructor in a source file that sees the full type.
class TBitmap32;

// #Cls makes the class name itself the string that ClassName returns, so renaming a class changes
// that string too. The macro opens with public: and leaves access public for the members that
// follow it.
#define QV_EFFECT_CLASS(Cls)                                                                                 \
public:                                                                                                      \
    QString ClassName() const override                                                                       \
    {                                                                                                        \
        return QStringLiteral(#Cls);                                                                         \
    }                                                                                                        \
    QString Name() const override;                                                                           \
    TEffTypes EFType() const override;                                                                       \
    static QString StaticName();

// Defines Name, EFType and StaticName of a class declared with QV_EFFECT_CLASS.
#define QV_EFFECT_NAMES(Cls, Type, Caption)                                                                  \
    QString Cls::StaticName()                                                                                \
    {                                                                                                        \
        return Caption;                                                                                      \
    }                                                                                                        \
    QString Cls::Name() const                                                                                \
    {                                                                                                        \
        return StaticName();                                                                                 \
    }                                                                                                        \
    TEffTypes Cls::EFType() const                                                                            \
    {                                                                                                        \
        return Type;                                                                                         \
    }

class TGrayScaleEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TGrayScaleEffect)
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
};

// Blends a texture in black over the frame and then tones it sepia. The mask is prepared on
// demand: OnPaint32 calls Init when the mask and the frame differ in size.
class TSepiaEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TSepiaEffect)
    TSepiaEffect();
    ~TSepiaEffect() override;
    void SetMaskFile(const QString &Value);
    const QString &MaskFile() const { return FMaskFile; }
    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &ImageSize) override;
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    // Change it through SetMaskFile; a direct write leaves the mask of the earlier picture in use.
    QString FMaskFile = QStringLiteral("0");
    // Holds the mask for the last frame size. SetMaskFile sets it to 0 by 0 to mark it as out of
    // date.
    std::unique_ptr<TBitmap32> FMask;

private:
    // False when the picture did not load: a black mask would change nothing, so its pass is skipped.
    bool FMaskLoaded = false;
};

class TNegativeEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TNegativeEffect)
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
};

class TMonochromeEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TMonochromeEffect)
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
};

class TFlipHEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TFlipHEffect)
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
};

class TFlipVEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TFlipVEffect)
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
};

class TEmbossEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TEmbossEffect)
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
};

class TPixelizedEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TPixelizedEffect)
    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &ImageSize) override;
    // Raises EInvalidOperation for a block width or height of 0.
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    // Block size in pixels. Init overwrites both values while FAuto is true, so these starting
    // values count only in manual mode.
    int32_t Px = 20;
    int32_t Py = 20;
    bool FAuto = true;
};

class TLightnessEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TLightnessEffect)
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
};

class TDarknessEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TDarknessEffect)
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
};

class TJitterEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TJitterEffect)
    void Init(const TPoint &ImageSize) override;
    void OnPaint32(TBitmap32 &Bitmap) override;

    // A result of Init and not a setting: OnPaint32 computes it again from the frame on every
    // call.
    int32_t Radius = 0;
};

class TAdditiveNoiseEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TAdditiveNoiseEffect)
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
};

class TRotateChannelEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TRotateChannelEffect)
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
};

class THSLCorrectEffect : public TImageEffect
{
    QV_EFFECT_CLASS(THSLCorrectEffect)
    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    int32_t FH = 0;
    // A new effect starts at 70, but a project element without the S key loads as 0.
    int32_t FS = 70;
    int32_t FL = 0;
};

// The user's four settings, without the extra that automatic mode adds in the table. At Hue 0 no
// hue pass runs.
struct TBCSHValues {
    int32_t Brightness = 0;
    int32_t Contrast = 0;
    int32_t Saturation = 0;
    int32_t Hue = 0;
    // SetValues relies on this comparison to skip a needless rebuild. It includes Hue, so a change
    // of hue alone also counts as a difference.
    bool operator==(const TBCSHValues &) const = default;
};

// Corrects colour in two stages: a prepared table for brightness, contrast and saturation, then an
// HSL pass for hue. Painting reads the table and not the three values, so the table has to be
// rebuilt after they change.
class TBCSHEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TBCSHEffect)
    TBCSHEffect();
    const TBCSHValues &Values() const { return FValues; }
    // Rebuilds the table only when the values differ from the stored ones.
    void SetValues(const TBCSHValues &Value);
    bool AutoValues() const { return FAutoValues; }
    void SetAutoValues(bool Value) { FAutoValues = Value; }
    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    // Whether the table pass runs; the hue turn (PaintHue) follows it.
    bool UsesTable() const;
    // Read by TAutoLevelsEffect::PaintThen. The reference points into this effect and is valid
    // only while the effect lives.
    const TBCSHPixelTable &PixelTable() const { return FPixelTable; }
    // Does nothing at hue 0. It is public because PaintThen has to finish with it after a joined
    // pass.
    void PaintHue(TBitmap32 &Bitmap) const;

    // The table as BuildBCSHTable fills it; FPixelTable is derived from it, so the two must change
    // together.
    TBCSCorrectLut FLut{};
    TBCSHValues FValues;
    // Raises contrast and saturation by 30 in the table, and makes UsesTable true even when the
    // values are all 0.
    bool FAutoValues = false;

protected:
    // Has to follow a direct write to FValues, as in LoadFromXMLElement.
    void RebuildTable();

private:
    TBCSHPixelTable FPixelTable; // FLut in the form the pass reads
};

// The stack's own correction; differs from its base only by its class name.
class TSysBCSHEffect : public TBCSHEffect
{
public:
    // Name, EFType and StaticName stay those of TBCSHEffect, so telling the two apart takes this
    // string or the C++ type.
    QString ClassName() const override { return QStringLiteral("TSysBCSHEffect"); }
};

class TAutoWhiteBalanceEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TAutoWhiteBalanceEffect)
    void Init(const TPoint &) override {}
    // Grey-world balance of the clip rectangle.
    void OnPaint32(TBitmap32 &Bitmap) override;
};

// Works on FEffectRect when that is set and on the current clip otherwise, and leaves the clip as
// it found it.
class TAutoLevelsEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TAutoLevelsEffect)
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
    // This effect and then Next, in one pass over the frame where both cover the same area.
    void PaintThen(TBitmap32 &Bitmap, const TBCSHEffect &Next);
};

// Common base of the three system rotations.
class TRotateEffect : public TImageEffect
{
public:
    void Init(const TPoint &) override {}
    // Both quarter turns pass it to FilterRotate90; the half turn calls TBitmap32::Rotate180
    // without it.
    TRect FAreaRotate{};
};

// The left and right turns use the same filter with its two flags swapped.
class TRotate90LeftEffect : public TRotateEffect
{
    QV_EFFECT_CLASS(TRotate90LeftEffect)
    void OnPaint32(TBitmap32 &Bitmap) override;
};

class TRotate90RightEffect : public TRotateEffect
{
    QV_EFFECT_CLASS(TRotate90RightEffect)
    void OnPaint32(TBitmap32 &Bitmap) override;
};

class TRotate180Effect : public TRotateEffect
{
    QV_EFFECT_CLASS(TRotate180Effect)
    void OnPaint32(TBitmap32 &Bitmap) override;
};
