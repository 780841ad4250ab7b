// One width for the category columns of every catalogue page, so that the browsers beside them
// start at the same place whichever page shows.
#include "platform/vcl/ExtCtrls.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/catalogues/CategoryRows.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"

#include <algorithm>
#include <initializer_list>

void AlignWidthPanelsCtg(TMainForm &Form)
{
    // Pages are made one after another: the ones not made yet take part later.
    TPanel *effects = Form.EffectsPage().PanelEffectCtg;
    TPanel *transitions = Form.TransitionsPage().PanelCtgTransitions;
    TPanel *titles = Form.LayerOptions().TitleCategoryColumn();
    TPanel *pictures = Form.LayerOptions().PictureCategoryColumn();
    const std::initializer_list<TPanel *> panels{titles, effects, pictures, transitions};
    int32_t width = 0;
    for (TPanel *panel : panels)
        if (panel != nullptr)
            width = std::max(width, panel->Width());
    if (width <= 0)
        return;
    TUpdateLock lock(Form.Handle());
    for (TPanel *panel : panels)
        if (panel != nullptr && panel->Width() != width)
            panel->SetWidth(width);
}
