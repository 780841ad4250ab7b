#pragma once
// The question asked while a project loads and names media files that no longer exist: find them
// elsewhere (one file, or a folder that holds several), ignore them, or cancel loading.
#include "platform/vcl/Forms.h"

#include <QString>

#include <cstdint>
#include <vector>

class TImage;
class TImageList;
class TMissingFileList;
class TOpenDialog;
class TsBitBtn;
class TsLabel;
class TsListBox;
class TsPanel;

class TFormFileNotFound : public TForm
{
public:
    explicit TFormFileNotFound(TComponent *AOwner);
    ~TFormFileNotFound() override;

    // The files the dialog works on; the list must outlive the dialog. Found files are relinked in
    // it, the rest stay marked missing.
    void SetFiles(TMissingFileList *Files);
    // Where the choosers start when a missing file's own folder is gone (the project's folder).
    void SetStartFolder(const QString &Folder) { FStartFolder = Folder; }
    // The last folder the user searched, or the folder of the file the user chose; empty when none.
    const QString &SearchedFolder() const { return FSearchedFolder; }
    // Refills the list of files still missing and names the selected one in the message.
    void UpdateFiles();

    void FormCreate(TObject *Sender);
    void ButtonFindClick(TObject *Sender);
    void ButtonFindFolderClick(TObject *Sender);

    TsLabel *LabelInfo = nullptr;
    TImage *ImageInfo = nullptr;
    TsListBox *ListFiles = nullptr;
    TsPanel *PanelButtons = nullptr;
    TsBitBtn *ButtonCancel = nullptr;
    TsBitBtn *ButtonIgnore = nullptr;
    TsBitBtn *ButtonFind = nullptr;
    TsBitBtn *ButtonFindFolder = nullptr;
    TImageList *ImageList24x24 = nullptr;
    TOpenDialog *OpenDialog = nullptr;

    // The missing path shown; the chosen path after a successful search.
    QString FFileName;

private:
    // Index in FFiles of the file the message names; -1 when none is missing.
    int32_t CurrentIndex() const;
    void FilesFound();
    // Names the selected file in the message.
    void ShowCurrent();

    TMissingFileList *FFiles = nullptr;
    std::vector<int32_t> FRows;
    QString FStartFolder;
    QString FSearchedFolder;
};

// Asks about one missing file. Returns mrOk (FileName replaced by the chosen path), mrAbort (stop
// loading), mrIgnore, or mrCancel when the window was closed. The choosers start in StartFolder when
// the file's own folder is gone; SearchedFolder, when given, receives the folder the user searched or
// the chosen file's folder.
int32_t ShowFileNotFound(QString &FileName, const QString &StartFolder = QString(),
                         QString *SearchedFolder = nullptr);
// Asks once about every missing file of Files; the same results, mrOk once none is missing. Files
// not found keep their stored paths and stay marked missing.
int32_t ShowFilesNotFound(TMissingFileList &Files, const QString &StartFolder = QString(),
                          QString *SearchedFolder = nullptr);
