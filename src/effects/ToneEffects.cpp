/*
 * Three picture effects that paint in place on a bitmap and store their settings in an element of
 * the project XML. Curves and levels send each pixel through per-channel settings, while toning
 * merges a second layer, made from a solid colour, a gradient or a picture file, over the frame.
 * That layer is a cache: changing what it shows shrinks it to nothing, and the next paint sees
 * that its size differs from the frame and builds it again. Loading accepts more than one stored
 * layout for curves and moves texture paths to the current program folder.
 */
#include "src/effects/ToneEffects.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/FileUtils.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/LayerMerging.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/project/storage/ProjectFile.h"

#include <algorithm>
#include <cmath>

QV_EFFECT_NAMES(TCurvesEffect, eftCurvesEffect, CAPTION_CURVES)
QV_EFFECT_NAMES(TLevelsEffect, eftLevelsEffect, CAPTION_LEVELS_EFFECT)
QV_EFFECT_NAMES(TToningEffect, eftToningEffect, CAPTION_TONING)

using namespace ToningGradient;

namespace
{

// Plain decimal without padding, used as the suffix of numbered XML names such as "CT_2". Saving
// and loading share it, so changing the format would orphan stored values.
QString Num(int32_t v)
{
    return QString::number(v);
}

} // namespace

// --- curves ---

TCurvesEffect::TCurvesEffect()
{
    // FCurvesReset holds the starting curves and FCurves begins as a copy of them, so later edits
    // to FCurves leave the starting set alone.
    CurvesReset(FCurvesReset, true);
    FCurves = FCurvesReset;
}

void TCurvesEffect::CopyCurvesFrom(const TCurves &From)
{
    CopyCurves(From, FCurves);
}

// An effect of another class passes only what the base class copies, because the cast then gives
// null and the curves stay as they were.
void TCurvesEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const TCurvesEffect *>(Effect)) {
        FPreload = s->FPreload;
        CopyCurvesFrom(s->FCurves);
        Fprty_CurveType = s->Fprty_CurveType;
        Enabled = s->Enabled;
    }
}

void TCurvesEffect::ResetCurves()
{
    CurvesReset(FCurves, false);
}

void TCurvesEffect::OnPaint32(TBitmap32 &Bitmap)
{
    // Identity tables change nothing, so a disabled effect (painted only when the stack forces
    // it) skips the pass.
    if (!Enabled)
        return;
    // The same bitmap is source and destination, so the mapping happens in place.
    gimp_curves_tool_map(FCurves, Bitmap, Bitmap);
}

// Saves both the control points and the 256-entry tables of each channel. Loading takes both as
// stored and does not derive one from the other here, so they have to be written together.
void TCurvesEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteBoolean(e, QStringLiteral("Preload"), FPreload);
    TElementDocXML *types = XML.AddElementXML(QStringLiteral("curve_type"), e);
    for (int32_t c = 0; c < GimpChannelCount; ++c)
        XML.WriteInteger(types, QStringLiteral("CT_") + Num(c), FCurves.curve_type[c]);
    TElementDocXML *points = XML.AddElementXML(QStringLiteral("Points"), e);
    for (int32_t c = 0; c < GimpChannelCount; ++c)
        for (int32_t p = 0; p < CurvePointCount; ++p)
            for (int32_t k = 0; k < 2; ++k)
                XML.WriteInteger(points, QStringLiteral("Points_%1_%2_%3").arg(c).arg(p).arg(k),
                                 FCurves.points[c][p][k]);
    // The stored form keeps the tables in "Points"; the empty "Curve" element only marks them.
    XML.AddElementXML(QStringLiteral("Curve"), e);
    // The table entries go into the "Points" element beside the control points, which is where the
    // loader looks for them once it has seen the "Curve" marker.
    for (int32_t c = 0; c < GimpChannelCount; ++c)
        for (int32_t i = 0; i < 256; ++i)
            XML.WriteInteger(points, QStringLiteral("Curve_%1_%2").arg(c).arg(i), FCurves.curve[c][i]);
    XML.WriteInteger(points, QStringLiteral("prty_CurveType"), Fprty_CurveType);
}

// Reads two layouts: the nested one that SaveToXML writes, and a flat one with every value
// directly under the effect's element. Each part is detected separately, so a mixture of the two
// also loads. When LoadBase refuses the element, the curves are left untouched.
void TCurvesEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, false, 255))
        return;
    FPreload = XML.ReadBoolean(Element, QStringLiteral("Preload"), true);
    // Reset comes before any reading because the reads below use the current value as the default:
    // an entry missing from the nested layout keeps its reset value.
    CurvesReset(FCurves, true);

    // The nested layout names the type of channel 2 "CT_2" inside "curve_type"; the flat one names
    // it "curve_type2" on the effect's element.
    if (TElementDocXML *types = XML.GetElementXML(QStringLiteral("curve_type"), Element))
        for (int32_t c = 0; c < GimpChannelCount; ++c)
            FCurves.curve_type[c] =
                int32_t(XML.ReadInteger(types, QStringLiteral("CT_") + Num(c), FCurves.curve_type[c]));
    else
        for (int32_t c = 0; c < GimpChannelCount; ++c)
            FCurves.curve_type[c] = int32_t(
                XML.ReadInteger(Element, QStringLiteral("curve_type") + Num(c), FCurves.curve_type[c]));

    TElementDocXML *points = XML.GetElementXML(QStringLiteral("Points"), Element);
    // "Curve" is tested only for presence. It decides where the tables are read, while "Points"
    // decides where the control points are read.
    const bool newTables = XML.GetElementXML(QStringLiteral("Curve"), Element) != nullptr;
    // Some 1,400 values are read from one element: by an index rather than a search each.
    const TTagIndex stored(points);
    // The flat index is needed as soon as either part is missing from the nested layout. With both
    // present it gets null, which spares indexing the element for nothing.
    const TTagIndex flat(points && newTables ? nullptr : Element);
    for (int32_t c = 0; c < GimpChannelCount; ++c)
        for (int32_t p = 0; p < CurvePointCount; ++p)
            for (int32_t k = 0; k < 2; ++k) {
                // k picks one of the two coordinates of a point. Entries missing from the flat
                // layout become 0 instead of keeping the reset value.
                int32_t &v = FCurves.points[c][p][k];
                v = points
                        ? int32_t(
                              stored.ReadInteger(QStringLiteral("Points_%1_%2_%3").arg(c).arg(p).arg(k), v))
                        : int32_t(flat.ReadInteger(QStringLiteral("points%1%2%3").arg(c).arg(p).arg(k), 0));
            }

    for (int32_t c = 0; c < GimpChannelCount; ++c)
        for (int32_t i = 0; i < 256; ++i) {
            // Entry 20 of channel 1 is "Curve_1_20" in the nested layout and "curve120" in the
            // flat one. If the marker exists without "Points", the reset table stays.
            uint8_t &v = FCurves.curve[c][i];
            const int64_t read =
                newTables ? (points ? stored.ReadInteger(QStringLiteral("Curve_%1_%2").arg(c).arg(i), v) : v)
                          : flat.ReadInteger(QStringLiteral("curve%1%2").arg(c).arg(i), 0);
            // Table entries are bytes; a damaged value is held to the byte range.
            v = uint8_t(std::clamp<int64_t>(read, 0, 255));
        }
    // The flat layout has no such value, so 0 is used.
    Fprty_CurveType = points ? int32_t(stored.ReadInteger(QStringLiteral("prty_CurveType"), 0)) : 0;
}

// --- levels ---

TLevelsEffect::TLevelsEffect() : FActiveLevels(std::make_unique<TGimpLevels>()) {}

TLevelsEffect::~TLevelsEffect() = default;

// Assign copies the contents into this effect's own levels object, so the two effects never share
// one and later edits stay separate.
void TLevelsEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const TLevelsEffect *>(Effect))
        FActiveLevels->Assign(*s->FActiveLevels);
}

void TLevelsEffect::OnPaint32(TBitmap32 &Bitmap)
{
    FActiveLevels->ApplyToBitmap(&Bitmap);
}

void TLevelsEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    const TGimpLevels &l = *FActiveLevels;
    XML.WriteInteger(e, QStringLiteral("ActiveChannel"), l.ActiveChannel);
    // Each array is written as four numbered values, from "InputMinValues0" to "InputMinValues3";
    // the loader builds the same names.
    for (int32_t c = 0; c < 4; ++c)
        XML.WriteInteger(e, QStringLiteral("InputMinValues") + Num(c), l.InputMinValues[c]);
    for (int32_t c = 0; c < 4; ++c)
        XML.WriteInteger(e, QStringLiteral("InputMaxValues") + Num(c), l.InputMaxValues[c]);
    for (int32_t c = 0; c < 4; ++c)
        XML.WriteInteger(e, QStringLiteral("OutputMinValues") + Num(c), l.OutputMinValues[c]);
    for (int32_t c = 0; c < 4; ++c)
        XML.WriteInteger(e, QStringLiteral("OutputMaxValues") + Num(c), l.OutputMaxValues[c]);
    for (int32_t c = 0; c < 4; ++c)
        XML.WriteDouble(e, QStringLiteral("InputGammaValues") + Num(c), l.InputGammaValues[c]);
}

void TLevelsEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, true, 255))
        return;
    TGimpLevels &l = *FActiveLevels;
    l.ActiveChannel = int32_t(XML.ReadInteger(Element, QStringLiteral("ActiveChannel"), 0));
    for (int32_t c = 0; c < 4; ++c) {
        l.InputMinValues[c] = int32_t(XML.ReadInteger(Element, QStringLiteral("InputMinValues") + Num(c), 0));
        l.InputMaxValues[c] = int32_t(XML.ReadInteger(Element, QStringLiteral("InputMaxValues") + Num(c), 0));
        l.OutputMinValues[c] =
            int32_t(XML.ReadInteger(Element, QStringLiteral("OutputMinValues") + Num(c), 0));
        l.OutputMaxValues[c] =
            int32_t(XML.ReadInteger(Element, QStringLiteral("OutputMaxValues") + Num(c), 0));
        l.InputGammaValues[c] = XML.ReadDouble(Element, QStringLiteral("InputGammaValues") + Num(c), 0);
    }
}

// --- gradients ---

void DrawGradient(TBitmap32 &Target, int32_t W, int32_t H, int32_t Style, TColor BeginColor, TColor EndColor)
{
    // Sizes below 1 are raised to 1, so the target always has a pixel to draw.
    W = std::max(W, 1);
    H = std::max(H, 1);
    Target.SetSize(W, H);
    const TColor32 c1 = Color32(BeginColor), c2 = Color32(EndColor);
    // 257 steps from the begin to the end colour.
    TColor32 ramp[257];
    for (int32_t i = 0; i <= 256; ++i) {
        // Fixed-point mix with 128 added for rounding. Both ends are exact: i = 0 gives a and i =
        // 256 gives b. From 0 to 255, i = 128 gives (32640 + 128) >> 8 = 128.
        auto mix = [i](uint8_t a, uint8_t b) { return uint8_t((a * (256 - i) + b * i + 128) >> 8); };
        ramp[i] =
            Color32(mix(RedComponent(c1), RedComponent(c2)), mix(GreenComponent(c1), GreenComponent(c2)),
                    mix(BlueComponent(c1), BlueComponent(c2)));
    }
    // u, v: 0..1 across the picture; the radial styles measure from their centre point.
    auto radial = [](double u, double v, double cx, double cy) {
        // fx and fy reach from the centre point to the farthest corner, and dividing by that
        // distance makes the corner exactly 1. For a centre at (0.5, 0) it is hypot(0.5, 1) =
        // 1.118, so the middle of the bottom edge gets 1 / 1.118 = 0.894.
        const double fx = std::max(cx, 1 - cx), fy = std::max(cy, 1 - cy);
        return std::hypot(u - cx, v - cy) / std::hypot(fx, fy);
    };
    // Maps a position to 0 for the begin colour through 1 for the end colour. su and sv are 0 on
    // the middle line and 1 at both edges, which gives the mirrored shapes. The sums are halved to
    // stay within 0..1: gsArrowL is 0 at the middle of the left edge and 1 in the right corners.
    // gsButterfly is 0 along both diagonals and 1 at the middle of each edge.
    auto param = [&](double u, double v) -> double {
        const double su = std::abs(2 * u - 1), sv = std::abs(2 * v - 1);
        switch (Style) {
        case gsRadialC:
            return radial(u, v, 0.5, 0.5);
        case gsRadialT:
            return radial(u, v, 0.5, 0);
        case gsRadialB:
            return radial(u, v, 0.5, 1);
        case gsRadialL:
            return radial(u, v, 0, 0.5);
        case gsRadialR:
            return radial(u, v, 1, 0.5);
        case gsRadialTL:
            return radial(u, v, 0, 0);
        case gsRadialTR:
            return radial(u, v, 1, 0);
        case gsRadialBL:
            return radial(u, v, 0, 1);
        case gsRadialBR:
            return radial(u, v, 1, 1);
        case gsLinearV:
            return v;
        case gsReflectedH:
            return su;
        case gsReflectedV:
            return sv;
        case gsDiagonalLF:
            return (u + v) / 2;
        case gsDiagonalLB:
            return (u + 1 - v) / 2;
        case gsDiagonalRF:
            return (1 - u + v) / 2;
        case gsDiagonalRB:
            return (2 - u - v) / 2;
        case gsArrowL:
            return (u + sv) / 2;
        case gsArrowR:
            return (1 - u + sv) / 2;
        case gsArrowU:
            return (v + su) / 2;
        case gsArrowD:
            return (1 - v + su) / 2;
        case gsDiamond:
            return (su + sv) / 2;
        case gsButterfly:
            return std::abs(su - sv);
        default:
            return u; // gsCustom and gsLinearH
        }
    };
    for (int32_t y = 0; y < H; ++y) {
        TColor32 *row = Target.ScanLine(y);
        // Dividing by H - 1 puts the first row at 0 and the last at 1. A single row would divide
        // by zero, so it takes the middle, 0.5; columns do the same.
        const double v = H > 1 ? double(y) / (H - 1) : 0.5;
        for (int32_t x = 0; x < W; ++x) {
            const double u = W > 1 ? double(x) / (W - 1) : 0.5;
            // In a row five pixels wide, gsLinearH gives x = 1 the position 0.25 and so ramp entry
            // 64. The clamp keeps rounding errors inside the 257 entries.
            row[x] = ramp[std::clamp(int32_t(std::lround(param(u, v) * 256)), 0, 256)];
        }
    }
}

// --- texture paths ---

QString RerootTexturePath(const QString &Path, const QString &Marker)
{
    if (Path.isEmpty())
        return Path;
    QString p = Path;
    p.replace(u'\\', u'/');
    QString m = Marker;
    m.replace(u'\\', u'/');
    const qsizetype at = p.indexOf(m);
    // Without the marker the path is returned as it came, with its original separators, so a
    // picture from elsewhere keeps its location.
    if (at < 0)
        return Path;
    QString folder = ProgramFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    QString r = folder + m + p.mid(at + m.size());
    // One replacement turns four slashes into two, hence the loop until no pair is left.
    while (r.contains(QStringLiteral("//")))
        r.replace(QStringLiteral("//"), QStringLiteral("/"));
    return r;
}

// --- toning ---

TToningEffect::TToningEffect() : FToningBitmap(std::make_unique<TBitmap32>())
{
    FToningBitmap->SetResampler(std::make_unique<TDraftResampler>());
    FMasterAlpha = 140;
}

TToningEffect::~TToningEffect() = default;

// Size zero marks the layer as outdated. Nothing is drawn here, so several setters in a row cost
// one rebuild at the next paint.
void TToningEffect::EmptyLayer()
{
    FToningBitmap->SetSize(0, 0);
}

void TToningEffect::SetColorGR1(TColor Value)
{
    FColorGR1 = Value;
    EmptyLayer();
}
void TToningEffect::SetColorGR2(TColor Value)
{
    FColorGR2 = Value;
    EmptyLayer();
}
void TToningEffect::SetColorSolid(TColor Value)
{
    FColorSolid = Value;
    EmptyLayer();
}
// Only the path is kept; the file is opened when the layer is next built.
void TToningEffect::SetEffImage(const QString &Value)
{
    FEffImage = Value;
    EmptyLayer();
}
void TToningEffect::SetEffType(TToningType Value)
{
    FEffType = Value;
    EmptyLayer();
}
void TToningEffect::SetGradientType(int32_t Value)
{
    FGradientType = std::clamp(Value, 0, int32_t(gsButterfly));
    EmptyLayer();
}
// The layer stays valid, because the merge mode matters only when OnPaint32 combines it with the
// frame.
void TToningEffect::SetRenderOperaton(int32_t Value)
{
    FRenderOperaton = std::clamp(Value, 0, 42);
}

// The source's finished layer is not copied, only the settings it is made from; this effect builds
// its own when it paints.
void TToningEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const TToningEffect *>(Effect)) {
        FGradientType = s->FGradientType;
        FRenderOperaton = s->FRenderOperaton;
        FMasterAlpha = s->FMasterAlpha;
        SetEffType(s->FEffType);
        SetColorSolid(s->FColorSolid);
        SetColorGR1(s->FColorGR1);
        SetColorGR2(s->FColorGR2);
        SetEffImage(s->FEffImage);
    }
    EmptyLayer();
}

// Builds the layer ahead of painting, so a first paint at this size finds it ready.
void TToningEffect::Init(const TPoint &ImageSize)
{
    fW = ImageSize.X;
    fH = ImageSize.Y;
    MakeToningBitmapSync();
}

void TToningEffect::MakeToningBitmapSync()
{
    // The layer is drawn without GUI resources, so every painting thread may build it itself.
    MakeToningBitmap(fW, fH);
}

void TToningEffect::MakeToningBitmap(int32_t W, int32_t H)
{
    TBitmap32 &layer = *FToningBitmap;
    switch (FEffType) {
    case tt_solid:
        // A zero dimension means the frame size is not known yet, and 100 stands in. The paint
        // step rebuilds the layer if the frame turns out to differ.
        layer.SetSize(W == 0 ? 100 : W, H == 0 ? 100 : H);
        layer.Clear(Color32(FColorSolid));
        break;
    case tt_gradient:
        layer.SetDrawMode(dmBlend);
        // Drawn at the frame size at once: the same as stretching a pattern to it.
        if (W > 0 && H > 0)
            DrawGradient(layer, W, H, FGradientType, FColorGR1, FColorGR2);
        else
            DrawGradient(layer, 256, 256, FGradientType, FColorGR1, FColorGR2);
        break;
    case tt_image:
        if (!FileExists(FEffImage)) {
            layer.Clear(clWhite32);
            return;
        }
        LoadPictureToBitmap32(&layer, FEffImage, -1, -1);
        // The picture is fitted to the frame without regard to its proportions, because the merge
        // works on a layer of the frame's size. An empty result or an unknown frame size skips
        // this.
        if (W > 0 && H > 0 && !layer.Empty())
            ResizeBitmap32(&layer, W, H, false);
        break;
    }
    // Every layer pixel becomes opaque, including those of pictures with transparency, which
    // leaves FMasterAlpha to set the strength of the merge.
    layer.ResetAlpha(0xFF);
}

void TToningEffect::OnPaint32(TBitmap32 &Bitmap)
{
    // Size is the only test of validity, so any new setting that changes the layer's look must
    // call EmptyLayer or the old layer is painted on.
    if (FToningBitmap->Width() != Bitmap.Width() || FToningBitmap->Height() != Bitmap.Height()) {
        fW = Bitmap.Width();
        fH = Bitmap.Height();
        MakeToningBitmapSync();
    }
    Bitmap.SetDrawMode(dmBlend);
    // The frame is both the lower layer and the destination, so the result replaces it.
    MergeBitmap32Layers(Bitmap, *FToningBitmap, Bitmap, uint8_t(FRenderOperaton), FMasterAlpha, 0, false);
}

void TToningEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    // The element is built here and not through SaveBase as in the other two effects, so Enabled
    // and FMasterAlpha have to be written in this method.
    TElementDocXML *e = XML.AddElementXML(ClassName(), RootElement);
    XML.WriteBoolean(e, QStringLiteral("E"), Enabled);
    XML.WriteInteger(e, QStringLiteral("GradientType"), FGradientType);
    XML.WriteInteger(e, QStringLiteral("RenderOperaton"), FRenderOperaton);
    XML.WriteInteger(e, QStringLiteral("EffType"), FEffType);
    XML.WriteInteger(e, QStringLiteral("Color"), FColorSolid);
    XML.WriteInteger(e, QStringLiteral("ColorGR1"), FColorGR1);
    XML.WriteInteger(e, QStringLiteral("ColorGR2"), FColorGR2);
    XML.WriteString(e, QStringLiteral("EffImage"), FEffImage);
    XML.WriteInteger(e, QStringLiteral("MasterAlpha"), FMasterAlpha);
}

void TToningEffect::LoadFromXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TImageEffect::LoadFromXML(XML, RootElement);
    // Drops the layer even if the element was refused and no setter ran.
    EmptyLayer();
}

void TToningEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    // The current alpha is passed here, where curves and levels pass 255.
    if (!LoadBase(XML, Element, false, FMasterAlpha))
        return;
    FGradientType = int32_t(XML.ReadInteger(Element, QStringLiteral("GradientType"), FGradientType));
    FRenderOperaton = int32_t(XML.ReadInteger(Element, QStringLiteral("RenderOperaton"), FRenderOperaton));
    // Kept in 64 bits until the range test is done, so a huge number cannot wrap into a valid
    // kind.
    const int64_t type = XML.ReadInteger(Element, QStringLiteral("EffType"), FEffType);
    // Numbers outside the three kinds would select no layer at all: they keep the current kind.
    if (type >= tt_solid && type <= tt_image)
        SetEffType(TToningType(type));
    SetColorSolid(TColor(XML.ReadInteger(Element, QStringLiteral("Color"), FColorSolid)));
    SetColorGR1(TColor(XML.ReadInteger(Element, QStringLiteral("ColorGR1"), FColorGR1)));
    SetColorGR2(TColor(XML.ReadInteger(Element, QStringLiteral("ColorGR2"), FColorGR2)));
    QString image = XML.ReadString(Element, QStringLiteral("EffImage"), FEffImage);
    // Paths naming the folder "Textures" are moved to "EffTextures", with either separator. This
    // must precede the re-rooting, whose marker names only the second folder:
    // "D:\App\Data\Textures\a.jpg" would otherwise not match and would keep its foreign root.
    image.replace(QStringLiteral("Data\\Textures\\"), QStringLiteral("Data\\EffTextures\\"));
    image.replace(QStringLiteral("Data/Textures/"), QStringLiteral("Data/EffTextures/"));
    SetEffImage(RerootTexturePath(image, QStringLiteral("Data/EffTextures/")));
    EmptyLayer();
}
