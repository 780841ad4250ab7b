/*
 * Supplies the fixed item lists of the animation combos and filters the keys typed into the font
 * size box, keeping no state.
 */
#include "src/titles/TextPageRules.h"

QStringList AnimationComboItems(TAnimationCombo Combo)
{
    const auto items = [](std::initializer_list<const char16_t *> Texts) {
        QStringList list;
        for (const char16_t *text : Texts)
            list << QString::fromUtf16(text);
        return list;
    };
    // An item's place is the value it stands for, so reordering or inserting texts would change
    // what stored values mean. The draw and erase lists differ only in their last item.
    switch (Combo) {
    case TAnimationCombo::RunLineHoriz:
        return items({u"Слева направо", u"Справа налево"});
    case TAnimationCombo::RunLineVert:
        return items({u"Сверху вниз", u"Снизу вверх"});
    case TAnimationCombo::DrawDirection:
        return items({u"Слева направо", u"Справа налево", u"Сверху вниз", u"Снизу вверх", u"Из центра"});
    case TAnimationCombo::StartCorner:
        return items({u"Левый верхний", u"Левый нижний", u"Правый верхний", u"Правый нижний"});
    case TAnimationCombo::EraseDirection:
        return items(
            {u"Слева направо", u"Справа налево", u"Сверху вниз", u"Снизу вверх", u"От краёв к центру"});
    case TAnimationCombo::MoveToCorner:
        return items({u"Вверх влево", u"Вниз влево", u"Вверх вправо", u"Вниз вправо"});
    case TAnimationCombo::Easing:
        // Leaves the switch for the shared return below, which also serves as the result for a
        // value outside the enum.
        break;
    }
    return items({u"Постоянная скорость", u"Плавное движение", u"Выталкивание", u"Отскакивание",
                  u"Плавное ускорение", u"Плавное замедление", u"Плавное ускорение и замедление"});
}

QChar FontSizeKey(QChar Key)
{
    const char16_t c = Key.unicode();
    // Only the digits 0 to 9 pass, so '5' is kept and '.' becomes null. Backspace (8) passes as a
    // control character.
    if ((c >= u'0' && c <= u'9') || (c < 32 && c != 13))
        return Key;
    return QChar();
}
