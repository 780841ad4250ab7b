#pragma once
// Undo history of a graphics document: notes of old and new property values keyed by the object's
// unique name and the property name, grouped into one note per user action.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Object.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class TVyqObject;
class TVyqHistory;

enum TVyqHistoryAction : uint8_t { fha_Undo, fha_Redo, fha_Apply, fha_Abort };

using TVyqHistoryActionEvent = std::function<void(TObject *Sender, TVyqHistoryAction Action)>;

// A recorded value: Boolean, byte, 32- or 64-bit integer, double, string or nothing.
using TVyqVariant = QVariant;
using TVyqVariantArray = QList<TVyqVariant>;

class TVyqHistoryNote : public TObject
{
public:
    explicit TVyqHistoryNote(TVyqHistory *Owner);

    const QList<TObject *> &TargetList() const { return mTargetList; }
    const QStringList &NameValue() const { return mNameValue; }
    const TVyqVariantArray &RedoValue() const { return mRedoValue; }
    const TVyqVariantArray &UndoValue() const { return mUndoValue; }

    void SetValue(const QString &Name, const TVyqVariant &NewValue, const TVyqVariant &OldValue,
                  bool Replace);
    void SetValue(const TVyqObject *Obj, const QString &Name, const TVyqVariant &NewValue,
                  const TVyqVariant &OldValue, bool Replace);
    void SetValue(const TVyqObject *Obj, const QString &Name, const TPoint &NewValue, const TPoint &OldValue,
                  bool Replace);
    void SetValue(const TVyqObject *Obj, const QString &Name, const TFloatPoint &NewValue,
                  const TFloatPoint &OldValue, bool Replace);
    void SetValue(const TVyqObject *Obj, const QString &Name, const TRect &NewValue, const TRect &OldValue,
                  bool Replace);
    void SetValue(const TVyqObject *Obj, const QString &Name, const TFloatRect &NewValue,
                  const TFloatRect &OldValue, bool Replace);

    bool GetValue(const QString &Name) const;
    bool GetValue(const QString &Name, TVyqVariant &UndoValue, TVyqVariant &RedoValue) const;
    // The undo value for fha_Undo, the redo value for fha_Redo; another action on an existing key
    // raises an exception. Value is the byte 0 when the key is absent.
    bool GetValue(const QString &Name, TVyqHistoryAction Action, TVyqVariant &Value) const;
    bool GetValue(const TVyqObject *Obj, const QString &Name) const;
    bool GetValue(const TVyqObject *Obj, const QString &Name, TVyqVariant &UndoValue,
                  TVyqVariant &RedoValue) const;
    bool GetValue(const TVyqObject *Obj, const QString &Name, TVyqHistoryAction Action,
                  TVyqVariant &Value) const;
    // True when the marker key exists; components whose keys exist are replaced.
    bool GetValue(const TVyqObject *Obj, const QString &Name, TVyqHistoryAction Action, TPoint &Value) const;
    bool GetValue(const TVyqObject *Obj, const QString &Name, TVyqHistoryAction Action,
                  TFloatPoint &Value) const;
    bool GetValue(const TVyqObject *Obj, const QString &Name, TVyqHistoryAction Action, TRect &Value) const;
    bool GetValue(const TVyqObject *Obj, const QString &Name, TVyqHistoryAction Action,
                  TFloatRect &Value) const;

    // Hands the note to its targets, last first, with recording switched off meanwhile.
    virtual void ApplyAction(TVyqHistoryAction Action);

    // Adds a target unless it is none or already listed.
    void AddTarget(TObject *Target);
    // Forgets a target that is being freed, so the note never touches it again.
    void RemoveTarget(TObject *Target);

private:
    int32_t Find(const QString &Name) const;

    TVyqHistory *mHistory;
    QList<TObject *> mTargetList;
    QStringList mNameValue;
    QHash<QString, int32_t> mIndex; // lower-cased key -> position
    TVyqVariantArray mRedoValue;
    TVyqVariantArray mUndoValue;
};

class TVyqHistory : public TObject
{
public:
    TVyqHistory();
    ~TVyqHistory() override;

    bool Enable() const { return mEnable; }
    void SetEnable(bool Value) { mEnable = Value; }
    int32_t Current() const { return mCurrent; }
    void SetCurrent(int32_t Value);
    int32_t Depth() const { return mDepth; }
    void SetDepth(int32_t Value);
    int32_t Count() const { return int32_t(mList.size()); }
    TVyqHistoryNote *Notes(int32_t Index) const { return mList.at(Index).get(); }
    TVyqHistoryNote *ActiveNote() const { return mActiveNote.get(); }

    bool BeginChange(TObject *Target);
    void EndChange();
    void AbortChange();
    void Undo();
    void Redo();
    bool UndoEnable() const { return mCurrent != 0; }
    bool RedoEnable() const { return mCurrent != Count(); }
    void Add(std::shared_ptr<TVyqHistoryNote> Item);
    void Remove(TVyqHistoryNote *Item);
    void Clear();

    // Called by an object that is being freed: no note refers to it afterwards.
    void ForgetTarget(TObject *Target);
    // Expires when the history is freed, so objects that outlive it leave it alone.
    std::weak_ptr<int> AliveToken() const { return mAlive; }

    TVyqHistoryActionEvent OnAction;

private:
    void DiscardRedoTail();
    void TrimToDepth();
    static void ApplyQuietly(TVyqHistoryNote *Note, TVyqHistoryAction Action);

    bool mEnable = false;
    int32_t mCurrent = 0;
    int32_t mDepth = 100;
    QList<std::shared_ptr<TVyqHistoryNote>> mList;
    int32_t mActiveRef = 0;
    std::shared_ptr<TVyqHistoryNote> mActiveNote;
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};
