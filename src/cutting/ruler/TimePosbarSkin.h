#pragma once
// The time ruler's pictures, drawn in code in the timeline skin's palette: markers, the selected
// marker and the playhead, each in three looks, the scale's ground and the scroll bar's pieces.
#include <memory>

class TBitmap32List;
class TTimePosbar;

class TTimePosbarSkin
{
public:
    TTimePosbarSkin();
    ~TTimePosbarSkin();
    TTimePosbarSkin(const TTimePosbarSkin &) = delete;
    TTimePosbarSkin &operator=(const TTimePosbarSkin &) = delete;

    TBitmap32List &List() const { return *FList; }
    // Sets the control's picture list and indexes, its scroll bar's pictures, and applies them.
    void ApplyTo(TTimePosbar &Control) const;

private:
    std::unique_ptr<TBitmap32List> FList;
};
