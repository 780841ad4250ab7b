// The effects page's settings mode: the effect preset editor docked over the browser, filled from
// the working copy and writing it back through the editors' host, one undo step per gesture.
#include "src/mainwindow/catalogues/EffectsEditorHost.h"
#include "src/mainwindow/catalogues/EffectsPage.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/catalogues/EffectObjectFromEditor.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>
#include <QStyle>

TVideoEffectsManager *TEffectsEditorHost::EffectsManager()
{
    return &FForm.ManagerEffects();
}

void TEffectsEditorHost::SaveManagerEffect()
{
    FPage.SaveManagerEffect();
}

// Hands the work to the free function of the same name; the leading :: is needed because this
// member hides it. The frame size goes along only when the preview has a positive width, otherwise
// the function gets a null pointer. The pointer is to a local, so it holds only for the length of
// the call.
std::unique_ptr<TImageEffect> TEffectsEditorHost::EffectParamsFromForm(TFormEditPreset &Form,
                                                                       int32_t EffectType, bool TakeStrength)
{
    const TPoint size{FForm.Preview().FrameWidth(), FForm.Preview().FrameHeight()};
    return ::EffectParamsFromForm(Form, EffectType, TakeStrength, size.X > 0 ? &size : nullptr);
}

void TEffectsEditorHost::DoPreview()
{
    FPage.DoPreview();
}

void TEffectsEditorHost::ClipEffectsChanged()
{
    FForm.ProjectEditor()->SetModified(true);
    FForm.AddCurSynchrToArray(true);
}

int32_t TEffectsEditorHost::StoryboardClipCount() const
{
    return FForm.TimeLineModel()->FrameList()->Count();
}

void TEffectsEditorHost::ShowPresetStrength(int32_t Alpha)
{
    FPage.ShowPresetStrength(Alpha);
}

// Reads the flag that PageControlEffectUseChange raises while it fills the editor, so control
// changes made by the fill can be told from the user's own.
bool TEffectsEditorHost::EditorBeingFilled() const
{
    return FPage.ChangeEffectParams;
}

int64_t TEffectsEditorHost::StepMark() const
{
    return FForm.History() ? FForm.History()->StepMark() : 0;
}

void TEffectsEditorHost::RunEdit(TEditorStep Step, const std::function<void()> &Edit)
{
    // A layer's copy takes a layer step, a clip's a full one; nothing changed leaves no step.
    const bool layer = FForm.ManagerEffects().fFrameIndex < 0;
    // The text of the target is taken before Edit runs, and comparing it with the text afterwards
    // decides whether the step is kept. A value moved from 40 to 60 and back to 40 within one Edit
    // gives equal texts, so Commit gets false.
    const QString before = FPage.TargetText();
    TEditTransaction edit(FForm.History(), layer ? hssrtOnlyLayers : thssrtStandard,
                          Step == TEditorStep::JoinLast ? TEditStep::JoinLast : TEditStep::New);
    Edit();
    edit.Commit(FPage.TargetText() != before);
}

// Works as RunEdit does, but Edit can also turn the step down by returning false, and the caller
// has no choice of joining the last step.
void TEffectsEditorHost::RunEditKeptIf(const std::function<bool()> &Edit)
{
    const bool layer = FForm.ManagerEffects().fFrameIndex < 0;
    const QString before = FPage.TargetText();
    TEditTransaction edit(FForm.History(), layer ? hssrtOnlyLayers : thssrtStandard);
    const bool keep = Edit();
    // Both conditions must hold: an Edit that returned false is not kept even if the text changed,
    // and one that returned true is not kept if the text is the same.
    edit.Commit(keep && FPage.TargetText() != before);
}

namespace
{

// The mode button's two pictures: the settings one while the browser shows, the browser's one
// while the editor does.
void ShowEffectsModeImage(TButton &Button, bool Settings)
{
    // A button whose widget is not a QPushButton keeps the picture it has.
    if (auto *push = qobject_cast<QPushButton *>(Button.Widget()))
        push->setIcon(QApplication::style()->standardIcon(Settings ? QStyle::SP_FileDialogListView
                                                                   : QStyle::SP_FileDialogDetailedView));
}

} // namespace

// Builds the mode button, the hidden settings panel and the resize timer. The editor form itself
// is not made here but in PageControlEffectUseChange, the first time the settings mode is shown.
void TEffectsPage::CreateSettingsComponents()
{
    SpeedButtonEffectsMode = new TButton(&FForm);
    SpeedButtonEffectsMode->SetName(QStringLiteral("SpeedButtonEffectsMode"));
    SpeedButtonEffectsMode->SetParent(PanelPresetVal);
    SpeedButtonEffectsMode->SetCaption(QStringLiteral("Настройки эффекта"));
    SpeedButtonEffectsMode->SetHint(HINT_EFFECT_OPTIONS);
    SpeedButtonEffectsMode->SetBounds(262, 36, 160, 28);
    // The button's tag is where the page keeps its mode: 0 for the browser, 1 for the settings.
    // EffectsMode reads it back, so nothing else may be stored in this tag.
    SpeedButtonEffectsMode->SetTag(0);
    ShowEffectsModeImage(*SpeedButtonEffectsMode, false);
    SpeedButtonEffectsMode->OnClick = [this](TObject *Sender) { SpeedButtonEffectsModeClick(Sender); };
    PanelEffectSetting = new TPanel(&FForm);
    PanelEffectSetting->SetName(QStringLiteral("PanelEffectSetting"));
    PanelEffectSetting->SetParent(PageEffects);
    PanelEffectSetting->SetBevelOuter(bvNone);
    PanelEffectSetting->SetShowCaption(false);
    PanelEffectSetting->SetAlign(alClient);
    PanelEffectSetting->SetVisible(false);
    PanelContainerFrame = new TPanel(&FForm);
    PanelContainerFrame->SetName(QStringLiteral("PanelContainerFrame"));
    PanelContainerFrame->SetParent(PanelEffectSetting);
    PanelContainerFrame->SetBevelOuter(bvNone);
    PanelContainerFrame->SetShowCaption(false);
    PanelContainerFrame->SetAlign(alClient);
    TimerFormEditPresetResize = new TTimer(&FForm);
    TimerFormEditPresetResize->SetName(QStringLiteral("TimerFormEditPresetResize"));
    TimerFormEditPresetResize->SetInterval(50);
    TimerFormEditPresetResize->SetEnabled(false);
    TimerFormEditPresetResize->SetOnTimer(
        [this](TObject *Sender) { TimerFormEditPresetResizeTimer(Sender); });
    // Each resize restarts the 50 ms timer, so a run of them leads to one layout after the last.
    // With resizes at 0, 20 and 40 ms, the form is laid out at about 90 ms.
    PanelContainerFrame->OnResize = [this](TObject *) {
        TimerFormEditPresetResize->SetEnabled(false);
        TimerFormEditPresetResize->SetEnabled(true);
    };
}

void TEffectsPage::TimerFormEditPresetResizeTimer(TObject *)
{
    // The timer repeats until it is disabled, so it is stopped first to make each start give a
    // single layout.
    TimerFormEditPresetResize->SetEnabled(false);
    if (FormEditPreset && FormEditPreset->Visible()) {
        // A docked form is kept at its panel's size.
        FormEditPreset->SetBounds(0, 0, PanelContainerFrame->ClientWidth(),
                                  PanelContainerFrame->ClientHeight());
        FormEditPreset->FormResize();
    }
}

int32_t TEffectsPage::EffectsMode() const
{
    return int32_t(SpeedButtonEffectsMode->Tag());
}

// Sets the mode without locking the history, unlike the button's click. If another side page is
// active, only the tag changes, and the panels follow at the next PageControlEffectUseChange made
// with the effects page in front.
void TEffectsPage::SetEffectsMode(int32_t Mode)
{
    SpeedButtonEffectsMode->SetTag(Mode);
    PageControlEffectUseChange();
}

// Flips the mode and applies it with the history locked. The lock is released on both ways out,
// and an exception goes on to the caller only after the unlock, so the Lock and Unlock calls stay
// paired.
void TEffectsPage::SpeedButtonEffectsModeClick(TObject *)
{
    SpeedButtonEffectsMode->SetTag(EffectsMode() == 0 ? 1 : 0);
    THistoryVEManager *history = FForm.History();
    if (history != nullptr)
        history->Lock();
    try {
        PageControlEffectUseChange();
    } catch (...) {
        if (history != nullptr)
            history->Unlock();
        throw;
    }
    if (history != nullptr)
        history->Unlock();
}

// Brings the page in line with the mode in the button's tag, and in settings mode fills the editor
// from the working copy. Line is the row of the applied effects to select.
void TEffectsPage::PageControlEffectUseChange(int32_t Line)
{
    if (FForm.SidePages()->ActivePage() != PageEffects)
        return;
    const bool settings = EffectsMode() == 1;
    PanelEffectCtg->SetVisible(!settings);
    ImageCategorySelect->SetVisible(!settings);
    BrowserImages->SetVisible(!settings);
    PanelEffectSetting->SetVisible(settings);
    SpeedButtonSavePreset->SetVisible(settings);
    SpeedButtonEffectsMode->SetHint(settings ? HINT_EFFECT_PREVIEW : HINT_EFFECT_OPTIONS);
    ShowEffectsModeImage(*SpeedButtonEffectsMode, settings);
    if (!settings) {
        // The form is hidden rather than destroyed, so the next switch to the settings mode uses
        // it again.
        if (FormEditPreset)
            FormEditPreset->SetVisible(false);
        return;
    }
    // Raised before the form is even built and held until the function returns, so
    // EditorBeingFilled answers true through all the filling below, including the reload of a
    // layer's stack.
    const TFlagRaise filling(ChangeEffectParams);
    if (!FormEditPreset) {
        // The host comes first because the form is given a plain pointer to it; the host must
        // therefore live as long as the form does.
        FEditorHost = std::make_unique<TEffectsEditorHost>(*this, FForm);
        FormEditPreset = std::make_unique<TFormEditPreset>(nullptr, FEditorHost.get());
        ConnectToneExchange(*FormEditPreset->Tone, FForm);
        FormEditPreset->SetParent(PanelContainerFrame);
        FormEditPreset->SetAlign(alClient);
        FormEditPreset->SetTop(0);
    }
    // The copy may still hold a clip the selection has left: the editor shows and edits the
    // selected one.
    if (SelectedVideoLayer() == nullptr && FForm.TimeLineModel()->FrameIndex() >= 0 && !HoldsCurrentClip()) {
        ReadWorkingCopy();
        ShowPresetStrength(FForm.ManagerEffects().Alpha());
    }
    TFormEditPreset &editor = *FormEditPreset;
    editor.UpdatePreset();
    TListBox &list = *editor.ListBoxApplyedEffects;
    // A Line outside the list falls back to the first row: with three effects, 2 selects the last,
    // while 3 or -1 selects row 0. An empty list is left without a selection.
    if (list.Items().Count() > 0)
        list.SetItemIndex(Line >= 0 && Line < list.Items().Count() ? Line : 0);
    // The editor's remembered row is set to the new one before the effect's page is shown, so the
    // two agree from the start.
    editor.SetOldSelectedIDX(list.ItemIndex());
    editor.ShowEffPage();
    TVideoEffectsManager &stack = FForm.ManagerEffects();
    if (SelectedVideoLayer() != nullptr && stack.fFrameIndex >= 0) {
        // The copy still holds a clip's stack: the layer's is read, and the editor filled again.
        LoadManagerEffect();
        return;
    }
    // With no row selected the editor is given null in place of an effect.
    editor.EffectParamsToForm(list.ItemIndex() >= 0 ? stack.GetImageEffect(list.ItemIndex()) : nullptr);
    editor.UpdateBtns();
    editor.SetVisible(true);
    // Laid out again once the docked form has its size.
    TimerFormEditPresetResize->SetEnabled(false);
    TimerFormEditPresetResize->SetEnabled(true);
}

// Fills a visible editor again from the working copy, with the history locked for the fill only.
// The list's click handler then runs after the unlock, and only for a Line that exists in the
// refilled list; with -1 the first row is selected but no click is run.
void TEffectsPage::RefillEditor(int32_t Line)
{
    if (!FormEditPreset || !FormEditPreset->Visible())
        return;
    THistoryVEManager *history = FForm.History();
    if (history != nullptr)
        history->Lock();
    try {
        PageControlEffectUseChange(Line);
    } catch (...) {
        if (history != nullptr)
            history->Unlock();
        throw;
    }
    if (history != nullptr)
        history->Unlock();
    if (Line >= 0 && Line < FormEditPreset->ListBoxApplyedEffects->Items().Count())
        FormEditPreset->ListBoxApplyedEffectsClick();
}

// Gives the selected row in the form RefillEditor takes: it can be read before the stack is
// reloaded and passed back afterwards. A missing or hidden editor gives -1.
int32_t TEffectsPage::EditorLine() const
{
    return FormEditPreset && FormEditPreset->Visible() ? FormEditPreset->ListBoxApplyedEffects->ItemIndex()
                                                       : -1;
}

void TEffectsPage::ShowPresetStrength(int32_t Alpha)
{
    // FFilling is raised while the bar is moved by code, which marks the change as not being the
    // user's.
    const TFlagRaise filling(FFilling);
    PosBarPresetVal->SetPosition(Alpha);
    // The label is made from the bar's position, not from Alpha, so the two agree even if the bar
    // limits the value.
    LabelPresetVal->SetCaption(QString::number(PosBarPresetVal->Position()) + u'%');
}

// Shows the working copy in the preview. A negative fFrameIndex means the copy belongs to a layer,
// which has its own refresh; otherwise it is a clip's stack, given to the main player only when
// that player is on the same clip.
void TEffectsPage::DoPreview()
{
    TVideoEffectsManager &stack = FForm.ManagerEffects();
    if (stack.fFrameIndex < 0) {
        if (TVideoLayerTrack *layer = LoadedLayer())
            RefreshLayerPreview(*layer);
        return;
    }
    TPlayers *players = FForm.Preview().Players();
    TPlayerContext *context = players != nullptr ? players->MainContext() : nullptr;
    if (context != nullptr && context->EffectsManager() != nullptr &&
        context->IndexVideo() == stack.fFrameIndex) {
        const int32_t angle = stack.GetAngleRotate();
        context->EffectsManager()->CopyFrom(&stack);
        // The angle is set once more after the copy, so the player ends with the working copy's
        // angle whatever CopyFrom does with it. The processed flags are reset last, when the new
        // stack is complete.
        context->EffectsManager()->SetAngleRotate(angle);
        context->ResetProcessedFlags();
    }
    FForm.Preview().InvalidateFrame();
    if (!FForm.Preview().PlayDown()) {
        // While nothing is playing, the view timer's handler is called directly instead of waiting
        // for its next tick. The pending mark has to be set before that call for the handler to
        // find it.
        FForm.Preview().SetPositionUpdatePending(true);
        FForm.TimerViewTimer(nullptr);
    }
}
