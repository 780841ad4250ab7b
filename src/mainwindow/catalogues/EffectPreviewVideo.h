#pragma once
// The effect preview video: up to 15 seconds of one clip, at 30 frames a second and at most
// 1280 x 720, with an effect stack applied, written to an MPEG-4 file in a Matroska container. A
// still picture is painted frame by frame through the encoder's frame input; any other clip is
// decoded by the encoder itself, which crops, flips, turns and scales it, and each frame is then
// finished in the output hook. Window-free: the effects page shows the progress and the result.
#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TBitmap32;
class TFFEncoder;
class TFrameInputAdapter;
class TVideoEffectsManager;

struct TEffectPreviewSource {
    // A still picture (painted), else a file the encoder decodes.
    bool Still = false;
    // The decoded file; for a still, the picture (Picture takes precedence when set).
    QString File;
    QImage Picture;
    // The source's size (before turning).
    int32_t Width = 0;
    int32_t Height = 0;
    // The clip's cut on the source, milliseconds; the preview covers at most 15 s of it.
    int64_t CutBeginMs = 0;
    int64_t CutEndMs = 0;
    bool Crop = false;
    int32_t CropX = 0, CropY = 0, CropW = 0, CropH = 0;
    // Drawn over every frame, fitted and centred (the clip's visible layers); none when null.
    QImage Layers;
};

class TEffectPreviewVideo
{
public:
    // Stack is copied: the caller's stack may change while the video is made.
    TEffectPreviewVideo(const TEffectPreviewSource &Source, const TVideoEffectsManager &Stack,
                        const QString &OutputFile);
    // Stops the encoder (joined) if it still runs.
    ~TEffectPreviewVideo();
    TEffectPreviewVideo(const TEffectPreviewVideo &) = delete;
    TEffectPreviewVideo &operator=(const TEffectPreviewVideo &) = delete;

    // The frame size and the encoder's option texts (also shown to tests).
    int32_t FrameWidth() const { return FFrameWidth; }
    int32_t FrameHeight() const { return FFrameHeight; }
    QString InputOptions() const;
    QString OutputOptions() const;

    // Starts the encoder; false (with LastError) when it cannot be set up.
    bool Start();
    // The encoder's progress (0..100) and its end, on the window's thread.
    std::function<void(int32_t Percent)> OnProgress;
    std::function<void()> OnEnded;
    bool Ended() const { return FEnded; }
    // Whether the encoder reported an error, and its message.
    bool Failed() const { return FFailed; }
    QString LastError() const;
    // Stops the encoder (joined) and removes the partial file.
    void Cancel();
    // Frames painted or finished so far (without a hook, as the encoder last reported them).
    int32_t Frames() const { return FFrames; }
    const QString &OutputFile() const { return FOutputFile; }

private:
    void PrepareStill();
    int32_t ReadStillFrame(TBitmap32 &Canvas, int64_t TimeStamp);
    void FinishFrame(TBitmap32 &Frame, int64_t PTS);

    TEffectPreviewSource FSource;
    std::unique_ptr<TVideoEffectsManager> FStack;
    QString FOutputFile;
    int32_t FAngle = 0;
    bool FFlipH = false, FFlipV = false;
    int32_t FFrameWidth = 0, FFrameHeight = 0;
    // The size the effects are prepared for; only the encoder's thread changes it once running.
    int32_t FHookWidth = 0, FHookHeight = 0;
    // Whether the encoder's frames pass through FinishFrame; set before the encoder starts.
    bool FHooked = false;
    std::unique_ptr<TBitmap32> FStill;
    std::unique_ptr<TBitmap32> FWork;
    QImage FLayersScaled;
    std::unique_ptr<TFrameInputAdapter> FInput;
    std::unique_ptr<TFFEncoder> FEncoder;
    std::atomic<int32_t> FFrames{0};
    std::atomic<bool> FEnded{false};
    std::atomic<bool> FFailed{false};
    mutable std::mutex FLock; // FError
    QString FError;
};
