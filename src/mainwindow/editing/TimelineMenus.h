#pragma once
// The timeline's context menus as rows, in the shape of the menu bar's command table: the menus
// are made from them and the window sets their state as each opens.
#include <span>

struct TCommand;

// The context menus, each a component of the window under its name.
std::span<const char *const> TimelineMenuNames();
// Every item of those menus in order; a row's Parent is a menu's name or another item's.
std::span<const TCommand> TimelineMenuCommands();
