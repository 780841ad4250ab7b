#pragma once
// Volume envelope: (time in ms, volume in percent) points joined by straight lines.
#include <atomic>
#include <cstdint>
#include <vector>

struct TVolumePoint {
    int64_t Time = 0;
    int32_t Volume = 100;
};

using TVolumePoints = std::vector<TVolumePoint>;

class TVolumeMapControl
{
public:
    TVolumeMapControl();
    ~TVolumeMapControl();
    TVolumeMapControl(const TVolumeMapControl &) = delete;
    TVolumeMapControl &operator=(const TVolumeMapControl &) = delete;

    void Clear();
    void Assign(const TVolumeMapControl *VolumeMapControl);
    // Refuses a negative time (-1); otherwise returns the position the point was appended at.
    int32_t AddPoint(const TVolumePoint &Point, bool SortAfter);
    // A point at Time that keeps the curve's present shape.
    int32_t AddDefPoint(int64_t Time);
    bool DelPoint(int32_t Index);
    // Stable ascending sort by time.
    void Sort();
    bool IsEqual(const TVolumeMapControl &VolumeMapControl) const;
    void ResetLastBufferParams();
    // Safe to call from the audio thread while the main thread reads the same envelope: the
    // cached index is only a starting hint and is validated before use.
    int32_t GetVolume(int64_t Time) const;

    TVolumePoint GetPoint(int32_t Index) const;
    void SetPoint(int32_t Index, const TVolumePoint &Value);
    TVolumePoint Points(int32_t Index) const { return GetPoint(Index); }
    int32_t GetCount() const { return static_cast<int32_t>(FPoints.size()); }
    int32_t Count() const { return GetCount(); }
    int64_t MaxDuration() const { return FMaxDuration; }
    void SetMaxDuration(int64_t Value) { FMaxDuration = Value; }

private:
    int32_t Interpolate(int32_t k, int64_t Time) const;

    TVolumePoints FPoints;
    int64_t FMaxDuration = 2147483647;
    mutable std::atomic<int32_t> FLastPoint{-1};
};
