#pragma once
// The library's object bases above TVyqObject: update brackets with change notification
// (TVyqObject2, TVyqObjectList2), undo recording (TVyqObject3), XML persistence (TVyqObject4 and
// the list's XML operations), the Visible/Enable/Delete flags (TVyqObject5) and the cache count
// (TVyqObject6).
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"
#include "src/graphics/VyqHistory.h"
#include "src/graphics/VyqObject.h"

#include <QString>
#include <cstdint>
#include <exception>

class TVyqXml;
class TVyqXmlNote;
class TVyqPacked;

// The update bracket shared by objects and lists: changes between BeginUpdate and the matching
// EndUpdate give one notification when the outermost bracket closes.
class TVyqUpdatable
{
public:
    virtual ~TVyqUpdatable() = default;

    void BeginUpdate() { ++mUpdateCount; }
    void EndUpdate(int32_t Level);
    int32_t UpdateCount() const { return mUpdateCount; }
    int32_t UpdateLevel() const { return mUpdateLevel; }
    void SetUpdateLevel(int32_t Value) { mUpdateLevel = Value; }
    // Runs BeforeUpdate, DoUpdate and AfterUpdate once; a running notification absorbs new ones.
    void NotifyChange();

protected:
    virtual void BeforeUpdate() {}
    virtual void DoUpdate() {}
    virtual void AfterUpdate() = 0;
    // Passes the notification to an owner that is not inside a bracket, then resets the level.
    void NotifyOwner(TVyqObject *Owner);

    bool mUpdating = false;
    int32_t mUpdateCount = 0;
    int32_t mUpdateLevel = 0;
};

// Closes an update bracket on every way out of a change operation; while an exception passes, an
// error of the notification itself is dropped rather than ending the program.
class TVyqUpdateBracket
{
public:
    explicit TVyqUpdateBracket(TVyqUpdatable &Object, int32_t Level = 2)
        : FObject(Object), FLevel(Level), FExceptions(std::uncaught_exceptions())
    {
        FObject.BeginUpdate();
    }
    TVyqUpdateBracket(const TVyqUpdateBracket &) = delete;
    TVyqUpdateBracket &operator=(const TVyqUpdateBracket &) = delete;
    ~TVyqUpdateBracket() noexcept(false)
    {
        if (std::uncaught_exceptions() == FExceptions) {
            FObject.EndUpdate(FLevel);
            return;
        }
        try {
            FObject.EndUpdate(FLevel);
        } catch (...) {
            // Already unwinding from another error: that one is the error to report.
            LogSwallowedException("TVyqUpdateBracket.Destroy");
        }
    }

private:
    TVyqUpdatable &FObject;
    int32_t FLevel;
    int FExceptions;
};

// Runs Body inside an update bracket that closes at Level on every way out.
template <class F> void VyqBracketed(TVyqUpdatable &Object, int32_t Level, F Body)
{
    TVyqUpdateBracket bracket(Object, Level);
    Body();
}

class TVyqObject2 : public TVyqObject, public TVyqUpdatable
{
    VYQ_CLASS(TVyqObject2)
public:
    bool Force() const { return mForce; }
    void SetForce(bool Value);

protected:
    void BeforeAssign(TVyqObject *From, TVyqObject *Target) override;
    void AfterAssign(TVyqObject *From, TVyqObject *Target) override;
    void AfterUpdate() override;
    virtual void ForceOn() {}
    virtual void ForceOff() {}
    virtual void ChangeForce(bool New, bool Old);

    bool mForce = false;
};

// The history an owner hands to its parts: that of a TVyqObject3 or a TVyqObjectList2.
TVyqHistory *VyqHistoryOf(const TVyqObject *Owner);

class TVyqObject3 : public TVyqObject2
{
    VYQ_CLASS(TVyqObject3)
public:
    TVyqHistory *History = nullptr;

    // Undo and redo bring back the properties of the property tables; classes add what the tables
    // lack. Apply and abort may free the object.
    virtual void HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note);

protected:
    void AttachOwner() override;
    void AfterSetup() override;
    void BeforeCleanup() override;
    void ForceOn() override;
    void ForceOff() override;

    // Records a property change in the open note of the history when recording is on.
    void RecordChange(const QString &Name, const TVyqVariant &New, const TVyqVariant &Old);
    template <class T> void RecordChangeOf(const QString &Name, const T &New, const T &Old)
    {
        if (History && History->BeginChange(this)) {
            History->ActiveNote()->SetValue(this, Name, New, Old, false);
            History->EndChange();
        }
    }

    bool mHistoryDisable = false;
    std::weak_ptr<int> mHistoryAlive;
};

class TVyqObject4 : public TVyqObject3
{
    VYQ_CLASS(TVyqObject4)
public:
    virtual bool Load(const QString &FileName);
    virtual bool Save(const QString &FileName);
    virtual bool Load(const QString &FileName, TVyqPacked *Pack);
    virtual bool Save(const QString &FileName, TVyqPacked *Pack);
    virtual bool Load(TVyqXml *Xml, TVyqPacked *Pack);
    virtual bool Save(TVyqXml *Xml, TVyqPacked *Pack);
    virtual bool LoadNote(TVyqXmlNote *Note, TVyqPacked *Pack);
    virtual bool SaveNote(TVyqXmlNote *Note, TVyqPacked *Pack);
    virtual bool LoadNoteChild(TVyqXmlNote *Note, TVyqPacked *Pack);
    virtual bool SaveNoteChild(TVyqXmlNote *Note, TVyqPacked *Pack);
    // Read and write the properties of the property tables; classes add what the tables lack.
    virtual void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack);
    virtual void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack);
    virtual bool SaveToString(QString &Str);
    virtual bool LoadFromString(const QString &Str);
};

class TVyqObject5 : public TVyqObject4
{
    VYQ_CLASS(TVyqObject5)
public:
    bool Visible() const { return mVisible; }
    void SetVisible(bool Value);
    bool Enable() const { return mEnable; }
    void SetEnable(bool Value);

protected:
    void AttachOwner() override;
    void SetupObject() override;
    void AfterSetup() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    void ChangeDelete(bool New, bool Old) override;
    bool GetDelete() const override { return mDeleted; }
    virtual void ChangeVisible(bool New, bool Old);
    virtual void ChangeEnable(bool New, bool Old);
    // Whether Assign copies Visible from this object (a page keeps the target's own).
    virtual bool AssignsVisible() const { return true; }

    bool mDeleted = false;
    bool mVisible = true;
    bool mEnable = true;
};

class TVyqObject6 : public TVyqObject5
{
    VYQ_CLASS(TVyqObject6)
public:
    int32_t CacheRef() const { return mCacheRef; }
    virtual void BeginCache(TObject *Surface, const TRect &Rect);
    virtual void EndCache();

protected:
    int32_t mCacheRef = 0;
};

class TVyqObjectList2 : public TVyqObjectList, public TVyqUpdatable
{
    VYQ_CLASS(TVyqObjectList2)
public:
    TVyqHistory *History = nullptr;

    virtual bool Load(const QString &FileName);
    virtual bool Save(const QString &FileName);
    virtual bool Load(const QString &FileName, TVyqPacked *Pack);
    virtual bool Save(const QString &FileName, TVyqPacked *Pack);
    virtual bool Load(TVyqXml *Xml, TVyqPacked *Pack);
    virtual bool Save(TVyqXml *Xml, TVyqPacked *Pack);
    virtual bool LoadNote(TVyqXmlNote *Note, TVyqPacked *Pack);
    virtual bool SaveNote(TVyqXmlNote *Note, TVyqPacked *Pack);
    virtual bool LoadNoteChild(TVyqXmlNote *Note, TVyqPacked *Pack);
    virtual bool SaveNoteChild(TVyqXmlNote *Note, TVyqPacked *Pack);
    virtual void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack);
    virtual void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack);

protected:
    void SetupObject() override;
    void AfterUpdate() override;
};

// Saves Object's document as the new file FileName, made for it (a name that exists, also as a
// link, raises EFCreateError and is left alone), and lists that file in Pack, when given, under
// StoredName. False when the object gives no document. Raises the file layer's errors; a file made
// but not written whole is removed again. For documents packed from a temporary name.
bool SaveToNewFile(TVyqObject4 *Object, const QString &FileName, TVyqPacked *Pack, const QString &StoredName);

void RegisterVyqObjectExClasses();
