#pragma once
// The owning list under the layer list and the track list: storage, selection index, events and
// the moves that take items out or put them back without identity, level or events.
#include "platform/vcl/Object.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <class TItem> class TTimelineItemList : public TObject
{
public:
    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    int32_t GetCount() const { return Count(); }
    const std::vector<std::unique_ptr<TItem>> &List() const { return FList; }

    int32_t IndexOf(const TItem *Item) const
    {
        for (size_t i = 0; i < FList.size(); ++i) {
            if (FList[i].get() == Item)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    // Empties the list and hands the items to the caller.
    std::vector<std::unique_ptr<TItem>> ClearWithoutFree()
    {
        std::vector<std::unique_ptr<TItem>> result;
        result.swap(FList);
        return result;
    }

    // Takes an item out without freeing it and without events.
    std::unique_ptr<TItem> Extract(int32_t Index)
    {
        if (Index < 0 || Index >= Count())
            return nullptr;
        std::unique_ptr<TItem> item = std::move(FList[size_t(Index)]);
        FList.erase(FList.begin() + Index);
        return item;
    }

    // Appends an item directly: no identity, level, selection or events.
    void AppendDirect(std::unique_ptr<TItem> Item)
    {
        if (Item)
            FList.push_back(std::move(Item));
    }

    // One selected item at a time: selecting Item clears the others; the events and the last
    // selected index follow. Flag is the item's own selection field.
    void ChangeSelection(TItem *Item, bool Value, bool &Flag)
    {
        if (Value != Flag) {
            SetLastSelectIndex(-1);
            if (Value) {
                for (const auto &other : FList) {
                    if (other.get() != Item && other->Select())
                        other->SetSelect(false);
                }
            }
        }
        Flag = Value;
        if (Value && OnSelect) {
            SetLastSelectIndex(IndexOf(Item));
            OnSelect(Item);
        } else if (!Value && OnUnSelect) {
            OnUnSelect(Item);
        }
        if (Flag)
            SetLastSelectIndex(IndexOf(Item));
    }

    int32_t LastSelectIndex() const { return FLastSelectIndex; }
    void SetLastSelectIndex(int32_t v)
    {
        FLastSelectIndex = v;
        if (OnChangeSelectIndex)
            OnChangeSelectIndex(this);
    }

    TNotifyEvent OnSelect;
    TNotifyEvent OnUnSelect;
    TNotifyEvent OnChangeSelectIndex;
    TNotifyEvent OnInvalidateComponent;

protected:
    void InvalidateComponent()
    {
        if (OnInvalidateComponent)
            OnInvalidateComponent(this);
    }

    // Frees every item (swapped out first, so an item's destructor sees a consistent, empty list),
    // resets the selection and says so.
    void FreeItems()
    {
        std::vector<std::unique_ptr<TItem>> items;
        items.swap(FList);
        items.clear();
        SetLastSelectIndex(-1);
        InvalidateComponent();
    }

    std::vector<std::unique_ptr<TItem>> FList;
    int32_t FLastSelectIndex = -1;
};
