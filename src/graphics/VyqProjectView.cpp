#include "src/graphics/VyqProjectView.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqPage.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

TVyqProjectView::TVyqProjectView(TComponent *AOwner) : TCustomControl(AOwner)
{
    fmDown = false;
    mView.reset(VyqCreate<TVyqView>(nullptr));
    mOptions = {pvo_WantArrowKeys, pvo_AutoFocus};
    // Cursors of the handle objects: body, the eight size handles, move, rotation and vertices.
    const TCursor cursors[12] = {-3, -8, -7, -6, -9, -22, -9, -6, -7, -8, -21, -21};
    for (int32_t i = 0; i < 12; ++i)
        mView->GetCorner(i)->Cursor = cursors[i];
    // Queued: the document is also updated from worker threads, and the widget paints on its own.
    QPointer<QWidget> widget = Widget();
    mView->OnPaintWanted = [widget] {
        if (widget)
            QMetaObject::invokeMethod(
                widget.data(),
                [widget] {
                    if (widget)
                        widget->update();
                },
                Qt::QueuedConnection);
    };
}

TVyqProjectView::~TVyqProjectView()
{
    mView.reset();
}

TVyqPage *TVyqProjectView::GetActivePage() const
{
    return dynamic_cast<TVyqPage *>(mView->GetActivePage());
}

TVyqLayer *TVyqProjectView::GetActiveLayer() const
{
    return dynamic_cast<TVyqLayer *>(mView->GetActiveLayer());
}

void TVyqProjectView::ApplyCursor(int32_t X, int32_t Y)
{
    const TCursor c = mView->HitTest(TFloatPoint{float(X), float(Y)}, {});
    SetCursor(c == -1 ? crDefault : c);
}

TColor TVyqProjectView::EffectiveColor() const
{
    const TControl *c = this;
    while (c->ParentColor() && c->Parent())
        c = c->Parent();
    return c->Color();
}

void TVyqProjectView::Resize()
{
    TCustomControl::Resize();
    mView->Resize(Width(), Height());
}

void TVyqProjectView::Paint()
{
    TCanvas *canvas = Canvas();
    mView->BeginUpdate();
    try {
        mView->SetCanvas(canvas);
        mView->SetColor(Color32(ColorToRGB(EffectiveColor())));
    } catch (...) {
        // The document still paints with what it has.
        LogSwallowedException("TVyqProjectView.Paint");
    }
    canvas->Lock();
    try {
        mView->EndUpdate(0);
    } catch (...) {
        canvas->Unlock();
        mView->SetCanvas(nullptr);
        throw;
    }
    canvas->Unlock();
    // The painter of this paint event ends with it.
    mView->SetCanvas(nullptr);
}

void TVyqProjectView::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    fmDown = true;
    if (mOptions.Contains(pvo_AutoFocus))
        SetFocus();
    mView->MouseDown(Button, Shift, TFloatPoint{float(X), float(Y)});
    ApplyCursor(X, Y);
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVyqProjectView::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // A release whose press was outside the control is not ours.
    if (!fmDown)
        return;
    ApplyCursor(X, Y);
    mView->MouseUp(Button, Shift, TFloatPoint{float(X), float(Y)});
    TCustomControl::MouseUp(Button, Shift, X, Y);
    fmDown = false;
}

void TVyqProjectView::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    try {
        ApplyCursor(X, Y);
        mView->MouseMove(Shift, TFloatPoint{float(X), float(Y)});
        TCustomControl::MouseMove(Shift, X, Y);
    } catch (...) {
        // A failing layer must not flood the user with errors while the pointer moves.
        LogSwallowedException("TVyqProjectView.MouseMove");
    }
}
