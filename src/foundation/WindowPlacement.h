#pragma once
// Window placement read back from the settings key, and the two view-fitting helpers of the
// thumbnail browsers and picture views. Main thread only.
#include <QString>

#include <cstdint>

class TControl;
class TCustomForm;
class TCustomImage32;

// Puts the form back where SaveFormPlacement last wrote its normal bounds under
// HKEY_CURRENT_USER "Software\QORV Software\" + SubKey. False (form unchanged) when the key or any
// of the four values is missing, or the stored size is not positive.
bool RestoreFormPlacement(TCustomForm *Form, const QString &SubKey);

// Pressing the left mouse on Control and moving it drags Form (in its normal state only): the
// title bar of a borderless window.
void WireWindowDrag(TCustomForm &Form, TControl &Control);

// Sets the view's Scale so that its whole bitmap shows: the smaller of (Height - Border) / bitmap
// height and (Width - Border) / bitmap width, times 0.99 when Border is 0. Nothing happens for a
// missing view, an empty bitmap or a view too small to leave any room.
void FitImgView32Scale(TCustomImage32 *View, int32_t Border);

// What the thumbnail layout reads of a multi-view.
struct TThumbnailLayoutInput {
    int32_t Width = 0;
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
    int32_t ThumbWidth = 0;
    int32_t ThumbHeight = 0;
    int32_t ImageCount = 0;
    int32_t SelectionWidth = 0;
    bool SoftShadow = false;
    bool VertScrollBar = false;
    int32_t ScrollBarWidth = 0;
};
struct TThumbnailLayout {
    int32_t Columns = 0;
    int32_t HorizBorder = 0;
    int32_t GridWidth = 1;
};
// Spreads the thumbnail columns evenly over the width; GridWidth -1 lets the columns follow it.
TThumbnailLayout ComputeThumbnailLayout(const TThumbnailLayoutInput &In);
// The width of a vertical scroll bar in this style.
int32_t SystemVScrollWidth();

// For a multi-view with the members the layout reads; applies the layout and repaints the view.
template <class TMultiView> void AlignImageEnThumbnails(TMultiView *View)
{
    if (!View)
        return;
    TThumbnailLayoutInput in;
    in.Width = View->Width();
    in.ClientWidth = View->ClientWidth();
    in.ClientHeight = View->ClientHeight();
    in.ThumbWidth = View->ThumbWidth();
    in.ThumbHeight = View->ThumbHeight();
    in.ImageCount = View->ImageCount();
    in.SelectionWidth = View->SelectionWidth();
    in.SoftShadow = View->EnableSoftShadow();
    in.VertScrollBar = View->VertScrollBarShown();
    in.ScrollBarWidth = SystemVScrollWidth();
    const TThumbnailLayout out = ComputeThumbnailLayout(in);
    View->SetHorizBorder(out.HorizBorder);
    View->SetGridWidth(out.GridWidth);
    View->Invalidate();
}
