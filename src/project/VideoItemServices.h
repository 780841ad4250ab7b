#pragma once
// What storyboard items take from the effect stack, the censor areas, the decoder factory and the
// main window. Those libraries sit above the project model, so the item reaches them through this
// table, filled once at start (InstallVideoItemServices in VideoItemServicesBinding.h). Unfilled
// entries answer as an item without effects, censors or media would.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>
#include <functional>

class TBitmap32;
class TCensors;
class TCensorArea;

// The raw answers of the decoder for one source; the item turns them into its fields.
struct TVideoProbe {
    // Asked of the caller: whether to run the (slow) interlace check on a file.
    bool WantInterlace = true;
    int32_t InterlacedAnswer = -1;
    int32_t AudioStreamCount = 0;
    int32_t VideoStreamCount = 0;
    // The first video stream's information with its fallbacks and rotation metadata.
    int64_t InfoDurationScaled = 0; // us
    int64_t InfoStartTimeScaled = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t FrameRateNum = 0;
    int32_t FrameRateDen = 0;
    int32_t MetaAngleRotate = 0;
    // The first video and audio streams as the decoder lists them (false when absent).
    bool HasFirstVideo = false;
    int64_t FirstVideoDurationScaled = 0;
    int64_t FirstVideoStartTimeScaled = 0;
    bool HasFirstAudio = false;
    int64_t FirstAudioDurationScaled = 0;
    int64_t FirstAudioStartTimeScaled = 0;
    int64_t FileDuration = 0; // us
    // The stream's display aspect (numerator, denominator) when the decoder reports one.
    bool HasDAR = false;
    TPoint DAR{0, 0};
};

// What an item's effect stack shows on its slide.
struct TItemEffectIcons {
    // An enabled effect other than a rotation, a flip or curves.
    bool Effect = false;
    bool Rotate = false;
    // Enabled curves count as an improvement.
    bool Curves = false;
    bool AutoLevels = false;
};

// Loads an effect stack text into one effect manager (an empty text clears it) and reads its icons.
using TItemEffectIconsReader = std::function<TItemEffectIcons(const QString &EffectsData)>;

struct TVideoItemServices {
    // Rotation sum and flips of an effect stack text.
    std::function<int32_t(const QString &EffectsData, bool &HFlip, bool &VFlip)> EffectsAngle;
    // The stack text after SetAngleRotate.
    std::function<QString(const QString &EffectsData, int32_t Angle)> EffectsSetAngle;

    // Applies the stack to Bitmap. DisableImageEffects drops the user's image effects first
    // (rotation and flips stay); IgnoreFlips skips the flip effects, whose states go to HFlip, VFlip.
    std::function<void(const QString &EffectsData, TBitmap32 &Bitmap, bool DisableImageEffects,
                       bool IgnoreFlips, bool &HFlip, bool &VFlip)>
        ApplyEffects;

    // Censor lists: made, freed and edited by the effects library.
    std::function<TCensors *()> NewCensors;
    std::function<void(TCensors *)> FreeCensors;
    std::function<void(TCensors &)> ClearCensors;
    std::function<TCensorArea *(TCensors &)> AddCensorship;
    std::function<int32_t(TCensorArea &)> AddKeyPoint;
    std::function<void(TCensorArea &)> ClearKeyPoints;
    std::function<void(TCensorArea &, int32_t)> DeleteKeyPoint;
    std::function<int32_t(const TCensors &)> CensorAreaCount;
    // To becomes a copy of From, areas and key points included.
    std::function<void(TCensors &To, const TCensors &From)> AssignCensors;

    // Opens Source (a file, or a DVD title for Dvd) and reports what it holds; false when no decoder
    // serves it or it does not open.
    std::function<bool(const QString &Source, bool Dvd, TVideoProbe &Probe)> ProbeVideo;
    // The frame at PositionUs into Bitmap (sized to the stream when the file opens).
    std::function<bool(const QString &FileName, int64_t PositionUs, TBitmap32 &Bitmap,
                       const QString &Filters)>
        DecodeFrame;

    // A reader with an effect manager of its own, for one run of work (a project load).
    std::function<TItemEffectIconsReader()> NewEffectIconsReader;

    // Kind 0: the optical drive holding the disc labelled Name (its index, its device in Drive);
    // other kinds: 0 when Name is an existing folder. -1 when nothing matches.
    std::function<int32_t(int32_t Kind, const QString &Name, QString &Drive)> FindDvdDrive;

    // The project aspect as width / height.
    std::function<double()> ProjectAspect;
};

// The process-wide table.
TVideoItemServices &VideoItemServices();
