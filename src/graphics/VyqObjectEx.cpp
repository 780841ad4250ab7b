/*
 * Carries changes from an object up to its owner, records them for undo, and moves objects and
 * lists to and from XML. The Visible and Enable setters open an update bracket, record old and new
 * value in the History and store the field; closing the outermost bracket runs NotifyChange, whose
 * AfterUpdate hands the notification to the owner. The History pointer is taken from the owner
 * while an object is built, so it travels down the tree level by level. Loading and saving narrow
 * from file to document to element to properties, and exceptions on the way are logged and turned
 * into false, except in SaveToNewFile.
 */
#include "src/graphics/VyqObjectEx.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqXml.h"

VYQ_IMPLEMENT_CLASS(TVyqObject2)
VYQ_IMPLEMENT_CLASS(TVyqObject3)
VYQ_IMPLEMENT_CLASS(TVyqObject4)
VYQ_IMPLEMENT_CLASS(TVyqObject5)
VYQ_IMPLEMENT_CLASS(TVyqObject6)
VYQ_IMPLEMENT_CLASS(TVyqObjectList2)

void RegisterVyqObjectExClasses()
{
    RegisterVyqClass(TVyqObject2::StaticClass());
    RegisterVyqClass(TVyqObject3::StaticClass());
    RegisterVyqClass(TVyqObjectList2::StaticClass());
}

namespace
{
// The file and XML forms shared by objects and lists; none of them raises.
template <class T> bool LoadFile(T *self, const QString &FileName, TVyqPacked *Pack)
{
    try {
        if (!FileExists(FileName))
            return false;
        TVyqXml xml;
        if (!xml.LoadFromFile(FileName))
            return false;
        return self->Load(&xml, Pack);
    } catch (...) {
        LogSwallowedException("TVyqObject.LoadFromFile", FileName);
        return false;
    }
}

template <class T> bool SaveFile(T *self, const QString &FileName, TVyqPacked *Pack)
{
    try {
        TVyqXml xml;
        if (!self->Save(&xml, Pack))
            return false;
        // Pack lists the file once by its full source name, however often it is saved, and stores
        // it under the bare file name: pics/a.xml is stored as a.xml. Pack owns the new block.
        if (Pack && !Pack->FindBlockFile(FileName)) {
            auto *block = VyqCreate<TVyqPackedBlockFile>(Pack);
            block->mSrcName = FileName;
            block->mDstName = ExtractFileName(FileName);
        }
        if (!FileExists(FileName))
            CreateEmptyFile(FileName);
        xml.SaveToFile(FileName);
        return true;
    } catch (...) {
        LogSwallowedException("TVyqObject.SaveToFile", FileName);
        return false;
    }
}

template <class T> bool LoadXml(T *self, TVyqXml *Xml, TVyqPacked *Pack)
{
    try {
        return Xml && self->LoadNote(Xml->Root(), Pack);
    } catch (...) {
        LogSwallowedException("TVyqObject.Load", self->ClassName());
        return false;
    }
}

template <class T> bool SaveXml(T *self, TVyqXml *Xml, TVyqPacked *Pack)
{
    try {
        if (!Xml)
            return false;
        Xml->SetEncoding(QStringLiteral("utf-8"));
        return self->SaveNote(Xml->Root(), Pack);
    } catch (...) {
        LogSwallowedException("TVyqObject.Save", self->ClassName());
        return false;
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------

void TVyqUpdatable::EndUpdate(int32_t Level)
{
    // The highest level asked for by nested EndUpdate calls is kept until NotifyOwner resets it:
    // an inner EndUpdate(1) and an outer EndUpdate(2) leave 2 for the notification.
    if (Level > mUpdateLevel)
        mUpdateLevel = Level;
    // Only the step from 1 to 0 notifies. An EndUpdate without a BeginUpdate takes the count to -1
    // and is put back to 0, so the next bracket still counts from 0.
    --mUpdateCount;
    if (mUpdateCount == 0)
        NotifyChange();
    else if (mUpdateCount < 0)
        mUpdateCount = 0;
}

void TVyqUpdatable::NotifyChange()
{
    // The update hooks may change the object again and close a bracket; such a nested call returns
    // here instead of recursing.
    if (mUpdating)
        return;
    mUpdating = true;
    try {
        BeforeUpdate();
        try {
            DoUpdate();
        } catch (...) {
            // AfterUpdate runs even when DoUpdate fails, so the owner still hears of the change
            // and the level is reset; the error then goes on to the caller.
            AfterUpdate();
            throw;
        }
        AfterUpdate();
    } catch (...) {
        mUpdating = false;
        throw;
    }
    mUpdating = false;
}

void TVyqUpdatable::NotifyOwner(TVyqObject *Owner)
{
    // The cast gives null for a missing owner or one without brackets. An owner inside its own
    // bracket is passed over, because it notifies when that bracket closes. An owner's AfterUpdate
    // may come back here for its own owner, so a change climbs until it meets an open bracket or
    // the root.
    if (auto *owner = dynamic_cast<TVyqUpdatable *>(Owner); owner && owner->UpdateCount() == 0)
        owner->NotifyChange();
    mUpdateLevel = 0;
}

// ---------------------------------------------------------------------------------------------

void TVyqObject2::SetForce(bool Value)
{
    if (Value != mForce)
        ChangeForce(Value, mForce);
}

void TVyqObject2::ChangeForce(bool New, bool)
{
    mForce = New;
    if (New)
        ForceOn();
    else
        ForceOff();
}

void TVyqObject2::BeforeAssign(TVyqObject *From, TVyqObject *Target)
{
    TVyqObject::BeforeAssign(From, Target);
    BeginUpdate();
}

void TVyqObject2::AfterAssign(TVyqObject *From, TVyqObject *Target)
{
    TVyqObject::AfterAssign(From, Target);
    EndUpdate(2);
}

void TVyqObject2::AfterUpdate()
{
    NotifyOwner(mOwner);
}

// ---------------------------------------------------------------------------------------------

TVyqHistory *VyqHistoryOf(const TVyqObject *Owner)
{
    // Looks only at the owner itself, not further up. That is enough because each of these two
    // classes keeps its own copy of the pointer; an owner of another kind gives null.
    if (auto *o3 = dynamic_cast<const TVyqObject3 *>(Owner))
        return o3->History;
    if (auto *list = dynamic_cast<const TVyqObjectList2 *>(Owner))
        return list->History;
    return nullptr;
}

void TVyqObject3::AttachOwner()
{
    // History must be set before setup, since the parts built there ask this object for it through
    // VyqHistoryOf.
    History = VyqHistoryOf(mOwner);
    if (History) {
        mHistoryAlive = History->AliveToken();
        // The marker is written before recording goes off below. Its values mean nothing:
        // HistoryAction only asks whether a Create entry is there.
        if (History->BeginChange(this))
            History->ActiveNote()->SetValue(this, QStringLiteral("Create"), QVariant::fromValue<uint8_t>(0),
                                            QVariant::fromValue<uint8_t>(0), false);
        // The parts that setup builds belong to the creation: nothing of theirs is recorded.
        if (History->Enable()) {
            // Only the object that finds recording on switches it off and remembers that in
            // mHistoryDisable. A part built meanwhile finds it off, leaves its own flag false and
            // so cannot switch recording back on too early.
            History->SetEnable(false);
            mHistoryDisable = true;
        }
    }
    TVyqObject2::AttachOwner();
}

void TVyqObject3::AfterSetup()
{
    TVyqObject2::AfterSetup();
    if (mHistoryDisable && History) {
        History->SetEnable(true);
        mHistoryDisable = false;
    }
    if (History)
        History->EndChange();
}

void TVyqObject3::BeforeCleanup()
{
    // An object may outlive its history, and then the raw pointer must not be followed; the token
    // taken in AttachOwner tells the two cases apart.
    if (History && !mHistoryAlive.expired())
        History->ForgetTarget(this);
    TVyqObject2::BeforeCleanup();
}

void TVyqObject3::ForceOn()
{
    TVyqObject2::ForceOn();
    if (History)
        History->BeginChange(this);
}

void TVyqObject3::ForceOff()
{
    if (History)
        History->EndChange();
    TVyqObject2::ForceOff();
}

void TVyqObject3::RecordChange(const QString &Name, const TVyqVariant &New, const TVyqVariant &Old)
{
    if (History && History->BeginChange(this)) {
        History->ActiveNote()->SetValue(this, Name, New, Old, false);
        History->EndChange();
    }
}

void TVyqObject3::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    if (!Note)
        return;
    if (Action == fha_Undo || Action == fha_Redo)
        VyqRestoreProps(PropTable(), *this, Action, *Note);
    const bool created = Note->GetValue(this, QStringLiteral("Create"));
    const bool deleted = Note->GetValue(this, QStringLiteral("Delete"));
    switch (Action) {
    case fha_Undo:
        // Undoing a creation only marks the object deleted. It stays in memory, so a redo can
        // bring the same object back by clearing the mark.
        if (created)
            SetDelete(true);
        if (deleted)
            SetDelete(false);
        break;
    case fha_Redo:
        if (created)
            SetDelete(false);
        if (deleted)
            SetDelete(true);
        break;
    case fha_Apply:
    case fha_Abort:
        // A deletion that can no longer be undone, or a creation that can no longer be redone.
        if ((Action == fha_Apply && deleted) || (Action == fha_Abort && created)) {
            // The note drops its entries first, while the object still exists. After Free it is
            // gone, so nothing that follows may use its members.
            Note->RemoveTarget(this);
            Free();
        }
        break;
    }
}

// ---------------------------------------------------------------------------------------------

bool SaveToNewFile(TVyqObject4 *Object, const QString &FileName, TVyqPacked *Pack, const QString &StoredName)
{
    TVyqXml xml;
    if (!Object || !Object->Save(&xml, Pack))
        return false;
    {
        TFileStream stream(FileName, fmCreate | fmExclusive | fmShareExclusive);
        try {
            xml.SaveToStream(&stream);
        } catch (...) {
            DeleteFile(FileName);
            throw;
        }
    }
    if (Pack) {
        // The inner block has closed the stream by now, so the file is whole before Pack lists it.
        auto *block = VyqCreate<TVyqPackedBlockFile>(Pack);
        block->mSrcName = FileName;
        block->mDstName = StoredName;
    }
    return true;
}

bool TVyqObject4::Load(const QString &FileName)
{
    return Load(FileName, nullptr);
}

bool TVyqObject4::Save(const QString &FileName)
{
    return Save(FileName, nullptr);
}

bool TVyqObject4::Load(const QString &FileName, TVyqPacked *Pack)
{
    return LoadFile(this, FileName, Pack);
}

bool TVyqObject4::Save(const QString &FileName, TVyqPacked *Pack)
{
    return SaveFile(this, FileName, Pack);
}

bool TVyqObject4::Load(TVyqXml *Xml, TVyqPacked *Pack)
{
    return LoadXml(this, Xml, Pack);
}

bool TVyqObject4::Save(TVyqXml *Xml, TVyqPacked *Pack)
{
    return SaveXml(this, Xml, Pack);
}

bool TVyqObject4::LoadNote(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    if (!Note || Note->Name() != ClassName())
        return false;
    BeginUpdate();
    bool ok = true;
    try {
        LoadNoteProp(Note, Pack);
    } catch (...) {
        // Properties read before the error keep their new values; the bracket still closes below
        // and notifies, and the result is false.
        LogSwallowedException("TVyqObject4.LoadNote", ClassName());
        ok = false;
    }
    EndUpdate(2);
    return ok;
}

bool TVyqObject4::SaveNote(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    if (!Note)
        return false;
    try {
        Note->SetName(ClassName());
        SaveNoteProp(Note, Pack);
        return true;
    } catch (...) {
        LogSwallowedException("TVyqObject4.SaveNote", ClassName());
        return false;
    }
}

bool TVyqObject4::LoadNoteChild(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqXmlNote *child = Note ? Note->FindNote(ClassName()) : nullptr;
    return child && LoadNote(child, Pack);
}

bool TVyqObject4::SaveNoteChild(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    return Note && SaveNote(Note->CreateNote(ClassName()), Pack);
}

void TVyqObject4::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    VyqLoadProps(PropTable(), *this, *Note, Pack);
}

void TVyqObject4::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    VyqSaveProps(PropTable(), *this, *Note, Pack);
}

bool TVyqObject4::SaveToString(QString &Str)
{
    try {
        TVyqXml xml;
        if (!Save(&xml, nullptr))
            return false;
        Str = xml.SaveToString();
        return true;
    } catch (...) {
        LogSwallowedException("TVyqObject4.SaveToString", ClassName());
        return false;
    }
}

bool TVyqObject4::LoadFromString(const QString &Str)
{
    if (Str.isEmpty())
        return false;
    try {
        TVyqXml xml;
        return xml.LoadFromString(Str) && Load(&xml, nullptr);
    } catch (...) {
        LogSwallowedException("TVyqObject4.LoadFromString", ClassName());
        return false;
    }
}

// ---------------------------------------------------------------------------------------------

void TVyqObject5::AttachOwner()
{
    // Built inside one bracket, so a new object notifies its owner once, complete.
    BeginUpdate();
    TVyqObject4::AttachOwner();
}

void TVyqObject5::SetupObject()
{
    TVyqObject4::SetupObject();
    mVisible = true;
    mEnable = true;
}

void TVyqObject5::AfterSetup()
{
    // The base step comes first: it switches recording back on and ends the creation change.
    // Closing the bracket from AttachOwner after that lets the owner see a finished object.
    TVyqObject4::AfterSetup();
    EndUpdate(2);
}

void TVyqObject5::SetVisible(bool Value)
{
    if (Value != mVisible)
        ChangeVisible(Value, mVisible);
}

void TVyqObject5::SetEnable(bool Value)
{
    if (Value != mEnable)
        ChangeEnable(Value, mEnable);
}

void TVyqObject5::ChangeVisible(bool New, bool Old)
{
    BeginUpdate();
    try {
        // Recorded before the field changes: if recording fails, mVisible keeps its old value.
        RecordChange(QStringLiteral("Visible"), New, Old);
        mVisible = New;
    } catch (...) {
        EndUpdate(2);
        throw;
    }
    EndUpdate(2);
}

void TVyqObject5::ChangeEnable(bool New, bool Old)
{
    BeginUpdate();
    try {
        RecordChange(QStringLiteral("Enable"), New, Old);
        mEnable = New;
    } catch (...) {
        EndUpdate(2);
        throw;
    }
    EndUpdate(2);
}

void TVyqObject5::ChangeDelete(bool New, bool)
{
    BeginUpdate();
    const bool recording = History && History->Enable();
    try {
        const QVariant marker = QVariant::fromValue<uint8_t>(0);
        RecordChange(QStringLiteral("Delete"), marker, marker);
        // Hiding goes with the deletion as one undo step.
        if (recording)
            History->SetEnable(false);
        // With recording off, SetVisible leaves no Visible entry, only the Delete marker above.
        // Its own bracket nests in this one, so deleting and hiding notify the owner once.
        mDeleted = New;
        SetVisible(!New);
    } catch (...) {
        if (recording)
            History->SetEnable(true);
        EndUpdate(2);
        throw;
    }
    if (recording)
        History->SetEnable(true);
    EndUpdate(2);
}

const TVyqPropTable *TVyqObject5::PropTable() const
{
    using T = TVyqObject5;
    // Deleted is copied on assignment but marked neither for undo nor for storing: HistoryAction
    // restores it from the Delete marker instead.
    static const TVyqProp props[] = {
        // Visible is copied by AssignProps: a page keeps its own.
        VyqProp<&T::mVisible>("Visible", true, vp_Undo | vp_Store),
        VyqProp<&T::mEnable>("Enable", true),
        VyqProp<&T::mDeleted>("Deleted", false, vp_Assign),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqObject4::PropTable(), props);
    return &table;
}

void TVyqObject5::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqObject4::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqObject5 *>(From);
    // The source decides whether its Visible is copied. The field is written directly, so no
    // Visible entry is recorded here.
    if (from && (!Target || dynamic_cast<TVyqObject5 *>(Target)) && from->AssignsVisible())
        mVisible = from->mVisible;
}

// ---------------------------------------------------------------------------------------------

void TVyqObject6::BeginCache(TObject *, const TRect &)
{
    // This class only counts; each BeginCache needs its EndCache, as the count is not held at
    // zero.
    ++mCacheRef;
}

void TVyqObject6::EndCache()
{
    --mCacheRef;
}

// ---------------------------------------------------------------------------------------------

void TVyqObjectList2::SetupObject()
{
    TVyqObjectList::SetupObject();
    // Items built with this list as owner take the history from here, so it must be set before the
    // first one is created. Without an owner it is null.
    History = VyqHistoryOf(mOwner);
}

void TVyqObjectList2::AfterUpdate()
{
    NotifyOwner(mOwner);
}

bool TVyqObjectList2::Load(const QString &FileName)
{
    return Load(FileName, nullptr);
}

bool TVyqObjectList2::Save(const QString &FileName)
{
    return Save(FileName, nullptr);
}

bool TVyqObjectList2::Load(const QString &FileName, TVyqPacked *Pack)
{
    return LoadFile(this, FileName, Pack);
}

bool TVyqObjectList2::Save(const QString &FileName, TVyqPacked *Pack)
{
    return SaveFile(this, FileName, Pack);
}

bool TVyqObjectList2::Load(TVyqXml *Xml, TVyqPacked *Pack)
{
    return LoadXml(this, Xml, Pack);
}

bool TVyqObjectList2::Save(TVyqXml *Xml, TVyqPacked *Pack)
{
    return SaveXml(this, Xml, Pack);
}

bool TVyqObjectList2::LoadNote(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    if (!Note || Note->Name() != ClassName())
        return false;
    try {
        LoadNoteProp(Note, Pack);
        return true;
    } catch (...) {
        LogSwallowedException("TVyqObjectList2.LoadNote", ClassName());
        return false;
    }
}

bool TVyqObjectList2::SaveNote(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    if (!Note)
        return false;
    try {
        Note->SetName(ClassName());
        SaveNoteProp(Note, Pack);
        return true;
    } catch (...) {
        LogSwallowedException("TVyqObjectList2.SaveNote", ClassName());
        return false;
    }
}

bool TVyqObjectList2::LoadNoteChild(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqXmlNote *child = Note ? Note->FindNote(ClassName()) : nullptr;
    if (!child)
        return false;
    try {
        // FindNote has already matched the name, so the properties are read directly, without the
        // check in LoadNote.
        LoadNoteProp(child, Pack);
        return true;
    } catch (...) {
        LogSwallowedException("TVyqObjectList2.LoadNoteChild", ClassName());
        return false;
    }
}

bool TVyqObjectList2::SaveNoteChild(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    if (!Note)
        return false;
    try {
        SaveNoteProp(Note->CreateNote(ClassName()), Pack);
        return true;
    } catch (...) {
        LogSwallowedException("TVyqObjectList2.SaveNoteChild", ClassName());
        return false;
    }
}

void TVyqObjectList2::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    // The list is replaced, not merged.
    Clear(true);
    for (int32_t i = 0; i < Note->NoteCount(); ++i) {
        TVyqXmlNote *child = Note->Notes(i);
        // Element names that the registry does not know are skipped: of three elements, one with
        // an unknown name, two items are made.
        TVyqClass cls = FindVyqClass(child->Name());
        if (!cls)
            continue;
        try {
            // The new item gets this list as its owner. The result of LoadNote is not looked at:
            // an item that fails to load stays, with the values it has.
            TVyqObject *item = cls->Create(this);
            if (auto *o4 = dynamic_cast<TVyqObject4 *>(item))
                o4->LoadNote(child, Pack);
        } catch (...) {
            // One bad item costs only that item.
            LogSwallowedException("TVyqObjectList2.LoadNoteProp");
        }
    }
}

void TVyqObjectList2::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    // The loop runs over a copy, so a save step that changes mItems does not disturb it. QList
    // shares its data until then, which keeps the copy cheap.
    const QList<TVyqObject *> items = mItems;
    for (TVyqObject *item : items)
        if (auto *o4 = dynamic_cast<TVyqObject4 *>(item))
            o4->SaveNoteChild(Note, Pack);
}
