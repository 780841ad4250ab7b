#pragma once
// TfrmMain: the hidden render form, a view over one export job. It is the job (every member of the
// job is the form's) with the controls and timers of the form: the controls mirror the job's input
// and progress, the timers mirror the job's progress timers and waiting steps (they run nothing:
// the job does). The export driver and the command line run a TExportJob without it.
#include "platform/vcl/Forms.h"
#include "src/render/ExportJob.h"

class TImage32;
class TListBox;
class TMemo;
class TPanel;
class TRenderHost;
class TTimer;
class TEdit;
class TsCheckBox;
class TsEdit;
class TsProgressBar;

class TfrmMain : public TForm, public TExportJob
{
public:
    // Host must outlive the form.
    TfrmMain(TComponent *AOwner, TRenderHost *AHost);
    // Ends the job while the view is whole.
    ~TfrmMain() override;

    TRenderHost *Host() const { return FHost; }

    void FormShow(TObject *) {}

    void LogMemo(const QString &Line) override;

    TPanel *PanelOpenGL1 = nullptr;
    TPanel *PanelOpenGL2 = nullptr;
    TPanel *PanelOpenGL = nullptr;
    TPanel *PanelFilters = nullptr;
    TsProgressBar *ProgressBarVideo = nullptr;
    TsProgressBar *ProgressBarAudio = nullptr;
    TTimer *TimerUpdateProgress = nullptr;
    TTimer *TimerAudioProgress = nullptr;
    TTimer *TimerPreviewUpdate = nullptr;
    TTimer *TimerStartCreateVideo = nullptr;
    TTimer *TimerStartJoin = nullptr;
    TTimer *TimerJoin = nullptr;
    TTimer *TimerFree = nullptr;
    TTimer *TimerClose = nullptr;
    // Controls that mirror the job's input: setting one sets the input.
    TEdit *EditFPS = nullptr;
    TsEdit *EditPath = nullptr;
    TsCheckBox *CheckBoxDeinterlace = nullptr;
    TsCheckBox *CheckBoxAudio = nullptr;
    TsCheckBox *CheckBoxRandom = nullptr;
    TListBox *ListBox1 = nullptr;
    TMemo *mmoLog = nullptr;
    TImage32 *ImagePreview = nullptr;

protected:
    bool Shown() const override { return Visible(); }
    bool HasPreview() const override { return ImagePreview != nullptr; }
    void ShowPreviewPicture(const TBitmap32 &Picture) override;
    void Changed() override;
    void CloseView() override { Close(); }
    void TimerChanged(TJobTimer Which, bool On, uint32_t Interval) override;
    void StepChanged(TJobStep Step, bool Waiting) override;

private:
    TRenderHost *FHost;
};
