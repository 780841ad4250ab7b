#pragma once
// The dialog that saves the current effect stack as one of the user's presets under a typed name:
// the preset file in "UserPresets/" and its name in "UserNames.dat" of the user's data folder.
#include "platform/vcl/Forms.h"

#include <QString>
#include <cstdint>

class TButton;
class TEdit;
class TLabel;
class TPanel;
class TVideoEffectsManager;

class TFormSavePreset : public TForm
{
public:
    // Stack is the effect stack to save; null when the timeline holds no clip (nothing is saved).
    TFormSavePreset(TComponent *AOwner, TVideoEffectsManager *Stack);
    ~TFormSavePreset() override;

    void FormCreate(TObject *Sender);
    void BtnSaveClick(TObject *Sender);

    // The file written by the last save, empty before.
    const QString &SavedFile() const { return FSavedFile; }

    TPanel *sPanel1 = nullptr;
    TLabel *LabelName = nullptr;
    TEdit *EditPresetName = nullptr;
    TButton *BtnSave = nullptr;
    TButton *BtnCancel = nullptr;

private:
    TVideoEffectsManager *FStack;
    QString FSavedFile;
};

// The first free preset file of Folder (ending in "/") for the machine Prefix, counting up from
// Tick: Folder + Prefix + number + ".eff".
QString FreeUserPresetFile(const QString &Folder, const QString &Prefix, uint64_t Tick);

// The dialog while it is open (its caller owns and frees it).
extern TFormSavePreset *FormSavePreset;
