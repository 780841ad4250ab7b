#pragma once
// TComponent: the owner frees what it owns; a component freed early leaves its owner's list.
#include "platform/vcl/Object.h"

#include <QString>
#include <cstdint>
#include <vector>

enum TOperation { opInsert, opRemove };

class TComponent : public TObject
{
public:
    explicit TComponent(TComponent *AOwner);
    ~TComponent() override;

    TComponent *Owner() const { return FOwner; }

    const QString &Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t Value) { FTag = Value; }

    int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
    // Raises EListError for an index out of range.
    TComponent *Components(int32_t Index) const;
    // Position in the owner's list, -1 without owner.
    int32_t ComponentIndex() const;
    // Case-insensitive; nullptr when no owned component has that name (or the name is empty).
    TComponent *FindComponent(const QString &AName) const;

    // Takes over AComponent from its previous owner, if any.
    void InsertComponent(TComponent *AComponent);
    // AComponent stays alive and gets no owner.
    void RemoveComponent(TComponent *AComponent);
    // Frees every owned component, last inserted first.
    void DestroyComponents();

    // AComponent gets Notification(this, opRemove) when this component is freed.
    void FreeNotification(TComponent *AComponent);
    void RemoveFreeNotification(TComponent *AComponent);

    bool Destroying() const { return FDestroying; }

protected:
    virtual void Notification(TComponent *AComponent, TOperation Operation);

private:
    void AddFreeNotifier(TComponent *AComponent);
    void DropFreeNotifier(TComponent *AComponent);

    TComponent *FOwner = nullptr;
    QString FName;
    intptr_t FTag = 0;
    bool FDestroying = false;
    std::vector<TComponent *> FComponents;
    std::vector<TComponent *> FFreeNotifies;
};
