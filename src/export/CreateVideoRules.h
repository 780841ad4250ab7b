#pragma once
// The rules of the older create-video dialog, apart from its windows: the quality page's bitrate,
// file size and frame-size rules, the working size its sources hand the page, the progress clock
// and the save dialog's names. Plain values in, plain values out.
#include "platform/rtl/Types.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace createvideo
{

// The quality slider's range and the bitrate's, in kbit/s.
constexpr int32_t SliderMin = 40;
constexpr int32_t SliderMax = 3200;
constexpr int32_t BitrateMin = 32;
constexpr int32_t BitrateMax = 50000;

// What the quality rule works with: the chosen size, the rate, the codec and size factors, the
// export's length and the audio bitrate (kbit/s).
struct TQualityInputs {
    int32_t Width = 0;
    int32_t Height = 0;
    float FrameRate = 25.0f;
    float CodecFactor = 1.0f;
    float SizeFactor = 1.0f;
    int64_t DurationMs = 0;
    int32_t AudioBitrate = 0;
};

// One application of the rule: the stored bitrate (clamped) and the slider position for it.
struct TQualityResult {
    int32_t Bitrate = 0;
    int32_t SliderPosition = 0;
    // The unclamped bitrate the rule found (the bitrate edit may show it).
    int32_t Unclamped = 0;
};

// From the slider's position.
std::optional<TQualityResult> BitrateFromSlider(const TQualityInputs &In, int32_t Position);
// From the bitrate edit's text ("8000 Kbit": the number before the first blank); none without a
// blank or a number.
std::optional<TQualityResult> BitrateFromText(const TQualityInputs &In, const QString &Text);
// From the file-size edit's megabytes (1 when the text is no number).
std::optional<TQualityResult> BitrateFromFileSize(const TQualityInputs &In, const QString &Text);
// Megabytes of a file of the two bitrates over the export's length.
int32_t FileSizeEstimate(int32_t VideoBitrate, int32_t AudioBitrate, int64_t DurationMs);
// The lowest bitrate the slider offers for these inputs.
int32_t MinimumBitrate(const TQualityInputs &In);

// The frame sizes the size slider offers, small to large.
struct TFrameSizeInputs {
    // The codec's size texts, small to large.
    QStringList CodecSizes;
    // The device belongs to a group that is not of the web-site section.
    bool DeviceSection = true;
    int32_t MaxW = 1920;
    int32_t MaxH = 1080;
    TPoint OriginalSize;
    // The preset's own size ("WxH").
    QString PresetSize;
    QString VideoCodec;
};
std::vector<TPoint> BuildFrameSizes(const TFrameSizeInputs &In);
// The preset's own size as the list offers it: in the film's shape when the codec's sizes are
// corrected to it (a 16:9 preset size would turn a 7:3 film into a 16:9 one), else as written.
TPoint PresetSizeOfShape(const TFrameSizeInputs &In);

// "WxH" and back; a text that is no size gives (0, 0), a single number (W, 0).
QString SizeText(TPoint Size);
TPoint ParseSize(const QString &Text);
// The H.263 encoder takes 128x96 and 176x144 only: any other size becomes 176x144.
TPoint H263FrameSize(TPoint Size, const QString &VideoCodec);
// Whether Size breaks that rule.
bool BreaksH263(TPoint Size, const QString &VideoCodec);
// The slider index for a size: the equal entry, else the one nearest in pixels; 0 for none.
int32_t NearestSizeIndex(const std::vector<TPoint> &Sizes, TPoint Size);
// A single typed width completed to the offered size of nearest width; (0, 0) for none.
TPoint CompleteWidth(const std::vector<TPoint> &Sizes, int32_t Width);
// The sample rates the Flash container takes.
int32_t FlvSampleRate(int32_t SampleRate);

// Key filters of the size edit and of the rate lists; a null character drops the key.
QChar FilterSizeKey(QChar Key);
QChar FilterRateKey(QChar Key);

// The progress page's clock, ticked once a second while the run is not paused.
struct TProgressClock {
    int32_t CountTime = 0;
    int32_t LastTime = 0;
    int32_t SaveTime = 0;
    uint32_t WaitTime = 0;
    int32_t OldProgress = 0;

    void Reset(uint32_t Now);
    // Progress is the sum of the visible gauges (0..100 each), with the prepare gauge when shown.
    void Tick(uint32_t Now, int32_t Progress, bool PrepareShown);
};

// The save dialog: the extension with one leading point (the active codec's, else the preset's),
// its filter, and the cutting tool's proposed name.
QString OutputExtension(const QString &ActiveExt, const QString &PresetExt);
QString SaveFilter(const QString &Extension, const QString &FilesText);
QString CuttingProposedName(const QString &VideoFile, const QString &CutText, const QString &Extension);

// The working size the sources hand the quality page.
// A video's size as the film shows it: the sides swapped unless it turns by 0 or 180 degrees.
TPoint RotatedSize(TPoint Size, int32_t Angle);
// The quality page's working size: the source as shown (Shown), at the project's ratio when it has
// one. The height may be odd: evened here, it would tilt the ratio that the page's sizes take.
TPoint QualityWorkingSize(TPoint Shown, TPoint ProjectRatio);
// The largest size of the project's ratio within 1920 x 1080 (the working size's ratio when the
// project's has a 0 term).
TPoint FitTo1080(TPoint Ratio, TPoint Working);
// A preset's largest size applied to the source's: the new working size and the page's limits.
struct TFitResult {
    TPoint Working;
    int32_t MaxW = 0;
    int32_t MaxH = 0;
};
TFitResult FitToPreset(const QString &SizeText, bool AMax, TPoint Working, TPoint Source);
// The export's estimated length: the slides' lengths less half of each transition between them,
// a transition never counting more than half of either neighbour.
struct TSlideLength {
    int64_t Duration = 0;
    int64_t Transition = 0;
};
int64_t EstimatedDuration(const std::vector<TSlideLength> &Slides);

} // namespace createvideo
