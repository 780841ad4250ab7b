#pragma once
// The main window's side of the remove-pauses tool: the opener the main menu and the clip menu run,
// and the host through which the tool saves and puts its result into the project.
#include "src/audiotools/RemovePausesHost.h"

class TMainForm;

class TMainFormRemovePausesHost : public TRemovePausesHost
{
public:
    explicit TMainFormRemovePausesHost(TMainForm &Form) : FForm(Form) {}
    bool DeinterlacingWanted() const override;
    int32_t SaveWithoutPauses(TForm *Tool, TVideoWizardParams &Params, TVideoItemFile &Source,
                              const std::vector<TCutRec> &Pauses) override;
    // One undo step; a stop takes out what went in, so the project is as it was.
    bool PutPartsInProject(const TVideoItemFile &Source, const std::vector<TCutRec> &Pauses, bool Replace,
                           const std::function<bool(int32_t Percent)> &Progress) override;
    void UsageEvent(const QString &Name, const QString &Value) override;
    bool StartPanelShown() const override;
    QString OpenDialogFolder() const override;

private:
    TMainForm &FForm;
};

// Opens the tool, modally; FromTimeline: on the selected clip, whose result replaces it.
void OpenRemovePauses(TMainForm &F, bool FromTimeline);
// The clip menu's "Remove pauses": only for a selected video clip with sound.
void PopupMenuRemovingPausesClick(TMainForm &F);
