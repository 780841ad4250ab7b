/*
 * Shows one modal dialog for a whole list of missing media files and relinks them in the caller's
 * list. ShowFilesNotFound hands the list to the form, and SetFiles fills the list box with the
 * entries still missing. Both search buttons relink entries and then go through FilesFound, which
 * closes the dialog with mrOk once nothing is missing and otherwise refills the box.
 * ShowFileNotFound wraps a single path in a list and takes the same way.
 */
#include "src/project/DlgFileNotFound.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/SkinControls.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/project/MissingFiles.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include <cmath>
#include <memory>

namespace
{

// Rounds to the nearest pixel: at a scale of 1.25, 50 becomes 63.
int32_t Scale(int32_t Value)
{
    return int32_t(std::lround(Value * double(ScreenScale)));
}

TsBitBtn *MakeButton(TFormFileNotFound *Form, TsPanel *Panel, const char *Name, const char16_t *Caption,
                     int32_t Result)
{
    auto *b = new TsBitBtn(Form);
    b->SetName(QString::fromLatin1(Name));
    b->SetParent(Panel);
    b->SetCaption(QString::fromUtf16(Caption));
    b->SetWidth(Scale(120));
    b->Margins().SetBounds(Scale(4), Scale(8), Scale(4), Scale(8));
    b->SetAlignWithMargins(true);
    b->SetAlign(alRight);
    // A button with mrNone leaves the dialog open, so the two search buttons rely on their click
    // handlers to decide when it closes.
    b->SetModalResult(Result);
    return b;
}

} // namespace

TFormFileNotFound::TFormFileNotFound(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormFileNotFound"));
    SetCaption(QString::fromUtf16(u"Не найден файл проекта"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetColor(clBtnFace);
    Font().Name = QStringLiteral("Tahoma");
    Font().Height = Scale(13);
    FontChanged();
    SetClientWidth(Scale(560));
    SetClientHeight(Scale(240));

    ImageList24x24 = new TImageList(this, 24, 24);
    ImageList24x24->SetName(QStringLiteral("ImageList24x24"));

    PanelButtons = new TsPanel(this);
    PanelButtons->SetName(QStringLiteral("PanelButtons"));
    PanelButtons->SetParent(this);
    PanelButtons->SetBevelOuter(bvNone);
    PanelButtons->SetShowCaption(false);
    PanelButtons->SetHeight(Scale(50));
    PanelButtons->SetAlign(alBottom);
    // Created right to left: the first button lands at the right edge.
    ButtonCancel = MakeButton(this, PanelButtons, "ButtonCancel", u"Отменить", mrAbort);
    // Esc acts as this button and so ends the dialog with mrAbort.
    ButtonCancel->SetCancel(true);
    ButtonIgnore = MakeButton(this, PanelButtons, "ButtonIgnore", u"Игнорировать", mrIgnore);
    ButtonFind = MakeButton(this, PanelButtons, "ButtonFind", u"Найти файл", mrNone);
    ButtonFind->Font().Style.Include(fsBold);
    ButtonFind->FontChanged();
    ButtonFind->SetDefault(true);
    ButtonFind->OnClick = [this](TObject *Sender) { ButtonFindClick(Sender); };
    ButtonFindFolder = MakeButton(this, PanelButtons, "ButtonFindFolder", u"Искать в папке", mrNone);
    ButtonFindFolder->OnClick = [this](TObject *Sender) { ButtonFindFolderClick(Sender); };

    ImageInfo = new TImage(this);
    ImageInfo->SetName(QStringLiteral("ImageInfo"));
    ImageInfo->SetParent(this);
    ImageInfo->SetBounds(Scale(12), Scale(12), Scale(48), Scale(48));
    ImageInfo->SetStretch(true);
    ImageInfo->SetPicture(
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48).toImage());

    const int32_t textLeft = Scale(72);
    LabelInfo = new TsLabel(this);
    LabelInfo->SetName(QStringLiteral("LabelInfo"));
    LabelInfo->SetParent(this);
    LabelInfo->SetAutoSize(false);
    LabelInfo->SetWordWrap(true);
    LabelInfo->SetLayout(tlCenter);
    LabelInfo->SetBounds(textLeft, Scale(12), ClientWidth() - textLeft - Scale(12), Scale(48));
    LabelInfo->SetAnchors({akLeft, akTop, akRight});

    ListFiles = new TsListBox(this);
    ListFiles->SetName(QStringLiteral("ListFiles"));
    ListFiles->SetParent(this);
    // The height is worked out from the top of PanelButtons, so the panel must already be sized
    // and aligned to the bottom here.
    ListFiles->SetBounds(textLeft, Scale(68), ClientWidth() - textLeft - Scale(12),
                         PanelButtons->Top() - Scale(72));
    ListFiles->SetAnchors({akLeft, akTop, akRight, akBottom});
    ListFiles->OnClick = [this](TObject *) { ShowCurrent(); };

    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetName(QStringLiteral("OpenDialog"));
    OpenDialog->Options = {ofReadOnly,     ofFileMustExist,   ofShareAware,
                           ofEnableSizing, ofDontAddToRecent, ofForceShowHidden};

    // Hooked up after all the controls exist, so that FormCreate translates a complete form.
    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    DoCreate();
}

TFormFileNotFound::~TFormFileNotFound()
{
    DoDestroy();
}

void TFormFileNotFound::FormCreate(TObject *)
{
    TranslateForm(this, QString());
}

void TFormFileNotFound::SetFiles(TMissingFileList *Files)
{
    FFiles = Files;
    UpdateFiles();
}

int32_t TFormFileNotFound::CurrentIndex() const
{
    const int32_t row = ListFiles->ItemIndex();
    // A list row is not an index in FFiles, so it is looked up in FRows. With no usable selection
    // the first missing file stands in.
    if (row >= 0 && size_t(row) < FRows.size())
        return FRows[size_t(row)];
    return FRows.empty() ? -1 : FRows.front();
}

void TFormFileNotFound::UpdateFiles()
{
    FRows.clear();
    ListFiles->Items().Clear();
    if (FFiles)
        for (int32_t i = 0; i < FFiles->Count(); ++i)
            if (FFiles->Get(i).Missing) {
                // Rows and FRows grow together, which keeps them parallel. If file 1 of files 0 to
                // 2 has been found, FRows is {0, 2} and row 1 means file 2.
                FRows.push_back(i);
                ListFiles->Items().Add(FFiles->Get(i).StoredName);
            }
    if (!FRows.empty())
        ListFiles->SetItemIndex(0);
    // Run even when no row is left, so that the message and FFileName do not keep a file that is
    // no longer listed.
    ShowCurrent();
}

void TFormFileNotFound::ShowCurrent()
{
    const int32_t i = CurrentIndex();
    // An index of 0 or more implies that FFiles is set, since FRows is filled only from it.
    // FFileName follows the selection and is what both search buttons start from.
    FFileName = i >= 0 ? FFiles->Get(i).FileName : QString();
    QString text;
    try {
        text = Format(MSG_FILE_NOTFOUND, {FFileName});
    } catch (const Exception &) {
        // A translated text with a broken pattern still names the file.
        LogSwallowedException("TFormFileNotFound.ShowCurrent", FFileName);
        text = MSG_FILE_NOTFOUND + QLatin1Char(' ') + FFileName;
    }
    LabelInfo->SetCaption(text);
}

void TFormFileNotFound::FilesFound()
{
    // Setting the modal result ends ShowModal. Otherwise the refill drops the found files and
    // selects the first one still missing.
    if (FFiles && FFiles->MissingCount() == 0)
        SetModalResult(mrOk);
    else
        UpdateFiles();
}

void TFormFileNotFound::ButtonFindClick(TObject *)
{
    // Taken before the chooser opens, so the chosen path goes to the entry the message named.
    const int32_t index = CurrentIndex();
    if (index < 0 || !FFiles)
        return;
    const QString folder = ExtractFilePath(FFileName);
    OpenDialog->FileName = FFileName;
    OpenDialog->InitialDir = DirectoryExists(folder) ? folder : FStartFolder;
    // One entry with a blank description: only files of exactly the missing name are listed.
    OpenDialog->Filter = QStringLiteral(" |") + ExtractFileName(FFileName);
    if (!OpenDialog->Execute())
        return;
    FFileName = OpenDialog->FileName;
    // The chosen file is relinked by its index before the folder is searched, so the user's own
    // choice is applied first.
    FFiles->Relink(index, FFileName);
    // Clips usually move together: the chosen file's folder is searched for the others too.
    FSearchedFolder = ExtractFilePath(FFileName);
    FFiles->RelinkFromFolder(FSearchedFolder);
    // Comes last because a refill replaces FFileName with the next missing path; the searched
    // folder has been taken from it by then.
    FilesFound();
}

void TFormFileNotFound::ButtonFindFolderClick(TObject *)
{
    if (!FFiles)
        return;
    // The media usually moved together with the project, or lies beside it.
    QString folder = DirectoryExists(FStartFolder) ? FStartFolder : ExtractFilePath(FFileName);
    // The folder variable carries the starting place in and the chosen folder out; cancelling
    // leaves FSearchedFolder as it was.
    if (!SelectDirectoryEx(ButtonFindFolder->Caption(), QString(), folder, {sdoNewDialogStyle}, this))
        return;
    FSearchedFolder = folder;
    // When the folder holds none of the files, the list and the selection stay as they are, but
    // the folder is still remembered for the caller.
    if (FFiles->RelinkFromFolder(folder) > 0)
        FilesFound();
}

int32_t ShowFileNotFound(QString &FileName, const QString &StartFolder, QString *SearchedFolder)
{
    TMissingFileList files;
    files.Add(FileName);
    const int32_t result = ShowFilesNotFound(files, StartFolder, SearchedFolder);
    // With any other result the caller's path stays unchanged.
    if (result == mrOk)
        FileName = files.Get(0).FileName;
    return result;
}

int32_t ShowFilesNotFound(TMissingFileList &Files, const QString &StartFolder, QString *SearchedFolder)
{
    // Nothing to ask: no form is created and SearchedFolder is not written.
    if (Files.MissingCount() == 0)
        return mrOk;
    auto form = std::make_unique<TFormFileNotFound>(nullptr);
    form->SetStartFolder(StartFolder);
    form->SetFiles(&Files);
    const int32_t result = form->ShowModal();
    // Copied while the form is alive, since SearchedFolder() returns a reference to its member.
    // This happens for every result, including a cancelled dialog.
    if (SearchedFolder)
        *SearchedFolder = form->SearchedFolder();
    return result;
}
