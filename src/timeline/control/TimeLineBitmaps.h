#pragma once
// The skin pictures of the time-scale view, drawn in code in the light theme's palette, and how
// they are handed to the rows' drawers.
#include <memory>
#include <vector>

class TBitmap32;
class TTimeLineBlock;

class TTimeLineBitmaps
{
public:
    TTimeLineBitmaps();
    ~TTimeLineBitmaps();
    TTimeLineBitmaps(const TTimeLineBitmaps &) = delete;
    TTimeLineBitmaps &operator=(const TTimeLineBitmaps &) = delete;

    // Gives the pictures to the view's rows.
    void Change(TTimeLineBlock &Block);
    int32_t Count() const { return static_cast<int32_t>(FPictures.size()); }

private:
    TBitmap32 *Add(int32_t W, int32_t H, unsigned Fill, unsigned Border);
    std::vector<std::unique_ptr<TBitmap32>> FPictures;
};
