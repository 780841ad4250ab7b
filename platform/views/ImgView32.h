#pragma once
// TImgView32: an image view that scales its bitmap by Scale and scrolls it with scroll bars when
// it is larger than the viewport; a smaller bitmap is centred while Centered is on.
#include "platform/views/Image32.h"

class QScrollBar;
class TImgView32;

enum TScrollBarVisibility { svAlways, svHidden, svAuto };

class TImgViewScrollBars
{
public:
    explicit TImgViewScrollBars(TImgView32 *AView) : FView(AView) {}
    TScrollBarVisibility Visibility() const { return FVisibility; }
    void SetVisibility(TScrollBarVisibility Value);
    int32_t Size() const { return FSize; }
    void SetSize(int32_t Value);

private:
    TImgView32 *FView;
    TScrollBarVisibility FVisibility = svAuto;
    int32_t FSize = 16;
};

class TImgView32 : public TCustomImage32
{
public:
    explicit TImgView32(TComponent *AOwner);
    ~TImgView32() override;

    TImgViewScrollBars &ScrollBars() { return FScrollBars; }
    bool Centered() const { return FCentered; }
    void SetCentered(bool Value);
    // Scroll position in control pixels of the scaled bitmap.
    int32_t ScrollPosX() const;
    int32_t ScrollPosY() const;
    void Scroll(int32_t DX, int32_t DY);
    // Scrolls so that the bitmap point lands in the viewport's centre (as far as the range goes).
    void ScrollToCenter(int32_t X, int32_t Y);
    // Client area less the shown scroll bars.
    TRect GetViewportRect() const override;
    bool HorzScrollBarShown() const;
    bool VertScrollBarShown() const;

protected:
    TPoint BitmapOrigin(int32_t W, int32_t H, const TRect &Viewport) const override;
    void PlacementChanged() override;

private:
    friend class TImgViewScrollBars;
    void UpdateScrollBars();

    TImgViewScrollBars FScrollBars;
    QScrollBar *FHorz = nullptr; // owned by the control's widget
    QScrollBar *FVert = nullptr;
    bool FCentered = true;
    bool FUpdatingBars = false;
    bool FShowHorz = false;
    bool FShowVert = false;
};
