/*
 * Turns the media library's flat function table into two objects, each holding one handle from
 * constructor to destructor. The wrappers test an entry point in OldMediaLib before calling it and
 * otherwise do nothing or return a fallback such as -1, false or an empty string. Events travel
 * the other way: a setter stores the handler under FLock and registers a thunk with the object's
 * address, and the thunk casts that address back, copies the handler and calls it. To receive a
 * task's pictures, pass the adapter's OutputName to SetOutputFile.
 */
#include "src/media/EncoderOld.h"

#include "platform/rtl/Exceptions.h"
#include "src/foundation/ProgramConsts.h"
#include "src/media/OldMediaLibrary.h"

#include <climits>
#include <vector>

namespace
{

// The pointer borrows the string's own zero-terminated buffer. It stays good only while S lives
// unchanged, so use it within the call it is passed to and do not store it.
const char16_t *Utf16(const QString &S)
{
    return reinterpret_cast<const char16_t *>(S.utf16());
}

// The handlers live in the object; the library gets the object's address with a code pointer that
// reads them.
void TerminateThunk(void *Data, void *Sender, const TTerminateInfo *Info)
{
    // The cast fits because SetOnTerminate registers its own this as Data. A void * carries no
    // type to check, so a thunk must be registered only by the class it casts to.
    const auto *E = static_cast<const TEncoderOld *>(Data);
    // H is a copy taken under FLock, and the lock is free again when it runs. A handler may
    // therefore replace itself without deadlock, but a call under way can still finish with the
    // old handler after the setter has returned. A null Info is dropped because the handler takes
    // a reference.
    if (auto H = E->OnTerminate(); H && Info)
        H(Sender, *Info);
}

void HookThunk(void *Data, void *Sender, THookInfo *Info)
{
    const auto *E = static_cast<const TEncoderOld *>(Data);
    if (auto H = E->OnVideoOutputHook())
        H(Sender, Info);
}

void ProgressThunk(void *Data, void *Sender, TProgressInfo *Info)
{
    const auto *E = static_cast<const TEncoderOld *>(Data);
    if (auto H = E->OnProgress())
        H(Sender, Info);
}

void HeaderThunk(void *Data, void *Sender)
{
    const auto *F = static_cast<const TFOA_Old *>(Data);
    if (auto H = F->OnWriteHeader())
        H(Sender);
}

void CloseThunk(void *Data, void *Sender)
{
    const auto *F = static_cast<const TFOA_Old *>(Data);
    if (auto H = F->OnWriteClose())
        H(Sender);
}

void FrameThunk(void *Data, void *Sender, TOutputFrameInfo *Info)
{
    const auto *F = static_cast<const TFOA_Old *>(Data);
    if (auto H = F->OnWriteFrame())
        H(Sender, Info);
}

} // namespace

TEncoderOld::TEncoderOld()
{
    if (OldMediaLib.Encoder_Create)
        FEncoder = OldMediaLib.Encoder_Create(Utf16(ProgramFolder));
}

// The free runs in the body because members are destroyed after it: FLock and the handlers still
// exist for a thunk that runs while the workers stop.
TEncoderOld::~TEncoderOld()
{
    // Freeing stops the workers first, so no event reaches this object afterwards.
    if (FEncoder && OldMediaLib.Encoder_Free)
        OldMediaLib.Encoder_Free(&FEncoder);
    FEncoder = nullptr;
}

bool TEncoderOld::AVLibLoaded()
{
    return OldMediaLib.Encoder_AVLibLoaded && OldMediaLib.Encoder_AVLibLoaded(FEncoder);
}

bool TEncoderOld::LoadAVLib(const QString &, bool)
{
    return true;
}

int32_t TEncoderOld::AddTask(const QString &AFileName, TOldInputOptions *AOptions)
{
    if (!FEncoder || !OldMediaLib.Encoder_AddTask)
        return -1;
    return OldMediaLib.Encoder_AddTask(&FEncoder, Utf16(AFileName), AOptions);
}

int32_t TEncoderOld::AddTask(const QString &AFileName, const QString &AExtOptions)
{
    if (!FEncoder || !OldMediaLib.Encoder_AddTaskE)
        return -1;
    return OldMediaLib.Encoder_AddTaskE(&FEncoder, Utf16(AFileName), Utf16(AExtOptions));
}

bool TEncoderOld::AddInputFile(int32_t ATaskIndex, const QString &AFileName, TOldInputOptions *AOptions)
{
    return FEncoder && OldMediaLib.Encoder_AddInputFile &&
           OldMediaLib.Encoder_AddInputFile(&FEncoder, ATaskIndex, Utf16(AFileName), AOptions);
}

bool TEncoderOld::AddInputFile(int32_t ATaskIndex, const QString &AFileName, const QString &AExtOptions)
{
    return FEncoder && OldMediaLib.Encoder_AddInputFileE &&
           OldMediaLib.Encoder_AddInputFileE(&FEncoder, ATaskIndex, Utf16(AFileName), Utf16(AExtOptions));
}

bool TEncoderOld::SetOutputFile(int32_t ATaskIndex, const QString &AFileName, TOldOutputOptions *AOptions)
{
    return FEncoder && OldMediaLib.Encoder_SetOutputFile &&
           OldMediaLib.Encoder_SetOutputFile(&FEncoder, ATaskIndex, Utf16(AFileName), AOptions);
}

bool TEncoderOld::SetOutputFile(int32_t ATaskIndex, const QString &AFileName, const QString &AExtOptions)
{
    return FEncoder && OldMediaLib.Encoder_SetOutputFileE &&
           OldMediaLib.Encoder_SetOutputFileE(&FEncoder, ATaskIndex, Utf16(AFileName), Utf16(AExtOptions));
}

void TEncoderOld::RemoveTask(int32_t ATaskIndex)
{
    if (FEncoder && OldMediaLib.Encoder_RemoveTask)
        OldMediaLib.Encoder_RemoveTask(&FEncoder, ATaskIndex);
}

void TEncoderOld::ClearTasks()
{
    if (OldMediaLib.Encoder_ClearTasks)
        OldMediaLib.Encoder_ClearTasks(&FEncoder);
}

void TEncoderOld::Start(int32_t AThreadCount)
{
    if (FEncoder && OldMediaLib.Encoder_Start)
        OldMediaLib.Encoder_Start(&FEncoder, AThreadCount);
}

void TEncoderOld::Stop(bool AWaitForStop)
{
    if (OldMediaLib.Encoder_Stop)
        OldMediaLib.Encoder_Stop(&FEncoder, AWaitForStop);
}

void TEncoderOld::Pause()
{
    try {
        if (FEncoder && OldMediaLib.Encoder_Pause)
            OldMediaLib.Encoder_Pause(&FEncoder);
    } catch (...) {
        LogSwallowedException("TEncoderOld.Pause");
    }
}

void TEncoderOld::Resume()
{
    try {
        if (FEncoder && OldMediaLib.Encoder_Resume)
            OldMediaLib.Encoder_Resume(&FEncoder);
    } catch (...) {
        LogSwallowedException("TEncoderOld.Resume");
    }
}

// False can mean running, no encoder, a missing entry point or a logged exception, so it does not
// prove that encoding goes on.
bool TEncoderOld::Paused()
{
    try {
        return FEncoder && OldMediaLib.Encoder_Paused && OldMediaLib.Encoder_Paused(&FEncoder);
    } catch (...) {
        LogSwallowedException("TEncoderOld.Paused");
        return false;
    }
}

bool TEncoderOld::Working()
{
    try {
        return FEncoder && OldMediaLib.Encoder_Working && OldMediaLib.Encoder_Working(&FEncoder);
    } catch (...) {
        LogSwallowedException("TEncoderOld.Working");
        return false;
    }
}

// Asks twice: the first call passes a null buffer to learn the size, the second fills a buffer of
// that size. A failure or an empty message gives an empty string.
QString TEncoderOld::LastErrMsg()
{
    try {
        auto Entry = OldMediaLib.Encoder_LastErrMsg;
        int32_t Size = 0;
        if (!Entry || !Entry(FEncoder, nullptr, &Size) || Size <= 0)
            return QString();
        std::vector<char> Buf(static_cast<size_t>(Size));
        int32_t Size2 = Size;
        if (!Entry(FEncoder, Buf.data(), &Size2))
            return QString();
        // The message may change between the two calls, so the length is capped at the buffer:
        // with Size 40, a second answer of 25 reads 25 bytes and one of 60 reads 40.
        return QString::fromLocal8Bit(Buf.data(), std::min(Size, Size2));
    } catch (...) {
        LogSwallowedException("TEncoderOld.LastErrMsg");
        return QString();
    }
}

int32_t TEncoderOld::tag()
{
    return OldMediaLib.Encoder_GetTag ? OldMediaLib.Encoder_GetTag(&FEncoder) : -1;
}

void TEncoderOld::Settag(int32_t Value)
{
    if (OldMediaLib.Encoder_SetTag)
        OldMediaLib.Encoder_SetTag(&FEncoder, Value);
}

int32_t TEncoderOld::TasksCount()
{
    return OldMediaLib.Encoder_GetTasksCount ? OldMediaLib.Encoder_GetTasksCount(&FEncoder) : -1;
}

// The handler is stored before the thunk is registered, so an event that arrives at once already
// finds it. When clearing, an event that comes in between finds an empty function and the thunk
// drops it.
void TEncoderOld::SetOnTerminate(TTerminateEvent Value)
{
    bool Set = false;
    {
        std::lock_guard<std::mutex> L(FLock);
        FOnTerminate = std::move(Value);
        Set = bool(FOnTerminate);
    }
    // FLock is released by now. If the library waited here for a worker inside a thunk, that
    // worker could still take the lock in OnTerminate and finish.
    if (OldMediaLib.Encoder_SetTerminateEvent) {
        const TOldTerminateMethod M{Set ? TerminateThunk : nullptr, this};
        OldMediaLib.Encoder_SetTerminateEvent(&FEncoder, &M);
    }
}

void TEncoderOld::SetOnVideoOutputHook(TEncVideoHookEvent Value)
{
    bool Set = false;
    {
        std::lock_guard<std::mutex> L(FLock);
        FOnOutputVideoHook = std::move(Value);
        Set = bool(FOnOutputVideoHook);
    }
    if (OldMediaLib.Encoder_SetVideoOutputHookEvent) {
        const TOldVideoHookMethod M{Set ? HookThunk : nullptr, this};
        OldMediaLib.Encoder_SetVideoOutputHookEvent(&FEncoder, &M);
    }
}

void TEncoderOld::SetOnProgress(TEncProgressEvent Value)
{
    bool Set = false;
    {
        std::lock_guard<std::mutex> L(FLock);
        FOnProgress = std::move(Value);
        Set = bool(FOnProgress);
    }
    if (OldMediaLib.Encoder_SetProgressEvent) {
        const TOldProgressMethod M{Set ? ProgressThunk : nullptr, this};
        OldMediaLib.Encoder_SetProgressEvent(&FEncoder, &M);
    }
}

// Handle is a by-value parameter, so the library gets the address of this local copy and the
// caller's variable cannot change. The fallback differs from the -1 of TEncoderOld::tag.
int32_t OldEncoderGetTag(void *Handle)
{
    if (!OldMediaLib.Encoder_GetTag)
        return INT32_MIN;
    return OldMediaLib.Encoder_GetTag(&Handle);
}

TFOA_Old::TFOA_Old()
{
    if (OldMediaLib.FOA_Create)
        FFOA = OldMediaLib.FOA_Create(Utf16(ProgramFolder));
}

TFOA_Old::~TFOA_Old()
{
    if (FFOA && OldMediaLib.FOA_Free)
        OldMediaLib.FOA_Free(&FFOA);
    FFOA = nullptr;
}

QString TFOA_Old::OutputName() const
{
    // The handle is written as a decimal number: one at address 0x1000 gives "a=4096;". The text
    // does not keep the adapter alive, so this object must outlast the tasks that write to that
    // name.
    return QStringLiteral("a=%1;").arg(quintptr(FFOA));
}

void TFOA_Old::SetOnWriteHeader(TOldNotifyEvent Value)
{
    bool Set = false;
    {
        std::lock_guard<std::mutex> L(FLock);
        FOnWriteHeader = std::move(Value);
        Set = bool(FOnWriteHeader);
    }
    if (OldMediaLib.FOA_SetWriteHeaderEvent) {
        const TOldNotifyMethod M{Set ? HeaderThunk : nullptr, this};
        OldMediaLib.FOA_SetWriteHeaderEvent(&FFOA, &M);
    }
}

void TFOA_Old::SetOnWriteFrame(TWriteFrameEvent Value)
{
    bool Set = false;
    {
        std::lock_guard<std::mutex> L(FLock);
        FOnWriteFrame = std::move(Value);
        Set = bool(FOnWriteFrame);
    }
    if (OldMediaLib.FOA_SetWriteFrameEvent) {
        const TOldWriteFrameMethod M{Set ? FrameThunk : nullptr, this};
        OldMediaLib.FOA_SetWriteFrameEvent(&FFOA, &M);
    }
}

void TFOA_Old::SetOnWriteClose(TOldNotifyEvent Value)
{
    bool Set = false;
    {
        std::lock_guard<std::mutex> L(FLock);
        FOnWriteClose = std::move(Value);
        Set = bool(FOnWriteClose);
    }
    if (OldMediaLib.FOA_SetWriteCloseEvent) {
        // CloseThunk and HeaderThunk share one signature, so mixing them up would compile and
        // report a close as a header.
        const TOldNotifyMethod M{Set ? CloseThunk : nullptr, this};
        OldMediaLib.FOA_SetWriteCloseEvent(&FFOA, &M);
    }
}
