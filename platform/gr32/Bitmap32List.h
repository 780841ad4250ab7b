#pragma once
// TBitmap32List: an owning, ordered list of bitmaps (skin pictures, icons, previews).
#include "platform/gr32/Bitmap32.h"

#include <memory>
#include <vector>

class TBitmap32List
{
public:
    int32_t Count() const { return int32_t(FItems.size()); }
    // EListError for an index outside 0 .. Count - 1.
    TBitmap32 &Bitmap(int32_t index) const;
    TBitmap32 &operator[](int32_t index) const { return Bitmap(index); }
    // Appends an empty bitmap (or a copy of src) and returns it.
    TBitmap32 &Add();
    TBitmap32 &Add(const TBitmap32 &src);
    void Insert(int32_t index, const TBitmap32 &src);
    void Delete(int32_t index);
    void Clear() { FItems.clear(); }
    void Assign(const TBitmap32List &src);

private:
    void CheckIndex(int32_t index, int32_t limit) const;
    std::vector<std::unique_ptr<TBitmap32>> FItems;
};
