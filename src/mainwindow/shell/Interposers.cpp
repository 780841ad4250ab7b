// Click handlers shared by nested panels, and the program's private fonts.
#include "src/mainwindow/shell/Interposers.h"

#include "platform/vcl/ExtCtrls.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/ProgramConsts.h"

namespace
{

// Fills in missing click handlers down a tree of panels, and adds or removes the program's fonts
// as a pair of calls that must name the same folder, so both take it from FontsFolder.
QString FontsFolder()
{
    return ProgramFolder + QStringLiteral("Resources/Fonts/");
}

} // namespace

void AssignPanelsClick(TWinControl *Container, const TNotifyEvent &Click)
{
    if (!Container)
        return;
    for (int32_t i = 0; i < Container->ControlCount(); ++i) {
        auto *panel = dynamic_cast<TPanel *>(Container->Controls(i));
        if (!panel)
            continue;
        if (!panel->OnClick)
            panel->OnClick = Click;
        // The search goes on below a panel that kept its own handler, so its nested panels still
        // get Click.
        AssignPanelsClick(panel, Click);
    }
}

void MainFormFontsInitialization()
{
    if (AppLog)
        AppLog->LogI(QStringLiteral("Main: initialization bgn"));
    RegisterPrivateFonts(FontsFolder(), false);
    if (AppLog)
        AppLog->LogI(QStringLiteral("Main: initialization end"));
}

void MainFormFontsFinalization()
{
    RegisterPrivateFonts(FontsFolder(), true);
}
