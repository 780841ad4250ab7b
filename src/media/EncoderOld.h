#pragma once
// TEncoderOld and TFOA_Old: the encoder and the frame-output adapter of the flat media library as
// objects. All work happens in the library; these hold its handle and the event handlers. Events come
// on the library's worker threads with the library's own object as Sender.
#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>

struct THookInfo;
struct TProgressInfo;
struct TTerminateInfo;
struct TOldInputOptions;
struct TOldOutputOptions;
struct TOutputFrameInfo;

using TTerminateEvent = std::function<void(void *Sender, const TTerminateInfo &ATerminateInfo)>;
using TEncVideoHookEvent = std::function<void(void *Sender, THookInfo *AHookInfo)>;
using TEncProgressEvent = std::function<void(void *Sender, TProgressInfo *AProgressInfo)>;
using TOldNotifyEvent = std::function<void(void *Sender)>;
using TWriteFrameEvent = std::function<void(void *Sender, TOutputFrameInfo *AFrameInfo)>;

class TEncoderOld
{
public:
    TEncoderOld();
    ~TEncoderOld();
    TEncoderOld(const TEncoderOld &) = delete;
    TEncoderOld &operator=(const TEncoderOld &) = delete;

    // The library's encoder handle (null without the library).
    void *Encoder() const { return FEncoder; }

    bool AVLibLoaded();
    bool LoadAVLib(const QString &Path, bool AAutoLoadSDL);
    // The task index, or -1.
    int32_t AddTask(const QString &AFileName, TOldInputOptions *AOptions);
    int32_t AddTask(const QString &AFileName, const QString &AExtOptions);
    bool AddInputFile(int32_t ATaskIndex, const QString &AFileName, TOldInputOptions *AOptions);
    bool AddInputFile(int32_t ATaskIndex, const QString &AFileName, const QString &AExtOptions);
    // An output name "a=<FOA handle>;" sends the task's pictures to that frame-output adapter.
    bool SetOutputFile(int32_t ATaskIndex, const QString &AFileName, TOldOutputOptions *AOptions);
    bool SetOutputFile(int32_t ATaskIndex, const QString &AFileName, const QString &AExtOptions);
    void RemoveTask(int32_t ATaskIndex);
    void ClearTasks();
    void Start(int32_t AThreadCount);
    void Stop(bool AWaitForStop);
    void Pause();
    void Resume();
    bool Paused();
    bool Working();
    QString LastErrMsg();

    int32_t tag();
    void Settag(int32_t Value);
    int32_t TasksCount();

    TTerminateEvent OnTerminate() const
    {
        std::lock_guard<std::mutex> L(FLock);
        return FOnTerminate;
    }
    void SetOnTerminate(TTerminateEvent Value);
    TEncVideoHookEvent OnVideoOutputHook() const
    {
        std::lock_guard<std::mutex> L(FLock);
        return FOnOutputVideoHook;
    }
    void SetOnVideoOutputHook(TEncVideoHookEvent Value);
    TEncProgressEvent OnProgress() const
    {
        std::lock_guard<std::mutex> L(FLock);
        return FOnProgress;
    }
    void SetOnProgress(TEncProgressEvent Value);

private:
    // Handlers are read on the library's threads while the owner may replace them.
    mutable std::mutex FLock;
    void *FEncoder = nullptr;
    TTerminateEvent FOnTerminate;
    TEncVideoHookEvent FOnOutputVideoHook;
    TEncProgressEvent FOnProgress;
};

// The tag of the library encoder that raised an event; the smallest Int32 without the library.
int32_t OldEncoderGetTag(void *Handle);

class TFOA_Old
{
public:
    TFOA_Old();
    ~TFOA_Old();
    TFOA_Old(const TFOA_Old &) = delete;
    TFOA_Old &operator=(const TFOA_Old &) = delete;

    void *FOA() const { return FFOA; }
    // The output name that sends an encoder task here.
    QString OutputName() const;

    TOldNotifyEvent OnWriteHeader() const
    {
        std::lock_guard<std::mutex> L(FLock);
        return FOnWriteHeader;
    }
    void SetOnWriteHeader(TOldNotifyEvent Value);
    TWriteFrameEvent OnWriteFrame() const
    {
        std::lock_guard<std::mutex> L(FLock);
        return FOnWriteFrame;
    }
    void SetOnWriteFrame(TWriteFrameEvent Value);
    TOldNotifyEvent OnWriteClose() const
    {
        std::lock_guard<std::mutex> L(FLock);
        return FOnWriteClose;
    }
    void SetOnWriteClose(TOldNotifyEvent Value);

private:
    mutable std::mutex FLock;
    void *FFOA = nullptr;
    TOldNotifyEvent FOnWriteHeader;
    TOldNotifyEvent FOnWriteClose;
    TWriteFrameEvent FOnWriteFrame;
};
