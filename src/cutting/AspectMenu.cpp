/*
 * Builds a popup whose submenu offers an automatic display ratio and three fixed ones, and
 * reshapes a still to a ratio and a turn. The menu stores no choice: each opening asks the
 * caller's callbacks for the enabled state and the current ratio and sets the check marks again,
 * while a click just passes its ratio on. The items must stay in the order of AspectMenuRatios,
 * since both the click and the check mark go by index.
 */
#include "src/cutting/AspectMenu.h"

#include "platform/vcl/Menus.h"

#include <QImage>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace cutting
{

TAspectMenu MakeAspectMenu(TComponent *Owner, std::function<bool()> Usable,
                           std::function<TPoint()> UserAspect, std::function<void(TPoint)> OnPick)
{
    TAspectMenu made;
    made.Menu = new TPopupMenu(Owner);
    made.Menu->SetName(QStringLiteral("PopupMenuVideo"));
    made.Aspect = new TMenuItem(Owner);
    made.Aspect->SetName(QStringLiteral("PopupMenuVideoDAR"));
    made.Aspect->SetCaption(QString::fromUtf16(u"Пропорции видео"));
    made.Menu->Items()->Add(made.Aspect);
    const struct {
        const char *Name;
        const char16_t *Caption;
    } kinds[] = {{"PopupMenuVideoDARAuto", u"Определить автоматически"},
                 {"PopupMenuVideoDAR4_3", u"4:3"},
                 {"PopupMenuVideoDAR5_4", u"5:4"},
                 {"PopupMenuVideoDAR16_9", u"16:9"}};
    static_assert(std::size(kinds) == std::size(AspectMenuRatios));
    for (size_t i = 0; i < std::size(kinds); ++i) {
        auto *item = new TMenuItem(Owner);
        item->SetName(QString::fromLatin1(kinds[i].Name));
        item->SetCaption(QString::fromUtf16(kinds[i].Caption));
        item->SetRadioItem(true);
        const TPoint ratio = AspectMenuRatios[i];
        item->OnClick = [OnPick, ratio](TObject *) {
            if (OnPick)
                OnPick(ratio);
        };
        made.Aspect->Add(item);
    }
    TMenuItem *aspect = made.Aspect;
    made.Menu->OnPopup = [aspect, Usable = std::move(Usable), UserAspect = std::move(UserAspect)](TObject *) {
        aspect->SetEnabled(Usable && Usable());
        const TPoint user = UserAspect ? UserAspect() : TPoint{0, 0};
        const bool set = user.X >= 1 && user.Y >= 1;
        aspect->Items(0)->SetChecked(!set);
        for (int32_t i = 1; i < aspect->Count(); ++i) {
            const TPoint r = AspectMenuRatios[i];
            // Cross products compare the ratios without rounding, in 64 bits so that large sizes
            // do not overflow: 1920 by 1080 gives 1920 * 9 = 1080 * 16 = 17280 and checks 16:9.
            aspect->Items(i)->SetChecked(set && int64_t(user.X) * r.Y == int64_t(user.Y) * r.X);
        }
    };
    return made;
}

QImage AspectStill(const QImage &Frame, TPoint DAR, int32_t Angle)
{
    QImage shaped = Frame;
    if (DAR.X > 0 && DAR.Y > 0 && DAR.X != DAR.Y && !Frame.isNull()) {
        // The width stays and the height follows the ratio: a 720 by 576 frame at 16:9 becomes 720
        // by 405.
        const int32_t height = int32_t(std::lround(Frame.width() / double(DAR.X) * DAR.Y));
        shaped = Frame.scaled(Frame.width(), std::max(1, height));
    }
    const int32_t a = Angle == -90 ? 270 : Angle;
    if (a == 90 || a == 180 || a == 270)
        shaped = shaped.transformed(QTransform().rotate(a));
    return shaped;
}

} // namespace cutting
