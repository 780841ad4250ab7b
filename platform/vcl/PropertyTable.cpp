#include "platform/vcl/PropertyTable.h"

#include "platform/vcl/Controls.h"

namespace
{

TControl *NamedControl(const TComponent *Root, const QString &ComponentName)
{
    if (!Root || ComponentName.isEmpty())
        return nullptr;
    const TComponent *c = Root->Name().compare(ComponentName, Qt::CaseInsensitive) == 0
                              ? Root
                              : Root->FindComponent(ComponentName);
    return dynamic_cast<TControl *>(const_cast<TComponent *>(c));
}

} // namespace

bool SetComponentPropertyText(TComponent *Root, const QString &ComponentName, const QString &PropertyName,
                              const QString &Value)
{
    TControl *c = NamedControl(Root, ComponentName);
    return c && c->SetPropertyText(PropertyName, Value);
}

bool GetComponentPropertyText(const TComponent *Root, const QString &ComponentName,
                              const QString &PropertyName, QString &Value)
{
    const TControl *c = NamedControl(Root, ComponentName);
    return c && c->GetPropertyText(PropertyName, Value);
}
