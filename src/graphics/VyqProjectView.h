#pragma once
// The window control that shows and edits one graphics document: it owns the document, gives it
// its canvas and size, paints it, and turns mouse input into the document's operations.
#include "platform/vcl/Controls.h"
#include "src/graphics/VyqGraphic.h"
#include "src/graphics/VyqView.h"

class TVyqPage;
class TVyqLayer;

enum TVyqProjectViewOption { pvo_WantArrowKeys, pvo_AutoFocus };
using TVyqProjectViewOptions = TEnumSet<TVyqProjectViewOption>;

class TVyqProjectView : public TCustomControl
{
public:
    explicit TVyqProjectView(TComponent *AOwner);
    ~TVyqProjectView() override;

    TVyqView *View() const { return mView.get(); }
    TVyqViewMode ViewMode() const { return mView->ViewMode(); }
    void SetViewMode(TVyqViewMode Value) { mView->SetViewMode(Value); }
    TFloatPoint ViewShift() const { return mView->ViewShift(); }
    void SetViewShift(const TFloatPoint &Value) { mView->SetViewShift(Value); }
    TFloatPoint ViewScale() const { return mView->ViewScale(); }
    void SetViewScale(const TFloatPoint &Value) { mView->SetViewScale(Value); }
    TVyqProjectViewOptions Options() const { return mOptions; }
    void SetOptions(TVyqProjectViewOptions Value) { mOptions = Value; }
    bool Down() const { return fmDown; }

    int32_t GetActivePageCount() const { return mView->GetActivePageCount(); }
    int32_t GetActiveLayerCount() const { return mView->GetActiveLayerCount(); }
    TVyqPage *GetActivePage() const;
    TVyqLayer *GetActiveLayer() const;
    // The control's cursor becomes the document's answer at (X, Y), the default one for none.
    void ApplyCursor(int32_t X, int32_t Y);

    // The colour of the control or, with ParentColor, of the first parent that has its own.
    TColor EffectiveColor() const;

protected:
    void Resize() override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;

private:
    TVyqPtr<TVyqView> mView;
    bool fmDown = false;
    TVyqProjectViewOptions mOptions{pvo_WantArrowKeys, pvo_AutoFocus};
};
