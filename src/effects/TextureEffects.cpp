/*
 * Blends pictures, shading and grain over a video frame in place. The mask, light and vignette
 * effects keep a prepared layer of the frame's size: setters that affect it empty it, and
 * OnPaint32 rebuilds it when its size differs from the frame's, so loading and scaling need not be
 * repeated for every frame. If no layer of the right size results, the frame stays as it was. Film
 * grain instead draws new noise at each paint, or lays a mask picture over the frame. The pixel
 * helpers near the top supply the blend rules.
 */
#include "src/effects/TextureEffects.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/LayerMerging.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqFilters.h"
#include "src/graphics/VyqUtils.h"
#include "src/project/storage/ProjectFile.h"

#include <algorithm>
#include <array>
#include <cmath>

QV_EFFECT_NAMES(TNewCoolMaskEffect, eftNewCoolMaskEffect, CAPTION_MASK_EFFECT)
QV_EFFECT_NAMES(TNewCoolLightEffect, eftNewCoolLightEffect, CAPTION_LIGHT_EFFECT)
QV_EFFECT_NAMES(TVignetteEffect, eftVignetteEffect, CAPTION_VIGNETTE)
QV_EFFECT_NAMES(TPhotoNoise_Effect, eftPhotoNoise_Effect, CAPTION_NOISE_EFFECT)

namespace
{

// round(a * b / 255), halves to even.
const std::array<std::array<uint8_t, 256>, 256> &MulTable()
{
    // Built once, on the first call, and shared afterwards; C++ makes the initialization of a
    // local static thread-safe. The entry for 128 and 128 is 64, from 64.25.
    static const auto table = [] {
        std::array<std::array<uint8_t, 256>, 256> t{};
        for (int32_t a = 0; a < 256; ++a)
            for (int32_t b = 0; b < 256; ++b)
                t[a][b] = uint8_t(std::nearbyint(a * b / 255.0));
        return t;
    }();
    return table;
}

QString Folder()
{
    QString f = ProgramFolder;
    // Adds the separator only when it is missing. An empty program folder stays empty, so the
    // paths built from it are relative and not rooted at "/".
    if (!f.isEmpty() && !f.endsWith(u'/'))
        f += u'/';
    return f;
}

QString FixOldTextureFolder(QString Path)
{
    // Handles both separator styles: "Data/Textures/a.jpg" becomes "Data/EffTextures/a.jpg". A
    // path that already names EffTextures contains neither pattern and passes unchanged.
    Path.replace(QStringLiteral("Data\\Textures\\"), QStringLiteral("Data\\EffTextures\\"));
    Path.replace(QStringLiteral("Data/Textures/"), QStringLiteral("Data/EffTextures/"));
    return Path;
}

// The result may be null for an effect without a manager; TVignetteEffect::OnPaint32 checks for
// that.
const TVideoEffectsManager *Clock(const TImageEffect &E)
{
    return E.FVideoEffectsManager;
}

} // namespace

// --- pixel helpers ---

uint8_t SoftLightChannel(uint8_t F, uint8_t B)
{
    // F is the upper layer and B the frame. A dark F darkens and a bright F lightens: for B = 128,
    // F = 0 gives 64, F = 127 gives 127 and F = 255 gives 180. Each of the two terms is cut to an
    // integer on its own, so joining them into one expression would shift some results by one.
    const double b = B / 255.0;
    int32_t v;
    if (F < 128)
        v = (2 * B * F) / 255 + int32_t(b * b * (255 - 2 * F));
    else
        v = (2 * B * (255 - F)) / 255 + int32_t(std::sqrt(b) * (2 * F - 255));
    return uint8_t(std::clamp(v, 0, 255));
}

TColor32 SoftLightPixel(TColor32 F, TColor32 B)
{
    return Color32(SoftLightChannel(RedComponent(F), RedComponent(B)),
                   SoftLightChannel(GreenComponent(F), GreenComponent(B)),
                   SoftLightChannel(BlueComponent(F), BlueComponent(B)), AlphaComponent(B));
}

TColor32 OverlayPixel(TColor32 F, TColor32 B)
{
    // The frame's value b picks the branch, not the layer's. With f = 78, b = 100 gives 7800 >> 7
    // = 60, and b = 200 gives 255 - (9735 >> 7) = 179. Shifting by 7 divides by 128, and the
    // results still stay within 0 to 255 without a clamp.
    auto ch = [](int32_t f, int32_t b) {
        return uint8_t(b < 128 ? (f * b) >> 7 : 255 - (((255 - f) * (255 - b)) >> 7));
    };
    return Color32(ch(RedComponent(F), RedComponent(B)), ch(GreenComponent(F), GreenComponent(B)),
                   ch(BlueComponent(F), BlueComponent(B)), AlphaComponent(B));
}

TColor32 BlendPixelMasterAlpha(TColor32 C, TColor32 B, uint32_t M)
{
    const auto &t = MulTable();
    // The weight is the master alpha times the alpha of C. M is capped at 255 because it indexes
    // the table.
    const uint8_t w = t[std::min<uint32_t>(M, 255)][AlphaComponent(C)];
    if (w == 0)
        return B;
    // At full weight C is returned whole, with its own alpha, while the other paths keep the alpha
    // of B. Here both alphas matter only to callers that do not force the result opaque.
    if (w == 255)
        return C;
    // The two weights add up to 255, so the sums fit a byte. For w = 70, a C channel of 200 and a
    // B channel of 100 give 55 + 73 = 128.
    const auto &tc = t[w];
    const auto &tb = t[255 - w];
    return Color32(uint8_t(tc[RedComponent(C)] + tb[RedComponent(B)]),
                   uint8_t(tc[GreenComponent(C)] + tb[GreenComponent(B)]),
                   uint8_t(tc[BlueComponent(C)] + tb[BlueComponent(B)]), AlphaComponent(B));
}

// --- frame mask ---

TNewCoolMaskEffect::TNewCoolMaskEffect()
    : FEffectLayer(std::make_unique<TBitmap32>()),
      FEffImage(Folder() + QStringLiteral("Data/EffTextures/NewMask/All/20 (7).jpg"))
{
    FEffectLayer->SetResampler(std::make_unique<TDraftResampler>());
}

TNewCoolMaskEffect::~TNewCoolMaskEffect() = default;

void TNewCoolMaskEffect::SetMasterAlpha(int32_t Value)
{
    TImageEffect::SetMasterAlpha(Value);
    // Painting reads the strength from the layer, so it has to be passed on here. The layer's
    // pixels do not depend on it and need no rebuild.
    FEffectLayer->SetMasterAlpha(uint32_t(FMasterAlpha));
}

void TNewCoolMaskEffect::SetEffImage(const QString &Value)
{
    FEffImage = Value;
    // Size 0 marks the layer as out of date, so the next paint loads and fits the picture again.
    // The fill and alignment setters below use the same signal.
    FEffectLayer->SetSize(0, 0);
}
void TNewCoolMaskEffect::SetFillImage(bool Value)
{
    FFillImage = Value;
    FEffectLayer->SetSize(0, 0);
}
void TNewCoolMaskEffect::SetFitImageTypeH(int32_t Value)
{
    FFitImageTypeH = Value;
    FEffectLayer->SetSize(0, 0);
}
void TNewCoolMaskEffect::SetFitImageTypeV(int32_t Value)
{
    FFitImageTypeV = Value;
    FEffectLayer->SetSize(0, 0);
}
void TNewCoolMaskEffect::SetInsideMaskEffectIndex(int32_t Value)
{
    FInsideMaskEffectIndex = Value;
    FEffectLayer->SetSize(0, 0);
}

void TNewCoolMaskEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const TNewCoolMaskEffect *>(Effect)) {
        FInsideMaskEffectIndex = s->FInsideMaskEffectIndex;
        SetFillImage(s->FFillImage);
        SetFitImageTypeH(s->FFitImageTypeH);
        SetFitImageTypeV(s->FFitImageTypeV);
        SetEffImage(s->FEffImage);
        // Writing the field directly is enough at this point: the setters above have emptied the
        // layer, and MakeMaskBitmap hands the alpha to the layer when it rebuilds it.
        FMasterAlpha = s->FMasterAlpha;
        Enabled = s->Enabled;
    }
}

void TNewCoolMaskEffect::MakeMaskBitmap(int32_t W, int32_t H)
{
    if (!FileExists(FEffImage))
        return;
    TBitmap32 texture;
    LoadPictureToBitmap32(&texture, FEffImage, -1, -1);
    // Opaque mode makes Draw copy the picture over the black ground instead of blending it by its
    // alpha.
    texture.SetDrawMode(dmOpaque);
    const TRect frame{0, 0, W, H};
    const TRect target = FFillImage ? FitAspectInRect(frame, texture.Width(), texture.Height())
                                    : FitAspectInRectAligned(frame, texture.Width(), texture.Height(),
                                                             FFitImageTypeH, FFitImageTypeV);
    FEffectLayer->SetSize(W, H);
    // Parts the picture does not cover stay black. Under the additive and screen rules black
    // leaves the frame as it is, but soft light darkens there, for example from 128 to 64. A
    // picture that fails to load leaves the whole layer black and at full size, so it is not
    // loaded again for every frame.
    FEffectLayer->Clear(clBlack32);
    if (!texture.Empty())
        FEffectLayer->Draw(target, texture.BoundsRect(), texture);
    FEffectLayer->SetMasterAlpha(uint32_t(FMasterAlpha));
    FEffectLayer->SetDrawMode(dmCustom);
}

void TNewCoolMaskEffect::PixelCombileEx(TColor32 F, TColor32 &B, uint32_t M) const
{
    auto op = [this](int32_t f, int32_t b) -> uint8_t {
        // 0 adds and stops at 255, 1 is soft light, 2 is screen, and another index gives white.
        // For f = 100 and b = 200, adding gives 255 and screen gives 255 - 8525 / 255 = 222.
        switch (FInsideMaskEffectIndex) {
        case 0:
            return uint8_t(std::min(f + b, 255));
        case 1:
            return SoftLightChannel(uint8_t(f), uint8_t(b));
        case 2:
            return uint8_t(255 - ((255 - b) * (255 - f)) / 255);
        default:
            return 255;
        }
    };
    // C takes the layer's alpha because BlendPixelMasterAlpha multiplies it into the blend weight.
    const TColor32 C = Color32(op(RedComponent(F), RedComponent(B)), op(GreenComponent(F), GreenComponent(B)),
                               op(BlueComponent(F), BlueComponent(B)), AlphaComponent(F));
    B = BlendPixelMasterAlpha(C, B, M);
}

void TNewCoolMaskEffect::OnPaint32(TBitmap32 &Bitmap)
{
    // Checked at every paint, so the effect stops when its picture disappears, even if the layer
    // is already built.
    if (FEffImage.isEmpty() || !FileExists(FEffImage))
        return;
    if (FEffectLayer->Width() != Bitmap.Width() || FEffectLayer->Height() != Bitmap.Height())
        MakeMaskBitmap(Bitmap.Width(), Bitmap.Height());
    // MakeMaskBitmap can return without building anything. The loop below walks both buffers with
    // one index, so it must not run on unequal sizes.
    if (FEffectLayer->Width() != Bitmap.Width() || FEffectLayer->Height() != Bitmap.Height())
        return;
    // The layer has the frame's size: each frame pixel meets the layer pixel at its place.
    const uint32_t m = FEffectLayer->MasterAlpha();
    const size_t n = size_t(Bitmap.Width()) * size_t(Bitmap.Height());
    const TColor32 *f = FEffectLayer->Bits();
    TColor32 *b = Bitmap.Bits();
    // Covers the whole bitmap and does not look at the clip rectangle. Each pixel ends up opaque
    // whatever the blend did to its alpha.
    for (size_t i = 0; i < n; ++i) {
        PixelCombileEx(f[i], b[i], m);
        b[i] |= 0xFF000000u;
    }
}

void TNewCoolMaskEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteString(e, QStringLiteral("EffImage"), FEffImage);
    XML.WriteInteger(e, QStringLiteral("InsideMaskEffectIndex"), FInsideMaskEffectIndex);
    XML.WriteBoolean(e, QStringLiteral("FillImage"), FFillImage);
    XML.WriteInteger(e, QStringLiteral("FitImageTypeH"), FFitImageTypeH);
    XML.WriteInteger(e, QStringLiteral("FitImageTypeV"), FFitImageTypeV);
}

void TNewCoolMaskEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, true, 255, false))
        return;
    FEffectLayer->SetMasterAlpha(uint32_t(std::clamp(FMasterAlpha, 0, 255)));
    // The old folder name is replaced before RerootTexturePath sees the path, because the root
    // given to it uses the new name. Without a stored path the current picture is the default.
    SetEffImage(
        RerootTexturePath(FixOldTextureFolder(XML.ReadString(Element, QStringLiteral("EffImage"), FEffImage)),
                          QStringLiteral("Data/EffTextures/NewMask/")));
    SetInsideMaskEffectIndex(int32_t(XML.ReadInteger(Element, QStringLiteral("InsideMaskEffectIndex"), 2)));
    SetFillImage(XML.ReadBoolean(Element, QStringLiteral("FillImage"), true));
    SetFitImageTypeH(int32_t(XML.ReadInteger(Element, QStringLiteral("FitImageTypeH"), 0)));
    SetFitImageTypeV(int32_t(XML.ReadInteger(Element, QStringLiteral("FitImageTypeV"), 1)));
}

// --- light leak ---

TNewCoolLightEffect::TNewCoolLightEffect() : FLightBitmap(std::make_unique<TBitmap32>())
{
    FLightBitmap->SetResampler(std::make_unique<TDraftResampler>());
    // Clear must come first: it also empties FEffImage, which the next line fills with the default
    // texture.
    Clear();
    FEffImage = Folder() + QStringLiteral("Data/EffTextures/Sunlight/Horizontal/32.jpg");
}

TNewCoolLightEffect::~TNewCoolLightEffect() = default;

void TNewCoolLightEffect::EmptyLayer()
{
    FLightBitmap->SetSize(0, 0);
}

void TNewCoolLightEffect::Clear()
{
    FEffImage.clear();
    FFillImage = true;
    FFitImageTypeH = FFitImageTypeV = 1;
    FMaskZoom = 100;
    FMaskSaturation = 50;
    FFlipH = FFlipV = false;
    FUseSecure = false;
    FSecureX = FSecureY = FSecureSize = 50;
    FW = FH = 0;
    FMasterAlpha = 255;
    // The fields above were set directly, so a layer built from the old ones has to go.
    EmptyLayer();
}

// Each generated setter drops the prepared layer even when the value is unchanged. The master
// alpha needs no such setter, since OnPaint32 reads it at the moment of blending.
#define QV_LIGHT_SETTER(Name, Type, Field)                                                                   \
    void TNewCoolLightEffect::Set##Name(Type Value)                                                          \
    {                                                                                                        \
        Field = Value;                                                                                       \
        EmptyLayer();                                                                                        \
    }
QV_LIGHT_SETTER(EffImage, const QString &, FEffImage)
QV_LIGHT_SETTER(FillImage, bool, FFillImage)
QV_LIGHT_SETTER(FitImageTypeH, int32_t, FFitImageTypeH)
QV_LIGHT_SETTER(FitImageTypeV, int32_t, FFitImageTypeV)
QV_LIGHT_SETTER(FlipH, bool, FFlipH)
QV_LIGHT_SETTER(FlipV, bool, FFlipV)
QV_LIGHT_SETTER(MaskSaturation, int32_t, FMaskSaturation)
QV_LIGHT_SETTER(MaskZoom, int32_t, FMaskZoom)
QV_LIGHT_SETTER(SecureSize, int32_t, FSecureSize)
QV_LIGHT_SETTER(SecureX, int32_t, FSecureX)
QV_LIGHT_SETTER(SecureY, int32_t, FSecureY)
QV_LIGHT_SETTER(UseSecure, bool, FUseSecure)
#undef QV_LIGHT_SETTER

void TNewCoolLightEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const TNewCoolLightEffect *>(Effect)) {
        Enabled = s->Enabled;
        FEffImage = s->FEffImage;
        FFillImage = s->FFillImage;
        FFitImageTypeH = s->FFitImageTypeH;
        FFitImageTypeV = s->FFitImageTypeV;
        FSecureX = s->FSecureX;
        FSecureY = s->FSecureY;
        FSecureSize = s->FSecureSize;
        FUseSecure = s->FUseSecure;
        FMaskZoom = s->FMaskZoom;
        FMaskSaturation = s->FMaskSaturation;
        FFlipH = s->FFlipH;
        FFlipV = s->FFlipV;
    }
    // One reset after the direct copies replaces a reset in each setter, and the next paint builds
    // the layer from the new settings.
    EmptyLayer();
}

void TNewCoolLightEffect::Init(const TPoint &ImageSize)
{
    // A layer of the right size is current, because the setters empty it when something changes.
    if (FLightBitmap->Width() == ImageSize.X && FLightBitmap->Height() == ImageSize.Y)
        return;
    FW = ImageSize.X;
    FH = ImageSize.Y;
    MakeLightBitmapSync();
}

void TNewCoolLightEffect::MakeLightBitmapSync()
{
    // Built without GUI resources: the painting thread builds it itself.
    MakeLightBitmap(FW, FH);
}

TRect TNewCoolLightEffect::ZoomRect(int32_t W, int32_t H) const
{
    // Grows or shrinks the frame rectangle about its centre. For 1920x1080, zoom 150 gives
    // 2880x1620 and the rectangle -480, -270, 2400, 1350; zoom 50 gives 480, 270, 1440, 810.
    const int32_t zw = RoundEven(W * FMaskZoom / 100.0), zh = RoundEven(H * FMaskZoom / 100.0);
    return TRect{-((zw - W) / 2), -((zh - H) / 2), W + (zw - W) / 2, H + (zh - H) / 2};
}

TRect TNewCoolLightEffect::SecureRect(int32_t tw, int32_t th) const
{
    // The side is a percentage of the shorter edge, so the area is square, and the position
    // percentages give its centre. For 2000x1000 with all three at 50, s is 500 and the rectangle
    // 750, 250, 1250, 750. These are coordinates in the zoomed texture and not in the frame.
    const int32_t s = tw > th ? RoundEven(th / 100.0 * FSecureSize) : RoundEven(tw / 100.0 * FSecureSize);
    const int32_t left = RoundEven(tw / 100.0 * FSecureX - s / 2);
    const int32_t top = RoundEven(th / 100.0 * FSecureY - s / 2);
    return TRect{left, top, left + s, top + s};
}

void TNewCoolLightEffect::MakeLightBitmap(int32_t W, int32_t H)
{
    if (!FileExists(FEffImage) || W <= 0 || H <= 0)
        return;
    TBitmap32 texture;
    LoadPictureToBitmap32(&texture, FEffImage, -1, -1);
    if (FFlipH || FFlipV) {
        // The flip should cover the whole picture, so the clip is widened to its full bounds
        // first.
        texture.ResetClipRect();
        FilterFlip(&texture, FFlipH, FFlipV);
    }
    const int32_t zw = RoundEven(W * FMaskZoom / 100.0), zh = RoundEven(H * FMaskZoom / 100.0);
    // Uses the same zoomed size as ZoomRect, so that the later draw finds a texture already close
    // to its target size.
    if (!texture.Empty() && zw > 0 && zh > 0)
        ResizeBitmap32(&texture, zw, zh, true);
    if (FMaskSaturation != 0 && !texture.Empty())
        AdjustBitmap32BCS(texture, 0, 0, FMaskSaturation);
    const TRect r = ZoomRect(W, H);
    texture.SetDrawMode(dmBlend);
    const int32_t tw = texture.Width(), th = texture.Height();
    const QString maskFile = Folder() + QStringLiteral("Data/Mask.png");
    // The mask goes on after flipping, zooming and the saturation change, so its position is not
    // mirrored and its colours are not altered. It is blended by its own alpha into the texture,
    // not into the frame.
    if (FUseSecure && !texture.Empty() && FileExists(maskFile)) {
        TBitmap32 mask;
        try {
            LoadPngToBitmap32(&mask, maskFile);
        } catch (const std::exception &) {
            LogSwallowedException("TNewCoolLightEffect.MakeLightBitmap", maskFile);
            mask.SetSize(0, 0); // a damaged mask picture protects nothing
        }
        if (!mask.Empty()) {
            mask.SetDrawMode(dmBlend);
            texture.Draw(SecureRect(tw, th), mask.BoundsRect(), mask);
        }
    }
    const TRect target = FFillImage ? r : FitAspectInRectAligned(r, tw, th, FFitImageTypeH, FFitImageTypeV);
    texture.SetMasterAlpha(255);
    // From here on the texture is a plain opaque picture; the protection remains only as the
    // colours the mask left in it.
    texture.ResetAlpha(0xFF);
    FLightBitmap->SetSize(W, H);
    // Black has no effect under the screen blend of OnPaint32, so uncovered parts leave the frame
    // alone. The same holds when the texture failed to load: the layer is black but has the right
    // size, and is not rebuilt for each frame.
    FLightBitmap->Clear(clBlack32);
    if (!texture.Empty()) {
        texture.SetDrawMode(dmOpaque);
        FLightBitmap->Draw(target, texture.BoundsRect(), texture);
    }
}

void TNewCoolLightEffect::OnPaint32(TBitmap32 &Bitmap)
{
    if (FEffImage.isEmpty() || !FileExists(FEffImage))
        return;
    if (FLightBitmap->Width() != Bitmap.Width() || FLightBitmap->Height() != Bitmap.Height()) {
        FW = Bitmap.Width();
        FH = Bitmap.Height();
        MakeLightBitmapSync();
    }
    // Still unequal when MakeLightBitmap gave up early; the frame is then left untouched.
    if (FLightBitmap->Width() != Bitmap.Width() || FLightBitmap->Height() != Bitmap.Height())
        return;
    Bitmap.SetDrawMode(dmBlend);
    // The frame is both lower layer and target. FMasterAlpha is applied here and is not baked into
    // the layer, so fading the light does not force a rebuild.
    MergeBitmap32Layers(Bitmap, *FLightBitmap, Bitmap, ielScreen, FMasterAlpha, 0, false);
}

void TNewCoolLightEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteString(e, QStringLiteral("EffImage"), FEffImage);
    XML.WriteBoolean(e, QStringLiteral("FillImage"), FFillImage);
    XML.WriteInteger(e, QStringLiteral("FitImageTypeH"), FFitImageTypeH);
    XML.WriteInteger(e, QStringLiteral("FitImageTypeV"), FFitImageTypeV);
    XML.WriteInteger(e, QStringLiteral("MaskZoom"), FMaskZoom);
    XML.WriteBoolean(e, QStringLiteral("UseSecure"), FUseSecure);
    XML.WriteInteger(e, QStringLiteral("SecureX"), FSecureX);
    XML.WriteInteger(e, QStringLiteral("SecureY"), FSecureY);
    XML.WriteInteger(e, QStringLiteral("SecureSize"), FSecureSize);
    XML.WriteInteger(e, QStringLiteral("MaskSaturation"), FMaskSaturation);
    XML.WriteBoolean(e, QStringLiteral("FlipV"), FFlipV);
    XML.WriteBoolean(e, QStringLiteral("FlipH"), FFlipH);
}

void TNewCoolLightEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, false, 255, false))
        return;
    auto i = [&](const char *key, int32_t def) {
        return int32_t(XML.ReadInteger(Element, QLatin1String(key), def));
    };
    auto b = [&](const char *key, bool def) { return XML.ReadBoolean(Element, QLatin1String(key), def); };
    FEffImage =
        RerootTexturePath(FixOldTextureFolder(XML.ReadString(Element, QStringLiteral("EffImage"), FEffImage)),
                          QStringLiteral("Data/EffTextures/Sunlight/"));
    // The defaults for missing keys are set here and differ in part from Clear: FitImageTypeH
    // falls back to 0, where Clear uses 1.
    FFillImage = b("FillImage", true);
    FFitImageTypeH = i("FitImageTypeH", 0);
    FFitImageTypeV = i("FitImageTypeV", 1);
    FMaskZoom = i("MaskZoom", 100);
    FUseSecure = b("UseSecure", false);
    FSecureX = i("SecureX", 50);
    FSecureY = i("SecureY", 50);
    FSecureSize = i("SecureSize", 50);
    FMaskSaturation = i("MaskSaturation", 50);
    FFlipV = b("FlipV", false);
    FFlipH = b("FlipH", false);
    // The fields were filled past the setters, so the layer is dropped once at the end.
    EmptyLayer();
}

// --- vignette ---

TVignetteEffect::TVignetteEffect() : Mask(std::make_unique<TBitmap32>())
{
    Mask->SetResampler(std::make_unique<TDraftResampler>());
    FMasterAlpha = 140;
    CreateDinMasks();
}

TVignetteEffect::~TVignetteEffect() = default;

void TVignetteEffect::SetMaskFile(const QString &Value)
{
    if (Value == FMaskFile)
        return;
    FMaskFile = Value;
    Mask->SetSize(0, 0);
}
void TVignetteEffect::SetOpacity(int32_t Value)
{
    if (Value == FOpacity)
        return;
    FOpacity = Value;
    Mask->SetSize(0, 0);
}
void TVignetteEffect::SetScale(int32_t Value)
{
    if (Value == FScale)
        return;
    FScale = Value;
    Mask->SetSize(0, 0);
}
void TVignetteEffect::SetSmoothScale(int32_t Value)
{
    if (Value == FSmoothScale)
        return;
    FSmoothScale = Value;
    // The smoothing changes only the pace of the pulse and not the pictures, so the masks stay
    // valid.
    UpdateDeltaI();
}
void TVignetteEffect::SetDinamicScale(bool Value)
{
    if (Value == FDinamicScale)
        return;
    FDinamicScale = Value;
    isDinamic_ = Value;
    UpdateDeltaI();
}

void TVignetteEffect::UpdateDeltaI()
{
    // FDeltaI is how many masks the pulse moves per step. With ten masks and a smoothing of 3
    // there are 8 steps, so 10 / 8 = 1.25.
    const int32_t steps = int32_t(DinMask.size()) - FSmoothScale + 1;
    // A pace that leaves no steps would divide by zero: the pulse then stands still.
    FDeltaI = steps > 0 ? double(DinMask.size()) / steps : 0.0;
}

void TVignetteEffect::CreateDinMasks()
{
    // Makes ten empty bitmaps; Init gives them their size and content. UpdateDeltaI follows
    // because the pace depends on their number.
    DinMask.clear();
    for (int32_t i = 0; i < 10; ++i) {
        auto b = std::make_unique<TBitmap32>();
        b->SetResampler(std::make_unique<TLinearResampler>());
        DinMask.push_back(std::move(b));
    }
    UpdateDeltaI();
}

void TVignetteEffect::FreeDinMasks()
{
    DinMask.clear();
}

void TVignetteEffect::InitSync()
{
    Init(TPoint{fW, fH});
}

void TVignetteEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const TVignetteEffect *>(Effect)) {
        FMaskFile = s->FMaskFile;
        FOpacity = s->FOpacity;
        FScale = s->FScale;
        FSmoothScale = s->FSmoothScale;
        FMaxScale = s->FMaxScale;
        FDinamicScale = s->FDinamicScale;
        isDinamic_ = s->FDinamicScale;
        // Copied fields may describe another picture or scale. Emptying Mask makes the next paint
        // run Init, which also redraws the pulse masks if the pulse is on.
        Mask->SetSize(0, 0);
        UpdateDeltaI();
    }
}

void TVignetteEffect::DrawScaled(TBitmap32 &Target, const TBitmap32 &Picture, int32_t W, int32_t H,
                                 double Scale)
{
    Target.SetSize(W, H);
    Target.Clear(0);
    // The same margin is added on all four sides. For 1920x1080 at scale 120 it is 0.2 * 3000 / 2
    // = 300, so the picture is drawn from -300 to 2220 across and its edges fall outside. The
    // absolute value keeps the margin pointing outward: 80 also gives 300.
    const int32_t k = std::abs(RoundEven((Scale - 100) / 100 * (W + H) / 2));
    Target.Draw(TRect{-k, -k, W + k, H + k}, Picture.BoundsRect(), Picture);
}

void TVignetteEffect::Init(const TPoint &ImageSize)
{
    const int32_t W = ImageSize.X, H = ImageSize.Y;
    if (W <= 0 || H <= 0)
        return;
    TBitmap32 picture;
    picture.SetResampler(std::make_unique<TLinearResampler>());
    if (FileExists(FMaskFile))
        LoadPictureToBitmap32(&picture, FMaskFile, W, H);
    // Without a picture the method leaves before touching Mask, and OnPaint32 sees from the size
    // that there is nothing to draw.
    if (picture.Empty())
        return;
    picture.SetDrawMode(dmOpaque);
    DrawScaled(*Mask, picture, W, H, FScale);
    // DarkenByMask recognises stale weights only by pixel count and opacity. A new mask of the
    // same size would go unnoticed, so the weights are dropped here.
    FWeights.clear();
    if (FDinamicScale) {
        if (DinMask.empty())
            CreateDinMasks();
        // The masks run from FScale upwards and stop one step short of FMaxScale: from 100 to 150
        // the step is 5 and the last of ten masks has scale 145.
        const double step = double(FMaxScale - FScale) / DinMask.size();
        for (size_t i = 0; i < DinMask.size(); ++i)
            DrawScaled(*DinMask[i], picture, W, H, FScale + i * step);
        // New masks restart the pulse at the first one, moving upwards.
        FCnt = 0;
        FSign = 1;
    }
}

void TVignetteEffect::OnPaint32(TBitmap32 &Bitmap)
{
    const int32_t W = Bitmap.Width(), H = Bitmap.Height();
    if (Mask->Width() != W || Mask->Height() != H) {
        fW = W;
        fH = H;
        InitSync();
    }
    if (Mask->Width() != W || Mask->Height() != H)
        return; // no picture: nothing to darken
    const TColor32 colour = SetAlpha(clBlack32, uint8_t(std::clamp(FOpacity, 0, 255)));
    if (!FDinamicScale) {
        DarkenByMask(Bitmap, colour);
        return;
    }
    if (DinMask.empty())
        return;
    const int32_t m = int32_t(DinMask.size()) - 1;
    const TVideoEffectsManager *clock = Clock(*this);
    const int64_t D = clock ? clock->FFrameDuration : 0;
    if (D > 0) {
        // With a known frame duration the pulse is worked out from the frame's position alone, so
        // jumping to a frame gives the same mask as playing up to it. One cycle is 2 * len frames:
        // with len 8, frame 20 becomes step 4.
        const int64_t f = clock->FCurrentPTS / D;
        const int64_t len = int64_t(DinMask.size()) - FSmoothScale + 1;
        const int64_t s = len > 0 ? f - (f / (2 * len)) * 2 * len : 0;
        FCnt = 0;
        FSign = 1;
        // Replays the steps from the start of the cycle. At 1.25 a step, step 4 stands at 5 and
        // step 8 passes the end, so it is held at mask 9 and the direction turns. Step 15 is back
        // at 0.25, and the next frame starts the cycle again.
        for (int64_t i = 0; i < s; ++i) {
            FCnt += FSign * FDeltaI;
            if (RoundEven(FCnt) < 0 || RoundEven(FCnt) > m)
                FSign = -FSign;
            if (RoundEven(FCnt) < 0)
                FCnt = 0;
            else if (RoundEven(FCnt) > m)
                FCnt = m;
        }
    }
    int32_t i = RoundEven(FCnt);
    // Keeps the index inside the list; in the paint-driven mode below, FCnt may have been left
    // just past an end by the previous paint.
    if (i < 0) {
        FCnt = 0;
        i = 0;
    } else if (i > m) {
        i = m;
        FCnt = m;
    }
    if (DinMask[i]->Width() == W && DinMask[i]->Height() == H)
        BlendColorByMask(&Bitmap, DinMask[i].get(), colour, true);
    if (D <= 0) {
        // Without a frame duration the pulse advances once per paint. A known frame rate scales
        // the step to a pace of 30 a second: at 60 frames a second, 1.25 becomes 0.625.
        const double fps = clock ? clock->fFPS : 0;
        FCnt += fps > 0 ? FSign * FDeltaI * 30 / fps : FSign * FDeltaI;
        if (RoundEven(FCnt) < 0 || RoundEven(FCnt) > m)
            FSign = -FSign;
    }
}

void TVignetteEffect::DarkenByMask(TBitmap32 &Bitmap, TColor32 Colour)
{
    // The fast loop below knows neither clipping nor a colour other than black, so those cases go
    // to the general routine.
    if (Bitmap.ClipRect() != Bitmap.BoundsRect() || Colour & 0x00FFFFFFu) {
        BlendColorByMask(&Bitmap, Mask.get(), Colour, true);
        return;
    }
    const int32_t opacity = AlphaComponent(Colour);
    const size_t n = size_t(Bitmap.Width()) * size_t(Bitmap.Height());
    // The weights depend only on the mask and the opacity, so they are kept between frames. At
    // opacity 140 a black mask pixel gives 140, one of brightness 100 gives 40, and from 140
    // upwards the weight is 0.
    if (FWeights.size() != n || FWeightsOpacity != opacity) {
        // The weight of the black: the opacity lowered by the mask's luminance.
        FWeights.resize(n);
        const TColor32 *m = Mask->Bits();
        for (size_t i = 0; i < n; ++i)
            FWeights[i] = uint8_t(std::clamp(opacity - int32_t(Intensity(m[i])), 0, 255));
        FWeightsOpacity = opacity;
    }
    TColor32 *p = Bitmap.Bits();
    const uint8_t *w = FWeights.data();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t k = w[i];
        // This skip also affects the result: with k = 0 the formula below would turn 255 into 255
        // * 255 >> 8 = 254.
        if (k == 0)
            continue;
        // Reached only at opacity 255, so Colour is opaque black here.
        if (k == 255) {
            p[i] = Colour;
            continue;
        }
        // Mixing with black only scales the channels down and keeps the alpha. With k = 140, keep
        // is 115 and a channel of 200 becomes 23000 >> 8 = 89.
        const uint32_t keep = 255 - k, c = p[i];
        p[i] = (c & 0xFF000000u) | (((keep * ((c >> 16) & 0xFF)) >> 8) << 16) |
               (((keep * ((c >> 8) & 0xFF)) >> 8) << 8) | ((keep * (c & 0xFF)) >> 8);
    }
}

void TVignetteEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("Op"), FOpacity);
    XML.WriteInteger(e, QStringLiteral("Sc"), FScale);
    XML.WriteString(e, QStringLiteral("F"), FMaskFile);
    XML.WriteBoolean(e, QStringLiteral("DinamicScale"), FDinamicScale);
    XML.WriteInteger(e, QStringLiteral("SmoothScale"), FSmoothScale);
}

void TVignetteEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, false, 255, false))
        return;
    FOpacity = int32_t(XML.ReadInteger(Element, QStringLiteral("Op"), 255));
    FScale = int32_t(XML.ReadInteger(Element, QStringLiteral("Sc"), 100));
    const QString folder = Folder() + QStringLiteral("Resources/Vignette/");
    QString path = XML.ReadString(Element, QStringLiteral("F"), folder + QStringLiteral("0.jpg"));
    // Paths stored with backslashes have to be unified before the file name can be split off. For
    // a shipped mask, "Vignette\3.jpg" gives "3", which is then looked up in the current program
    // folder.
    path.replace(u'\\', u'/');
    const QString name = ExtractFileNameWithoutExt(path);
    SetMaskFile(name.size() == 1 ? folder + name + QStringLiteral(".jpg") : name);
    SetDinamicScale(XML.ReadBoolean(Element, QStringLiteral("DinamicScale"), false));
    SetSmoothScale(int32_t(XML.ReadInteger(Element, QStringLiteral("SmoothScale"), 3)));
}

// --- film grain ---

void AddNoiseToBitmap(TBitmap32 &Bitmap, int32_t N, bool Raised)
{
    const size_t n = size_t(std::max(Bitmap.Width(), 0)) * size_t(std::max(Bitmap.Height(), 0));
    TColor32 *p = Bitmap.Bits();
    // Half of N is added or taken away, so Raised decides whether the noise brightens or darkens.
    const int32_t shift = Raised ? N / 2 : -(N / 2);
    for (size_t i = 0; i < n; ++i) {
        const int32_t r = N > 0 ? int32_t(RandomInt(uint32_t(N - 1))) : 0;
        // One value serves all three channels, which keeps the noise grey. Sums wrap modulo 256:
        // with N = 75 and a draw of 0, v is -37 as a byte, 219, and a channel of 50 becomes 13
        // while one of 20 becomes 239.
        const uint32_t v = uint8_t(r + shift);
        const TColor32 c = p[i];
        p[i] = (c & 0xFF000000u) | (((c >> 16) + v) & 0xFF) << 16 | (((c >> 8) + v) & 0xFF) << 8 |
               ((c + v) & 0xFF);
    }
}

// The grain layer is grey and opaque: each pixel is one byte, its start value plus the noise of
// each pass, modulo 256. The passes draw one value a pixel each, pass after pass.
void AddNoiseToLayer(std::vector<uint8_t> &Layer, int32_t N, bool Raised)
{
    const auto shift = uint32_t(Raised ? N / 2 : -(N / 2));
    if (N <= 0) {
        // No draws: the shift alone.
        for (uint8_t &p : Layer)
            p = uint8_t(p + shift);
        return;
    }
    std::array<uint32_t, 4096> draws;
    // Random values are fetched in blocks through a fixed buffer; the last block may be shorter.
    // For 10000 pixels the blocks are 4096, 4096 and 1808.
    for (size_t i = 0; i < Layer.size(); i += draws.size()) {
        const size_t n = std::min(draws.size(), Layer.size() - i);
        RandomIntBlock(draws.data(), n, uint32_t(N - 1));
        uint8_t *p = Layer.data() + i;
        // The unsigned sum may wrap, which does no harm: the cast keeps the low byte, the same
        // result as adding modulo 256.
        for (size_t k = 0; k < n; ++k)
            p[k] = uint8_t(p[k] + draws[k] + shift);
    }
}

TPhotoNoise_Effect::TPhotoNoise_Effect() : FMaskImage(std::make_unique<TBitmap32>()) {}

TPhotoNoise_Effect::~TPhotoNoise_Effect() = default;

void TPhotoNoise_Effect::SetMaskFile(const QString &Value)
{
    FMaskFile = Value;
    if (FileExists(Value))
        LoadPictureToBitmap32(FMaskImage.get(), Value, -1, -1);
}

void TPhotoNoise_Effect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const TPhotoNoise_Effect *>(Effect)) {
        PHNType = s->PHNType;
        NoiseVal = s->NoiseVal;
        SetMaskFile(s->FMaskFile);
    }
}

void TPhotoNoise_Effect::PixelCombine(TColor32 F, TColor32 &B, uint32_t M) const
{
    // The blend rules return the frame's alpha, but BlendPixelMasterAlpha weighs by the alpha of
    // C. Setting it to the layer's alpha makes transparent layer pixels leave the frame's colours
    // unchanged.
    const TColor32 C =
        SetAlpha(PHNType == phnFast1 ? SoftLightPixel(F, B) : OverlayPixel(F, B), AlphaComponent(F));
    B = BlendPixelMasterAlpha(C, B, M);
}

void TPhotoNoise_Effect::CombineLayer(const TBitmap32 &Layer, TBitmap32 &Bitmap, uint32_t M) const
{
    const size_t n = size_t(Bitmap.Width()) * size_t(Bitmap.Height());
    const TColor32 *f = Layer.Bits();
    TColor32 *b = Bitmap.Bits();
    for (size_t i = 0; i < n; ++i) {
        PixelCombine(f[i], b[i], M);
        b[i] |= 0xFF000000u;
    }
}

void TPhotoNoise_Effect::PaintFast(TBitmap32 &Bitmap, bool Second)
{
    const size_t n = size_t(Bitmap.Width()) * size_t(Bitmap.Height());
    // Each pixel starts at the same grey, and the variation comes from the passes below: one
    // raised and one lowered, or three lowered. The noise is drawn anew for each frame, so the
    // grain moves.
    std::vector<uint8_t> layer(n, 0x4E);
    if (Second) {
        AddNoiseToLayer(layer, NoiseVal, true);
        AddNoiseToLayer(layer, NoiseVal, false);
    } else {
        for (int32_t i = 0; i < 3; ++i)
            AddNoiseToLayer(layer, NoiseVal, false);
    }
    // An opaque grey over a channel gives a channel, the others aside: one table of grey by
    // channel, made by the pixel rule itself.
    const uint32_t m = Second ? 50 : 77;
    // The table depends on the blend type and the weight, so it is rebuilt only when one of them
    // changes.
    if (FGrainTable.empty() || FGrainTableType != PHNType || FGrainTableWeight != m) {
        FGrainTable.resize(256 * 256);
        for (uint32_t g = 0; g < 256; ++g)
            for (uint32_t c = 0; c < 256; ++c) {
                // The channel is placed in the blue byte and read back from there, which works
                // because the blend treats the channels alike. For phnFast2, grey 78 over channel
                // 100 gives an overlay of 60, and at weight 50 that is 12 + 80 = 92, stored at 78
                // * 256 + 100.
                TColor32 out = 0xFF000000u | c;
                PixelCombine(0xFF000000u | g * 0x010101u, out, m);
                FGrainTable[g * 256 + c] = uint8_t(out);
            }
        FGrainTableType = PHNType;
        FGrainTableWeight = m;
    }
    TColor32 *b = Bitmap.Bits();
    for (size_t i = 0; i < n; ++i) {
        const uint8_t *t = FGrainTable.data() + size_t(layer[i]) * 256;
        const TColor32 p = b[i];
        b[i] = 0xFF000000u | TColor32(t[(p >> 16) & 0xFF]) << 16 | TColor32(t[(p >> 8) & 0xFF]) << 8 |
               t[p & 0xFF];
    }
}

void TPhotoNoise_Effect::PaintMask(TBitmap32 &Bitmap)
{
    const int32_t W = Bitmap.Width(), H = Bitmap.Height();
    if (!FMaskImage->Empty()) {
        // The mask is turned when its orientation does not fit the frame. A square frame counts as
        // not wide, so a wide mask is turned for it; a square mask stays as it is. The turn
        // changes FMaskImage itself, so later frames of the same shape do not repeat it.
        const bool frameWide = W > H;
        const bool maskWide = FMaskImage->Width() > FMaskImage->Height();
        const bool maskTall = FMaskImage->Height() > FMaskImage->Width();
        if ((frameWide && maskTall) || (!frameWide && maskWide))
            FMaskImage->Rotate90();
        // The mask is stretched to the whole frame, because CombineLayer pairs the pixels of two
        // buffers of equal size by one index.
        TBitmap32 layer(W, H);
        layer.Draw(layer.BoundsRect(), FMaskImage->BoundsRect(), *FMaskImage);
        CombineLayer(layer, Bitmap, 70);
        return;
    }
    // Without a mask the colours stay, but the frame still leaves opaque, as it does after
    // CombineLayer.
    Bitmap.ResetAlpha(0xFF);
}

void TPhotoNoise_Effect::OnPaint32(TBitmap32 &Bitmap)
{
    if (Bitmap.Empty())
        return;
    // A type outside these three leaves the frame unchanged; LoadFromXMLElement casts the stored
    // number without checking it.
    switch (PHNType) {
    case phnFast1:
        PaintFast(Bitmap, false);
        break;
    case phnFast2:
        PaintFast(Bitmap, true);
        break;
    case phnMask:
        PaintMask(Bitmap);
        break;
    }
}

void TPhotoNoise_Effect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("PHNType"), PHNType);
    XML.WriteInteger(e, QStringLiteral("NoiseVal"), NoiseVal);
    XML.WriteString(e, QStringLiteral("MaskImage"), FMaskFile);
}

void TPhotoNoise_Effect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, true, 255))
        return;
    PHNType = TPhotoNoise(XML.ReadInteger(Element, QStringLiteral("PHNType"), 0));
    NoiseVal = int32_t(XML.ReadInteger(Element, QStringLiteral("NoiseVal"), 75));
    SetMaskFile(XML.ReadString(Element, QStringLiteral("MaskImage"), QString()));
}
