#include "src/titles/LayerPropertyRules.h"

#include "src/foundation/Languages.h"
#include "src/titles/LayerTracks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <span>

namespace
{
int32_t NumericTitle(const QString &Name)
{
    const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
    bool ok = false;
    const int32_t value = (dot >= 0 ? Name.left(dot) : Name).toInt(&ok);
    return ok ? value : INT32_MAX;
}

constexpr TLayerAnimationType kLastAnimation = atMoveToCorner;

// In the browsers' order, which is also the order of the lists of the window shown after a text is
// added: the names are that window's list items in the language file.
constexpr const char16_t *kInNames[] = {u"Без анимации",          u"Плавное появление",
                                        u"Вылет справа",          u"Вылет слева",
                                        u"Вылет сверху",          u"Вылет снизу",
                                        u"Бегущая строка ",       u"Вертикальное движение",
                                        u"Увеличение из точки",   u"Рисовать по направлению",
                                        u"Растягивать",           u"Развернуть из рулона",
                                        u"Движение по диагонали", u"Вылет из угла",
                                        u"Печатная машинка"};
constexpr const char16_t *kOutNames[] = {
    u"Без анимации", u"Плавное исчезновение", u"Вылет вправо",   u"Вылет влево",
    u"Вылет вверх",  u"Вылет вниз",           u"Сжатие в точку", u"Стирать по направлению",
    u"Сжимать",      u"Свернуть в рулон",     u"Вылет в угол"};
} // namespace

int32_t CompareFilesByNumericTitle(const QString &A, const QString &B)
{
    const int32_t a = NumericTitle(A), b = NumericTitle(B);
    return a < b ? -1 : (a > b ? 1 : 0);
}

QStringList AnimationBrowserNames(QStringList Files, int32_t HighestIndex)
{
    std::stable_sort(Files.begin(), Files.end(),
                     [](const QString &A, const QString &B) { return CompareFilesByNumericTitle(A, B) < 0; });
    for (int32_t n = int32_t(Files.size()); n <= HighestIndex; ++n)
        Files << QStringLiteral("%1.png").arg(n);
    return Files;
}

std::span<const char16_t *const> AnimationInNames()
{
    return kInNames;
}

std::span<const char16_t *const> AnimationOutNames()
{
    return kOutNames;
}

QString AnimationItemName(int32_t Item, bool In)
{
    const auto names = In ? AnimationInNames() : AnimationOutNames();
    if (Item < 0 || size_t(Item) >= names.size())
        return {};
    const QString key = QStringLiteral("FormAfterAddTextLayer.ComboBoxTextAnimation%1.items[%2]")
                            .arg(In ? QStringLiteral("In") : QStringLiteral("Out"))
                            .arg(Item);
    return ReadLangString(QStringLiteral("FormAfterAddTextLayer"), key,
                          QString::fromUtf16(names[size_t(Item)]).trimmed());
}

std::optional<TLayerAnimation> AnimationInOfItem(int32_t Item, bool Text)
{
    if (Item == 0)
        return TLayerAnimation{};
    for (int32_t t = 0; t <= kLastAnimation; ++t) {
        const TLayerAnimation set{TLayerAnimationType(t)};
        if (AnimationInItem(set, Text) == Item)
            return set;
    }
    return std::nullopt;
}

std::optional<TLayerAnimation> AnimationOutOfItem(int32_t Item)
{
    if (Item == 0)
        return TLayerAnimation{};
    for (int32_t t = 0; t <= kLastAnimation; ++t) {
        const TLayerAnimation set{TLayerAnimationType(t)};
        if (AnimationOutItem(set) == Item)
            return set;
    }
    return std::nullopt;
}

bool AnimationInResetsOut(int32_t Item)
{
    return Item == 6 || Item == 7 || Item == 12;
}

int64_t AnimTimeFromEdit(double Seconds, bool OtherAnimates)
{
    double v = Seconds;
    if (OtherAnimates)
        v = std::min(v, kAnimTimeMax - kAnimTimeMin);
    v = std::max(v, kAnimTimeMin);
    if (!OtherAnimates)
        v = std::min(v, kAnimTimeMax);
    // A rounding guard so that 0.1 s stays 100 ms.
    return int64_t(std::trunc(v * 1000 + 1e-6));
}

std::optional<int64_t> ShortenedOtherAnimTime(int64_t LayerMs, int64_t ThisMs, int64_t OtherMs)
{
    if (LayerMs >= ThisMs + OtherMs)
        return std::nullopt;
    const int64_t minimum = int64_t(std::trunc(kAnimTimeMin * 1000 + 1e-6));
    return std::max(LayerMs - ThisMs, minimum);
}

double AnimTimeArrowStep(double Value, bool Up)
{
    constexpr double step = 0.5;
    if (!Up)
        return std::max(Value - step, kAnimTimeMin);
    const double v = Value < kAnimTimeMin ? kAnimTimeMin : Value + step;
    return std::min(v, kAnimTimeMax);
}

TTextShadowValues TextShadowFromBars(int32_t Smooth, int32_t SmoothMax, int32_t Angle, int32_t Size,
                                     int32_t Strength)
{
    TTextShadowValues v;
    v.Smooth = SmoothMax != 0 ? float(double(Smooth) / SmoothMax / 10) : 0.0f;
    v.Angle = float(Angle / 180.0 * std::numbers::pi);
    v.Size = float(Size / 1000.0);
    v.Transparent = float(1 - Strength / 100.0);
    return v;
}

TClipartVolume ClipartVolumeFromBar(int32_t Position)
{
    const int32_t p = std::clamp(Position, 0, 1000);
    TClipartVolume v;
    if (p <= 500) {
        v.AudioVolume = int32_t(std::lround(p * 0.256));
        v.GainVolume = p / 500.0;
        v.Percent = p / 5.0;
    } else {
        v.AudioVolume = 128;
        v.GainVolume = (p - 500) * 5 / 500.0 + 1;
        v.Percent = v.GainVolume * 100;
    }
    return v;
}

int32_t ClipartVolumeBarFromPercent(double Percent)
{
    const double v = std::min(Percent, 600.0);
    if (v <= 100)
        return int32_t(std::lround(v * 5));
    return int32_t(std::lround(500 + (v / 100 - 1) * 100));
}

int32_t QualityValueFromEdit(double Value)
{
    return int32_t(std::lround(std::clamp(Value, -100.0, 100.0)));
}
