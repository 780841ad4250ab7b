/*
 * Numbers the main window's own messages as fixed offsets from 0x0400, where Windows starts the
 * private message range (WM_USER), with gaps between them.
 */
#pragma once
// Posted and sent messages of the main window.
#include <cstdint>

constexpr uint32_t WM_INSTANCE_PARAMS = 0x0400 + 1;
constexpr uint32_t WM_MENU_ITEM_CLICK = 0x0400 + 2;
constexpr uint32_t WM_UPDATE_VISIBLE_LAYERS = 0x0400 + 10;
constexpr uint32_t WM_OPEN_RECENT_PROJECT = 0x0400 + 11;
constexpr uint32_t WM_DELETE_SELECTED_CLIP = 0x0400 + 13;
constexpr uint32_t WM_SELECT_PLAYING_CLIP = 0x0400 + 1002;
constexpr uint32_t WM_REINIT_BASS = 0x0400 + 1003;
