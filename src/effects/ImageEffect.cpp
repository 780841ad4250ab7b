/*
 * Holds what the image effects have in common, an enabled flag and a master alpha, with copying
 * and project file storage for both, and converts effect types from identifiers and to captions.
 * Saving and loading meet at an element named by ClassName(), so a changed class name no longer
 * finds its old element. SaveBase and LoadBase do the work, and the SaveToXML and LoadFromXML
 * methods are thin callers of them.
 */
#include "src/effects/ImageEffect.h"

#include "src/foundation/StringTable.h"
#include "src/project/storage/ProjectFile.h"

#include <algorithm>
#include <array>

void TImageEffect::SetMasterAlpha(int32_t Value)
{
    FMasterAlpha = std::clamp(Value, 0, 255);
}

QString TImageEffect::Name() const
{
    return QStringLiteral("Unkown");
}

// A null source only switches this effect off; its master alpha stays as it was.
void TImageEffect::CopyFrom(const TImageEffect *Effect)
{
    if (!Effect) {
        Enabled = false;
        return;
    }
    Enabled = Effect->Enabled;
    FMasterAlpha = Effect->FMasterAlpha;
}

// Returns the new element so that a caller can write further values into it. The keys must stay
// the same as those in LoadBase.
TElementDocXML *TImageEffect::SaveBase(TProjectFile &XML, TElementDocXML *RootElement, bool WithMasterAlpha)
{
    TElementDocXML *e = XML.AddElementXML(ClassName(), RootElement);
    XML.WriteBoolean(e, QStringLiteral("E"), Enabled);
    if (WithMasterAlpha)
        XML.WriteInteger(e, QStringLiteral("MasterAlpha"), FMasterAlpha);
    return e;
}

// A null Element returns false and leaves both fields untouched.
bool TImageEffect::LoadBase(TProjectFile &XML, TElementDocXML *Element, bool EnabledDefault,
                            int32_t MasterAlphaDefault, bool ClampMasterAlpha)
{
    if (!Element)
        return false;
    Enabled = XML.ReadBoolean(Element, QStringLiteral("E"), EnabledDefault);
    const auto alpha = int32_t(XML.ReadInteger(Element, QStringLiteral("MasterAlpha"), MasterAlphaDefault));
    // A stored 300 becomes 255 with clamping and stays 300 without it, so FMasterAlpha is not held
    // to 0..255 on every path.
    if (ClampMasterAlpha)
        SetMasterAlpha(alpha);
    else
        FMasterAlpha = alpha;
    return true;
}

void TImageEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    SaveBase(XML, RootElement);
}

// A null RootElement is passed on as a null element, so the effect keeps its current values.
void TImageEffect::LoadFromXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    LoadFromXMLElement(XML, RootElement ? XML.GetElementXML(ClassName(), RootElement) : nullptr);
}

void TImageEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    // The defaults differ: false for the enabled flag, but the present value for the master alpha.
    LoadBase(XML, Element, false, FMasterAlpha);
}

namespace
{

// Indexed by the TEffTypes value, so the order must follow the enumeration; a type inserted there
// needs its row at the same position here.
const std::array<const char *, EffTypesCount> EnumeratorNames = {
    "eftNone",
    "eftGrayScaleEffect",
    "eftSepiaEffect",
    "eftNegativeEffect",
    "eftMonochromeEffect",
    "eftEmbossEffect",
    "eftPixelizedEffect",
    "eftLightnessEffect",
    "eftDarknessEffect",
    "eftJitterEffect",
    "eftAdditiveNoiseEffect",
    "eftRotateChannelEffect",
    "eftHSLCorrectEffect",
    "eftCurvesEffect",
    "eftToningEffect",
    "eftNewCoolMaskEffect",
    "eftNewCoolLightEffect",
    "eftVignetteEffect",
    "eftPhotoNoise_Effect",
    "eftBCSHEffect",
    "eftLevelsEffect",
    "eftShakeEffect",
    "eftVillusEffect",
    "eftHorizLineEffect",
    "eftVertLineEffect",
    "eftVideoOverlayEffect",
    "eftFrameShiftEffect",
};

} // namespace

TEffTypes EffectTypeFromName(const QString &Name)
{
    // The comparison is exact and case-sensitive. The search starts after eftNone and ends at
    // eftVideoOverlayEffect, so "eftFrameShiftEffect" gives eftNone.
    for (int32_t i = eftGrayScaleEffect; i <= eftVideoOverlayEffect; ++i)
        if (Name == QLatin1String(EnumeratorNames[i]))
            return TEffTypes(i);
    // These two spellings with an underscore are not in the table and are accepted as further
    // names for the same types.
    if (Name == QLatin1String("eftToning_Effect"))
        return eftToningEffect;
    if (Name == QLatin1String("eftNewCoolLight_Effect"))
        return eftNewCoolLightEffect;
    return eftNone;
}

// Gives the caption from the string table, not the identifier, so the result is no input for
// EffectTypeFromName.
QString EffectTypeToName(TEffTypes EffType)
{
    switch (EffType) {
    case eftGrayScaleEffect:
        return CAPTION_GRAYSCALE;
    case eftSepiaEffect:
        return CAPTION_OLD_FILM;
    case eftNegativeEffect:
        return CAPTION_NEGATIV;
    case eftMonochromeEffect:
        return CAPTION_EFF_GRAVUR;
    case eftEmbossEffect:
        return CAPTION_EFF_RELEF;
    case eftPixelizedEffect:
        return CAPTION_EFF_PIXEL;
    case eftLightnessEffect:
        return CAPTION_EFF_SVETL;
    case eftDarknessEffect:
        return CAPTION_EFF_DARK;
    case eftJitterEffect:
        return CAPTION_EFF_JITTER;
    case eftAdditiveNoiseEffect:
        return CAPTION_EFF_NOISE;
    case eftRotateChannelEffect:
        return CAPTION_EFF_AVATAR;
    case eftHSLCorrectEffect:
        return CAPTION_EFF_HUE;
    case eftCurvesEffect:
        return CAPTION_CURVES;
    case eftToningEffect:
        return CAPTION_TONING;
    case eftNewCoolMaskEffect:
        return CAPTION_MASK_EFFECT;
    case eftNewCoolLightEffect:
        return CAPTION_LIGHT_EFFECT;
    case eftVignetteEffect:
        return CAPTION_VIGNETTE;
    case eftPhotoNoise_Effect:
        return CAPTION_NOISE_EFFECT;
    case eftBCSHEffect:
        return CAPTION_BCSH_EFFECT;
    case eftLevelsEffect:
        return CAPTION_LEVELS_EFFECT;
    case eftShakeEffect:
        return CAPTION_SHAKE_EFFECT;
    case eftVillusEffect:
        return CAPTION_VILLUS_EFFECT;
    case eftHorizLineEffect:
        return CAPTION_HLINE_EFFECT;
    case eftVertLineEffect:
        return CAPTION_VLINE_EFFECT;
    case eftVideoOverlayEffect:
        return CAPTION_VIDEO_OVERLAY_EFFECT;
    // eftNone, eftFrameShiftEffect and values outside the enumeration give an empty string.
    default:
        return QString();
    }
}

// Takes edges, not a size: 10, 20, 110, 70 is 100 wide and 50 high. The edges are not put in
// order.
TRect MakeRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    return TRect{Left, Top, Right, Bottom};
}
