#pragma once
// TSpeedButton: a flat-able push button without focus, which can stay down in a group.
#include "platform/vcl/Controls.h"

#include <memory>

class TCustomImageList;
class TChangeLink;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TGraphicControl
{
public:
    explicit TSpeedButton(TComponent *AOwner);
    ~TSpeedButton() override;
    // Buttons of the same parent with the same non-zero GroupIndex act as one group: one is down at a
    // time; with AllowAllUp the down one may also come up. Down stays false with GroupIndex 0.
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    int32_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int32_t Value);
    // Shared by the whole group: setting it on one button sets it on all.
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    // A transparent button fills no background: what lies under it shows around its picture.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // The picture ImageIndex of Images is drawn beside the caption (by Layout); -1 draws none.
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Value);
    TCustomImageList *Images() const { return FImages; }
    void SetImages(TCustomImageList *Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value) { FLayout = Value; }
    // What a user's click does: the group state changes, then OnClick.
    void Click() override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Paint() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Draws the picture and caption in R (shifted when sunken).
    void PaintContent(const TRect &R, bool Sunken);
    // Under the mouse / held down by the mouse now.
    bool Hot() const { return FHot; }
    bool Pressed() const { return FPressed; }

private:
    template <typename F> void ForGroup(F Fn);
    bool FDown = false;
    int32_t FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FFlat = false;
    bool FTransparent = false;
    bool FPressed = false;
    bool FHot = false;
    int32_t FImageIndex = -1;
    TCustomImageList *FImages = nullptr;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    TButtonLayout FLayout = blGlyphLeft;
};
