/*
 * Turns a short list of colour stops into a drawn gradient. ColorTable spreads the stops over 256
 * colours, BuildPattern paints a small pattern for the style with indices into that table, and
 * Draw stretches the pattern over the buffer, turning it first when an angle is set. TVyqGradient
 * adds a link to a gradient file: changing the name loads the file with history recording switched
 * off, and a flag stops links inside loaded files from being followed. The stops are outside the
 * property table, so copying, undo, loading and saving handle them by hand.
 */
#include "src/graphics/VyqGradient.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/gr32/Transforms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "src/graphics/VyqCrc32.h"
#include "src/graphics/VyqDataManager.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqXml.h"

#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <exception>

VYQ_IMPLEMENT_CLASS(TVyqGradientData)
VYQ_IMPLEMENT_CLASS(TVyqGradient)

void RegisterVyqGradientClasses()
{
    RegisterVyqClass(TVyqGradientData::StaticClass());
    RegisterVyqClass(TVyqGradient::StaticClass());
}

namespace
{
using TGradientBracket = TVyqUpdateBracket;

QVariantList ToVariants(const TArrayOfColor32 &Colors)
{
    QVariantList out;
    out.reserve(qsizetype(Colors.size()));
    for (const TColor32 c : Colors)
        out.append(QVariant(uint32_t(c)));
    return out;
}

// Writes eight hexadecimal digits per stop, each closed by a semicolon: opaque red is $FFFF0000;
// and the text therefore ends in a separator that LoadNoteProp has to drop.
QString StopsText(const TArrayOfColor32 &Colors)
{
    QString text;
    for (const TColor32 c : Colors)
        text += QStringLiteral("$%1;").arg(uint32_t(c), 8, 16, QLatin1Char('0')).toUpper();
    return text;
}

// Decimal, or hexadecimal after '$'; values wrap to 32 bits.
TColor32 StopValue(const QString &Text)
{
    // After the dollar sign one to eight digits are accepted; a lone $ leaves ok false and raises.
    // Decimal text must fit a signed 32-bit number, so -1 gives $FFFFFFFF while 4294967295 is
    // refused.
    const QString t = Text.trimmed();
    bool ok = false;
    uint64_t v = 0;
    if (t.startsWith(QLatin1Char('$')) && t.size() > 1 && t.size() <= 9)
        v = t.mid(1).toULongLong(&ok, 16);
    else if (!t.startsWith(QLatin1Char('$')))
        v = uint64_t(t.toLongLong(&ok, 10));
    if (!ok || (t.size() > 1 && !t.startsWith(QLatin1Char('$')) &&
                (int64_t(v) < INT32_MIN || int64_t(v) > INT32_MAX)))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return TColor32(uint32_t(v));
}

// Alpha is mixed like the colour channels. The result is cut off, not rounded: halfway between 0
// and 255 is 127.5, stored as 127.
TColor32 Lerp(TColor32 a, TColor32 b, float f)
{
    const auto ch = [&](int shift) {
        const float v = float((a >> shift) & 0xFF) * (1 - f) + float((b >> shift) & 0xFF) * f;
        return uint32_t(std::clamp(int32_t(v), 0, 255)) << shift;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

// Straight-line distance, cut to a whole number. In the radial patterns the farthest offset is 180
// by 180, about 254.56, which gives 254, so these styles stop one short of the last table entry.
int32_t Dist(int32_t a, int32_t b, int32_t limit)
{
    return std::min(int32_t(std::sqrt(double(a) * a + double(b) * b)), limit);
}

using TTable = std::array<TColor32, 256>;

void BuildPattern(TBitmap32 &P, TVyqGradientStyle Style, const TTable &L)
{
    const auto set = [&](int32_t x, int32_t y, int32_t i) {
        P.SetPixel(x, y, L[size_t(std::clamp(i, 0, 255))]);
    };
    // Computes a block of 181 by 181 pixels and copies it to the mirrored places. 361 - x sends
    // 180 to 181 and 0 to 361, so a mirrored side must be 362 pixels long and an unmirrored one
    // 181.
    const auto radial = [&](int32_t w, int32_t h, auto index, bool mirrorX, bool mirrorY) {
        P.SetSize(w, h);
        for (int32_t y = 0; y <= 180; ++y)
            for (int32_t x = 0; x <= 180; ++x) {
                const int32_t i = index(x, y);
                set(x, y, i);
                if (mirrorX)
                    set(361 - x, y, i);
                if (mirrorY)
                    set(x, 361 - y, i);
                if (mirrorX && mirrorY)
                    set(361 - x, 361 - y, i);
            }
    };
    const auto each = [&](int32_t w, int32_t h, auto index) {
        P.SetSize(w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                set(x, y, index(x, y));
    };
    switch (Style) {
    case gsRadialC:
        radial(
            362, 362, [](int32_t x, int32_t y) { return Dist(180 - x, 180 - y, 254); }, true, true);
        break;
    case gsRadialT:
        radial(
            362, 181, [](int32_t x, int32_t y) { return Dist(180 - x, y, 254); }, true, false);
        break;
    case gsRadialB:
        radial(
            362, 181, [](int32_t x, int32_t y) { return Dist(180 - x, 180 - y, 254); }, true, false);
        break;
    case gsRadialL:
        radial(
            181, 362, [](int32_t x, int32_t y) { return Dist(x, 180 - y, 254); }, false, true);
        break;
    case gsRadialR:
        radial(
            181, 362, [](int32_t x, int32_t y) { return Dist(180 - x, 180 - y, 254); }, false, true);
        break;
    case gsRadialTL:
        each(181, 181, [](int32_t x, int32_t y) { return Dist(x, y, 254); });
        break;
    case gsRadialTR:
        each(181, 181, [](int32_t x, int32_t y) { return Dist(180 - x, y, 254); });
        break;
    case gsRadialBL:
        each(181, 181, [](int32_t x, int32_t y) { return Dist(x, 180 - y, 254); });
        break;
    case gsRadialBR:
        each(181, 181, [](int32_t x, int32_t y) { return Dist(180 - x, 180 - y, 254); });
        break;
    case gsLinearH:
        each(256, 1, [](int32_t x, int32_t) { return x; });
        break;
    case gsLinearV:
        each(1, 256, [](int32_t, int32_t y) { return y; });
        break;
    // The index falls from 255 to 0 over the first half and climbs back over the second, so rows
    // 255 and 256 both have index 0 and the two ends have 255.
    case gsReflectedH:
        each(1, 512, [](int32_t, int32_t y) { return y < 256 ? 255 - y : y - 256; });
        break;
    case gsReflectedV:
        each(512, 1, [](int32_t x, int32_t) { return x < 256 ? 255 - x : x - 256; });
        break;
    case gsDiagonalLF:
        each(128, 129, [](int32_t x, int32_t y) { return x + y; });
        break;
    case gsDiagonalLB:
        each(128, 129, [](int32_t x, int32_t y) { return y - x + 127; });
        break;
    case gsDiagonalRF:
        each(256, 256, [](int32_t x, int32_t y) { return x + y < 255 ? 255 - x - y : x + y - 255; });
        break;
    case gsDiagonalRB:
        each(256, 256, [](int32_t x, int32_t y) { return std::abs(x - y); });
        break;
    // The arrow styles fold one axis at 128. Here index 0 sits at the right edge in the two middle
    // rows (255 - 128 - 127 and 128 - 128) and 255 at the two left corners.
    case gsArrowL:
        each(129, 256, [](int32_t x, int32_t y) { return y < 128 ? 255 - x - y : y - x; });
        break;
    case gsArrowR:
        each(129, 256, [](int32_t x, int32_t y) { return y < 128 ? x - y + 127 : x + y - 128; });
        break;
    case gsArrowU:
        each(256, 129, [](int32_t x, int32_t y) { return x < 128 ? 255 - x - y : x - y; });
        break;
    case gsArrowD:
        each(256, 129, [](int32_t x, int32_t y) { return x < 128 ? y - x + 127 : x + y - 128; });
        break;
    // The four quarters meet around the centre, where all give 1, for example 255 - 127 - 127 and
    // 128 + 128 - 255; the outer corners give 255.
    case gsDiamond:
        each(256, 256, [](int32_t x, int32_t y) {
            if (y < 128)
                return x < 128 ? 255 - x - y : x - y;
            return x < 128 ? y - x : x + y - 255;
        });
        break;
    case gsButterfly:
        each(256, 256, [](int32_t x, int32_t y) {
            if (y < 128)
                return x < 128 ? x - y + 128 : 383 - x - y;
            return x < 128 ? x + y - 128 : y - x + 128;
        });
        break;
    }
}

// The remainder in C++ takes the sign of v, so -1 % 256 is -1 and needs n added to reach 255. n
// must be above zero.
int32_t Wrap(int32_t v, int32_t n)
{
    const int32_t r = v % n;
    return r < 0 ? r + n : r;
}

// Bilinear sample of P at (u, v) in pixel units, the pattern repeating beyond its edges.
TColor32 SampleWrapped(const TBitmap32 &P, double u, double v)
{
    // Pixel centres lie at half units: u = 0.5 hits column 0 exactly, while u = 0 lands at -0.5
    // and mixes the last and first columns equally. In a pattern one pixel high both rows wrap to
    // the same one, so the strip stays constant across.
    const double fx = u - 0.5, fy = v - 0.5;
    const double x0 = std::floor(fx), y0 = std::floor(fy);
    const float ax = float(fx - x0), ay = float(fy - y0);
    const int32_t ix = int32_t(x0), iy = int32_t(y0);
    const int32_t w = P.Width(), h = P.Height();
    const TColor32 c00 = P.Pixel(Wrap(ix, w), Wrap(iy, h)), c10 = P.Pixel(Wrap(ix + 1, w), Wrap(iy, h));
    const TColor32 c01 = P.Pixel(Wrap(ix, w), Wrap(iy + 1, h)),
                   c11 = P.Pixel(Wrap(ix + 1, w), Wrap(iy + 1, h));
    const auto ch = [&](int shift) {
        const float top = float((c00 >> shift) & 0xFF) * (1 - ax) + float((c10 >> shift) & 0xFF) * ax;
        const float bottom = float((c01 >> shift) & 0xFF) * (1 - ax) + float((c11 >> shift) & 0xFF) * ax;
        return uint32_t(std::clamp(std::lround(top * (1 - ay) + bottom * ay), 0L, 255L)) << shift;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}
} // namespace

// TVyqGradientData ---------------------------------------------------------------------------

void TVyqGradientData::SetupObject()
{
    TVyqObject6::SetupObject();
    mColors.clear();
    mStyle = gsLinearH;
    mShift = 1;
    mAngle = 0;
    mReverse = false;
}

void TVyqGradientData::CleanupObject()
{
    mColors.clear();
    TVyqObject6::CleanupObject();
}

void TVyqGradientData::SetColors(const TArrayOfColor32 &Value)
{
    // No comparison with the current list, unlike the setters below: setting equal stops still
    // opens a bracket and records a change. The copy keeps the old list intact while mColors is
    // replaced.
    const TArrayOfColor32 old = mColors;
    ChangeColors(Value, old);
}

void TVyqGradientData::SetStyle(TVyqGradientStyle Value)
{
    if (Value != mStyle)
        ChangeStyle(Value, mStyle);
}

void TVyqGradientData::SetShift(float Value)
{
    if (Value != mShift)
        ChangeShift(Value, mShift);
}

void TVyqGradientData::SetAngle(float Value)
{
    if (Value != mAngle)
        ChangeAngle(Value, mAngle);
}

void TVyqGradientData::SetReverse(bool Value)
{
    if (Value != mReverse)
        ChangeReverse(Value, mReverse);
}

void TVyqGradientData::ChangeColors(const TArrayOfColor32 &New, const TArrayOfColor32 &Old)
{
    TGradientBracket bracket(*this);
    RecordChange(QStringLiteral("Colors"), ToVariants(New), ToVariants(Old));
    mColors = New;
}

void TVyqGradientData::ChangeStyle(TVyqGradientStyle New, TVyqGradientStyle Old)
{
    TGradientBracket bracket(*this);
    RecordChange(QStringLiteral("Style"), int32_t(New), int32_t(Old));
    mStyle = New;
}

void TVyqGradientData::ChangeShift(float New, float Old)
{
    TGradientBracket bracket(*this);
    RecordChange(QStringLiteral("Shift"), double(New), double(Old));
    mShift = New;
}

void TVyqGradientData::ChangeAngle(float New, float Old)
{
    TGradientBracket bracket(*this);
    RecordChange(QStringLiteral("Angle"), double(New), double(Old));
    mAngle = New;
}

void TVyqGradientData::ChangeReverse(bool New, bool Old)
{
    TGradientBracket bracket(*this);
    RecordChange(QStringLiteral("Reverse"), New, Old);
    mReverse = New;
}

void TVyqGradientData::Empty()
{
    try {
        // The history change wraps all five setters, and EndChange runs on success and on failure,
        // but only if BeginChange returned true. The update bracket sits in the inner block, so it
        // closes before the history change does.
        const bool opened = History && History->BeginChange(this);
        try {
            TGradientBracket bracket(*this);
            SetColors({});
            SetStyle(gsLinearH);
            SetShift(1);
            SetAngle(0);
            SetReverse(false);
        } catch (...) {
            if (opened)
                History->EndChange();
            throw;
        }
        if (opened)
            History->EndChange();
    } catch (...) {
        // Resetting never fails outward.
        LogSwallowedException("TVyqGradientData.Empty");
    }
}

// Appends directly to the list, without the update bracket and history record of SetColors. The
// new stop is 0, fully transparent black.
int32_t TVyqGradientData::AddColor()
{
    mColors.push_back(0);
    return int32_t(mColors.size()) - 1;
}

int32_t TVyqGradientData::AddColor(uint8_t R, uint8_t G, uint8_t B)
{
    mColors.push_back(Color32(R, G, B, 255));
    return int32_t(mColors.size()) - 1;
}

// An index out of range is pulled to the nearest stop: with three stops, 7 removes the last and -1
// the first. Like AddColor it records nothing.
void TVyqGradientData::RemoveColor(int32_t Id)
{
    if (mColors.empty())
        return;
    const size_t i = size_t(std::clamp(Id, 0, int32_t(mColors.size()) - 1));
    mColors.erase(mColors.begin() + qsizetype(i));
}

std::array<TColor32, 256> TVyqGradientData::ColorTable() const
{
    TArrayOfColor32 s = mColors;
    if (mReverse)
        std::reverse(s.begin(), s.end());
    // Needs at least two stops, which Draw checks before calling: with fewer there is no pair
    // s[k], s[k + 1] to mix.
    const size_t h = s.size() - 1;
    TTable table{};
    for (int32_t i = 0; i < 256; ++i) {
        // With three stops and shift 1, entry 64 gives t = 0.25 and v = 0.5, halfway between stops
        // 0 and 1; entry 128 gives v = 1, exactly stop 1. A shift of 2 reaches the last stop at
        // entry 128 and holds it.
        const float t = float(i) * (1.0f / 256) * mShift;
        if (!(t > 0)) { // not-a-number shifts read as the first stop
            table[size_t(i)] = s[0];
        } else if (t >= 1) {
            table[size_t(i)] = s[h];
        } else {
            const float v = t * float(h);
            // Rounding in the product can lift v to h although t is below 1; the limit keeps k + 1
            // within the list.
            const size_t k = std::min(size_t(v), h - 1);
            table[size_t(i)] = Lerp(s[k], s[k + 1], v - float(k));
        }
    }
    return table;
}

void TVyqGradientData::Draw(TBitmap32 *Buffer) const
{
    if (!Buffer || Buffer->Empty() || mColors.size() < 2)
        return;
    try {
        const TTable table = ColorTable();
        TBitmap32 pattern;
        CopyResampler(&pattern, Buffer);
        pattern.Resampler().SetPixelAccessMode(pamWrap);
        // A style from a damaged document falls back to the default one.
        const TVyqGradientStyle style = int32_t(mStyle) < kVyqGradientStyleCount ? mStyle : gsLinearH;
        BuildPattern(pattern, style, table);
        CopyResampler(&pattern, Buffer);
        if (mAngle == 0) {
            Buffer->Draw(Buffer->BoundsRect(), pattern.BoundsRect(), pattern);
            return;
        }
        TAffineTransformation t;
        t.SetSrcRect(TFloatRect{0, 0, float(pattern.Width()), float(pattern.Height())});
        // The turn is made in pattern space and the result is stretched afterwards, so the angle
        // seen also depends on the shape of the buffer. A quarter turn of the 256 by 1 strip has
        // bounds of 1 by 256.
        t.Rotate(pattern.Width() * 0.5, pattern.Height() * 0.5, mAngle);
        const TFloatRect b = t.GetTransformedBounds();
        t.Translate(-b.Left, -b.Top);
        const int32_t rw = int32_t(std::nearbyint(b.Right - b.Left)),
                      rh = int32_t(std::nearbyint(b.Bottom - b.Top));
        if (rw <= 0 || rh <= 0)
            return;
        TBitmap32 rotated(rw, rh);
        CopyResampler(&rotated, Buffer);
        // Every pixel, corners included, samples the repeating pattern.
        for (int32_t y = 0; y < rh; ++y)
            for (int32_t x = 0; x < rw; ++x) {
                // Half a pixel is added to sample at the pixel centre, matching the half that
                // SampleWrapped subtracts.
                const TFloatPoint p = t.ReverseTransform(TFloatPoint{x + 0.5f, y + 0.5f});
                rotated.SetPixel(x, y, SampleWrapped(pattern, p.X, p.Y));
            }
        Buffer->Draw(Buffer->BoundsRect(), rotated.BoundsRect(), rotated);
    } catch (...) {
        // A gradient that cannot be drawn leaves the buffer as it was.
        LogSwallowedException("TVyqGradientData.Draw");
    }
}

void TVyqGradientData::AfterUpdate()
{
    // A level above 0 is passed up: an owner derived from TVyqObject2 is set to level 2 before the
    // base class does its own part.
    if (mUpdateLevel > 0)
        if (auto *owner = dynamic_cast<TVyqObject2 *>(mOwner))
            owner->SetUpdateLevel(2);
    TVyqObject6::AfterUpdate();
}

const TVyqPropTable *TVyqGradientData::PropTable() const
{
    using T = TVyqGradientData;
    static const TVyqProp props[] = {
        VyqProp<&T::mStyle>("Style", gsLinearH).OrDefault(kVyqGradientStyleCount - 1),
        VyqProp<&T::mShift>("Shift", 1.0f),
        VyqProp<&T::mAngle>("Angle", 0.0f),
        VyqProp<&T::mReverse>("Reverse", false),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqObject6::PropTable(), props);
    return &table;
}

void TVyqGradientData::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqObject6::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqGradientData *>(From);
    if (from && (!Target || dynamic_cast<TVyqGradientData *>(Target)))
        mColors = from->mColors;
}

void TVyqGradientData::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    TVyqVariant v;
    // Puts the stops straight into mColors, so restoring them does not itself record a change. A
    // note without a Colors value leaves them alone.
    if (Note && (Action == fha_Undo || Action == fha_Redo) &&
        Note->GetValue(this, QStringLiteral("Colors"), Action, v)) {
        const QVariantList list = v.toList();
        mColors.clear();
        for (const QVariant &c : list)
            mColors.push_back(TColor32(c.toUInt()));
    }
    TVyqObject6::HistoryAction(Action, Note);
}

void TVyqGradientData::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqObject6::LoadNoteProp(Note, Pack);
    // Text ending in a semicolon splits into one extra empty part, and so does empty text, which
    // thus yields no stops. One such part is removed; an empty part in the middle reaches
    // StopValue and raises.
    QStringList parts = Note->Value().split(QLatin1Char(';'));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    // Filled aside first: if a stop cannot be read, the exception leaves mColors as it was.
    TArrayOfColor32 colors;
    colors.reserve(size_t(parts.size()));
    for (const QString &p : parts)
        colors.push_back(StopValue(p));
    mColors = std::move(colors);
}

void TVyqGradientData::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqObject6::SaveNoteProp(Note, Pack);
    Note->SetValue(StopsText(mColors));
}

// TVyqGradient -------------------------------------------------------------------------------

void TVyqGradient::SetFileName(const QString &Value)
{
    const QString v = ExtractFileTitle(Value).isEmpty() ? QString() : Value;
    if (v != mFileName)
        ChangeFileName(v, mFileName);
}

void TVyqGradient::ChangeFileName(const QString &New, const QString &Old)
{
    TGradientBracket bracket(*this);
    TVyqHistory *history = History;
    const bool opened = history && history->BeginChange(this);
    try {
        if (opened)
            history->ActiveNote()->SetValue(this, QStringLiteral("FileName"), New, Old, false);
        mFileName = New;
        // Only the name is recorded: the data the file brings follows from it.
        const bool recording = history && history->Enable();
        // Switched off only if it was on, and switched back on whether or not loading raises, so a
        // history that was already off stays off.
        if (recording)
            history->SetEnable(false);
        try {
            // mFileName is set before loading and is kept if loading fails. The result is not
            // needed: on false, Load has already called Empty.
            Load(mFileName, nullptr);
        } catch (...) {
            if (recording)
                history->SetEnable(true);
            throw;
        }
        if (recording)
            history->SetEnable(true);
    } catch (...) {
        if (opened)
            history->EndChange();
        throw;
    }
    if (opened)
        history->EndChange();
}

bool TVyqGradient::Load(const QString &FileName, TVyqPacked *Pack)
{
    const QString name = FileName.isEmpty() ? mFileName : FileName;
    // A link inside a gradient file is not followed: files naming each other would load forever.
    const bool linking = mInFile;
    // The previous value is put back later instead of false, so a load nested in another keeps the
    // guard up until the outer one ends.
    mInFile = true;
    bool ok = false;
    try {
        ok = TVyqGradientData::Load(name, Pack);
    } catch (...) {
        mInFile = linking;
        throw;
    }
    mInFile = linking;
    // A file that fails to load resets the gradient instead of leaving the former colours; an
    // exception passes on without this reset.
    if (!ok)
        Empty();
    return ok;
}

bool TVyqGradient::Save(const QString &FileName, TVyqPacked *Pack)
{
    return TVyqGradientData::Save(FileName.isEmpty() ? mFileName : FileName, Pack);
}

void TVyqGradient::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqGradientData::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqGradient *>(From);
    if (from && (!Target || dynamic_cast<TVyqGradient *>(Target)))
        mFileName = from->mFileName;
}

void TVyqGradient::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    if (Note && (Action == fha_Undo || Action == fha_Redo)) {
        TVyqVariant v;
        // The name is restored first because SetFileName loads the file and replaces the stops;
        // stops recorded in the note are applied by the base call afterwards and so win.
        if (Note->GetValue(this, QStringLiteral("FileName"), Action, v))
            SetFileName(v.toString());
    }
    TVyqGradientData::HistoryAction(Action, Note);
}

void TVyqGradient::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGradientData::LoadNoteProp(Note, Pack);
    // The stops in the note are read first, then a newly linked file replaces them. If that load
    // returns false, the gradient is emptied and the stored stops are lost too.
    const QString name = Note->GetProperty(QStringLiteral("FileName"), QString());
    if (!name.isEmpty() && !mInFile)
        SetFileName(FolderManager()->PathCollapse(name, {fmffBase, fmffTemp}));
}

void TVyqGradient::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGradientData::SaveNoteProp(Note, Pack);
    if (mFileName.isEmpty())
        return;
    TVyqManagerFolder *folders = FolderManager();
    if (!Pack) {
        Note->SetProperty(QStringLiteral("FileName"), folders->PathExpand(mFileName, {fmffBase}), QString());
        return;
    }
    // Files that pass this check are written as a reference and not added to the pack.
    if (folders->CheckPath(mFileName, {fmffBase, fmffAdvance})) {
        Note->SetProperty(QStringLiteral("FileName"), folders->PathExpand(mFileName, {fmffBase, fmffAdvance}),
                          QString());
        return;
    }
    QString stored;
    if (folders->CheckPath(mFileName, {fmffTemp})) {
        stored = folders->PathExpand(mFileName, {fmffTemp});
    } else {
        // The stored name is a checksum of folder and title plus the extension. The folder takes
        // part so that equal titles from different folders will normally get different names; a
        // checksum of 1A2B is written as 00001A2B.
        stored = QStringLiteral("%1")
                     .arg(Crc32OfString(ExtractFilePath(mFileName) + ExtractFileTitle(mFileName)), 8, 16,
                          QLatin1Char('0'))
                     .toUpper() +
                 ExtractFileExt(mFileName);
    }
    // A file already in the pack is not added again, for instance when two gradients link to it;
    // the note still gets its name.
    if (!Pack->FindBlockFile(mFileName)) {
        auto *block = VyqCreate<TVyqPackedBlockFile>(Pack);
        block->mSrcName = mFileName;
        block->mDstName = stored;
    }
    Note->SetProperty(QStringLiteral("FileName"), stored, QString());
}
