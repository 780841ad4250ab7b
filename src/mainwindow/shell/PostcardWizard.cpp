// The postcard command: the save prompt, the wizard, and its postcard in a new project in the editor
// or straight on to saving the video.
#include "src/mainwindow/shell/PostcardWizard.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/ProgramFolders.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/postcard/Generation.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/tracking/TrackingAPI.h"

#include <memory>

// The host keeps a reference to the form, so the form has to outlive it.
TMainFormPostcardHost::TMainFormPostcardHost(TMainForm &Form, const QString &AppDataPath)
    : FForm(Form), FAppDataPath(AppDataPath)
{
}

TForm *TMainFormPostcardHost::MainWindow()
{
    return &FForm;
}

QString TMainFormPostcardHost::AppDataPath() const
{
    return IncludeTrailingPathDelimiter(FAppDataPath);
}

QString TMainFormPostcardHost::UserPostcardTemplatesFolder() const
{
    return GetUserPostcardTemplatesFolder(FAppDataPath);
}

const TBitmap32 *TMainFormPostcardHost::DownloadIcon() const
{
    // The window has no badge picture of its own: the wizard draws its badge.
    return nullptr;
}

const TBitmap32 *TMainFormPostcardHost::TransitionIcon(int32_t Index) const
{
    return FForm.TransitionsPage().TransitionIcon(Index);
}

// Shows the open dialog with the wizard's settings and returns the chosen paths. A cancelled
// dialog gives an empty list, so callers need no separate flag.
QStringList TMainFormPostcardHost::RunOpenDialog(const TPostcardOpenDialog &Settings)
{
    TOpenDialog dialog(&FForm);
    dialog.Filter = Settings.Filter;
    dialog.FilterIndex = Settings.FilterIndex;
    dialog.FileName = Settings.FileName;
    dialog.InitialDir = Settings.InitialDir;
    if (Settings.MultiSelect)
        dialog.Options.Include(ofAllowMultiSelect);
    dialog.Options.Include(ofFileMustExist);
    if (!dialog.Execute())
        return {};
    QStringList chosen;
    for (int32_t i = 0; i < dialog.Files().Count(); ++i)
        chosen << dialog.Files().Strings(i);
    // When the dialog fills only its single file name and not the list, that name is taken, so a
    // confirmed choice is not mistaken for a cancel.
    if (chosen.isEmpty() && !dialog.FileName.isEmpty())
        chosen << dialog.FileName;
    return chosen;
}

void TMainFormPostcardHost::ProjectOpenFromStream(TMemoryStream &Stream)
{
    FForm.ProjectOpenFromStream(Stream);
}

// Sets the ratio in the project and turns the automatic ratio off, then brings the window's
// checked choice in line with it. The choice comes from Item, not from the numbers, so the caller
// has to pass a matching pair.
void TMainFormPostcardHost::SetProjectRatio(TPoint Ratio, postcard::TRatioItem Item)
{
    FForm.ProjectEditor()->SetRatio(Ratio.X, Ratio.Y);
    FForm.ProjectEditor()->SetAutoRatio(false);
    TProjectRatio *ratio = FForm.Ratio();
    if (!ratio)
        return;
    switch (Item) {
    case postcard::TRatioItem::Ratio16x9:
        ratio->CheckedChoice = rc16x9;
        break;
    case postcard::TRatioItem::Ratio4x3:
        ratio->CheckedChoice = rc4x3;
        break;
    case postcard::TRatioItem::Ratio1x1:
        ratio->CheckedChoice = rc1x1;
        break;
    case postcard::TRatioItem::Ratio9x16:
        ratio->CheckedChoice = rc9x16;
        break;
    case postcard::TRatioItem::RatioXxY:
        ratio->CheckedChoice = rcXxY;
        break;
    }
    FForm.UpdateStatusBar();
}

// SaveOffered may be set only after the user has been asked about the open project. Clearing the
// modified flag without that question would drop unsaved changes silently.
void TMainFormPostcardHost::NewProject()
{
    // The user answered the offer to save before the wizard: the new project asks nothing more.
    if (SaveOffered)
        FForm.ProjectEditor()->SetModified(false);
    FForm.MI_NewProjectClick(nullptr);
}

// Names where the command came from, for the usage event. A null Sender fails all the casts and,
// like an unknown menu item, gives an empty string, for which the caller sends no event.
QString PostcardWizardSource(const TObject *Sender)
{
    if (dynamic_cast<const TImageButtonExt *>(Sender))
        return QStringLiteral("ButtonStart");
    if (dynamic_cast<const TImageButton *>(Sender))
        return QStringLiteral("Button");
    if (const auto *item = dynamic_cast<const TMenuItem *>(Sender)) {
        if (item->Name() == QLatin1String("ItemNewWizardPostcard"))
            return QStringLiteral("Menu");
        if (item->Name() == QLatin1String("MI_VideoCardNew"))
            return QStringLiteral("MenuTools");
    }
    return {};
}

namespace
{

// Does nothing while there is no tracking object, so callers need not test for one.
void SendUsage(const QString &Name, const QString &Value, const QString &Value2 = QString())
{
    if (TrackingAPI)
        TrackingAPI->SendEvent(Name, Value, Value2);
}

} // namespace

// Runs the whole command: the save prompt, the modal wizard, the generation of the project, then
// editing or saving the video. A refused save prompt leaves before the title, the window's state
// or the sound have been touched.
void TMainForm::ItemNewWizardPostcardClick(TObject *Sender)
{
    EditingHost().StopPreviews(false);

    // The open project stays until the wizard makes the postcard: it is only offered for saving now.
    if (!SavePromptBeforeNew())
        return;

    fTrkTpPrj = 0;
    if (const QString source = PostcardWizardSource(Sender); !source.isEmpty())
        SendUsage(QStringLiteral("FnNewVC"), source);

    Preview().SetViewTimerEnabled(false);
    const QString title = Application ? Application->Title() : QString();
    // Whatever the wizard does, the window comes back usable with its own title and sound.
    struct TRestore {
        TMainForm &F;
        QString Title;
        // Runs on every way out of the method, early returns included. Locals are destroyed in
        // reverse order, so the wizard and its host are already gone when the title, the window
        // and the player are put back.
        ~TRestore()
        {
            if (Application)
                Application->SetTitle(Title);
            F.SetEnabled(true);
            if (TBassPlayer *player = F.Preview().BassPlayer())
                player->Init(static_cast<void *>(F.Handle()));
        }
    } restore{*this, title};

    TMainFormPostcardHost host(*this, AppDataPath);
    // The save prompt above has been answered by now, so NewProject may skip its own question.
    host.SaveOffered = true;
    // The wizard works through the host, which is declared before it and therefore destroyed after
    // it.
    auto wizard = std::make_unique<TFormWizardPostcard>(
        nullptr, host, ProgramFolder + QStringLiteral("Templates/POSTCARD/STANDART/"));
    if (Application)
        Application->SetTitle(wizard->Caption());
    SetEnabled(false);

    // Any result but mrOk counts as a cancel. The event carries the step counted from 1, so Step()
    // = 0 is sent as "1".
    if (wizard->ShowModal() != mrOk) {
        SendUsage(QStringLiteral("FnNewVCExit"), QStringLiteral("Cancel"),
                  QString::number(wizard->Step() + 1));
        return;
    }
    // The button belongs to the wizard, so its Tag is read before the wizard is destroyed below.
    // Without the button the postcard goes to the editor.
    const bool save = wizard->ButtonSavePostcard && wizard->ButtonSavePostcard->Tag() == 1;
    if (!wizard->GenerateProject()) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("The postcard did not reach the editor"));
        return;
    }
    // The wizard's window is destroyed here rather than at the end of the method, so it no longer
    // exists while the video is being saved.
    wizard.reset();
    if (save) {
        SendUsage(QStringLiteral("FnNewVCExit"), QStringLiteral("Save"));
        // The window has to be enabled before the save command starts, since the restoring
        // destructor runs only after that command returns. Enabling it a second time there changes
        // nothing.
        SetEnabled(true);
        ButtonConvertClick(this);
    } else {
        SendUsage(QStringLiteral("FnNewVCExit"), QStringLiteral("Edit"));
    }
}
