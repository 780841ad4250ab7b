#pragma once
// Which animation controls of a layer's property page are shown and enabled, by the appearance and
// disappearance chosen in its two animation browsers.
#include <cstdint>

struct TLayerAnimationControls {
    bool InBrowser = false;
    bool InTime = false;
    bool OutBrowser = false;
    bool OutTime = false;
    // The appearance's direction slot: at most one of the first four is in view.
    bool RunLineHorizShown = false;
    bool RunLineHorizEnabled = false;
    bool RunLineVertShown = false;
    bool RunLineVertEnabled = false;
    bool DrawShown = false;
    bool DrawEnabled = false;
    bool StartCornerShown = false;
    bool StartCornerEnabled = false;
    bool InEasingEnabled = false;
    // The disappearance's direction slot: the target corner or the erase direction.
    bool MoveToCornerShown = false;
    bool MoveToCornerEnabled = false;
    bool EraseShown = false;
    bool EraseEnabled = false;
    bool OutEasingEnabled = false;
};

// In and Out are the browsers' chosen items (-1 for none); InBrowserEnabled says whether the page
// has a layer track to animate at all.
TLayerAnimationControls LayerAnimationControls(bool InBrowserEnabled, int32_t In, int32_t Out);
