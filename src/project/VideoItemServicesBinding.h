/*
 * Connects the table's entries to the effects and decoder classes through small lambdas. Effect
 * calls build a new manager each time, so no stack carries over between them; the icon reader is
 * the exception and keeps one for its lifetime. Decoder calls open their source, copy plain values
 * out and close it, so items never hold a decoder.
 */
#pragma once
// Fills the storyboard items' service table from the effects library and the media engine. Header
// only: it is compiled into the start code of a library that links both (the project model itself
// does not), which calls InstallVideoItemServices once before items are made.
#include "platform/gr32/Bitmap32.h"
#include "src/effects/Censors.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/media/DecoderCustom.h"
#include "src/media/DecoderFactory.h"
#include "src/media/DvdSources.h"
#include "src/project/ItemPreviewsBinding.h"
#include "src/project/VideoItemServices.h"

#include <functional>
#include <memory>

// Calling it again replaces the entries. Without an argument ProjectAspect stays empty, and
// calling an empty std::function throws, so its users must test it first.
inline void InstallVideoItemServices(std::function<double()> ProjectAspect = {})
{
    TVideoItemServices &S = VideoItemServices();

    S.EffectsAngle = [](const QString &EffectsData, bool &HFlip, bool &VFlip) {
        TVideoEffectsManager M;
        M.VideoOverlayEffectPlayerFlag = false;
        // Only the system effects: the tool buttons ask this for every selected clip several times a
        // second while playing, and reading the image effects (curves above all) costs too much.
        M.LoadSysEffectsFromString(EffectsData);
        // A stack without a flip effect gives a null pointer, which counts as not flipped.
        HFlip = M.FlipHEffect() && M.FlipHEffect()->Enabled;
        VFlip = M.FlipVEffect() && M.FlipVEffect()->Enabled;
        return M.GetAngleRotate();
    };
    S.EffectsSetAngle = [](const QString &EffectsData, int32_t Angle) {
        TVideoEffectsManager M;
        M.VideoOverlayEffectPlayerFlag = false;
        // An empty text skips the load, so the angle is set on a new, empty stack.
        if (!EffectsData.isEmpty())
            M.LoadFromString(EffectsData, true, false);
        M.SetAngleRotate(Angle);
        return M.SaveToString();
    };
    S.ApplyEffects = [](const QString &EffectsData, TBitmap32 &Bitmap, bool DisableImageEffects,
                        bool IgnoreFlips, bool &HFlip, bool &VFlip) {
        TVideoEffectsManager M;
        M.VideoOverlayEffectPlayerFlag = false;
        M.LoadFromString(EffectsData, true, false);
        // The flip states are read before anything is cleared or painted, so the caller gets them
        // even for an empty bitmap.
        HFlip = M.FlipHEffect() && M.FlipHEffect()->Enabled;
        VFlip = M.FlipVEffect() && M.FlipVEffect()->Enabled;
        // Must be set before OnOutputPaint. A caller that passes true flips the bitmap itself from
        // HFlip and VFlip, as the photo preview does.
        M.IgnoreFlip = IgnoreFlips;
        if (DisableImageEffects)
            M.ClearImageEffects();
        if (!Bitmap.Empty())
            M.OnOutputPaint(Bitmap, false);
    };

    // The list is returned as a raw pointer that the caller owns and must give back through
    // FreeCensors.
    S.NewCensors = [] { return new TCensors(); };
    S.FreeCensors = [](TCensors *C) { delete C; };
    S.ClearCensors = [](TCensors &C) { C.Clear(); };
    // AddCensorship yields an index, which is turned into the area itself here.
    S.AddCensorship = [](TCensors &C) { return C.GetCensorArea(C.AddCensorship()); };
    S.AddKeyPoint = [](TCensorArea &A) { return A.AddKeyPoint(); };
    S.ClearKeyPoints = [](TCensorArea &A) { A.ClearAll(); };
    S.DeleteKeyPoint = [](TCensorArea &A, int32_t Index) { A.Delete(Index); };
    S.CensorAreaCount = [](const TCensors &C) { return C.Count(); };
    S.AssignCensors = [](TCensors &To, const TCensors &From) { To.Assign(From); };

    // Fields that can't be read keep the values the caller put in P. The interlace check is run
    // even when no decoder is found or the source doesn't open, but not for a DVD.
    S.ProbeVideo = [](const QString &Source, bool Dvd, TVideoProbe &P) {
        std::unique_ptr<TDecoderCustom> D = CreateDecoderForFile(Source);
        if (!D) {
            if (!Dvd && P.WantInterlace)
                P.InterlacedAnswer = FFLibIsInterlaced(Source, 20);
            return false;
        }
        const bool Opened = DecoderLoadFile(Source, D.get());
        if (Opened) {
            int32_t Rotate = 0;
            // A DVD isn't asked for rotation, so its angle stays 0.
            const TVideoStreamInfo Info = GetDecoderVideoStreamInfo(D.get(), Dvd ? nullptr : &Rotate);
            P.MetaAngleRotate = Rotate;
            P.InfoDurationScaled = Info.DurationScaled;
            P.InfoStartTimeScaled = Info.StartTimeScaled;
            P.Width = Info.Width;
            P.Height = Info.Height;
            P.FrameRateNum = Info.FrameRate.num;
            P.FrameRateDen = Info.FrameRate.den;
            P.AudioStreamCount = DecoderAudioStreamCount(D.get());
            P.VideoStreamCount = DecoderVideoStreamCount(D.get());
            // A negative index means that there is no such stream; its Has flag is then left as it
            // was.
            if (D->FirstVideoStreamIndex() >= 0) {
                const TVideoStreamInfo V = D->FirstVideoStreamInfo();
                P.HasFirstVideo = true;
                P.FirstVideoDurationScaled = V.DurationScaled;
                P.FirstVideoStartTimeScaled = V.StartTimeScaled;
            }
            if (D->FirstAudioStreamIndex() >= 0) {
                const TAudioStreamInfo A = D->FirstAudioStreamInfo();
                P.HasFirstAudio = true;
                P.FirstAudioDurationScaled = A.DurationScaled;
                P.FirstAudioStartTimeScaled = A.StartTimeScaled;
            }
            P.FileDuration = D->FileStreamInfo().Duration;
            TPoint PAR, DAR;
            P.HasDAR = GetDecoderAspectRatios(D.get(), PAR, DAR);
            if (P.HasDAR)
                P.DAR = DAR;
        }
        // The check decodes from the decoder already open, after the facts above are read.
        if (!Dvd && P.WantInterlace)
            P.InterlacedAnswer =
                Opened ? DecoderIsInterlaced(D.get(), Source, 20) : FFLibIsInterlaced(Source, 20);
        // Closed only now, because the interlace check above still uses the open decoder.
        D->CloseFile();
        return Opened;
    };
    S.DecodeFrame = [](const QString &FileName, int64_t PositionUs, TBitmap32 &Bitmap,
                       const QString &Filters) {
        std::unique_ptr<TBitmap32> Frame;
        const bool Ok = DecodeFrameToBitmap(FileName, PositionUs, Frame, Filters);
        // Without a frame, Bitmap keeps its old contents, so callers should go by the result.
        if (Frame)
            Bitmap.Assign(*Frame);
        return Ok;
    };
    S.NewEffectIconsReader = []() -> TItemEffectIconsReader {
        // Shared, because std::function needs a target that can be copied; copies of a reader use
        // the same manager.
        auto M = std::make_shared<TVideoEffectsManager>();
        M->VideoOverlayEffectPlayerFlag = false;
        return [M](const QString &EffectsData) { return LoadItemEffectIcons(*M, EffectsData); };
    };
    S.FindDvdDrive = [](int32_t Kind, const QString &Name, QString &Drive) {
        const int32_t Index = FindDriveByVolumeLabel(Kind, Name);
        // Drive is filled only for kind 0 with an index inside the list, and emptied otherwise,
        // while the index is returned as found.
        Drive =
            Kind == 0 && Index >= 0 && Index < OpticalDriveList.size() ? OpticalDriveList[Index] : QString();
        return Index;
    };
    S.ProjectAspect = std::move(ProjectAspect);
}
