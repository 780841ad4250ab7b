/*
 * Looks up item 0 of a view's pages, checking view, collection and count first so that it exists.
 */
#include "src/graphics/VyqFirstPage.h"

#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"

TVyqPage *FirstPage(TVyqView *View)
{
    return View != nullptr && View->Pages() != nullptr && View->Pages()->Count() > 0
               ? dynamic_cast<TVyqPage *>(View->Pages()->Items(0))
               : nullptr;
}
