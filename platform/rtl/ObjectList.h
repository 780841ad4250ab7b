#pragma once
// TList<T>: an ordered list of values (plain, non-owning pointers included).
// TObjectList<T>: a list of pointers that owns and frees its items while OwnsObjects is set.
#include "platform/rtl/Exceptions.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace rtl_detail
{
[[noreturn]] inline void ListIndexError(int64_t index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
} // namespace rtl_detail

template <class T> class TList
{
public:
    TList() = default;
    virtual ~TList() = default;

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    const T &Items(int32_t index) const
    {
        Check(index);
        return FItems[static_cast<size_t>(index)];
    }
    T &Items(int32_t index)
    {
        Check(index);
        return FItems[static_cast<size_t>(index)];
    }
    const T &operator[](int32_t index) const { return Items(index); }
    T &operator[](int32_t index) { return Items(index); }
    void SetItems(int32_t index, const T &item) { Items(index) = item; }
    const T &First() const { return Items(0); }
    const T &Last() const { return Items(Count() - 1); }

    int32_t Add(const T &item)
    {
        FItems.push_back(item);
        return Count() - 1;
    }
    void Insert(int32_t index, const T &item)
    {
        if (index < 0 || index > Count())
            rtl_detail::ListIndexError(index);
        FItems.insert(FItems.begin() + index, item);
    }
    void Delete(int32_t index)
    {
        Check(index);
        FItems.erase(FItems.begin() + index);
    }
    // Deletes the first equal item; returns its former index or -1.
    int32_t Remove(const T &item)
    {
        const int32_t i = IndexOf(item);
        if (i >= 0)
            Delete(i);
        return i;
    }
    int32_t IndexOf(const T &item) const
    {
        const auto it = std::find(FItems.begin(), FItems.end(), item);
        return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
    }
    bool Contains(const T &item) const { return IndexOf(item) >= 0; }
    void Clear() { FItems.clear(); }
    void Exchange(int32_t index1, int32_t index2)
    {
        Check(index1);
        Check(index2);
        std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
    }
    void Move(int32_t curIndex, int32_t newIndex)
    {
        if (curIndex == newIndex)
            return;
        Check(curIndex);
        Check(newIndex);
        T item = std::move(FItems[static_cast<size_t>(curIndex)]);
        FItems.erase(FItems.begin() + curIndex);
        FItems.insert(FItems.begin() + newIndex, std::move(item));
    }
    // compare(a, b) returns <0, 0 or >0; equal items keep their order.
    template <class Compare> void Sort(Compare compare)
    {
        std::stable_sort(FItems.begin(), FItems.end(),
                         [&](const T &a, const T &b) { return compare(a, b) < 0; });
    }
    void Sort() { std::stable_sort(FItems.begin(), FItems.end()); }

    auto begin() { return FItems.begin(); }
    auto end() { return FItems.end(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    void Check(int32_t index) const
    {
        if (index < 0 || index >= Count())
            rtl_detail::ListIndexError(index);
    }

    std::vector<T> FItems;
};

template <class T> class TObjectList
{
    using Slot = std::unique_ptr<T>;

public:
    explicit TObjectList(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}
    TObjectList(const TObjectList &) = delete;
    TObjectList &operator=(const TObjectList &) = delete;
    virtual ~TObjectList() { Clear(); }

    // While false, Delete, Remove, Clear and the destructor only drop the pointers.
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool v) { FOwnsObjects = v; }

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    T *Items(int32_t index) const { return At(index).get(); }
    T *operator[](int32_t index) const { return Items(index); }
    T *First() const { return Items(0); }
    T *Last() const { return Items(Count() - 1); }

    // Takes the item (owned while OwnsObjects is set) and returns it.
    T *Add(T *item)
    {
        FItems.emplace_back(item);
        return item;
    }
    template <class U> U *Add(std::unique_ptr<U> item)
    {
        U *raw = item.get();
        FItems.emplace_back(std::move(item));
        return raw;
    }
    void Insert(int32_t index, T *item)
    {
        if (index < 0 || index > Count())
            rtl_detail::ListIndexError(index);
        FItems.emplace(FItems.begin() + index, item);
    }
    // Replaces the item at index, freeing the old one when owned.
    void SetItems(int32_t index, T *item)
    {
        Slot &slot = At(index);
        if (slot.get() == item)
            return;
        Drop(slot);
        slot.reset(item);
    }
    // Removes the item at index and frees it when owned.
    void Delete(int32_t index)
    {
        Drop(At(index));
        FItems.erase(FItems.begin() + index);
    }
    // Removes and frees (when owned) the item; returns its former index or -1.
    int32_t Remove(T *item)
    {
        const int32_t i = IndexOf(item);
        if (i >= 0)
            Delete(i);
        return i;
    }
    // Removes the item without freeing it and hands it back to the caller (nullptr when absent).
    T *Extract(T *item)
    {
        const int32_t i = IndexOf(item);
        return i < 0 ? nullptr : ExtractAt(i);
    }
    T *ExtractAt(int32_t index)
    {
        T *item = At(index).release();
        FItems.erase(FItems.begin() + index);
        return item;
    }
    int32_t IndexOf(const T *item) const
    {
        const auto it =
            std::find_if(FItems.begin(), FItems.end(), [&](const Slot &s) { return s.get() == item; });
        return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
    }
    bool Contains(const T *item) const { return IndexOf(item) >= 0; }
    void Clear()
    {
        std::vector<Slot> items;
        items.swap(FItems);
        for (Slot &s : items)
            Drop(s);
    }
    void Exchange(int32_t index1, int32_t index2) { std::swap(At(index1), At(index2)); }
    void Move(int32_t curIndex, int32_t newIndex)
    {
        if (curIndex == newIndex)
            return;
        At(newIndex);
        Slot item = std::move(At(curIndex));
        FItems.erase(FItems.begin() + curIndex);
        FItems.insert(FItems.begin() + newIndex, std::move(item));
    }
    // compare(a, b) on item pointers returns <0, 0 or >0; equal items keep their order.
    template <class Compare> void Sort(Compare compare)
    {
        std::stable_sort(FItems.begin(), FItems.end(),
                         [&](const Slot &a, const Slot &b) { return compare(a.get(), b.get()) < 0; });
    }

    // Range-for yields the item pointers.
    class const_iterator
    {
    public:
        using Base = typename std::vector<Slot>::const_iterator;
        explicit const_iterator(Base it) : FIt(it) {}
        T *operator*() const { return FIt->get(); }
        const_iterator &operator++()
        {
            ++FIt;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return FIt == o.FIt; }

    private:
        Base FIt;
    };
    const_iterator begin() const { return const_iterator(FItems.begin()); }
    const_iterator end() const { return const_iterator(FItems.end()); }

private:
    Slot &At(int32_t index)
    {
        if (index < 0 || index >= Count())
            rtl_detail::ListIndexError(index);
        return FItems[static_cast<size_t>(index)];
    }
    const Slot &At(int32_t index) const { return const_cast<TObjectList *>(this)->At(index); }
    // Frees the item when owned; only forgets it otherwise.
    void Drop(Slot &slot)
    {
        if (FOwnsObjects)
            slot.reset();
        else
            (void)slot.release();
    }

    std::vector<Slot> FItems;
    bool FOwnsObjects = true;
};
