/*
 * Turns clip geometry and cut times into frame sizes, encoder option texts and a progress
 * percentage. The functions keep no state and depend only on their arguments and fixed limits, and
 * both length functions share one clamp so that the numbers and the option text agree.
 */
#include "src/mainwindow/catalogues/EffectPreviewVideoRules.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

void LimitPreviewFrame(int32_t &Width, int32_t &Height)
{
    // A size that is not positive stays as it is, which also keeps the divisions below from
    // dividing by zero.
    if (Width <= 0 || Height <= 0)
        return;
    if (Width > 1280) {
        Height = int32_t(std::lround(double(Height) * 1280 / Width));
        Width = 1280;
    }
    // Tests the height already reduced by the width step: 1920x1440 becomes 1280x960 and then
    // 960x720.
    if (Height > 720) {
        Width = int32_t(std::lround(double(Width) * 720 / Height));
        Height = 720;
    }
}

QString PreviewFilterOption(const TPreviewFilterInput &In)
{
    QStringList parts;
    // The order matters: the crop uses source coordinates and comes first, while the final scale
    // expects an output size already swapped for a turn.
    if (In.Crop)
        parts << QStringLiteral("crop=%1:%2:%3:%4").arg(In.CropW).arg(In.CropH).arg(In.CropX).arg(In.CropY);
    if (In.FlipH)
        parts << QStringLiteral("hflip");
    if (In.FlipV)
        parts << QStringLiteral("vflip");
    QString chain = parts.join(QStringLiteral(", "));
    const bool turn = In.Angle == 90 || In.Angle == -90;
    if (turn) {
        if (!chain.isEmpty())
            chain += QStringLiteral(", ");
        // Swapping output width and height makes room for the turned picture, which would
        // otherwise be cut to the old frame.
        chain += In.Angle == -90 ? QStringLiteral("rotate=-PI/2:ow=ih:oh=iw,")
                                 : QStringLiteral("rotate=PI/2:ow=ih:oh=iw,");
    } else if (!chain.isEmpty()) {
        chain += QStringLiteral(", ");
    }
    QString text =
        QStringLiteral(" -vf \"") + chain + QStringLiteral(" scale=%1:%2").arg(In.OutWidth).arg(In.OutHeight);
    if (In.Crop)
        text += QStringLiteral(", setdar=dar=%1/%2").arg(In.OutWidth).arg(In.OutHeight);
    return text + u'"';
}

int64_t PreviewLengthUs(int64_t CutBeginMs, int64_t CutEndMs)
{
    // A cut that ends before it begins gives 0. From 4000 to 10500 ms gives 6500000.
    return std::clamp<int64_t>((CutEndMs - CutBeginMs) * 1000, 0, kPreviewLengthUs);
}

QString PreviewStartOption(int64_t CutBeginMs)
{
    if (CutBeginMs <= 0)
        return QString();
    // The padding keeps the fraction right: 5007 ms gives "5.007", not "5.7".
    return QStringLiteral("-ss %1.%2").arg(CutBeginMs / 1000).arg(CutBeginMs % 1000, 3, 10, QLatin1Char('0'));
}

QString PreviewLengthOption(int64_t CutBeginMs, int64_t CutEndMs)
{
    const int64_t ms = PreviewLengthUs(CutBeginMs, CutEndMs) / 1000;
    // 6500 ms is written as 00:00:06.500.
    return QStringLiteral("  -t %1:%2:%3.%4 ")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

int32_t PreviewProgressPercent(int64_t CurrentUs, int64_t TotalUs, int64_t ClipDurationMs)
{
    double whole = double(TotalUs);
    // An unknown total falls back to the full preview length, and a shorter clip caps a known one:
    // 3000000 of 60000000 us with a 6000 ms clip gives 50.
    if (TotalUs <= 0)
        whole = double(kPreviewLengthUs);
    else if (ClipDurationMs > 0)
        whole = std::min(double(TotalUs), double(ClipDurationMs) * 1000);
    if (whole <= 0)
        return 0;
    return std::clamp(int32_t(std::lround(double(CurrentUs) / whole * 100)), 0, 100);
}
