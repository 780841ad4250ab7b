#pragma once
// The export dialog: the target folder with the space the export needs and the space free there.
// The export button is enabled only for a folder with room enough; a folder that holds something
// asks first, one that cannot be made keeps the dialog open.
#include "platform/vcl/Forms.h"

#include <QString>
#include <cstdint>
#include <functional>

class TButton;
class TEdit;
class TLabel;

class TFormPrjExport : public TForm
{
public:
    explicit TFormPrjExport(TComponent *AOwner);
    ~TFormPrjExport() override;

    TLabel *LabelTitle = nullptr;
    TLabel *LabelInfo1 = nullptr;
    TLabel *LabelInfoNeedSize = nullptr;
    TLabel *LabelToolSize = nullptr;
    TLabel *LabelInfoAvailableSize = nullptr;
    TLabel *LabelFreeSize = nullptr;
    TLabel *LabelExportPath = nullptr;
    TEdit *EditPath = nullptr;
    TButton *ButtonPath = nullptr;
    TButton *ButtonExport = nullptr;
    TButton *ButtonCancel = nullptr;

    // Bytes free for the user on the volume of the chosen folder (0 when unknown).
    int64_t FreeAvailable = 0;
    // Bytes the export needs; set by the caller before the folder.
    int64_t NeedSize = 0;
    // The bytes free on the volume of a folder; the default asks the file system.
    std::function<int64_t(const QString &Folder)> FreeSpace;

    void EditPathChange(TObject *Sender);
    void ButtonPathClick(TObject *Sender);
    void ButtonExportClick(TObject *Sender);

private:
    void FormCreate();
};

// The nearest folder that exists, going up from Path; empty when none does.
QString NearestExistingFolder(const QString &Path);
// A byte count as the dialogs show it.
QString ExportSizeText(int64_t Bytes);
