/*
 * Runs a caller's job in the main thread behind a modal progress dialog. Showing the dialog resets
 * its state, the first activation arms a timer, and the tick calls OnProgressEvent.
 * RunProgressEvent fills that slot with a wrapper that runs the job, catches its exceptions and
 * ends the modal run. Stop carries a cancel from the button or a closing window to the job.
 */
#include "src/start/FormProgressEvent.h"

#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/CaptionFrame.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"

#include <cmath>
#include <exception>

TFormProgressEvent *FormProgressEvent = nullptr;

namespace
{

// Design pixels to screen pixels, halves away from zero: 118 at a scale of 1.25 is 147.5 and
// becomes 148.
int32_t Scale(int32_t Value)
{
    return static_cast<int32_t>(std::lround(Value * static_cast<double>(ScreenScale)));
}

} // namespace

TFormProgressEvent::TFormProgressEvent(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormProgressEvent"));
    SetCaption(QString::fromUtf16(u"Загрузка..."));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetColor(clBtnFace);
    SetClientWidth(Scale(400));
    SetClientHeight(Scale(118));

    GroupBox = new TCaptionFrame(this);
    GroupBox->SetName(QStringLiteral("GroupBox"));
    GroupBox->SetParent(this);
    GroupBox->SetCaption(QString::fromUtf16(u"Пожалуйста, подождите..."));
    GroupBox->Margins().SetBounds(Scale(12), Scale(12), Scale(12), Scale(12));
    GroupBox->SetAlignWithMargins(true);
    GroupBox->SetHeight(Scale(57));
    GroupBox->SetAlign(alTop);

    ProgressBar = new TsProgressBar(this);
    ProgressBar->SetName(QStringLiteral("ProgressBar"));
    ProgressBar->SetParent(GroupBox);
    ProgressBar->Margins().SetBounds(Scale(12), Scale(7), Scale(12), Scale(12));
    ProgressBar->SetAlignWithMargins(true);
    ProgressBar->SetAlign(alClient);
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(100);

    ButtonCancel = new TsBitBtn(this);
    ButtonCancel->SetName(QStringLiteral("ButtonCancel"));
    ButtonCancel->SetParent(this);
    ButtonCancel->SetCaption(QString::fromUtf16(u"Отмена"));
    ButtonCancel->SetBounds(Scale(275), Scale(77), Scale(113), Scale(33));
    ButtonCancel->SetAnchors({akRight, akBottom});
    // Cancel and Default together make both Escape and Enter press this button.
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetDefault(true);
    ButtonCancel->SetModalResult(mrCancel);
    ButtonCancel->OnClick = [this](TObject *Sender) { ButtonCancelClick(Sender); };

    TimerEvent = new TTimer(this);
    TimerEvent->SetEnabled(false);
    TimerEvent->SetInterval(100);
    TimerEvent->SetOnTimer([this](TObject *Sender) { TimerEventTimer(Sender); });

    OnShow = [this](TObject *Sender) { FormShow(Sender); };
    OnActivate = [this](TObject *Sender) { FormActivate(Sender); };
    OnCloseQuery = [this](TObject *Sender, bool &CanClose) { FormCloseQuery(Sender, CanClose); };

    TranslateForm(this, QString());
    Data = nullptr;
    DataInt = -1;
    DataStr.clear();
    Stop = false;
    DoCreate();
}

TFormProgressEvent::~TFormProgressEvent()
{
    DoDestroy();
    // The handlers capture this, so they are dropped before the base class is torn down.
    OnShow = nullptr;
    OnActivate = nullptr;
    OnCloseQuery = nullptr;
}

// Divides as doubles, since integer division would give 0 until the last step. With a bar of 100,
// 1 of 8 is 12.5 and rounds to the even 12. A Total of zero or less leaves the bar where it is;
// Done is not limited to Total here.
void TFormProgressEvent::SetProgress(int64_t Done, int64_t Total)
{
    if (Total <= 0)
        return;
    ProgressBar->SetPosition(int32_t(std::nearbyint(double(Done) / double(Total) * ProgressBar->Max())));
}

void TFormProgressEvent::FormShow(TObject *)
{
    Stop = false;
    FirstActivate = true;
    ButtonCancel->SetEnabled(true);
    ProgressBar->SetPosition(0);
}

void TFormProgressEvent::FormActivate(TObject *)
{
    // Coming back from another window activates the dialog again; the flag keeps that from
    // starting the job a second time.
    if (!FirstActivate)
        return;
    FirstActivate = false;
    TimerEvent->SetEnabled(true);
}

void TFormProgressEvent::TimerEventTimer(TObject *)
{
    // Switched off before the job, which may outlast the interval: if the job processes messages,
    // another tick would start it again inside itself.
    TimerEvent->SetEnabled(false);
    if (OnProgressEvent)
        OnProgressEvent(this);
}

void TFormProgressEvent::ButtonCancelClick(TObject *)
{
    Stop = true;
    ButtonCancel->SetEnabled(false);
}

void TFormProgressEvent::FormCloseQuery(TObject *, bool &CanClose)
{
    Stop = true;
    ButtonCancel->SetEnabled(false);
    CanClose = true;
}

TModalResult RunProgressEvent(TComponent *Owner, const TProgressEventJob &Job)
{
    TFormProgressEvent dialog(Owner);
    FormProgressEvent = &dialog;
    struct TClear {
        ~TClear() { FormProgressEvent = nullptr; }
    } clear;
    // A Cancel before the job started ends the run without it.
    bool finished = false;
    dialog.OnProgressEvent = [&Job, &finished](TFormProgressEvent *Sender) {
        try {
            Job(Sender);
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogE(QStringLiteral("Progress job: ") + QString::fromUtf8(E.what()));
            // A failed job ends the same way as a cancelled one.
            Sender->Stop = true;
        }
        // Read before the modal run's own close request sets Stop.
        finished = !Sender->Stop;
        Sender->SetModalResult(finished ? mrOk : mrCancel);
    };
    // The result comes from finished, not from ShowModal: it stays false when the dialog closes
    // before the timer fires, and FormCloseQuery does not touch it.
    dialog.ShowModal();
    return finished ? mrOk : mrCancel;
}
