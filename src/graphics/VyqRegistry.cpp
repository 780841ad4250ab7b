/*
 * Gathers the registration routines of the library's modules behind one call that does its work
 * the first time and nothing afterwards. A module with new classes has to be added to the list
 * here, as nothing else in this routine finds it.
 */
#include "src/graphics/VyqRegistry.h"

#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqGraphic.h"
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqGrid.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqIni.h"
#include "src/graphics/VyqLang.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerFilter.h"
#include "src/graphics/VyqObject.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"

// The language runs the initialiser of a local static once, even when several threads arrive
// together, and later calls wait for it to finish. No routine in the list may call back into this
// function, since re-entering the initialiser is undefined behaviour.
void RegisterVyqLibraryClasses()
{
    // Done on first use of the registry: start-up code of a static library may never run.
    static const bool registered = [] {
        RegisterVyqPackedClasses();
        RegisterVyqIniClasses();
        RegisterVyqLangClasses();
        RegisterVyqGraphicExClasses();
        RegisterVyqGridClasses();
        RegisterVyqTextClasses();
        RegisterVyqImageClasses();
        RegisterVyqEffectClasses();
        RegisterVyqLayerFilterClasses();
        RegisterVyqCollectionClasses();
        RegisterVyqGradientClasses();
        RegisterVyqFillClasses();
        RegisterVyqStrokeClasses();
        RegisterVyqGraphicClasses();
        RegisterVyqLayerClasses();
        RegisterVyqShapeClasses();
        RegisterVyqFormatClasses();
        RegisterVyqPageClasses();
        RegisterVyqViewClasses();
        RegisterVyqObjectExClasses();
        // The two basic classes are entered directly, without a module routine.
        RegisterVyqClass(TVyqObject::StaticClass());
        RegisterVyqClass(TVyqObjectList::StaticClass());
        return true;
    }();
    (void)registered;
}
