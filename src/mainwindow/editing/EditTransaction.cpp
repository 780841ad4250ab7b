#include "src/mainwindow/editing/EditTransaction.h"

#include "platform/rtl/Exceptions.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"

#include <exception>
#include <utility>

namespace
{

// Removes the newest record of an open edit. The history's notion of the last edit's kind goes back
// to the one that record was taken for: a later record must still hold what that edit changed.
void DropNewestRecord(THistoryVEManager &History)
{
    const THistoryVERecord *Newest = History.GetItem(History.Count() - 1);
    if (!Newest || !History.Locked())
        return;
    const THistoryVERecordType Kind = Newest->RecordType;
    // Taking the record marked the project changed; the mark goes with it (the record holds the
    // mark from before whenever it captured the project).
    if (TProjectVideoEditor *Editor = History.VEContainer();
        Editor && Editor->StoryBoard && History.OwnerForm())
        Editor->SetModified(Newest->EditorModified);
    History.DelLastRecord();
    History.LastRecordType = Kind;
}

void RefreshCommands(THistoryVEManager &History)
{
    if (THistoryHost *Host = History.OwnerForm())
        Host->UndoRedoEnabled(History.UndoActive(), History.RedoActive());
}

} // namespace

TLayerPassHold::TLayerPassHold(THistoryHost *Host) : FHost(Host)
{
    if (FHost)
        FHost->HoldLayerPasses(true);
}

void TLayerPassHold::Release()
{
    if (!FHost)
        return;
    THistoryHost *host = std::exchange(FHost, nullptr);
    host->HoldLayerPasses(false);
}

TEditTransaction::TEditTransaction(THistoryVEManager *History, THistoryVERecordType Kind, TEditStep Step)
    : FHistory(History), FHold(History ? History->OwnerForm() : nullptr),
      FExceptions(std::uncaught_exceptions())
{
    if (!FHistory)
        return;
    const bool Record = Step == TEditStep::New && !FHistory->Locked();
    if (Record)
        FHistory->AddRecord(Kind);
    FHistory->Lock();
    FRecorded = Record;
    FOpen = true;
    FHistory->EditOpened(this);
}

TEditTransaction::~TEditTransaction()
{
    if (!FOpen)
        return;
    try {
        Close(std::uncaught_exceptions() > FExceptions);
    } catch (...) {
        LogSwallowedException("TEditTransaction.Close");
    }
}

void TEditTransaction::Commit(bool Changed)
{
    if (FOpen)
        Close(Changed);
}

void TEditTransaction::Abandon()
{
    FOpen = false;
    FHold.Release();
}

void TEditTransaction::Close(bool Keep)
{
    FOpen = false;
    FHistory->EditClosed(this);
    if (!Keep && FRecorded)
        DropNewestRecord(*FHistory);
    FHistory->Unlock();
    RefreshCommands(*FHistory);
    FHold.Release();
    // Told once, by the outermost edit, and not while an exception leaves it.
    THistoryHost *Host = FHistory->OwnerForm();
    if (Keep && Host && !FHistory->Locked() && std::uncaught_exceptions() <= FExceptions)
        Host->ProjectEdited();
}

void RunAsOwnStep(THistoryVEManager *History, const std::function<void()> &Edit)
{
    if (!History || !History->Locked()) {
        Edit();
        return;
    }
    DropNewestRecord(*History);
    History->Unlock();
    struct TReopen {
        THistoryVEManager &History;
        ~TReopen()
        {
            try {
                History.AddRecord(thssrtStandard);
            } catch (...) {
                LogSwallowedException("RunAsOwnStep");
            }
            History.Lock();
        }
    } Reopen{*History};
    Edit();
}
