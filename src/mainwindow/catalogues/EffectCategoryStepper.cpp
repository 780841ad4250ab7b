// The effects page's category stepper: back, the category's name with its menu, forward.
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"

// Builds the bar that steps through the preset categories and keeps it in line with the category
// list box, which holds the current row. The arrows and the menu entries all end in
// StepToCategory, which sets the row, the caption and the browser's selection. The controls have
// to exist before FillCategoryMenu or StepToCategory runs, and the menu has to be filled again
// whenever the list's rows change, as it is a copy of them.
void TEffectsPage::CreateCategoryStepper()
{
    ImageCategorySelect = new TPanel(&FForm);
    ImageCategorySelect->SetName(QStringLiteral("ImageCategorySelect"));
    ImageCategorySelect->SetParent(PageEffects);
    ImageCategorySelect->SetBevelOuter(bvNone);
    ImageCategorySelect->SetShowCaption(false);
    ImageCategorySelect->SetHeight(30);
    ImageCategorySelect->SetAlign(alTop);
    const auto button = [this](const char *Name, const QString &Caption, int32_t Left, int32_t Width) {
        auto *b = new TButton(&FForm);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(ImageCategorySelect);
        b->SetCaption(Caption);
        b->SetBounds(Left, 2, Width, 26);
        return b;
    };
    BtnBackCategory = button("BtnBackCategory", QStringLiteral("◀"), 4, 28);
    BtnCategoryList = button("BtnCategoryList", QString(), 34, 220);
    BtnNextCategory = button("BtnNextCategory", QStringLiteral("▶"), 256, 28);
    PopupMenuPresetCategoryes = new TPopupMenu(&FForm);
    PopupMenuPresetCategoryes->SetName(QStringLiteral("PopupMenuPresetCategoryes"));
    BtnBackCategory->OnClick = [this](TObject *Sender) { BtnBackCategoryClick(Sender); };
    BtnNextCategory->OnClick = [this](TObject *Sender) { BtnNextCategoryClick(Sender); };
    BtnCategoryList->OnClick = [this](TObject *Sender) { BtnCategoryListClick(Sender); };
}

void TEffectsPage::FillCategoryMenu()
{
    TMenuItem &items = *PopupMenuPresetCategoryes->Items();
    items.Clear();
    for (int32_t row = 0; row < ListBoxPresetCategoryesList->Items().Count(); ++row) {
        auto *item = new TMenuItem(PopupMenuPresetCategoryes);
        item->SetCaption(ListBoxPresetCategoryesList->Items().Strings(row));
        item->SetTag(row);
        // The row number is captured by value, so an entry keeps the row it was made for. Should
        // the list have become shorter since, StepToCategory ignores a row past its end.
        item->OnClick = [this, row](TObject *) { StepToCategory(row); };
        items.Add(item);
    }
}

void TEffectsPage::StepToCategory(int32_t Row)
{
    const int32_t count = ListBoxPresetCategoryesList->Items().Count();
    if (Row < 0 || Row >= count)
        return;
    ListBoxPresetCategoryesList->SetItemIndex(Row);
    BtnCategoryList->SetCaption(ListBoxPresetCategoryesList->Items().Strings(Row));
    // The list's click handler is called directly, after the row is set, so that a step takes the
    // same path as a click on the list. The browser's selection comes afterwards, checked against
    // the images it holds by then.
    ListBoxPresetCategoryesListClick(ListBoxPresetCategoryesList);
    // The clip's own preset is shown only in its own category.
    const TVideoEffectsManager &stack = FForm.ManagerEffects();
    if (Row == stack.CategoryIndex && stack.PresetIndex >= 0 &&
        stack.PresetIndex < BrowserImages->ImageCount())
        BrowserImages->SetSelectedImage(stack.PresetIndex);
    else
        BrowserImages->Deselect();
}

// Steps back with wrap-around: of 8 rows, row 3 leads to 2, and row 0 or no selection (-1) leads
// to 7.
void TEffectsPage::BtnBackCategoryClick(TObject *)
{
    const int32_t count = ListBoxPresetCategoryesList->Items().Count();
    if (count == 0)
        return;
    const int32_t row = ListBoxPresetCategoryesList->ItemIndex();
    StepToCategory(row <= 0 ? count - 1 : row - 1);
}

// Steps forward with wrap-around: of 8 rows, row 7 or no selection leads to 0.
void TEffectsPage::BtnNextCategoryClick(TObject *)
{
    const int32_t count = ListBoxPresetCategoryesList->Items().Count();
    if (count == 0)
        return;
    const int32_t row = ListBoxPresetCategoryesList->ItemIndex();
    StepToCategory(row < 0 || row >= count - 1 ? 0 : row + 1);
}

void TEffectsPage::BtnCategoryListClick(TObject *)
{
    if (PopupMenuPresetCategoryes->Items()->Count() == 0)
        return;
    // The button's lower left corner in screen coordinates, so the menu drops down below it.
    const TPoint at = BtnCategoryList->ClientToScreen(TPoint{0, BtnCategoryList->Height()});
    PopupMenuPresetCategoryes->Popup(at.X, at.Y);
}
