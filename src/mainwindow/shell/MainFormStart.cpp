/*
 * Puts the start screen up inside the main window, takes it down again, and answers for the window
 * to the start form, the hint balloons and the news check. The shared state sits in one component
 * that the main window owns and that is looked up by name, being made at first need.
 * PutUpStartScreen hides the editor's panels behind the start form, and CloseStartScreen leads
 * back to the editor. SetStartScreenAtFirstShow works only when called before PutUpStartScreen.
 * The news timer is likewise found by name, and checks for news once the start panel is hidden.
 * The custom ratio command is independent of all this.
 */
#include "src/mainwindow/shell/StartScreen.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/ImageButton.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/MainFormGlobals.h"
#include "src/mainwindow/editing/ProjectWizardAdapter.h"
#include "src/mainwindow/editing/RemovePausesEntry.h"
#include "src/mainwindow/editing/ToolEntries.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/sharedforms/HintOverlays.h"
#include "src/start/FormCustomRatio.h"
#include "src/start/FormStart.h"
#include "src/start/HintBalloons.h"
#include "src/start/News.h"
#include "src/start/StartHost.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <memory>

namespace
{

// Throws when the component is missing or of another type, so callers can use the reference
// without a check.
template <class T> T &Named(TMainForm &Form, const char *Name)
{
    auto *c = dynamic_cast<T *>(Form.FindComponent(QString::fromLatin1(Name)));
    if (!c)
        throw Exception(QStringLiteral("The main window has no ") + QString::fromLatin1(Name));
    return *c;
}

// Undoes what PutUpStartScreen did: the panel colour, the hidden start panel and the hidden editor
// panels.
void GiveBackEditor(TMainForm &Form)
{
    Named<TPanel>(Form, "PanelForm").SetColor(RGB(0xF8, 0xF8, 0xF8));
    Form.StartPanel()->SetVisible(false);
    TPanel &timeline = Named<TPanel>(Form, "PanelTimeLine");
    Form.MainPanel()->SetVisible(true);
    timeline.SetVisible(true);
    Named<TPanel>(Form, "PanelStatusBar").SetVisible(true);
    TSplitter &splitter = Named<TSplitter>(Form, "SplitterTimeLine");
    // The splitter belongs to the timeline mode only and stays hidden for the storyboard.
    splitter.SetVisible(timeline.Visible() && Form.TimeLineControl()->Mode() == tlmTimeLine);
    Form.SetEnabled(true);
    // Done last, when the timeline is visible again and its top can be relied on. With a top of
    // 600, a splitter 6 high and a bottom margin of 2, the splitter goes to 592.
    splitter.SetTop(timeline.Top() - splitter.Height() - splitter.Margins().Bottom());
}

class TMainFormStartHost : public TStartHost
{
public:
    explicit TMainFormStartHost(TMainForm &Form) : FForm(Form) {}

    TForm *MainWindow() override { return &FForm; }
    void NewProject() override { FForm.MI_NewProjectClick(nullptr); }
    void OpenProject() override { FForm.MenuItemFileOpenProjectClick(nullptr); }
    bool StartPanelVisible() const override { return FForm.StartPanel()->Visible(); }
    int32_t StartPanelTop() const override { return FForm.StartPanel()->Top(); }
    void SetStartPanelTop(int32_t Value) override { FForm.StartPanel()->SetTop(Value); }
    // The leading colons are needed: inside the class the plain name finds this method, which
    // takes no argument.
    void GiveBackEditor() override { ::GiveBackEditor(FForm); }
    void RelayoutAfterStart() override
    {
        if (FForm.WindowState() == wsNormal)
            FForm.FormResize(&FForm);
    }
    void ReinitAudio() override
    {
        // Without a start form there is no window handle to give, and the player is left as it is.
        TFormStart *start = StartWindow(FForm);
        if (TBassPlayer *player = FForm.Preview().BassPlayer(); player && start)
            player->Init(static_cast<void *>(start->Handle()));
    }
    int32_t RecentProjectsCount() const override { return FForm.ProjectEditor()->RecentProjectsCount(); }
    QString RecentProject(int32_t Index) override { return FForm.ProjectEditor()->GetRecentProject(Index); }
    void OpenProjectFile(const QString &FileName) override { FForm.OpenProjectWithSavePrompt(FileName); }
    void OpenCuttingTool() override { MI_CuttingClick(FForm); }
    void OpenRemovePausesTool() override { OpenRemovePauses(FForm, false); }
    bool WebCamAvailable() const override { return !IsNotAvailableYet("MI_CaptureWeb"); }
    void OpenWebCam() override { Run("MI_CaptureWeb"); }
    bool PostcardAvailable() const override { return !IsNotAvailableYet("ItemNewWizardPostcard"); }
    // The start window puts its panel back and closes itself when the postcard took the editor.
    void OpenPostcardWizard() override
    {
        TFormStart *start = StartWindow(FForm);
        FForm.ItemNewWizardPostcardClick(start ? static_cast<TObject *>(start->ButtonCard) : &FForm);
    }
    void OpenProjectWizard() override { ::OpenProjectWizard(FForm); }
    TMainForm &Form() { return FForm; }

private:
    // Does nothing for a name the command table lacks, a command without a handler or one not
    // available yet.
    void Run(const char *Name)
    {
        if (const TCommand *c = FindCommand(Name); c && c->OnClick && !IsNotAvailableYet(Name))
            c->OnClick(FForm, &FForm);
    }
    TMainForm &FForm;
};

const char *BalloonAnchorName(TBalloonKind Kind)
{
    switch (Kind) {
    case TBalloonKind::StretchInFrame:
        return "SpeedButtonToolsStretchInFrame";
    case TBalloonKind::PanZoom:
        return "SpeedButtonToolsPanZoom";
    case TBalloonKind::VideoLayers:
        // Leaves the switch for the final return, so a kind outside the listed ones also gets the
        // video layer button and the result is never null.
        break;
    }
    return "SpeedButtonAddVideoLayer";
}

class TMainFormBalloonHost : public TBalloonHintHost
{
public:
    explicit TMainFormBalloonHost(TMainForm &Form) : FForm(Form) {}

    TCustomForm *Window() override { return &FForm; }
    TControl *Anchor(TBalloonKind Kind) override
    {
        // Null when the window has no such control; SetAnchorHighlighted then changes nothing, as
        // its cast gives null too.
        return dynamic_cast<TControl *>(FForm.FindComponent(QString::fromLatin1(BalloonAnchorName(Kind))));
    }
    void SetAnchorHighlighted(TBalloonKind Kind, bool Value) override
    {
        if (auto *b = dynamic_cast<TsSpeedButton *>(Anchor(Kind))) {
            b->SkinData().SetSkinSection(Value ? QStringLiteral("DRAGBAR")
                                               : QStringLiteral("SPEEDBUTTON_SMALL"));
            b->Invalidate();
        }
    }
    bool WindowActive() override { return Screen && Screen->ActiveForm() == &FForm; }
    int32_t ClipCount() override { return FForm.TimeLineModel()->FrameList()->Count(); }
    int32_t SelectedClipKind() override
    {
        const TTimeLineModel &m = *FForm.TimeLineModel();
        // The index may be negative or past the end: with 3 clips, an index of 3 gives -1, as do a
        // missing frame and a frame without an item.
        if (m.FrameIndex() < 0 || m.FrameIndex() >= m.FrameList()->Count())
            return -1;
        TFrame *frame = m.FrameList()->GetFrame(m.FrameIndex());
        TVideoItem *item = frame ? frame->DataPointer() : nullptr;
        return item ? item->TypeItem : -1;
    }
    void RefreshPreviewSource() override { FForm.Preview().InvalidateFrame(); }

private:
    TMainForm &FForm;
};

// The main window's share of the start screen, owned by the main window as one of its components.
class TStartScreenPart : public TComponent
{
public:
    explicit TStartScreenPart(TMainForm &Form) : TComponent(&Form), Host(Form)
    {
        // Part and StartWindow find the component by this name.
        SetName(QStringLiteral("StartScreenPart"));
    }

    void MakeStart()
    {
        // Owned here, placed in the start panel: whichever goes first frees it, and the part hears of it.
        Start = new TFormStart(this, Host);
        Start->FreeNotification(this);
    }

    bool AtFirstShow = true;
    TMainFormStartHost Host;
    // Initialized from Host, which therefore has to stay declared above it.
    TMainFormBalloonHost Balloons{Host.Form()};
    TFormStart *Start = nullptr;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Once the form is freed StartWindow answers null, and PutUpStartScreen is able to make a
        // new one.
        if (Operation == opRemove && AComponent == Start)
            Start = nullptr;
    }
};

// The news check at the first moment the start screen is gone, once per run and never on the first
// start. Tag 1: done or held by an overlay; then it only re-arms itself every 2000 ms.
TTimer &NewsTimer(TMainForm &Form)
{
    if (auto *t = dynamic_cast<TTimer *>(Form.FindComponent(QStringLiteral("TimerStartNews"))))
        return *t;
    auto *timer = new TTimer(&Form);
    timer->SetName(QStringLiteral("TimerStartNews"));
    timer->SetEnabled(false);
    timer->SetInterval(5000);
    // The captured window and timer stay valid for as long as the handler can run, since the
    // window owns the timer.
    timer->SetOnTimer([&Form, timer](TObject *) {
        if (timer->Tag() == 1) {
            timer->SetInterval(2000);
            return;
        }
        timer->SetEnabled(false);
        timer->SetInterval(5000);
        // While the start panel still shows, the tag stays 0 and the timer is switched on again
        // below, so the question is repeated every 5 seconds.
        if (!Form.StartPanel()->Visible()) {
            // Set before the run count is looked at, so a first start uses up its check as well
            // and asks no more in this run.
            timer->SetTag(1);
            if (RunsToolsCount > 1) {
                TNewsGate gate;
                gate.MainActive = [&Form] {
                    return Screen && Screen->ActiveForm() == &Form && Form.WindowState() != wsMinimized;
                };
                gate.OverlayShown = [] {
                    return IsTransitionHintVisible() || IsCuttingHintVisible() || IsEffectsHintVisible() ||
                           IsTitlesHintVisible() || IsTextTitlesHintVisible();
                };
                gate.Owner = []() -> TComponent * { return Screen ? Screen->ActiveForm() : nullptr; };
                StartNewsCheck(gate);
            }
        }
        if (timer->Tag() == 0)
            timer->SetEnabled(true);
    });
    return *timer;
}

// Makes the component when it is not there yet; the main window owns it and frees it.
TStartScreenPart &Part(TMainForm &Form)
{
    if (auto *p = dynamic_cast<TStartScreenPart *>(Form.FindComponent(QStringLiteral("StartScreenPart"))))
        return *p;
    return *new TStartScreenPart(Form);
}

} // namespace

void SetStartScreenAtFirstShow(TMainForm &Form, bool Value)
{
    Part(Form).AtFirstShow = Value;
}

// Only looks and never creates, so asking for the start form leaves the window unchanged.
TFormStart *StartWindow(TMainForm &Form)
{
    auto *p = dynamic_cast<TStartScreenPart *>(Form.FindComponent(QStringLiteral("StartScreenPart")));
    return p ? p->Start : nullptr;
}

TStartHost &StartWindowHost(TMainForm &Form)
{
    return Part(Form).Host;
}

void PutUpStartScreen(TMainForm &Form)
{
    TStartScreenPart &part = Part(Form);
    // A second call while the form exists does nothing, and so does a call after the flag was set
    // to false.
    if (!part.AtFirstShow || part.Start)
        return;
    part.MakeStart();
    TFormStart &start = *part.Start;
    const TColor grey = RGB(0xE0, 0xE0, 0xE0);
    start.SetColor(grey);
    Named<TPanel>(Form, "PanelForm").SetColor(grey);
    Form.MainPanel()->SetVisible(false);
    Named<TSplitter>(Form, "SplitterTimeLine").SetVisible(false);
    Named<TPanel>(Form, "PanelTimeLine").SetVisible(false);
    TPanel &panel = *Form.StartPanel();
    // Centred with a fixed shift: an 800 by 600 form in a 1200 by 800 client area gets left 200 +
    // 25 = 225 and top 100 - 10 = 90.
    panel.SetBounds((Form.ClientWidth() - start.Width()) / 2 + 25,
                    (Form.ClientHeight() - start.Height()) / 2 - 10, start.Width(), start.Height());
    start.SetParent(&panel);
    start.SetAlign(alClient);
    // Shown at once, not only at the start timer, so that nothing of the editor can be reached
    // meanwhile.
    panel.SetVisible(true);
    start.SetVisible(true);
    panel.BringToFront();
}

void CloseStartScreen(TMainForm &Form)
{
    TPanel &panel = *Form.StartPanel();
    // A tag of 1 counts as up even when the panel is not visible.
    const bool up = panel.Visible() || panel.Tag() == 1;
    // With the tag cleared and the panel hidden before the form closes, a further call from within
    // Close finds nothing up and returns.
    panel.SetTag(0);
    if (!up)
        return;
    panel.SetVisible(false);
    if (TFormStart *start = StartWindow(Form); start && start->Visible())
        start->Close();
    else
        GiveBackEditor(Form);
    if (Form.WindowState() == wsNormal)
        Form.FormResize(&Form);
}

TBalloonHintHost &BalloonHintHost(TMainForm &Form)
{
    return Part(Form).Balloons;
}

void ArmNewsTimer(TMainForm &Form)
{
    TTimer &timer = NewsTimer(Form);
    // Once the tag is 1 the check is over for this run, and arming has no effect.
    if (timer.Tag() == 0)
        timer.SetEnabled(true);
}

void SwitchOffNewsTimer(TMainForm &Form)
{
    // Marked done as well: the window's next activation would arm it again.
    TTimer &timer = NewsTimer(Form);
    timer.SetEnabled(false);
    timer.SetTag(1);
}

void MI_RatioXxYClick(TMainForm &Form, TObject *)
{
    TProjectRatio *ratio = Form.Ratio();
    if (!ratio)
        return;
    TFormCustomRatio dialog(&Form);
    // Without a preset for the present ratio the dialog keeps its own starting values.
    if (const auto preset = CustomRatioPreset(Form.ProjectEditor()->Ratio()))
        dialog.SetValues(*preset);
    if (dialog.ShowModal() != mrOk)
        return;
    ratio->CustomDialogValues = dialog.Values();
    // Clears the dialog's values on every way out, an exception included, so that a later ratio
    // choice does not meet them.
    struct TClear {
        TProjectRatio &R;
        ~TClear() { R.CustomDialogValues.reset(); }
    } clear{*ratio};
    // The values and the choice must both be in place before ApplyCheckedChoice runs.
    ratio->CheckedChoice = rcXxY;
    ratio->ApplyCheckedChoice();
    // Sets the checked choice again from the editor's actual ratio, so the menu does not stay on
    // rcXxY if the change was not carried out.
    Form.UpdateRatioMenus();
}
