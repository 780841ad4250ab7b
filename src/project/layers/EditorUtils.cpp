#include "src/project/layers/EditorUtils.h"

#include "platform/gr32/Canvas.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A counter value of the settings key; missing, unreadable or below 1 counts as 0.
int32_t ReadCounter(TRegistry &Reg, const QString &Name)
{
    if (!Reg.ValueExists(Name))
        return 0;
    try {
        const int32_t n = Reg.ReadInteger(Name);
        return n < 1 ? 0 : n;
    } catch (const Exception &) {
        LogSwallowedException("ReadCounter", Name);
        return 0;
    }
}

template <class F> void ForEachLayer(TVyqView *View, F Body)
{
    if (View == nullptr || View->Pages() == nullptr)
        return;
    for (int32_t p = 0; p < View->Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(View->Pages()->Items(p));
        if (page == nullptr || page->Layers() == nullptr)
            continue;
        for (int32_t l = 0; l < page->Layers()->Count(); ++l)
            if (auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l)))
                Body(layer);
    }
}

// Digits from a 0-based position as a number; too long a run gives the largest value.
int64_t RunValue(const QString &S, int32_t From0, int32_t Len)
{
    int64_t v = 0;
    for (int32_t i = 0; i < Len; ++i) {
        const int d = S[From0 + i].unicode() - '0';
        if (v > (std::numeric_limits<int64_t>::max() - d) / 10)
            return std::numeric_limits<int64_t>::max();
        v = v * 10 + d;
    }
    return v;
}
} // namespace

QString VersionDigits(const QString &Version)
{
    const int32_t pointPos = int32_t(Version.indexOf(QLatin1Char('.'))) + 1; // 1-based, 0 for none
    QString digits = Version;
    digits.remove(QLatin1Char('.'));
    if (pointPos > Version.length() - 2)
        digits += QLatin1Char('0');
    return digits;
}

int32_t IncrementRunCount()
{
    TRegistry reg;
    if (!OpenSettingsKey(&reg))
        return -1;
    const QString name = QStringLiteral("Runs") + VersionDigits(ProgramVersion);
    const int32_t n = ReadCounter(reg, name) + 1;
    reg.WriteInteger(name, n);
    return n;
}

int32_t GetToolsRunCount(bool Increment)
{
    TRegistry reg;
    if (!OpenSettingsKey(&reg))
        return -1;
    const QString name = QStringLiteral("RunsTools") + VersionDigits(ProgramVersion);
    int32_t n = ReadCounter(reg, name);
    if (Increment) {
        ++n;
        reg.WriteInteger(name, n);
    }
    return n;
}

QString DurationBucketText(int64_t Seconds)
{
    if (Seconds < 60)
        return QStringLiteral("<1");
    if (Seconds <= 300)
        return QStringLiteral("1-5");
    if (Seconds <= 600)
        return QStringLiteral("6-10");
    if (Seconds <= 1200)
        return QStringLiteral("11-20");
    if (Seconds <= 3600)
        return QStringLiteral("20-60");
    if (Seconds <= 7200)
        return QStringLiteral("Более часа");
    return QStringLiteral("Более двух часов");
}

double ReadIniFloat(TCustomIniFile *Ini, const QString &Section, const QString &Key, double Default)
{
    if (Ini == nullptr)
        return Default;
    const QString text = Ini->ReadString(Section, Key, QString());
    double value = 0;
    if (!text.isEmpty() && TryParseFloatDot(text, value))
        return value;
    return Default;
}

bool SameColor32Arrays(const TArrayOfColor32 &A, const TArrayOfColor32 &B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin());
}

int64_t RoundHalfAwayFromZero(double X)
{
    const double whole = std::trunc(X);
    if (std::fabs(X - whole) < 0.5)
        return int64_t(whole);
    return int64_t(whole) + (X < 0 ? -1 : 1);
}

bool SameAspectRatio(const TPoint &A, const TPoint &B, int32_t TolerancePercent)
{
    const int64_t ax = A.X, ay = A.Y, bx = B.X, by = B.Y;
    if (ay == 0 || by == 0)
        return ax == bx && ay == by;
    const double ra = double(ax) / double(ay);
    const double rb = double(bx) / double(by);
    if (ra == rb)
        return true;
    bool same;
    if (bx < ax) {
        if (bx == 0)
            same = false;
        else {
            const int64_t h = RoundHalfAwayFromZero(double(ax * by) / double(bx));
            if (ax > 50 && bx > 50)
                same = h >= ay - 1 && h <= ay + 1;
            else
                same = h == ay;
        }
    } else {
        same = ax != 0 && RoundHalfAwayFromZero(double(bx * ay) / double(ax)) == by;
    }
    if (!same && TolerancePercent > 0)
        same = ra * (100 - TolerancePercent) / 100 <= rb && rb <= ra * (100 + TolerancePercent) / 100;
    return same;
}

bool IsDigitChar(QChar C)
{
    return C >= QLatin1Char('0') && C <= QLatin1Char('9');
}

int32_t DigitRunLength(const QString &S, int32_t From)
{
    int32_t n = 0;
    for (int32_t i = From - 1; i >= 0 && i < S.length() && IsDigitChar(S[i]); ++i)
        ++n;
    return n;
}

int32_t CompareNaturalText(const QString &A, const QString &B, bool Descending)
{
    QString a = A.toLower();
    QString b = B.toLower();
    if (a.trimmed() == b.trimmed())
        return 0;
    if (a.isEmpty())
        return -1;
    if (b.isEmpty())
        return 1;
    a.replace(QLatin1Char('_'), QLatin1Char(' '));
    b.replace(QLatin1Char('_'), QLatin1Char(' '));
    const int32_t first = Descending ? 1 : -1;
    const int32_t longer = int32_t(std::max(a.length(), b.length()));
    int32_t i = 1;
    while (i <= longer) {
        // A text's end reads as a character below every other.
        const int ca = i <= a.length() ? a[i - 1].unicode() : -1;
        const int cb = i <= b.length() ? b[i - 1].unicode() : -1;
        if (ca >= 0 && cb >= 0 && IsDigitChar(QChar(ca)) && IsDigitChar(QChar(cb))) {
            const int32_t la = DigitRunLength(a, i);
            const int32_t lb = DigitRunLength(b, i);
            const int64_t na = RunValue(a, i - 1, la);
            const int64_t nb = RunValue(b, i - 1, lb);
            if (na != nb)
                return na < nb ? first : -first;
            i += std::min(la, lb);
        } else {
            if (ca != cb)
                return ca < cb ? first : -first;
            ++i;
        }
    }
    return 0;
}

int32_t CountTextLayersWithText(TVyqView *View)
{
    int32_t n = 0;
    ForEachLayer(View, [&](TVyqLayer *Layer) {
        auto *text = dynamic_cast<TVyqLayerText *>(Layer);
        if (text != nullptr && text->Text() != nullptr && !text->Text()->Text().isEmpty())
            ++n;
    });
    return n;
}

int32_t CountTextLayersWithText(TVyqProjectView *View)
{
    return View == nullptr ? 0 : CountTextLayersWithText(View->View());
}

int64_t GetGifFramesMemorySize(TVyqView *View)
{
    int64_t total = 0;
    ForEachLayer(View, [&](TVyqLayer *Layer) {
        auto *picture = dynamic_cast<TVyqLayerPicture *>(Layer);
        if (picture == nullptr || picture->Image() == nullptr || !picture->Image()->AnimatedGIF())
            return;
        const TGifReader *gif = picture->Image()->Gif();
        if (gif == nullptr)
            return;
        for (int32_t f = 0; f < gif->ImageCount(); ++f) {
            const TRect &r = gif->Frame(f).Bounds;
            // Each product in 32 bits, as the memory check has always counted it.
            total += int32_t(uint32_t(r.Right - r.Left) * uint32_t(r.Bottom - r.Top) * 4u);
        }
    });
    return total;
}

int64_t GetGifFramesMemorySize(TVyqProjectView *View)
{
    return View == nullptr ? 0 : GetGifFramesMemorySize(View->View());
}

float BounceOutCurve(float t, float EndValue, float Amplitude)
{
    const double T = t;
    if (t == 1.0f)
        return EndValue;
    if (T < 1 / 2.75)
        return float(double(EndValue) * 7.5625 * T * T);
    double t1, k;
    if (T < 2 / 2.75) {
        t1 = 1.5 / 2.75;
        k = 0.25;
    } else if (T < 2.5 / 2.75) {
        t1 = 2.25 / 2.75;
        k = 0.0625;
    } else {
        t1 = 2.625 / 2.75;
        k = 0.015625;
    }
    const double u = float(T - t1);
    return float(double(EndValue) - double(Amplitude) * (k - 7.5625 * u * u));
}

float EaseBounceOut(float t, float Amplitude)
{
    return BounceOutCurve(t, 1.0f, Amplitude);
}

float EaseBounceIn(float t, float Amplitude)
{
    return float(1.0 - double(BounceOutCurve(float(1.0 - double(t)), 1.0f, Amplitude)));
}

float EaseBounceInOut(float t, float Amplitude)
{
    if (t == 1.0f)
        return t;
    if (t < 0.5f)
        return float(double(EaseBounceIn(float(2.0 * t), Amplitude)) / 2);
    return float(double(EaseBounceOut(float(2.0 * t - 1), Amplitude)) / 2 + 0.5);
}

float EaseSineInOut(float t)
{
    return float((std::cos(M_PI * double(t)) - 1) * -0.5);
}

float EaseCubicIn(float t)
{
    const double T = t;
    return float(T * T * T);
}

float EaseCubicOut(float t)
{
    const double u = float(double(t) - 1);
    return float(u * u * u + 1);
}

float EaseCubicInOut(float t)
{
    const double u = float(2.0 * double(t));
    if (u < 1)
        return float(0.5 * u * u * u);
    const double v = float(u - 2);
    return float((v * v * v + 2) * 0.5);
}

QString AudioCodecToExtension(const QString &CodecName)
{
    // Longer names that contain a shorter one stand above it.
    static const char *const table[][2] = {
        {"libmp3lame", ".mp3"},
        {"mp3", ".mp3"},
        {"aac", ".aac"},
        {"eac3", ".eac3"},
        {"ac3", ".ac3"},
        {"alac", ".alac"},
        {"flac", ".oga"},
        {"adpcm_adx", ".adx"},
        {"pcm_alaw", ".al"},
        {"pcm_s16be_planar", ".ast"},
        {"pcm_s16be", ".au"},
        {"adpcm_yamaha", ".mmf"},
        {"pcm_s16le", ".mxf"},
        {"pcm_u8", ".rso"},
        {"pcm_s8", ".sb"},
        {"pcm_s32le", ".sox"},
        {"pcm_mulaw", ".ul"},
        {"pcm_u16le", ".uw"},
        {"pcm_s24daud", ".302"},
        {"pcm", ".waw"},
        {"libopencore_amrnb", ".amr"},
        {"aptx_hd", ".aptxhd"},
        {"aptx", ".aptx"},
        {"libopencore", ".amr"},
        {"dca", ".dts"},
        {"libgsm", ".gsm"},
        {"libilbc", ".lbc"},
        {"sbc", ".msbc"},
        {"libopus", ".opus"},
        {"libvorbis", ".mka"},
        {"g722", ".g722"},
        {"g723_1", ".rco"},
        {"libspeex", ".spx"},
        {"truehd", ".thd"},
        {"tta", ".tta"},
        {"wavpack", ".wv"},
        {"mp2", ".mp2"},
        {"mlp", ".mlp"},
        {"wma", ".wma"},
    };
    for (const auto &row : table)
        if (CodecName.contains(QLatin1String(row[0]), Qt::CaseSensitive))
            return QLatin1String(row[1]);
    return QStringLiteral(".mka");
}

void AdjustComboDropDownWidth(TsComboBox *Box, int32_t ExtraWidth, int32_t FontSizeDelta)
{
    TCanvas *canvas = Box->Canvas();
    TFont &font = canvas->Font();
    font.Assign(Box->Font());
    if (FontSizeDelta != 0) {
        // A font given in pixels changes size in points, as the classic Size property does.
        if (font.Height != 0) {
            font.Size = MulDiv(std::abs(font.Height), 72, 96);
            font.Height = 0;
        }
        font.Size += FontSizeDelta;
    }
    const TStrings &items = Box->Items();
    int32_t widest = 0;
    for (int32_t i = 0; i < items.Count(); ++i)
        widest = std::max(widest, canvas->TextWidth(items[i]));
    const int32_t width = std::max(Box->Width(), widest + ExtraWidth);
    if (width > Box->Width())
        Box->SetDroppedWidth(width);
}
