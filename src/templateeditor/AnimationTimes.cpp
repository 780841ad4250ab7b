/*
 * Turns a typed number of seconds into milliseconds that fit the edit's range and, at the
 * partner's cost, the show span.
 */
#include "src/templateeditor/AnimationTimes.h"

#include <algorithm>
#include <cmath>

namespace
{
// Whole milliseconds of a number of seconds; the nudge keeps 2.9 from reading as 2899.
int64_t Milliseconds(double Seconds)
{
    return int64_t(std::trunc(Seconds * 1000 + 1e-6));
}
} // namespace

TAnimTimeFit FitAnimTime(double Value, TAnimTimeRange Own, TAnimTimeRange Partner, bool PartnerOn,
                         int64_t ShowTime, int64_t PartnerTime)
{
    double v = std::isfinite(Value) ? Value : Own.Min;
    v = PartnerOn ? std::min(v, Own.Max - Partner.Min) : std::min(v, Own.Max);
    v = std::max(v, Own.Min);
    TAnimTimeFit fit;
    fit.Own = Milliseconds(v);
    fit.Partner = PartnerTime;
    if (PartnerOn && ShowTime < fit.Own + PartnerTime) {
        // Span 5000, own 3000, partner 4000: the partner drops to 2000. Its minimum wins over the
        // span, so the sum can still be longer.
        fit.Partner = std::max(ShowTime - fit.Own, Milliseconds(Partner.Min));
        fit.PartnerChanged = true;
    }
    return fit;
}
