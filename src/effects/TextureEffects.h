#pragma once
// Effects that lay a picture over the frame: frame masks, light leaks, vignettes and film grain,
// with the pixel helpers they share.
#include "src/effects/SimpleEffects.h"

#include <memory>
#include <vector>

class TBitmap32;

// Soft light of texture value F over frame value B.
uint8_t SoftLightChannel(uint8_t F, uint8_t B);
// Soft light of the colour channels; the alpha stays B's.
TColor32 SoftLightPixel(TColor32 F, TColor32 B);
// Overlay of the colour channels; the alpha stays B's.
TColor32 OverlayPixel(TColor32 F, TColor32 B);
// C over B with weight round(M x alpha(C) / 255): 0 gives B, 255 gives C whole, otherwise the
// colour channels mix and the alpha stays B's.
TColor32 BlendPixelMasterAlpha(TColor32 C, TColor32 B, uint32_t M);

class TNewCoolMaskEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TNewCoolMaskEffect)
    TNewCoolMaskEffect();
    ~TNewCoolMaskEffect() override;

    void SetMasterAlpha(int32_t Value) override;
    void SetEffImage(const QString &Value);
    void SetFillImage(bool Value);
    void SetFitImageTypeH(int32_t Value);
    void SetFitImageTypeV(int32_t Value);
    void SetInsideMaskEffectIndex(int32_t Value);
    const QString &EffImage() const { return FEffImage; }

    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &) override {}
    void MakeMaskBitmap(int32_t W, int32_t H);
    // F the layer pixel, B the frame pixel, M the layer's master alpha.
    void PixelCombileEx(TColor32 F, TColor32 &B, uint32_t M) const;
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;
    QString TextureFile() const override { return FEffImage; }

    std::unique_ptr<TBitmap32> FEffectLayer;
    QString FEffImage;
    int32_t FInsideMaskEffectIndex = 1;
    bool FFillImage = true;
    int32_t FFitImageTypeH = 1;
    int32_t FFitImageTypeV = 1;
};

class TNewCoolLightEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TNewCoolLightEffect)
    TNewCoolLightEffect();
    ~TNewCoolLightEffect() override;

    void Clear();
    void SetEffImage(const QString &Value);
    void SetFillImage(bool Value);
    void SetFitImageTypeH(int32_t Value);
    void SetFitImageTypeV(int32_t Value);
    void SetFlipH(bool Value);
    void SetFlipV(bool Value);
    void SetMaskSaturation(int32_t Value);
    void SetMaskZoom(int32_t Value);
    void SetSecureSize(int32_t Value);
    void SetSecureX(int32_t Value);
    void SetSecureY(int32_t Value);
    void SetUseSecure(bool Value);

    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &ImageSize) override;
    void MakeLightBitmap(int32_t W, int32_t H);
    void MakeLightBitmapSync();
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;
    QString TextureFile() const override { return FEffImage; }

    // The zoomed rectangle of a W x H frame.
    TRect ZoomRect(int32_t W, int32_t H) const;
    // The protected square inside a tw x th texture.
    TRect SecureRect(int32_t tw, int32_t th) const;

    std::unique_ptr<TBitmap32> FLightBitmap;
    QString FEffImage;
    bool FFillImage = true;
    int32_t FFitImageTypeH = 1;
    int32_t FFitImageTypeV = 1;
    int32_t FMaskZoom = 100;
    int32_t FMaskSaturation = 50;
    bool FFlipH = false;
    bool FFlipV = false;
    bool FUseSecure = false;
    int32_t FSecureX = 50;
    int32_t FSecureY = 50;
    int32_t FSecureSize = 50;
    int32_t FW = 0;
    int32_t FH = 0;

private:
    void EmptyLayer();
};

class TVignetteEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TVignetteEffect)
    TVignetteEffect();
    ~TVignetteEffect() override;

    void SetMaskFile(const QString &Value);
    void SetOpacity(int32_t Value);
    void SetScale(int32_t Value);
    void SetSmoothScale(int32_t Value);
    void SetDinamicScale(bool Value);
    const QString &MaskFile() const { return FMaskFile; }
    QString TextureFile() const override { return FMaskFile; }
    void UpdateDeltaI();
    void CreateDinMasks();
    void FreeDinMasks();
    void InitSync();

    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &ImageSize) override;
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    std::unique_ptr<TBitmap32> Mask;
    std::vector<std::unique_ptr<TBitmap32>> DinMask;
    QString FMaskFile = QStringLiteral("0");
    int32_t FOpacity = 200;
    int32_t FScale = 80;
    bool FDinamicScale = false;
    int32_t FSmoothScale = 9;
    int32_t FMaxScale = 90;
    double FCnt = 0;
    double FDeltaI = 5.0;
    int32_t FSign = 1;
    int32_t fW = 0;
    int32_t fH = 0;

private:
    // Draws Picture into a cleared W x H Target enlarged by the rule of Scale.
    static void DrawScaled(TBitmap32 &Target, const TBitmap32 &Picture, int32_t W, int32_t H, double Scale);
    // Darkens by Mask as BlendColorByMask does, through per-pixel weights computed once per mask
    // and opacity.
    void DarkenByMask(TBitmap32 &Bitmap, TColor32 Colour);

    std::vector<uint8_t> FWeights;
    int32_t FWeightsOpacity = -1;
};

enum TPhotoNoise : int32_t { phnFast1, phnFast2, phnMask };

class TPhotoNoise_Effect : public TImageEffect
{
    QV_EFFECT_CLASS(TPhotoNoise_Effect)
    TPhotoNoise_Effect();
    ~TPhotoNoise_Effect() override;

    void SetMaskFile(const QString &Value);
    const QString &MaskFile() const { return FMaskFile; }
    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &) override {}
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;
    QString TextureFile() const override { return PHNType == phnMask ? FMaskFile : QString(); }
    void PixelCombine(TColor32 F, TColor32 &B, uint32_t M) const;

    QString FMaskFile;
    std::unique_ptr<TBitmap32> FMaskImage;
    TPhotoNoise PHNType = phnFast1;
    int32_t NoiseVal = 75;

private:
    void PaintFast(TBitmap32 &Bitmap, bool Second);
    void PaintMask(TBitmap32 &Bitmap);
    // Combines the same-sized Layer into the frame, then makes the frame opaque.
    void CombineLayer(const TBitmap32 &Layer, TBitmap32 &Bitmap, uint32_t M) const;

    // The grain table (grey by channel) of the kind and weight it was made for.
    std::vector<uint8_t> FGrainTable;
    TPhotoNoise FGrainTableType = phnMask;
    uint32_t FGrainTableWeight = 0;
};

// Adds one random value per pixel to red, green and blue alike, wrapping modulo 256: centred in
// -N/2 .. N - 1 - N/2, or raised in N/2 .. N - 1 + N/2. Alpha stays.
void AddNoiseToBitmap(TBitmap32 &Bitmap, int32_t N, bool Raised);
