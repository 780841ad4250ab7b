#pragma once
// The main window as the older create-video dialog's source: it fills the dialog's preset and
// quality pages from the project, proposes the project's name and answers for the editor while the
// dialog is open.
#include "src/export/CreateVideoSource.h"
#include "src/foundation/ProgramConsts.h"

class TFormCreateVideo;
class TMainForm;

class TMainFormCreateVideo : public TCreateVideoSource
{
public:
    explicit TMainFormCreateVideo(TMainForm &Form);

    // Shows the dialog modally, at the format buttons and, from the menu, at Kind's button. True when
    // the user chose a DVD there: the caller hands over to the wizard's DVD mode.
    bool Run(TCreateVideoPreset Kind, bool FromMenu);
    // The dialog while Run shows it; tests drive it through this.
    TFormCreateVideo *Dialog() const { return FDialog; }

    TExportSource &ExportSource() override;
    void ShowPagePresets(int32_t CategoryIndex, bool OnlyCreate) override;
    void ShowPageQuality(int32_t Mode) override;
    QString ProposedName(const QString &Extension) override;
    void PlayVideoFile(const QString &FileName, TComponent *Owner) override;
    bool PrepareRun(QString &Error) override;
    bool Deinterlace() override;
    TPoint WorkingSize() override;
    void SetWorkingSize(TPoint Size) override;
    void SetBackupTimer(bool Enabled) override;
    void RememberWindowState() override;
    void RestoreWindowState() override;
    QString &ConvBtn() override;
    QString &InternetExportSource() override;
    int64_t FinalDuration() override;

    // The preset catalogue is loaded into the dialog's preset page.
    bool FLoadDataBase = false;
    int32_t CategorySelect = 0;
    int32_t ModeSelect = -1;
    TPoint OldVideoSize;

private:
    TMainForm &FForm;
    TFormCreateVideo *FDialog = nullptr;
    int32_t FOldWinState = 0;
};
