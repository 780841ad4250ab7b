#pragma once
// DrawTextEx: text laid out in a rectangle on a canvas, with the font and brush of the canvas, as the
// window system's formatted-text call does for the flags below.
#include "platform/rtl/Types.h"

#include <QString>

#include <cstdint>

class TCanvas;

constexpr uint32_t DT_TOP = 0x0000;
constexpr uint32_t DT_LEFT = 0x0000;
constexpr uint32_t DT_CENTER = 0x0001;
constexpr uint32_t DT_RIGHT = 0x0002;
// DT_VCENTER and DT_BOTTOM place single lines only; wrapped text starts at the top.
constexpr uint32_t DT_VCENTER = 0x0004;
constexpr uint32_t DT_BOTTOM = 0x0008;
// Breaks lines between words where a line would pass the right edge, and at line breaks; a word
// wider than the rectangle keeps a line of its own.
constexpr uint32_t DT_WORDBREAK = 0x0010;
// One line: line breaks are drawn as spaces.
constexpr uint32_t DT_SINGLELINE = 0x0020;
// Without it the text is clipped to the rectangle.
constexpr uint32_t DT_NOCLIP = 0x0100;
// A line wider than the rectangle is cut and ends in "...".
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;

// Draws Text in Rect with Format; returns the height of the text drawn. With a solid brush each
// line's own box is filled behind it.
int32_t DrawTextEx(TCanvas &Canvas, const QString &Text, const TRect &Rect, uint32_t Format);
