#include "src/titles/LayerOptionRules.h"

#include <initializer_list>

namespace
{
bool OneOf(int32_t Value, std::initializer_list<int32_t> Set)
{
    for (int32_t v : Set)
        if (v == Value)
            return true;
    return false;
}
} // namespace

TLayerAnimationControls LayerAnimationControls(bool InBrowserEnabled, int32_t In, int32_t Out)
{
    TLayerAnimationControls c;
    c.InBrowser = InBrowserEnabled;
    c.InTime = c.InBrowser && In > 0;
    // The run lines run for the whole track: they leave no room for a disappearance.
    c.OutBrowser = c.InBrowser && !OneOf(In, {6, 7, 12});
    c.OutTime = c.OutBrowser && Out > 0;

    c.RunLineHorizShown = c.RunLineHorizEnabled = In == 6;
    c.RunLineVertShown = c.RunLineVertEnabled = In == 7;
    c.DrawEnabled = OneOf(In, {9, 10, 11});
    // The draw direction keeps the slot filled, disabled, whenever no run line is chosen.
    c.DrawShown = c.DrawEnabled || (!c.RunLineHorizShown && !c.RunLineVertShown);
    c.StartCornerShown = c.StartCornerEnabled = OneOf(In, {12, 13});
    c.InEasingEnabled = OneOf(In, {1, 2, 3, 4, 5, 8, 9, 10, 11, 13});

    c.MoveToCornerShown = c.MoveToCornerEnabled = Out == 10;
    c.EraseShown = !c.MoveToCornerShown;
    c.EraseEnabled = OneOf(Out, {7, 8, 9});
    c.OutEasingEnabled = Out >= 1 && Out <= 10;
    return c;
}
