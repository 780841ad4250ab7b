#pragma once
// What the effect preset browsers of the title editor and the project wizard share: the category
// list with its popup menu, and the start and stop of the thread that renders their thumbnails.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class IPresetThumbnailHost;
class TBitmap32;
class TComponent;
class TImageEnMView;
class TListBox;
class TPopupMenu;
class TUpdaterCurrPresetPage;
class TVideoEffectsManager;

namespace presetbrowser
{

// Refills the hidden Categories list and Menu with the effect categories (one "NewItemN" per
// category, captioned by Caption, Pick(N) on its click) and selects the first.
void FillCategories(TVideoEffectsManager &Effects, TListBox &Categories, TPopupMenu &Menu, TComponent *Owner,
                    const std::function<QString(int32_t)> &Caption, const std::function<void(int32_t)> &Pick);

// Under Lock: a running thread takes Source anew; else a new one starts over Browser's items, all
// marked to draw. Errors are logged.
void StartUpdater(std::mutex &Lock, std::unique_ptr<TUpdaterCurrPresetPage> &Updater, TImageEnMView &Browser,
                  IPresetThumbnailHost *Host, const TBitmap32 &Source, const QString &Category);
// Takes the thread out under Lock and stops it outside, so its last calls to the main thread are
// served while it ends.
void StopUpdater(std::mutex &Lock, std::unique_ptr<TUpdaterCurrPresetPage> &Updater);

// After a category was loaded into Browser: in the chosen preset's own category (Own is its item)
// that item is chosen again, Apply(Own) when it was not; in another nothing is chosen while
// PresetChosen, else the no-effect item 0, and Apply gets the browser's choice. Then Browser takes
// the focus when it can.
void ReselectPreset(TImageEnMView &Browser, bool OwnCategory, int32_t Own, bool PresetChosen,
                    const std::function<void(int32_t)> &Apply);
// The category after Row of Count: back from the first gives the last, on from the last the first.
int32_t NextCategory(int32_t Row, int32_t Count, bool Forward);

} // namespace presetbrowser
