// The style tab of the text page: the text presets of a chosen category, and a click on one applying
// its style file to the active text layer.
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/TextPresetViews.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/titles/TextPresets.h"
#include "src/titles/TextStyles.h"
#include "src/tracking/TrackingAPI.h"

#include <QFileInfo>

namespace
{
// Sets a flag for as long as it lives.
class TFlagScope
{
public:
    // The end of the scope writes false, not the value found at the start, so two scopes on one
    // flag must not be nested: the inner one would clear it early.
    explicit TFlagScope(bool &Flag) : FFlag(Flag) { FFlag = true; }
    // Copying is barred because the copy's end would clear the flag while the first scope still
    // runs.
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;
    ~TFlagScope() { FFlag = false; }

private:
    // Held by reference, so the flag must outlive the scope.
    bool &FFlag;
};

// Deselects the browser without moving its view.
void DeselectKeepingView(TImageEnMView *View)
{
    const int32_t viewY = View->ViewY();
    View->Deselect();
    View->SetViewY(viewY);
}
} // namespace

// Expects the browser and both category lists to exist already. It gives them the look of the
// add-text page.
void TLayerOptionsPanel::CreateTextStyleTabComponents()
{
    SetUpPresetBrowser(BrowserTextStyle);
    ListBoxCtgTextStyle->SetStyle(lbOwnerDrawFixed);
    // Both lists are drawn by ListBoxSimpleTextCtgDrawItem, so their rows need the same height.
    ListBoxCtgTextStyle->SetItemHeight(ListBoxSimpleTextCtg->ItemHeight());
}

// Connects the category list and the browser to their handlers. The hovered row is tracked in
// FListCtgTextStyleIndexMouse, where -1 means none.
void TLayerOptionsPanel::WireTextStyleTab()
{
    ListBoxCtgTextStyle->OnClick = [this](TObject *Sender) { ListBoxCtgTextStyleClick(Sender); };
    ListBoxCtgTextStyle->OnDrawItem = [this](TWinControl *Control, int32_t Index, const TRect &Rect,
                                             TOwnerDrawState State) {
        ListBoxSimpleTextCtgDrawItem(Control, Index, Rect, State.Contains(odSelected));
    };
    ListBoxCtgTextStyle->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        // With true as second argument, a point below the last row gives -1 instead of an index
        // past the end.
        const int32_t hot = ListBoxCtgTextStyle->ItemAtPos({X, Y}, true);
        // Repaints only when the pointer enters another row, not on every mouse move.
        if (hot == FListCtgTextStyleIndexMouse)
            return;
        FListCtgTextStyleIndexMouse = hot;
        ListBoxCtgTextStyle->SetCursor(hot >= 0 ? crHandPoint : crDefault);
        ListBoxCtgTextStyle->Invalidate();
    };
    ListBoxCtgTextStyle->OnMouseLeave = [this](TObject *) {
        ListBoxCtgTextStyle->SetCursor(crDefault);
        FListCtgTextStyleIndexMouse = -1;
        ListBoxCtgTextStyle->Invalidate();
    };
    BrowserTextStyle->OnClick = [this](TObject *Sender) { BrowserTextStyleClick(Sender); };
    BrowserTextStyle->OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
        BrowserTextStyleMouseMove(Sender, Shift, X, Y);
    };
    BrowserTextStyle->OnMouseWheel = [this](TObject *Sender, TShiftState Shift, int32_t WheelDelta,
                                            TPoint MousePos, bool &Handled) {
        BrowserTextStyleMouseWheel(Sender, Shift, WheelDelta, MousePos, Handled);
    };
    // The same new-item badge as the add-text browser's.
    BrowserTextStyle->OnImageDraw2 = [this](TObject *Sender, int32_t Idx, int32_t Left, int32_t Top,
                                            const TRect &ImageRect, TCanvas *Canvas) {
        BrowserAddTextImageDraw2(Sender, Idx, Left, Top, ImageRect, Canvas);
    };
}

// Refills the browser for the chosen category and tries to keep the view at the preset that was
// selected, found again by its name. It ends with nothing selected.
void TLayerOptionsPanel::ListBoxCtgTextStyleClick(TObject *)
{
    // Applying a style refreshes the page, which would refill the browser under the click.
    if (FBrowserTextStyleLockView)
        return;
    TImageEnMView *view = BrowserTextStyle;
    // Count, name and scroll position are read first, because CopyTexts clears the browser.
    const int32_t oldCount = view->ImageCount();
    const int32_t oldIndex = view->SelectedImage();
    const QString oldName = oldIndex >= 0 ? view->ImageBottomText(oldIndex) : QString();
    const int32_t oldViewY = view->ViewY();
    view->SetTextHeight(0);
    CopyTexts(BrowserTextPresets, view, true);

    int32_t index = oldIndex;
    // A preset may stand elsewhere in the new category: one at index 7 of the full list can be at
    // 2 here, and index becomes 2. With an empty name the loop does not run.
    for (int32_t i = 0; !oldName.isEmpty() && i < view->ImageCount(); ++i)
        if (view->ImageBottomText(i) == oldName) {
            index = i;
            break;
        }
    if (index >= 0 && index < view->ImageCount()) {
        // The index still fits but holds another preset, so the old one is not in this category
        // and the view starts at the top.
        if (view->ImageBottomText(index) != oldName) {
            view->SetSelectedImage(0);
            view->SetViewY(0);
        } else if (view->SelectedImage() != index || view->ImageCount() != oldCount) {
            view->SetSelectedImage(index);
            view->SetViewY(oldViewY);
            // Last, so that the preset is in view even if the old scroll position no longer suits
            // the new list.
            view->ScrollToImage(index);
        }
    } else {
        view->Deselect();
        view->SetViewY(0);
    }
    // The selection served only to place the view, so it is dropped without scrolling.
    DeselectKeepingView(view);
    FForm.PlayerShow();
}

// Applies the clicked preset to the active text layer inside an edit; without such a layer it does
// nothing.
void TLayerOptionsPanel::BrowserTextStyleClick(TObject *)
{
    auto *layer = dynamic_cast<TVyqLayerText *>(FForm.LayerView()->View()->GetActiveLayer());
    if (layer == nullptr)
        return;
    // Further clicks on the same layer belong to the first one's undo step.
    const TEditStep step = layer != FOldVyqLayerText ? TEditStep::New : TEditStep::JoinLast;
    // Kept for comparison with the next click's layer: clicks on layers A, A, B make a new step,
    // join it, then make another.
    FOldVyqLayerText = layer;
    {
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers, step);
        const int32_t selected = BrowserTextStyle->SelectedImage();
        FForm.ProjectEditor()->TextStyleCurIndex = selected;
        // With nothing selected the path is empty, and ApplyTextStyleFile then leaves the layer
        // alone.
        ApplyTextStyleFile(layer, selected >= 0 ? TextStyleFileOf(BrowserTextStyle->ImageFileName(selected))
                                                : QString());
        edit.Commit();
    }
    FForm.ProjectEditor()->SetModified(true);
}

// Applies one style file to Layer and refreshes the page from it. A null layer, an empty path or a
// missing file skips the style, but the browser is deselected all the same.
void TLayerOptionsPanel::ApplyTextStyleFile(TVyqLayerText *Layer, const QString &StylePath)
{
    // Stays on to the end of the method, so that the page refresh cannot reach the refill in
    // ListBoxCtgTextStyleClick.
    TFlagScope lockView(FBrowserTextStyleLockView);
    if (TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("EdText"), QStringLiteral("Style"));
    fOldEdTextSender = BrowserTextStyle;
    if (Layer != nullptr && !StylePath.isEmpty() && QFileInfo::exists(StylePath)) {
        bool applied = false;
        {
            // The preview timers the preparation stops run again however the style ends.
            struct TUpdate {
                TMainForm &Form;
                explicit TUpdate(TMainForm &F) : Form(F) { Form.PrepareVYQUpdate(); }
                ~TUpdate() { Form.VYQUpdated(); }
            } update(FForm);
            applied = ApplyTextStyleToLayer(*Layer, StylePath, ProgramFolder);
        }
        // By now VYQUpdated has run. If the style was not applied, the page and the saved template
        // stay as they were.
        if (applied) {
            LayerToTextPanel();
            FForm.SaveTemplate();
        }
    }
    DeselectKeepingView(BrowserTextStyle);
}

void TLayerOptionsPanel::BrowserTextStyleMouseMove(TObject *, TShiftState, int32_t X, int32_t Y)
{
    BrowserTextStyle->SetCursor(BrowserTextStyle->ImageAtPos(X, Y) >= 0 ? crHandPoint : crDefault);
}

void TLayerOptionsPanel::BrowserTextStyleMouseWheel(TObject *Sender, TShiftState, int32_t, TPoint, bool &)
{
    // Images scroll under a resting pointer without a mouse move, so the cursor shape is worked
    // out again from the pointer's position.
    const TPoint cursor = BrowserTextStyle->ScreenToClient(Mouse != nullptr ? Mouse->CursorPos() : TPoint{});
    BrowserTextStyleMouseMove(Sender, TShiftState(), cursor.X, cursor.Y);
}
