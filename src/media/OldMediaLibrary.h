#pragma once
// The flat media library of the older back end: decoders, encoders and frame-output adapters behind
// plain functions with opaque handles and fixed-layout records, built on the same media layer as the
// rest of the engine ("opendvd:" names included). The program reaches it only through the entry table
// OldMediaLib, which BindOldMediaLibrary fills and UnloadOldMediaLibrary empties again.
#include "platform/ffmedia/FFTypes.h"

#include <cstddef>
#include <cstdint>

struct THookInfo;
struct TProgressInfo;
struct TTerminateInfo;
struct TOldInputOptions;
struct TOldOutputOptions;
class TBitmap32;
class TMessageReceiver;

// A length byte and up to 255 single-byte characters.
struct TShortStringOld {
    uint8_t Length = 0;
    char Chars[255] = {};
};
static_assert(sizeof(TShortStringOld) == 256);

struct TVideoStreamInfoOld {
    TShortStringOld Language;
    TShortStringOld CodecName;
    int64_t StartTime = 0;
    int64_t StartTimeScaled = 0;
    int64_t Duration = 0;
    int64_t DurationScaled = 0;
    int32_t BitRate = 0;
    int32_t Height = 0;
    int32_t Width = 0;
    double AspectRatio = 0;
    int16_t PixFmt = 0;
    int32_t FrameRateNum = 0;
    int32_t FrameRateDen = 0;
};
static_assert(offsetof(TVideoStreamInfoOld, AspectRatio) == 560 &&
              offsetof(TVideoStreamInfoOld, FrameRateNum) == 572);

struct TAudioStreamInfoOld {
    TShortStringOld Language;
    TShortStringOld CodecName;
    int64_t StartTime = 0;
    int64_t StartTimeScaled = 0;
    int64_t Duration = 0;
    int64_t DurationScaled = 0;
    int32_t BitRate = 0;
    int32_t Channels = 0;
    int32_t SampleRate = 0;
    int8_t SampleFormat = 0;
};
static_assert(offsetof(TAudioStreamInfoOld, SampleFormat) == 556);

struct TFrameInfoOld {
    int32_t PixFmt = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t IsKeyFrame = 0;
    int32_t PictureType = 0;
    int64_t PTS = 0;
    int64_t OriginalDTS = 0;
    int64_t OriginalPTS = 0;
    int32_t StreamIndex = 0;
    int64_t Position = 0;
    uint8_t Ready = 0;
    uint8_t *Buffer = nullptr;
    int32_t Size = 0;
};
static_assert(offsetof(TFrameInfoOld, PTS) == 24 && offsetof(TFrameInfoOld, Buffer) == 72);

// The six texts are 8-bit strings made with malloc that the receiver owns and frees with free.
struct TFileStreamInfoOld {
    int64_t StartTime = 0;
    int64_t Duration = 0;
    int32_t BitRate = 0;
    int64_t TimeStamp = 0;
    int32_t Year = 0;
    int32_t Track = 0;
    char *Title = nullptr;
    char *Author = nullptr;
    char *Copyright = nullptr;
    char *Comment = nullptr;
    char *Album = nullptr;
    char *Genre = nullptr;
};
static_assert(sizeof(TFileStreamInfoOld) == 88);

// UTF-16 texts made with malloc that the receiver owns and frees with free.
struct TSubtitleStreamInfoOld {
    char16_t *Language = nullptr;
    char16_t *CodecName = nullptr;
};

// What a frame-output adapter reports for each frame of its task.
struct TOutputFrameInfo {
    void *FormatContext = nullptr; // the output container, null for picture outputs
    int32_t PixelFormat = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t FrameNumber = 0;
    void *Packet = nullptr;        // the encoded frame, null for picture outputs
    const uint8_t *Bits = nullptr; // picture outputs: the 32-bit picture, rows top-down
};

// An event handler: its code and the object it belongs to. Sender is the library's own object.
template <typename TCode> struct TOldMethod {
    TCode Code = nullptr;
    void *Data = nullptr;
};
using TOldTerminateMethod = TOldMethod<void (*)(void *Data, void *Sender, const TTerminateInfo *Info)>;
using TOldVideoHookMethod = TOldMethod<void (*)(void *Data, void *Sender, THookInfo *Info)>;
using TOldProgressMethod = TOldMethod<void (*)(void *Data, void *Sender, TProgressInfo *Info)>;
using TOldNotifyMethod = TOldMethod<void (*)(void *Data, void *Sender)>;
using TOldWriteFrameMethod = TOldMethod<void (*)(void *Data, void *Sender, TOutputFrameInfo *Info)>;
// Player events. The picture of the video hook belongs to the player and is valid during the call; a
// handler that changed it sets *AUpdate.
using TOldFileOpenMethod =
    TOldMethod<void (*)(void *Data, void *Sender, int64_t ADuration, int32_t AFrameWidth,
                        int32_t AFrameHeight, int32_t *AScreenWidth, int32_t *AScreenHeight)>;
using TOldPlayerHookMethod =
    TOldMethod<void (*)(void *Data, void *Sender, TBitmap32 *ABitmap, int64_t APTS, bool *AUpdate)>;
using TOldPlayStateMethod = TOldMethod<void (*)(void *Data, void *Sender, TPlayState APlayState)>;
using TOldPositionMethod = TOldMethod<void (*)(void *Data, void *Sender, int64_t APTS)>;

// The entries of the library; an empty entry answers the caller's neutral value.
struct TOldMediaLibrary {
    void *(*Decoder_Create)(const char16_t *ProgramFolder) = nullptr;
    void (*Decoder_Free)(void **H) = nullptr;
    bool (*Decoder_AVLibLoaded)(void *H) = nullptr;
    bool (*Decoder_LoadFile)(void *H, const char16_t *FileName) = nullptr;
    void (*Decoder_CloseFile)(void *H) = nullptr;
    bool (*Decoder_FileName)(void *H, char *Buffer, int32_t *Size) = nullptr;
    bool (*Decoder_ForceFormat)(void *H, char *Buffer, int32_t *Size) = nullptr;
    bool (*Decoder_FileStreamInfo)(void *H, TFileStreamInfoOld *Info, int32_t Size) = nullptr;
    bool (*Decoder_FormatName)(void *H, char *Buffer, int32_t *Size) = nullptr;
    int32_t (*Decoder_VideoStreamCount)(void *H) = nullptr;
    int32_t (*Decoder_FirstVideoStreamIndex)(void *H) = nullptr;
    bool (*Decoder_VideoStreamInfo)(void *H, TVideoStreamInfoOld *Info, int32_t Index) = nullptr;
    int32_t (*Decoder_AudioStreamCount)(void *H) = nullptr;
    int32_t (*Decoder_FirstAudioStreamIndex)(void *H) = nullptr;
    bool (*Decoder_AudioStreamInfo)(void *H, TAudioStreamInfoOld *Info, int32_t Index) = nullptr;
    int32_t (*Decoder_SubtitleStreamCount)(void *H) = nullptr;
    int32_t (*Decoder_FirstSubtitleStreamIndex)(void *H) = nullptr;
    bool (*Decoder_SubtitleStreamInfo)(void *H, TSubtitleStreamInfoOld *Info, int32_t Index) = nullptr;
    bool (*Decoder_Decode)(void *H, int32_t StreamIndex) = nullptr;
    bool (*Decoder_DecodePTS)(void *H, int32_t StreamIndex, int64_t PTS) = nullptr;
    bool (*Decoder_Seek)(void *H, int64_t PTS, uint8_t SeekFlags) = nullptr;
    bool (*Decoder_CopyToBitmap)(void *H, void *Buffer, int64_t *Size) = nullptr;
    bool (*Decoder_CopyToBitmapPTS)(void *H, void *Buffer, int64_t *Size, int64_t PTS) = nullptr;
    bool (*Decoder_GetFrameInfo)(void *H, TFrameInfoOld *Info) = nullptr;
    bool (*Decoder_FileInfoText)(void *H, char *Buffer, int32_t *Size) = nullptr;
    const void *(*Decoder_GetBitmapPtr)(void *H) = nullptr;
    void *(*Decoder_FileHandle)(void *H) = nullptr;
    int32_t (*Decoder_GetBitmapBitsPixel)(void *H) = nullptr;
    void (*Decoder_SetBitmapBitsPixel)(void *H, int32_t Value) = nullptr;

    // Players play onto the window given to Player_Open when it shows pictures (a video surface), else
    // only to the video hook. Times are microseconds; Player_SeekB moves by a number of seconds.
    void *(*Player_Create)() = nullptr;
    void (*Player_Free)(void **H) = nullptr;
    void (*Player_UnloadSDLLib)(void *H) = nullptr;
    void (*Player_SetFileOpenEvent)(void *H, const TOldFileOpenMethod *Method) = nullptr;
    void (*Player_SetOpenFailedEvent)(void *H, const TOldNotifyMethod *Method) = nullptr;
    void (*Player_SetVideoHookEvent)(void *H, const TOldPlayerHookMethod *Method) = nullptr;
    bool (*Player_AVLibLoaded)(void *H) = nullptr;
    bool (*Player_LoadAVLib)(void *H, const char16_t *Path) = nullptr;
    bool (*Player_SDLLibLoaded)(void *H) = nullptr;
    bool (*Player_LoadSDLLib)(void *H, const char16_t *Path, const char16_t *File) = nullptr;
    void (*Player_register_vf_eq)() = nullptr;
    void (*Player_register_vf_hue)() = nullptr;
    uint8_t (*Player_GetVideoDriver)(void *H) = nullptr;
    void (*Player_SetVideoDriver)(void *H, uint8_t Value) = nullptr;
    void (*Player_SetStateEvent)(void *H, const TOldPlayStateMethod *Method) = nullptr;
    int32_t (*Player_GetAudioVolume)(void *H) = nullptr;
    void (*Player_SetAudioVolume)(void *H, int32_t Value) = nullptr;
    bool (*Player_GetMute)(void *H) = nullptr;
    void (*Player_SetMute)(void *H, bool Value) = nullptr;
    bool (*Player_FileStreamInfo)(void *H, TFileStreamInfoOld *Info, int32_t Size) = nullptr;
    int64_t (*Player_CurrentPTS)(void *H) = nullptr;
    TPlayState (*Player_PlayState)(void *H) = nullptr;
    bool (*Player_GetDisableDisplay)(void *H) = nullptr;
    bool (*Player_GetDisableVideo)(void *H) = nullptr;
    bool (*Player_GetDisableAudio)(void *H) = nullptr;
    bool (*Player_GetDisableSubtitle)(void *H) = nullptr;
    void (*Player_SetDisableDisplay)(void *H, bool Value) = nullptr;
    void (*Player_SetDisableVideo)(void *H, bool Value) = nullptr;
    void (*Player_SetDisableAudio)(void *H, bool Value) = nullptr;
    void (*Player_SetDisableSubtitle)(void *H, bool Value) = nullptr;
    bool (*Player_GetVideoHook)(void *H) = nullptr;
    void (*Player_SetVideoHook)(void *H, bool Value) = nullptr;
    bool (*Player_Paused)(void *H) = nullptr;
    void (*Player_Pause)(void *H) = nullptr;
    void (*Player_TogglePause)(void *H) = nullptr;
    bool (*Player_GetDeinterlace)(void *H) = nullptr;
    void (*Player_SetDeinterlace)(void *H, bool Value) = nullptr;
    void (*Player_Resume)(void *H) = nullptr;
    void (*Player_Stop)(void *H, bool Wait) = nullptr;
    int32_t (*Player_GetAudioStream)(void *H) = nullptr;
    void (*Player_SetAudioStream)(void *H, int32_t Value) = nullptr;
    void (*Player_SeekA)(void *H, int64_t PTS, uint8_t SeekFlags, bool Wait) = nullptr;
    void (*Player_SeekB)(void *H, double Delta, uint8_t SeekFlags, bool Wait) = nullptr;
    void (*Player_UpdateScreenPosition)(void *H) = nullptr;
    bool (*Player_Open)(void *H, const char16_t *FileName, TMessageReceiver *Window, bool Paused) = nullptr;
    bool (*Player_CurrentFrame)(void *H, void *Buffer, int64_t *Size) = nullptr;
    bool (*Player_CurrentFramePTS)(void *H, int64_t *PTS, void *Buffer, int64_t *Size) = nullptr;
    void (*Player_SetVFilters)(void *H, const char16_t *Filters, int32_t Length) = nullptr;
    int32_t (*Player_GetSubtitleStreamIndex)(void *H) = nullptr;
    void (*Player_SetSubtitleStreamIndex)(void *H, int32_t Value) = nullptr;
    void (*Player_SetPositionEvent)(void *H, const TOldPositionMethod *Method) = nullptr;
    void (*Player_StepToNextFrame)(void *H) = nullptr;
    bool (*Player_VideoStreamInfo)(void *H, TVideoStreamInfoOld *Info, int32_t Index) = nullptr;
    bool (*Player_FirstVideoStreamInfo)(void *H, TVideoStreamInfoOld *Info) = nullptr;
    bool (*Player_LastErrMsg)(void *H, char *Buffer, int32_t *Size) = nullptr;
    float (*Player_GetAspectRatio)(void *H) = nullptr;
    void (*Player_SetAspectRatio)(void *H, float Value) = nullptr;
    int32_t (*Player_FirstSubtitleStreamIndex)(void *H) = nullptr;
    bool (*Player_GetSeeking)(void *H) = nullptr;
    // A decoder handle for the Decoder_ entries, owned by the player: Decoder_Free only empties it.
    void *(*Player_GetDecoder)(void *H) = nullptr;
    bool (*Player_GetTriggerEventInMainThread)(void *H) = nullptr;
    void (*Player_SetTriggerEventInMainThread)(void *H, bool Value) = nullptr;
    int32_t (*Player_GetTag)(void *H) = nullptr;
    void (*Player_SetTag)(void *H, int32_t Value) = nullptr;
    int32_t (*Player_GetFrameDrop)(void *H) = nullptr;
    void (*Player_SetFrameDrop)(void *H, int32_t Value) = nullptr;
    int32_t (*Player_GetFrameWidth)(void *H) = nullptr;
    int32_t (*Player_GetFrameHeight)(void *H) = nullptr;
    int32_t (*Player_GetVideoHookBitsPixel)(void *H) = nullptr;
    void (*Player_SetVideoHookBitsPixel)(void *H, int32_t Value) = nullptr;

    void *(*Encoder_Create)(const char16_t *ProgramFolder) = nullptr;
    void (*Encoder_Free)(void **H) = nullptr;
    bool (*Encoder_AVLibLoaded)(void *H) = nullptr;
    void (*Encoder_Stop)(void **H, bool Wait) = nullptr;
    void (*Encoder_ClearTasks)(void **H) = nullptr;
    int32_t (*Encoder_AddTask)(void **H, const char16_t *FileName, const TOldInputOptions *Options) = nullptr;
    int32_t (*Encoder_AddTaskE)(void **H, const char16_t *FileName, const char16_t *Options) = nullptr;
    bool (*Encoder_SetOutputFile)(void **H, int32_t Task, const char16_t *FileName,
                                  const TOldOutputOptions *Options) = nullptr;
    bool (*Encoder_SetOutputFileE)(void **H, int32_t Task, const char16_t *FileName,
                                   const char16_t *Options) = nullptr;
    void (*Encoder_RemoveTask)(void **H, int32_t Task) = nullptr;
    void (*Encoder_Start)(void **H, int32_t ThreadCount) = nullptr;
    void (*Encoder_SetTerminateEvent)(void **H, const TOldTerminateMethod *Method) = nullptr;
    void (*Encoder_SetVideoOutputHookEvent)(void **H, const TOldVideoHookMethod *Method) = nullptr;
    void (*Encoder_SetProgressEvent)(void **H, const TOldProgressMethod *Method) = nullptr;
    int32_t (*Encoder_GetTasksCount)(void **H) = nullptr;
    bool (*Encoder_AddInputFile)(void **H, int32_t Task, const char16_t *FileName,
                                 const TOldInputOptions *Options) = nullptr;
    bool (*Encoder_AddInputFileE)(void **H, int32_t Task, const char16_t *FileName,
                                  const char16_t *Options) = nullptr;
    bool (*Encoder_LastErrMsg)(void *H, char *Buffer, int32_t *Size) = nullptr;
    bool (*Encoder_Working)(void **H) = nullptr;
    bool (*Encoder_Paused)(void **H) = nullptr;
    void (*Encoder_Pause)(void **H) = nullptr;
    void (*Encoder_Resume)(void **H) = nullptr;
    int32_t (*Encoder_GetTag)(void **H) = nullptr;
    void (*Encoder_SetTag)(void **H, int32_t Value) = nullptr;

    void *(*FOA_Create)(const char16_t *ProgramFolder) = nullptr;
    void (*FOA_Free)(void **H) = nullptr;
    void (*FOA_SetWriteHeaderEvent)(void **H, const TOldNotifyMethod *Method) = nullptr;
    void (*FOA_SetWriteFrameEvent)(void **H, const TOldWriteFrameMethod *Method) = nullptr;
    void (*FOA_SetWriteCloseEvent)(void **H, const TOldNotifyMethod *Method) = nullptr;
};

extern TOldMediaLibrary OldMediaLib;

// Binds every entry and answers the library's handle (never null: the library is part of the program).
void *BindOldMediaLibrary();
// Empties the table so that no object can be made; true.
bool UnloadOldMediaLibrary();
// The handle that BindOldMediaLibrary answered, null while unbound.
void *OldMediaLibraryHandle();
