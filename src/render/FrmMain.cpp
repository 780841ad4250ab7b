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
#include "src/render/RenderHost.h"

namespace
{

TTimer *NewTimer(TfrmMain *Form, const QString &Name, bool Enabled, uint32_t Interval,
                 void (TExportJob::*Handler)(TObject *))
{
    auto *timer = new TTimer(Form);
    timer->SetName(Name);
    timer->SetEnabled(Enabled);
    timer->SetInterval(Interval);
    timer->SetOnTimer([Form, Handler](TObject *Sender) { (Form->*Handler)(Sender); });
    return timer;
}

template <class T> T *NewControl(TfrmMain *Form, const QString &Name)
{
    auto *control = new T(Form);
    control->SetName(Name);
    control->SetVisible(false);
    control->SetParent(Form);
    return control;
}

} // namespace

TfrmMain::TfrmMain(TComponent *AOwner, TRenderHost *AHost)
    : TForm(AOwner), TExportJob(*AHost, *AHost), FHost(AHost)
{
    SetName(QStringLiteral("frmMain"));
    SetVisible(false);
    // The form's timers run the job's handlers in place of the job's own.
    TExportJob::Arm(TJobTimer::UpdateProgress, false);

    PanelOpenGL1 = NewControl<TPanel>(this, QStringLiteral("PanelOpenGL1"));
    PanelOpenGL2 = NewControl<TPanel>(this, QStringLiteral("PanelOpenGL2"));
    PanelOpenGL = NewControl<TPanel>(this, QStringLiteral("PanelOpenGL"));
    PanelFilters = NewControl<TPanel>(this, QStringLiteral("PanelFilters"));
    ProgressBarVideo = NewControl<TsProgressBar>(this, QStringLiteral("ProgressBarVideo"));
    ProgressBarAudio = NewControl<TsProgressBar>(this, QStringLiteral("ProgressBarAudio"));
    EditFPS = NewControl<TEdit>(this, QStringLiteral("EditFPS"));
    EditFPS->SetText(QStringLiteral("30"));
    EditFPS->OnChange = [this](TObject *) { Input.Rate = render::FrameRateOf(EditFPS->Text()); };
    EditPath = NewControl<TsEdit>(this, QStringLiteral("EditPath"));
    EditPath->SetText(WorkFolder);
    EditPath->OnChange = [this](TObject *) { WorkFolder = EditPath->Text(); };
    CheckBoxDeinterlace = NewControl<TsCheckBox>(this, QStringLiteral("CheckBoxDeinterlace"));
    CheckBoxDeinterlace->SetChecked(Input.Deinterlace);
    CheckBoxDeinterlace->OnClick = [this](TObject *) { Input.Deinterlace = CheckBoxDeinterlace->Checked(); };
    CheckBoxAudio = NewControl<TsCheckBox>(this, QStringLiteral("CheckBoxAudio"));
    CheckBoxAudio->SetCaption(QStringLiteral("Create video after audio"));
    CheckBoxAudio->SetChecked(Input.VideoAfterAudio);
    CheckBoxAudio->OnClick = [this](TObject *) { Input.VideoAfterAudio = CheckBoxAudio->Checked(); };
    CheckBoxRandom = NewControl<TsCheckBox>(this, QStringLiteral("CheckBoxRandom"));
    CheckBoxRandom->SetCaption(QStringLiteral("Random Effects"));
    CheckBoxRandom->SetChecked(Input.RandomEffects);
    CheckBoxRandom->OnClick = [this](TObject *) { Input.RandomEffects = CheckBoxRandom->Checked(); };
    ListBox1 = NewControl<TListBox>(this, QStringLiteral("ListBox1"));
    mmoLog = NewControl<TMemo>(this, QStringLiteral("mmoLog"));

    TimerUpdateProgress = NewTimer(this, QStringLiteral("TimerUpdateProgress"), true, 1000,
                                   &TExportJob::TimerUpdateProgressTimer);
    TimerAudioProgress = NewTimer(this, QStringLiteral("TimerAudioProgress"), false, 500,
                                  &TExportJob::TimerAudioProgressTimer);
    TimerPreviewUpdate = NewTimer(this, QStringLiteral("TimerPreviewUpdate"), false, 500,
                                  &TExportJob::TimerPreviewUpdateTimer);
    TimerStartCreateVideo = NewTimer(this, QStringLiteral("TimerStartCreateVideo"), false, 100,
                                     &TExportJob::TimerStartCreateVideoTimer);
    TimerStartJoin =
        NewTimer(this, QStringLiteral("TimerStartJoin"), false, 30, &TExportJob::TimerStartJoinTimer);
    TimerJoin = NewTimer(this, QStringLiteral("TimerJoin"), false, 1000, &TExportJob::TimerJoinTimer);
    TimerFree = NewTimer(this, QStringLiteral("TimerFree"), false, 1000, &TExportJob::TimerFreeTimer);
    TimerClose = NewTimer(this, QStringLiteral("TimerClose"), false, 1000, &TExportJob::TimerCloseTimer);
}

TfrmMain::~TfrmMain()
{
    // The job's threads end while the form's timers and controls they reach are still there.
    FormDestroy(nullptr);
    for (TTimer *timer : {TimerUpdateProgress, TimerAudioProgress, TimerPreviewUpdate, TimerStartCreateVideo,
                          TimerStartJoin, TimerJoin, TimerFree, TimerClose})
        timer->SetEnabled(false);
}

TTimer *TfrmMain::TimerOf(TJobTimer Which) const
{
    switch (Which) {
    case TJobTimer::UpdateProgress:
        return TimerUpdateProgress;
    case TJobTimer::AudioProgress:
        return TimerAudioProgress;
    case TJobTimer::PreviewUpdate:
        return TimerPreviewUpdate;
    case TJobTimer::StartCreateVideo:
        return TimerStartCreateVideo;
    case TJobTimer::StartJoin:
        return TimerStartJoin;
    case TJobTimer::Join:
        return TimerJoin;
    case TJobTimer::Free:
        return TimerFree;
    case TJobTimer::Close:
        return TimerClose;
    }
    return nullptr;
}

void TfrmMain::Arm(TJobTimer Which, bool On)
{
    if (TTimer *timer = TimerOf(Which))
        timer->SetEnabled(On);
}

bool TfrmMain::Armed(TJobTimer Which) const
{
    const TTimer *timer = TimerOf(Which);
    return timer != nullptr && timer->Enabled();
}

void TfrmMain::SetInterval(TJobTimer Which, uint32_t Milliseconds)
{
    if (TTimer *timer = TimerOf(Which))
        timer->SetInterval(Milliseconds);
}

void TfrmMain::LogMemo(const QString &Line)
{
    if (!Visible())
        return;
    try {
        mmoLog->Lines().Add(Line);
    } catch (const std::exception &) {
        // The memo only mirrors the log for a developer; a failure there changes nothing.
        LogSwallowedException("TfrmMain.LogMemo");
    }
}

void TfrmMain::ShowPreviewPicture(const TBitmap32 &Picture)
{
    ImagePreview->Bitmap().BeginUpdate();
    ImagePreview->Bitmap().Assign(Picture);
    ImagePreview->Bitmap().EndUpdate();
    ImagePreview->Bitmap().SetDrawMode(dmOpaque);
    ImagePreview->Repaint();
}

void TfrmMain::Changed()
{
    for (auto [bar, gauge] :
         {std::pair{ProgressBarVideo, &VideoGauge}, std::pair{ProgressBarAudio, &AudioGauge}}) {
        bar->SetMax(gauge->Max);
        bar->SetPosition(gauge->Position);
    }
    if (ListBox1->Items().Count() != Input.ClipNames.size()) {
        ListBox1->Items().Clear();
        for (const QString &name : std::as_const(Input.ClipNames))
            ListBox1->Items().Add(name);
    }
}
