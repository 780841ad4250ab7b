#pragma once
// Property tables: a class names each of its plain properties once - the member, the stored name,
// the kind, the stored default - and the base classes copy (Assign), restore (undo and redo), load
// and save them from the tables of the object's class and its bases, base first. What does not fit
// a table stays in the class's own routines. Only the library's sources include this.
#include "platform/gr32/GR32.h"
#include "src/graphics/VyqObject.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class TVyqXmlNote;
class TVyqPacked;
class TVyqHistoryNote;
enum TVyqHistoryAction : uint8_t;

enum TVyqPropKind : uint8_t { pk_Bool, pk_Int, pk_Float, pk_Color, pk_Text, pk_Point, pk_Rect, pk_Int64 };

// The routines a property takes part in.
enum : uint8_t {
    vp_Assign = 1, // copied by Assign
    vp_Undo = 2,   // brought back by undo and redo from its history key
    vp_Load = 4,
    vp_Save = 8,
    vp_Store = vp_Load | vp_Save,
    vp_All = vp_Assign | vp_Undo | vp_Store,
};

// How a stored whole number outside 0..Max loads: as it is, clamped, or as the default.
enum TVyqPropRange : uint8_t { pr_Any, pr_Clamp, pr_Default };

struct TVyqProp {
    using TField = void *(*)(TVyqObject &Object);
    using TLoad = void (*)(TVyqObject &Object, const TVyqXmlNote &Note, TVyqPacked *Pack,
                           const TVyqProp &Prop);
    using TSave = void (*)(TVyqObject &Object, TVyqXmlNote &Note, TVyqPacked *Pack, const TVyqProp &Prop);

    const char *Name = nullptr; // attribute of the stored element
    const char *Key = nullptr;  // history key, when it is not Name
    TVyqPropKind Kind = pk_Bool;
    uint8_t Use = vp_All;
    // Written even when equal to the default.
    bool Always = false;
    // The stored default: Number for the numbers and Booleans, Area for points (Left, Top) and
    // rectangles, Text for texts.
    double Number = 0;
    TFloatRect Area{};
    const char *Text = nullptr;
    // Loading limits: whole numbers within 0..Max as Range says; floats and points within
    // Min..Max when Limited.
    TVyqPropRange Range = pr_Any;
    bool Limited = false;
    float Min = 0;
    float Max = 0;
    // The member, of the type Kind names; whole numbers through GetInt and SetInt.
    TField Field = nullptr;
    int32_t (*GetInt)(const void *Field) = nullptr;
    void (*SetInt)(void *Field, int32_t Value) = nullptr;
    // A stored form of its own replaces the plain one.
    TLoad Load = nullptr;
    TSave Save = nullptr;

    TVyqProp Clamped(int32_t Largest) const { return WithRange(pr_Clamp, float(Largest)); }
    TVyqProp OrDefault(int32_t Largest) const { return WithRange(pr_Default, float(Largest)); }
    TVyqProp Clamped(float Lowest, float Largest) const
    {
        TVyqProp p = *this;
        p.Limited = true;
        p.Min = Lowest;
        p.Max = Largest;
        return p;
    }
    TVyqProp Recorded(const char *HistoryKey) const
    {
        TVyqProp p = *this;
        p.Key = HistoryKey;
        return p;
    }
    TVyqProp Stored(TLoad LoadProc, TSave SaveProc) const
    {
        TVyqProp p = *this;
        p.Load = LoadProc;
        p.Save = SaveProc;
        return p;
    }
    TVyqProp AlwaysWritten() const
    {
        TVyqProp p = *this;
        p.Always = true;
        return p;
    }

private:
    TVyqProp WithRange(TVyqPropRange Value, float Largest) const
    {
        TVyqProp p = *this;
        p.Range = Value;
        p.Max = Largest;
        return p;
    }
};

template <class M> struct TVyqMemberOf;
template <class C, class V> struct TVyqMemberOf<V C::*> {
    using Class = C;
    using Value = V;
};

// The entry of the member Member stored as Name with the default Default.
template <auto Member, class D> TVyqProp VyqProp(const char *Name, const D &Default, uint8_t Use = vp_All)
{
    using C = typename TVyqMemberOf<decltype(Member)>::Class;
    using V = typename TVyqMemberOf<decltype(Member)>::Value;
    static_assert(std::is_base_of_v<TVyqObject, C>);
    TVyqProp p;
    p.Name = Name;
    p.Use = Use;
    p.Field = [](TVyqObject &Object) -> void * { return &(static_cast<C &>(Object).*Member); };
    if constexpr (std::is_same_v<V, bool>) {
        p.Kind = pk_Bool;
        p.Number = bool(Default);
    } else if constexpr (std::is_same_v<V, float>) {
        p.Kind = pk_Float;
        p.Number = float(Default);
    } else if constexpr (std::is_same_v<V, TColor32>) {
        p.Kind = pk_Color;
        p.Number = TColor32(Default);
    } else if constexpr (std::is_same_v<V, int64_t>) {
        p.Kind = pk_Int64;
        p.Number = double(Default);
    } else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) {
        p.Kind = pk_Int;
        p.Number = int32_t(Default);
        p.GetInt = [](const void *Field) { return int32_t(*static_cast<const V *>(Field)); };
        p.SetInt = [](void *Field, int32_t Value) { *static_cast<V *>(Field) = V(Value); };
    } else if constexpr (std::is_same_v<V, QString>) {
        p.Kind = pk_Text;
        p.Text = Default;
    } else if constexpr (std::is_same_v<V, TFloatPoint>) {
        p.Kind = pk_Point;
        p.Area = {Default.X, Default.Y, 0, 0};
    } else {
        static_assert(std::is_same_v<V, TFloatRect>, "no property kind for this member type");
        p.Kind = pk_Rect;
        p.Area = Default;
    }
    return p;
}

// An entry with only a stored form of its own.
inline TVyqProp VyqStoredProp(const char *Name, TVyqProp::TLoad Load, TVyqProp::TSave Save)
{
    TVyqProp p;
    p.Name = Name;
    p.Use = uint8_t((Load ? vp_Load : 0) | (Save ? vp_Save : 0));
    p.Load = Load;
    p.Save = Save;
    return p;
}

struct TVyqPropTable {
    TVyqClass Class;
    const TVyqPropTable *Parent; // the table of the nearest base class that has one
    const TVyqProp *Props;
    size_t Count;
    // Assign copies the properties whatever the target's class; otherwise only into targets of
    // this class.
    bool AnyTarget;
};

template <size_t N>
TVyqPropTable VyqPropTable(TVyqClass Class, const TVyqPropTable *Parent, const TVyqProp (&Props)[N],
                           bool AnyTarget = false)
{
    return {Class, Parent, Props, N, AnyTarget};
}

// The walks over a table and its bases, base first.
void VyqAssignProps(const TVyqPropTable *Table, TVyqObject &Object, TVyqObject *From, TVyqObject *Target);
void VyqRestoreProps(const TVyqPropTable *Table, TVyqObject &Object, TVyqHistoryAction Action,
                     TVyqHistoryNote &Note);
void VyqLoadProps(const TVyqPropTable *Table, TVyqObject &Object, const TVyqXmlNote &Note, TVyqPacked *Pack);
void VyqSaveProps(const TVyqPropTable *Table, TVyqObject &Object, TVyqXmlNote &Note, TVyqPacked *Pack);
