/*
 * Keeps a volume envelope as a list of time and volume points and reads the volume at a given time
 * by drawing straight lines between neighbours. AddDefPoint and GetVolume search the list from the
 * front and rely on ascending times, so after an unsorted AddPoint or a SetPoint that breaks the
 * order, Sort must run before they are used. GetVolume also remembers the index it last found, as
 * a starting hint for the next lookup.
 */
#include "src/timeline/VolumeMapControl.h"

#include "platform/rtl/SysUtils.h"

TVolumeMapControl::TVolumeMapControl()
{
    Clear();
}

TVolumeMapControl::~TVolumeMapControl()
{
    Clear();
}

void TVolumeMapControl::Clear()
{
    FPoints.clear();
    FMaxDuration = 2147483647;
    // The remembered index refers to the old points, so it is dropped with them; -1 means nothing
    // is remembered.
    ResetLastBufferParams();
}

void TVolumeMapControl::Assign(const TVolumeMapControl *VolumeMapControl)
{
    Clear();
    if (!VolumeMapControl || VolumeMapControl == this)
        return;
    // The remembered lookup index is not copied: Clear has reset it, and the first GetVolume sets
    // it anew.
    FMaxDuration = VolumeMapControl->FMaxDuration;
    FPoints = VolumeMapControl->FPoints;
}

int32_t TVolumeMapControl::AddPoint(const TVolumePoint &Point, bool SortAfter)
{
    if (Point.Time < 0)
        return -1;
    const int32_t result = GetCount();
    FPoints.push_back(Point);
    if (SortAfter)
        Sort();
    return result;
}

// Volume on the straight line between point k-1 and point k at Time.
int32_t TVolumeMapControl::Interpolate(int32_t k, int64_t Time) const
{
    const TVolumePoint &a = FPoints[size_t(k - 1)];
    const TVolumePoint &b = FPoints[size_t(k)];
    // Two points at the same time would divide by zero below, so the earlier one in the list wins.
    if (b.Time == a.Time)
        return a.Volume;
    // Between 100 at 1000 and 50 at 3000, Time 2000 gives ratio 0.5 and volume 75. The caller must
    // pass k from 1 to count - 1.
    const double ratio = (double(Time) - double(a.Time)) / (double(b.Time) - double(a.Time));
    return static_cast<int32_t>(Round(double(a.Volume) + ratio * double(b.Volume - a.Volume)));
}

int32_t TVolumeMapControl::AddDefPoint(int64_t Time)
{
    const int32_t n = GetCount();
    if (n == 0)
        return AddPoint({Time, 100}, false);
    if (Time <= FPoints.front().Time)
        return AddPoint({Time, FPoints.front().Volume}, true);
    if (Time >= FPoints.back().Time)
        return AddPoint({Time, FPoints.back().Volume}, true);
    // Time now lies strictly between the first and last points, so i stops at a valid right-hand
    // neighbour. The new point takes the volume already heard there, which leaves the curve
    // unchanged apart from rounding.
    int32_t i = 1;
    while (i < n && FPoints[size_t(i)].Time < Time)
        ++i;
    return AddPoint({Time, Interpolate(i, Time)}, true);
}

bool TVolumeMapControl::DelPoint(int32_t Index)
{
    if (Index < 0 || Index >= GetCount())
        return false;
    FPoints.erase(FPoints.begin() + Index);
    return true;
}

void TVolumeMapControl::Sort()
{
    // Insertion sort: stable, and envelopes are short and nearly sorted.
    for (size_t i = 1; i < FPoints.size(); ++i) {
        const TVolumePoint p = FPoints[i];
        size_t j = i;
        // The strict comparison keeps points of equal time in their existing order.
        while (j > 0 && FPoints[j - 1].Time > p.Time) {
            FPoints[j] = FPoints[j - 1];
            --j;
        }
        FPoints[j] = p;
    }
}

bool TVolumeMapControl::IsEqual(const TVolumeMapControl &VolumeMapControl) const
{
    if (FMaxDuration != VolumeMapControl.FMaxDuration || GetCount() != VolumeMapControl.GetCount())
        return false;
    for (size_t i = 0; i < FPoints.size(); ++i) {
        if (FPoints[i].Time != VolumeMapControl.FPoints[i].Time ||
            FPoints[i].Volume != VolumeMapControl.FPoints[i].Volume)
            return false;
    }
    return true;
}

void TVolumeMapControl::ResetLastBufferParams()
{
    FLastPoint.store(-1, std::memory_order_relaxed);
}

int32_t TVolumeMapControl::GetVolume(int64_t Time) const
{
    const int32_t n = GetCount();
    if (n == 0)
        return 100;
    if (n == 1)
        return FPoints.front().Volume;

    // One read of the cache per lookup, so another thread's lookups cannot change this one's path.
    const int32_t cached = FLastPoint.load(std::memory_order_relaxed);
    int32_t start = 0;
    bool fromCache = false;
    if (cached >= 0) {
        start = cached;
        fromCache = true;
        // The remembered index is usable only if the point before it is not later than Time;
        // otherwise the right segment may lie further left and the scan starts at 0.
        if (cached >= 1 && cached < n && FPoints[size_t(cached - 1)].Time > Time) {
            start = 0;
            fromCache = false;
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t k = start; k < n; ++k) {
            if (FPoints[size_t(k)].Time >= Time) {
                // Relaxed order is enough, since the index is only a hint that is checked again
                // before use.
                FLastPoint.store(k, std::memory_order_relaxed);
                return k == 0 ? FPoints.front().Volume : Interpolate(k, Time);
            }
        }
        // Past the last point the volume holds. Otherwise the remembered index was beyond the end,
        // for example after DelPoint, and the second pass scans from 0.
        if (Time >= FPoints.back().Time)
            return FPoints.back().Volume;
        if (!fromCache)
            break;
        start = 0;
        fromCache = false;
    }
    return FPoints.back().Volume;
}

TVolumePoint TVolumeMapControl::GetPoint(int32_t Index) const
{
    if (Index < 0 || Index >= GetCount())
        return {};
    return FPoints[size_t(Index)];
}

void TVolumeMapControl::SetPoint(int32_t Index, const TVolumePoint &Value)
{
    if (Index < 0 || Index >= GetCount())
        return;
    FPoints[size_t(Index)] = Value;
}
