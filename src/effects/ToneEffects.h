#pragma once
// Tone curves, levels and toning of a frame, and the re-rooting of stored texture paths.
#include "src/effects/ImageFilters.h"
#include "src/effects/SimpleEffects.h"

#include <memory>

class TBitmap32;

class TCurvesEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TCurvesEffect)
    TCurvesEffect();
    void CopyCurvesFrom(const TCurves &From);
    void CopyFrom(const TImageEffect *Effect) override;
    // Points and tables of every channel to identity; the curve types stay.
    void ResetCurves();
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    TCurves FCurves{};
    TCurves FCurvesReset{};
    int32_t Fprty_CurveType = 0;
    bool FPreload = false;
};

class TLevelsEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TLevelsEffect)
    TLevelsEffect();
    ~TLevelsEffect() override;
    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    std::unique_ptr<TGimpLevels> FActiveLevels;
};

enum TToningType : int32_t { tt_solid, tt_gradient, tt_image };

// The gradient styles of the toning layer, by their stored numbers. Scoped: the graphics library's
// gradients use the same names with other numbers.
namespace ToningGradient
{
enum TGradientStyle : int32_t {
    gsCustom,
    gsRadialC,
    gsRadialT,
    gsRadialB,
    gsRadialL,
    gsRadialR,
    gsRadialTL,
    gsRadialTR,
    gsRadialBL,
    gsRadialBR,
    gsLinearH,
    gsLinearV,
    gsReflectedH,
    gsReflectedV,
    gsDiagonalLF,
    gsDiagonalLB,
    gsDiagonalRF,
    gsDiagonalRB,
    gsArrowL,
    gsArrowR,
    gsArrowU,
    gsArrowD,
    gsDiamond,
    gsButterfly,
};
} // namespace ToningGradient

// Fills Target (W x H, at least 1 x 1) with a gradient of Style from BeginColor to EndColor
// (Windows colours), opaque. gsCustom draws as gsLinearH.
void DrawGradient(TBitmap32 &Target, int32_t W, int32_t H, int32_t Style, TColor BeginColor, TColor EndColor);

// A stored texture path whose text holds Marker becomes the program folder + Marker + the rest.
// Backslashes read as folder separators, so paths saved on other systems re-root as well.
QString RerootTexturePath(const QString &Path, const QString &Marker);

class TToningEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TToningEffect)
    TToningEffect();
    ~TToningEffect() override;

    void SetColorGR1(TColor Value);
    void SetColorGR2(TColor Value);
    void SetColorSolid(TColor Value);
    void SetEffImage(const QString &Value);
    void SetEffType(TToningType Value);
    void SetGradientType(int32_t Value);
    void SetRenderOperaton(int32_t Value);
    TColor ColorGR1() const { return FColorGR1; }
    TColor ColorGR2() const { return FColorGR2; }
    TColor ColorSolid() const { return FColorSolid; }
    const QString &EffImage() const { return FEffImage; }
    TToningType EffType() const { return FEffType; }
    int32_t GradientType() const { return FGradientType; }
    int32_t RenderOperaton() const { return FRenderOperaton; }

    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &ImageSize) override;
    void MakeToningBitmap(int32_t W, int32_t H);
    void MakeToningBitmapSync();
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;
    QString TextureFile() const override { return FEffType == tt_image ? FEffImage : QString(); }

    std::unique_ptr<TBitmap32> FToningBitmap;

private:
    void EmptyLayer();

    TToningType FEffType = tt_gradient;
    int32_t FGradientType = ToningGradient::gsRadialC;
    int32_t FRenderOperaton = 0;
    QString FEffImage;
    TColor FColorSolid = 0xFFFFFF;
    TColor FColorGR1 = 0x0000FF;
    TColor FColorGR2 = 0xFF0000;
    int32_t fW = 0;
    int32_t fH = 0;
};
