#pragma once
// What a caller hands the save-video wizard, and the routines through which the caller and the
// render engine reach the open wizard. Everything here runs on the main thread.
#include "src/foundation/ProgramConsts.h" // TCreateVideoPreset, the export entry a command started from

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TAppDataManager;
class TBitmap32;
class TCustomForm;
class TObject;
class TPicture;
namespace Qorv
{
class TPreset;
}
class TFormVideoWizard;

// The wizard's starting mode for an entry: AVI 5, DVD 4, devices 2, internet 3, other 6, else 1.
int32_t VideoWizardModeFor(TCreateVideoPreset Preset);

// Sender is the wizard in every event.
using TOnPrepareConvertEvent = std::function<int32_t(TObject *Sender)>;
using TOnCanStartConvertEvent =
    std::function<bool(TObject *Sender, const QString &DstFileName, const Qorv::TPreset *Preset,
                       int32_t PresetMode, bool LogoActive)>;
// The stop flag is shared so that a job may poll it after the wizard has gone.
using TOnStartConvertEvent = std::function<bool(TObject *Sender, std::shared_ptr<const bool> StopProcess)>;
using TOnStopConvertEvent = std::function<bool(TObject *Sender)>;
using TOnFinishConvertEvent = std::function<void(TObject *Sender)>;
using TOnShowEvent = std::function<void(TObject *Sender)>;
using TOnShowLogoEditorEvent = std::function<void(TObject *Sender, bool &LogoActive)>;

struct TVideoWizardParams {
    int32_t Mode = 1;
    QString TitleForm;
    const TPicture *TitleIcon16x16 = nullptr; // not owned
    int64_t ProjectDurationInMs = 60000;
    // Default output name: no folder, no extension.
    QString ProjectFileName;
    // When set, the folder field starts here instead of at the folder last used, and the folder the
    // user picks is not remembered for the next wizard (the caller keeps it).
    QString OutputFolder;
    // Width / height; format presets are fitted to it when above 0.
    float ProjectProportions = -1.0f;
    // A film that keeps its source's picture (without its pauses): its size, written whatever size
    // the format names, except for a disc, which takes its own frame. 0 when the format decides.
    int32_t KeptFrameW = 0;
    int32_t KeptFrameH = 0;
    // The kept size yields to a size the user set in the wizard's own settings.
    bool KeptFrameUnlessUser = false;
    // The rate a preset that leaves the rate open exports at (the film's own).
    QString ProjectFrameRate = QStringLiteral("25");
    const TBitmap32 *ProjectPreview = nullptr; // not owned; the wizard copies it
    TOnPrepareConvertEvent OnPrepareConvertEvent1;
    TOnPrepareConvertEvent OnPrepareConvertEvent2;
    TOnCanStartConvertEvent OnCanStartConvertEvent;
    TOnStartConvertEvent OnStartConvertEvent;
    TOnFinishConvertEvent OnFinishConvertEvent;
    TOnStopConvertEvent OnStopConvertEvent;
    TOnShowEvent OnShowEvent;
    // The caller's can-start event asks about the files its job would replace (the cutting tool
    // writes numbered fragments beside the chosen name, never the name itself): the wizard does not.
    bool CallerAsksReplace = false;
    bool LogoActive = false;
    TOnShowLogoEditorEvent LogoEditorEvent;
    QString DefaultTempDVDPath;
    TAppDataManager *AppDataManager = nullptr; // not owned; without it no DVD steps
};

// Modal results of the wizard.
enum TVideoWizardResult : int32_t {
    vwrDone = 1,    // closed from the final page
    vwrClosed = 2,  // closed before a job, or a prepare event refused
    vwrStopped = 3, // a running job was stopped
    vwrFailed = 5   // the job failed or its result is missing
};

void InitVideoWizardParams(TVideoWizardParams &Params);
// Creates the wizard from a copy of Params, runs it modally, frees it; returns its modal result.
int32_t ShowVideoWizard(TCustomForm *Owner, const TVideoWizardParams &Params);
// The open wizard, null when none is open.
TFormVideoWizard *OpenVideoWizard();

// Render engine and DVD steps: the job has ended. Mode -1 (taken as 0) for an ordinary result, 4 for
// a folder of cutting fragments (FileName is the first). Nothing happens without an open wizard.
void NotifyVideoWizardFinished(const QString &FileName, bool Success, int32_t Mode);
// Copies Picture into the progress page's preview, fitted.
void SetVideoWizardPreview(const TBitmap32 &Picture);
// Sets progress row Row (1 to 4) to Done / Total of its gauge.
void SetVideoWizardProgress(int32_t Row, int32_t Done, int32_t Total);
