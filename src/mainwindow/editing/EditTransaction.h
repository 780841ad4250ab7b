#pragma once
// One undo step around an edit: the snapshot taken before it, the history locked while it runs (the
// routines it calls record nothing of their own), the layer documents held from the preview's
// visible-layer thread, and on every way out the history unlocked and the Undo and Redo commands
// refreshed. An edit that changed nothing leaves no record behind, so Undo never steps over a state
// that looks like the present one.
#include <cstdint>
#include <functional>

class THistoryHost;
class THistoryVEManager;
enum THistoryVERecordType : uint8_t;

// While it lives the preview's visible-layer thread keeps off the layer documents, so that an
// edit, a restore or a template store or load never works on a layer the thread is reading or
// setting. Without a host it does nothing.
class TLayerPassHold
{
public:
    explicit TLayerPassHold(THistoryHost *Host);
    ~TLayerPassHold() { Release(); }
    TLayerPassHold(const TLayerPassHold &) = delete;
    TLayerPassHold &operator=(const TLayerPassHold &) = delete;
    // Ends the hold before the end of the scope.
    void Release();

private:
    THistoryHost *FHost;
};

// New: the edit is a step of its own. JoinLast: it continues the step before it and records nothing.
enum class TEditStep : uint8_t { New, JoinLast };

class TEditTransaction
{
public:
    // Without a history the transaction does nothing. Inside another open edit the history ignores
    // the record: the outer edit owns the step.
    TEditTransaction(THistoryVEManager *History, THistoryVERecordType Kind, TEditStep Step = TEditStep::New);
    // Not committed: left by an exception, the record stays (what the edit did halfway can be
    // undone); left otherwise, the edit was refused and its record goes.
    ~TEditTransaction();
    TEditTransaction(const TEditTransaction &) = delete;
    TEditTransaction &operator=(const TEditTransaction &) = delete;

    // Ends the edit: the record stays when Changed and goes when nothing changed.
    void Commit(bool Changed = true);
    bool Open() const { return FOpen; }
    // The history was cleared under the open edit: it ends without touching the history.
    void Abandon();
    // This transaction took the record (it was not nested in another open edit).
    bool Recorded() const { return FRecorded; }

private:
    void Close(bool Keep);

    THistoryVEManager *FHistory;
    // Taken before the snapshot, which reads the layers too.
    TLayerPassHold FHold;
    int FExceptions;
    bool FOpen = false;
    bool FRecorded = false;
};

// Runs Edit as an undo step of its own from inside a caller's open edit: the caller's record goes and
// its lock is lifted, and once Edit ends (also when it fails) the caller gets a fresh record, taken
// after Edit, and its lock back. Outside an open edit Edit just runs.
void RunAsOwnStep(THistoryVEManager *History, const std::function<void()> &Edit);
