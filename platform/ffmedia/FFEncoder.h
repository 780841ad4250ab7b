#pragma once
// TFFEncoder: a list of transcoding tasks, each read from one or more inputs (files, or adapters named
// by their identity) and written to one output, described by ffmpeg-style option texts. Start runs
// the tasks on worker threads of their own; progress and termination are reported through events,
// delivered in the main thread unless TriggerEventInMainThread is off. The video hooks are always
// called on the worker thread.
#include "platform/ffmedia/FFTypes.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TBitmap32;
class TFFDecoder;
class TVideoPicture;

struct TInputOptions {
    QString FileName;
    QByteArray Options;
    QByteArray Presets;
    int32_t Tag = 0;
    void *Data = nullptr;
};

struct TProgressInfo {
    int32_t TaskIndex = -1;
    int32_t FileIndex = 0;
    int64_t FrameNumber = 0;
    float FPS = 0;
    float Quality = 0;
    float BitRate = 0;           // kbit/s
    int64_t CurrentSize = 0;     // bytes written
    int64_t CurrentDuration = 0; // microseconds of output
    int64_t TotalDuration = 0;   // microseconds, 0 when unknown
};

struct TTerminateInfo {
    int32_t TaskIndex = -1; // -1: every task of the run has ended
    bool Finished = false;  // ended normally
    bool Exception = false;
    QString ExceptionMsg;
};

struct THookInfo {
    int32_t TaskIndex = -1;
    TBitmap32 *Bitmap = nullptr;
    int32_t FrameNumber = 0;
    int64_t PTS = 0;       // microseconds from the start of the output
    bool Update = true;    // the picture goes on as changed in Bitmap
    bool StopHook = false; // no more calls of this hook for the task
    // With TFFEncoder::HookPicture, a raw output's decoded picture when it has the hook picture's
    // size: Bitmap is then filled only by FillBitmap (false when the conversion failed).
    const TVideoPicture *Picture = nullptr;
    std::function<bool()> FillBitmap;
};

// An audio frame as an input gave it, before any conversion; called on the worker thread.
struct TAudioHookInfo {
    int32_t TaskIndex = -1;
    int64_t PTS = 0; // microseconds from the start of the output
    const AVFrame *Frame = nullptr;
    int32_t SampleFormat = -1; // AVSampleFormat
    int32_t SampleRate = 0;
    int32_t Channels = 0;
};

struct TPreviewInfo {
    int32_t TaskIndex = -1;
    TBitmap32 *Bitmap = nullptr;
    int32_t FrameNumber = 0;
    int64_t PTS = 0;
};

// Whether the container that OutputName's extension chooses takes Source's first picture stream and
// every sound stream as they are (copied, not encoded again). Only asks; nothing is written. False with
// Reason when the source cannot be read or the container refuses a stream.
bool CanCopyStreamsInto(const QString &Source, const QString &OutputName, QString *Reason = nullptr);

// The picture options of a piece of Source written from a cut into the container OutputName's
// extension chooses. A container with edit lists takes the picture copied: its list hides the lead-in
// from the key frame before the cut. Elsewhere a copy would show that lead-in, so the picture is coded
// again with Source's codec and picture format at its own times, and *Coded is set; a codec that no encoder
// here writes stays copied.
QString CutPictureOptions(const QString &Source, const QString &OutputName, bool *Coded = nullptr);

class TFFEncoder
{
public:
    TFFEncoder();
    ~TFFEncoder(); // stops and joins every worker
    TFFEncoder(const TFFEncoder &) = delete;
    TFFEncoder &operator=(const TFFEncoder &) = delete;

    // The libraries are linked into the program.
    bool AVLibLoaded() const { return true; }
    bool LoadAVLib(const QString &) { return true; }
    void DisableFPUExceptions() {}

    // A task reading Input; its index, or -1 with LastErrMsg.
    int32_t AddTask(const QString &Input, const TInputOptions &Options = TInputOptions());
    // A further input of a task; the input's number in the task, or -1.
    int32_t AddInput(int32_t TaskIndex, const QString &Input, const TInputOptions &Options = TInputOptions());
    // The task's output: a file, or a frame output adapter's name with "-f rawrgb". TaskIndex, or -1.
    int32_t SetOutput(int32_t TaskIndex, const QString &Output, const TOutputOptions &Options);
    bool RemoveTask(int32_t TaskIndex);
    void ClearTasks();
    int32_t TasksCount() const;

    // Runs the tasks, TaskCount at once (at least one). False when running already or nothing to do.
    bool Start(int32_t TaskCount = 1);
    // A task that reads a capture device ("pulse", "alsa", "lavfi" …) goes on reading while paused and
    // drops what it captures; its output then goes on where it stopped.
    void Pause();
    void Resume();
    // Ends the run; with Wait the workers are joined before it returns.
    void Stop(bool Wait = true);
    bool Working() const;
    bool Paused() const;
    // How the last run ended, as its every-task end event tells it, given once: to whichever of
    // its readers asks first, so that two threads judging one end cannot both act on it. Empty
    // while running, before a run and once taken.
    std::optional<TTerminateInfo> TakeRunEnd();

    QString LastErrMsg() const;
    int32_t Tag = 0;
    bool TriggerEventInMainThread = true;
    int32_t ProgressInterval = 500; // milliseconds
    bool PreviewBitmap() const { return FPreviewBitmap; }
    void SetPreviewBitmap(bool Value) { FPreviewBitmap = Value; }
    int32_t PreviewInterval = 1000; // milliseconds
    // A raw output's hook is offered the decoded picture before its conversion (THookInfo::Picture).
    bool HookPicture = false;
    // A decoder for probing inputs before tasks are built.
    TFFDecoder &Decoder();

    std::function<void(TFFEncoder *Sender, const TProgressInfo &Info)> OnProgress;
    std::function<void(TFFEncoder *Sender, const TTerminateInfo &Info)> OnTerminate;
    std::function<void(TFFEncoder *Sender, THookInfo *Info)> OnVideoInputHook;
    std::function<void(TFFEncoder *Sender, THookInfo *Info)> OnVideoOutputHook;
    std::function<void(TFFEncoder *Sender, const TPreviewInfo &Info)> OnPreviewBitmap;
    std::function<void(TFFEncoder *Sender, const TAudioHookInfo &Info)> OnAudioInputHook;

    struct TState;
    struct TTask;

private:
    friend struct TState;
    std::shared_ptr<TState> FState;
    bool FPreviewBitmap = false;
    std::unique_ptr<TFFDecoder> FDecoder;
};
