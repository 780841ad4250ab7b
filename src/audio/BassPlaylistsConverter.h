#pragma once
// Renders a set of audio playlists into one audio file for an export: each non-empty playlist is
// rendered on its own into an intermediate "MergeAudio" file, then all of them are decoded together,
// summed and encoded into the "FinalMerge" file; with no track at all that file is silence of the
// given length. A main-thread timer steps from stage to stage; the encoder pulls the samples on its
// own thread through a wave input.
#include "platform/vcl/Object.h"
#include "src/media/FFmpegOptions.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TAllBassPlaylists;
class TBassPlaylist;
class TComponent;
class TFFDecoder;
class TFFEncoder;
class TTimer;
class TVolumeMapControl;
class TWaveInputAdapter;
struct TInputWaveInfo;
struct TProgressInfo;
struct TTerminateInfo;
namespace soundtouch
{
class SoundTouch;
}

// The placement of one track in a playlist's output, microseconds of output time.
class TEncodeTrackParams
{
public:
    TEncodeTrackParams();
    ~TEncodeTrackParams();
    TEncodeTrackParams(const TEncodeTrackParams &) = delete;
    TEncodeTrackParams &operator=(const TEncodeTrackParams &) = delete;
    void Clear();

    int64_t BeginTime = 0;
    int64_t EndTime = 0;
    int64_t FaderIn = 0;
    int64_t FaderOut = 0;
    int32_t Volume = 100;
    std::unique_ptr<TVolumeMapControl> VolumeControlMap;
};

// One source file of a playlist.
struct TSoundParams {
    QString FileName;
    int64_t Duration = 0; // microseconds of output: the cut at the speed
    int64_t CutBegin = 0; // microseconds within the file
    int64_t CutEnd = 0;
    int32_t Tag = 0;
    float Speed = 1.0f;
    double GainVolume = 1.0;
};
using TSoundParamsDynArray = std::vector<TSoundParams>;

// Extension of an audio file made by an audio encoder (".mkv" when none fits).
QString AudioEncoderToFileExt(const QString &AudioEncoder, const QString &VideoEncoder);
// Folder + Name + Ext, or with "_" and a counter from 0 while that file exists.
QString UniqueFileName(const QString &Folder, const QString &Name, const QString &Ext);
// SoundTouch's sequence length in milliseconds for a tempo.
int32_t TempoSequenceMs(double Tempo);
// Scales interleaved signed 16-bit samples by the gain (single precision, halves to even, clamped).
void ApplyGainS16(int16_t *Samples, int32_t Count, float Gain);

class TBassPlaylistsConverter : public TObject
{
public:
    explicit TBassPlaylistsConverter(TComponent *AOwner = nullptr);
    ~TBassPlaylistsConverter() override;

    // Answers OutputName when that file exists already, else empty.
    QString StartConvert(const QString &OutputName, TAllBassPlaylists *Playlists,
                         const TOldOutputOptions &Options, int64_t ProjectLengthMs, bool Forced);
    void Pause();
    void Resume();
    void Stop();
    bool Working() const;
    bool Paused() const;

    // Why the last conversion ended without a file; empty after a success.
    QString ErrorMessage() const { return FErrorMessage; }
    float EncodeProgress() const { return FEncodeProgress; }
    const std::vector<std::unique_ptr<TEncodeTrackParams>> &TracksParams() const { return FTracksParams; }
    const TSoundParamsDynArray &AudioFiles() const { return FAudioFiles; }

    // Final-stage retries of intermediate files that do not open before the job fails.
    static constexpr int MaxFinalOpenRetries = 5;

    QString FOutputFile;
    int64_t FOutputDuration = 0;
    TNotifyEvent FFinishConverter;
    bool FWorking = false;
    std::atomic<bool> FPaused{false};
    bool FStop = false;
    int32_t FActivePlaylistIndex = 0;
    TBassPlaylist *FActivePlaylist = nullptr;
    TAllBassPlaylists *FAllPlaylists = nullptr;
    TOldOutputOptions FVideoOptions;
    QStringList FConvertedAudioMerge;
    int32_t IndexAudio = 0;
    bool FinalAudioStarting = false;
    std::atomic<bool> FEncodeStop{false};
    float FEncodeProgress = 0;
    QStringList Log;
    // The stage files only feed another encode: lossless stages spare each an encoder's time and its
    // loss. Off, the stages use the export's audio encoder.
    bool LosslessStages = false;
    // Its Tag is 1 while paused or after a forced start.
    TTimer *TimerStages() const { return FTimerStages.get(); }

    // Placement of the tracks of one playlist (fills AudioFiles and TracksParams).
    void BuildTracksParams(const TBassPlaylist &Playlist);
    // The encoder's output options and file for a stage ("MergeAudio" or "FinalMerge").
    void StageOutput(const QString &BaseName, TOldOutputOptions &Options) const;

private:
    void OnTimerStages(TObject *Sender);
    void StartTimer();
    void CreateMergeFiles();
    void CreateMergeAudio();
    void CreateMergeAudioFinally();
    void ClearTracksParams();
    int32_t MergeInputWaveData(uint8_t *Data, const TInputWaveInfo &Info);
    bool InitDecoders();
    void FreeDecoders();
    void CreateFinalAudio();
    void CreateFinalAudioFinally();
    int32_t FFWaveInputReadWaveData(uint8_t *Data, const TInputWaveInfo &Info);
    void FFEncoderProgress(const TProgressInfo &Info);
    void FFEncoderTerminate(const TTerminateInfo &Info);
    void AddLog(const QString &Text);
    void StopEncoder();
    // Ends the job with an error that reaches the caller through ErrorMessage and the finish event.
    void FailConversion(const QString &Message);
    bool StartTask(const QString &BaseName, const char *Routine, QString &OutputFile);
    void CloseMergeDecoder();
    bool OpenMergeSlot(int32_t Index, const TSoundParams &Sound);
    void SetUpTempo(float Speed);

    QString FErrorMessage;
    QString FTaskError;
    int FFinalOpenFailures = 0;
    TSoundParamsDynArray FAudioFiles;
    std::vector<std::unique_ptr<TEncodeTrackParams>> FTracksParams;
    std::vector<uint8_t> FFBuffer;
    std::vector<std::unique_ptr<TFFDecoder>> FFDecoders;
    std::vector<int32_t> FFVolumes;
    std::vector<int32_t> FFReadSizes;
    std::vector<bool> FFReachEOFs;
    std::vector<bool> FFNeedToReads;
    std::unique_ptr<TFFDecoder> FFDecoderMerge;
    bool FMergeCutDone = false;
    std::unique_ptr<soundtouch::SoundTouch> FSoundTouchMerge;
    std::vector<float> FTempoBuffer;
    std::unique_ptr<TFFEncoder> FFEncoder;
    std::unique_ptr<TWaveInputAdapter> FFWaveInput;
    std::unique_ptr<TTimer> FTimerStages;
};
