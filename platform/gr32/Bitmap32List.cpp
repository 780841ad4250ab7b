/*
 * Stores each bitmap in its own heap object behind a unique pointer, so a reference returned by
 * Add or Bitmap outlives growth and reordering of the vector. It ends when that item is deleted or
 * the list is cleared, assigned or destroyed.
 */
#include "platform/gr32/Bitmap32List.h"

#include "platform/rtl/Exceptions.h"

void TBitmap32List::CheckIndex(int32_t index, int32_t limit) const
{
    if (index < 0 || index >= limit)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TBitmap32 &TBitmap32List::Bitmap(int32_t index) const
{
    CheckIndex(index, Count());
    return *FItems[size_t(index)];
}

TBitmap32 &TBitmap32List::Add()
{
    FItems.push_back(std::make_unique<TBitmap32>());
    return *FItems.back();
}

TBitmap32 &TBitmap32List::Add(const TBitmap32 &src)
{
    auto item = std::make_unique<TBitmap32>();
    item->Assign(src);
    FItems.push_back(std::move(item));
    return *FItems.back();
}

void TBitmap32List::Insert(int32_t index, const TBitmap32 &src)
{
    // The limit is one past the last index, so an index equal to Count appends: with 3 items, 0 to
    // 3 pass.
    CheckIndex(index, Count() + 1);
    auto item = std::make_unique<TBitmap32>();
    item->Assign(src);
    FItems.insert(FItems.begin() + index, std::move(item));
}

void TBitmap32List::Delete(int32_t index)
{
    CheckIndex(index, Count());
    FItems.erase(FItems.begin() + index);
}

void TBitmap32List::Assign(const TBitmap32List &src)
{
    if (&src == this)
        return;
    // Copies are built aside and swapped in last, so an exception midway leaves the list
    // unchanged.
    std::vector<std::unique_ptr<TBitmap32>> items;
    for (const auto &b : src.FItems) {
        auto item = std::make_unique<TBitmap32>();
        item->Assign(*b);
        items.push_back(std::move(item));
    }
    FItems.swap(items);
}
