#pragma once
// Root of the graphics library's objects: owner and owner-list membership, process-unique names,
// fixed virtual steps for building, freeing and copying, and moves within the owner list.
//
// Objects are built with VyqCreate<T>(Owner) and freed with Free() (or held in a TVyqPtr when they
// have no owner): the steps are virtual, so they cannot run in a C++ constructor or destructor.
#include "platform/vcl/Object.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

class TVyqObject;
class TVyqObjectList;
struct TVyqPropTable;

// A class reference of the library: its name, a way to build one and an instance test.
struct TVyqClassInfo {
    const char *Name;
    TVyqObject *(*Create)(TVyqObject *Owner);
    bool (*Is)(const TVyqObject *Object);
};
using TVyqClass = const TVyqClassInfo *;

// Declares the class's name and class reference; pair with VYQ_IMPLEMENT_CLASS in the .cpp.
#define VYQ_CLASS(Name)                                                                                      \
public:                                                                                                      \
    static TVyqClass StaticClass();                                                                          \
    TVyqClass ClassType() const override                                                                     \
    {                                                                                                        \
        return StaticClass();                                                                                \
    }                                                                                                        \
    QString ClassName() const override                                                                       \
    {                                                                                                        \
        return QStringLiteral(#Name);                                                                        \
    }                                                                                                        \
                                                                                                             \
private:

#define VYQ_IMPLEMENT_CLASS(Name)                                                                            \
    TVyqClass Name::StaticClass()                                                                            \
    {                                                                                                        \
        static const TVyqClassInfo info{                                                                     \
            #Name, [](TVyqObject *owner) -> TVyqObject * { return VyqCreate<Name>(owner); },                 \
            [](const TVyqObject *o) { return dynamic_cast<const Name *>(o) != nullptr; }};                   \
        return &info;                                                                                        \
    }

class TVyqObject : public TObject
{
public:
    static TVyqClass StaticClass();
    virtual TVyqClass ClassType() const { return StaticClass(); }
    virtual QString ClassName() const { return QStringLiteral("TVyqObject"); }
    // True when this object is an instance of Cls or of one of its subclasses.
    bool InheritsFrom(TVyqClass Cls) const { return Cls && Cls->Is(this); }

    // Runs the building steps; used by VyqCreate. On an exception the half-built object is freed
    // and the exception reaches the caller.
    void Construct(TVyqObject *Owner);
    // Runs the freeing steps and deletes the object.
    void Free();

    const QString &UniqueName() const { return mUniqueName; }
    void SetUniqueName(const QString &Value) { mUniqueName = Value; }
    TVyqObject *Owner() const { return mOwner; }
    void SetOwner(TVyqObject *Value) { mOwner = Value; }

    virtual void Assign(TVyqObject *From, TVyqObject *Target);

    int32_t Index() const { return GetIndex(); }
    virtual void SetIndex(int32_t Value);
    virtual int32_t GetIndex() const;
    bool Delete() const { return GetDelete(); }
    virtual void SetDelete(bool Value);
    virtual bool GetDelete() const;

    void ToFront();
    void ToBack();
    void ToUp();
    void ToDown();
    bool IsFront() const;
    bool IsBack() const;

    TVyqObject() = default;

protected:
    // Objects are freed through Free(), which runs the freeing steps first.
    ~TVyqObject() override = default;

    virtual void AttachOwner();
    virtual void SetupObject() {}
    virtual void AfterSetup() {}
    virtual void BeforeCleanup() {}
    virtual void CleanupObject() {}
    virtual void DetachOwner();
    virtual void BeforeAssign(TVyqObject *From, TVyqObject *Target);
    // Copies the properties of the class's property tables; classes add what the tables lack.
    virtual void AssignProps(TVyqObject *From, TVyqObject *Target);
    virtual void AfterAssign(TVyqObject *From, TVyqObject *Target);
    // The property table of the object's class (VyqProps.h), linked to those of its bases; none
    // for classes without one.
    virtual const TVyqPropTable *PropTable() const { return nullptr; }
    virtual void ChangeIndex(int32_t New, int32_t Old);
    virtual void ChangeDelete(bool New, bool Old);

    // The owner as a list of the library, or none.
    TVyqObjectList *OwnerList() const;

    QString mUniqueName;
    TVyqObject *mOwner = nullptr;

private:
    void RunCleanup();
};

template <class T> T *VyqCreate(TVyqObject *Owner)
{
    T *object = new T();
    object->Construct(Owner);
    return object;
}

// Frees an object of the library through its freeing steps.
struct TVyqFree {
    void operator()(TVyqObject *Object) const
    {
        if (Object)
            Object->Free();
    }
};
template <class T> using TVyqPtr = std::unique_ptr<T, TVyqFree>;
// An object without owner, freed when the pointer goes.
template <class T> TVyqPtr<T> VyqMake()
{
    return TVyqPtr<T>(VyqCreate<T>(nullptr));
}

class TVyqObjectList : public TVyqObject
{
    VYQ_CLASS(TVyqObjectList)
public:
    int32_t Count() const { return int32_t(mItems.size()); }
    int32_t ValidCount() const;
    TVyqObject *Items(int32_t Index) const;
    const QList<TVyqObject *> &ItemList() const { return mItems; }

    void Add(TVyqObject *Item);
    virtual void Remove(TVyqObject *Item);
    // Moves Item (which this list owns) to Index; an Index out of range raises EListError.
    void Move(TVyqObject *Item, int32_t Index);
    int32_t IndexOf(const TVyqObject *Item) const;
    void Clear(bool Free);
    TVyqObject *FindIs(TVyqClass Cls) const;
    template <class T> T *FindIs() const
    {
        for (TVyqObject *item : mItems)
            if (auto *t = dynamic_cast<T *>(item))
                return t;
        return nullptr;
    }
    // Topmost (highest Index) first.
    void Sort();

protected:
    void CleanupObject() override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;

    QList<TVyqObject *> mItems;
};

// The class registry from which the XML loader builds objects by element name. The library's own
// classes are entered on first use of the registry.
void RegisterVyqClass(TVyqClass Cls);
TVyqClass FindVyqClass(const QString &Name);
