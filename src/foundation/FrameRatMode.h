#pragma once
// How an animated picture's frames are timed; shared by the graphics images and the image player.
#include <cstdint>

enum TFrameRatMode : uint8_t { frmConst, frmVar };
