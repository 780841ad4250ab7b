#pragma once
// The frameless main window's edges: which part of the frame a point of the window is on.
#include <cstdint>

// Hit-test results of the window's frame, as the window system numbers them.
constexpr int32_t HTNOWHERE = 0;
constexpr int32_t HTCLIENT = 1;
constexpr int32_t HTLEFT = 10;
constexpr int32_t HTRIGHT = 11;
constexpr int32_t HTTOP = 12;
constexpr int32_t HTTOPLEFT = 13;
constexpr int32_t HTTOPRIGHT = 14;
constexpr int32_t HTBOTTOM = 15;
constexpr int32_t HTBOTTOMLEFT = 16;
constexpr int32_t HTBOTTOMRIGHT = 17;

// The frame part under the window point (X, Y) of a Width x Height window: the top corners take 20
// pixels, the bottom corners 30, the plain edges 5. A maximized window has no frame (HTNOWHERE).
int32_t MainWindowHitTest(int32_t X, int32_t Y, int32_t Width, int32_t Height, bool Maximized);
