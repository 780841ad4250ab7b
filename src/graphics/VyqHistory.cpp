/*
 * Records property changes as pairs of old and new values and plays them back on the objects they
 * came from. Between the outermost BeginChange and its EndChange, values collect in one active
 * note, which EndChange appends to the list unless it is empty. mCurrent splits that list: notes
 * below it can be undone, notes from it on can be redone, and adding a note first discards the
 * redo part. Playback goes through ApplyAction, where a target reads its own values out of the
 * note by key. Recording is off until SetEnable turns it on.
 */
#include "src/graphics/VyqHistory.h"

#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqObjectEx.h"

#include <algorithm>

namespace
{
// The byte 0 serves twice: as the value of a composite property's own key and as the output for an
// absent key. Callers therefore have to go by the returned bool, not by the value.
TVyqVariant Marker()
{
    return QVariant::fromValue<uint8_t>(0);
}

// Without an object the key starts with the dot: the name Crop gives ".Crop", while an object
// named Pic1 gives "Pic1.Crop".
QString KeyOf(const TVyqObject *Obj, const QString &Name)
{
    return (Obj ? Obj->UniqueName() : QString()) + QLatin1Char('.') + Name;
}
} // namespace

TVyqHistoryNote::TVyqHistoryNote(TVyqHistory *Owner) : mHistory(Owner) {}

int32_t TVyqHistoryNote::Find(const QString &Name) const
{
    // Keys match regardless of case because SetValue inserts them lower-cased too. mNameValue
    // keeps the spelling of the first recording.
    return mIndex.value(Name.toLower(), -1);
}

void TVyqHistoryNote::AddTarget(TObject *Target)
{
    // The order of first addition matters, since ApplyAction walks the list backwards.
    if (Target && !mTargetList.contains(Target))
        mTargetList.append(Target);
}

void TVyqHistoryNote::RemoveTarget(TObject *Target)
{
    mTargetList.removeAll(Target);
}

// Merges repeated changes of one property within a note. The first old value stays and the latest
// new value wins, so recording 10 to 20 and then 20 to 30 leaves undo 10 and redo 30. With Replace
// the undo value is overwritten as well, which gives undo 20.
void TVyqHistoryNote::SetValue(const QString &Name, const TVyqVariant &NewValue, const TVyqVariant &OldValue,
                               bool Replace)
{
    const int32_t i = Find(Name);
    if (i < 0) {
        // The size before the append is the position of the new entry. The name, undo and redo
        // lists must grow together, and entries are not taken out again, so the positions held in
        // mIndex stay valid.
        mIndex.insert(Name.toLower(), int32_t(mNameValue.size()));
        mNameValue.append(Name);
        mUndoValue.append(OldValue);
        mRedoValue.append(NewValue);
    } else {
        if (Replace)
            mUndoValue[i] = OldValue;
        mRedoValue[i] = NewValue;
    }
}

void TVyqHistoryNote::SetValue(const TVyqObject *Obj, const QString &Name, const TVyqVariant &NewValue,
                               const TVyqVariant &OldValue, bool Replace)
{
    SetValue(KeyOf(Obj, Name), NewValue, OldValue, Replace);
}

// A composite value is spread over several keys: the bare key holds the marker that tells GetValue
// the property was recorded, and each component has a key of its own. Components merge like single
// values, but Replace has no effect here, as false is passed on.
void TVyqHistoryNote::SetValue(const TVyqObject *Obj, const QString &Name, const TPoint &NewValue,
                               const TPoint &OldValue, bool)
{
    const QString key = KeyOf(Obj, Name);
    SetValue(key, Marker(), Marker(), false);
    SetValue(key + QLatin1String(".X"), NewValue.X, OldValue.X, false);
    SetValue(key + QLatin1String(".Y"), NewValue.Y, OldValue.Y, false);
}

void TVyqHistoryNote::SetValue(const TVyqObject *Obj, const QString &Name, const TFloatPoint &NewValue,
                               const TFloatPoint &OldValue, bool)
{
    const QString key = KeyOf(Obj, Name);
    SetValue(key, Marker(), Marker(), false);
    // Every float fits a double exactly, so the narrowing in GetValue gives back the same number.
    SetValue(key + QLatin1String(".X"), double(NewValue.X), double(OldValue.X), false);
    SetValue(key + QLatin1String(".Y"), double(NewValue.Y), double(OldValue.Y), false);
}

void TVyqHistoryNote::SetValue(const TVyqObject *Obj, const QString &Name, const TRect &NewValue,
                               const TRect &OldValue, bool)
{
    const QString key = KeyOf(Obj, Name);
    SetValue(key, Marker(), Marker(), false);
    SetValue(key + QLatin1String(".X1"), NewValue.Left, OldValue.Left, false);
    SetValue(key + QLatin1String(".Y1"), NewValue.Top, OldValue.Top, false);
    SetValue(key + QLatin1String(".X2"), NewValue.Right, OldValue.Right, false);
    SetValue(key + QLatin1String(".Y2"), NewValue.Bottom, OldValue.Bottom, false);
}

void TVyqHistoryNote::SetValue(const TVyqObject *Obj, const QString &Name, const TFloatRect &NewValue,
                               const TFloatRect &OldValue, bool)
{
    const QString key = KeyOf(Obj, Name);
    SetValue(key, Marker(), Marker(), false);
    SetValue(key + QLatin1String(".X1"), double(NewValue.Left), double(OldValue.Left), false);
    SetValue(key + QLatin1String(".Y1"), double(NewValue.Top), double(OldValue.Top), false);
    SetValue(key + QLatin1String(".X2"), double(NewValue.Right), double(OldValue.Right), false);
    SetValue(key + QLatin1String(".Y2"), double(NewValue.Bottom), double(OldValue.Bottom), false);
}

bool TVyqHistoryNote::GetValue(const QString &Name) const
{
    return Find(Name) >= 0;
}

bool TVyqHistoryNote::GetValue(const QString &Name, TVyqVariant &UndoValue, TVyqVariant &RedoValue) const
{
    const int32_t i = Find(Name);
    if (i < 0) {
        UndoValue = Marker();
        RedoValue = Marker();
        return false;
    }
    UndoValue = mUndoValue.at(i);
    RedoValue = mRedoValue.at(i);
    return true;
}

bool TVyqHistoryNote::GetValue(const QString &Name, TVyqHistoryAction Action, TVyqVariant &Value) const
{
    const int32_t i = Find(Name);
    if (i < 0) {
        Value = Marker();
        return false;
    }
    // Only undo and redo have a stored value. A target handling fha_Apply or fha_Abort must not
    // ask for one, because a recorded key then ends in the exception.
    switch (Action) {
    case fha_Undo:
        Value = mUndoValue.at(i);
        return true;
    case fha_Redo:
        Value = mRedoValue.at(i);
        return true;
    default:
        throw Exception(QStringLiteral("ERROR: HistoryNote.GetValue"));
    }
}

bool TVyqHistoryNote::GetValue(const TVyqObject *Obj, const QString &Name) const
{
    return GetValue(KeyOf(Obj, Name));
}

bool TVyqHistoryNote::GetValue(const TVyqObject *Obj, const QString &Name, TVyqVariant &UndoValue,
                               TVyqVariant &RedoValue) const
{
    return GetValue(KeyOf(Obj, Name), UndoValue, RedoValue);
}

bool TVyqHistoryNote::GetValue(const TVyqObject *Obj, const QString &Name, TVyqHistoryAction Action,
                               TVyqVariant &Value) const
{
    return GetValue(KeyOf(Obj, Name), Action, Value);
}

// Value is written in place: without the marker it is left untouched, and a component without a
// key keeps what the caller put there. A caller can thus pass in its current value as the
// fallback.
bool TVyqHistoryNote::GetValue(const TVyqObject *Obj, const QString &Name, TVyqHistoryAction Action,
                               TPoint &Value) const
{
    const QString key = KeyOf(Obj, Name);
    if (!GetValue(key))
        return false;
    TVyqVariant v;
    if (GetValue(key + QLatin1String(".X"), Action, v))
        Value.X = v.toInt();
    if (GetValue(key + QLatin1String(".Y"), Action, v))
        Value.Y = v.toInt();
    return true;
}

bool TVyqHistoryNote::GetValue(const TVyqObject *Obj, const QString &Name, TVyqHistoryAction Action,
                               TFloatPoint &Value) const
{
    const QString key = KeyOf(Obj, Name);
    if (!GetValue(key))
        return false;
    TVyqVariant v;
    if (GetValue(key + QLatin1String(".X"), Action, v))
        Value.X = float(v.toDouble());
    if (GetValue(key + QLatin1String(".Y"), Action, v))
        Value.Y = float(v.toDouble());
    return true;
}

bool TVyqHistoryNote::GetValue(const TVyqObject *Obj, const QString &Name, TVyqHistoryAction Action,
                               TRect &Value) const
{
    const QString key = KeyOf(Obj, Name);
    if (!GetValue(key))
        return false;
    TVyqVariant v;
    if (GetValue(key + QLatin1String(".X1"), Action, v))
        Value.Left = v.toInt();
    if (GetValue(key + QLatin1String(".Y1"), Action, v))
        Value.Top = v.toInt();
    if (GetValue(key + QLatin1String(".X2"), Action, v))
        Value.Right = v.toInt();
    if (GetValue(key + QLatin1String(".Y2"), Action, v))
        Value.Bottom = v.toInt();
    return true;
}

bool TVyqHistoryNote::GetValue(const TVyqObject *Obj, const QString &Name, TVyqHistoryAction Action,
                               TFloatRect &Value) const
{
    const QString key = KeyOf(Obj, Name);
    if (!GetValue(key))
        return false;
    TVyqVariant v;
    if (GetValue(key + QLatin1String(".X1"), Action, v))
        Value.Left = float(v.toDouble());
    if (GetValue(key + QLatin1String(".Y1"), Action, v))
        Value.Top = float(v.toDouble());
    if (GetValue(key + QLatin1String(".X2"), Action, v))
        Value.Right = float(v.toDouble());
    if (GetValue(key + QLatin1String(".Y2"), Action, v))
        Value.Bottom = float(v.toDouble());
    return true;
}

void TVyqHistoryNote::ApplyAction(TVyqHistoryAction Action)
{
    // Restoring values must not record new ones. After an exception recording stays off, as the
    // caller of the failed undo has to decide what to do with the document.
    const bool switchedOff = mHistory && mHistory->Enable();
    if (switchedOff)
        mHistory->SetEnable(false);
    // The loop runs over a copy, because a target's action may remove entries from mTargetList and
    // shift the positions.
    const QList<TObject *> targets = mTargetList;
    for (qsizetype i = targets.size() - 1; i >= 0; --i) {
        TObject *target = targets.at(i);
        // A target freed by an earlier target's action has left the list.
        if (!mTargetList.contains(target))
            continue;
        // Both casts read the object, so they have to come after the membership test. A target
        // that is a TVyqObject2 but no TVyqObject3 only gets the update bracket.
        auto *o2 = dynamic_cast<TVyqObject2 *>(target);
        auto *o3 = dynamic_cast<TVyqObject3 *>(target);
        if (o2)
            o2->BeginUpdate();
        try {
            if (o3)
                o3->HistoryAction(Action, this);
        } catch (...) {
            // Balances BeginUpdate before the exception goes on, unless the target left the list
            // during the action.
            if (o2 && mTargetList.contains(target))
                o2->EndUpdate(2);
            throw;
        }
        if (o2 && mTargetList.contains(target))
            o2->EndUpdate(2);
    }
    if (switchedOff)
        mHistory->SetEnable(true);
}

// ---------------------------------------------------------------------------------------------

TVyqHistory::TVyqHistory() = default;

TVyqHistory::~TVyqHistory()
{
    // Notes are dropped without handing an action to their targets, so a change still open at this
    // point is not rolled back.
    mEnable = false;
    mActiveNote.reset();
    mList.clear();
}

// Nested calls share one note: the outer call sets mActiveRef to 1, an inner one to 2, and the
// second EndChange brings it to 0 and stores the note. Each true result needs its own EndChange,
// or the note stays open and collects later changes too.
bool TVyqHistory::BeginChange(TObject *Target)
{
    if (!mEnable)
        return false;
    if (mActiveNote) {
        ++mActiveRef;
    } else {
        mActiveNote = std::make_shared<TVyqHistoryNote>(this);
        mActiveRef = 1;
    }
    mActiveNote->AddTarget(Target);
    return true;
}

void TVyqHistory::EndChange()
{
    if (!mEnable || !mActiveNote)
        return;
    if (--mActiveRef != 0)
        return;
    // An empty note would become an undo step that restores nothing.
    if (mActiveNote->NameValue().isEmpty()) {
        AbortChange();
        return;
    }
    // The member is emptied first, so this note is no longer the active one while Add runs the
    // actions of the notes it discards.
    std::shared_ptr<TVyqHistoryNote> note = std::move(mActiveNote);
    mActiveNote.reset();
    Add(std::move(note));
}

// Cancels all nesting levels at once and has the targets put the recorded old values back. An
// EndChange still due from an outer level then finds no active note and returns.
void TVyqHistory::AbortChange()
{
    if (!mEnable)
        return;
    std::shared_ptr<TVyqHistoryNote> note = std::move(mActiveNote);
    mActiveNote.reset();
    mActiveRef = 0;
    if (note)
        note->ApplyAction(fha_Undo);
}

void TVyqHistory::ApplyQuietly(TVyqHistoryNote *Note, TVyqHistoryAction Action)
{
    try {
        Note->ApplyAction(Action);
    } catch (...) {
        // The note leaves the history whatever its targets did.
        LogSwallowedException("TVyqHistory.ApplyQuietly");
    }
}

// With five notes and mCurrent 3, the notes at 4 and 3 are taken off, newest first, and their
// targets get fha_Abort. A note leaves the list before its targets are called, so the loop moves
// on even when one of them throws.
void TVyqHistory::DiscardRedoTail()
{
    while (mCurrent < Count()) {
        std::shared_ptr<TVyqHistoryNote> last = mList.takeLast();
        ApplyQuietly(last.get(), fha_Abort);
    }
    mCurrent = Count();
}

void TVyqHistory::TrimToDepth()
{
    while (Count() > mDepth) {
        std::shared_ptr<TVyqHistoryNote> first = mList.takeFirst();
        // Taking the first note shifts the others down by one, so mCurrent follows to stay on the
        // same note.
        if (mCurrent > 0)
            --mCurrent;
        ApplyQuietly(first.get(), fha_Apply);
    }
}

void TVyqHistory::Add(std::shared_ptr<TVyqHistoryNote> Item)
{
    if (!Item)
        return;
    // The redo notes have to go before the append, or the new note would land behind them. With
    // depth 100 and 100 notes to undo, the append makes 101, the trim removes the oldest and
    // mCurrent ends at 100. At depth 0 the new note itself is trimmed at once.
    DiscardRedoTail();
    mList.append(std::move(Item));
    TrimToDepth();
    mCurrent = Count();
}

// The removed note gets no action, but the notes that could still be redone are discarded with
// fha_Abort. With five notes and mCurrent 3, removing the one at 1 leaves four notes and mCurrent
// 2, and the last two are then discarded.
void TVyqHistory::Remove(TVyqHistoryNote *Item)
{
    for (qsizetype i = 0; i < mList.size(); ++i)
        if (mList.at(i).get() == Item) {
            mList.removeAt(i);
            // Keep the undo position on the same notes.
            if (i < mCurrent)
                --mCurrent;
            break;
        }
    DiscardRedoTail();
    TrimToDepth();
    mCurrent = Count();
}

void TVyqHistory::Clear()
{
    // Unlike trimming, this tells the targets nothing, and the active note is left alone.
    mList.clear();
    mCurrent = 0;
}

// Moves the position without sending fha_Undo or fha_Redo. Notes at the new position and beyond
// are discarded, so they cannot be redone afterwards.
void TVyqHistory::SetCurrent(int32_t Value)
{
    Value = std::clamp(Value, 0, Count());
    if (Value == mCurrent)
        return;
    mCurrent = Value;
    DiscardRedoTail();
}

void TVyqHistory::SetDepth(int32_t Value)
{
    Value = std::max(Value, 0);
    if (Value == mDepth)
        return;
    mDepth = Value;
    TrimToDepth();
}

void TVyqHistory::Undo()
{
    if (mCurrent == 0)
        return;
    // The position moves before the targets run, while Redo moves it afterwards. An exception from
    // a target therefore leaves mCurrent just below the note in both cases, and OnAction is not
    // called.
    --mCurrent;
    // The local reference keeps the note alive if an action takes it out of the list.
    std::shared_ptr<TVyqHistoryNote> note = mList.at(mCurrent);
    note->ApplyAction(fha_Undo);
    if (OnAction)
        OnAction(this, fha_Undo);
}

void TVyqHistory::Redo()
{
    if (mCurrent >= Count())
        return;
    std::shared_ptr<TVyqHistoryNote> note = mList.at(mCurrent);
    note->ApplyAction(fha_Redo);
    ++mCurrent;
    if (OnAction)
        OnAction(this, fha_Redo);
}

void TVyqHistory::ForgetTarget(TObject *Target)
{
    // Only the target entry goes. Values recorded under its unique name stay in the notes.
    for (const auto &note : mList)
        note->RemoveTarget(Target);
    if (mActiveNote)
        mActiveNote->RemoveTarget(Target);
}
