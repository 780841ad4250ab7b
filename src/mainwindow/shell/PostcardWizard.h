#pragma once
// The main window's answer to the postcard wizard, and the usage source of the command's sender.
#include "src/postcard/PostcardHost.h"

class TMainForm;
class TObject;

class TMainFormPostcardHost : public TPostcardHost
{
public:
    // AppDataPath: the window's per-user data folder.
    TMainFormPostcardHost(TMainForm &Form, const QString &AppDataPath);

    TForm *MainWindow() override;
    QString AppDataPath() const override;
    QString UserPostcardTemplatesFolder() const override;
    const TBitmap32 *DownloadIcon() const override;
    const TBitmap32 *TransitionIcon(int32_t Index) const override;
    QStringList RunOpenDialog(const TPostcardOpenDialog &Settings) override;
    void ProjectOpenFromStream(TMemoryStream &Stream) override;
    void SetProjectRatio(TPoint Ratio, postcard::TRatioItem Item) override;
    void NewProject() override;

    // The open project was offered for saving when the wizard opened.
    bool SaveOffered = false;

private:
    TMainForm &FForm;
    QString FAppDataPath;
};

// "ButtonStart" for an extended image button, "Button" for an image button, "Menu" and "MenuTools"
// for the File and Tools menu items; empty for any other sender, which sends nothing.
QString PostcardWizardSource(const TObject *Sender);
