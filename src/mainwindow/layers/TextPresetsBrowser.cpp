// The add-text browser: text presets (a picture and a style file each) listed and sorted, applied
// to the active text layer, and added as new text layers by double click or by dragging onto the
// preview or the timeline.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/TextPresetViews.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/FileLists.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/sharedforms/FormDrag.h"
#include "src/timeline/Frame.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/titles/NewTextStyles.h"
#include "src/titles/TextCategories.h"
#include "src/titles/TextPresets.h"
#include "src/titles/TextStyles.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <vector>

namespace
{
// Presets are read into a hidden master browser, sorted there, and copied into the visible browser
// filtered by the chosen category. A drag runs through the mouse down, move and up handlers. These
// share the pressed image's index, the grab offset inside it, the flags that arm and mark a drag,
// and a floating form that carries the picture. Tag 1 on the visible browser makes the next
// BrowserAddTextClick do nothing, so the paths that add a layer put it back to 0 before they apply
// a preset. A drop on the preview builds its text layer here, while a double click or a drop on
// the timeline runs the add-text command.
const TColor kPresetBackground = TColor(156 | (156 << 8) | (156 << 16));

QString TextPresetsFolder()
{
    // The trailing slash matters: file names are appended directly to this path.
    return ProgramFolder + QStringLiteral("Data/LabelStyles/");
}

// Callers show this when the timeline has no frames, then return before opening an edit, so no
// layer and no undo step result.
void ShowAddClipMessage()
{
    ShowMessageBoxStyled(CAPTION_MSG_ADD_CLIP + QStringLiteral("\n   "), MB_ICONINFORMATION, QString(),
                         nullptr);
}
} // namespace

// Shared by the visible browser, the hidden master list and the style tab's browser, so the three
// keep the same cell size and colours.
void SetUpPresetBrowser(TImageEnMView *View)
{
    // The drag form takes its client size from this cell, so a change here also resizes the
    // dragged picture.
    View->SetThumbWidth(109);
    View->SetThumbHeight(40);
    View->SetHorizBorder(12);
    View->SetVertBorder(12);
    View->SetSelectionWidth(2);
    View->SetThumbnailsBackground(kPresetBackground);
    // The bottom text gets no height but is still stored. It is the preset's name, which sorting,
    // the category filter and the style tab's reselection read.
    View->SetTextHeight(0);
}

// Must run before WireTextPresetsBrowser, which sets handlers on these browsers and fills them.
// The form is passed as owner of each component.
void TLayerOptionsPanel::CreateTextPresetsComponents()
{
    PageTitles = new TTabSheet(&FForm);
    PageTitles->SetName(QStringLiteral("PageTitles"));
    PageTitles->SetPageControl(FForm.SidePages());
    BrowserAddText = new TImageEnMView(&FForm);
    BrowserAddText->SetName(QStringLiteral("BrowserAddText"));
    BrowserAddText->SetParent(PageTitles);
    BrowserAddText->SetAlign(alClient);
    SetUpPresetBrowser(BrowserAddText);
    // The master list is never shown.
    BrowserTextPresets = new TImageEnMView(&FForm);
    BrowserTextPresets->SetName(QStringLiteral("BrowserTextPresets"));
    BrowserTextPresets->SetVisible(false);
    BrowserTextPresets->SetParent(PageTitles);
    SetUpPresetBrowser(BrowserTextPresets);
    // The title browsers; their drop on the storyboard tells them apart by Tag.
    const auto makeTitles = [this](const char *Name, int32_t Tag) {
        auto *b = new TImageEnMView(&FForm);
        b->SetName(QString::fromLatin1(Name));
        b->SetVisible(false);
        // AddLayersTitles reads this Tag too: it chooses the templates folder, and only with 0 is
        // the last layer made selected at the end.
        b->SetTag(Tag);
        b->SetParent(PageTitles);
        return b;
    };
    FImageEnTitles = makeTitles("ImageEnTitles", 0);
    FImageEnTitlesSingle = makeTitles("ImageEnTitlesSingle", 0);
    FImageEnTitlesComplex = makeTitles("ImageEnTitlesComplex", 1);
    CreateTitlePreviewArea();
}

// Sets the handlers first, then loads the style list, and fills the browsers last, because the
// sort needs that list.
void TLayerOptionsPanel::WireTextPresetsBrowser()
{
    BrowserAddText->OnDblClick = [this](TObject *Sender) { BrowserAddTextDblClick(Sender); };
    BrowserAddText->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                         int32_t Y) { BrowserAddTextMouseDown(Sender, Button, Shift, X, Y); };
    BrowserAddText->OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
        BrowserAddTextMouseMove(Sender, Shift, X, Y);
    };
    BrowserAddText->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                       int32_t Y) { BrowserAddTextMouseUp(Sender, Button, Shift, X, Y); };
    BrowserAddText->OnMouseWheel = [this](TObject *Sender, TShiftState Shift, int32_t WheelDelta,
                                          TPoint MousePos, bool &Handled) {
        BrowserAddTextMouseWheel(Sender, Shift, WheelDelta, MousePos, Handled);
    };
    BrowserAddText->OnResize = [this](TObject *Sender) { BrowserAddTextResize(Sender); };
    // The add-text command's new layer takes the preset through the browser.
    AddTextStyleHook = [this](int32_t StyleIndex) {
        // BrowserAddTextClick works on the selected image, so the selection has to be set before
        // the call.
        BrowserAddText->SetSelectedImage(StyleIndex);
        BrowserAddTextClick(BrowserAddText);
    };
    ActionsNewTextStyles = std::make_unique<TActionsNewTextStyles>();
    // Has to be loaded before InitTextPresetsBrowsers, since CompareTextPresets hands this object
    // to the name comparison.
    ActionsNewTextStyles->LoadNewTextStylesFromFile(
        ProgramFolder + QStringLiteral("Data/TitleImageCtg/NewLabelStyles.dat"), true);
    InitTextPresetsBrowsers();
}

// Refills View from the presets folder in the order the file list gives. Each item keeps the
// picture's full path as its file name and the base name as its bottom text; the style file's path
// is derived from the picture's when needed.
void TLayerOptionsPanel::LoadTextPresetsBrowser(TImageEnMView *View)
{
    // Remembered as an index, not a name: after the refill it may point at another preset if files
    // were added or removed.
    const int32_t selected = View->SelectedImage();
    View->Clear();
    const QString folder = TextPresetsFolder();
    QStringList names;
    TFilesProperty properties;
    GetFolderFilesByKind(folder, names, 3, properties);
    for (const QString &name : names) {
        const QString path = folder + name;
        // A picture without its style file has nothing to apply, so it is not listed.
        if (!QFileInfo::exists(TextStyleFileOf(path)))
            continue;
        const QImage picture(path);
        // An unreadable picture becomes a single grey pixel, so the preset stays listed and can
        // still be applied.
        QImage thumb(picture.isNull() ? QSize(1, 1) : picture.size(), QImage::Format_ARGB32);
        // The same grey as kPresetBackground, so transparent parts of a picture blend into the
        // browser.
        thumb.fill(QColor(156, 156, 156));
        if (!picture.isNull()) {
            // The painter ends with this block, before the image is handed to the browser.
            QPainter painter(&thumb);
            painter.drawImage(0, 0, picture);
        }
        const int32_t index = View->AppendImage(thumb);
        View->SetImageFileName(index, path);
        // Only the last extension is dropped: "Bold.2.png" is listed as "Bold.2".
        View->SetImageBottomText(index, QFileInfo(name).completeBaseName());
    }
    if (selected >= 0 && selected < View->ImageCount())
        View->SetSelectedImage(selected);
    else
        View->Deselect();
}

int32_t TLayerOptionsPanel::CompareTextPresets(int32_t I, int32_t J) const
{
    return CompareTextPresetNames(BrowserTextPresets->ImageBottomText(I),
                                  BrowserTextPresets->ImageBottomText(J), ActionsNewTextStyles.get());
}

// Loads the master list, rewrites it in sorted order and copies it to the visible browser. Sorting
// once here is enough, because CopyTexts keeps the order of its source.
void TLayerOptionsPanel::InitTextPresetsBrowsers()
{
    LoadTextPresetsBrowser(BrowserTextPresets);
    // The browser has no sort of its own: the items go back in the sorted order.
    const int32_t count = BrowserTextPresets->ImageCount();
    // Indexes are sorted rather than items. If items 0, 1 and 2 rank third, first and second,
    // order ends up as 1, 2, 0.
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // A stable sort leaves presets that compare equal in the order of the file list.
    std::stable_sort(order.begin(), order.end(),
                     [this](int32_t A, int32_t B) { return CompareTextPresets(A, B) < 0; });
    struct TItem {
        QImage Image;
        QString FileName, BottomText;
    };
    // Pictures and names are taken out in full before the list is cleared, since they are read
    // from that list.
    std::vector<TItem> items;
    items.reserve(order.size());
    for (int32_t i : order)
        items.push_back({BrowserTextPresets->GetImage(i), BrowserTextPresets->ImageFileName(i),
                         BrowserTextPresets->ImageBottomText(i)});
    BrowserTextPresets->Clear();
    for (const TItem &item : items) {
        const int32_t index = BrowserTextPresets->AppendImage(item.Image);
        BrowserTextPresets->SetImageFileName(index, item.FileName);
        BrowserTextPresets->SetImageBottomText(index, item.BottomText);
    }
    BrowserAddText->SetTextHeight(0);
    // CopyTexts restores the index it finds selected, so with none selected the browser starts
    // unselected and scrolled to its top.
    BrowserAddText->Deselect();
    CopyTexts(BrowserTextPresets, BrowserAddText, true);
}

// Replaces Dest's items with those of Src that belong to the chosen category. The selection
// survives by index only; a caller that needs the same preset must look it up by name afterwards,
// as ListBoxCtgTextStyleClick does.
void TLayerOptionsPanel::CopyTexts(TImageEnMView *Src, TImageEnMView *Dest, bool Realign)
{
    const int32_t selected = Dest->SelectedImage();
    // Paired with UnlockUpdate at the end. A standard exception in the copy is logged and not
    // passed on, so the unlock is still reached and the items copied so far stay.
    Dest->LockUpdate();
    try {
        Dest->Clear();
        // Overwrites Dest's own Tag, which in the add-text browser is the mark BrowserAddTextClick
        // tests.
        Dest->SetTag(Src->Tag());
        // The style tab's browser follows its own category list.
        const TListBox *list = BrowserTextStyle != nullptr && Dest == BrowserTextStyle ? ListBoxCtgTextStyle
                                                                                       : ListBoxSimpleTextCtg;
        // Without a list the category is -1. Whether everything is shown is decided separately,
        // from the category's key and not from its position.
        const int32_t category = list ? list->ItemIndex() : -1;
        const bool all = TextCategoryShowsAll(SelectedTextCategoryKey(list));
        for (int32_t i = 0; i < Src->ImageCount(); ++i) {
            if (!all && !IsTextPresetInCategory(category, Src->ImageBottomText(i)))
                continue;
            const int32_t index = Dest->AppendImage(Src->GetImage(i));
            Dest->SetImageFileName(index, Src->ImageFileName(i));
            if (Dest->ImageBottomText(index).isEmpty())
                Dest->SetImageBottomText(index, Src->ImageBottomText(i));
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("[CopyTexts] ") + QString::fromUtf8(E.what()));
    }
    // With index 5 selected and only 3 items left after filtering, the selection is dropped and
    // the view returns to the top.
    if (selected >= 0 && selected < Dest->ImageCount()) {
        Dest->SetSelectedImage(selected);
    } else {
        Dest->Deselect();
        Dest->SetViewY(0);
    }
    if (Realign)
        AlignImageEnThumbnailsWithBorder(Dest);
    Dest->UnlockUpdate();
}

// Applies a style file to the active layer. With no active layer, or one that is not a text layer,
// it does nothing.
void TLayerOptionsPanel::ApplyTextStyleToActiveLayer(const QString &StylePath)
{
    auto *layer = dynamic_cast<TVyqLayerText *>(FForm.LayerView()->View()->GetActiveLayer());
    if (layer == nullptr)
        return;
    // Each PrepareVYQUpdate needs a VYQUpdated, which restarts the preview timers; hence the call
    // both in the handler and after it.
    FForm.PrepareVYQUpdate();
    try {
        ApplyTextStyleToLayer(*layer, StylePath, ProgramFolder);
    } catch (...) {
        FForm.VYQUpdated();
        throw;
    }
    FForm.VYQUpdated();
    // The page shows the styled layer: a later write of the page must not bring the old look back.
    LayerToTextPanel();
    // Saved after the page has been reloaded, so the stored template already holds the new style.
    FForm.SaveTemplate();
}

// Makes the selected preset the current one and, if a text layer is active, applies its style.
// Also called directly for layers just added, which is why Tag must be 0 and the layer selected by
// then.
void TLayerOptionsPanel::BrowserAddTextClick(TObject *)
{
    // A drag sets Tag to 1. The one call that meets it clears it and applies nothing, so the
    // release of a drag does not restyle the active layer.
    if (BrowserAddText->Tag() == 1) {
        BrowserAddText->SetTag(0);
        return;
    }
    BrowserAddText->Invalidate();
    const int32_t selected = BrowserAddText->SelectedImage();
    // Without a selection the current index stays as it was here; with an active text layer the
    // write further down stores -1 as well.
    if (selected >= 0)
        FForm.ProjectEditor()->TextStyleCurIndex = selected;
    if (dynamic_cast<TVyqLayerText *>(FForm.LayerView()->View()->GetActiveLayer()) != nullptr) {
        const QString path =
            selected >= 0 ? TextStyleFileOf(BrowserAddText->ImageFileName(selected)) : QString();
        try {
            ApplyTextStyleToActiveLayer(path);
        } catch (...) {
            FForm.ProjectEditor()->TextStyleCurIndex = selected;
            // Cleared before the exception goes on, so a failed style does not make the next click
            // go unanswered.
            BrowserAddText->SetTag(0);
            throw;
        }
        FForm.ProjectEditor()->TextStyleCurIndex = selected;
    }
    BrowserAddText->SetTag(0);
}

// Adds a text layer with the double-clicked preset, as one undo step.
void TLayerOptionsPanel::BrowserAddTextDblClick(TObject *)
{
    if (FForm.TimeLineControl()->Model()->FrameList()->Count() == 0) {
        ShowAddClipMessage();
        return;
    }
    {
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
        const int32_t selected = BrowserAddText->SelectedImage();
        // The index is recorded and Tag cleared before the command runs, because its new layer
        // takes the preset through AddTextStyleHook, and that click is ignored while Tag is 1.
        FForm.ProjectEditor()->TextStyleCurIndex = selected;
        BrowserAddText->SetTag(0);
        ButtonAddTextClick(BrowserAddText);
        // The hook can move the selection, so the double-clicked preset is selected again.
        BrowserAddText->SetSelectedImage(selected);
        ShowAfterAddTextLayer();
        // Reached only if every step above succeeded; an exception leaves the edit uncommitted.
        edit.Commit();
    }
}

// Stops playback, selects the pressed preset and arms a possible drag. The drag itself starts in
// BrowserAddTextMouseMove once the pointer has moved far enough.
void TLayerOptionsPanel::BrowserAddTextMouseDown(TObject *, TMouseButton Button, TShiftState Shift, int32_t X,
                                                 int32_t Y)
{
    if (FForm.Preview().PlayDown())
        FForm.Preview().TogglePlay();
    // Presses with Shift or Ctrl, and the second press of a double click, do not arm a drag.
    if (!Shift.Contains(ssDouble) && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) &&
        (Button == mbLeft || Button == mbRight)) {
        FDragTextStyleIndex = BrowserAddText->ImageAtPos(X, Y);
        if (FDragTextStyleIndex >= 0) {
            BrowserAddText->ScrollToImage(FDragTextStyleIndex);
            BrowserAddText->SetSelectedImage(FDragTextStyleIndex);
            FNewPos = true;
            if (Button == mbLeft) {
                // The grab point inside the thumbnail. A press at X 150 on an image starting at
                // 121 gives 29; the drag form is then placed 29 pixels left of the pointer and
                // does not jump under it.
                MouseDx = X - BrowserAddText->ImageX(FDragTextStyleIndex);
                MouseDy = Y - BrowserAddText->ImageY(FDragTextStyleIndex);
            }
        }
    }
    // Recorded for every press, as the start that TextPresetDragStarts measures from.
    OldPosition = {X, Y};
}

// Handles three cases: hovering only sets the cursor, an armed press may start a drag, and a
// running drag moves the form and updates the timeline.
void TLayerOptionsPanel::BrowserAddTextMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y)
{
    BrowserAddText->SetCursor(BrowserAddText->ImageAtPos(X, Y) >= 0 ? crHandPoint : crDefault);
    if (Sender != BrowserAddText || !Shift.Contains(ssLeft))
        return;
    // Screen coordinates, because the form is placed on the screen and the timeline converts them
    // to its own.
    const TPoint cursor = Mouse != nullptr ? Mouse->CursorPos() : BrowserAddText->ClientToScreen({X, Y});
    if (CatalogueDragging && FormDrag) {
        FormDrag->SetBounds(cursor.X - MouseDx, cursor.Y - MouseDy, FormDrag->Width(), FormDrag->Height());
        FForm.TimeLineControl()->StartMoving(mmNewLayer, FForm.TimeLineControl()->ScreenToClient(cursor));
        BrowserAddText->SetCursor(crDrag);
        return;
    }
    // Reached with no form on the screen. A press that armed nothing, such as one on empty space,
    // must not turn into a drag however far it moves.
    if (CatalogueDragging || !FNewPos) {
        CatalogueDragging = false;
        return;
    }
    CatalogueDragging = TextPresetDragStarts(OldPosition, X, Y);
    if (!CatalogueDragging)
        return;
    // Mutes the click that may follow the release; the drop code sets it back to 0 before it
    // applies the preset.
    BrowserAddText->SetTag(1);
    CatalogueDragIndex = FDragTextStyleIndex;
    if (CatalogueDragIndex < 0) {
        CatalogueDragging = false;
        return;
    }
    // The track is marked and scrolled into view before the form appears, so the drop target is
    // visible from the start of the drag.
    ShowTextDragFeedback();
    FormDrag = std::make_unique<TFormDrag>(&FForm);
    FormDrag->SetClientWidth(BrowserAddText->ThumbWidth());
    FormDrag->SetClientHeight(BrowserAddText->ThumbHeight());
    // The picture comes from the index fixed at the press, not from the image now under the
    // pointer.
    FormDrag->Image1->SetPicture(BrowserAddText->GetImage(CatalogueDragIndex));
    FormDrag->SetBounds(cursor.X - MouseDx, cursor.Y - MouseDy, FormDrag->Width(), FormDrag->Height());
    FormDrag->Show();
    BrowserAddText->SetCursor(crDrag);
}

// The wheel moves the images under a pointer that stands still. The empty shift state makes the
// move handler stop after setting the cursor, so the wheel cannot start a drag or move one.
void TLayerOptionsPanel::BrowserAddTextMouseWheel(TObject *Sender, TShiftState, int32_t, TPoint, bool &)
{
    const TPoint cursor = BrowserAddText->ScreenToClient(Mouse != nullptr ? Mouse->CursorPos() : TPoint{});
    BrowserAddTextMouseMove(Sender, TShiftState(), cursor.X, cursor.Y);
}

void TLayerOptionsPanel::BrowserAddTextResize(TObject *)
{
    AlignImageEnThumbnailsWithBorder(BrowserAddText);
}

// Ends a drag. The picture's top left corner is tested against the preview first, and only if it
// lies outside is the timeline tried. A drop on neither adds nothing.
void TLayerOptionsPanel::BrowserAddTextMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t)
{
    // The common end of every release.
    struct TEnd {
        TLayerOptionsPanel &Panel;
        // A destructor, so the flags are reset and the timeline leaves its moving state on early
        // returns and exceptions too.
        ~TEnd()
        {
            Panel.FNewPos = false;
            Panel.CatalogueDragging = false;
            Panel.FForm.TimeLineControl()->StopMoving();
        }
    } end{*this};
    // Before the test for a drag, so the track's mark goes away after a plain click as well.
    HideTextDragFeedback();
    if (!CatalogueDragging)
        return;
    BrowserAddText->SetCursor(crDefault);
    TFloatPoint box{0, 0};
    TPoint corner{0, 0};
    // Size and place are read before the form is destroyed, and it is gone before a message box
    // can open.
    if (FormDrag) {
        box = {float(FormDrag->Width()), float(FormDrag->Height())};
        corner = {FormDrag->Left(), FormDrag->Top()};
        FormDrag.reset();
    }
    // The corner decides, not the pointer: if the pointer is over the preview but the picture's
    // left edge is still outside, this is not a preview drop.
    const TPoint p = FForm.LayerView()->ScreenToClient(corner);
    if (FForm.LayerView()->Visible() && p.X >= 0 && p.X < FForm.LayerView()->Width() && p.Y >= 0 &&
        p.Y < FForm.LayerView()->Height()) {
        if (FForm.TimeLineControl()->Model()->FrameList()->Count() == 0) {
            ShowAddClipMessage();
            return;
        }
        DropTextPresetOnPreview({float(p.X), float(p.Y)}, box);
        return;
    }
    const TPoint cursor = Mouse != nullptr ? Mouse->CursorPos() : corner;
    // X is the left edge of the dragged picture and Y the pointer itself, so the row is judged by
    // the pointer and the time by the picture's edge.
    const TPoint t = FForm.TimeLineControl()->ScreenToClient({cursor.X - MouseDx, cursor.Y});
    FForm.TimeLineControl()->StopMoving();
    if (t.X < 0 || t.X > FForm.TimeLineControl()->Width() || t.Y < 0 ||
        t.Y > FForm.TimeLineControl()->Height())
        return;
    if (FForm.TimeLineControl()->Model()->FrameList()->Count() == 0) {
        ShowAddClipMessage();
        return;
    }
    {
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
        // Drops beyond either end are pulled into the project: a position worth 65000 in a project
        // 60000 long gives 60000.
        const int64_t time = std::clamp<int64_t>(FForm.TimeLineControl()->GetTimeForPosition(t.X), 0,
                                                 FForm.ProjectEditor()->ProjectDuration());
        FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(time);
        FForm.UpdateProgressBar();
        // Still 1 from the drag; left so, the new layer's preset would be ignored.
        BrowserAddText->SetTag(0);
        const int32_t selected = BrowserAddText->SelectedImage();
        FForm.ProjectEditor()->TextStyleCurIndex = selected;
        ButtonAddTextClick(BrowserAddText);
        FForm.SetVideoPosition(false, false);
        // Set a second time so that the timeline ends at the drop time, whatever the command and
        // SetVideoPosition did to it.
        FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(time);
        FForm.UpdateProgressBar();
        BrowserAddText->SetSelectedImage(selected);
        ShowAfterAddTextLayer();
        edit.Commit();
    }
}

// Builds a text layer at the drop point, styles it and adds it to the timeline. The order is
// fixed: the layer is selected before the style click, and resized and saved after it. Point and
// Box are in the preview's client pixels.
void TLayerOptionsPanel::DropTextPresetOnPreview(const TFloatPoint &Point, const TFloatPoint &Box)
{
    TVyqView *view = FForm.LayerView()->View();
    auto *page = view->Pages()->Count() > 0 ? dynamic_cast<TVyqPage *>(view->Pages()->Items(0)) : nullptr;
    if (page == nullptr)
        return;
    TFloatRect box{};
    // A refused box ends the drop before the edit opens, so no undo step is made. Tag is cleared,
    // or the next click would be ignored.
    if (!TextDropBoxOnPage(Point, Box, FForm.LayerView()->ViewScale(), view->Format()->Size(), box)) {
        BrowserAddText->SetTag(0);
        return;
    }
    const float x = box.Left, y = box.Top, w = box.Right - box.Left, h = box.Bottom - box.Top;
    {
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
        TVyqLayerText *layer = nullptr;
        {
            // The inner bracket closes before this one, and both close before VYQUpdated is
            // called.
            TVyqUpdateBracket viewUpdate(*view);
            layer = VyqCreate<TVyqLayerText>(page->Layers());
            {
                TVyqUpdateBracket layerUpdate(*layer);
                layer->SetProp(false);
                layer->DefaultLocation(0.24f, 0.24f);
                layer->SetProp(true);
                layer->Text()->SetHAlign(tah_Center);
                layer->Text()->SetText(CAPTION_TEXT_DEF);
                // Measured after the text is set, because it is the proportion of the default
                // text. A zero width falls back to 1.
                const float ratio =
                    layer->PositionWidth() != 0 ? layer->PositionHeight() / layer->PositionWidth() : 1;
                // The width follows the box and the height follows the text: 200 wide at a ratio
                // of 0.25 is 50 high, whatever the box's height.
                layer->SetPosition({x, y, x + w, y + w * ratio});
                if (auto *shadow = layer->Effects()->FindIs<TVyqEffectShadow>()) {
                    shadow->SetPersent(true);
                    // The length of the offset set next: with 0.05 on both axes the diagonal is
                    // about 0.0707. Change the two together.
                    shadow->SetSize(std::sqrt(0.05f * 0.05f * 2));
                    shadow->SetOffset({0.05f, 0.05f});
                    shadow->SetSmooth(0.04f);
                }
                // The contour slider runs 0..100 at a scale of 10: its position 2.
                layer->Stroke()->SetWidth(DroppedTextStrokeWidth(100, 10));
                layer->SetHitAlpha(false);
                layer->SetProp(true);
                // Makes the new layer the active one, which is where BrowserAddTextClick looks for
                // its target.
                view->SelectLayer(layer, false);
            }
            FForm.ProjectEditor()->SetModified(true);
        }
        FForm.VYQUpdated();

        BrowserAddText->SetTag(0);
        // Goes back to the preset that was pressed, then applies it to the new layer through the
        // ordinary click.
        BrowserAddText->SetSelectedImage(FDragTextStyleIndex);
        BrowserAddTextClick(BrowserAddText);
        {
            TVyqUpdateBracket layerUpdate(*layer);
            // The style can change the layer's proportions, so it is fitted again, this time to
            // the box's height: 40 high at a ratio of 4 is 160 wide, from the same top left
            // corner.
            const float ratio =
                layer->PositionHeight() != 0 ? layer->PositionWidth() / layer->PositionHeight() : 1;
            layer->SetPosition({x, y, x + h * ratio, y + h});
        }
        // The click saved the template before the layer was refitted, so it is saved again with
        // the final position.
        FForm.SaveTemplate();
        // Left at 0: the next add-text command must apply its preset.
        BrowserAddText->SetTag(0);
        AddVyqObjectToTimeLine(layer, 7000);
        FForm.TimeLineControl()->StopMoving();
        ShowAfterAddTextLayer();
        edit.Commit();
    }
}

// Marks the layers track, if that option is on, and scrolls the timeline when
// TextDragTimelineScroll returns a position; an empty result leaves the scroll as it is.
void TLayerOptionsPanel::ShowTextDragFeedback()
{
    TTimeLineBlock *block = FForm.TimeLineControl()->TimeLineBlock();
    if (ProgramOptions.TimelineSelectTrack)
        block->LayerLayers->SetSelect(true);
    const std::optional<int32_t> scroll =
        TextDragTimelineScroll(block->LayerLayers->Top(), block->LayerLayers->Bottom(),
                               block->LayerTime->Height(), FForm.TimeLineControl()->Height());
    // The scroll bar's change handler restacks and repaints the rows.
    if (scroll && FForm.TimeLineControl()->VertScrollBar() != nullptr)
        FForm.TimeLineControl()->VertScrollBar()->SetPosition(*scroll);
}

void TLayerOptionsPanel::HideTextDragFeedback()
{
    // Does not look at the option: it may have been off when the drag began, and clearing the mark
    // is then harmless.
    FForm.TimeLineControl()->TimeLineBlock()->LayerLayers->SetSelect(false);
}
