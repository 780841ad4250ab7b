/*
 * Restores a form's saved bounds, lets a control drag its form, and computes fits for picture
 * views and thumbnail grids. The parts are independent of one another: the two calculations work
 * only on what they are passed, while the drag keeps a small state shared by its three mouse
 * handlers. Both restoring and fitting leave their target untouched when the input is unusable.
 */
#include "src/foundation/WindowPlacement.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <memory>

bool RestoreFormPlacement(TCustomForm *Form, const QString &SubKey)
{
    if (!Form)
        return false;
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(QStringLiteral("Software\\") + CompanyName + QLatin1Char('\\') + SubKey))
        return false;
    const QString name = Form->Name();
    int32_t v[4] = {};
    const char *suffix[4] = {"_L", "_T", "_W", "_H"};
    // For a form named Main the values are Main_L, Main_T, Main_W and Main_H. All four are read
    // before the form is touched, so a partly written set cannot move it.
    for (int i = 0; i < 4; ++i) {
        const QString value = name + QLatin1String(suffix[i]);
        if (!reg.ValueExists(value))
            return false;
        v[i] = reg.ReadInteger(value);
    }
    if (v[2] <= 0 || v[3] <= 0)
        return false;
    Form->SetBounds(v[0], v[1], v[2], v[3]);
    return true;
}

void FitImgView32Scale(TCustomImage32 *View, int32_t Border)
{
    if (!View || View->Bitmap().Width() <= 0 || View->Bitmap().Height() <= 0)
        return;
    // A 210 x 110 view with a border of 10 and a 400 x 100 bitmap gives 1.0 for the height and 0.5
    // for the width; the smaller, 0.5, shows the whole bitmap.
    const float scaleH = float(View->Height() - Border) / float(View->Bitmap().Height());
    const float scaleW = float(View->Width() - Border) / float(View->Bitmap().Width());
    float scale = std::min(scaleH, scaleW);
    if (Border == 0)
        scale *= 0.99f;
    // A view no larger than its border has no room: a zoom of 0 or less would hide the picture.
    if (scale > 0)
        View->SetScale(scale);
}

int32_t SystemVScrollWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

TThumbnailLayout ComputeThumbnailLayout(const TThumbnailLayoutInput &In)
{
    TThumbnailLayout out;
    // Without a thumbnail width there is nothing to spread: one column.
    if (In.ThumbWidth <= 0) {
        out.HorizBorder = 0;
        out.GridWidth = 1;
        return out;
    }
    const int32_t shadow = In.SoftShadow ? 4 : 0;
    // The width left for thumbnails once a scroll bar and the shadow are taken off.
    const int32_t besideBar = In.Width - In.ScrollBarWidth - shadow;
    int32_t columns = 0, rest = 0;
    if (In.VertScrollBar) {
        columns = besideBar / In.ThumbWidth;
        rest = besideBar % In.ThumbWidth;
    } else {
        columns = (In.ClientWidth - shadow) / In.ThumbWidth;
        rest = (In.ClientWidth - shadow) % In.ThumbWidth;
        // One column whose thumbnails overflow: the scroll bar is about to appear.
        if (columns <= 1 && int64_t(In.ImageCount) * In.ThumbHeight > In.ClientHeight) {
            columns = besideBar / In.ThumbWidth;
            rest = besideBar % In.ThumbWidth;
        }
    }
    if (columns > 0) {
        out.HorizBorder = rest / (columns + 1);
        // Too little room for the selection frame between columns costs one column, whose width
        // goes to the gaps. With 420 beside the bar, thumbnails of 100 and a selection width of 2,
        // four columns leave gaps of 4, which is not above 6; three columns leave gaps of 30.
        if (out.HorizBorder <= 2 * std::max(In.SelectionWidth - 1, 0) + 4) {
            columns = std::max(columns - 1, 1);
            out.HorizBorder = (besideBar - columns * In.ThumbWidth) / (columns + 1);
        }
        // A view narrower than one thumbnail leaves no border rather than a negative one.
        out.HorizBorder = std::max(out.HorizBorder, 0);
        out.GridWidth = -1;
    } else {
        out.HorizBorder = 0;
        out.GridWidth = 1;
    }
    out.Columns = columns;
    return out;
}

void WireWindowDrag(TCustomForm &Form, TControl &Control)
{
    struct TDrag {
        bool Moving = false;
        TPoint FormStart;
        TPoint CursorStart;
        TPoint Last;
    };
    // The three handlers share this state, and it lives as long as one of them does. The form is
    // held by plain pointer, so it must outlive the control's handlers.
    auto drag = std::make_shared<TDrag>();
    TCustomForm *form = &Form;
    Control.OnMouseDown = [form, drag](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        if (form->WindowState() != wsNormal)
            return;
        drag->Moving = true;
        drag->FormStart = TPoint{form->Left(), form->Top()};
        // The position comes from the global cursor, not from the event's coordinates, which are
        // relative to a control that moves along with the form.
        drag->CursorStart = Mouse->CursorPos();
        drag->Last = drag->CursorStart;
    };
    Control.OnMouseMove = [form, drag](TObject *, TShiftState, int32_t, int32_t) {
        if (!drag->Moving)
            return;
        const TPoint p = Mouse->CursorPos();
        if (p == drag->Last)
            return;
        drag->Last = p;
        // Measured from the start of the drag, so no error builds up: a form at 100 with the
        // cursor moved from 500 to 530 goes to 130.
        form->SetBounds(drag->FormStart.X + p.X - drag->CursorStart.X,
                        drag->FormStart.Y + p.Y - drag->CursorStart.Y, form->Width(), form->Height());
    };
    Control.OnMouseUp = [drag](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        drag->Moving = false;
    };
}
