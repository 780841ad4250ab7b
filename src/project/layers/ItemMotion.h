#pragma once
// Pan-zoom motion and texture filter kinds, shared by the storyboard items and the players.
#include <cstdint>

enum TMotionType : uint8_t { mtLinear, mtSineInOut, mtBounceOut, mtBounceInOut, mtCubicIn, mtCubicOut };
enum TFilterMode : uint8_t { fmOff, fmBiLine, fmThreeLine };
