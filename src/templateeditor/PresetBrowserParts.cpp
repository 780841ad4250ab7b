/*
 * Fills the category list and its menu, runs the lifetime of the thumbnail thread, and settles the
 * selection once a category is loaded. The functions hold no state of their own: the caller owns
 * the lock, the updater pointer and the controls. StartUpdater and StopUpdater must be given the
 * same mutex, since it guards the pointer that both replace.
 */
#include "src/templateeditor/PresetBrowserParts.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/effects/UpdaterCurrPresetPage.h"
#include "src/effects/VideoEffectsManager.h"

namespace presetbrowser
{

void FillCategories(TVideoEffectsManager &Effects, TListBox &Categories, TPopupMenu &Menu, TComponent *Owner,
                    const std::function<QString(int32_t)> &Caption, const std::function<void(int32_t)> &Pick)
{
    Categories.Items().Clear();
    Menu.Items()->Clear();
    Effects.LoadPresetCategoryes();
    const TStringList *categories = Effects.CategoryesList.get();
    // A null list leaves both the list box and the menu empty.
    for (int32_t i = 0; categories != nullptr && i < categories->Count(); ++i)
        Categories.Items().Add(categories->Strings(i));
    for (int32_t i = 0; i < Categories.Items().Count(); ++i) {
        auto *item = new TMenuItem(Owner);
        item->SetName(QStringLiteral("NewItem") + QString::number(i));
        item->SetTag(i);
        item->SetCaption(Caption(i));
        // Pick and i are captured by value because the click comes after this function has
        // returned. The same i is the list row, the item's tag and the number in its name.
        item->OnClick = [Pick, i](TObject *) { Pick(i); };
        Menu.Items()->Add(item);
    }
    if (Categories.Items().Count() > 0)
        Categories.SetItemIndex(0);
}

void StartUpdater(std::mutex &Lock, std::unique_ptr<TUpdaterCurrPresetPage> &Updater, TImageEnMView &Browser,
                  IPresetThumbnailHost *Host, const TBitmap32 &Source, const QString &Category)
{
    // Held for the whole start, so a concurrent stop sees the pointer either before or after the
    // exchange, not in between.
    const std::lock_guard<std::mutex> lock(Lock);
    try {
        // A thread still at work is reused: its position is reset and the category set before
        // NewUpdate hands it the new picture.
        if (Updater && !Updater->Finished()) {
            Updater->FIndex = -1;
            Updater->FPTS = 0;
            Updater->SetCategoryStartName(Category);
            Updater->NewUpdate(Source);
            return;
        }
        // A finished updater is stopped before make_unique's result replaces and destroys it.
        if (Updater)
            Updater->Stop();
        for (int32_t i = 0; i < Browser.ImageCount(); ++i)
            Browser.SetImageTag(i, TUpdaterCurrPresetPage::TagToDraw);
        Updater = std::make_unique<TUpdaterCurrPresetPage>(true, &Browser, Host);
        Updater->SetOriginalBitmap(Source);
        Updater->SetCategoryStartName(Category);
        Updater->FIndex = -1;
        Updater->FPTS = 0;
        Updater->SetBackground(Browser.ThumbnailsBackground());
        // Start comes last, when picture, category, position and background are in place for the
        // thread to read.
        Updater->Start();
    } catch (...) {
        LogSwallowedException("presetbrowser::StartUpdater");
    }
}

void StopUpdater(std::mutex &Lock, std::unique_ptr<TUpdaterCurrPresetPage> &Updater)
{
    // Declared outside the locked block so that the updater is both stopped and destroyed after
    // Lock is released.
    std::unique_ptr<TUpdaterCurrPresetPage> old;
    {
        const std::lock_guard<std::mutex> lock(Lock);
        old = std::move(Updater);
    }
    try {
        if (old)
            old->Stop();
    } catch (...) {
        LogSwallowedException("presetbrowser::StopUpdater");
    }
}

void ReselectPreset(TImageEnMView &Browser, bool OwnCategory, int32_t Own, bool PresetChosen,
                    const std::function<void(int32_t)> &Apply)
{
    if (OwnCategory) {
        if (Browser.SelectedImage() != Own) {
            Browser.SetSelectedImage(Own);
            Apply(Own);
        }
    } else {
        if (PresetChosen)
            Browser.Deselect();
        else
            Browser.SetSelectedImage(0);
        // Runs even if the selection did not change, unlike the own-category branch, which applies
        // only on a change.
        Apply(Browser.SelectedImage());
    }
    try {
        if (Browser.Enabled() && Browser.CanFocus())
            Browser.SetFocus();
    } catch (...) {
        LogSwallowedException("presetbrowser::ReselectPreset");
    }
}

int32_t NextCategory(int32_t Row, int32_t Count, bool Forward)
{
    // With Count 5, row 4 goes on to 0 and row 0 goes back to 4. Row -1, no selection, gives 0
    // forward and 4 back.
    if (Forward)
        return Row < 0 || Row >= Count - 1 ? 0 : Row + 1;
    return Row <= 0 ? Count - 1 : Row - 1;
}

} // namespace presetbrowser
