#pragma once
// The two small dialogs the effect preset editor asks before adding an effect: the list of effect
// kinds to pick from, and the question shown before a fourth or later effect, which the user can
// switch off for good.
#include "platform/vcl/Forms.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TButton;
class TCheckBox;
class TImage;
class TImageList;
class TLabel;
class TListBox;
class TPanel;

// The effect kinds the list offers, in its order; the overlay kind is added after them only when
// overlay clips exist.
QStringList EffectsListItems();
// True when Folder holds at least one "*.plvcvdt" overlay clip.
bool HasVideoOverlayClips(const QString &Folder);

class TFormEffectsList : public TForm
{
public:
    explicit TFormEffectsList(TComponent *AOwner);
    ~TFormEffectsList() override;

    void FormCreate(TObject *Sender);
    void ListBoxEffectsDrawItem(int32_t Index, const TRect &Rect, bool Selected);

    // The type name of the chosen line ("eftGrayScaleEffect"); empty when none is chosen.
    QString SelectedEffectName() const;

    TListBox *ListBoxEffects = nullptr;
    TPanel *PanelButtons = nullptr;
    TButton *BtnApplyEffect = nullptr;
    TButton *BtnCancelEditEffect = nullptr;
    TImageList *ImageList24x24 = nullptr;
};

class TFormAddEffectQuery : public TForm
{
public:
    explicit TFormAddEffectQuery(TComponent *AOwner);
    ~TFormAddEffectQuery() override;

    void FormCreate(TObject *Sender);
    // A checked box stops the question, whichever button closed the form.
    void FormClose(TObject *Sender, TCloseAction &Action);

    TImage *ImageInfo = nullptr;
    TLabel *LabelInfo = nullptr;
    TCheckBox *CheckBoxNoShow = nullptr;
    TButton *ButtonBuy = nullptr;
    TButton *ButtonCancel = nullptr;
    TImageList *ImageList24x24 = nullptr;
};

// Asks before an effect is added (the caller asks only with three or more effects applied): true
// when it is to be added. Without asking once the user has switched the question off.
bool ShowAddEffectQuery();
// The stored switch: true (ask) when absent, unreadable or of another type.
bool AddEffectQueryEnabled();
