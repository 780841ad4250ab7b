// The text categories of the titles page: the category list beside the add-text browser, which
// presets each category holds, and the new-item badge over the browser's presets.
#include "platform/gr32/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/CategoryRows.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/NewTextStyles.h"
#include "src/titles/TextCategories.h"

#include <QPainter>
#include <exception>

namespace
{
// ProgramFolder is joined without a separator and so has to end in one. The result ends in a slash
// too, so that callers can append a file name directly.
QString TextCategoriesFolder()
{
    return ProgramFolder + QStringLiteral("Data/TitleImageCtg/");
}

// The index of the first item whose bottom text is Name; -1 when none.
int32_t FindByBottomText(TImageEnMView *View, const QString &Name)
{
    for (int32_t i = 0; i < View->ImageCount(); ++i)
        if (View->ImageBottomText(i) == Name)
            return i;
    return -1;
}
} // namespace

// Creates the category list and the badge image. It has to run before WireTextCategories, which
// uses the list at once. The form owns the list, while PageTitles is the parent it is shown on.
void TLayerOptionsPanel::CreateTextCategoryComponents()
{
    ListBoxSimpleTextCtg = new TListBox(&FForm);
    ListBoxSimpleTextCtg->SetName(QStringLiteral("ListBoxSimpleTextCtg"));
    ListBoxSimpleTextCtg->SetParent(PageTitles);
    ListBoxSimpleTextCtg->SetAlign(alLeft);
    ListBoxSimpleTextCtg->SetWidth(155);
    // With this style the list paints no row contents itself: each row of the fixed height comes
    // from the OnDrawItem handler set in WireTextCategories.
    ListBoxSimpleTextCtg->SetStyle(lbOwnerDrawFixed);
    ListBoxSimpleTextCtg->SetItemHeight(32);
    ListBoxSimpleTextCtg->SetColor(TColor(0xF4F4F4));
    ImageNewIcon = NewItemBadgeImage();
}

void TLayerOptionsPanel::WireTextCategories()
{
    ListBoxSimpleTextCtg->OnClick = [this](TObject *Sender) { ListBoxSimpleTextCtgClick(Sender); };
    ListBoxSimpleTextCtg->OnDrawItem = [this](TWinControl *Control, int32_t Index, const TRect &Rect,
                                              TOwnerDrawState State) {
        ListBoxSimpleTextCtgDrawItem(Control, Index, Rect, State.Contains(odSelected));
    };
    ListBoxSimpleTextCtg->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        // With true as the second argument a point below the last row gives -1 and not the nearest
        // row, so the empty part of the list has no hot row and keeps the default cursor.
        const int32_t hot = ListBoxSimpleTextCtg->ItemAtPos({X, Y}, true);
        // Moves within one row end here, so the list is redrawn only when the mouse passes to
        // another row.
        if (hot == FListSimpleTextCtgIndexMouse)
            return;
        FListSimpleTextCtgIndexMouse = hot;
        ListBoxSimpleTextCtg->SetCursor(hot >= 0 ? crHandPoint : crDefault);
        ListBoxSimpleTextCtg->Invalidate();
    };
    ListBoxSimpleTextCtg->OnMouseLeave = [this](TObject *) {
        ListBoxSimpleTextCtg->SetCursor(crDefault);
        // No row has the index -1, so the next drawing shows none of them as hot.
        FListSimpleTextCtgIndexMouse = -1;
        ListBoxSimpleTextCtg->Invalidate();
    };
    BrowserAddText->OnImageDraw2 = [this](TObject *Sender, int32_t Idx, int32_t Left, int32_t Top,
                                          const TRect &ImageRect, TCanvas *Canvas) {
        BrowserAddTextImageDraw2(Sender, Idx, Left, Top, ImageRect, Canvas);
    };
    // The list has to be filled before the catalogue is loaded, because the catalogue is read for
    // as many categories as the list has rows.
    ListCtgTextsInit();
    LoadTextStylesCatalogue();
}

void TLayerOptionsPanel::ListCtgTextsInit()
{
    // Refilled for another UI language the keys stay the same: the chosen category stays chosen.
    const int32_t chosen = ListBoxSimpleTextCtg->ItemIndex();
    // Clearing also drops the selection, which is why the chosen index was read first.
    ListBoxSimpleTextCtg->Clear();
    const TTextCategoryNames names =
        LoadTextCategoryNames(TextCategoriesFolder() + QStringLiteral("TextCtgNames.dat"), GetLanguageName());
    for (const QString &key : names.Keys)
        ListBoxSimpleTextCtg->Items().Add(key);
    // The captions of a category key that an earlier fill left behind give way to the new ones.
    for (const QString &key : names.Keys)
        AssociateTitleCtgNames.removeIf([&](const QString &Line) {
            return Line.startsWith(key + QLatin1Char('='), Qt::CaseInsensitive);
        });
    // The new captions go in after the old lines of the same keys are gone. The equals sign in the
    // prefix keeps longer keys apart: the key Art removes "Art=..." and "art=..." but leaves
    // "Artist=..." in place. Lines of keys that are not in this list stay untouched.
    AssociateTitleCtgNames << names.Captions;
    if (ListBoxSimpleTextCtg->Count() > 0)
        ListBoxSimpleTextCtg->SetItemIndex(chosen >= 0 && chosen < ListBoxSimpleTextCtg->Count() ? chosen
                                                                                                 : 0);
    // The style tab lists the same categories.
    if (ListBoxCtgTextStyle != nullptr) {
        // Here -1 passes the test below, so a style tab with nothing chosen stays that way,
        // whereas the list above falls back to its first row. The index is read before Assign
        // replaces the items.
        const int32_t styleChosen = ListBoxCtgTextStyle->ItemIndex();
        ListBoxCtgTextStyle->Items().Assign(ListBoxSimpleTextCtg->Items());
        if (styleChosen < ListBoxCtgTextStyle->Count())
            ListBoxCtgTextStyle->SetItemIndex(styleChosen);
    }
    PanelTitleCtgResize(PanelTitleCtg);
}

void TLayerOptionsPanel::ClearTextStylesCatalogue()
{
    TextPresetsLst.clear();
}

// Categories are known by their row number from here on, so the catalogue and the category list
// must come from matching data and keep the same order.
void TLayerOptionsPanel::LoadTextStylesCatalogue()
{
    ClearTextStylesCatalogue();
    TextPresetsLst = LoadTextPresetsCatalogue(TextCategoriesFolder() + QStringLiteral("TextPresetsCtg.dat"),
                                              ListBoxSimpleTextCtg->Count(),
                                              ProgramFolder + QStringLiteral("Data/LabelStyles/"));
}

bool TLayerOptionsPanel::IsTextPresetInCategory(int32_t CategoryIndex, const QString &Name) const
{
    // The leading :: is needed: without it the name would resolve to this member and not to the
    // free function that searches the catalogue.
    return ::IsTextPresetInCategory(TextPresetsLst, CategoryIndex, Name);
}

// A null list, no chosen row and an index past the end all give an empty string, so a caller has
// one case to test.
QString TLayerOptionsPanel::SelectedTextCategoryKey(const TListBox *List) const
{
    const int32_t index = List ? List->ItemIndex() : -1;
    return index >= 0 && index < List->Count() ? List->Items().Get(index) : QString();
}

void TLayerOptionsPanel::ListBoxSimpleTextCtgClick(TObject *)
{
    // The same preset stays chosen when the new category holds it.
    const int32_t oldIndex = BrowserAddText->SelectedImage();
    // The preset is remembered by name because its index may differ in the new category. Name and
    // scroll position have to be read before CopyTexts refills the browser.
    const QString oldName = oldIndex >= 0 ? BrowserAddText->ImageBottomText(oldIndex) : QString();
    const int32_t oldViewY = BrowserAddText->ViewY();
    CopyTexts(BrowserTextPresets, BrowserAddText, true);
    const int32_t found = oldName.isEmpty() ? -1 : FindByBottomText(BrowserAddText, oldName);
    if (found >= 0) {
        // The old scroll position is restored first, and ScrollToImage then brings the preset into
        // view if it now stands elsewhere.
        BrowserAddText->SetSelectedImage(found);
        BrowserAddText->SetViewY(oldViewY);
        BrowserAddText->ScrollToImage(found);
    } else if (oldIndex >= 0 && oldIndex < BrowserAddText->ImageCount()) {
        // The new category lacks the preset. The first image is chosen only when the old index
        // would still fit: old index 6 among 10 presets selects image 0, while among 4 presets the
        // branch below leaves nothing selected.
        BrowserAddText->SetSelectedImage(0);
        BrowserAddText->SetViewY(0);
    } else {
        BrowserAddText->Deselect();
        BrowserAddText->SetViewY(0);
    }
    ListBoxSimpleTextCtg->Invalidate();
}

void TLayerOptionsPanel::ListBoxSimpleTextCtgDrawItem(TWinControl *Control, int32_t Index, const TRect &Rect,
                                                      bool Selected)
{
    // Draws the text categories, the style tab's copy of them and the title categories.
    TListBox *list = ListBoxSimpleTextCtg;
    if (ListBoxCtgTextStyle != nullptr && Control == ListBoxCtgTextStyle)
        list = ListBoxCtgTextStyle;
    else if (ListBoxTitleCtg != nullptr && Control == ListBoxTitleCtg)
        list = ListBoxTitleCtg;
    // The row is checked against the list found above, since the three lists can differ in length.
    if (Index < 0 || Index >= list->Count())
        return;
    // Each list keeps its own hot row, so the mouse over one does not light up the same row in
    // another.
    const int32_t hotIndex = list == ListBoxCtgTextStyle ? FListCtgTextStyleIndexMouse
                             : list == ListBoxTitleCtg   ? FListTitleCtgIndexMouse
                                                         : FListSimpleTextCtgIndexMouse;
    TCategoryRowLook row;
    row.Selected = Selected && Index == list->ItemIndex();
    row.Hot = Index == hotIndex;
    // Three icon entries per category, text categories first; the first of the three is drawn.
    const size_t icon = 3 * size_t(list == ListBoxTitleCtg ? Index + ListBoxSimpleTextCtg->Count() : Index);
    // With 4 text categories, title row 2 takes entry 3 * (2 + 4) = 18 and text row 2 takes entry
    // 6. A category past the end of the loaded icons is drawn without one.
    if (icon < Bitmap32ListCtgTitles.size())
        row.Icon = &Bitmap32ListCtgTitles[icon];
    const QString key = list->Items().Get(Index);
    row.Caption = GetTitleCategoryName(key);
    // Only title categories carry the badge here; new text presets get theirs in
    // BrowserAddTextImageDraw2.
    if (list == ListBoxTitleCtg && IsNewTitleCategory(key))
        row.Badge = &ImageNewIcon;
    TCanvas &canvas = *list->Canvas();
    canvas.Font() = list->Font();
    DrawCategoryRow(canvas, Rect, list->Color(), row);
}

// A category counts as new when it is marked under its caption or under its key. Without a list of
// marks nothing is new.
bool TLayerOptionsPanel::IsNewTitleCategory(const QString &Key) const
{
    return ActionsNewCtgTitles != nullptr &&
           (ActionsNewCtgTitles->IsNewCtg(GetTitleCategoryName(Key)) || ActionsNewCtgTitles->IsNewCtg(Key));
}

void TLayerOptionsPanel::BrowserAddTextImageDraw2(TObject *Sender, int32_t Idx, int32_t, int32_t,
                                                  const TRect &ImageRect, TCanvas *Canvas)
{
    // A badge that cannot be drawn is left out: the browser draws on.
    try {
        // The cast gives null for a sender of another class. That, a missing canvas, a missing
        // list of marks or an empty badge image ends the handler with nothing drawn.
        auto *view = dynamic_cast<TImageEnMView *>(Sender);
        if (view == nullptr || Canvas == nullptr || ActionsNewTextStyles == nullptr || ImageNewIcon.isNull())
            return;
        const QString key =
            NewTextStyleKey(view->ImageBottomText(Idx), ProgramFolder + QStringLiteral("Data/LabelStyles/"));
        if (!ActionsNewTextStyles->IsNewTextStyles(key))
            return;
        const TPoint at = NewItemBadgePosition(ImageRect, ImageNewIcon.width());
        Canvas->Draw(at.X, at.Y, ImageNewIcon);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("[BrowserAddTextImageDraw2] ") + QString::fromUtf8(E.what()));
    }
}
