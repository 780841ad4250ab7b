#pragma once
// How a typed animation time fits the layer's show span: the edited time is bounded by its edit's
// range (less the partner's minimum while the partner animation is on), and a sum longer than the
// span shortens the partner's time.
#include <cstdint>

// One time edit's range in seconds.
struct TAnimTimeRange {
    double Min = 0.1;
    double Max = 10800;
};

struct TAnimTimeFit {
    int64_t Own = 0;     // the edited time, ms
    int64_t Partner = 0; // the partner's time, ms
    bool PartnerChanged = false;
};

// Value: the edit's number in seconds. PartnerOn: the partner animation is chosen. ShowTime: the
// layer's span in ms.
TAnimTimeFit FitAnimTime(double Value, TAnimTimeRange Own, TAnimTimeRange Partner, bool PartnerOn,
                         int64_t ShowTime, int64_t PartnerTime);
