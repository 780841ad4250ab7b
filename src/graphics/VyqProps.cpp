/*
 * Walks a class's property table from its topmost base down and copies, restores, loads or saves
 * each entry that takes part in the operation. The four public routines differ in the Use flag
 * they test and in the per-kind switch that handles the entry. Those switches reach the member
 * through the entry's Field routine, and whole numbers and enums also through GetInt and SetInt.
 * Values go straight into the members, past the setters, so the switches record no history and
 * open no update bracket.
 */
#include "src/graphics/VyqProps.h"

#include "src/graphics/VyqHistory.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqXml.h"

namespace
{
// The cast from void * is unchecked, so T must be exactly the member type that the entry's Kind
// stands for.
template <class T> T &At(const TVyqProp &Prop, TVyqObject &Object)
{
    return *static_cast<T *>(Prop.Field(Object));
}

// The result must equal the key under which the class's Change routine records the property, or
// undo and redo will not find the value.
QString KeyOf(const TVyqProp &Prop)
{
    return QString::fromLatin1(Prop.Key ? Prop.Key : Prop.Name);
}

QString DefaultText(const TVyqProp &Prop)
{
    return Prop.Text ? QString::fromUtf8(Prop.Text) : QString();
}

TFloatPoint DefaultPoint(const TVyqProp &Prop)
{
    // VyqProp keeps a point's default in the first two fields of Area.
    return {Prop.Area.Left, Prop.Area.Top};
}

// A time stored as decimal text; anything else reads as 0.
int64_t ParseTime(const QString &Text)
{
    bool ok = false;
    const qlonglong v = Text.trimmed().toLongLong(&ok);
    return ok ? int64_t(v) : 0;
}

void CopyValue(const TVyqProp &Prop, TVyqObject &Object, TVyqObject &From)
{
    switch (Prop.Kind) {
    case pk_Bool:
        At<bool>(Prop, Object) = At<bool>(Prop, From);
        break;
    case pk_Int:
        // The member may be an enum or an integer narrower than int32_t, so only the entry's own
        // accessors know how many bytes to read and write.
        Prop.SetInt(Prop.Field(Object), Prop.GetInt(Prop.Field(From)));
        break;
    case pk_Float:
        At<float>(Prop, Object) = At<float>(Prop, From);
        break;
    case pk_Color:
        At<TColor32>(Prop, Object) = At<TColor32>(Prop, From);
        break;
    case pk_Text:
        At<QString>(Prop, Object) = At<QString>(Prop, From);
        break;
    case pk_Point:
        At<TFloatPoint>(Prop, Object) = At<TFloatPoint>(Prop, From);
        break;
    case pk_Rect:
        At<TFloatRect>(Prop, Object) = At<TFloatRect>(Prop, From);
        break;
    case pk_Int64:
        At<int64_t>(Prop, Object) = At<int64_t>(Prop, From);
        break;
    }
}

void RestoreValue(const TVyqProp &Prop, TVyqObject &Object, TVyqHistoryAction Action, TVyqHistoryNote &Note)
{
    const QString key = KeyOf(Prop);
    if (Prop.Kind == pk_Point) {
        TFloatPoint &field = At<TFloatPoint>(Prop, Object);
        // GetValue fills a copy, so the member keeps its present value when the history note has
        // none for this key and action.
        TFloatPoint p = field;
        if (Note.GetValue(&Object, key, Action, p))
            field = p;
        return;
    }
    if (Prop.Kind == pk_Rect) {
        TFloatRect &field = At<TFloatRect>(Prop, Object);
        TFloatRect r = field;
        if (Note.GetValue(&Object, key, Action, r))
            field = r;
        return;
    }
    TVyqVariant v;
    if (!Note.GetValue(&Object, key, Action, v))
        return;
    switch (Prop.Kind) {
    case pk_Bool:
        At<bool>(Prop, Object) = v.toBool();
        break;
    case pk_Int:
        Prop.SetInt(Prop.Field(Object), v.toInt());
        break;
    case pk_Float:
        At<float>(Prop, Object) = float(v.toDouble());
        break;
    case pk_Color:
        // Read as 64 bits because an opaque colour such as 0xFF000000 lies above the largest
        // int32_t.
        At<TColor32>(Prop, Object) = TColor32(v.toLongLong());
        break;
    case pk_Text:
        At<QString>(Prop, Object) = v.toString();
        break;
    case pk_Int64:
        At<int64_t>(Prop, Object) = int64_t(v.toLongLong());
        break;
    // Both kinds have returned above; the cases only keep the switch complete.
    case pk_Point:
    case pk_Rect:
        break;
    }
}

// With Max 3 and a stored 7, pr_Clamp gives 3, pr_Default gives Number and pr_Any keeps 7. A
// stored -1 gives 0, Number and -1. The default itself is not checked under pr_Default, so a table
// must name one that lies in range.
int32_t InRange(const TVyqProp &Prop, int32_t Value)
{
    const int32_t largest = int32_t(Prop.Max);
    switch (Prop.Range) {
    case pr_Clamp:
        return ClampInteger(0, Value, largest);
    case pr_Default:
        return Value >= 0 && Value <= largest ? Value : int32_t(Prop.Number);
    case pr_Any:
        break;
    }
    return Value;
}

void LoadValue(const TVyqProp &Prop, TVyqObject &Object, const TVyqXmlNote &Note)
{
    const QString name = QString::fromLatin1(Prop.Name);
    switch (Prop.Kind) {
    case pk_Bool:
        At<bool>(Prop, Object) = Note.GetProperty(name, bool(Prop.Number));
        break;
    case pk_Int:
        Prop.SetInt(Prop.Field(Object), InRange(Prop, Note.GetProperty(name, int32_t(Prop.Number))));
        break;
    case pk_Float: {
        const float v = Note.GetProperty(name, float(Prop.Number));
        At<float>(Prop, Object) = Prop.Limited ? ClampFloat(Prop.Min, v, Prop.Max) : v;
        break;
    }
    case pk_Color:
        At<TColor32>(Prop, Object) = Note.GetProperty(name, TColor32(Prop.Number));
        break;
    case pk_Text:
        At<QString>(Prop, Object) = Note.GetProperty(name, DefaultText(Prop));
        break;
    case pk_Point: {
        const TFloatPoint v = Note.GetProperty(name, DefaultPoint(Prop));
        At<TFloatPoint>(Prop, Object) = Prop.Limited ? ClampFloatPoint(Prop.Min, v, Prop.Max) : v;
        break;
    }
    case pk_Rect:
        At<TFloatRect>(Prop, Object) = Note.GetProperty(name, Prop.Area);
        break;
    case pk_Int64:
        // The time travels as text, its default too. Number is a double, so a default is exact
        // only up to 2^53 in size.
        At<int64_t>(Prop, Object) =
            ParseTime(Note.GetProperty(name, QString::number(qlonglong(Prop.Number))));
        break;
    }
}

void SaveValue(const TVyqProp &Prop, TVyqObject &Object, TVyqXmlNote &Note)
{
    const QString name = QString::fromLatin1(Prop.Name);
    switch (Prop.Kind) {
    case pk_Bool: {
        const bool v = At<bool>(Prop, Object);
        // The third argument is the default, and a value equal to it need not be written. Always
        // passes the opposite of the value instead: true is compared with false and false with
        // true, so the two never match.
        Note.SetProperty(name, v, Prop.Always ? !v : bool(Prop.Number));
        break;
    }
    case pk_Int:
        Note.SetProperty(name, Prop.GetInt(Prop.Field(Object)), int32_t(Prop.Number));
        break;
    case pk_Float:
        Note.SetProperty(name, At<float>(Prop, Object), float(Prop.Number));
        break;
    case pk_Color:
        Note.SetProperty(name, At<TColor32>(Prop, Object), TColor32(Prop.Number));
        break;
    case pk_Text:
        Note.SetProperty(name, At<QString>(Prop, Object), DefaultText(Prop));
        break;
    case pk_Point:
        Note.SetProperty(name, At<TFloatPoint>(Prop, Object), DefaultPoint(Prop));
        break;
    case pk_Rect:
        Note.SetProperty(name, At<TFloatRect>(Prop, Object), Prop.Area);
        break;
    case pk_Int64:
        Note.SetProperty(name, QString::number(At<int64_t>(Prop, Object)),
                         QString::number(qlonglong(Prop.Number)));
        break;
    }
}

// Runs Visit on every entry of the table and its bases, base first.
template <class F> void Walk(const TVyqPropTable *Table, F Visit)
{
    if (!Table)
        return;
    // The recursion ends at the null Parent of the topmost table. Bases come first, so an entry of
    // a derived class has the last word when both touch the same member.
    Walk(Table->Parent, Visit);
    for (size_t i = 0; i < Table->Count; ++i)
        Visit(*Table, Table->Props[i]);
}
} // namespace

void VyqAssignProps(const TVyqPropTable *Table, TVyqObject &Object, TVyqObject *From, TVyqObject *Target)
{
    if (!From)
        return;
    Walk(Table, [&](const TVyqPropTable &t, const TVyqProp &p) {
        // Field casts the object to the table's class, so entries of a class that From does not
        // belong to must be skipped. Two different shapes therefore still exchange the properties
        // of their common bases.
        if (!(p.Use & vp_Assign) || !p.Field || !t.Class->Is(From))
            return;
        // A null Target sets no limit; the class of Target matters only for tables without
        // AnyTarget.
        if (!t.AnyTarget && Target && !t.Class->Is(Target))
            return;
        CopyValue(p, Object, *From);
    });
}

void VyqRestoreProps(const TVyqPropTable *Table, TVyqObject &Object, TVyqHistoryAction Action,
                     TVyqHistoryNote &Note)
{
    Walk(Table, [&](const TVyqPropTable &, const TVyqProp &p) {
        if ((p.Use & vp_Undo) && p.Field)
            RestoreValue(p, Object, Action, Note);
    });
}

void VyqLoadProps(const TVyqPropTable *Table, TVyqObject &Object, const TVyqXmlNote &Note, TVyqPacked *Pack)
{
    Walk(Table, [&](const TVyqPropTable &, const TVyqProp &p) {
        if (!(p.Use & vp_Load))
            return;
        // A routine of the entry's own replaces the plain form even when Field is set, and then
        // Range, Min and Max apply only if that routine reads them from the entry.
        if (p.Load)
            p.Load(Object, Note, Pack, p);
        else if (p.Field)
            LoadValue(p, Object, Note);
    });
}

void VyqSaveProps(const TVyqPropTable *Table, TVyqObject &Object, TVyqXmlNote &Note, TVyqPacked *Pack)
{
    Walk(Table, [&](const TVyqPropTable &, const TVyqProp &p) {
        if (!(p.Use & vp_Save))
            return;
        if (p.Save)
            p.Save(Object, Note, Pack, p);
        else if (p.Field)
            SaveValue(p, Object, Note);
    });
}
