#include "src/clipeditors/pickers/FormImageBrowser.h"

#include "src/clipeditors/pickers/PickerForm.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyle>

TImageBrowserLayout ImageBrowserLayout(int32_t ViewWidth, int32_t ScrollBarWidth, int32_t ThumbWidth)
{
    const int32_t usable = ViewWidth - ScrollBarWidth - 4;
    const int32_t columns = ThumbWidth > 0 ? usable / ThumbWidth : 0;
    if (columns < 1)
        return {0, 1};
    return {(usable % ThumbWidth) / (columns + 1), 0};
}

QString TextureCategoryCaption(const QString &Folder)
{
    if (Folder == QLatin1String("All"))
        return CAPTION_TEXTURE_DLG_ITEM_ALL;
    if (Folder == QLatin1String("Classic"))
        return CAPTION_TEXTURE_DLG_ITEM_CLASSIC;
    return Folder;
}

bool RunningUnderDebugger()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (int32_t i = 0; i < 64 && !status.atEnd(); ++i) {
        const QByteArray line = status.readLine(256);
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

TFormImageBrowser::TFormImageBrowser(TComponent *AOwner)
    : TForm(AOwner), FStaBox(std::make_unique<TStringList>())
{
    SetUpPickerForm(*this, QStringLiteral("FormImageBrowser"), 665, 433,
                    QString::fromUtf16(u"Каталог изображений"));

    PanelButtons = MakePickerButtonBar(*this);
    BtnCancel = AddPickerButton(*this, *PanelButtons, QStringLiteral("BtnCancel"),
                                QString::fromUtf16(u"Отмена"), mrCancel, 100, 8);
    BtnCancel->SetCancel(true);
    BtnOk =
        AddPickerButton(*this, *PanelButtons, QStringLiteral("BtnOk"), QStringLiteral("OK"), mrOk, 100, 4);
    BtnOk->SetDefault(true);

    PuBox = new TsListBox(this);
    PuBox->SetName(QStringLiteral("PuBox"));
    PuBox->SetParent(this);
    PuBox->SetWidth(146);
    PuBox->SetAlign(alLeft);
    PuBox->SetItemHeight(18);
    PuBox->OnClick = [this](TObject *Sender) { StaBoxClick(Sender); };

    TempView = new TImageEnMView(this);
    TempView->SetName(QStringLiteral("TempView"));
    TempView->SetParent(this);
    TempView->SetAlign(alClient);
    TempView->SetThumbWidth(150);
    TempView->SetThumbHeight(100);
    TempView->SetHorizBorder(10);
    TempView->SetVertBorder(4);
    TempView->SetSelectionWidth(3);
    TempView->SetSelectionColor(RGB(51, 173, 214));
    TempView->SetColor(clWhite);
    TempView->SetThumbnailsBackground(clWhite);
    TempView->SetTextHeight(0);
    TempView->OnDblClick = [this](TObject *) {
        if (TempView->SelectedImage() >= 0)
            SetModalResult(mrOk);
    };

    OnResize = [this](TObject *Sender) { FormResize(Sender); };
    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    DoCreate();
}

TFormImageBrowser::~TFormImageBrowser()
{
    DoDestroy();
}

void TFormImageBrowser::FormCreate(TObject *Sender)
{
    TranslateForm(this, QString());
    FormResize(Sender);
}

QString TFormImageBrowser::PathByParam() const
{
    switch (LoadFromParam) {
    case 0:
        return QStringLiteral("Data/EffTextures/NewMask/");
    case 1:
        return QStringLiteral("Data/EffTextures/Sunlight/");
    case 2:
        return QStringLiteral("Data/EffTextures/Toning/");
    default:
        return QStringLiteral("Data/EffTextures/");
    }
}

void TFormImageBrowser::FillCatalog()
{
    SelectCat = 0;
    FStaBox->Clear();
    PuBox->Clear();
    // Category folders only: plain files beside them are no category.
    const QStringList folders =
        QDir(ProgramFolder + PathByParam())
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &folder : folders)
        if (folder.size() > 2)
            FStaBox->Add(folder);
    TempView->SoftShadow.Enabled = !RunningUnderDebugger();
    PuBox->SetVisible(LoadFromParam != 0 && LoadFromParam != 1);

    QString held;
    if (!SelectImage.isEmpty()) {
        const QString path = QString(SelectImage).replace(u'\\', u'/');
        held = QFileInfo(path).dir().dirName();
    }
    for (int32_t k = 0; k < FStaBox->Count(); ++k) {
        const QString folder = FStaBox->Strings(k);
        if (!held.isEmpty() && folder == held)
            SelectCat = k;
        PuBox->Items().Add(TextureCategoryCaption(folder));
    }
    if (PuBox->Count() == 0) {
        TempView->Clear();
        return;
    }
    PuBox->SetItemIndex(SelectImage.isEmpty() ? 0 : SelectCat);
    StaBoxClick(PuBox);
}

void TFormImageBrowser::StaBoxClick(TObject *)
{
    TempView->Clear();
    const int32_t cat = PuBox->ItemIndex();
    if (cat < 0 || cat >= FStaBox->Count())
        return;
    TempView->LockUpdate();
    TempView->FillFromDirectory(ProgramFolder + PathByParam() + FStaBox->Strings(cat));
    const QString chosen = QFileInfo(QString(SelectImage).replace(u'\\', u'/')).fileName();
    int32_t found = -1;
    for (int32_t i = 0; i < TempView->ImageCount(); ++i) {
        if (found < 0 && cat == SelectCat && !chosen.isEmpty() && TempView->ImageBottomText(i) == chosen)
            found = i;
        TempView->SetImageBottomText(i, QString());
    }
    TempView->UnlockUpdate();
    if (TempView->ImageCount() > 0) {
        TempView->SetSelectedImage(found >= 0 ? found : 0);
        TempView->ScrollToImage(TempView->SelectedImage());
    }
    FormResize(this);
}

void TFormImageBrowser::FormResize(TObject *)
{
    const int32_t bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const TImageBrowserLayout layout = ImageBrowserLayout(TempView->Width(), bar, TempView->ThumbWidth());
    TempView->SetHorizBorder(layout.HorizBorder);
    TempView->SetGridWidth(layout.GridWidth);
}

QString TFormImageBrowser::SelectedFileName() const
{
    return TempView->ImageFileName(TempView->SelectedImage());
}
