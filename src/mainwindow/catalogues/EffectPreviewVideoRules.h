#pragma once
// The effect preview video's sizes and encoder texts, without a window.
#include <QString>
#include <cstdint>

// The output frame: the source kept in aspect within 1280 x 720.
void LimitPreviewFrame(int32_t &Width, int32_t &Height);

struct TPreviewFilterInput {
    bool Crop = false;
    int32_t CropX = 0, CropY = 0, CropW = 0, CropH = 0;
    bool FlipH = false;
    bool FlipV = false;
    int32_t Angle = 0; // degrees: 90 and -90 turn the picture
    int32_t OutWidth = 0;
    int32_t OutHeight = 0;
};

// The output's " -vf "…"" text: crop, flips and turn joined by ", ", the scale to the output
// size, and with a crop the display aspect of the output.
QString PreviewFilterOption(const TPreviewFilterInput &In);

// The longest preview, microseconds.
inline constexpr int64_t kPreviewLengthUs = 15000000;
// The cut's start as an input option ("-ss 4.000"), empty for a cut starting at 0.
QString PreviewStartOption(int64_t CutBeginMs);
// The output's length option: the cut's length, at most 15 s ("  -t 00:00:06.000 ").
QString PreviewLengthOption(int64_t CutBeginMs, int64_t CutEndMs);
// The preview's length in microseconds for a cut.
int64_t PreviewLengthUs(int64_t CutBeginMs, int64_t CutEndMs);

// Whether a photo frame at PtsUs is rendered: 30 per second below 15 s, so 450 frames.
inline bool PreviewPhotoFrameWanted(int64_t PtsUs)
{
    return PtsUs >= 0 && PtsUs < kPreviewLengthUs;
}

// The progress bar (0..100): photos against 15 s (TotalUs <= 0), a video clip against the smaller
// of the total and the clip's duration (ClipDurationMs > 0), otherwise against the total.
int32_t PreviewProgressPercent(int64_t CurrentUs, int64_t TotalUs, int64_t ClipDurationMs);
