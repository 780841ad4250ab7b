/*
 * Rounds times to the boundaries of a fractional frame length and reads the typed cut text back
 * against the bar's markers. The rounding takes a half to the even neighbour under the default
 * rounding mode. ParseCutEdit first puts the two times in order, then decides which markers to set
 * and where to seek.
 */
#include "src/cutting/CutMaths.h"

#include "src/foundation/TimeTexts.h"

#include <algorithm>
#include <cmath>

namespace
{

int64_t RoundEven64(double Value)
{
    return int64_t(std::nearbyint(Value));
}

} // namespace

double FrameDurationFromRate(int32_t Num, int32_t Den)
{
    if (Num <= 0 || Den <= 0)
        return 40000.0;
    return 1000000.0 / (double(Num) / double(Den));
}

int64_t MinCutSizeFor(double D)
{
    return RoundEven64(D * 2);
}

int64_t RoundToFrame(int64_t T, double D)
{
    if (D <= 0)
        return T;
    // Ties go to the even frame: with D 40000, both 60000 and 100000 give 80000.
    return RoundEven64(double(RoundEven64(double(T) / D)) * D);
}

int64_t CutStepUp(int64_t T, double D)
{
    return RoundToFrame(T, D) + RoundEven64(D);
}

int64_t CutStepDown(int64_t T, double D)
{
    if (D <= 0)
        return T;
    // Cuts down before it steps, with no lower limit: at D 40000, 70000 gives 0 and 30000 gives
    // -40000.
    return int64_t(std::trunc(std::trunc(double(T) / D) * D)) - RoundEven64(D);
}

int64_t NextFrameBoundary(int64_t T, double D)
{
    if (D <= 0)
        return T;
    return RoundEven64(double(RoundToFrame(T, D)) + D);
}

bool CutMarkerChanged(int64_t CallerValue, int64_t BarValue)
{
    return std::llabs(CallerValue - BarValue) >= 40;
}

TCutEdit ParseCutEdit(const QString &Text, int32_t Caret, int64_t BarBegin, int64_t BarEnd, int64_t BarMax)
{
    TCutEdit r;
    const qsizetype dash = Text.indexOf(QLatin1Char('-'));
    const QString first = (dash < 0 ? Text : Text.left(dash)).trimmed();
    const QString second = dash < 0 ? QString() : Text.mid(dash + 1).trimmed();
    // An empty part reads as the start.
    r.Begin = std::max<int64_t>(TimeStrToMs(first), 0) * 1000;
    r.End = std::max<int64_t>(TimeStrToMs(second), 0) * 1000;
    if (r.Begin >= r.End) {
        r.OutOfOrder = true;
        // The end is kept and the begin goes 100 ms before it: 5 s typed against 3 s gives 2.9 s.
        if (r.Begin > 0)
            r.Begin = std::max<int64_t>(r.End - 100000, 0);
        else
            r.End = std::min<int64_t>(r.Begin + 100000, BarMax);
        r.Changed = true;
    }
    // A full time takes 12 characters, so a caret up to 12 is in the begin and one from 14 in the
    // end. When both are set, the end's seek wins.
    if (r.Begin != BarBegin || Caret <= 12) {
        r.SetBegin = true;
        r.SeekTarget = r.Begin;
        r.Changed = r.Changed || r.Begin != BarBegin;
    }
    if (r.End != BarEnd || Caret >= 14) {
        r.SetEnd = true;
        r.SeekTarget = r.End;
        r.Changed = r.Changed || r.End != BarEnd;
    }
    return r;
}

QString CutText(int64_t Begin, int64_t End)
{
    return UsToTimeStr(Begin, true, true) + QStringLiteral(" - ") + UsToTimeStr(End, true, true);
}
