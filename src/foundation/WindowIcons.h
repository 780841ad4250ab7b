#pragma once
// Pictures of the title bar's and the layer pages' small buttons, drawn in code like the player's.
#include <QImage>

#include <cstdint>
#include <functional>

class TSpeedButton;
class TImageButton;

enum class TWindowIcon : uint8_t {
    Minimize,
    Maximize,
    Restore,
    Close,
    Bold,
    Italic,
    AlignLeft,
    AlignCenter,
    AlignRight,
    Unfold,
    Fold,
    Pipette
};

// The icon in a Size x Size picture on a transparent background, drawn in Color (0xRRGGBB).
QImage WindowIconImage(TWindowIcon Icon, int32_t Size, uint32_t Color);

// The button shows the icon Which returns when it paints, greyed while disabled; its caption is
// cleared.
void SetWindowButtonIcon(TSpeedButton *Button, std::function<TWindowIcon()> Which);
void SetWindowButtonIcon(TImageButton *Button, std::function<TWindowIcon()> Which);
