#pragma once
// Shared texts of the window's menu tree and its menu bar.
#include <QString>

// The hint of menu items whose windows are not built yet; such items stay disabled.
QString MenuItemNotAvailableHint();
