#pragma once
// The window preview's first page, for the tests of the window's layers and timeline.
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"

namespace testsupport
{

// Null before the first show loads the empty template.
inline TVyqPage *PreviewPage(TMainForm &F)
{
    TVyqView *view = F.LayerView()->View();
    return view->Pages()->Count() > 0 ? dynamic_cast<TVyqPage *>(view->Pages()->Items(0)) : nullptr;
}

} // namespace testsupport
