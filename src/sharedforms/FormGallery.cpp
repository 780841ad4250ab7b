#include "src/sharedforms/FormGallery.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/WindowPlacement.h"
#include "src/project/layers/EditorUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace
{

const QString TexturesFolder = QStringLiteral("Data/Textures");
const QString MasksFolder = QStringLiteral("Resources/Masks");
constexpr int32_t ButtonWidth = 100;
constexpr int32_t ButtonHeight = 28;
constexpr int32_t BottomHeight = 44;

TButton *NewButton(TFormGallery *Form, TWinControl *Parent, const char *Name, const char16_t *Caption)
{
    auto *b = new TButton(Form);
    b->SetName(QString::fromLatin1(Name));
    b->SetParent(Parent);
    b->SetCaption(QString::fromUtf16(Caption));
    return b;
}

} // namespace

TGalleryGrid GalleryGridLayout(int32_t ClientWidth, int32_t ScrollBarWidth, int32_t ThumbWidth)
{
    const int32_t w = ClientWidth - ScrollBarWidth;
    const int32_t columns = ThumbWidth > 0 && w > 0 ? w / ThumbWidth : 0;
    if (columns <= 0)
        return {0, 1};
    return {(w % ThumbWidth) / (columns + 1), -1};
}

TFormGallery::TFormGallery(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormGallery"));
    SetCaption(QString::fromUtf16(u"Выбор изображения"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(628);
    SetClientHeight(382);

    auto *bottom = new TPanel(this);
    bottom->SetName(QStringLiteral("PanelButtons"));
    bottom->SetParent(this);
    bottom->SetShowCaption(false);
    bottom->SetBevelOuter(bvNone);
    bottom->SetHeight(BottomHeight);
    bottom->SetAlign(alBottom);
    PanelBrowser = new TPanel(this);
    PanelBrowser->SetName(QStringLiteral("PanelBrowser"));
    PanelBrowser->SetParent(this);
    PanelBrowser->SetShowCaption(false);
    PanelBrowser->SetBevelOuter(bvNone);
    PanelBrowser->SetAlign(alClient);
    BrowserGallery = new TImageEnMView(this);
    BrowserGallery->SetName(QStringLiteral("BrowserGallery"));
    BrowserGallery->SetParent(PanelBrowser);
    BrowserGallery->SetAlign(alClient);

    const int32_t top = (BottomHeight - ButtonHeight) / 2;
    ButtonOpenFile = NewButton(this, bottom, "ButtonOpenFile", u"Выбрать другой файл");
    ButtonOpenFile->SetBounds(8, top, ButtonWidth, ButtonHeight);
    ButtonOpenFile->SetVisible(false);
    ButtonCancel = NewButton(this, bottom, "ButtonCancel", u"Отмена");
    ButtonCancel->SetBounds(ClientWidth() - 8 - ButtonWidth, top, ButtonWidth, ButtonHeight);
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);
    ButtonOK = NewButton(this, bottom, "ButtonOK", u"OK");
    ButtonOK->SetBounds(ButtonCancel->Left() - 8 - ButtonWidth, top, ButtonWidth, ButtonHeight);
    ButtonOK->SetDefault(true);
    ButtonOK->SetModalResult(mrOk);

    OpenPictureDialog = new TOpenDialog(this);
    OpenPictureDialog->DefaultExt = QStringLiteral("jpg");
    OpenPictureDialog->Filter = QStringLiteral("Pictures|*.jpg;*.jpeg;*.png;*.bmp;*.gif");
    OpenPictureDialog->Options = {ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing};

    ButtonOK->OnClick = [this](TObject *Sender) { ButtonOKClick(Sender); };
    ButtonOpenFile->OnClick = [this](TObject *Sender) { ButtonOpenFileClick(Sender); };
    BrowserGallery->OnDblClick = [this](TObject *Sender) { BrowserGalleryDblClick(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
    OnResize = [this](TObject *Sender) { FormResize(Sender); };

    TranslateForm(this, QString());
    ButtonOpenFile->SetWidth(
        QFontMetrics(ButtonOpenFile->Widget()->font()).horizontalAdvance(ButtonOpenFile->Caption()) + 72);
    GalleryFolderName = TexturesFolder;
    BrowserGallery->SetTextHeight(0);
    BrowserGallery->SoftShadow.Enabled = true;
    fGelleryTexturesCaption = Caption();
    DoCreate();
}

TFormGallery::~TFormGallery()
{
    DoDestroy();
}

void TFormGallery::SetMode(TGalleryMode Value)
{
    if (Value == fMode)
        return;
    fMode = Value;
    if (fMode == gmMasks) {
        GalleryFolderName = MasksFolder;
        SetCaption(ReadLangString(QStringLiteral("VERSION180"), QStringLiteral("CAPTION_GALLERY_MASKS"),
                                  QString::fromUtf16(u"Галерея масок")));
        // Masks show flat, without a visible shadow.
        BrowserGallery->SoftShadow.ShadowColor = BrowserGallery->ThumbnailsBackground();
        BrowserGallery->SoftShadow.Intensity = 0;
    } else {
        GalleryFolderName = TexturesFolder;
        SetCaption(fGelleryTexturesCaption);
    }
}

void TFormGallery::FillBrowser()
{
    BrowserGallery->LockUpdate();
    BrowserGallery->Clear();
    const QDir folder(ProgramFolder + GalleryFolderName + QLatin1Char('/'));
    static const QStringList pictures = {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                         QStringLiteral("*.png"), QStringLiteral("*.bmp"),
                                         QStringLiteral("*.gif")};
    QFileInfoList files = folder.entryInfoList(pictures, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (fMode == gmMasks)
        std::stable_sort(files.begin(), files.end(), [](const QFileInfo &A, const QFileInfo &B) {
            return CompareNaturalText(A.fileName(), B.fileName(), false) < 0;
        });
    for (const QFileInfo &file : files)
        BrowserGallery->AppendImage(file.absoluteFilePath());
    BrowserGallery->UnlockUpdate();
}

void TFormGallery::FormShow(TObject *)
{
    FillBrowser();
    BrowserGallery->Deselect();
    BrowserGallery->SetViewY(0);
    FormResize(this);
    Preselect();
}

void TFormGallery::Preselect()
{
    if (GalleryFile.isEmpty()) {
        BrowserGallery->Deselect();
        return;
    }
    const QString wanted = QFileInfo(GalleryFile).fileName();
    for (int32_t i = 0; i < BrowserGallery->ImageCount(); ++i) {
        if (QFileInfo(BrowserGallery->ImageFileName(i)).fileName().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        BrowserGallery->SetSelectedImage(i);
        // The whole thumbnail in view, moving the view no further than needed.
        const int32_t viewY = BrowserGallery->ViewY();
        const int32_t top = BrowserGallery->ImageY(i) + viewY;
        const int32_t bottom = top + BrowserGallery->ThumbHeight();
        if (bottom > viewY + BrowserGallery->ClientHeight())
            BrowserGallery->SetViewY(bottom - BrowserGallery->ClientHeight());
        else if (top < viewY)
            BrowserGallery->SetViewY(top);
        return;
    }
}

void TFormGallery::FormResize(TObject *)
{
    const TGalleryGrid grid =
        GalleryGridLayout(BrowserGallery->ClientWidth(), SystemVScrollWidth(), BrowserGallery->ThumbWidth());
    BrowserGallery->SetHorizBorder(grid.HorizBorder);
    // The view fits the columns to its width at 0.
    BrowserGallery->SetGridWidth(grid.GridWidth < 0 ? 0 : grid.GridWidth);
}

void TFormGallery::ButtonOKClick(TObject *)
{
    const int32_t selected = BrowserGallery->SelectedImage();
    GalleryFile = selected >= 0 ? BrowserGallery->ImageFileName(selected) : QString();
}

void TFormGallery::BrowserGalleryDblClick(TObject *)
{
    ButtonOK->Click();
}

void TFormGallery::ButtonOpenFileClick(TObject *)
{
    if (!OpenPictureDialog->Execute())
        return;
    GalleryFile = OpenPictureDialog->FileName;
    SetModalResult(mrOk);
}
