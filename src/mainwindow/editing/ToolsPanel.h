#pragma once
// The tools panel's column of category buttons: how it fits the panel's height.
#include <cstdint>

struct TToolsColumnLayout {
    int32_t InnerHeight = 0;  // the inner panel's height
    int32_t ButtonHeight = 0; // each button's height
    int32_t IconTop = 0;      // the first icon's top; the text offset is one more
};

// Visible buttons of Preferred height each in a panel of PanelHeight, the inner panel InnerTop
// from its top edge; buttons shrink to share the panel when they do not fit. Nothing (all zero)
// for no visible button.
TToolsColumnLayout ToolsColumnLayout(int32_t PanelHeight, int32_t InnerTop, int32_t Visible,
                                     int32_t Preferred, double Scale);
