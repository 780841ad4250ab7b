/*
 * Carries objects through construction, cleanup and freeing, copies their properties and keeps
 * them in order within an owning list. Construct joins the owner's list before SetupObject runs,
 * and RunCleanup leaves it after CleanupObject. An object's index is its position in that list, so
 * reordering passes from SetIndex through ChangeIndex to the list's Move. Items whose GetDelete is
 * true stay in the list, but ValidCount and the search in ToUp pass over them. A separate registry
 * finds classes by name.
 */
#include "src/graphics/VyqObject.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqRegistry.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
// Serial of the unique names; only grows during a run. Slide pictures build views on several
// threads at once.
std::atomic<int32_t> gVyqObjectCount{0};

// A local static is built on the first call, so a registration that runs during the static
// initialisation of another source file still finds a valid vector.
std::vector<TVyqClass> &Registry()
{
    static std::vector<TVyqClass> registry;
    return registry;
}
} // namespace

VYQ_IMPLEMENT_CLASS(TVyqObject)
VYQ_IMPLEMENT_CLASS(TVyqObjectList)

void TVyqObject::Construct(TVyqObject *Owner)
{
    // fetch_add returns the value before the increment, so the first serial is 1. The atomic step
    // keeps two threads from getting the same number.
    mUniqueName = ClassName() + QLatin1Char('_') + QString::number(gVyqObjectCount.fetch_add(1) + 1);
    mOwner = Owner;
    try {
        AttachOwner();
        try {
            SetupObject();
        } catch (...) {
            // AfterSetup runs even when SetupObject throws, so overrides must cope with a
            // half-built object.
            AfterSetup();
            throw;
        }
        AfterSetup();
    } catch (...) {
        try {
            RunCleanup();
        } catch (...) {
            // The first error is the one the caller needs.
            LogSwallowedException("TVyqObject.Create RunCleanup", UniqueName());
        }
        // A failed construction destroys the object itself. After the throw the caller must
        // neither use nor free the pointer.
        delete this;
        throw;
    }
}

void TVyqObject::RunCleanup()
{
    BeforeCleanup();
    try {
        CleanupObject();
    } catch (...) {
        // The list holds plain pointers, so the object must leave it even when CleanupObject
        // throws; a remaining entry would point at freed memory.
        DetachOwner();
        throw;
    }
    DetachOwner();
}

// The object is deleted whether or not cleanup throws, and the error still reaches the caller. The
// pointer is dead in both cases, and the object must have been made with new.
void TVyqObject::Free()
{
    try {
        RunCleanup();
    } catch (...) {
        delete this;
        throw;
    }
    delete this;
}

// Null when there is no owner or the owner is not a list. Attaching, detaching and moving then do
// nothing, and GetIndex gives -1.
TVyqObjectList *TVyqObject::OwnerList() const
{
    return dynamic_cast<TVyqObjectList *>(mOwner);
}

void TVyqObject::AttachOwner()
{
    if (TVyqObjectList *list = OwnerList())
        list->Add(this);
}

void TVyqObject::DetachOwner()
{
    if (TVyqObjectList *list = OwnerList())
        list->Remove(this);
}

// AfterAssign runs on success and on failure, so overrides can pair it with BeforeAssign. If
// BeforeAssign itself throws, AfterAssign is not called.
void TVyqObject::Assign(TVyqObject *From, TVyqObject *Target)
{
    BeforeAssign(From, Target);
    try {
        AssignProps(From, Target);
    } catch (...) {
        AfterAssign(From, Target);
        throw;
    }
    AfterAssign(From, Target);
}

void TVyqObject::BeforeAssign(TVyqObject *, TVyqObject *) {}
void TVyqObject::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    VyqAssignProps(PropTable(), *this, From, Target);
}

void TVyqObject::AfterAssign(TVyqObject *, TVyqObject *) {}

void TVyqObject::ChangeIndex(int32_t New, int32_t)
{
    if (TVyqObjectList *list = OwnerList())
        list->Move(this, New);
}

void TVyqObject::ChangeDelete(bool, bool) {}

// ChangeIndex is called only for a real change, so an override of it need not compare the two
// values.
void TVyqObject::SetIndex(int32_t Value)
{
    const int32_t old = GetIndex();
    if (Value != old)
        ChangeIndex(Value, old);
}

int32_t TVyqObject::GetIndex() const
{
    const TVyqObjectList *list = OwnerList();
    return list ? list->IndexOf(this) : -1;
}

void TVyqObject::SetDelete(bool Value)
{
    const bool old = GetDelete();
    if (Value != old)
        ChangeDelete(Value, old);
}

bool TVyqObject::GetDelete() const
{
    return false;
}

void TVyqObject::ToFront()
{
    // The front is the end of the list: with 5 items it is index 4.
    if (TVyqObjectList *list = OwnerList())
        SetIndex(list->Count() - 1);
}

void TVyqObject::ToBack()
{
    if (OwnerList())
        SetIndex(0);
}

// Moves to the place of the next item above that is present and not deleted. In A, B (deleted), C,
// moving A up skips B and takes index 2, which gives B, C, A. With no such item nothing changes.
void TVyqObject::ToUp()
{
    const TVyqObjectList *list = OwnerList();
    const int32_t index = GetIndex();
    if (!list || index < 0)
        return;
    for (int32_t i = index + 1; i < list->Count(); ++i)
        if (list->Items(i) && !list->Items(i)->GetDelete()) {
            SetIndex(i);
            return;
        }
}

void TVyqObject::ToDown()
{
    const TVyqObjectList *list = OwnerList();
    const int32_t index = GetIndex();
    if (!list || index < 0)
        return;
    for (int32_t i = 0; i < index; ++i)
        if (list->Items(i) && !list->Items(i)->GetDelete()) {
            SetIndex(i);
            return;
        }
}

bool TVyqObject::IsFront() const
{
    const TVyqObjectList *list = OwnerList();
    const int32_t index = GetIndex();
    if (!list || index < 0)
        return false;
    for (int32_t i = index + 1; i < list->Count(); ++i)
        if (list->Items(i) && !list->Items(i)->GetDelete())
            return true;
    return false;
}

bool TVyqObject::IsBack() const
{
    const TVyqObjectList *list = OwnerList();
    const int32_t index = GetIndex();
    if (!list || index < 0)
        return false;
    for (int32_t i = 0; i < index; ++i)
        if (list->Items(i) && !list->Items(i)->GetDelete())
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------

int32_t TVyqObjectList::ValidCount() const
{
    return int32_t(std::count_if(mItems.begin(), mItems.end(),
                                 [](const TVyqObject *o) { return o && !o->GetDelete(); }));
}

// A bad index throws, but a valid one can still return null, so callers check the result.
TVyqObject *TVyqObjectList::Items(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return mItems[Index];
}

void TVyqObjectList::Add(TVyqObject *Item)
{
    mItems.append(Item);
}

void TVyqObjectList::Remove(TVyqObject *Item)
{
    const qsizetype i = mItems.indexOf(Item);
    // An item that is not found is no error: Clear takes an item out before freeing it, and the
    // item's own DetachOwner then arrives here.
    if (i >= 0)
        mItems.removeAt(i);
}

void TVyqObjectList::Move(TVyqObject *Item, int32_t Index)
{
    // A null Item becomes -1 and is rejected with the same error as a bad Index.
    const int32_t current = Item ? Item->Index() : -1;
    if (current < 0 || current >= Count() || Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    mItems.move(current, Index);
}

int32_t TVyqObjectList::IndexOf(const TVyqObject *Item) const
{
    return int32_t(mItems.indexOf(const_cast<TVyqObject *>(Item)));
}

void TVyqObjectList::Clear(bool Free)
{
    while (!mItems.isEmpty()) {
        // Taken out before it is freed, so that the list never holds a pointer to a deleted
        // object. With Free false the items are only dropped, and their mOwner still points to
        // this list.
        TVyqObject *item = mItems.takeLast();
        if (Free && item)
            item->Free();
    }
}

TVyqObject *TVyqObjectList::FindIs(TVyqClass Cls) const
{
    for (TVyqObject *item : mItems)
        if (item && item->InheritsFrom(Cls))
            return item;
    return nullptr;
}

void TVyqObjectList::Sort()
{
    std::stable_sort(mItems.begin(), mItems.end(), [](const TVyqObject *a, const TVyqObject *b) {
        if (!a || !b || a == b)
            return false;
        return a->Index() > b->Index();
    });
}

void TVyqObjectList::CleanupObject()
{
    // The items go first, while this list is still whole, because each one calls back into it to
    // detach.
    Clear(true);
    TVyqObject::CleanupObject();
}

void TVyqObjectList::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqObject::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqObjectList *>(From);
    // A Target that is not a list leaves the present items untouched. Otherwise they are freed and
    // replaced by copies.
    if (!from || (Target && !dynamic_cast<TVyqObjectList *>(Target)))
        return;
    Clear(true);
    const QList<TVyqObject *> source = from->mItems;
    for (TVyqObject *item : source) {
        if (!item)
            continue;
        // Each copy has the class of its source item. Passing this as the owner is what puts it
        // into the list through AttachOwner; an Add here would list it twice.
        TVyqObject *copy = item->ClassType()->Create(this);
        copy->Assign(item, Target);
    }
}

// ---------------------------------------------------------------------------------------------

void RegisterVyqClass(TVyqClass Cls)
{
    Registry().push_back(Cls);
}

// The library classes are registered before the search, so that their names can be found. The
// match is case-sensitive, the first class registered under a name wins, and an unknown name gives
// null.
TVyqClass FindVyqClass(const QString &Name)
{
    RegisterVyqLibraryClasses();
    for (TVyqClass cls : Registry())
        if (cls && QLatin1String(cls->Name) == Name)
            return cls;
    return nullptr;
}
