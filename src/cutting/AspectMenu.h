#pragma once
// The "Пропорции видео" menu the clip windows put on their picture: automatic or a fixed display
// ratio. The window keeps what a choice means; the menu only offers and checks the four kinds.
#include "platform/rtl/Types.h"

#include <functional>

class QImage;
class TComponent;
class TMenuItem;
class TPopupMenu;

namespace cutting
{

struct TAspectMenu {
    TPopupMenu *Menu = nullptr;
    // The submenu; its items in order: automatic, 4:3, 5:4, 16:9.
    TMenuItem *Aspect = nullptr;
};

// The four display ratios the menu offers; {0, 0} is automatic.
inline constexpr TPoint AspectMenuRatios[] = {{0, 0}, {4, 3}, {5, 4}, {16, 9}};

// Builds the menu owned by Owner. On opening the submenu is enabled as Usable says and the kind of
// UserAspect is checked; a click hands its ratio to OnPick.
TAspectMenu MakeAspectMenu(TComponent *Owner, std::function<bool()> Usable,
                           std::function<TPoint()> UserAspect, std::function<void(TPoint)> OnPick);

// A still as the picture shows it: stretched to the display ratio DAR (unless unset or 1:1), then
// turned by Angle degrees.
QImage AspectStill(const QImage &Frame, TPoint DAR, int32_t Angle);

} // namespace cutting
