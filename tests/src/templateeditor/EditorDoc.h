/*
 * Creates a 640 by 360 view with nothing selected; new layers go to its first page.
 */
#pragma once
// A one-page graphics document with layers for the template editor's tests.
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqView.h"

struct TEditorDoc {
    TVyqPtr<TVyqView> view;
    TEditorDoc()
    {
        // A static local is initialised once, so the graphics classes are registered before the
        // first view is created and not again for later documents.
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        view.reset(VyqCreate<TVyqView>(nullptr));
        view->Format()->SetSize({640, 360});
        view->Empty();
        view->UnSelectLayer(false);
    }
    TVyqPage *page() const { return dynamic_cast<TVyqPage *>(view->Pages()->Items(0)); }
    template <class T> T *add() const { return VyqCreate<T>(page()->Layers()); }
};
