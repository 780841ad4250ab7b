#pragma once
// The small waiting window of long operations: a progress bar and, on request, a Cancel button that
// sets Stop, which the running operation polls. While it is active it disables ParentForm.
// Main thread only; a worker the dialog waits for never touches it.
#include "platform/vcl/Forms.h"

class TsBitBtn;
class TsProgressBar;
class TCustomControl;

class TProgressForm : public TForm
{
public:
    explicit TProgressForm(TComponent *AOwner);
    ~TProgressForm() override;

    // Prepares a new showing: clears Stop, keeps AParentForm when given (a null one leaves the
    // earlier value), offers Cancel exactly when ShowStopButton is set, and rewinds the bar.
    void SetSettingsDlg(TForm *AParentForm, bool ShowStopButton);

    // The user asked to cancel. Only SetSettingsDlg clears it: activating the window again (a
    // message box over it, a switch to another window) must not lose a request the work has not
    // seen yet.
    bool Stop = false;
    // The window to disable while the dialog is active; none by default.
    TForm *ParentForm = nullptr;

    TsBitBtn *CancelBtn = nullptr;
    TCustomControl *GroupBox1 = nullptr;
    TsProgressBar *ProgressBar = nullptr;

    void FormCreate(TObject *Sender);
    void FormActivate(TObject *Sender);
    void FormHide(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void CancelBtnClick(TObject *Sender);

private:
    void FormKeyDown(uint16_t &Key);
};

// The dialog of the running operation, while one exists; its creator frees it and clears this.
extern TProgressForm *ProgressForm;
