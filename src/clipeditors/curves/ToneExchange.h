#pragma once
// The values the curves window and the levels frame exchange with the effect preset editor, which
// owns one of these and passes it to both.
#include "platform/gr32/Curves.h"
#include "src/effects/ImageFilters.h"

#include <functional>

class TBitmap32;
class TComboBox;
class TComponent;
class TObject;
class TPanel;
class TSpeedButton;
class TWinControl;

// The channel box of the curves and levels tools: brightness, red, green, blue; the first chosen.
TComboBox *MakeToneChannelBox(TComponent *Form, TWinControl *Parent, const char *Name);

// The histogram scale buttons of the curves windows, linear down, in a group that stays hidden:
// the histogram is shown on the linear scale. A press of either runs Changed with the button.
struct THistogramScaleButtons {
    TPanel *Group = nullptr;
    TSpeedButton *Linear = nullptr;
    TSpeedButton *Log = nullptr;
};
THistogramScaleButtons MakeHistogramScaleButtons(TComponent *Form, TWinControl *Parent,
                                                 const std::function<void(TObject *Sender)> &Changed);

struct TToneExchange {
    // The edited curves: filled from the curves effect when its page is filled, read back when the
    // page is saved.
    TCurves CurvesParams{};
    // The edited levels, read back when the levels page is saved.
    TGimpLevels LevelsParams;
    // Saves the editor's current page into the edited effect (from CurvesParams or LevelsParams).
    std::function<void()> SaveCurrentParam;
    void SavePage() const
    {
        if (SaveCurrentParam)
            SaveCurrentParam();
    }
    // Copies the main preview's current frame into Frame, waiting a bounded time for one when the
    // storyboard has clips; false when none came (the tools then count an empty source).
    std::function<bool(TBitmap32 &Frame)> CurrentFrame;
    // The project's modified flag: read when the curves window opens, put back by its Cancel.
    std::function<bool()> ProjectModified;
    std::function<void(bool)> SetProjectModified;
};
