#pragma once
// The project wizard's effect preview, window-free: how a player frame or a photo becomes the
// picture of the preview (band cut, display aspect, crop, rotation, effect, fit into 16:9) and the
// order of the effect presets in the browser.
#include "platform/rtl/Types.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

class TBitmap32;
class TVideoEffectsManager;
struct TWizardFileItem;

// The part of a frame the preview uses: a width that is not a multiple of 8 is cut to the largest
// one, with the centred band of rows of the same shape.
TRect WizardFrameBand(int32_t Width, int32_t Height);
// A frame of W x H shown at display aspect Dar: W by round(W / Dar.X * Dar.Y); as it is when a part
// of Dar is not above 0 or Dar is (1, 1).
TPoint WizardDisplaySize(int32_t W, int32_t H, const TPoint &Dar);
// The view's rectangle in a client of Client at Ratio: full height and centred, or full width and
// centred vertically when that is too wide.
TRect WizardPreviewViewRect(const TPoint &Client, const TPoint &Ratio);

// Builds the preview page of PageWidth at Ratio from Work (a video frame when Video, else a copy of
// the photo): the band, the display aspect (video only), the item's crop and rotation, the effect
// stack, then fitted centred into the page over transparent black. Work is changed on the way.
void ComposeWizardPreview(TBitmap32 &Work, bool Video, const TPoint &Dar, const TWizardFileItem &Item,
                          TVideoEffectsManager *Effects, int32_t PageWidth, const TPoint &Ratio,
                          TBitmap32 &Page);

// The browser's order of two presets: the no-effect preset first; in the first category the two
// pinned presets next; then "<..>", then display names in natural order. DisplayName takes a base
// name and gives its display name, empty when it has none.
int32_t CompareWizardEffectItems(const QString &FileA, const QString &FileB, const QString &NoEffects,
                                 bool FirstCategory,
                                 const std::function<QString(const QString &)> &DisplayName);

// The player's "00:00:00.000" time of Ms milliseconds.
QString WizardPlayerTime(int64_t Ms);

// The mark of a preset whose thumbnail is not rendered yet: a small clock, Side pixels square.
QImage WizardPendingMark(int32_t Side);
