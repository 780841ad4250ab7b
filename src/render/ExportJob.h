#pragma once
// TExportJob: one export, without windows. The export driver fills its Input and calls Start; the
// job then runs its stages (prepare, audio pass, video pass, finish; or failed, stopped) on the main
// thread while the encoders and decoders work on their own threads. What it reads of the editor
// comes from its TExportSource; its progress, errors and end go to its TExportSink. Stop ends it from
// any stage, joining every thread it started. Its methods live in one source file per topic.
#include "platform/gr32/GR32.h"
#include "platform/transitions/PSEffects.h"
#include "platform/vcl/SyncObjs.h"
#include "src/compose/LayerPictureFilters.h"
#include "src/effects/RenderOpenGL.h"
#include "src/graphics/VyqObject.h"
#include "src/media/FFmpegOptions.h"
#include "src/media/VideoLayerConverter.h"
#include "src/render/ExportInput.h"
#include "src/render/ExportSink.h"
#include "src/render/RenderTypes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QTimer;
class TAudioConverter;
class TLateSound;
class TComponent;
class TObject;
struct TOutputOptions;
class TBitmap;
class TBitmap32;
class TClipFiles;
class TDecoderOld;
class TDecoderVideoLayers;
class TElementDocXML;
class TEncoderOld;
class TFFDecoder;
class TFFEncoder;
class TFFJoiner;
class TFFLogger;
class TFrameInputAdapter;
class TProjectVideoEditor;
class TRenderOpenGL;
class TStagedFile;
class TThreadOpenGLRender;
class TThreadRGBFilters;
class TPictureBlender;
class TPictureConverter;
class TVideoPicture;
class TVideo;
class TVideoItemFile;
class TVyqImage;
class TVyqLayer;
class TVyqProjectView;
class TVyqView;
class TWaveInputAdapter;
struct THookInfo;
struct TInputFrameInfo;
struct TPreviewInfo;
struct TInputWaveInfo;
struct TProgressInfo;
struct TTerminateInfo;

namespace soundtouch
{
class SoundTouch;
}

// The job's progress timers: each runs its handler every period while armed.
enum class TJobTimer : int32_t { UpdateProgress, AudioProgress, PreviewUpdate };
constexpr int32_t JobTimerCount = 3;

// What the job does next once a stage's work has ended: each step runs once, as a queued call on
// the job's thread after the event that ended the work has returned.
enum class TJobStep : int32_t {
    StartVideo, // the video pass (after the sound, or again with the next encoder)
    StartJoin,  // the remove-pauses parts joined
    Join,       // the clip sound pieces made: the clip-by-clip sound job
    Finish,     // the outputs committed or discarded and the end told
    CloseView   // the job is done with its view
};
constexpr int32_t JobStepCount = 5;

// Runs Body on an encoder with its events unhooked, so that stopping or emptying it tells no one;
// the events are hooked back afterwards, also when Body throws.
template <class TEncoder, class TBody> void WithEncoderEventsHeld(TEncoder &Encoder, TBody Body)
{
    struct THeld {
        TEncoder &E;
        decltype(E.OnProgress) Progress = std::move(E.OnProgress);
        decltype(E.OnVideoOutputHook) Hook = std::move(E.OnVideoOutputHook);
        decltype(E.OnTerminate) Terminate = std::move(E.OnTerminate);
        ~THeld()
        {
            E.OnProgress = std::move(Progress);
            E.OnVideoOutputHook = std::move(Hook);
            E.OnTerminate = std::move(Terminate);
        }
    } held{Encoder};
    Encoder.OnProgress = nullptr;
    Encoder.OnVideoOutputHook = nullptr;
    Encoder.OnTerminate = nullptr;
    Body();
}

class TExportJob
{
    // Gives the memory the job freed back to the system. Frame-sized buffers are taken straight
    // from the system, so that they go back to it when freed; the first member, so destroyed last,
    // after every picture, decoder and encoder of the job, it returns what the allocator still keeps
    // in its own lists. An editor that exported once would otherwise stay at the job's peak.
    struct TReleaseFreedMemory {
        TReleaseFreedMemory();
        TReleaseFreedMemory(const TReleaseFreedMemory &) = delete;
        TReleaseFreedMemory &operator=(const TReleaseFreedMemory &) = delete;
        ~TReleaseFreedMemory();
        // What was freed since, given back now.
        void Now();
        // Whether huge pages were already off for the process before the job.
        bool HugePagesWereOff = false;
    } FReleaseFreedMemory;

public:
    // Runs FormCreate. Source and Sink must outlive the job.
    TExportJob(TExportSource &ASource, TExportSink &ASink);
    // Runs FormDestroy.
    virtual ~TExportJob();
    TExportJob(const TExportJob &) = delete;
    TExportJob &operator=(const TExportJob &) = delete;

    TExportSource &Source() const { return FExportSource; }
    TExportSink &Sink() const { return FExportSink; }

    // Starts the job Input describes: the prepare stage, then the stages of Input.Kind. False, with
    // the job failed and the sink told, when it cannot start.
    bool Start();
    // Ends the job from any stage: every encoder and decoder stopped and joined, the parts of the
    // output removed. Nothing happens once the job has ended.
    void Stop();
    TExportStage Stage() const { return FStage.load(); }
    bool Ended() const { return ExportStageEnded(FStage.load()); }
    // Holds the job while it is asked whether to stop, whatever its stage: its encoders and its
    // sound pass pause, the composing thread waits before its next frame, and the steps, the ends
    // of its encoders and its failures that come due wait too, so that nothing is written, joined
    // or moved into place and no message of the job shows. Resume lets it go on from there, those
    // calls run in their order; Stop drops them and tells the stop. Main thread.
    void Pause();
    void Resume();
    bool Paused() const;
    // Whether the pause holds the job now: a worker of it is paused, its composing thread waits
    // at the gate, or a call waits.
    bool Holding() const;
    // Why the job failed, empty while it has not.
    QString Failure() const { return MSG_Convert_Exception; }

    // The job's input or numbers changed; a view mirrors them.
    virtual void Changed() {}

    // The progress timers (QtCore timers of the job's thread; a view mirrors them).
    void Arm(TJobTimer Which, bool On);
    bool Armed(TJobTimer Which) const;
    void SetInterval(TJobTimer Which, uint32_t Milliseconds);

    // The step machine: Post queues Step (from any thread; once, however often it is posted),
    // Cancel takes a queued step back, Posted tells whether it waits.
    void Post(TJobStep Step);
    void Cancel(TJobStep Step);
    bool Posted(TJobStep Step) const;

    // Owns what the job's sound players hang on; not a window.
    std::unique_ptr<TComponent> FOwner;
    // The job's input; the names below are views of it.
    TExportInput Input;
    std::vector<std::unique_ptr<TVideo>> &VideoList = Input.Clips;
    TOldOutputOptions &ConvertOO = Input.Options;
    QString &EndFileName = Input.OutputFile;
    int32_t &FFrameWidth = Input.Width;
    int32_t &FFrameHeight = Input.Height;
    const TVideoItemFile *&ToolSource = Input.ToolSource;
    bool &CuttingInSourceFormat = Input.CuttingInSourceFormat;
    // The folder of the job's working files (in the program's temporary folder).
    QString WorkFolder;
    // The progress of the two passes: the position in the units of their maximum.
    struct TPassGauge {
        int32_t Min = 0;
        int32_t Max = 100;
        int32_t Position = 0;
        // As a progress bar keeps them: the position within the range.
        void SetMax(int32_t Value)
        {
            Max = Value;
            Min = std::min(Min, Max);
            Position = std::clamp(Position, Min, Max);
        }
        void SetPosition(int32_t Value) { Position = std::clamp(Value, Min, Max); }
    };
    TPassGauge VideoGauge;
    TPassGauge AudioGauge;

    // Set-up, tear-down (FrmMain.cpp).
    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    // True when FormCreate ran to its end.
    bool Created() const { return FCreated; }

    // Clip decoders and clean-up (FrmMainRelease.cpp).
    void FreeEncodersToActiv();
    void FreeEncoders();
    void FreeAudioDecoders();
    void ButtonStopClick(TObject *Sender);
    void AddFileToDelete(const QString &Path);
    void DeleteFiles();
    // The name an output file of the job is written under: a part beside Target, put in its place
    // by the job's successful end, removed by any other end. Raises EInOutError when no part can be
    // made there.
    QString StagedOutput(const QString &Target);
    // Puts every part in its target's place; empty when all are, else why not (the parts gone).
    QString CommitOutputs();
    // Removes the parts written so far.
    void DiscardOutputs();
    // Text with the names of the parts turned into the names of their targets, for messages.
    QString OutputNames(const QString &Text) const;
    void DeleteTempDir();
    // Terminate event of a clip decoder.
    void EncodersVideoTerminate(TFFEncoder *Sender, const TTerminateInfo &Info);
    // Why clip Tag's decoder, ending with Info, did not deliver the whole clip (it raised an error
    // or ended more than a second short); empty when it did or the job is stopping. Any thread.
    QString ClipFailureReason(int32_t Tag, const TTerminateInfo &Info) const;
    // The error box's text for clip Tag failing for Why.
    QString ClipFailureMessage(int32_t Tag, const QString &Why) const;
    // Any thread: clip Tag's decoder ended with End; a clip that fell short stops the job, in the
    // main thread, with its message (true).
    bool JudgeClipEnd(int32_t Tag, const TTerminateInfo &End);
    // Any thread: clip Tag failed for Why; the first such failure stops the job in the main thread.
    void PostClipFailure(int32_t Tag, const QString &Why);
    // Takes the failure JudgeClipEnd posted.
    void TakeClipFailure();

    // Progress and the steps that end the stages (FrmMainTimers.cpp).
    void ShowExportPreview(TBitmap32 *Bitmap);
    // Main thread: the picture into the preview of the dialog or the wizard.
    void PaintExportPreview(const TBitmap32 &Bitmap);
    void TimerUpdateProgressTimer(TObject *Sender);
    void TimerAudioProgressTimer(TObject *Sender);
    void TimerPreviewUpdateTimer(TObject *Sender);
    void TimerStartCreateVideoTimer(TObject *Sender);
    void TimerStartJoinTimer(TObject *Sender);
    void TimerJoinTimer(TObject *Sender);
    void TimerFreeTimer(TObject *Sender);
    void TimerCloseTimer(TObject *Sender);

    // Frame hooks of the clip decoders (FrmMainClipHooks.cpp), run on each decoder's thread. The
    // output hook waits until the compositor asks the clip for a frame, then places the frame at
    // the output size in VyqBitMap2 (filters, pan-zoom, display aspect, background, colour
    // correction, effects) and hands it over. Bank 1 serves the clips with an even index, bank 2
    // the odd ones. The input hooks filter a clip's raw frame and draw its censor areas.
    void VideoListVideoHook1(TFFEncoder *Sender, THookInfo *Info);
    void VideoListVideoHook2(TFFEncoder *Sender, THookInfo *Info);
    void VideoListVideoInputHook1(TFFEncoder *Sender, THookInfo *Info);
    void VideoListVideoInputHook2(TFFEncoder *Sender, THookInfo *Info);
    // The output hook of a disc clip's older decoder; Sender is that library's encoder.
    void VideoListVideoHookOld(void *Sender, THookInfo *Info);
    // Output hook of the clip at Index of VideoList (no frame for an index out of range).
    void ClipVideoOutputHook(int32_t Index, THookInfo *Info);
    void ClipVideoInputHook(int32_t Index, THookInfo *Info);
    // Wakes every hook waiting for a request after StopConvert is set.
    void WakeClipHooks();

    // Blurred margins of a fitted clip frame (FrmMainBackgroundBlur.cpp): when the clip asks for
    // them in fit mode and the destination is larger than the source, the margins are filled and
    // the source drawn centred; true then. False, drawing nothing, otherwise: the caller places it.
    bool BackgroundBlur(const TBitmap32 &BmpSrc, TBitmap32 &BmpDest, const TVideo &AVideo);
    // The same for a window bitmap, taken opaque.
    bool BackgroundBlur(const TBitmap &BmpSrc, TBitmap32 &BmpDest, const TVideo &AVideo);

    // Layers of the export (FrmMainLayers.cpp).
    // Loads the project's layer document into VyqConv for the output size and times its layers by
    // their timeline tracks into ArrDynLayer.
    void LoadVyqTemplateFromString();
    // Brings the layers to their state at ATime (ms) and renders them into Bitmap; PrevTime..NextTime
    // receives the interval in which that rendering holds, Visible whether anything shows.
    void VyqUpdateVisibleLayer(TVyqView *View, int64_t ATime, int64_t &PrevTime, int64_t &NextTime,
                               TBitmap32 *Bitmap, bool &Visible);
    // Draws the rendered layers over an output frame.
    void DrawLayerBitmap(TBitmap32 *Bitmap);
    // Improves a picture of the layer document as it loads: its track's sharpness and noise filters,
    // censor areas and colour settings.
    void OnLoadVyqImageFile(TVyqImage *VyqImage);

    // Stages of the jobs (FrmMainJobs.cpp).
    void StartVideoCreate();
    void StartAudioCreate();
    void JoinPartsRemovePauses();
    void JoinAudioFile();
    // The options of a sound-only output file of the job's audio settings (MP3 for up to two
    // channels); returns its extension. TimeLength, when given, bounds the output.
    QString SoundOnlyOutputOptions(TOutputOptions &Options, std::optional<int64_t> TimeLength = {}) const;
    void FFEncoderProgress(TFFEncoder *Sender, const TProgressInfo &Info);
    void FFEncoderTerminate(TFFEncoder *Sender, const TTerminateInfo &Info);
    void FFEncoderTerminateOld(void *Sender, const TTerminateInfo &Info);
    // Adds a line to the log memo of a visible view.
    virtual void LogMemo(const QString &) {}

    // The video pass of a project export (FrmMainVideoJob.cpp, FrmMainDecode.cpp,
    // FrmMainCompose.cpp, FrmMainTransition.cpp).
    // Sets up clip Index's decode task; RunningTime (microseconds) advances by the clip and feeds
    // the crossfade windows. False, with the job stopped and the dialog told, when it cannot be.
    bool PrepareClipTask(int32_t Index, int64_t &RunningTime);
    // The video pass's steps: the workers of an earlier run ended; the rate, size, gauges, layers
    // and work pictures of this one (false, told, when they cannot be); the output task reading the
    // composed frames and the sound (-1, told, when it cannot be added); its staged output opened
    // with the encoder options (false, told, when it cannot be).
    void ClearEarlierVideoPass();
    bool PrepareVideoPass();
    int32_t AddOutputTask();
    bool OpenOutput(int32_t Task);
    // The same for a disc-title clip, read by the older media library (FrmMainDiscClip.cpp).
    bool PrepareDiscClipTask(int32_t Index, int64_t &RunningTime);
    // Clip Index's share of RunningTime, and its crossfade window into the next clip.
    void AddFadeWindow(int32_t Index, const TVideo &video, int64_t &RunningTime);
    // End of a disc-title clip's decoder, on that library's worker thread.
    void DiscClipTerminate(void *Sender, const TTerminateInfo &Info);
    // The clip-by-clip sound job's measure of a disc-title clip: its cut (TimeStart, TimeLength,
    // the title's own times) moved to the frames at its ends; whether the title has sound.
    bool MeasureDiscClipSound(TVideo &Clip);
    // Binds the older library when no disc title has yet, with the form's measuring decoder of it.
    void BindDiscTitleLibrary();
    // The output encoder's frame reader: the active clip's frame, or the transition to the next
    // clip, with the layers over it. 0 drawn, -11 not ready yet, -1 the end.
    int32_t FIAReadFrameCanvas(TFrameInputAdapter *Sender, TBitmap32 &Canvas, const TInputFrameInfo &Info);
    void FIAReadClose(TFrameInputAdapter *Sender);
    // The frame readers of the photo, title and slide clips (the adapter's Tag is the clip's index);
    // bank 1 serves the even indexes, bank 2 the odd ones.
    int32_t FIAReadFramePhotoCanvas1(TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                                     const TInputFrameInfo &Info);
    int32_t FIAReadFramePhotoCanvas2(TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                                     const TInputFrameInfo &Info);
    // Asks clip N for its next frame: 0 ready in VyqBitMap2, -11 asked (starts the decoder on the
    // first call), -1 no such clip or no decoder.
    int32_t GetFrameFrom(int32_t N);
    // The transition of the active clip at Progress (0..1) from FSource to FDestination, drawn over
    // FSource.
    void GenerateTransition(double Progress);
    // The style of the active clip's transition (the chosen one when the clip has none).
    int32_t TransitionStyle() const;
    void FFEncoderMainProgress(TFFEncoder *Sender, const TProgressInfo &Info);
    // The output's end: the finish, a retry with the next hardware encoder, or the failure told.
    void FFEncoderMainTerminate(TFFEncoder *Sender, const TTerminateInfo &Info);
    // The transition styles' default.
    TPicShow PicShow;
    // The project audio pass and the end of a failed job (FrmMainAudio.cpp).
    // The converter mixes the project's sound into ProjectAudioFileName; its end starts the video.
    void StartAudioCreateNew();
    void AudioConverterFinishConvert(TObject *Sender);
    // The project's sound file: the temporary folder, the output's name, the audio encoder's extension.
    QString ProjectAudioFileName() const;
    // Records the first failure, stops the job and tells the dialog why and that it failed.
    void FailJob(const QString &Routine, const QString &Error);

    // The clip sound pass of the developer panel's chain (FrmMainAudioMix.cpp): one decoder (and
    // tempo stage) per clip's prepared sound, mixed through the wave input into one file.
    void InitAudioList();
    int32_t WIAReadWaveData(TWaveInputAdapter *Sender, uint8_t *AData, const TInputWaveInfo &Info);
    void WIAReadClose(TWaveInputAdapter *Sender);
    // The file the clip sound pass writes.
    QString JoinedAudioFile;
    // The developer panel's "Start": attached sounds trimmed to FLAC pieces first, then the
    // clip-by-clip job (FrmMainAudioJob.cpp).
    void ButtonAudioItemsClick(TObject *Sender);
    // The clip sound pass's steps: a clip's cut moved to its sound's times (true for a disc title);
    // the task that makes clip Index's sound piece in Folder, Position advancing by its slot (false,
    // the job failed and told, when it cannot be made).
    bool MeasureClipSound(TVideo &Clip);
    bool AddClipSoundTask(size_t Index, const QString &Folder, int64_t &Position, bool Stereo);
    // With project music the job mixes the music pieces into the track instead, and its end hands
    // the track's length to the video job.
    void StartMusicMix(TProjectVideoEditor &Editor);
    void MainMusicStartVideo(TFFEncoder *Sender, const TTerminateInfo &Info);
    // The joined sources of each clip's piece (FrmMainAudioJob.cpp).
    std::vector<std::unique_ptr<TFFJoiner>> FClipJoiners;
    std::vector<float> FTempoSamples;

    // Tool exports (FrmMainTools.cpp): one encode task per clip of VideoList, each cut out of the
    // source; the remove-pauses parts are joined afterwards. ToolSource is the tool's source item
    // (set by the export driver, not owned); the cutting tool may save in the source's own format.
    void StartCuttingVideo();
    void StartRemovePauses();
    void FFEncoderCuttingPreviewBitmap(TFFEncoder *Sender, const TPreviewInfo &Info);
    void FFEncoderCuttingProgress(TFFEncoder *Sender, const TProgressInfo &Info);
    void FFEncoderCuttingTerminate(TFFEncoder *Sender, const TTerminateInfo &Info);
    void FFEncoderRemovePausesPreviewBitmap(TFFEncoder *Sender, const TPreviewInfo &Info);
    void FFEncoderRemovePausesProgress(TFFEncoder *Sender, const TProgressInfo &Info);
    void FFEncoderRemovePausesTerminate(TFFEncoder *Sender, const TTerminateInfo &Info);
    void FFEncoderVideoJoinPreviewBitmap(TFFEncoder *Sender, const TPreviewInfo &Info);
    void FFEncoderVideoJoinProgress(TFFEncoder *Sender, const TProgressInfo &Info);
    void FFEncoderVideoJoinTerminate(TFFEncoder *Sender, const TTerminateInfo &Info);
    // The encoder's picture at the tool item's display aspect, shown at most once a second.
    void ShowToolPreview(TBitmap32 *Picture);
    // Set when saving in the source format failed: the tool offers it no more.
    bool CutSourceFormatFailed = false;

    // Components.
    std::unique_ptr<TFFEncoder> FFEncoderMain;
    std::unique_ptr<TFrameInputAdapter> FIA;
    std::unique_ptr<TFFEncoder> FFEncoder;
    std::unique_ptr<TWaveInputAdapter> WIA;
    std::unique_ptr<TFFEncoder> FFEncoderCutting;
    std::unique_ptr<TFFEncoder> FFEncoderRemovePauses;
    std::unique_ptr<TFFEncoder> FFEncoderVideoJoin;
    std::unique_ptr<TFFJoiner> FFJoiner;
    std::unique_ptr<TFFLogger> FFLogger;
    // The clips' files as the job reads them before their pass.
    std::unique_ptr<TClipFiles> ClipFiles;
    // Job state.
    QStringList Images;
    // The job's outputs while they are written (see StagedOutput).
    std::vector<std::unique_ptr<TStagedFile>> FOutputParts;
    int32_t TaskCountPrepared = 0;
    int32_t TaskCountPreparedOld = 0;
    // Set by the converters' terminate events; the older converter's come on its own thread.
    std::atomic<bool> FConverterFinished{false};
    std::atomic<bool> FConverterFinishedOld{false};

    // Frame composition; the flags are shared with the encoder and decoder threads.
    std::atomic<bool> StopConvert{false};
    // Called on the composing thread before the film's frame at TimeStamp (µs) is made; set
    // before the pictures' pass starts. Lets a test hold the pass at a known frame.
    std::function<void(int64_t TimeStamp)> BeforeFrame;
    std::atomic<int32_t> NumberActiv{0};
    std::atomic<int64_t> FinishConvert{0};
    render::TFadePositions FFadePositions;
    std::atomic<bool> FMixing{false};
    int64_t FOldTimeStamp = 0;
    std::unique_ptr<TBitmap> FSource;
    std::unique_ptr<TBitmap> FDestination;
    // VyqBitMap1 and VyqBitMap2 own their draft resamplers (the Res1 and Res2 of the layout).
    std::unique_ptr<TBitmap32> VyqBitMap2;
    // The placed frame when it is a clip's plain decoded picture (VyqBitMap2 is stale then): it goes
    // to the encoder as it is, or is unpacked into VyqBitMap2 when something is drawn on it.
    std::unique_ptr<TVideoPicture> VyqPicture2;
    std::unique_ptr<TPictureConverter> FPlainConverter;
    // The outgoing and incoming frames of a transition when plain, and their blend.
    std::unique_ptr<TVideoPicture> FMixOld;
    std::unique_ptr<TVideoPicture> FMixNew;
    std::unique_ptr<TPictureBlender> FBlender;
    std::unique_ptr<TBitmap32> VyqBitMap1;
    std::unique_ptr<TBitmap32> Bit1;
    std::unique_ptr<TBitmap32> Bit2;
    std::unique_ptr<TBitmap32> FindBitMap1;
    std::unique_ptr<TBitmap32> FindBitMap2;
    std::vector<std::unique_ptr<TFrameInputAdapter>> FIAs;
    std::vector<TPoint> FVYQSize;
    double FFrameDuration = 0;
    // When the preview last took a frame; the encoders' threads read and write it.
    std::atomic<uint32_t> TimePreview{0};
    std::atomic<int64_t> PreviewPTS{0};
    int64_t FVideoOverlayTimeLength = 0;

    // Layer overlay: the export's own copy of the project's layer document, held without a window.
    TVyqPtr<TVyqView> VyqConv;
    std::unique_ptr<TBitmap32> BmpVyqConv;
    int64_t FVyqPrevTime = 0;
    int64_t FVyqNextTime = 0;
    bool FVyqVis = false;
    // The part of BmpVyqConv its layers drew on, known while only the document's layers draw there.
    bool FVyqContentKnown = false;
    std::vector<TRect> FVyqContent;
    TArrDynLayer ArrDynLayer;
    // The document layer of each ArrDynLayer entry.
    std::vector<TVyqLayer *> ArrDynVyqLayer;
    // What the video layer decoders see of the video pictures among them.
    std::vector<std::unique_ptr<TVideoLayerPicture>> ArrDynVideoPictures;
    std::unique_ptr<TDecoderVideoLayers> fDecoderVideoLayers;
    std::unique_ptr<TAudioConverter> FAudioConverter;
    // The converter's sound as the film's encoder takes it while it is still being mixed: the
    // pictures are encoded meanwhile. Null when the video pass waits for the sound file.
    std::unique_ptr<TLateSound> FLateSound;
    // The sound file of a converter freed before the video pass; removed with the form.
    QString FReleasedSoundFile;

    // Pan-zoom and filter rendering.
    std::unique_ptr<TRenderOpenGL> FRenderOpenGL;
    TMipmapMode fMipmapMode = tmmOffMipmap;
    std::unique_ptr<TBitmap32> fBmp32_1;
    std::unique_ptr<TBitmap32> fBmp32_2;
    TFloatRect fCurRectPanZoom1{};
    TFloatRect fCurRectPanZoom2{};
    std::unique_ptr<TThreadRGBFilters> FThreadRGBFilters;
    // The processor filters' work pictures, kept from frame to frame; under fCSFilters.
    TRGBWork fRGBWork;
    // Pan-zoom of the photo clips with an even and an odd index, each on its own offscreen context;
    // made on first need by the clip set-up.
    std::unique_ptr<TThreadOpenGLRender> FThreadOpenGLRender1;
    std::unique_ptr<TThreadOpenGLRender> FThreadOpenGLRender2;
    TCriticalSection fCSRender;
    TCriticalSection fCSFilters;
    // Any thread: the sharpness or noise filter of the clip or layer Name could not run and is left
    // out of the film; a successful end tells each name once.
    void FilterLeftOut(const QString &Name);
    // The names told so far, in the order they were first left out.
    QStringList FiltersLeftOut() const;
    // FilterLeftOut for a video layer, named by its title or its file.
    void VideoLayerFilterLeftOut(const TLayerTrack &Track);

    // Converters and decoders made in code.
    std::unique_ptr<TFFEncoder> FConverter;
    std::unique_ptr<TEncoderOld> FConverterOld;
    std::unique_ptr<TDecoderOld> FFDecoder1Old;
    std::vector<std::unique_ptr<TFFDecoder>> FFDecoders;
    std::vector<std::unique_ptr<TFFDecoder>> FFDecodersSrc;
    std::vector<std::unique_ptr<soundtouch::SoundTouch>> ArrSoundTouch;

    // Wave input and the clip-by-clip audio.
    QString FWaveInput;
    std::unique_ptr<uint8_t[]> FBuffer;
    int32_t FBufSize = 0;
    std::vector<int32_t> FVolumes;
    std::vector<int64_t> FReadSizes;
    std::vector<bool> FNeedToReads;
    std::vector<bool> FReachEOFs;
    std::vector<int64_t> FReadSizeDecoder;
    int64_t FCount = 0;
    int64_t FFadeCount = 0;
    int32_t Numb = 0;
    bool FAddAudio = false;

    // Tool exports.
    bool FJoin = false;
    int64_t ConvertDurration = 0;
    int32_t TskIdx = 0;
    std::vector<int64_t> fCuttingOldFrameNumber;
    int32_t FRemovePausesAngleVideo = 0;
    QStringList ArrFiles;

    // Progress and failure. The positions are written by progress events and read by the timer.
    std::atomic<int64_t> ProgressVideo{0}; // hundredths of a second
    std::atomic<int64_t> ProgressAudio{0};
    bool FGPUConvOff = false;
    int32_t GPU_Nvidia_Error_Count = 0;
    int32_t GPU_Amd_Error_Count = 0;
    int32_t GPU_Intel_Error_Count = 0;
    QString FTrackingVideoCodec;
    QString MSG_Convert_Exception;
    std::unique_ptr<TElementDocXML> Element;

protected:
    // A view over the job: whether it is shown, whether it has a preview picture, and the picture
    // shown there when no wizard takes it.
    virtual bool Shown() const { return false; }
    virtual bool HasPreview() const { return false; }
    virtual void ShowPreviewPicture(const TBitmap32 &) {}
    // The job is done with its view.
    virtual void CloseView() {}
    // A view mirrors the job's timers and waiting steps; main thread.
    virtual void TimerChanged(TJobTimer, bool /*On*/, uint32_t /*Interval*/) {}
    virtual void StepChanged(TJobStep, bool /*Waiting*/) {}
    // Enters Stage and tells the sink; the end stages are told once.
    void EnterStage(TExportStage Stage);
    // Tells the sink the job ended (with the dialogs' own notice when NotifyWizard), once a run.
    void TellEnd(const QString &FileName, bool Success, int32_t PageMode, bool NotifyWizard = true);
    // The progress of the running stage told to the sink.
    void TellProgress(double Share);

private:
    // A clip that failed part way, judged on a worker thread (a disc title's decoder, the output
    // thread releasing a clip) and posted to the main thread, which stops the job: the first such
    // clip's place and why (-1: none).
    std::mutex FClipFailureLock;
    int32_t FFailedClip = -1;
    QString FClipFailureWhy;
    // Set by the stop of the job: a failure posted before it is not told again. The output's own
    // end sets StopConvert too, so that flag cannot tell.
    std::atomic<bool> FJobStopped{false};

    // The place of the clip whose decoder is Sender, or -1.
    int32_t ClipIndexOf(const TFFEncoder *Sender) const;
    // The frame of clip Video at the output size into VyqBitMap2.
    void PlaceClipFrame(TVideo &Video, int32_t Index, TBitmap32 &Frame, int64_t PTS);
    // Where clip Video's frame of size Frame goes on the output (pan-zoom aside).
    TRect ClipFramePlace(const TVideo &Video, int32_t Index, TPoint Frame) const;
    // Whether clip Video's decoded Picture goes to the output unchanged (compose::PlainClipFrame).
    bool PlainFrame(const TVideo &Video, int32_t Index, const TVideoPicture &Picture) const;
    // The plain picture placed, if any, converted into VyqBitMap2.
    void UnpackPlainFrame();
    // The export preview of a plain picture, when one is due.
    void ShowPlainPreview(const TVideoPicture &Picture);
    // A transition's frame taken from the shared picture: a plain one kept as it is in Kept, another
    // drawn into Target. UnpackMixFrame draws a kept one into Target.
    void TakeMixFrame(TVideoPicture &Kept, TBitmap &Target);
    void UnpackMixFrame(TVideoPicture &Kept, TBitmap &Target);
    // The blended FSource, with the layers over it, into the encoder's Canvas.
    void OutputMixedFrame(TBitmap32 &Canvas);
    // The transition's two work pictures, frame-sized while a transition is drawn and freed when its
    // window is over: outside transitions they would only add to the export's peak.
    void SizeMixPictures();
    void FreeMixPictures();
    // Pan-zoom of a video clip's frame through the bank's render thread, or drawn by the processor.
    void PanZoomClipFrame(TVideo &Video, int32_t Index, const TBitmap32 &Frame, int64_t PTS);

    // Stops every encoder of the form and of the clips, waiting for each.
    void StopAllEncoders(bool Wait);

    // Video pass helpers.
    // A set-up failure of the video pass: the memo lines, the job stopped, the dialog told why.
    void VideoSetupFailed(const QString &Why);
    int32_t PhotoClipFrame(int32_t Bank, TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                           const TInputFrameInfo &Info);
    // The layers brought to the output time (ms) into BmpVyqConv when the visible set changes.
    void LayerStep(int64_t TimeMs);
    // Hands Frame to the encoder's canvas: its pixels traded when it is the form's own picture of
    // the output size, else drawn.
    void OutputFrame(TBitmap32 &Frame, TBitmap32 &Canvas, bool Exchange);
    // Starts the next clip's decoder ahead of its transition, so its first frame is ready in time.
    void StartClipAhead(int32_t N);
    // Stops the decoder of clip N that its kind uses, without waiting.
    void StopClipDecoder(int32_t N);
    // Whether clip N's decoder (FFVCL or the older library, by its kind) is still live.
    bool ClipLive(int32_t N) const;
    bool ClipLiveForTransition(int32_t N) const;
    // The output's next frame time, to ask the active clip for its next frame while this one is
    // encoded; 0 when not known.
    int64_t FOutputFrameStep = 0;
    // Whether each clip's decoder was started in this run; only the output encoder's thread reads
    // and writes it once the run is going.
    std::vector<char> FClipStarted;
    // The clip whose picture each bank's render thread holds, so a new clip uploads its own.
    std::array<std::atomic<int32_t>, 2> FPanZoomClip{};

    TExportSource &FExportSource;
    TExportSink &FExportSink;
    std::atomic<TExportStage> FStage{TExportStage::Idle};
    bool FEndTold = false;
    mutable std::mutex FLeftOutLock;
    QStringList FFiltersLeftOut;
    // Main-thread calls posted by the job (a clip failure); gone with the job.
    std::unique_ptr<QObject> FPostTarget;
    std::array<std::unique_ptr<QTimer>, JobTimerCount> FTimers;
    std::array<bool, JobStepCount> FPosted{};
    // Runs a step taken off the queue.
    void RunStep(TJobStep Step);
    // A posted step come due: run, or held while the job is.
    void RunPostedStep(TJobStep Step);
    // The pause: the composing thread waits at the gate between frames while FPaused, unless the job
    // is stopped; the calls that came due meanwhile run on Resume.
    mutable std::mutex FPauseLock;
    std::condition_variable FPauseChanged;
    bool FPaused = false;
    int32_t FGateWaiters = 0;
    // Runs Call now, or keeps it for Resume while the job is held; on the job's thread.
    void RunOrHold(std::function<void()> Call);
    std::vector<std::function<void()>> FHeldCalls;
    // The workers the pause paused, resumed by Resume; all of them live as long as the job.
    std::vector<TFFEncoder *> FHeldEncoders;
    bool FHeldSoundPass = false;
    bool FHeldOldConverter = false;
    // The end events of the job's encoders and of its sound pass, taken while held: an end that
    // comes then is kept as a call.
    std::vector<std::pair<TFFEncoder *, std::function<void(TFFEncoder *, const TTerminateInfo &)>>> FHeldEnds;
    std::function<void(TObject *)> FHeldSoundEnd;
    bool FSoundEndHeld = false;
    void HoldWorkers();
    // The end events given back to their encoders.
    void ReleaseEnds();
    void ResumeWorkers();
    // Composing thread.
    void WaitWhilePaused();
    bool FCreated = false;
    bool FDestroyed = false;
};

using compose::LayerFilterSize;

// The trimmed copy of attached sound FileName (entry Entry of clip Clip) in Folder; names taken in
// this run (Taken, which gets the result) are not given twice.
QString TrimmedPieceName(const QString &Folder, int32_t Entry, int32_t Clip, const QString &FileName,
                         QStringList &Taken);
// The sequence length (ms) of the tempo stage of a clip at Speed.
int32_t SoundTouchSequenceMs(float Speed);
// Adds Count samples of Source at Volume (0..128) to Block, saturating.
void MixWaveSamples(int16_t *Block, const int16_t *Source, int32_t Count, int32_t Volume);

// The number of picture layers, over all pages of the document, that show an animated GIF.
int32_t CountAnimatedGifLayers(const TVyqView *Document);
