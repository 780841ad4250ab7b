/*
 * Pairs a constructor and a destructor whose steps mirror each other, so one object's lifetime
 * spans that of all these modules; a module added to one needs its counterpart at the mirrored
 * place in the other.
 */
#include "src/mainwindow/EditorModules.h"

#include "src/clipeditors/pickers/Keywords.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TempManager.h"
#include "src/mainwindow/shell/Interposers.h"
#include "src/tracking/FrameImageEnglish.h"
#include "src/tracking/TrackingAPI.h"

TEditorModules::TEditorModules(bool WithLanguage) : FWithLanguage(WithLanguage)
{
    AppLogInitialization();
    ConstsInitialization();
    // The flag is kept in a member because the destructor must finalize the language table only if
    // it was initialized here.
    if (FWithLanguage)
        LanguagesInitialization();
    TrackingAPIInitialization();
    FrameImageEnglishInitialization();
    AppDataManagerInitialization();
    TempManagerInitialization();
    MainFormFontsInitialization();
    FKeywords = std::make_unique<TCardKeywords>();
}

TEditorModules::~TEditorModules()
{
    // Written back before the folders and the log go.
    FKeywords.reset();
    MainFormFontsFinalization();
    TempManagerFinalization();
    AppDataManagerFinalization();
    FrameImageEnglishFinalization();
    TrackingAPIFinalization();
    if (FWithLanguage)
        LanguagesFinalization();
    ConstsFinalization();
    AppLogFinalization();
}
