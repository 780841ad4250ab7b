#pragma once
// Playing a video-based transition's clip in step with the two-second preview, without a window.
#include <QString>
#include <cstdint>

struct TVideoTransitionPlayback {
    double Speed = 1.0;   // the clip's length over two seconds
    int32_t SyncType = 0; // 2 when the speed is not 1
    int32_t FrameDrop = 0;
};

// For a clip lasting DurationUs microseconds.
TVideoTransitionPlayback VideoTransitionPlayback(int64_t DurationUs);
// The scale filter for the preview's first picture width: "scale=w=<w8>:h=-1", w8 the width
// rounded up to a multiple of 8.
QString VideoTransitionScaleFilter(int32_t PictureWidth);
// Where a step to Percent (0..100) seeks: the clip's length less one frame, that percentage of it.
int64_t VideoTransitionSeekTarget(int64_t DurationUs, double FrameDelaySeconds, int32_t Percent);
// The preview's progress (0..100) from the clip's position.
int32_t VideoTransitionPercent(int64_t PositionUs, int64_t DurationUs);
