#include "src/clipeditors/pickers/FormEffectsList.h"

#include "src/clipeditors/pickers/PickerForm.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/DrawText.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Registry.h"
#include "src/effects/ImageEffect.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QIcon>
#include <QStyle>

namespace
{

const QString ShowAddEffectQueryValue = QStringLiteral("ShowAddEffectQuery");

uint8_t Mix(uint8_t From, uint8_t To, int32_t Step, int32_t Steps)
{
    return uint8_t(From + (int32_t(To) - int32_t(From)) * Step / Steps);
}

} // namespace

QStringList EffectsListItems()
{
    return {QStringLiteral("eftGrayScaleEffect"),     QStringLiteral("eftSepiaEffect"),
            QStringLiteral("eftNegativeEffect"),      QStringLiteral("eftMonochromeEffect"),
            QStringLiteral("eftEmbossEffect"),        QStringLiteral("eftPixelizedEffect"),
            QStringLiteral("eftLightnessEffect"),     QStringLiteral("eftDarknessEffect"),
            QStringLiteral("eftJitterEffect"),        QStringLiteral("eftAdditiveNoiseEffect"),
            QStringLiteral("eftRotateChannelEffect"), QStringLiteral("eftHSLCorrectEffect"),
            QStringLiteral("eftCurvesEffect"),        QStringLiteral("eftToningEffect"),
            QStringLiteral("eftNewCoolMaskEffect"),   QStringLiteral("eftNewCoolLightEffect"),
            QStringLiteral("eftVignetteEffect"),      QStringLiteral("eftPhotoNoise_Effect"),
            QStringLiteral("eftBCSHEffect"),          QStringLiteral("eftLevelsEffect"),
            QStringLiteral("eftShakeEffect"),         QStringLiteral("eftVillusEffect"),
            QStringLiteral("eftHorizLineEffect"),     QStringLiteral("eftVertLineEffect")};
}

bool HasVideoOverlayClips(const QString &Folder)
{
    if (Folder.isEmpty() || !QDir(Folder).exists())
        return false;
    QDirIterator it(Folder, {QStringLiteral("*.plvcvdt")}, QDir::Files);
    return it.hasNext();
}

TFormEffectsList::TFormEffectsList(TComponent *AOwner) : TForm(AOwner)
{
    SetUpPickerForm(*this, QStringLiteral("FormEffectsList"), 408, 354, QString::fromUtf16(u"Эффекты"));

    ImageList24x24 = new TImageList(this, 24, 24);
    ImageList24x24->SetName(QStringLiteral("ImageList24x24"));

    PanelButtons = MakePickerButtonBar(*this);
    BtnCancelEditEffect = AddPickerButton(*this, *PanelButtons, QStringLiteral("BtnCancelEditEffect"),
                                          QString::fromUtf16(u"Отмена"), mrCancel, 110, 4);
    BtnCancelEditEffect->SetCancel(true);
    BtnApplyEffect = AddPickerButton(*this, *PanelButtons, QStringLiteral("BtnApplyEffect"),
                                     QString::fromUtf16(u"Добавить"), mrOk, 110, 4);
    BtnApplyEffect->Font().Style.Include(fsBold);
    BtnApplyEffect->FontChanged();
    BtnApplyEffect->SetDefault(true);
    ShowPickerButtonIcon(*BtnApplyEffect, *ImageList24x24, true);
    ShowPickerButtonIcon(*BtnCancelEditEffect, *ImageList24x24, false);

    auto *list = new TsListBox(this);
    ListBoxEffects = list;
    ListBoxEffects->SetName(QStringLiteral("ListBoxEffects"));
    ListBoxEffects->SetParent(this);
    ListBoxEffects->SetAlign(alClient);
    ListBoxEffects->SetColor(clWhite);
    ListBoxEffects->SetStyle(lbOwnerDrawFixed);
    ListBoxEffects->SetItemHeight(22);
    ListBoxEffects->OnDrawItem = [this](TWinControl *, int32_t Index, const TRect &Rect,
                                        TOwnerDrawState State) {
        ListBoxEffectsDrawItem(Index, Rect, State.Contains(odSelected));
    };
    ListBoxEffects->OnDblClick = [this](TObject *) {
        if (ListBoxEffects->ItemIndex() >= 0)
            SetModalResult(mrOk);
    };

    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    DoCreate();
}

TFormEffectsList::~TFormEffectsList()
{
    DoDestroy();
}

void TFormEffectsList::FormCreate(TObject *)
{
    TranslateForm(this, QString());
    ListBoxEffects->Items().Clear();
    const QStringList items = EffectsListItems();
    for (const QString &item : items)
        ListBoxEffects->Items().Add(item);
    if (HasVideoOverlayClips(AppDataFolder.isEmpty() ? QString() : AppDataFolder + QStringLiteral("VEff/")))
        ListBoxEffects->Items().Add(QStringLiteral("eftVideoOverlayEffect"));
    ListBoxEffects->SetItemIndex(0);
}

QString TFormEffectsList::SelectedEffectName() const
{
    const int32_t index = ListBoxEffects->ItemIndex();
    if (index < 0 || index >= ListBoxEffects->Count())
        return {};
    return ListBoxEffects->Items().Get(index);
}

void TFormEffectsList::ListBoxEffectsDrawItem(int32_t Index, const TRect &Rect, bool Selected)
{
    if (Index < 0 || Index >= ListBoxEffects->Count())
        return;
    TCanvas &canvas = *ListBoxEffects->Canvas();
    canvas.Font() = ListBoxEffects->Font();
    canvas.Font().Size = 10;
    canvas.Brush().Style = bsSolid;
    if (Selected) {
        // Light blue at the top to a deeper blue at the bottom.
        const int32_t rows = std::max(1, Rect.Height() - 1);
        for (int32_t y = 0; y < Rect.Height(); ++y) {
            canvas.Brush().Color = RGB(Mix(144, 82, y, rows), Mix(232, 162, y, rows), Mix(255, 245, y, rows));
            canvas.FillRect(TRect{Rect.Left, Rect.Top + y, Rect.Right, Rect.Top + y + 1});
        }
    } else {
        canvas.Brush().Color = clWhite;
        canvas.FillRect(Rect);
    }
    canvas.Font().Color = clBlack;
    canvas.Brush().Style = bsClear;
    const QString text = EffectTypeToName(EffectTypeFromName(ListBoxEffects->Items().Get(Index)));
    DrawTextEx(canvas, text, TRect{Rect.Left + 5, Rect.Top, Rect.Right, Rect.Bottom},
               DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

TFormAddEffectQuery::TFormAddEffectQuery(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormAddEffectQuery"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(577);
    SetClientHeight(161);
    SetCaption(QString::fromUtf16(u"Добавление эффекта"));

    ImageList24x24 = new TImageList(this, 24, 24);
    ImageList24x24->SetName(QStringLiteral("ImageList24x24"));

    ImageInfo = new TImage(this);
    ImageInfo->SetName(QStringLiteral("ImageInfo"));
    ImageInfo->SetParent(this);
    ImageInfo->SetBounds(12, 12, 48, 48);
    ImageInfo->SetStretch(true);
    ImageInfo->SetPicture(
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48).toImage());

    LabelInfo = new TsLabel(this);
    LabelInfo->SetName(QStringLiteral("LabelInfo"));
    LabelInfo->SetParent(this);
    LabelInfo->SetAutoSize(false);
    LabelInfo->SetWordWrap(true);
    LabelInfo->SetBounds(72, 12, 577 - 72 - 12, 56);
    LabelInfo->SetCaption(QString::fromUtf16(u"При применении большого количества эффектов может произойти "
                                             u"существенное снижение скорости конвертации."));

    CheckBoxNoShow = new TsCheckBox(this);
    CheckBoxNoShow->SetName(QStringLiteral("CheckBoxNoShow"));
    CheckBoxNoShow->SetParent(this);
    CheckBoxNoShow->SetBounds(72, 76, 577 - 72 - 12, 22);
    CheckBoxNoShow->SetCaption(QString::fromUtf16(u"Больше не показывать данное сообщение"));

    ButtonBuy = new TsBitBtn(this);
    ButtonBuy->SetName(QStringLiteral("ButtonBuy"));
    ButtonBuy->SetParent(this);
    ButtonBuy->SetBounds(577 - 12 - 110 - 8 - 150, 161 - 12 - 32, 150, 32);
    ButtonBuy->SetCaption(QString::fromUtf16(u"Добавить эффект"));
    ButtonBuy->SetDefault(true);
    ButtonBuy->SetModalResult(mrOk);
    ShowPickerButtonIcon(*ButtonBuy, *ImageList24x24, true);

    ButtonCancel = new TsBitBtn(this);
    ButtonCancel->SetName(QStringLiteral("ButtonCancel"));
    ButtonCancel->SetParent(this);
    ButtonCancel->SetBounds(577 - 12 - 110, 161 - 12 - 32, 110, 32);
    ButtonCancel->SetCaption(QString::fromUtf16(u"Отмена"));
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);

    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    DoCreate();
}

TFormAddEffectQuery::~TFormAddEffectQuery()
{
    DoDestroy();
}

void TFormAddEffectQuery::FormCreate(TObject *)
{
    TranslateForm(this, QString());
}

void TFormAddEffectQuery::FormClose(TObject *, TCloseAction &)
{
    if (!CheckBoxNoShow->Checked())
        return;
    try {
        TRegistry reg;
        if (OpenSettingsKey(&reg))
            reg.WriteBool(ShowAddEffectQueryValue, false);
    } catch (...) {
        LogSwallowedException("TFormAddEffectQuery.FormClose");
    }
}

bool AddEffectQueryEnabled()
{
    try {
        TRegistry reg;
        if (OpenSettingsKey(&reg) && reg.ValueExists(ShowAddEffectQueryValue))
            return reg.ReadBool(ShowAddEffectQueryValue);
    } catch (...) {
        // A value of another type: ask, as when it is absent.
        LogSwallowedException("AddEffectQueryEnabled");
    }
    return true;
}

bool ShowAddEffectQuery()
{
    if (!AddEffectQueryEnabled())
        return true;
    // Modal without an owner it stays over the active form.
    TFormAddEffectQuery form(nullptr);
    return form.ShowModal() == mrOk;
}
