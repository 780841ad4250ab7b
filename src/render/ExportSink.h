#pragma once
// The two sides an export job talks to. TExportSource is what it reads of the editor around it
// (project, timeline, layer view, switches, temporary path); TExportSink is who hears of it: the
// stages, progress, errors and the end, and the dialogs' own gauges and preview. The wizard, the
// older create-video dialog and the command line implement the sink.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

class TActionsMusic;
class TBitmap32;
class TObject;
class TProjectVideoEditor;
class TTimeLineModel;
class TVyqProjectView;

// The stages of an export job in the order a successful one runs them; Failed and Stopped end it
// from any stage.
enum class TExportStage : int32_t { Idle, Prepare, Audio, Video, Finish, Done, Failed, Stopped };

// Whether a job in Stage has ended.
inline bool ExportStageEnded(TExportStage Stage)
{
    return Stage == TExportStage::Done || Stage == TExportStage::Failed || Stage == TExportStage::Stopped;
}

// The gauges of the two export dialogs: the wizard's run 0..1000, the older dialog's 0..100.
enum TExportGauge {
    egWizardPrepare, // GaugeProgress1
    egWizardAudio,   // GaugeProgress2
    egWizardVideo,   // GaugeProgress3
    egDialogPrepare, // GaugePrepareFiles
    egDialogAudio,   // GaugeAudio
    egDialogVideo    // GaugeVideo
};

class TExportSource
{
public:
    virtual ~TExportSource() = default;

    virtual TProjectVideoEditor *Editor() = 0;
    virtual TTimeLineModel *TimeLine() = 0;
    virtual TActionsMusic *ActionsMusic() = 0;
    // The main window's layer view; null when there is none.
    virtual TVyqProjectView *LayerView() = 0;
    // Page size of the main window's layer document (the ratio when the project has none).
    virtual TFloatPoint PageSize() = 0;
    // The current video size, the ratio when a term of the project's ratio is 0.
    virtual TPoint StoryBoardRatio() = 0;
    // The layer switches as the project stored them ("LayersOn", "VideoLayersOn").
    virtual bool LayersOn() = 0;
    virtual bool VideoLayersOn() = 0;
    // A path in the program's temporary folder; its folder part holds an export's working files.
    virtual QString ProgramTemp() = 0;
    // After a job that emptied the main window's layer view: reload its template, restart its view
    // timer and seek its preview to the position bar.
    virtual void ReloadLayerTemplate() = 0;
    // The export's whole length (microseconds), kept by the main window for its report at the end.
    virtual void SetFinalDuration(int64_t Microseconds) = 0;
    // Stops the main window's preview players, so a very large output has their memory.
    virtual void StopPreviewPlayers() = 0;
    // Tools whose export the job runs.
    virtual bool IsFormCuttingVideoOpen() = 0;
    virtual bool IsFormRemovingPausesOpen() = 0;
    // The cutting tool's frame at Position (microseconds of its source), decoded by the tool; false
    // without the tool or the frame.
    virtual bool GetVideoBitmap(int64_t /*Position*/, TBitmap32 & /*Bitmap*/) { return false; }
};

class TExportSink
{
public:
    virtual ~TExportSink() = default;

    // The job's own account, main thread, in this order: each stage as it begins, progress of the
    // audio and video stages (Share 0..1), an error as it stops the job, the end once.
    virtual void ExportStage(TExportStage) {}
    virtual void ExportProgress(TExportStage, double /*Share*/) {}
    virtual void ExportError(const QString &) {}
    virtual void ExportFinished(const QString & /*FileName*/, bool /*Success*/) {}

    // The export dialogs.
    virtual bool VideoWizardOpen() = 0;
    virtual int32_t VideoWizardMode() = 0;
    // The wizard's DVD aspect choice: true for 16:9, false for 4:3.
    virtual bool DvdFormat16x9() = 0;
    virtual bool CreateVideoOpen() = 0;
    virtual int32_t Gauge(TExportGauge Which) = 0;
    virtual void SetGauge(TExportGauge Which, int32_t Value) = 0;
    virtual void SetVideoWizardPreview(const TBitmap32 &Picture) = 0;
    virtual void NotifyVideoWizardFinished(const QString &FileName, bool Success, int32_t PageMode) = 0;
    // The older dialog's end-of-conversion event; false when it has none.
    virtual bool CreateVideoEndConvert(TObject *Sender) = 0;
    // A styled message box (Windows flags and button ids).
    virtual int32_t MessageBox(const QString &Text, uint32_t Flags, const QString &Caption) = 0;
};
