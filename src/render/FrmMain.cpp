// The render form: the job's controls and timers, kept in step with the job.
#include "src/render/FrmMain.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/foundation/Languages.h"
#include "src/render/RenderHost.h"

namespace
{

// The timer gets no handler, so its ticks run nothing; it shows by its enabled state and interval
// what the job is waiting for.
TTimer *NewTimer(TfrmMain *Form, const QString &Name, bool Enabled, uint32_t Interval)
{
    auto *timer = new TTimer(Form);
    timer->SetName(Name);
    timer->SetEnabled(Enabled);
    timer->SetInterval(Interval);
    return timer;
}

// Hidden before it gets its parent, so the control does not appear on the form while the form is
// being built.
template <class T> T *NewControl(TfrmMain *Form, const QString &Name)
{
    auto *control = new T(Form);
    control->SetName(Name);
    control->SetVisible(false);
    control->SetParent(Form);
    return control;
}

} // namespace

// The one host serves the job as both source and sink. It is dereferenced for the base class
// before the body runs, so AHost must not be null.
TfrmMain::TfrmMain(TComponent *AOwner, TRenderHost *AHost)
    : TForm(AOwner), TExportJob(*AHost, *AHost), FHost(AHost)
{
    SetName(QStringLiteral("frmMain"));
    SetVisible(false);

    PanelOpenGL1 = NewControl<TPanel>(this, QStringLiteral("PanelOpenGL1"));
    PanelOpenGL2 = NewControl<TPanel>(this, QStringLiteral("PanelOpenGL2"));
    PanelOpenGL = NewControl<TPanel>(this, QStringLiteral("PanelOpenGL"));
    PanelFilters = NewControl<TPanel>(this, QStringLiteral("PanelFilters"));
    ProgressBarVideo = NewControl<TsProgressBar>(this, QStringLiteral("ProgressBarVideo"));
    ProgressBarAudio = NewControl<TsProgressBar>(this, QStringLiteral("ProgressBarAudio"));
    EditFPS = NewControl<TEdit>(this, QStringLiteral("EditFPS"));
    // Set before OnChange is attached, so this text does not reach Input.Rate; the job keeps its
    // own rate until the text is changed later.
    EditFPS->SetText(QStringLiteral("30"));
    EditFPS->OnChange = [this](TObject *) { Input.Rate = render::FrameRateOf(EditFPS->Text()); };
    EditPath = NewControl<TsEdit>(this, QStringLiteral("EditPath"));
    // The edit takes the job's folder first and gets its handler afterwards, so filling it does
    // not write back. The check boxes below follow the same order.
    EditPath->SetText(WorkFolder);
    EditPath->OnChange = [this](TObject *) { WorkFolder = EditPath->Text(); };
    CheckBoxDeinterlace = NewControl<TsCheckBox>(this, QStringLiteral("CheckBoxDeinterlace"));
    CheckBoxDeinterlace->SetChecked(Input.Deinterlace);
    CheckBoxDeinterlace->OnClick = [this](TObject *) { Input.Deinterlace = CheckBoxDeinterlace->Checked(); };
    CheckBoxAudio = NewControl<TsCheckBox>(this, QStringLiteral("CheckBoxAudio"));
    CheckBoxAudio->SetCaption(QString::fromUtf16(u"Создать видео после аудио"));
    CheckBoxAudio->SetChecked(Input.VideoAfterAudio);
    CheckBoxAudio->OnClick = [this](TObject *) { Input.VideoAfterAudio = CheckBoxAudio->Checked(); };
    CheckBoxRandom = NewControl<TsCheckBox>(this, QStringLiteral("CheckBoxRandom"));
    CheckBoxRandom->SetCaption(QStringLiteral("Random Effects"));
    CheckBoxRandom->SetChecked(Input.RandomEffects);
    CheckBoxRandom->OnClick = [this](TObject *) { Input.RandomEffects = CheckBoxRandom->Checked(); };
    ListBox1 = NewControl<TListBox>(this, QStringLiteral("ListBox1"));
    mmoLog = NewControl<TMemo>(this, QStringLiteral("mmoLog"));

    // Mirrors of the job's progress timers and waiting steps, with the intervals of the form.
    TimerUpdateProgress =
        NewTimer(this, QStringLiteral("TimerUpdateProgress"), Armed(TJobTimer::UpdateProgress), 1000);
    // The timer above copies the job's armed state, since the job may have armed it before the
    // form existed. The timers from here on start disabled and wait for TimerChanged or
    // StepChanged.
    TimerAudioProgress = NewTimer(this, QStringLiteral("TimerAudioProgress"), false, 500);
    TimerPreviewUpdate = NewTimer(this, QStringLiteral("TimerPreviewUpdate"), false, 500);
    TimerStartCreateVideo = NewTimer(this, QStringLiteral("TimerStartCreateVideo"), false, 100);
    TimerStartJoin = NewTimer(this, QStringLiteral("TimerStartJoin"), false, 30);
    TimerJoin = NewTimer(this, QStringLiteral("TimerJoin"), false, 1000);
    TimerFree = NewTimer(this, QStringLiteral("TimerFree"), false, 1000);
    TimerClose = NewTimer(this, QStringLiteral("TimerClose"), false, 1000);
    TranslateForm(this, QString());
}

// The job is ended here and not left to the base destructor: while this body runs, the job's
// virtual calls still reach the form's overrides, and afterwards they no longer would.
TfrmMain::~TfrmMain()
{
    // The job's threads end while the form's timers and controls they reach are still there.
    FormDestroy(nullptr);
    // Done after FormDestroy, so a timer switched on while the job winds down ends up disabled
    // too.
    for (TTimer *timer : {TimerUpdateProgress, TimerAudioProgress, TimerPreviewUpdate, TimerStartCreateVideo,
                          TimerStartJoin, TimerJoin, TimerFree, TimerClose})
        timer->SetEnabled(false);
}

// Keeps the form's timer in step when the job arms or disarms one of its progress timers.
void TfrmMain::TimerChanged(TJobTimer Which, bool On, uint32_t Interval)
{
    TTimer *timer = nullptr;
    switch (Which) {
    case TJobTimer::UpdateProgress:
        timer = TimerUpdateProgress;
        break;
    case TJobTimer::AudioProgress:
        timer = TimerAudioProgress;
        break;
    case TJobTimer::PreviewUpdate:
        timer = TimerPreviewUpdate;
        break;
    }
    // The job's set-up may arm a timer before the form has made it.
    if (timer == nullptr)
        return;
    // The interval is set first, so a timer being enabled starts with the new one. It is written
    // when the timer is switched off as well.
    timer->SetInterval(Interval);
    timer->SetEnabled(On);
}

// A waiting step shows as an enabled timer. Unlike TimerChanged this passes no interval: the
// timers keep the ones from the constructor, for example 30 ms for StartJoin and 1000 ms for Join.
void TfrmMain::StepChanged(TJobStep Step, bool Waiting)
{
    TTimer *timer = nullptr;
    switch (Step) {
    case TJobStep::StartVideo:
        timer = TimerStartCreateVideo;
        break;
    case TJobStep::StartJoin:
        timer = TimerStartJoin;
        break;
    case TJobStep::Join:
        timer = TimerJoin;
        break;
    case TJobStep::Finish:
        timer = TimerFree;
        break;
    case TJobStep::CloseView:
        timer = TimerClose;
        break;
    }
    if (timer != nullptr)
        timer->SetEnabled(Waiting);
}

void TfrmMain::LogMemo(const QString &Line)
{
    // Lines that arrive while the form is hidden are dropped and not kept for a later showing.
    if (!Visible())
        return;
    try {
        mmoLog->Lines().Add(Line);
    } catch (const std::exception &) {
        // The memo only mirrors the log for a developer; a failure there changes nothing.
        LogSwallowedException("TfrmMain.LogMemo");
    }
}

// ImagePreview must be set, as the constructor leaves it null; HasPreview tells the job whether it
// is.
void TfrmMain::ShowPreviewPicture(const TBitmap32 &Picture)
{
    // The update bracket holds back change notices while the picture is copied; the repaint at the
    // end then shows the finished bitmap.
    ImagePreview->Bitmap().BeginUpdate();
    ImagePreview->Bitmap().Assign(Picture);
    ImagePreview->Bitmap().EndUpdate();
    ImagePreview->Bitmap().SetDrawMode(dmOpaque);
    ImagePreview->Repaint();
}

// Copies the job's gauges and clip names to the controls.
void TfrmMain::Changed()
{
    for (auto [bar, gauge] :
         {std::pair{ProgressBarVideo, &VideoGauge}, std::pair{ProgressBarAudio, &AudioGauge}}) {
        // The maximum goes first, so the position is taken against the new range and not against
        // one left from an earlier pass.
        bar->SetMax(gauge->Max);
        bar->SetPosition(gauge->Position);
    }
    // The number of names decides on a refill, so a call that merely moves the gauges leaves the
    // list alone.
    if (ListBox1->Items().Count() != Input.ClipNames.size()) {
        ListBox1->Items().Clear();
        // as_const lets the loop read the shared Qt list without detaching a copy of it.
        for (const QString &name : std::as_const(Input.ClipNames))
            ListBox1->Items().Add(name);
    }
}
