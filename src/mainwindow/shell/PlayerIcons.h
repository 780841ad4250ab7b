#pragma once
// The preview player's button pictures, drawn in code so that they scale with the screen.
#include <QImage>

#include <cstdint>
#include <functional>

class TSpeedButton;

enum class TPlayerIcon : uint8_t {
    Play,
    Pause,
    StepBack,
    StepForward,
    SoundOn,
    SoundOff,
    FullScreen,
    FullScreenOff,
    Camera
};

// The icon in a Size x Size picture on a transparent background, drawn in Color (0xRRGGBB).
QImage PlayerIconImage(TPlayerIcon Icon, int32_t Size, uint32_t Color);

// The button shows the icon Which returns when it paints (so a play button turns into pause when it
// goes down), greyed while disabled; its caption is cleared.
void SetPlayerButtonIcon(TSpeedButton *Button, std::function<TPlayerIcon()> Which);
