#include "src/sharedforms/FormSavePreset.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/tracking/SystemInformationTracking.h"

#include <QFileInfo>

TFormSavePreset *FormSavePreset = nullptr;

QString FreeUserPresetFile(const QString &Folder, const QString &Prefix, uint64_t Tick)
{
    QString file;
    for (;; ++Tick) {
        file = Folder + Prefix + QString::number(Tick) + QStringLiteral(".eff");
        if (!QFileInfo::exists(file))
            return file;
    }
}

TFormSavePreset::TFormSavePreset(TComponent *AOwner, TVideoEffectsManager *Stack)
    : TForm(AOwner), FStack(Stack)
{
    SetName(QStringLiteral("FormSavePreset"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(503);
    SetClientHeight(143);
    SetCaption(QStringLiteral("Сохранение пресета"));
    sPanel1 = new TPanel(this);
    sPanel1->SetName(QStringLiteral("sPanel1"));
    sPanel1->SetParent(this);
    sPanel1->SetBevelOuter(bvNone);
    sPanel1->SetBounds(16, 24, 471, 32);
    LabelName = new TLabel(this);
    LabelName->SetName(QStringLiteral("LabelName"));
    LabelName->SetParent(sPanel1);
    LabelName->SetCaption(QStringLiteral("Введите имя пресета:"));
    LabelName->SetBounds(0, 8, 150, 17);
    EditPresetName = new TEdit(this);
    EditPresetName->SetName(QStringLiteral("EditPresetName"));
    EditPresetName->SetParent(sPanel1);
    EditPresetName->SetBounds(160, 4, 311, 25);
    BtnSave = new TButton(this);
    BtnSave->SetName(QStringLiteral("BtnSave"));
    BtnSave->SetParent(this);
    BtnSave->SetCaption(QStringLiteral("Сохранить"));
    BtnSave->SetBounds(272, 96, 105, 30);
    BtnSave->SetDefault(true);
    BtnSave->SetModalResult(mrOk);
    BtnSave->OnClick = [this](TObject *Sender) { BtnSaveClick(Sender); };
    BtnCancel = new TButton(this);
    BtnCancel->SetName(QStringLiteral("BtnCancel"));
    BtnCancel->SetParent(this);
    BtnCancel->SetCaption(QStringLiteral("Отмена"));
    BtnCancel->SetBounds(382, 96, 105, 30);
    BtnCancel->SetCancel(true);
    BtnCancel->SetModalResult(mrCancel);
    // What the user types first is the name: a space must not press a button.
    OnShow = [this](TObject *) {
        try {
            if (EditPresetName->CanFocus())
                EditPresetName->SetFocus();
        } catch (...) {
            LogSwallowedException("TFormSavePreset::FormShow");
        }
    };
    FormCreate(this);
    DoCreate();
}

TFormSavePreset::~TFormSavePreset()
{
    if (FormSavePreset == this)
        FormSavePreset = nullptr;
    DoDestroy();
}

void TFormSavePreset::FormCreate(TObject *)
{
    TranslateForm(this, QString());
}

void TFormSavePreset::BtnSaveClick(TObject *)
{
    const QString name = EditPresetName->Text();
    if (name.trimmed().isEmpty()) {
        ShowMessageBox(MSG_NOT_ENTER_PRESET_NAME, MB_ICONINFORMATION);
        SetModalResult(mrNone);
        return;
    }
    if (FStack == nullptr)
        return;
    const QString user = IncludeTrailingPathDelimiter(AppDataFolder);
    ForceDirectories(user + QStringLiteral("UserPresets"));
    const QString file = FreeUserPresetFile(user + QStringLiteral("UserPresets/"),
                                            GetSystemVolumeSerialHash(), GetTickCount64());
    FStack->SavePresetToFile(file);
    TStringList names;
    const QString namesFile = user + QStringLiteral("UserNames.dat");
    if (QFileInfo::exists(namesFile))
        names.LoadFromFile(namesFile, TEncoding::UTF8);
    names.Add(QFileInfo(file).completeBaseName() + u'=' + name);
    names.SaveToFile(namesFile, TEncoding::UTF8);
    FSavedFile = file;
    SetModalResult(mrOk);
}
