#pragma once
// The text and picture pages' animation combos, their items in the order of the values stored in a
// layer's track record, and the keys the font size box takes.
#include <QChar>
#include <QStringList>
#include <cstdint>

enum class TAnimationCombo : uint8_t {
    RunLineHoriz,   // TRunLineHorizDirection
    RunLineVert,    // TRunLineVertDirection
    DrawDirection,  // TTypeDirection of the entry
    StartCorner,    // TCornerDirection of the entry
    EraseDirection, // TTypeDirection of the exit
    MoveToCorner,   // TCornerDirection of the exit
    Easing,         // TTypeAnimDirection
};
// The combo's items: item index = the stored value.
QStringList AnimationComboItems(TAnimationCombo Combo);

// The key the font size box keeps: digits and control characters but Enter; any other key becomes
// no key (a null character).
QChar FontSizeKey(QChar Key);
