#pragma once
// Lays the project's sound out as playlists (music rows, voice, two alternating storyboard-clip
// playlists, video-layer rows) and has them mixed into one audio file for an export.
#include "platform/vcl/Object.h"
#include "src/media/FFmpegOptions.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TActionsMusic;
class TAllBassPlaylists;
class TBassPlaylist;
class TBassPlaylistsConverter;
class TComponent;
class TDecoderVideoLayers;
class TFrame;

// What the sound layout reads of a slide's storyboard item; times in milliseconds.
struct TSlideSound {
    int32_t TypeItem = 0; // 1: a video file
    bool Mute = false;
    bool AudioUnplugged = false;
    int32_t AudioStreamCount = 0;
    QString VideoFile;
    double GainVolume = 1.0;
    int64_t AudioDelayRelativeToVideo = 0;
    int64_t CutBegin = 0;
    int64_t CutEnd = 0;
    float SpeedVideo = 1.0f;
    int32_t Volume = 128; // 0..128
    int64_t Duration = 0;
};
// Reads the storyboard item of a slide; false when the slide has none.
using TReadSlideSoundEvent = std::function<bool(const TFrame &Slide, TSlideSound &Item)>;

class TAudioConverter : public TObject
{
public:
    TAudioConverter(TComponent *Form, TActionsMusic *M, TDecoderVideoLayers *DecoderVideoLayers = nullptr);
    ~TAudioConverter() override;

    void FillPlayLists(TActionsMusic *M);
    void StartConvert(const QString &AudioFileName, const TOldOutputOptions &Options, int64_t ProjectLengthMs,
                      bool Forced);
    void Pause();
    void Resume();
    void Stop();

    bool Working() const { return FWorking; }
    bool Paused() const { return FPaused; }
    // Why the last conversion made no file; empty after a success.
    QString ErrorMessage() const;
    TBassPlaylistsConverter *Converter() const { return FBassPlaylistsConverter.get(); }

    std::vector<TBassPlaylist *> PlayerForMusic;
    TBassPlaylist *PlayerForRecords = nullptr;
    TBassPlaylist *PlayerForSlides1 = nullptr;
    TBassPlaylist *PlayerForSlides2 = nullptr;
    TBassPlaylist *PlayerForTransitions = nullptr;
    std::vector<TBassPlaylist *> PlayersForLayers;
    bool FWorking = false;
    bool FPaused = false;
    std::unique_ptr<TAllBassPlaylists> AllPlayLists; // owns every playlist above
    TNotifyEvent FOnFinishConvert;
    QString OutputAudioFile;
    TReadSlideSoundEvent OnReadSlideSound;

private:
    void ConverterFinished(TObject *Sender);
    TBassPlaylist *NewPlaylist(TComponent *Form);

    TDecoderVideoLayers *fDecoderVideoLayers;
    std::unique_ptr<TBassPlaylistsConverter> FBassPlaylistsConverter;
};
