#pragma once
// TfrmMain: the hidden render form, a view over one export job. It is the job (every member of the
// job is the form's) with the controls and timers of the form: the controls mirror the job's input
// and progress, the timers stand in for the job's own. The export driver and the command line run
// a TExportJob without it.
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

    void Arm(TJobTimer Which, bool On) override;
    bool Armed(TJobTimer Which) const override;
    void SetInterval(TJobTimer Which, uint32_t Milliseconds) override;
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

private:
    TTimer *TimerOf(TJobTimer Which) const;

    TRenderHost *FHost;
};
