#pragma once
// What the remove-pauses tool reads of the main window and asks it to do. The main window answers;
// every project change is one undo step there.
#include "src/render/ExportInput.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TForm;
class TVideoItemFile;
struct TVideoWizardParams;

class TRemovePausesHost
{
public:
    virtual ~TRemovePausesHost() = default;
    // The deinterlacing menu item is checked.
    virtual bool DeinterlacingWanted() const = 0;
    // Runs the save-video wizard over Params for Source less Pauses (milliseconds); gives its result.
    virtual int32_t SaveWithoutPauses(TForm *Tool, TVideoWizardParams &Params, TVideoItemFile &Source,
                                      const std::vector<TCutRec> &Pauses) = 0;
    // Puts the parts of Source outside Pauses into the project as clips: in place of the selected
    // clip when Replace, else after the last. Progress gets the percentage done and answers false to
    // stop, which leaves the project as it was. True when the parts went in.
    virtual bool PutPartsInProject(const TVideoItemFile &Source, const std::vector<TCutRec> &Pauses,
                                   bool Replace, const std::function<bool(int32_t Percent)> &Progress) = 0;
    virtual void UsageEvent(const QString &Name, const QString &Value) = 0;
    // The tool was opened from the start window.
    virtual bool StartPanelShown() const { return false; }
    // The folder the main window's open dialog starts in.
    virtual QString OpenDialogFolder() const { return QString(); }
};
