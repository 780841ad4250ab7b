/*
 * Turns the quality page's inputs into a bitrate, a frame size and a length by plain arithmetic,
 * with no state outside the progress clock. The three bitrate entries each compute kbit/s their
 * own way and meet in one clamping step, which also gives the slider position. Frame sizes run
 * from text through parsing, reshaping to the film's ratio and limit checks into a list that is
 * then searched by size or width. The clock must be reset before its first tick, since each
 * estimate measures from the time stored there.
 */
#include "src/export/CreateVideoRules.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace createvideo
{

namespace
{

// Halves go to the even neighbour, as the rules were written.
int64_t RoundE(double Value)
{
    // Converting NaN or an infinity to an integer is undefined, so these become 0.
    if (!std::isfinite(Value))
        return 0;
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int64_t(std::nearbyint(Value));
}

// Guards the divisions in the bitrate formulas; a NaN rate or factor fails the comparisons too.
bool Usable(const TQualityInputs &In)
{
    return In.Width > 0 && In.Height > 0 && In.FrameRate > 0 && In.CodecFactor > 0 && In.SizeFactor > 0;
}

// The inverse of the formula in BitrateFromSlider: bits per pixel and frame, scaled by the two
// factors. 4608 kbit/s at 1280x720, 25 fps and factors of 1 gives 0.2, which Finish turns into
// slider position 2000 - 1111 = 889.
double QualityOf(const TQualityInputs &In, int32_t Bitrate)
{
    return double(Bitrate) * 1000.0 / (double(In.Width) * In.Height) / In.FrameRate * In.CodecFactor *
           In.SizeFactor;
}

// K is the unclamped bitrate and -1 stands for no result. A given Position is kept as it is, so a
// slider being dragged is not moved by rounding; without one it is derived from Q.
std::optional<TQualityResult> Finish(int32_t K, double Q, std::optional<int32_t> Position)
{
    if (K == -1)
        return std::nullopt;
    TQualityResult result;
    result.Unclamped = K;
    result.Bitrate = K <= BitrateMin ? BitrateMin : K >= BitrateMax ? BitrateMax : K;
    result.SliderPosition =
        Position ? *Position
                 : int32_t(std::clamp<int64_t>(RoundE(Q * 10000.0 - 1111.0), SliderMin, SliderMax));
    return result;
}

// The whole trimmed text must be a number that fits 32 bits: "12a" gives Default, not 12.
int32_t IntOr(const QString &Text, int32_t Default)
{
    bool ok = false;
    const int32_t value = Text.trimmed().toInt(&ok);
    return ok ? value : Default;
}

bool Near(TPoint A, TPoint B)
{
    return std::abs(A.X - B.X) < 8 && std::abs(A.Y - B.Y) < 8;
}

} // namespace

std::optional<TQualityResult> BitrateFromSlider(const TQualityInputs &In, int32_t Position)
{
    if (!Usable(In))
        return std::nullopt;
    // Clamped first, so q stays within 0.1151 to 0.4311 and the result reports the position really
    // used.
    const int32_t position = std::clamp(Position, SliderMin, SliderMax);
    const double q = (position + 1111) / 10000.0;
    const int64_t bits = RoundE(q * In.Width * In.Height * In.FrameRate / In.CodecFactor / In.SizeFactor);
    // The division drops the fraction of a kbit, and the cap comes before the cast so that a huge
    // frame cannot wrap the bitrate.
    return Finish(int32_t(std::min<int64_t>(bits / 1000, INT32_MAX)), q, position);
}

std::optional<TQualityResult> BitrateFromText(const TQualityInputs &In, const QString &Text)
{
    // The blank is required: "8000 Kbit" gives 8000, while "8000" alone gives nothing.
    const int32_t blank = Text.indexOf(QLatin1Char(' '));
    if (blank < 0 || !Usable(In))
        return std::nullopt;
    bool ok = false;
    const int32_t k = Text.left(blank).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return Finish(k, QualityOf(In, k), std::nullopt);
}

std::optional<TQualityResult> BitrateFromFileSize(const TQualityInputs &In, const QString &Text)
{
    if (!Usable(In) || In.DurationMs <= 0)
        return std::nullopt;
    const int32_t megabytes = IntOr(Text, 1);
    // 8388608 is the number of bits in a megabyte of 1024 x 1024 bytes. 100 MB over 600 s allows
    // 1398 kbit/s in total; 128 of audio leaves 1270 for video.
    const int64_t k =
        RoundE(double(megabytes) * 8388608.0 / (double(In.DurationMs) / 1000.0) / 1000.0) - In.AudioBitrate;
    const int32_t k32 = int32_t(std::clamp<int64_t>(k, INT32_MIN, INT32_MAX));
    return Finish(k32, QualityOf(In, k32), std::nullopt);
}

// Reverses BitrateFromFileSize: 1270 + 128 kbit/s over 600 s comes back as 100 MB. The sum is
// taken in double, so two large bitrates cannot overflow.
int32_t FileSizeEstimate(int32_t VideoBitrate, int32_t AudioBitrate, int64_t DurationMs)
{
    return int32_t(
        RoundE((double(VideoBitrate) + AudioBitrate) * 1000.0 * (double(DurationMs) / 1000.0) / 8388608.0));
}

int32_t MinimumBitrate(const TQualityInputs &In)
{
    if (!Usable(In))
        return BitrateMin;
    // The same formula as BitrateFromSlider at the lowest position: 0.1151 at 1280x720 and 25 fps
    // gives 2651 kbit/s.
    const float q0 = float(SliderMin + 1111) / 10000.0f;
    return int32_t(RoundE(double(q0) * In.Width * In.Height * In.FrameRate / In.CodecFactor / In.SizeFactor) /
                   1000);
}

QString SizeText(TPoint Size)
{
    return QStringLiteral("%1x%2").arg(Size.X).arg(Size.Y);
}

// Each side is read by itself, so "x480" gives (0, 480); callers that need a full size must test
// both sides.
TPoint ParseSize(const QString &Text)
{
    const QString text = Text.trimmed();
    const int32_t x = text.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
    if (x < 0)
        return {IntOr(text, 0), 0};
    return {IntOr(text.left(x), 0), IntOr(text.mid(x + 1), 0)};
}

bool BreaksH263(TPoint Size, const QString &VideoCodec)
{
    return VideoCodec == QLatin1String("h263") &&
           !((Size.X == 128 || Size.X == 176) && (Size.Y == 96 || Size.Y == 144));
}

TPoint H263FrameSize(TPoint Size, const QString &VideoCodec)
{
    return BreaksH263(Size, VideoCodec) ? TPoint{176, 144} : Size;
}

namespace
{

// The largest size of Shape's ratio within MaxW x MaxH, both sides multiples of 4 as the corrected
// sizes are; the maximum itself when it has no room or Shape no height.
TPoint LargestOfShape(TPoint Shape, int32_t MaxW, int32_t MaxH)
{
    if (Shape.X <= 0 || Shape.Y <= 0 || MaxW < 32 || MaxH < 32)
        return TPoint{MaxW, MaxH};
    const auto mult4 = [](double V) { return int32_t(RoundE(V / 4.0) * 4); };
    // The full width is tried first, then the full height. Within 1920x1080 a 4:3 shape would be
    // 1440 high, so it becomes 1440x1080; a 7:3 shape fits at once as 1920x824.
    TPoint size{MaxW, mult4(double(MaxW) * Shape.Y / Shape.X)};
    if (size.Y > MaxH)
        size = TPoint{mult4(double(MaxH) * Shape.X / Shape.Y), MaxH};
    // Rounding to 4 can step past a maximum that is no multiple of 4, and an extreme shape can
    // leave a side under 32.
    if (size.X > MaxW || size.Y > MaxH || size.X < 32 || size.Y < 32)
        return TPoint{MaxW, MaxH};
    return size;
}

} // namespace

TPoint PresetSizeOfShape(const TFrameSizeInputs &In)
{
    TPoint size = ParseSize(In.PresetSize);
    // A codec with three sizes or fewer is taken to have fixed sizes, so the shape correction is
    // skipped, here as in BuildFrameSizes.
    if (size.X < 32 || size.Y < 32 || In.CodecSizes.size() <= 3 || In.OriginalSize.X <= 0 ||
        In.OriginalSize.Y <= 0)
        return size;
    // Given as the codec's sizes are: the height kept, the width from the film's shape.
    if (In.DeviceSection)
        size.Y = int32_t(RoundE(size.Y / 4.0) * 4);
    // For a 2560x1080 film a preset of 1280x720 becomes 1708x720; with MaxW at 1280 that is too
    // wide and 1280x540 replaces it.
    size.X = int32_t(RoundE(double(size.Y) * In.OriginalSize.X / In.OriginalSize.Y / 4.0) * 4);
    const TPoint largest = LargestOfShape(In.OriginalSize, In.MaxW, In.MaxH);
    if ((In.MaxW > 0 && size.X > In.MaxW) || (In.MaxH > 0 && size.Y > In.MaxH))
        size = largest;
    return size;
}

// Works in three stages: the codec's sizes are reshaped and filtered, the preset's size is
// inserted, and the maximum closes the list where it is still needed. The order matters, as the
// last stage looks at what the first two left.
std::vector<TPoint> BuildFrameSizes(const TFrameSizeInputs &In)
{
    std::vector<TPoint> sizes;
    const bool correct = In.CodecSizes.size() > 3 && In.OriginalSize.Y > 0;
    // The largest size offered keeps the shape the other sizes are given: the maximum itself would
    // turn a 7:3 or 4:3 film into a 16:9 one at the last step.
    const TPoint max = correct ? LargestOfShape(In.OriginalSize, In.MaxW, In.MaxH) : TPoint{In.MaxW, In.MaxH};
    bool maxPresent = false;
    for (const QString &text : In.CodecSizes) {
        TPoint size = ParseSize(text);
        if (size.X < 32 || size.Y < 32)
            continue;
        if (In.DeviceSection) {
            if (correct) {
                size.Y = int32_t(RoundE(size.Y / 4.0) * 4);
                size.X = int32_t(RoundE(double(size.Y) * In.OriginalSize.X / In.OriginalSize.Y / 4.0) * 4);
            }
            // In the device section a limit of 0 means no limit; the other branch makes no such
            // exception.
            if ((In.MaxW != 0 && size.X > In.MaxW) || (In.MaxH != 0 && size.Y > In.MaxH))
                continue;
        } else {
            if (correct)
                size.X = int32_t(RoundE(double(size.Y) * In.OriginalSize.X / In.OriginalSize.Y / 4.0) * 4);
            if (size.X > In.MaxW || size.Y > In.MaxH)
                continue;
        }
        // Reshaping can make different codec sizes equal: for a 16:9 film 640x480 and 854x480 both
        // become 852x480. The first one stays.
        if (std::any_of(sizes.begin(), sizes.end(), [size](TPoint S) { return Near(S, size); }))
            continue;
        sizes.push_back(size);
        maxPresent = maxPresent || size == max;
    }

    // The preset's own size joins the list in its place, in the film's shape as the others.
    const TPoint preset = PresetSizeOfShape(In);
    if (preset.X >= 32 && preset.Y >= 32) {
        int32_t insertAfter = -1;
        bool present = false;
        // The preset goes after the last entry that exceeds it on neither side, so 960x540 lands
        // between 640x360 and 1280x720. An entry within 8 pixels on both sides already stands for
        // it.
        for (size_t i = 0; i < sizes.size(); ++i) {
            if (sizes[i].X <= preset.X && sizes[i].Y <= preset.Y)
                insertAfter = int32_t(i);
            if (Near(sizes[i], preset))
                present = true;
        }
        if (!present) {
            if (insertAfter < 0)
                sizes.push_back(preset);
            else
                sizes.insert(sizes.begin() + insertAfter + 1, preset);
            maxPresent = maxPresent || preset == max;
        }
    }

    // An empty list still gets one entry, so the result is never empty. Otherwise the maximum is
    // added only if it is larger than the last entry on both sides, and not for h263, whose sizes
    // are fixed.
    if (sizes.empty())
        sizes.push_back(max);
    else if (!maxPresent && In.VideoCodec != QLatin1String("h263") && sizes.back().X < max.X &&
             sizes.back().Y < max.Y)
        sizes.push_back(max);
    return sizes;
}

int32_t NearestSizeIndex(const std::vector<TPoint> &Sizes, TPoint Size)
{
    // The exact match goes first because 480x640 has as many pixels as 640x480 and could win the
    // search below.
    for (size_t i = 0; i < Sizes.size(); ++i)
        if (Sizes[i] == Size)
            return int32_t(i);
    // On a tie the earlier entry wins. An empty list also gives 0, so the caller must check for
    // entries before indexing.
    int32_t best = 0;
    int64_t bestDiff = INT64_MAX;
    const int64_t pixels = int64_t(Size.X) * Size.Y;
    for (size_t i = 0; i < Sizes.size(); ++i) {
        const int64_t diff = std::llabs(int64_t(Sizes[i].X) * Sizes[i].Y - pixels);
        if (diff < bestDiff) {
            bestDiff = diff;
            best = int32_t(i);
        }
    }
    return best;
}

// Only widths are compared, and the earlier entry wins a tie: 1000 between 960 and 1040 gives 960.
TPoint CompleteWidth(const std::vector<TPoint> &Sizes, int32_t Width)
{
    TPoint best;
    int32_t bestDiff = INT32_MAX;
    for (const TPoint &size : Sizes)
        if (std::abs(size.X - Width) < bestDiff) {
            bestDiff = std::abs(size.X - Width);
            best = size;
        }
    return best;
}

// The bounds belong to the lower rate: 32000 becomes 22050 and 48000 becomes 44100.
int32_t FlvSampleRate(int32_t SampleRate)
{
    if (SampleRate <= 20000)
        return 11025;
    if (SampleRate <= 35000)
        return 22050;
    return 44100;
}

QChar FilterSizeKey(QChar Key)
{
    // Character 8 is backspace; dropping it would stop the user from deleting.
    if (Key == QChar(8) || Key.isDigit() || Key == QLatin1Char('x') || Key == QLatin1Char('X') ||
        Key == QLatin1Char('*'))
        return Key;
    // The letters on the x key of a Cyrillic layout.
    if (Key == QChar(0x0425) || Key == QChar(0x0427) || Key == QChar(0x0445) || Key == QChar(0x0447))
        return QLatin1Char('x');
    return QChar();
}

QChar FilterRateKey(QChar Key)
{
    if (Key == QChar(8) || (Key >= QLatin1Char('0') && Key <= QLatin1Char('9')))
        return Key;
    // Both decimal signs become a point, so the edit holds a single form whatever the keyboard
    // layout.
    if (Key == QLatin1Char(',') || Key == QLatin1Char('.'))
        return QLatin1Char('.');
    return QChar();
}

void TProgressClock::Reset(uint32_t Now)
{
    CountTime = 0;
    WaitTime = Now;
    LastTime = 0;
    OldProgress = 0;
    SaveTime = 0;
}

// LastTime counts down by one per tick between estimates. A new estimate is made only on a fifth
// tick, and only if the progress has changed since the last one.
void TProgressClock::Tick(uint32_t Now, int32_t Progress, bool PrepareShown)
{
    CountTime += 1;
    LastTime -= 1;
    const int32_t full = PrepareShown ? 300 : 200;
    if (Progress != OldProgress && CountTime % 5 == 0) {
        SaveTime = LastTime;
        // The points left times the seconds since the last estimate: 150 points and 5000 ms give
        // 750. The unsigned subtraction stays right when the millisecond counter wraps, and 64
        // bits hold the product.
        LastTime = int32_t(int64_t(full - Progress) * int64_t(Now - WaitTime) / 1000);
        WaitTime = Now;
        OldProgress = Progress;
    }
    // A countdown that has run out falls back to the value saved before the last estimate, never
    // below 0.
    if (LastTime < 1)
        LastTime = SaveTime < 0 ? 0 : SaveTime;
}

QString OutputExtension(const QString &ActiveExt, const QString &PresetExt)
{
    QString ext = ActiveExt.isEmpty() ? PresetExt : ActiveExt;
    ext.remove(QLatin1Char('.'));
    return ext.isEmpty() ? QString() : QLatin1Char('.') + ext;
}

QString SaveFilter(const QString &Extension, const QString &FilesText)
{
    // Expects the form OutputExtension returns, since the first character is cut off: ".mp4" with
    // "files" gives "MP4 files |*.mp4".
    return Extension.mid(1).toUpper() + QLatin1Char(' ') + FilesText + QStringLiteral(" |*") + Extension;
}

QString CuttingProposedName(const QString &VideoFile, const QString &CutText, const QString &Extension)
{
    // Only the last suffix is dropped, so "a.b.avi" keeps "a.b".
    return QFileInfo(VideoFile).completeBaseName() + CutText + QStringLiteral("#XX") + Extension;
}

TPoint RotatedSize(TPoint Size, int32_t Angle)
{
    // The remainder of a negative angle is negative in C++; adding 360 turns -90 into 270, which
    // swaps the sides.
    const int32_t a = ((Angle % 360) + 360) % 360;
    return a == 0 || a == 180 ? Size : TPoint{Size.Y, Size.X};
}

TPoint QualityWorkingSize(TPoint Shown, TPoint ProjectRatio)
{
    // The width is kept and the height recomputed: 1440x1080 in a 16:9 project becomes 1440x810.
    if (ProjectRatio.X > 0 && ProjectRatio.Y > 0)
        return {Shown.X, int32_t(RoundE(double(Shown.X) / ProjectRatio.X * ProjectRatio.Y))};
    return Shown;
}

TPoint FitTo1080(TPoint Ratio, TPoint Working)
{
    const bool ratio = Ratio.X != 0 && Ratio.Y != 0;
    // The working size is needed only without a ratio; this test keeps its sides from being zero
    // divisors below.
    if (!ratio && (Working.X <= 0 || Working.Y <= 0))
        return {1920, 1080};
    int32_t w = 1920;
    int32_t h = int32_t(ratio ? RoundE(1920.0 / Ratio.X * Ratio.Y) : RoundE(1920.0 / Working.X * Working.Y));
    // Full width is tried first: 4:3 would give 1920x1440, so the height is fixed at 1080 and the
    // width becomes 1440.
    if (h > 1080) {
        h = 1080;
        w = int32_t(ratio ? RoundE(double(Ratio.X) * 1080 / Ratio.Y)
                          : RoundE(double(Working.X) * 1080 / Working.Y));
    }
    return {w, h};
}

// A side that cannot be read from SizeText falls back to the same side of Working. With AMax the
// preset's width is the limit and the source size stands unless it is too large. Without it the
// width follows the preset's ratio: "1280x720" and a 640x480 source give 853x480, with MaxW 853
// and MaxH 720.
TFitResult FitToPreset(const QString &SizeText, bool AMax, TPoint Working, TPoint Source)
{
    const int32_t x = SizeText.indexOf(QLatin1Char('x'));
    const int32_t w = x < 0 ? Working.X : IntOr(SizeText.left(x), Working.X);
    const int32_t h = x < 0 ? Working.Y : IntOr(SizeText.mid(x + 1), Working.Y);
    TFitResult result;
    result.Working = Source;
    if (AMax) {
        result.MaxW = w;
    } else {
        if (result.Working.Y > h)
            result.Working = {w, h};
        else if (h > 0)
            result.Working.X = int32_t(RoundE(double(result.Working.Y) / h * w));
        result.MaxW = result.Working.X;
    }
    result.MaxH = h;
    // With AMax this is the only place where an oversized source is brought down to the preset.
    if (h < result.Working.Y || w < result.Working.X)
        result.Working = {w, h};
    return result;
}

int64_t EstimatedDuration(const std::vector<TSlideLength> &Slides)
{
    int64_t total = 0;
    for (size_t i = 0; i < Slides.size(); ++i) {
        total += Slides[i].Duration;
        // The last slide has no neighbour to blend into, so its transition is ignored and the read
        // of i + 1 below stays in range.
        if (i + 1 == Slides.size())
            break;
        // Slides of 5000 and 1200 with a transition of 2000 lose min(1000, 2500, 600) = 600, which
        // gives 5600.
        int64_t t = RoundE(Slides[i].Transition / 2.0);
        t = std::min(t, RoundE(Slides[i].Duration / 2.0));
        t = std::min(t, RoundE(Slides[i + 1].Duration / 2.0));
        total -= t;
    }
    return std::max<int64_t>(total, 0);
}

} // namespace createvideo
