/*
 * Lays out multi-line text as polygon outlines and keeps the owning graphic sized to it. A setter
 * passes a real change to its Change method, which records it, stores it and, where the text's
 * size depends on it, refits the owner through FitGraphic. CallSize and Layout step through the
 * lines with the same spacing arithmetic and must stay in agreement, or the block no longer fills
 * the height it was measured at. The split lines in mStrings are derived from mText and have to be
 * rebuilt or copied with it. The Adaptive methods work the other way round and choose height and
 * scale for a given rectangle.
 */
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Polygon32.h"
#include "platform/gr32/Text32.h"
#include "platform/rtl/StringList.h"
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqXml.h"

#include <cmath>
#include <exception>
#include <numbers>

VYQ_IMPLEMENT_CLASS(TVyqText)

void RegisterVyqTextClasses()
{
    RegisterVyqClass(TVyqText::StaticClass());
}

namespace
{
using TTextBracket = TVyqUpdateBracket;

struct TLineBox {
    float L, T, R, B;
};

// Measures with the pen at (0, 0), so the edges are offsets from the pen origin and the left and
// top ones can be negative. The result is converted from 1/65536 steps to floats.
TLineBox LineBox(const TText32 &Engine, const TTrueTypeFont &Font, const QString &Line)
{
    const TFixedRect r = Engine.GetTextFixedRect(0, 0, Line, Font);
    return {float(r.Left / 65536.0), float(r.Top / 65536.0), float(r.Right / 65536.0),
            float(r.Bottom / 65536.0)};
}

// A measured size one unit off its target counts as the target.
int32_t Tolerate(int32_t Value, int32_t Target)
{
    // For a target of 100, both 99 and 101 become 100, while 98 stays 98.
    return std::abs(Value - Target) == 1 ? Target : Value;
}
} // namespace

void TVyqText::SetupObject()
{
    TVyqGraphic::SetupObject();
    mFont = QStringLiteral("Arial");
    mHeight = 10;
    mStyle = {};
    mScale = {1, 1};
    mSkew = {0, 0};
    mAngle = 0;
    mLineOffset = 0.3f;
    mHAlign = tah_Left;
    mVAlign = tav_Top;
    mFontCharset = 1;
    mText = QStringLiteral("Text");
    // Fills mStrings directly, without a history entry or a refit of the owner, which ChangeText
    // would bring.
    SetLines(mText);
}

void TVyqText::CleanupObject()
{
    mStrings.clear();
    TVyqGraphic::CleanupObject();
}

// Rebuilds the line list only. Code that assigns mText must call this afterwards, or measuring and
// drawing go on using the old lines.
void TVyqText::SetLines(const QString &Value)
{
    // Line breaks split as the string lists of the platform split them.
    TStringList lines;
    lines.SetText(Value);
    mStrings.clear();
    for (int32_t i = 0; i < lines.Count(); ++i)
        mStrings.append(lines[i]);
}

TTrueTypeFont TVyqText::MakeFont() const
{
    // The font takes a rounded height, while line spacing in CallSize and Layout uses the exact
    // mHeight. It is built anew for each use, so a changed font property needs no cache reset.
    TTrueTypeFont font(mFont, RoundEven(mHeight), mStyle, 1);
    font.SetCharset(mFontCharset);
    return font;
}

// Setters ------------------------------------------------------------------------------------

void TVyqText::SetFont(const QString &Value)
{
    if (Value != mFont)
        ChangeFont(Value, mFont);
}

void TVyqText::SetHeight(float Value)
{
    const float v = ClampFloat(0, Value, 10000);
    if (v != mHeight)
        ChangeHeight(v, mHeight);
}

void TVyqText::SetStyle(TFontStyles Value)
{
    if (!(Value == mStyle))
        ChangeStyle(Value, mStyle);
}

void TVyqText::SetScale(const TFloatPoint &Value)
{
    const TFloatPoint v = ClampFloatPoint(0, Value, 100);
    if (!(v == mScale))
        ChangeScale(v, mScale);
}

void TVyqText::SetSkew(const TFloatPoint &Value)
{
    const TFloatPoint v = ClampFloatPoint(0, Value, 1);
    if (!(v == mSkew))
        ChangeSkew(v, mSkew);
}

void TVyqText::SetAngle(float Value)
{
    // Normalising comes before the comparison, so an angle that normalises to the current one
    // causes no change and no history entry.
    const float v = NormalizeAngle(Value);
    if (v != mAngle)
        ChangeAngle(v, mAngle);
}

void TVyqText::SetLineOffset(float Value)
{
    const float v = ClampFloat(-1, Value, 1);
    if (v != mLineOffset)
        ChangeLineOffset(v, mLineOffset);
}

void TVyqText::SetHAlign(TVyqTextHAlign Value)
{
    if (Value != mHAlign)
        ChangeHAlign(Value, mHAlign);
}

void TVyqText::SetVAlign(TVyqTextVAlign Value)
{
    if (Value != mVAlign)
        ChangeVAlign(Value, mVAlign);
}

void TVyqText::SetText(const QString &Value)
{
    if (Value != mText)
        ChangeText(Value, mText);
}

void TVyqText::SetFontCharset(uint8_t Value)
{
    if (Value != mFontCharset)
        ChangeFontCharset(Value, mFontCharset);
}

// Change operations --------------------------------------------------------------------------

template <class F> void TVyqText::Changing(F Body, bool Fit)
{
    // The bracket spans both the change and the refit, so the two fall within one update. Body has
    // to store the new value before it returns, because the refit measures with the members as
    // they stand then.
    TTextBracket bracket(*this, 2);
    Body();
    if (Fit)
        FitGraphic(mOwner);
}

void TVyqText::ChangeFont(const QString &New, const QString &Old)
{
    Changing(
        [&] {
            // Old is a reference to mFont itself when the call comes from SetFont, so recording
            // must come before the assignment; afterwards Old would read as the new name.
            // ChangeText depends on the same order.
            RecordChange(QStringLiteral("Font"), New, Old);
            mFont = New;
        },
        true);
}

void TVyqText::ChangeHeight(float New, float Old)
{
    Changing(
        [&] {
            RecordChange(QStringLiteral("Height"), double(New), double(Old));
            mHeight = New;
        },
        true);
}

void TVyqText::ChangeStyle(TFontStyles New, TFontStyles Old)
{
    Changing(
        [&] {
            // The style is recorded by hand as two flags. The plain "Style" entry carries no value
            // and only marks that the flags are present; HistoryAction looks for it before it
            // reads them.
            if (History && History->BeginChange(this)) {
                TVyqHistoryNote *note = History->ActiveNote();
                note->SetValue(this, QStringLiteral("Style"), uint8_t(0), uint8_t(0), false);
                note->SetValue(this, QStringLiteral("Style.Bold"), New.Contains(fsBold), Old.Contains(fsBold),
                               false);
                note->SetValue(this, QStringLiteral("Style.Italic"), New.Contains(fsItalic),
                               Old.Contains(fsItalic), false);
                History->EndChange();
            }
            mStyle = New;
        },
        true);
}

void TVyqText::ChangeScale(TFloatPoint New, TFloatPoint Old)
{
    Changing(
        [&] {
            RecordChangeOf(QStringLiteral("Scale"), New, Old);
            mScale = New;
        },
        true);
}

void TVyqText::ChangeSkew(TFloatPoint New, TFloatPoint Old)
{
    Changing(
        [&] {
            RecordChangeOf(QStringLiteral("Skew"), New, Old);
            mSkew = New;
        },
        true);
}

// No refit: CallSize does not use the angle, so the measured size stays the same.
void TVyqText::ChangeAngle(float New, float Old)
{
    Changing(
        [&] {
            RecordChange(QStringLiteral("Angle"), double(New), double(Old));
            mAngle = New;
        },
        false);
}

void TVyqText::ChangeLineOffset(float New, float Old)
{
    Changing(
        [&] {
            RecordChange(QStringLiteral("LineOffset"), double(New), double(Old));
            mLineOffset = New;
        },
        true);
}

// Alignment moves lines inside the rectangle without changing the measured size, so the owner is
// not refitted; the same goes for ChangeVAlign.
void TVyqText::ChangeHAlign(TVyqTextHAlign New, TVyqTextHAlign Old)
{
    Changing(
        [&] {
            RecordChange(QStringLiteral("HAlign"), uint8_t(New), uint8_t(Old));
            mHAlign = New;
        },
        false);
}

void TVyqText::ChangeVAlign(TVyqTextVAlign New, TVyqTextVAlign Old)
{
    Changing(
        [&] {
            RecordChange(QStringLiteral("VAlign"), uint8_t(New), uint8_t(Old));
            mVAlign = New;
        },
        false);
}

void TVyqText::ChangeText(const QString &New, const QString &Old)
{
    Changing(
        [&] {
            RecordChange(QStringLiteral("Text"), New, Old);
            mText = New;
            // The lines must be split before Changing refits the owner, since CallSize reads
            // mStrings and not mText.
            SetLines(New);
        },
        true);
}

void TVyqText::ChangeFontCharset(uint8_t New, uint8_t Old)
{
    Changing(
        [&] {
            RecordChange(QStringLiteral("FontCharset"), New, Old);
            mFontCharset = New;
        },
        true);
}

void TVyqText::AfterUpdate()
{
    // Passes level 2, the level used by the brackets here, on to the owner before the base method
    // runs. A missing owner or one of another type gives a null cast and is skipped.
    if (mUpdateLevel > 0)
        if (auto *owner = dynamic_cast<TVyqObject2 *>(mOwner))
            owner->SetUpdateLevel(2);
    TVyqGraphic::AfterUpdate();
}

// Sets the client rectangle of the given graphic to the scaled text size, keeping its left and top
// and moving right and bottom. A graphic that is not a TVyqGraphic2 is left as it is.
void TVyqText::FitGraphic(TVyqObject *Graphic)
{
    if (!Graphic)
        return;
    auto *g3 = dynamic_cast<TVyqGraphic3 *>(Graphic);
    // A corner alignment of -1 means none is set. Only then is one derived from the text alignment
    // for the length of this call; an existing choice is respected.
    const bool aligning = g3 && g3->CornerAlign() == -1;
    // The nine positions are numbered row by row: a step in mVAlign counts three, a step in
    // mHAlign one.
    if (aligning)
        g3->SetCornerAlign(3 * int32_t(mVAlign) + int32_t(mHAlign));
    try {
        if (auto *g2 = dynamic_cast<TVyqGraphic2 *>(Graphic)) {
            // This bracket closes at the end of the inner block, while the temporary corner
            // alignment is still in force.
            TTextBracket bracket(*g2, 2);
            float w = 0, h = 0;
            CallSize(w, h, true);
            TFloatRect client = g2->Client();
            client.Right = client.Left + w;
            client.Bottom = client.Top + h;
            g2->SetClient(client);
        }
    } catch (...) {
        if (aligning)
            g3->SetCornerAlign(-1);
        // The temporary alignment is already undone here, so a failed fit does not leave the
        // graphic with a corner it never chose.
        throw;
    }
    if (aligning)
        g3->SetCornerAlign(-1);
}

// Measuring and drawing ----------------------------------------------------------------------

void TVyqText::CallSize(float &W, float &H, bool Scaled) const
{
    // Text without lines measures 0 by 0, which callers use as the sign that there is nothing to
    // fit.
    W = 0;
    H = 0;
    if (mStrings.isEmpty())
        return;
    const TTrueTypeFont font = MakeFont();
    TText32 engine;
    if (Scaled)
        engine.Scale(mScale.X, mScale.Y);
    engine.Skew(mSkew.X, mSkew.Y);
    // Line pitch, taken from the same scale as the engine so that unscaled measuring stays
    // unscaled throughout. Skew is applied in both cases.
    const float a = Scaled ? mHeight * mScale.Y : mHeight;
    // A line offset of 0.3 is neutral. With a height of 10, an offset of 0.5 adds 2 between lines
    // and 0 takes 3 away.
    const float b = a * (mLineOffset - 0.3f);
    for (qsizetype i = 0; i < mStrings.size(); ++i) {
        const TLineBox box = LineBox(engine, font, mStrings[i]);
        // A left overhang counts three times.
        const float w = box.L < 0 ? box.R - 3 * box.L : box.R - box.L;
        W = std::max(W, w);
        // The first line counts its full ink height, later ones the pitch plus what lies below
        // their origin. At height 10 and neutral offset, two lines reaching from -7 to 2 give 9 +
        // 12 = 21.
        H += i == 0 ? box.B - box.T : b + a + box.B;
    }
}

void TVyqText::DrawPolygon(TPolygon32 *Polygon, const TFloatRect &Rect) const
{
    // A count of -1 selects the mode that draws every line and leaves the filter rectangle alone.
    Layout(Polygon, Rect, -1, nullptr);
}

void TVyqText::DrawPolygon(TPolygon32 *Polygon, const TFloatRect &Rect, int32_t CntOutChars,
                           TFloatRect &RectFilter) const
{
    // Negative counts become 0, because below zero Layout would draw everything and never write
    // RectFilter.
    Layout(Polygon, Rect, std::max(CntOutChars, 0), &RectFilter);
}

void TVyqText::Layout(TPolygon32 *Polygon, const TFloatRect &Rect, int32_t CntOutChars,
                      TFloatRect *RectFilter) const
{
    // On this early return a filter rectangle passed by the caller keeps its old contents.
    if (mStrings.isEmpty() || !Polygon)
        return;
    const TTrueTypeFont font = MakeFont();
    TText32 engine;
    engine.Scale(mScale.X, mScale.Y);
    engine.Skew(mSkew.X, mSkew.Y);
    // A rectangle with swapped edges asks for flipped text: left beyond right mirrors it, top
    // beyond bottom inverts it.
    const bool mirrored = Rect.Left > Rect.Right;
    const bool inverted = Rect.Top > Rect.Bottom;
    engine.SetMirrored(mirrored);
    engine.SetInverted(inverted);

    float blockW = 0, C = 0;
    CallSize(blockW, C, true);
    const float a = mHeight * mScale.Y;
    const float b = a * (mLineOffset - 0.3f);
    const float cx = (Rect.Left + Rect.Right) / 2, cy = (Rect.Top + Rect.Bottom) / 2;
    const float e = C / 2;

    const qsizetype n = mStrings.size();
    float f = 0;
    int32_t drawn = 0;
    for (qsizetype step = 0; step < n; ++step) {
        // Inverted text is taken from the last line to the first.
        const QString &line = mStrings[inverted ? n - 1 - step : step];
        const TLineBox box = LineBox(engine, font, line);
        const float m = box.R - box.L;
        // The first line taken puts its glyph tops on the layout's top edge.
        if (step == 0)
            f -= a + box.T;
        // With Rect.Left at 100 and a box from 2 to 30, left alignment gives 100 here. The bearing
        // correction after the switch moves the pen to 98, so the ink begins at 100.
        float x = 0;
        switch (mHAlign) {
        case tah_Left:
            x = mirrored ? Rect.Left + m : Rect.Left;
            break;
        case tah_Center:
            x = mirrored ? cx + m / 2 : cx - m / 2;
            break;
        case tah_Right:
            x = mirrored ? Rect.Right : Rect.Right - m;
            break;
        }
        // x is where the line's outline box starts (ends, mirrored); the pen origin sits the
        // glyphs' side bearing away from it, so no alignment pushes the ink past the rectangle.
        x -= mirrored ? box.R : box.L;
        // Offset of this line's origin from the top of the block. For the two-line case measured
        // in CallSize, f starts at -3 and o is 7; the next o is 9 + 10 = 19, and that line's ink
        // ends at 21, the measured height.
        const float o = f + a;
        float y = 0;
        switch (mVAlign) {
        case tav_Top:
            y = Rect.Top + o;
            break;
        case tav_Center:
            y = cy - e + o;
            break;
        case tav_Bottom:
            y = Rect.Bottom - C + o;
            break;
        }
        // Carries the lower ink edge of this line and the extra spacing over to the next line,
        // which adds the pitch.
        f = o + b + box.B;

        if (CntOutChars < 0) {
            AddLineOutline(Polygon, engine, font, line, x, y, cx, cy);
            continue;
        }
        QString visible = line;
        // The character budget counts everything except plain spaces, so spaces cost nothing.
        visible.remove(QChar(u' '));
        if (drawn + visible.size() <= CntOutChars) {
            AddLineOutline(Polygon, engine, font, line, x, y, cx, cy);
        } else {
            // The line's beginning up to its k-th non-space character, spaces put back, so a cut
            // line starts where the whole line will stand.
            QString part = visible.left(CntOutChars - drawn);
            // For "ab cd" with three characters left, part starts as "abc"; at index 2 it differs
            // from the line, the space goes back in and "ab c" is drawn.
            for (qsizetype j = 0; j < part.size() && j < line.size(); ++j)
                if (part[j] != line[j])
                    part.insert(j, line[j]);
            AddLineOutline(Polygon, engine, font, part, x, y, cx, cy);
        }
        *RectFilter = Rect;
        RectFilter->Bottom = f;
        // The full count is added even for a cut line, which takes the total past the budget and
        // ends the loop.
        drawn += int32_t(visible.size());
        if (drawn >= CntOutChars)
            break;
    }
}

void TVyqText::AddLineOutline(TPolygon32 *Polygon, TText32 &Engine, const TTrueTypeFont &Font,
                              const QString &Line, float X, float Y, float Cx, float Cy) const
{
    // The whole block turns about the centre of its rectangle.
    const double rad = double(mAngle) * std::numbers::pi / 180;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const double dx = double(X) - Cx, dy = double(Y) - Cy;
    const float rx = float(dx * cs + dy * sn + Cx);
    const float ry = float(-dx * sn + dy * cs + Cy);
    Engine.SetAngle(mAngle);
    const TArrayOfArrayOfFixedPoint contours = Engine.Get(rx, ry, Line, Font);
    // Layout measures the next line with this same engine and needs an unrotated box, so the angle
    // goes back to 0.
    Engine.SetAngle(0);
    for (const TArrayOfFixedPoint &contour : contours) {
        Polygon->AddPoints(contour);
        // Starts a new contour, so the points of the next one are not joined to this one.
        Polygon->NewLine();
    }
}

// Adaptive size ------------------------------------------------------------------------------

void TVyqText::AdaptiveFontWidth(float Width, float Height)
{
    if (mStrings.isEmpty())
        return;
    mHeight = Height;
    float w = 0, h = 0;
    CallSize(w, h, false);
    // Starts from the full target height and goes down by one until the unscaled width fits. The
    // second condition keeps the height positive, so long text can stop while still too wide: from
    // 12 the last height tried is 1.
    while (w > Width && mHeight - 1 > 0) {
        mHeight -= 1;
        CallSize(w, h, false);
    }
}

void TVyqText::AdaptiveFontHeight(float, float Height)
{
    if (mStrings.isEmpty())
        return;
    float w = 0, h = 0;
    CallSize(w, h, false);
    // h is a divisor below, so text without a measurable height leaves mHeight alone.
    if (!(h > 0))
        return;
    // In double: a float quotient multiplied back can land a step below the whole height it came from.
    const double n = double(mStrings.size());
    mHeight = float((double(Height) / h / n) * h / n);
}

void TVyqText::AdaptiveFont(float Width, float Height, bool Prop)
{
    if (Prop)
        AdaptiveFontWidth(Width, Height);
    else
        AdaptiveFontHeight(Width, Height);
}

// Fits height and scale to the rectangle and returns the rectangle the text then takes up. It
// writes mHeight and mScale directly, with no history entry and no refit of the owner.
TFloatRect TVyqText::AdaptiveRect(const TFloatRect &Rect, bool Prop)
{
    float w = 0, h = 0;
    CallSize(w, h, true);
    if (h <= 0)
        return Rect;
    // Absolute values let a mirrored or inverted rectangle give a positive target size.
    const int32_t tw = RoundEven(std::abs(double(Rect.Right) - Rect.Left));
    const int32_t th = RoundEven(std::abs(double(Rect.Bottom) - Rect.Top));
    // Text already within one unit of the target in both directions is left alone, so a repeated
    // call does not keep changing the font.
    if (Tolerate(RoundEven(w), tw) == tw && Tolerate(RoundEven(h), th) == th)
        return Rect;
    if (mStrings.isEmpty())
        return Rect;
    AdaptiveFont(float(tw), float(th), Prop);
    // Below one unit the fit is given up: the height is held at 1, mScale stays as it was and the
    // text's unscaled size decides the rectangle.
    if (mHeight < 1) {
        mHeight = 1;
        CallSize(w, h, false);
    } else {
        CallSize(w, h, false);
        if (h <= 0)
            return Rect;
        // Proportional fitting relies on the font height alone. Otherwise the scale covers the
        // rest on each axis: text of 50 by 20 in a target of 100 by 30 gets the scale 2 by 1.5.
        if (Prop || !(w > 0))
            mScale = {1, 1};
        else
            mScale = {float(tw) / w, float(th) / h};
        CallSize(w, h, true);
        // Measured again with the new scale. Only a size that still misses the target by more than
        // one unit leads to a new rectangle, placed around the same centre.
        const int32_t rw = Tolerate(RoundEven(w), tw), rh = Tolerate(RoundEven(h), th);
        if (rw == tw && rh == th)
            return Rect;
        w = float(rw);
        h = float(rh);
    }
    const float cx = (Rect.Left + Rect.Right) / 2, cy = (Rect.Top + Rect.Bottom) / 2;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

// Copy, history and XML ----------------------------------------------------------------------

const TVyqPropTable *TVyqText::PropTable() const
{
    using T = TVyqText;
    // Loading the style starts afresh: only the stored bits remain.
    const auto loadBold = [](TVyqObject &Object, const TVyqXmlNote &Note, TVyqPacked *,
                             const TVyqProp &Prop) {
        // This clears the whole style set, so the Bold entry has to stay ahead of Italic in the
        // table below; an italic bit loaded earlier would be lost.
        TFontStyles &style = static_cast<TVyqText &>(Object).mStyle;
        style = {};
        if (Note.GetProperty(QString::fromLatin1(Prop.Name), false))
            style.Include(fsBold);
    };
    const auto loadItalic = [](TVyqObject &Object, const TVyqXmlNote &Note, TVyqPacked *,
                               const TVyqProp &Prop) {
        if (Note.GetProperty(QString::fromLatin1(Prop.Name), false))
            static_cast<TVyqText &>(Object).mStyle.Include(fsItalic);
    };
    const auto saveBold = [](TVyqObject &Object, TVyqXmlNote &Note, TVyqPacked *, const TVyqProp &Prop) {
        Note.SetProperty(QString::fromLatin1(Prop.Name),
                         static_cast<TVyqText &>(Object).mStyle.Contains(fsBold), false);
    };
    const auto saveItalic = [](TVyqObject &Object, TVyqXmlNote &Note, TVyqPacked *, const TVyqProp &Prop) {
        Note.SetProperty(QString::fromLatin1(Prop.Name),
                         static_cast<TVyqText &>(Object).mStyle.Contains(fsItalic), false);
    };
    // The text itself and the style's copy and undo are not covered by these entries. AssignProps,
    // HistoryAction and the note methods below handle them, and a new member of that kind needs
    // the same places.
    static const TVyqProp props[] = {
        VyqProp<&T::mFont>("Font", "Arial"),
        VyqProp<&T::mHeight>("Height", 10.0f),
        VyqStoredProp("Bold", loadBold, saveBold),
        VyqStoredProp("Italic", loadItalic, saveItalic),
        VyqProp<&T::mScale>("Scale", TFloatPoint{1, 1}),
        VyqProp<&T::mSkew>("Skew", TFloatPoint{0, 0}),
        VyqProp<&T::mAngle>("Angle", 0.0f),
        VyqProp<&T::mLineOffset>("LineOffset", 0.0f),
        // Out-of-range alignments from a damaged file are brought into range.
        VyqProp<&T::mHAlign>("HAlign", tah_Center).Clamped(tah_Right),
        VyqProp<&T::mVAlign>("VAlign", tav_Center).Clamped(tav_Bottom),
        // Not copied: a copy keeps its own.
        VyqProp<&T::mFontCharset>("FontCharset", 1, vp_Undo | vp_Store),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic::PropTable(), props);
    return &table;
}

void TVyqText::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqGraphic::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqText *>(From);
    // A source of another type, or a target that is given but is not text, gets only what the base
    // class copies.
    if (!from || (Target && !dynamic_cast<TVyqText *>(Target)))
        return;
    mStyle = from->mStyle;
    mText = from->mText;
    // Copied together with mText, which keeps the two in step without splitting again.
    mStrings = from->mStrings;
}

void TVyqText::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    // Text and style are put back here because the property table has no undo entry for them; the
    // base call at the end handles its own share.
    if (Note && (Action == fha_Undo || Action == fha_Redo)) {
        TVyqVariant v;
        if (Note->GetValue(this, QStringLiteral("Text"), Action, v)) {
            mText = v.toString();
            SetLines(mText);
        }
        if (Note->GetValue(this, QStringLiteral("Style"))) {
            // A flag that is missing from the note or is not a boolean clears its style bit. Other
            // style bits are not touched.
            const auto flag = [&](const QString &key, TFontStyle s) {
                TVyqVariant f;
                Note->GetValue(this, key, Action, f);
                if (f.typeId() == QMetaType::Bool && f.toBool())
                    mStyle.Include(s);
                else
                    mStyle.Exclude(s);
            };
            flag(QStringLiteral("Style.Bold"), fsBold);
            flag(QStringLiteral("Style.Italic"), fsItalic);
        }
    }
    TVyqGraphic::HistoryAction(Action, Note);
}

void TVyqText::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic::LoadNoteProp(Note, Pack);
    // The text is the note's own value and not one of its properties, so it is read apart from the
    // table. The lines are not stored and are split again here.
    mText = Note->Value();
    SetLines(mText);
}

void TVyqText::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic::SaveNoteProp(Note, Pack);
    Note->SetValue(mText);
}
