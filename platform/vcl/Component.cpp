/*
 * Keeps the ownership tree and the free-notification links between components. An owner deletes
 * what it owns, and a component that dies first takes itself out of its owner's list. Notification
 * links are stored on both sides, so whichever end dies first can tell the other and remove the
 * link there. Notification is the hook where derived classes drop their pointers.
 */
#include "platform/vcl/Component.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>

TComponent::TComponent(TComponent *AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    FDestroying = true;
    // Tell everyone holding a pointer to us, then drop the links both ways.
    while (!FFreeNotifies.empty()) {
        // Taken from the back one at a time, because a Notification handler may itself change this
        // list.
        TComponent *other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        other->DropFreeNotifier(this);
        other->Notification(this, opRemove);
    }
    // Overrides in derived classes no longer run here: in this destructor, Notification resolves
    // to TComponent's own version.
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent *TComponent::Components(int32_t Index) const
{
    if (Index < 0 || Index >= ComponentCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FComponents[static_cast<size_t>(Index)];
}

int32_t TComponent::ComponentIndex() const
{
    if (!FOwner)
        return -1;
    const auto &list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

TComponent *TComponent::FindComponent(const QString &AName) const
{
    // Unnamed components have an empty name, so an empty search would otherwise match the first of
    // them.
    if (AName.isEmpty())
        return nullptr;
    for (TComponent *c : FComponents)
        if (c->FName.compare(AName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent *AComponent)
{
    if (!AComponent || AComponent->FOwner == this)
        return;
    // Walks up the owner chain before anything changes. A cycle would have components deleting
    // each other.
    for (const TComponent *o = this; o; o = o->FOwner)
        if (o == AComponent)
            throw EInvalidOperation(QStringLiteral("A component cannot own itself or its owner"));
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent *AComponent)
{
    if (!AComponent || AComponent->FOwner != this)
        return;
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end())
        FComponents.erase(it);
    AComponent->FOwner = nullptr;
    // This also runs from AComponent's destructor, so handlers should compare the pointer and not
    // use the object's derived parts.
    Notification(AComponent, opRemove);
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent *c = FComponents.back();
        // Detach first so the child's destructor does not search our list again.
        FComponents.pop_back();
        c->FOwner = nullptr;
        Notification(c, opRemove);
        delete c;
    }
}

void TComponent::FreeNotification(TComponent *AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    AddFreeNotifier(AComponent);
    // The link goes both ways, so AComponent's death also reaches this component and leaves no
    // stale pointer in its list.
    AComponent->AddFreeNotifier(this);
}

void TComponent::RemoveFreeNotification(TComponent *AComponent)
{
    if (!AComponent)
        return;
    DropFreeNotifier(AComponent);
    AComponent->DropFreeNotifier(this);
}

void TComponent::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
}

void TComponent::AddFreeNotifier(TComponent *AComponent)
{
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
}

void TComponent::DropFreeNotifier(TComponent *AComponent)
{
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it != FFreeNotifies.end())
        FFreeNotifies.erase(it);
}
