#include "src/mainwindow/EditorModules.h"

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
    if (FWithLanguage)
        LanguagesInitialization();
    TrackingAPIInitialization();
    FrameImageEnglishInitialization();
    AppDataManagerInitialization();
    TempManagerInitialization();
    MainFormFontsInitialization();
}

TEditorModules::~TEditorModules()
{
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
