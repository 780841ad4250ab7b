/*
 * Reorders the browser's thumbnails and the wizard's file list with one shared series of random
 * moves. ShuffleFiles supplies the moves and ShuffleEntries runs the loop.
 */
#include "src/postcard/FilesShuffle.h"

#include "platform/rtl/Exceptions.h"
#include "platform/views/ImageEnMView.h"

#include <QRandomGenerator>
#include <algorithm>

namespace postcard
{

void ShuffleEntries(int32_t Count, const std::function<int32_t()> &CurrentCount, const TShuffleRandom &Random,
                    const TShuffleMove &Move)
{
    try {
        for (int32_t i = 0; i < Count; ++i) {
            // Read on each pass, so the draw fits the list as it stands now.
            const int32_t current = CurrentCount();
            if (current <= 0)
                break;
            const int32_t d = Random(current);
            if (d != i && d >= 0 && d < CurrentCount())
                Move(i, d);
        }
    } catch (const std::exception &) {
        // A failed move ends the shuffle; the order reached so far stays and the page is refreshed.
        LogSwallowedException("ShuffleEntries");
    }
}

void ShuffleFiles(TImageEnMView &Browser, TWizardFileItems &FileItems, const TShuffleRandom &Random)
{
    Browser.LockUpdate();
    ShuffleEntries(
        Browser.ImageCount(), [&] { return Browser.ImageCount(); }, Random,
        [&](int32_t From, int32_t To) {
            // If this raises, the shuffle ends before the file list is touched. ShuffleEntries
            // catches the exception, so UnlockUpdate still runs.
            Browser.MoveImage(From, To);
            MoveWizardFileItem(FileItems, From, To);
        });
    Browser.UnlockUpdate();
}

int32_t ShuffleRandom(int32_t Bound)
{
    return Bound <= 1 ? 0 : int32_t(QRandomGenerator::global()->bounded(Bound));
}

} // namespace postcard
