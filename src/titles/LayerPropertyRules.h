#pragma once
// The layer property pages' rules that need no window: the animation browsers' file lists and
// their items' animations, the animation durations, the text shadow from its bars, the picture
// sound from its volume bar and the colour values typed into their edits.
#include "src/timeline/LayerTrack.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>

// Order of two icon files by the number their name (without extension) reads as; a name that is
// no number counts as the largest. Negative, 0 or positive.
int32_t CompareFilesByNumericTitle(const QString &A, const QString &B);

// The icon names of an animation browser: Files (".png" names) in numeric order, then "n.png" for
// every n from the count of Files up to HighestIndex.
QStringList AnimationBrowserNames(QStringList Files, int32_t HighestIndex);

// The name shown under an animation browser's item Item (In: an appearance, else a disappearance),
// in the loaded language; empty past the last animation.
QString AnimationItemName(int32_t Item, bool In);
// The built-in names of the appearing and the vanishing animations, by list item; the language
// file may replace them.
std::span<const char16_t *const> AnimationInNames();
std::span<const char16_t *const> AnimationOutNames();

// The animation set an in-browser item stands for (Text: the text browser, with letter-by-letter
// as its last item); none for item 0, an item without animation or one outside the browser.
std::optional<TLayerAnimation> AnimationInOfItem(int32_t Item, bool Text);
std::optional<TLayerAnimation> AnimationOutOfItem(int32_t Item);

// In-animations that leave no room for an out-animation: choosing one resets the out-browser.
bool AnimationInResetsOut(int32_t Item);

// The duration edits' range in seconds.
inline constexpr double kAnimTimeMin = 0.1;
inline constexpr double kAnimTimeMax = 10800;

// The milliseconds stored for a typed duration: at least the minimum, at most the maximum less
// the other side's minimum when the other side animates (else the maximum), cut to whole ms.
int64_t AnimTimeFromEdit(double Seconds, bool OtherAnimates);

// The other side's time once this side holds ThisMs of a layer LayerMs long: shortened to what is
// left (at least the minimum) when both do not fit, none when they fit.
std::optional<int64_t> ShortenedOtherAnimTime(int64_t LayerMs, int64_t ThisMs, int64_t OtherMs);

// A duration edit's arrow click: Down a step less (at least the minimum); Up from below the
// minimum to the minimum, else a step more (at most the maximum).
double AnimTimeArrowStep(double Value, bool Up);

// The soft shadow of a text layer from the four bars of its page.
struct TTextShadowValues {
    float Smooth = 0;
    float Angle = 0;
    float Size = 0;
    float Transparent = 0;
};
TTextShadowValues TextShadowFromBars(int32_t Smooth, int32_t SmoothMax, int32_t Angle, int32_t Size,
                                     int32_t Strength);

// A picture's video sound from its volume bar (0..1000, 500 is unchanged).
struct TClipartVolume {
    int32_t AudioVolume = 0; // 0..128
    double GainVolume = 1;   // 1 = unchanged, up to 6
    double Percent = 100;    // what the percentage edit shows
};
TClipartVolume ClipartVolumeFromBar(int32_t Position);
// The bar position of a typed percentage (taken at most 600).
int32_t ClipartVolumeBarFromPercent(double Percent);

// A colour value typed into its edit: within -100..100, rounded to the nearest integer.
int32_t QualityValueFromEdit(double Value);
