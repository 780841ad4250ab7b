#pragma once
// Output and input option records of export and conversion jobs, their turning into the option text
// of an encode task (full and audio-only), and the time texts of the whole program.
#include "platform/ffmedia/FFTypes.h"

#include <QString>
#include <cstdint>
#include <limits>

enum TOptionTargetType_ { ttIgnore, ttVCD, ttSVCD, ttDVD };
enum TOptionNormType_ { ntAuto, ntPAL, ntNTSC };
using TOptionNormDefault_ = TOptionNormType_;

constexpr int64_t NoTime = std::numeric_limits<int64_t>::min();

struct TOldOutputOptions {
    QString FileName;
    QString FileExt;
    QString ForceFormat;
    int32_t PacketSize = -1;
    int32_t MuxRate = -1;
    float MuxDelay = -1.0f;
    float MuxPreload = -1.0f;
    QString AudioCodec;
    QString AudioPreset;
    bool DisableAudio = false;
    int32_t AudioVolume = 256; // 256 = unchanged
    int32_t AudioChannels = -1;
    int32_t AudioSampleRate = -1;
    int32_t AudioBitrate = -1; // bits per second
    int32_t AudioBitRateTolerance = -1;
    QString AudioLanguage;
    int32_t AudioSyncMethod = 0;
    QString AudioTag;
    QString VideoCodec;
    QString VideoPreset; // preset file path
    bool DisableVideo = false;
    QString FrameRate; // "15000/1001"
    QString FrameSize; // "WxH"
    QString FrameAspectRatio;
    int32_t GroupPictureSize = -1;
    int32_t VideoBitrate = -1; // bits per second
    int32_t VideoMaxRate = -1;
    int32_t VideoMinRate = -1;
    int32_t VideoBitRateTolerance = -1;
    int32_t VideoBufSize = -1;
    int32_t VideoSyncMethod = -1;
    QString VideoTag;
    QString VideoFilters;
    QString VideoLanguage;
    QString SubtitleCodec;
    QString SubtitlePreset;
    bool DisableSubtitle = false;
    QString SubtitleLanguage;
    bool InputSync = false;
    bool CopyTimestamp = false;
    int64_t TimeStart = NoTime;  // microseconds
    int64_t TimeLength = NoTime; // microseconds
    TOptionTargetType_ TargetType = ttIgnore;
    TOptionNormType_ NormType = ntAuto;
    TOptionNormDefault_ NormDefault = TOptionNormDefault_(0);
    bool AudioHook = false;
    bool VideoInputHook = false;
    bool VideoOutputHook = false;
    int32_t VideoHookBitsPixel = 32;
    bool Join = false;
    QString ExtOptions;
    int32_t Tag = 0;
    void *Data = nullptr;
};
using POldOutputOptions = TOldOutputOptions *;

struct TOldInputOptions {
    QString FileName;
    QString ForceFormat;
    int64_t TimeStart = NoTime;
    int32_t ProgramID = -1;
    QString ExtOptions;
    int32_t Tag = 0;
    void *Data = nullptr;
};
using POldInputOptions = TOldInputOptions *;

void InitOldOutputOptions(TOldOutputOptions &Options);
void InitOldInputOptions(TOldInputOptions &Options);
// Fills Output from Options for a video-and-audio output; Speed 1.0 is normal speed.
void OldOutputOptionsToParams(const TOldOutputOptions &Options, TOutputOptions &Output, double Speed);
// The same for an audio-only output.
void OldOutputOptionsToAudioParams(const TOldOutputOptions &Options, TOutputOptions &Output);
// Output.Options gets a blank and Text.
void AppendOutputOption(const QString &Text, TOutputOptions &Output);
// The best AAC encoder the libraries have, "aac" when none of the external ones.
QString BestAacEncoder();
// HH:MM:SS.mmm.
QString MicrosecondsToFFmpegTime(int64_t Time);
// HH:MM:SS.uuuuuu: a time between two milliseconds, as a frame's at 30 frames a second.
QString MicrosecondsToFFmpegTimeExact(int64_t Time);
// MM:SS or HH:MM:SS (hours when forced or an hour or more), with ".mmm" when asked.
QString FormatMicrosecondsTime(int64_t Time, bool ForceHours, bool WithMilliseconds);
