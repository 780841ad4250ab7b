/*
 * Gives the panel's sections one way to record undo steps and to delay costly work. A control's
 * Tag tells change handlers who is writing: 1 for code, 2 for an edit armed for typing, 0
 * otherwise. The drag and typing brackets hold one edit open until their end and commit it with
 * whether the value differs, while clicks and history spells commit theirs at once. Image and
 * effect changes restart a timer instead, whose handler stores or seeks once they pause.
 */
#include "src/clipeditors/panel/PanelServices.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Timer.h"
#include "src/preview/Players.h"
#include "src/timeline/Frame.h"

TCodeSet::TCodeSet(TComponent &Control) : FControl(Control)
{
    FControl.SetTag(1);
}

TCodeSet::~TCodeSet()
{
    // The tag goes to 0, not back to its former value, so an edit armed with 2 is no longer armed
    // afterwards.
    FControl.SetTag(0);
}

bool SetByCode(const TComponent &Control)
{
    return Control.Tag() == 1;
}

// ---- brackets ----

void TDragBracket::Begin(TPanelServices &Services, int64_t Position)
{
    // A begin without an end (the bar lost the mouse) closes the earlier gesture first.
    if (FEdit)
        End(FStart);
    FStart = Position;
    if (Services.Host())
        FEdit = Services.Host()->BeginEdit();
}

bool TDragBracket::End(int64_t Position)
{
    if (!FEdit)
        return false;
    const bool changed = Position != FStart;
    // The member is emptied before the commit, so Active() already answers false for anything the
    // commit calls.
    auto edit = std::move(FEdit);
    edit->Commit(changed);
    return changed;
}

void TTypingBracket::Enter(TComponent &Edit, double Value)
{
    Edit.SetTag(2);
    FStart = Value;
}

void TTypingBracket::Changed(TPanelServices &Services, TComponent &Edit)
{
    if (Edit.Tag() != 2)
        return;
    // Clearing the tag lets only the first change of a spell take the record; it also lets the
    // caller's handler go on and apply that same change.
    Edit.SetTag(0);
    if (!FEdit && Services.Host())
        FEdit = Services.Host()->BeginEdit();
}

bool TTypingBracket::Exit(double Value)
{
    if (!FEdit)
        return false;
    // Entered at 300, changed to 400 and back to 300, the spell commits false and leaves no step.
    const bool changed = Value != FStart;
    auto edit = std::move(FEdit);
    edit->Commit(changed);
    return changed;
}

// ---- services ----

TPanelServices::TPanelServices(TComponent *Owner, TOptionsPanelHost *Host) : FHost(Host)
{
    TimerSynchr = new TTimer(Owner);
    TimerSynchr->SetName(QStringLiteral("TimerSynchr"));
    TimerSynchr->SetEnabled(false);
    TimerSynchr->SetInterval(500);
    TimerSynchr->SetOnTimer([this](TObject *) { TimerSynchrTimer(); });
    TimerRequiredSeek = new TTimer(Owner);
    TimerRequiredSeek->SetName(QStringLiteral("TimerRequiredSeek"));
    TimerRequiredSeek->SetEnabled(false);
    TimerRequiredSeek->SetInterval(200);
    TimerRequiredSeek->SetOnTimer([this](TObject *) { TimerRequiredSeekTimer(); });
}

TPanelServices::~TPanelServices() = default;

int32_t TPanelServices::SelectedIndex() const
{
    return FHost ? FHost->SelectedIndex() : -1;
}

TFrame *TPanelServices::SelectedFrame() const
{
    const int32_t index = SelectedIndex();
    // An index of 0 or more implies a host, since SelectedIndex answers -1 without one.
    return index >= 0 ? FHost->FrameAt(index) : nullptr;
}

TVideoItem *TPanelServices::SelectedItem() const
{
    const int32_t index = SelectedIndex();
    return index >= 0 ? FHost->ItemAt(index) : nullptr;
}

void TPanelServices::RunClick(bool ContinueLast, const std::function<bool()> &Change)
{
    if (!FHost)
        return;
    auto edit = ContinueLast ? FHost->ContinueLastEdit() : FHost->BeginEdit();
    // An exception leaves the record for what the change did halfway; the step's end unlocks.
    edit->Commit(Change());
}

void TPanelServices::HisStateEnter()
{
    FHisState = 1;
}

bool TPanelServices::HisStateChanged(const void *Control)
{
    if (!FHost)
        return false;
    // Three things must hold to join the last step: the spell has already recorded, the same
    // control made the change, and the newest step is still the one it took. An undo step from
    // elsewhere changes the mark, so the next change records again.
    if (FHisState == 2 && Control == FStepControl && FHost->StepMark() == FStepMark)
        return false;
    FHisState = 2;
    FStepControl = Control;
    // The snapshot before the first typed value is the step; the typing after it joins it.
    FHost->BeginEdit()->Commit(true);
    // Read only after the commit, so that the mark names the step just taken.
    FStepMark = FHost->StepMark();
    return true;
}

void TPanelServices::HisStateExit()
{
    FHisState = 0;
    FStepControl = nullptr;
}

void TPanelServices::PausePreviewPlayback()
{
    if (!FHost)
        return;
    TPlayers *players = FHost->Players();
    if (players && players->Playing())
        FHost->ButtonPlayClick();
}

void TPanelServices::RestartSynchr()
{
    // The mark is noted with each request, so the delayed store can tell whether its change is
    // still the newest step. Switching the timer off and on restarts the interval: requests at 0,
    // 300 and 600 ms give one store, at about 1100 ms.
    FSynchrStepMark = FHost ? FHost->StepMark() : 0;
    TimerSynchr->SetEnabled(false);
    TimerSynchr->SetEnabled(true);
}

void TPanelServices::RestartRequiredSeek()
{
    TimerRequiredSeek->SetEnabled(false);
    TimerRequiredSeek->SetEnabled(true);
}

void TPanelServices::TimerSynchrTimer()
{
    // Stopping first makes the timer fire once per request, and lets FlushSynchr read Enabled as
    // "a store is pending".
    TimerSynchr->SetEnabled(false);
    if (!FHost)
        return;
    if (fModifyQuality) {
        fModifyQuality = false;
        // The stack goes into the step of the change it stores while that is still the newest one.
        if (!FHost->StepOpen() && FSynchrStepMark != 0 && FHost->StepMark() == FSynchrStepMark) {
            auto edit = FHost->ContinueLastEdit();
            FHost->SaveManagerEffect();
            edit->Commit(true);
        } else {
            FHost->SaveManagerEffect();
        }
    }
    FHost->AddCurSynchrToArray(0);
}

void TPanelServices::TimerRequiredSeekTimer()
{
    if (!FHost) {
        TimerRequiredSeek->SetEnabled(false);
        return;
    }
    // A running seek is waited out: the timer stays on and asks again.
    if (TPlayers *players = FHost->Players(); players && players->Seeking(false))
        return;
    TimerRequiredSeek->SetEnabled(false);
    FHost->FFPlayersSeek(FHost->PreviewPositionMs() * 1000, true, false);
}

void TPanelServices::FlushSynchr()
{
    if (TimerSynchr->Enabled())
        TimerSynchrTimer();
}

void TPanelServices::DurationResync(int32_t Index, bool SeekWait, bool SeekPrepareNext)
{
    if (!FHost)
        return;
    // Nothing here compares lengths: with a host, each call marks the project modified, so call it
    // only after a real change.
    FHost->CorrectEffectDuration(Index);
    FHost->TimelineLengthsChanged();
    FHost->SetVideoPositionThread(SeekWait, SeekPrepareNext);
    FHost->UpdateVolumeMapMaxDuration();
    FHost->MarkModified();
}

void TPanelServices::UsageOnce(TPanelUsage Kind, const QString &Name)
{
    if (FHost && FHost->FirstUsage(Kind))
        FHost->SendEvent(Name);
}
