/*
 * Paints the simpler effects straight into a 32-bit bitmap, in many cases by handing the frame to
 * one filter routine with fixed arguments. Effects with settings copy them through CopyFrom, write
 * them with SaveToXML, and read them back in LoadFromXMLElement once LoadBase accepts the element.
 * Data derived from the settings or the frame size, such as the old-film mask, the block size and
 * the correction table, stays in the object and has to be rebuilt when its source changes.
 * Automatic levels can also take in a following colour correction, so that both run in one pass
 * over the pixels.
 */
#include "src/effects/SimpleEffects.h"

#include "platform/colorcorrection/ColorCorrection.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/project/storage/ProjectFile.h"

#include <algorithm>

// Several classes below return eftNone, so EFType cannot tell a mirror from a rotation or from
// automatic levels; ClassName can.
QV_EFFECT_NAMES(TGrayScaleEffect, eftGrayScaleEffect, CAPTION_GRAYSCALE)
QV_EFFECT_NAMES(TSepiaEffect, eftSepiaEffect, CAPTION_OLD_FILM)
QV_EFFECT_NAMES(TNegativeEffect, eftNegativeEffect, CAPTION_NEGATIV)
QV_EFFECT_NAMES(TMonochromeEffect, eftMonochromeEffect, CAPTION_EFF_GRAVUR)
QV_EFFECT_NAMES(TFlipHEffect, eftNone, CAPTION_EFF_FLIP_X)
QV_EFFECT_NAMES(TFlipVEffect, eftNone, CAPTION_EFF_FLIP_Y)
QV_EFFECT_NAMES(TEmbossEffect, eftEmbossEffect, CAPTION_EFF_RELEF)
QV_EFFECT_NAMES(TPixelizedEffect, eftPixelizedEffect, CAPTION_EFF_PIXEL)
QV_EFFECT_NAMES(TLightnessEffect, eftLightnessEffect, CAPTION_EFF_SVETL)
QV_EFFECT_NAMES(TDarknessEffect, eftDarknessEffect, CAPTION_EFF_DARK)
QV_EFFECT_NAMES(TJitterEffect, eftJitterEffect, CAPTION_EFF_JITTER)
QV_EFFECT_NAMES(TAdditiveNoiseEffect, eftAdditiveNoiseEffect, CAPTION_EFF_NOISE)
QV_EFFECT_NAMES(TRotateChannelEffect, eftRotateChannelEffect, CAPTION_EFF_AVATAR)
QV_EFFECT_NAMES(THSLCorrectEffect, eftHSLCorrectEffect, CAPTION_EFF_HUE)
QV_EFFECT_NAMES(TBCSHEffect, eftBCSHEffect, CAPTION_BCSH_EFFECT)
QV_EFFECT_NAMES(TAutoWhiteBalanceEffect, eftNone, CAPTION_EFF_AUTO_WHITE)
QV_EFFECT_NAMES(TAutoLevelsEffect, eftNone, CAPTION_EFF_AUTO_LEVELS)
QV_EFFECT_NAMES(TRotate90LeftEffect, eftNone, CAPTION_ROTATE_LEFT)
QV_EFFECT_NAMES(TRotate90RightEffect, eftNone, CAPTION_ROTATE_RIGHT)
QV_EFFECT_NAMES(TRotate180Effect, eftNone, CAPTION_ROTATE_180)

void TGrayScaleEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterGrayScale(&Bitmap);
}

// --- old film ---

TSepiaEffect::TSepiaEffect() : FMask(std::make_unique<TBitmap32>())
{
    FMask->SetResampler(std::make_unique<TDraftResampler>());
}

// Defaulted here, where Bitmap32.h is included: destroying the unique_ptr needs the complete
// TBitmap32, which the header only forward-declares.
TSepiaEffect::~TSepiaEffect() = default;

void TSepiaEffect::SetMaskFile(const QString &Value)
{
    // Emptying the mask makes its size differ from the frame's, so the next OnPaint32 calls Init
    // and loads the new picture.
    FMask->SetSize(0, 0);
    FMaskFile = Value;
}

void TSepiaEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    // SetMaskFile is used instead of a plain field copy because it also drops the mask built from
    // the earlier picture.
    if (auto *s = dynamic_cast<const TSepiaEffect *>(Effect))
        SetMaskFile(s->FMaskFile);
}

void TSepiaEffect::Init(const TPoint &ImageSize)
{
    FMaskLoaded =
        LoadPictureToBitmap32(FMask.get(), FMaskFile, ImageSize.X, ImageSize.Y).isEmpty() && !FMask->Empty();
    // Runs whether or not the load succeeded: OnPaint32 takes a mask of the frame's size as up to
    // date and calls Init again for any other size.
    ResizeBitmap32(FMask.get(), ImageSize.X, ImageSize.Y, false);
}

void TSepiaEffect::OnPaint32(TBitmap32 &Bitmap)
{
    if (FMask->Width() != Bitmap.Width() || FMask->Height() != Bitmap.Height())
        Init(TPoint{Bitmap.Width(), Bitmap.Height()});
    // The texture is blended before the sepia tone, so SepiaPass tints the combined result.
    // Without a loaded picture the tone alone is applied.
    if (FMaskLoaded)
        BlendColorByMask(&Bitmap, FMask.get(), 0xFF000000u, false);
    SepiaPass(Bitmap);
}

void TSepiaEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    XML.WriteString(SaveBase(XML, RootElement), QStringLiteral("F"), FMaskFile);
}

void TSepiaEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, false, 255))
        return;
    const QString oldPhoto = ProgramFolder + QStringLiteral("Resources/OldPhoto/");
    // For a shipped texture the folder of the stored path is dropped: a path ending in
    // "OldPhoto/3.jpg" gives the name "3", which becomes "Resources/OldPhoto/3.jpg" under the
    // current program folder. A project therefore finds it after the program has moved.
    const QString name = ExtractFileNameWithoutExt(
        XML.ReadString(Element, QStringLiteral("F"), oldPhoto + QStringLiteral("0.jpg")));
    // Shipped textures are stored by their one-letter name and found in the program's folder.
    SetMaskFile(name.size() == 1 ? oldPhoto + name + QStringLiteral(".jpg") : name);
}

void TNegativeEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterNegative(&Bitmap);
}

void TMonochromeEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterMonochrome(&Bitmap, 127, 0xFFFFFFFFu, 0xFF000000u, false);
}

void TFlipHEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterFlip(&Bitmap, true, false);
}
void TFlipVEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterFlip(&Bitmap, false, true);
}
void TEmbossEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterEmboss(&Bitmap, 30, 45, 20, false);
}

// --- pixelation ---

void TPixelizedEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const TPixelizedEffect *>(Effect)) {
        Px = s->Px;
        Py = s->Py;
        FAuto = s->FAuto;
    }
}

void TPixelizedEffect::Init(const TPoint &ImageSize)
{
    // Blocks are square, 1/64 of the longer side in whole pixels: 1920x1080 gives max(16, 30) =
    // 30. With FAuto off, Px and Py stay as set or loaded.
    if (FAuto)
        Px = Py = std::max(ImageSize.Y / 64, ImageSize.X / 64);
}

void TPixelizedEffect::OnPaint32(TBitmap32 &Bitmap)
{
    // Repeated at each paint because the frame may differ from the last Init, and because the step
    // below may have raised Px.
    if (FAuto)
        Init(TPoint{Bitmap.Width(), Bitmap.Height()});
    // Stops negative sizes too, which a project element can supply, and keeps the modulo below
    // from dividing by zero.
    if (Px <= 0 || Py <= 0)
        throw EInvalidOperation(QStringLiteral("Division by zero"));
    // Avoids a remainder of exactly one pixel at the end of a row. With a clip 1921 wide and Px
    // 20, 1920 % 20 is 0, so Px becomes 21. Without FAuto the raised value stays in Px for later
    // paints and for SaveToXML.
    if ((Bitmap.ClipRect().Width() - 1) % Px == 0)
        ++Px;
    FilterPixelize(&Bitmap, Px, Py);
}

void TPixelizedEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("Px"), Px);
    XML.WriteInteger(e, QStringLiteral("Py"), Py);
    XML.WriteBoolean(e, QStringLiteral("Auto"), FAuto);
}

void TPixelizedEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, false, 255))
        return;
    // An element without these keys gets 10 by 10 with automatic size on, so the 10 is replaced at
    // the next Init or paint.
    Px = XML.ReadInteger(Element, QStringLiteral("Px"), 10);
    Py = XML.ReadInteger(Element, QStringLiteral("Py"), 10);
    FAuto = XML.ReadBoolean(Element, QStringLiteral("Auto"), true);
}

void TLightnessEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterLighten(&Bitmap, 81);
}
void TDarknessEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterDarken(&Bitmap, 81);
}

void TJitterEffect::Init(const TPoint &ImageSize)
{
    // One hundredth of the shorter side: 1920x1080 gives 10.8, rounded to 11.
    Radius = int32_t(Round(0.01 * std::min(ImageSize.X, ImageSize.Y)));
}

void TJitterEffect::OnPaint32(TBitmap32 &Bitmap)
{
    Init(TPoint{Bitmap.Width(), Bitmap.Height()});
    FilterJitter(&Bitmap, &Bitmap, Radius);
}

void TAdditiveNoiseEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterAddNoise(&Bitmap, -50, 50);
}
void TRotateChannelEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterRotateChannels(&Bitmap, false);
}

// --- hue, saturation, lightness ---

void THSLCorrectEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const THSLCorrectEffect *>(Effect)) {
        FH = s->FH;
        FS = s->FS;
        FL = s->FL;
    }
}

void THSLCorrectEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterHSL(&Bitmap, FH, FS, FL);
}

void THSLCorrectEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("H"), FH);
    XML.WriteInteger(e, QStringLiteral("S"), FS);
    XML.WriteInteger(e, QStringLiteral("L"), FL);
}

void THSLCorrectEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, false, 255))
        return;
    FH = XML.ReadInteger(Element, QStringLiteral("H"), 0);
    FS = XML.ReadInteger(Element, QStringLiteral("S"), 0);
    FL = XML.ReadInteger(Element, QStringLiteral("L"), 0);
}

// --- brightness, contrast, saturation, hue ---

TBCSHEffect::TBCSHEffect()
{
    Enabled = true;
    RebuildTable();
}

void TBCSHEffect::RebuildTable()
{
    // Automatic mode adds 30 to contrast and saturation inside the table only: a contrast of 10
    // enters as 40 while FValues keeps 10. FPixelTable is made from FLut, so FLut must be filled
    // first. Hue is not part of the table.
    const int32_t k = FAutoValues ? 30 : 0;
    BuildBCSHTable(FLut, FValues.Brightness, FValues.Contrast + k, FValues.Saturation + k);
    FPixelTable.Build(FLut);
}

bool TBCSHEffect::UsesTable() const
{
    // With these three values at 0 and automatic mode off, the table pass is skipped. Hue does not
    // count here, since PaintHue deals with it.
    return FValues.Brightness != 0 || FValues.Contrast != 0 || FValues.Saturation != 0 || FAutoValues;
}

void TBCSHEffect::PaintHue(TBitmap32 &Bitmap) const
{
    if (FValues.Hue != 0)
        FilterHSL(&Bitmap, FValues.Hue, 0, 0);
}

void TBCSHEffect::SetValues(const TBCSHValues &Value)
{
    if (Value == FValues)
        return;
    FValues = Value;
    RebuildTable();
}

void TBCSHEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const TBCSHEffect *>(Effect)) {
        FAutoValues = s->FAutoValues;
        SetValues(s->FValues);
    }
}

void TBCSHEffect::OnPaint32(TBitmap32 &Bitmap)
{
    // Table first, hue second. TAutoLevelsEffect::PaintThen follows the same order, so a change
    // here has to be made there as well.
    if (UsesTable())
        BCSHPass(Bitmap, FPixelTable);
    PaintHue(Bitmap);
}

void TBCSHEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement, false);
    XML.WriteInteger(e, QStringLiteral("B"), FValues.Brightness);
    XML.WriteInteger(e, QStringLiteral("C"), FValues.Contrast);
    XML.WriteInteger(e, QStringLiteral("S"), FValues.Saturation);
    XML.WriteInteger(e, QStringLiteral("H"), FValues.Hue);
    XML.WriteBoolean(e, QStringLiteral("A"), FAutoValues);
}

void TBCSHEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, false, 255))
        return;
    FValues.Brightness = XML.ReadInteger(Element, QStringLiteral("B"), 0);
    FValues.Contrast = XML.ReadInteger(Element, QStringLiteral("C"), 0);
    FValues.Saturation = XML.ReadInteger(Element, QStringLiteral("S"), 0);
    FValues.Hue = XML.ReadInteger(Element, QStringLiteral("H"), 0);
    FAutoValues = XML.ReadBoolean(Element, QStringLiteral("A"), false);
    // The fields above are written directly, past SetValues, so the table still holds the old
    // values until this call.
    RebuildTable();
}

// --- automatic corrections ---

void TAutoWhiteBalanceEffect::OnPaint32(TBitmap32 &Bitmap)
{
    const TRect r = Bitmap.ClipRect();
    if (r.IsEmpty())
        return;
    // CCAutoImprove gets one block without gaps between rows, so the clip rectangle is copied out
    // row by row and later back the same way. For a clip 100 wide, the row two below Top starts at
    // element 200.
    std::vector<uint32_t> work(size_t(r.Width()) * r.Height());
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::copy(Bitmap.PixelPtr(r.Left, y), Bitmap.PixelPtr(r.Right, y),
                  work.begin() + size_t(y - r.Top) * r.Width());
    CCAutoImprove(r.Width(), r.Height(), work.data(), 0, 100);
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const auto row = work.begin() + size_t(y - r.Top) * r.Width();
        std::copy(row, row + r.Width(), Bitmap.PixelPtr(r.Left, y));
    }
}

void TAutoLevelsEffect::OnPaint32(TBitmap32 &Bitmap)
{
    const TRect saved = Bitmap.ClipRect();
    // A rectangle whose Right or Bottom is 0 or less counts as not set, and the current clip then
    // stands.
    if (FEffectRect.Right > 0 && FEffectRect.Bottom > 0)
        Bitmap.SetClipRect(FEffectRect);
    AutoLevelsPass(Bitmap, 0.4f, nullptr);
    Bitmap.SetClipRect(saved);
}

void TAutoLevelsEffect::PaintThen(TBitmap32 &Bitmap, const TBCSHEffect &Next)
{
    const TRect saved = Bitmap.ClipRect();
    if (FEffectRect.Right > 0 && FEffectRect.Bottom > 0)
        Bitmap.SetClipRect(FEffectRect);
    // One pass is enough only when the levels cover the same area as Next. With a saved clip 1920
    // wide and an FEffectRect over its left 960 columns the two differ, and the separate passes
    // below run. On this path the clip already equals saved, so nothing has to be restored.
    if (Bitmap.ClipRect() == saved && Next.UsesTable()) {
        AutoLevelsPass(Bitmap, 0.4f, &Next.PixelTable());
        Next.PaintHue(Bitmap);
        return;
    }
    // OnPaint32 narrows and restores the clip itself, so Next then covers the whole saved clip.
    Bitmap.SetClipRect(saved);
    OnPaint32(Bitmap);
    if (Next.UsesTable())
        BCSHPass(Bitmap, Next.PixelTable());
    Next.PaintHue(Bitmap);
}

// --- system rotations ---

void TRotate90LeftEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterRotate90(&Bitmap, true, false, FAreaRotate);
}
void TRotate90RightEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FilterRotate90(&Bitmap, false, true, FAreaRotate);
}
void TRotate180Effect::OnPaint32(TBitmap32 &Bitmap)
{
    Bitmap.Rotate180();
}
