/*
 * Reads and writes text properties of components by name: the component is looked up under a root,
 * then the request goes to the SetPropertyText or GetPropertyText of its class, control or menu
 * item. A missing root, component or property ends in false.
 */
#include "platform/vcl/PropertyTable.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"

namespace
{

TComponent *NamedComponent(const TComponent *Root, const QString &ComponentName)
{
    if (!Root || ComponentName.isEmpty())
        return nullptr;
    const TComponent *c = Root->Name().compare(ComponentName, Qt::CaseInsensitive) == 0
                              ? Root
                              : Root->FindComponent(ComponentName);
    // One lookup serves both directions; the getter takes the result back as const, so write
    // access is used only by the setter, whose Root was not const.
    return const_cast<TComponent *>(c);
}

} // namespace

bool SetComponentText(TComponent *Component, const QString &PropertyName, const QString &Value)
{
    if (auto *control = dynamic_cast<TControl *>(Component))
        return control->SetPropertyText(PropertyName, Value);
    if (auto *item = dynamic_cast<TMenuItem *>(Component))
        return item->SetPropertyText(PropertyName, Value);
    return false;
}

bool GetComponentText(const TComponent *Component, const QString &PropertyName, QString &Value)
{
    if (auto *control = dynamic_cast<const TControl *>(Component))
        return control->GetPropertyText(PropertyName, Value);
    if (auto *item = dynamic_cast<const TMenuItem *>(Component))
        return item->GetPropertyText(PropertyName, Value);
    return false;
}

bool SetComponentPropertyText(TComponent *Root, const QString &ComponentName, const QString &PropertyName,
                              const QString &Value)
{
    // A null result needs no check here, since dynamic_cast of null gives null and the call
    // returns false.
    return SetComponentText(NamedComponent(Root, ComponentName), PropertyName, Value);
}

bool GetComponentPropertyText(const TComponent *Root, const QString &ComponentName,
                              const QString &PropertyName, QString &Value)
{
    return GetComponentText(NamedComponent(Root, ComponentName), PropertyName, Value);
}
