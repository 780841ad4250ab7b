/*
 * Reads a text style from an INI file and puts it on a text layer. ReadLook resolves the keys
 * against the layer's present values into a TStyleLook, SameLook compares that with the layer so
 * that an equal style changes nothing, and Apply writes it and refits the box. The layer's box,
 * text height and text have to be captured before Apply runs, since it overwrites them while it
 * measures the style's sample. The change runs inside one update bracket, and the layer's Prop
 * flag is put back even when a step throws.
 */
#include "src/titles/TextStyles.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqTexture.h"
#include "src/project/layers/EditorUtils.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace
{
const QString kMain = QStringLiteral("Main");
const QString kShadow = QStringLiteral("Shadow");
const QString kStroke = QStringLiteral("Stroke");
const QString kColorPrefix = QStringLiteral("GrdColor_");

// The look a style gives; what the comparison and the first application steps use.
struct TStyleLook {
    QString Font;
    TFontStyles Style;
    TVyqFillMode Mode = fm_Solid;
    TColor32 Solid = 0;
    QString TextureFile;
    float TextureScale = 0;
    TVyqGradientStyle GradientStyle = gsRadialC;
    TArrayOfColor32 GradientColors;
    // The shadow fields keep these defaults when the layer has no shadow effect; SameLook and
    // Apply then leave them alone.
    bool ShadowOn = false;
    TColor32 ShadowColor = 0;
    float ShadowTransparent = 0, ShadowSmooth = 0, ShadowAngle = 0, ShadowSize = 0;
    bool StrokeOn = false;
    TColor32 StrokeColor = 0;
    float StrokeWidth = 0;
};

// NaN and infinity fall back to Default as well. A NaN would compare unequal to everything, so
// SameLook could never report a match.
float ReadFloat(TCustomIniFile &Ini, const QString &Section, const QString &Key, float Default)
{
    const double value = ReadIniFloat(&Ini, Section, Key, Default);
    return std::isfinite(value) ? float(value) : Default;
}

// A number rounded into 32 bits: colours are written as unsigned or signed decimals.
TColor32 ReadColor(TCustomIniFile &Ini, const QString &Section, const QString &Key, TColor32 Default)
{
    const QString text = Ini.ReadString(Section, Key, QString());
    double value = 0;
    if (text.isEmpty() || !TryParseFloatDot(text, value) || !std::isfinite(value))
        return Default;
    // Rounding comes before the range check, so 4294967295.4 still counts as the largest colour.
    value = std::nearbyint(value);
    if (value < -2147483648.0 || value > 4294967295.0)
        return Default;
    // The step through int64_t is needed because converting a negative double straight to an
    // unsigned type is undefined. Thus -16777216 and 4278190080 both give 0xFF000000.
    return TColor32(uint32_t(int64_t(value)));
}

bool ReadFlag(TCustomIniFile &Ini, const QString &Key)
{
    return Ini.ReadInteger(kMain, Key, 0) != 0;
}

// One past the highest "GrdColor_" index the section holds: the count never reaches further.
int32_t GradientKeyLimit(TCustomIniFile &Ini)
{
    TStringList keys;
    Ini.ReadSection(kMain, &keys);
    int32_t limit = 0;
    for (int32_t i = 0; i < keys.Count(); ++i) {
        const QString key = keys[i];
        if (!key.startsWith(kColorPrefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int32_t index = key.mid(kColorPrefix.size()).toInt(&ok);
        // Keys whose tail is no number are passed over, and the upper bound keeps index + 1 from
        // overflowing. Gaps do not matter: GrdColor_0 and GrdColor_5 alone give 6.
        if (ok && index >= 0 && index < INT32_MAX)
            limit = std::max(limit, index + 1);
    }
    return limit;
}

// Only reads: the layer is left as it is, and its current values serve as the defaults. Shadow may
// be null; the fill, its gradient and texture, the text and the stroke are used without a check
// and must exist.
TStyleLook ReadLook(TCustomIniFile &Ini, TVyqLayerText &Layer, TVyqEffectShadow *Shadow,
                    const QString &ProgramFolder)
{
    TVyqFill *fill = Layer.Fill();
    TVyqGradient *gradient = fill->Gradient();
    TStyleLook look;
    look.Font = Ini.ReadString(kMain, QStringLiteral("FontName"), Layer.Text()->Font());
    const int32_t mode = Ini.ReadInteger(kMain, QStringLiteral("FillMode"), 0);
    // An out-of-range mode becomes solid, unlike the gradient style below, which falls back to the
    // layer's own.
    look.Mode = mode >= fm_Solid && mode <= fm_Picture ? TVyqFillMode(mode) : fm_Solid;
    look.Solid = ReadColor(Ini, kMain, QStringLiteral("Color"), fill->Solid());
    look.TextureFile = Ini.ReadString(kMain, QStringLiteral("TextureFile"), QString());
    // The name as written wins when it exists. The two parts are joined without adding a
    // separator, and when neither file exists the name stays as written.
    if (!look.TextureFile.isEmpty() && !QFileInfo::exists(look.TextureFile) &&
        QFileInfo::exists(ProgramFolder + look.TextureFile))
        look.TextureFile = ProgramFolder + look.TextureFile;
    look.TextureScale = ReadFloat(Ini, kMain, QStringLiteral("TextureScail"), fill->Texture()->Scale());
    const int32_t style = Ini.ReadInteger(kMain, QStringLiteral("GrdStyle"), gradient->Style());
    look.GradientStyle =
        style >= 0 && style < kVyqGradientStyleCount ? TVyqGradientStyle(style) : gradient->Style();

    const TArrayOfColor32 &current = gradient->Colors();
    const int32_t currentCount = int32_t(current.size());
    int32_t count = Ini.ReadInteger(kMain, QStringLiteral("GrdColorCount"), currentCount);
    if (count < 0)
        count = currentCount;
    // The count from the file is capped before anything is allocated. With 3 colours in the layer,
    // keys up to GrdColor_4 and a count of 1000000, the result is min(1000000, max(3, 5)) = 5.
    count = std::min(count, std::max(currentCount, GradientKeyLimit(Ini)));
    look.GradientColors.resize(size_t(count));
    // A missing or unreadable colour keeps the layer's colour at that index; past the layer's own
    // colours it becomes 0.
    for (int32_t i = 0; i < count; ++i)
        look.GradientColors[size_t(i)] = ReadColor(Ini, kMain, kColorPrefix + QString::number(i),
                                                   i < currentCount ? current[size_t(i)] : 0);

    if (ReadFlag(Ini, QStringLiteral("fsBold")))
        look.Style.Include(fsBold);
    if (ReadFlag(Ini, QStringLiteral("fsItalic")))
        look.Style.Include(fsItalic);
    if (ReadFlag(Ini, QStringLiteral("fsUnderline")))
        look.Style.Include(fsUnderline);
    if (ReadFlag(Ini, QStringLiteral("fsStrikeOut")))
        look.Style.Include(fsStrikeOut);

    if (Shadow != nullptr) {
        // The section's presence alone is the switch; its keys only supply values.
        look.ShadowOn = Ini.SectionExists(kShadow);
        look.ShadowColor = ReadColor(Ini, kShadow, QStringLiteral("Color"), Shadow->Color());
        look.ShadowTransparent =
            ReadFloat(Ini, kShadow, QStringLiteral("Transparent"), Shadow->Transparent());
        look.ShadowSmooth = ReadFloat(Ini, kShadow, QStringLiteral("Smooth"), Shadow->Smooth());
        look.ShadowAngle = ReadFloat(Ini, kShadow, QStringLiteral("Angle"), Shadow->Angle());
        look.ShadowSize = ReadFloat(Ini, kShadow, QStringLiteral("Size"), Shadow->Size());
    }
    TVyqStrokePolygon *stroke = Layer.Stroke();
    look.StrokeOn = Ini.SectionExists(kStroke);
    look.StrokeColor = ReadColor(Ini, kStroke, QStringLiteral("Color"), stroke->Solid());
    look.StrokeWidth = ReadFloat(Ini, kStroke, QStringLiteral("Size"), stroke->Width());
    return look;
}

// Exact float comparison works here because a missing key was filled from the very value it is
// compared with. TextHeight, LctnWidth, LctnHeight and the sample text take no part, so a style
// differing only in those counts as the same.
bool SameLook(const TStyleLook &Look, TVyqLayerText &Layer, TVyqEffectShadow *Shadow)
{
    TVyqFill *fill = Layer.Fill();
    TVyqStrokePolygon *stroke = Layer.Stroke();
    if (Look.Font != Layer.Text()->Font() || !(Look.Style == Layer.Text()->Style()) ||
        Look.Solid != fill->Solid() || Look.StrokeOn != stroke->Enable() ||
        Look.StrokeColor != stroke->Solid() || Look.StrokeWidth != stroke->Width() ||
        Look.Mode != fill->Mode() || Look.TextureFile != fill->Texture()->FileName() ||
        Look.TextureScale != fill->Texture()->Scale() || Look.GradientStyle != fill->Gradient()->Style() ||
        Look.GradientColors != fill->Gradient()->Colors())
        return false;
    if (Shadow == nullptr)
        return true;
    return Look.ShadowOn == Shadow->Enable() && Look.ShadowColor == Shadow->Color() &&
           Look.ShadowTransparent == Shadow->Transparent() && Look.ShadowSmooth == Shadow->Smooth() &&
           Look.ShadowAngle == Shadow->Angle() && Look.ShadowSize == Shadow->Size();
}

float Height(const TFloatRect &R)
{
    return R.Bottom - R.Top;
}

// Sets the look, then fits the box: the style's sample text measured in the style's own box gives
// the ratios by which the layer's own text box is scaled; the result keeps the old height and centre.
void Apply(TCustomIniFile &Ini, TVyqLayerText &Layer, TVyqEffectShadow *Shadow, const TStyleLook &Look,
           const TFloatRect &Old, float OldTextHeight, const QString &OwnText)
{
    TVyqText *text = Layer.Text();
    TVyqFill *fill = Layer.Fill();
    Layer.SetProp(false);
    text->SetFont(Look.Font);
    fill->SetMode(Look.Mode);
    fill->SetSolid(Look.Solid);
    fill->Texture()->SetFileName(Look.TextureFile);
    fill->Texture()->SetScale(Look.TextureScale);
    fill->Gradient()->SetStyle(Look.GradientStyle);
    fill->Gradient()->SetColors(Look.GradientColors);

    // These three are read before the sample text and the style's box go in, so a missing key
    // falls back to the layer's value and not to a measuring result.
    const float textHeight = ReadFloat(Ini, kMain, QStringLiteral("TextHeight"), text->Height());
    const float styleWidth = ReadFloat(Ini, kMain, QStringLiteral("LctnWidth"), Layer.LocationWidth());
    const float styleHeight = ReadFloat(Ini, kMain, QStringLiteral("LctnHeight"), Layer.LocationHeight());

    text->SetStyle(Look.Style);
    if (Shadow != nullptr) {
        Shadow->SetEnable(Look.ShadowOn);
        Shadow->SetColor(Look.ShadowColor);
        Shadow->SetTransparent(Look.ShadowTransparent);
        Shadow->SetSmooth(Look.ShadowSmooth);
        Shadow->SetAngle(Look.ShadowAngle);
        Shadow->SetSize(Look.ShadowSize);
    }
    TVyqStrokePolygon *stroke = Layer.Stroke();
    stroke->SetEnable(Look.StrokeOn);
    stroke->SetSolid(Look.StrokeColor);
    stroke->SetWidth(Look.StrokeWidth);

    // Without a sample in the file the layer's own text is measured in its place.
    const QString sample = Ini.ReadString(kMain, QStringLiteral("Text"), OwnText);
    text->SetText(sample);
    Layer.SetProp(false);
    text->SetHeight(textHeight);
    // The style's box is only a measuring frame, hung at the old top left corner; the final box is
    // set further down.
    Layer.SetLocation({Old.Left, Old.Top, Old.Left + styleWidth, Old.Top + styleHeight});
    Layer.SetProp(true);
    // Written twice first so that the last write is a change and the layer measures its box again.
    text->SetText(sample + sample);
    text->SetText(sample);
    // How much larger the style's box is than its measured sample. A 400 x 100 box around a sample
    // measuring 320 x 80 gives 1.25 both ways.
    const float ratioW = styleWidth / Layer.LocationWidth();
    const float ratioH = styleHeight / Layer.LocationHeight();

    Layer.SetProp(true);
    text->SetText(OwnText);
    if (!OwnText.isEmpty()) {
        // With both ratios 1.25, an own text measuring 640 x 80 becomes 800 x 100, an aspect of 8.
        // An old box 60 high and centred at x = 200 then gets the width 480 and runs from -40 to
        // 440.
        const float w = Layer.LocationWidth() * ratioW;
        const float h = Layer.LocationHeight() * ratioH;
        const float aspect = w / h;
        // A zero measurement above turns a ratio or the aspect into infinity, NaN or 0; this test
        // catches them before they reach the box.
        if (std::isfinite(aspect) && aspect > 0) {
            const float height = Height(Old);
            const float width = height * aspect;
            const float cx = (Old.Left + Old.Right) / 2;
            Layer.SetLocation({cx - width / 2, Old.Top, cx + width / 2, Old.Bottom});
            return;
        }
    }
    // Reached when the layer's text is empty or the aspect is unusable. The new look stays, but
    // the text height and box set for measuring are undone.
    text->SetHeight(OldTextHeight);
    Layer.SetLocation(Old);
}
} // namespace

bool ApplyTextStyleToLayer(TVyqLayerText &Layer, const QString &Path, const QString &ProgramFolder)
{
    if (Path.isEmpty() || !QFileInfo(Path).isFile())
        return false;
    const TFloatRect old = Layer.Location();
    const float oldTextHeight = Layer.Text()->Height();
    const QString ownText = Layer.Text()->Text();
    auto *shadow = Layer.Effects() != nullptr ? Layer.Effects()->FindIs<TVyqEffectShadow>() : nullptr;

    TIniFile ini(Path);
    const TStyleLook look = ReadLook(ini, Layer, shadow, ProgramFolder);
    // Tested before the bracket opens, so a style that changes nothing causes no update of the
    // layer.
    if (SameLook(look, Layer, shadow))
        return false;

    // Apply switches Prop off and on, so the caller's setting is kept here. On success and on
    // failure alike it is restored while the bracket is still open; after a failure the settings
    // already written remain.
    const bool prop = Layer.Prop();
    TVyqUpdateBracket bracket(Layer);
    try {
        Apply(ini, Layer, shadow, look, old, oldTextHeight, ownText);
    } catch (...) {
        Layer.SetProp(prop);
        throw;
    }
    Layer.SetProp(prop);
    return true;
}
