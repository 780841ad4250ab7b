/*
 * Builds two windows in code: a translucent black overlay that covers another form, and a small
 * information dialog. ShowFormShadow and HideFormShadow keep at most one overlay, held in a global
 * pointer, and the overlay refills its picture with an even alpha whenever it is activated or
 * resized. The dialog is run modally by its opener, which may change its labels first. Both
 * constructors set their event handlers and create their controls before calling DoCreate, because
 * the create handler works on the finished form.
 */
#include "src/export/VideoWizardSideForms.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/Image32.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProductInfo.h"

#include <algorithm>

// Null while no overlay is up; HideFormShadow deletes the form it points to.
TFormShadow *FormShadow = nullptr;
TFormVideoWizardCodecs *FormVideoWizardCodecs = nullptr;

// ---------------------------------------------------------------------------------------------
// Overlay

TFormShadow::TFormShadow(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormShadow"));
    SetBorderStyle(bsNone);
    SetTranslucent(true);
    // The overlay appears without taking the focus from the window that has it.
    SetShowWithoutActivation(true);
    SetColor(clBlack);

    Image32 = new TImage32(this);
    Image32->SetName(QStringLiteral("Image32"));
    Image32->SetParent(this);
    Image32->SetAlign(alClient);
    Image32->SetColor(clBlack);
    Image32->SetScaleMode(smNormal);
    // Blending makes the bitmap's alpha count; an opaque copy would ignore it.
    Image32->Bitmap().SetDrawMode(dmBlend);
    // No background under the picture: the window shows the picture's alpha alone.
    TPaintStages &stages = Image32->PaintStages();
    for (int32_t i = 0; i < stages.Count(); ++i)
        if (stages[i].Stage == PST_CLEAR_BACKGND)
            stages[i].Stage = PST_CUSTOM;

    // Assigned ahead of DoCreate, which fires OnCreate; set later, FormCreate would not run.
    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    OnActivate = [this](TObject *Sender) { FormActivate(Sender); };
    OnResize = [this](TObject *Sender) { FormResize(Sender); };
    DoCreate();
}

TFormShadow::~TFormShadow()
{
    DoDestroy();
}

// Starts over the owner, cut to the work area of the owner's monitor: a form 2000 wide on a work
// area of 1920 gives 1920. An owner that is no form leaves the size alone. ShowFormShadow sets the
// full bounds afterwards.
void TFormShadow::FormCreate(TObject *)
{
    TranslateForm(this, QString());
    if (auto *owner = dynamic_cast<TCustomForm *>(Owner())) {
        const TRect work = Screen->MonitorFromWindow(owner->Handle()).WorkareaRect;
        SetBounds(owner->Left(), owner->Top(), std::min(owner->Width(), work.Width()),
                  std::min(owner->Height(), work.Height()));
    }
}

void TFormShadow::FormActivate(TObject *)
{
    PaintImage32();
}

void TFormShadow::FormResize(TObject *)
{
    PaintImage32();
}

void TFormShadow::PaintImage32()
{
    TBitmap32 &bitmap = Image32->Bitmap();
    // At least one pixel each way, so a window with no area still has a valid bitmap.
    bitmap.SetSize(std::max(Image32->Width(), 1), std::max(Image32->Height(), 1));
    bitmap.Clear(0);
    // Comes after Clear, which sets alpha to 0 along with the colour; the result is black at
    // ShadowAlpha throughout.
    bitmap.ResetAlpha(ShadowAlpha);
    Image32->Invalidate();
}

void TFormShadow::Paint()
{
    // Nothing of the window itself: the picture above covers it.
}

void ShowFormShadow(TCustomForm *Form)
{
    // Returns before the old overlay is touched, so a null or minimized form leaves an existing
    // one up.
    if (!Form || Form->WindowState() == wsMinimized)
        return;
    HideFormShadow();
    // Raised first, so that the overlay shown afterwards lies above the form.
    Form->BringToFront();
    FormShadow = new TFormShadow(Form);
    FormShadow->SetBounds(Form->Left(), Form->Top(), Form->Width(), Form->Height());
    FormShadow->PaintImage32();
    FormShadow->Show();
}

void HideFormShadow()
{
    if (!FormShadow)
        return;
    TFormShadow *shadow = FormShadow;
    // Cleared before Close, so a call to HideFormShadow made during closing finds nothing and the
    // form is deleted once.
    FormShadow = nullptr;
    shadow->Close();
    delete shadow;
}

// ---------------------------------------------------------------------------------------------
// Information dialog

TFormVideoWizardCodecs::TFormVideoWizardCodecs(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormVideoWizardCodecs"));
    SetCaption(QString::fromUtf16(u"Информация"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetColor(clWhite);
    Font().Name = QStringLiteral("Tahoma");
    Font().Height = 13;
    FontChanged();
    SetClientWidth(484);
    SetClientHeight(202);

    PanelBottom = new TsPanel(this);
    PanelBottom->SetName(QStringLiteral("PanelBottom"));
    PanelBottom->SetParent(this);
    PanelBottom->SetBevelOuter(bvNone);
    PanelBottom->SetShowCaption(false);
    PanelBottom->SetHeight(56);
    PanelBottom->SetAlign(alBottom);
    ButtonCloseBottom2 = new TsSpeedButton(this);
    ButtonCloseBottom2->SetName(QStringLiteral("ButtonCloseBottom2"));
    ButtonCloseBottom2->SetParent(PanelBottom);
    ButtonCloseBottom2->SetCaption(QString::fromUtf16(u"ЗАКРЫТЬ"));
    // Left edge 484 - 166 = 318 and width 150 put the right edge at 468, 16 short of the client
    // width.
    ButtonCloseBottom2->SetBounds(484 - 166, 10, 150, 36);
    ButtonCloseBottom2->OnClick = [this](TObject *) { SetModalResult(mrCancel); };

    BevelBottom = new TBevel(this);
    BevelBottom->SetName(QStringLiteral("BevelBottom"));
    BevelBottom->SetParent(this);
    BevelBottom->SetShape(bsTopLine);
    BevelBottom->SetHeight(2);
    BevelBottom->SetAlign(alBottom);

    ImageInfo = new TImage(this);
    ImageInfo->SetName(QStringLiteral("ImageInfo"));
    ImageInfo->SetParent(this);
    ImageInfo->SetBounds(16, 24, 48, 48);
    QImage info(48, 48, QImage::Format_ARGB32);
    info.fill(Qt::transparent);
    // Draws the icon pixel by pixel: a blue disc of radius 22 around 23.5, the middle of pixels 0
    // to 47, with a white "i" in columns 21 to 26. Its dot takes rows 10 to 15 and its stem rows
    // 19 to 37; pixels outside the disc stay transparent.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if ((x - 23.5) * (x - 23.5) + (y - 23.5) * (y - 23.5) <= 22.0 * 22.0)
                info.setPixel(x, y,
                              (x >= 21 && x <= 26 && ((y >= 10 && y <= 15) || (y >= 19 && y <= 37)))
                                  ? 0xFFFFFFFF
                                  : 0xFF2F80ED);
    ImageInfo->SetPicture(info);

    LabelText = new TsLabel(this);
    LabelText->SetName(QStringLiteral("LabelText"));
    LabelText->SetParent(this);
    LabelText->SetWordWrap(true);
    LabelText->SetLayout(tlCenter);
    LabelText->SetBounds(80, 12, 388, 100);
    // The default text, about codecs; ShowInfoDialog replaces it when asked about borders.
    LabelText->SetCaption(
        QString::fromUtf16(u"Если созданный видеофайл не открывается, то, скорее всего,\r\n"
                           u"в Вашей системе не установлены нужные мультимедийные пакеты.\r\n"
                           u"Установите их средствами своей системы; подробности\r\n"
                           u"на сайте программы."));

    LabelDownload = new TsLabel(this);
    LabelDownload->SetName(QStringLiteral("LabelDownload"));
    LabelDownload->SetParent(this);
    LabelDownload->SetCaption(QString::fromUtf16(u"Как установить"));
    LabelDownload->SetCursor(crHandPoint);
    // TColor keeps blue in the high byte, so this is the same blue as the icon's 0xFF2F80ED.
    LabelDownload->Font().Color = TColor(0xED802F);
    LabelDownload->Font().Style.Include(fsUnderline);
    LabelDownload->FontChanged();
    LabelDownload->SetBounds(80, 118, 200, 18);
    LabelDownload->OnClick = [this](TObject *Sender) { LabelDownloadClick(Sender); };

    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    // Runs last, so that TranslateForm finds the labels and the button already in place.
    DoCreate();
}

TFormVideoWizardCodecs::~TFormVideoWizardCodecs()
{
    DoDestroy();
}

void TFormVideoWizardCodecs::FormCreate(TObject *)
{
    TranslateForm(this, QStringLiteral("VERSION240"));
}

void TFormVideoWizardCodecs::LabelDownloadClick(TObject *)
{
    ShellOpen(CodecsUrl);
}
