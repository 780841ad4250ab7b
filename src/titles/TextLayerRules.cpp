/*
 * Converts between the values held by a text layer and the whole-number positions of the page's
 * sliders, and corrects strokes, shadows and boxes that do not fit those controls. The conversions
 * come in pairs, StrokePosition with StrokeWidthFromPosition and ShadowPositions with
 * PositionsToShadow, so a factor changed in one must change in the other. Positions are rounded,
 * so a trip through a slider can alter a value slightly. State lives in the layer and effect
 * objects passed in; nothing is kept here between calls.
 */
#include "src/titles/TextLayerRules.h"

#include "platform/rtl/StringList.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// Round to nearest, halves to even, as the page's positions are computed.
int32_t RoundPos(double Value)
{
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4, unlike std::lround, which
    // rounds halves away from zero.
    return int32_t(std::nearbyint(Value));
}

constexpr float SoftShadowOffset = 0.05f;
constexpr float SoftShadowSmooth = 0.04f;

template <class T> T *FirstEffect(const TVyqLayer &Layer)
{
    // A layer without a collection and one without a matching effect both end in null, so callers
    // need a single test.
    const TVyqEffectCollection *effects = Layer.Effects();
    for (int32_t i = 0; effects != nullptr && i < effects->Count(); ++i)
        if (auto *e = dynamic_cast<T *>(effects->Items(i)))
            return e;
    return nullptr;
}

} // namespace

float HeightFromFontSize(int32_t Size, float PageHeight, float ScaleY)
{
    if (ScaleY == 0)
        return 0;
    // Size 43 on a page 100 high at scale 2 gives 43 * 100 / 2 / 430 = 5.
    return float(double(Size) * PageHeight / ScaleY / 430.0);
}

int32_t StrokePosition(float Width, bool Relative, int32_t Max, int32_t Tag)
{
    // A relative width of 0.01 with Max 100 and Tag 2 gives position 2; an absolute width is
    // itself the position.
    return Relative ? RoundPos(double(Width) * Max * std::max(Tag, 1)) : RoundPos(Width);
}

float StrokeWidthFromPosition(int32_t Position, int32_t Max, int32_t Tag)
{
    if (Max <= 0)
        return 0;
    return float(double(Position) / Max / std::max(Tag, 1));
}

bool MakeStrokeRelative(TVyqLayerText &Layer)
{
    TVyqStrokePolygon *stroke = Layer.Stroke();
    if (stroke == nullptr || stroke->Persent())
        return false;
    // Height and width are read before the stroke turns relative, so the division uses the
    // absolute width: 3 on a text 60 high becomes 0.05.
    const float height = Layer.Text()->Height();
    const float width = stroke->Width();
    const TVyqUpdateBracket bracket(Layer);
    stroke->SetPersent(true);
    stroke->SetWidth(height > 0 ? width / height : width);
    return true;
}

TVyqEffectShadow *FirstShadow(const TVyqLayer &Layer)
{
    return FirstEffect<TVyqEffectShadow>(Layer);
}

TVyqEffectConture *FirstConture(const TVyqLayer &Layer)
{
    return FirstEffect<TVyqEffectConture>(Layer);
}

void SetSoftShadow(TVyqEffectShadow &Shadow)
{
    Shadow.SetPersent(true);
    // The size equals the length of the offset vector, about 0.0707, which ShadowPositions shows
    // as 71.
    Shadow.SetSize(std::sqrt(SoftShadowOffset * SoftShadowOffset * 2));
    Shadow.SetOffset({SoftShadowOffset, SoftShadowOffset});
    Shadow.SetSmooth(SoftShadowSmooth);
}

bool ResetOversizedShadow(TVyqEffectShadow &Shadow, int32_t SizeMax)
{
    // Compared in the size slider's own units, thousandths: 0.25 is position 250 and is reset when
    // SizeMax is 200. An absolute shadow is left alone.
    if (!Shadow.Persent() || RoundPos(double(Shadow.Size()) * 1000.0) <= SizeMax)
        return false;
    SetSoftShadow(Shadow);
    return true;
}

TShadowPositions ShadowPositions(const TVyqEffectShadow &Shadow, int32_t SmoothMax)
{
    TShadowPositions p;
    p.Smooth = RoundPos(double(SmoothMax) * Shadow.Smooth() * 10.0);
    p.Angle = RoundPos(double(Shadow.Angle()) / std::numbers::pi * 180.0);
    p.Size = RoundPos(double(Shadow.Size()) * 1000.0);
    // The slider runs against the stored value: 0.25 is shown as 75, and PositionsToShadow turns
    // it back the same way.
    p.Transparent = RoundPos((1.0 - double(Shadow.Transparent())) * 100.0);
    return p;
}

void PositionsToShadow(const TShadowPositions &Positions, int32_t SmoothMax, TVyqEffectShadow &Shadow)
{
    // Without a smoothness range there is nothing to divide by, so the shadow keeps its smoothness
    // while the other three values are still written.
    if (SmoothMax > 0)
        Shadow.SetSmooth(float(double(Positions.Smooth) / SmoothMax / 10.0));
    Shadow.SetAngle(float(double(Positions.Angle) / 180.0 * std::numbers::pi));
    Shadow.SetSize(float(double(Positions.Size) / 1000.0));
    Shadow.SetTransparent(float(1.0 - double(Positions.Transparent) / 100.0));
}

QString LayerDataLines(const QString &Data)
{
    TStringList lines;
    lines.SetText(Data);
    if (lines.Count() == 0)
        lines.Add(QStringLiteral("0x1"));
    return lines.Text();
}

TFloatRect KeepLocationInPage(TFloatRect L, const TFloatRect &P)
{
    const bool acrossX = L.Left < P.Left || L.Right > P.Right;
    const bool acrossY = L.Top < P.Top || L.Bottom > P.Bottom;
    if ((!acrossX && !acrossY) || L.Height() == 0)
        return L;
    // The ratio has to be taken before the sides are clamped. On a page of 0 to 100 both ways, a
    // box from (-20, 10) to (60, 50) has ratio 2; its width is cut to 60, so its height shrinks
    // from 40 to 30, from 15 to 45.
    const double ratio = double(L.Width()) / L.Height();
    if (acrossX) {
        L.Left = std::max(L.Left, P.Left);
        L.Right = std::min(L.Right, P.Right);
        const double shrink = (L.Height() - L.Width() / ratio) / 2;
        L.Top = float(L.Top + shrink);
        L.Bottom = float(L.Bottom - shrink);
    }
    // Tested afresh instead of using acrossY, because the shrinking above may already have brought
    // the top and bottom inside the page.
    if (L.Top < P.Top || L.Bottom > P.Bottom) {
        L.Top = std::max(L.Top, P.Top);
        L.Bottom = std::min(L.Bottom, P.Bottom);
        const double shrink = (L.Width() - L.Height() * ratio) / 2;
        L.Left = float(L.Left + shrink);
        L.Right = float(L.Right - shrink);
    }
    return L;
}
