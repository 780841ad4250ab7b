#pragma once
// Text properties reached by name, for the language walk: a class lists its text properties in a
// small table of getter/setter pairs; names compare case-insensitively.
#include <QString>

#include <cstddef>

class TComponent;

template <typename T> struct TTextProperty {
    const char *Name;
    QString (*Get)(const T &Object);
    void (*Set)(T &Object, const QString &Value);
};

// False when the table has no property of that name.
template <typename T, std::size_t N>
bool SetTextProperty(const TTextProperty<T> (&Table)[N], T &Object, const QString &Name, const QString &Value)
{
    for (const TTextProperty<T> &p : Table) {
        if (Name.compare(QLatin1String(p.Name), Qt::CaseInsensitive) == 0) {
            p.Set(Object, Value);
            return true;
        }
    }
    return false;
}

template <typename T, std::size_t N>
bool GetTextProperty(const TTextProperty<T> (&Table)[N], const T &Object, const QString &Name, QString &Value)
{
    for (const TTextProperty<T> &p : Table) {
        if (Name.compare(QLatin1String(p.Name), Qt::CaseInsensitive) == 0) {
            Value = p.Get(Object);
            return true;
        }
    }
    return false;
}

// Sets a text property of a control or menu item by name; false for other components and names.
bool SetComponentText(TComponent *Component, const QString &PropertyName, const QString &Value);
bool GetComponentText(const TComponent *Component, const QString &PropertyName, QString &Value);

// Sets a text property of the component named ComponentName among those Root owns (Root itself
// when the name is Root's). False when there is no such component or property.
bool SetComponentPropertyText(TComponent *Root, const QString &ComponentName, const QString &PropertyName,
                              const QString &Value);
bool GetComponentPropertyText(const TComponent *Root, const QString &ComponentName,
                              const QString &PropertyName, QString &Value);
