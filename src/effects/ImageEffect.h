#pragma once
// Base of every picture effect: works in place on a 32-bit frame within its clip rectangle.
#include "platform/rtl/Types.h"

#include <QString>

#include <bitset>
#include <cstdint>

class TBitmap32;
class TElementDocXML;
class TProjectFile;
class TVideoEffectsManager;

enum TEffTypes : uint8_t {
    eftNone,
    eftGrayScaleEffect,
    eftSepiaEffect,
    eftNegativeEffect,
    eftMonochromeEffect,
    eftEmbossEffect,
    eftPixelizedEffect,
    eftLightnessEffect,
    eftDarknessEffect,
    eftJitterEffect,
    eftAdditiveNoiseEffect,
    eftRotateChannelEffect,
    eftHSLCorrectEffect,
    eftCurvesEffect,
    eftToningEffect,
    eftNewCoolMaskEffect,
    eftNewCoolLightEffect,
    eftVignetteEffect,
    eftPhotoNoise_Effect,
    eftBCSHEffect,
    eftLevelsEffect,
    eftShakeEffect,
    eftVillusEffect,
    eftHorizLineEffect,
    eftVertLineEffect,
    eftVideoOverlayEffect,
    eftFrameShiftEffect,
};
constexpr int32_t EffTypesCount = int32_t(eftFrameShiftEffect) + 1;

using TEffsType = std::bitset<EffTypesCount>;

class TImageEffect
{
public:
    TImageEffect() = default;
    virtual ~TImageEffect() = default;
    TImageEffect(const TImageEffect &) = delete;
    TImageEffect &operator=(const TImageEffect &) = delete;

    virtual void SetMasterAlpha(int32_t Value);
    // Display name of the class; "Unkown" for the base.
    virtual QString Name() const;
    virtual TEffTypes EFType() const { return eftNone; }
    // The class name used as the element name of the stored form.
    virtual QString ClassName() const = 0;
    virtual void CopyFrom(const TImageEffect *Effect);
    virtual void Init(const TPoint &ImageSize) = 0;
    virtual void OnPaint32(TBitmap32 &Bitmap) = 0;
    virtual void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement);
    virtual void LoadFromXML(TProjectFile &XML, TElementDocXML *RootElement);
    virtual void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element);
    // The picture the effect draws with and draws nothing without; empty for an effect that needs none.
    virtual QString TextureFile() const { return {}; }

    TVideoEffectsManager *FVideoEffectsManager = nullptr;
    int32_t FMasterAlpha = 255;
    bool isDinamic_ = false;
    TRect FEffectRect{};
    bool Enabled = false;

protected:
    // Adds the class element with "E" and "MasterAlpha"; answers it for the class's own keys.
    TElementDocXML *SaveBase(TProjectFile &XML, TElementDocXML *RootElement, bool WithMasterAlpha = true);
    // Reads "E" and "MasterAlpha" from the class element with the class's defaults; some classes
    // take the master alpha as stored instead of through SetMasterAlpha. False, reading nothing,
    // when there is no element.
    bool LoadBase(TProjectFile &XML, TElementDocXML *Element, bool EnabledDefault, int32_t MasterAlphaDefault,
                  bool ClampMasterAlpha = true);
};

TEffTypes EffectTypeFromName(const QString &Name);
QString EffectTypeToName(TEffTypes EffType);
TRect MakeRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
