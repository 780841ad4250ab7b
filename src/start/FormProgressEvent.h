#pragma once
// A small dialog with a progress bar and Cancel that runs a long job of its caller in the main
// thread. Shown modally it starts OnProgressEvent once, 100 ms after its first activation; used
// modelessly the caller drives the bar and polls Stop between its steps.
#include "platform/vcl/Forms.h"

#include <QString>
#include <functional>

class TsBitBtn;
class TsPanel;
class TsProgressBar;
class TTimer;
class TFormProgressEvent;

using TProgressEventJob = std::function<void(TFormProgressEvent *Sender)>;

class TFormProgressEvent : public TForm
{
public:
    explicit TFormProgressEvent(TComponent *AOwner);
    ~TFormProgressEvent() override;

    TsBitBtn *ButtonCancel = nullptr;
    TsPanel *GroupBox = nullptr;
    TsProgressBar *ProgressBar = nullptr;
    TTimer *TimerEvent = nullptr;

    // The next activation is the first one since showing.
    bool FirstActivate = false;
    // The user asked to cancel; the job polls it. Reset by the next showing.
    bool Stop = false;
    // Free slots for the caller.
    void *Data = nullptr;
    int32_t DataInt = -1;
    QString DataStr;
    TProgressEventJob OnProgressEvent;

    // The bar at Done of Total steps (rounded to the bar's range).
    void SetProgress(int64_t Done, int64_t Total);

    void FormShow(TObject *Sender);
    void FormActivate(TObject *Sender);
    void TimerEventTimer(TObject *Sender);
    void ButtonCancelClick(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
};

// The open dialog, while one exists: its creator frees it and clears this.
extern TFormProgressEvent *FormProgressEvent;

// Runs Job modally in a new dialog owned by Owner, held in FormProgressEvent meanwhile. The job ends
// the run with the dialog's modal result (OK when it finished); returns that result. An exception
// of the job is logged and ends the run with Cancel.
TModalResult RunProgressEvent(TComponent *Owner, const TProgressEventJob &Job);
