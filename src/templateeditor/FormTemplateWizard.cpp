/*
 * Puts the editor frame into a window with a bar of buttons and passes the window's events on to
 * it. The constructor builds everything with Apply and Save hidden; FormShow reads the mode from
 * the frame's TypeItem and shows what belongs to it. Apply hands over to the frame and then takes
 * the frame's result as the window's, while saving a template leaves the window's result alone.
 * The global FormTEMPLATEWizard points to the window constructed last until that one is destroyed.
 */
#include "src/templateeditor/FormTemplateWizard.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "src/templateeditor/TemplateWizardParts.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

TFormTEMPLATEWizard *FormTEMPLATEWizard = nullptr;

namespace
{

using templatewizard::MakeButton;
constexpr auto Lang = &templatewizard::Text;

} // namespace

TFormTEMPLATEWizard::TFormTEMPLATEWizard(TComponent *AOwner, TTemplateEditorHost *Host) : TForm(AOwner)
{
    SetName(QStringLiteral("FormTEMPLATEWizard"));
    SetCaption(QString::fromUtf16(u"Создание Заставки/Титров"));
    SetPosition(poMainFormCenter);
    SetClientWidth(994);
    SetClientHeight(670);
    // The tracking limits the window keeps; smaller than the design size on purpose.
    Constraints().SetMinWidth(600);
    Constraints().SetMinHeight(450);

    PanelNavigation = templatewizard::MakeNavigation(this, ButtonCancel);
    ButtonApply = MakeButton(this, PanelNavigation, "ButtonApply", QString::fromUtf16(u"Применить"));
    // Needs the client width set above: 994 - 256 puts the button at 738, 136 from the right edge,
    // and akRight keeps that distance when the window is resized.
    ButtonApply->SetBounds(ClientWidth() - 256, 9, 120, 30);
    ButtonApply->SetAnchors({akTop, akRight});
    ButtonApply->SetVisible(false);
    ButtonSaveTemplate =
        MakeButton(this, PanelNavigation, "ButtonSaveTemplate", QString::fromUtf16(u"Сохранить как шаблон"));
    ButtonSaveTemplate->SetBounds(8, 9, 200, 30);
    ButtonSaveTemplate->SetVisible(false);

    FrameTitleTemplate = new TFrameTitleTemplate(this, Host);
    FrameTitleTemplate->SetParent(this);
    FrameTitleTemplate->SetAlign(alClient);

    ButtonApply->OnClick = [this](TObject *Sender) { ButtonApplyClick(Sender); };
    ButtonSaveTemplate->OnClick = [this](TObject *Sender) { ButtonSaveTemplateClick(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
    OnClose = [this](TObject *Sender, TCloseAction &) { FormClose(Sender); };

    TranslateForm(this, QString());
    // Set after TranslateForm so that this caption is the one that stays.
    ButtonCancel->SetCaption(Lang("CAPTION_CANCEL", u"Отмена"));
    ButtonCancel->SetEnabled(true);
    // Never taller than the screen's work area.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const int32_t limit = screen->availableGeometry().height() - 10;
        // A work area of 768 gives a limit of 758; below 460 the minimum height of 450 wins.
        if (Height() > limit)
            SetHeight(std::max<int32_t>(limit, 450));
    }
    FormTEMPLATEWizard = this;
    DoCreate();
}

TFormTEMPLATEWizard::~TFormTEMPLATEWizard()
{
    // A window created later may have taken the global, and then it must not be cleared from here.
    if (FormTEMPLATEWizard == this)
        FormTEMPLATEWizard = nullptr;
    DoDestroy();
    if (FrameTitleTemplate != nullptr) {
        TFrameTitleTemplate *frame = FrameTitleTemplate;
        // Cleared before the delete, as FormClose tests this pointer and must not reach a half
        // destroyed frame.
        FrameTitleTemplate = nullptr;
        delete frame;
    }
}

void TFormTEMPLATEWizard::FormShow(TObject *)
{
    // Modes 0 and 1 leave Apply as the constructor hid it; only 2 and 3 show it.
    switch (FrameTitleTemplate->TypeItem) {
    case 0:
        SetCaption(Lang("CAPTION_WIZARD_SLIDE", u"Создание слайда"));
        ButtonSaveTemplate->SetVisible(true);
        break;
    case 1:
        SetCaption(Lang("CAPTION_WIZARD_TITLE", u"Создание титров"));
        ButtonSaveTemplate->SetVisible(true);
        break;
    case 2:
        SetCaption(Lang("CAPTION_EDIT_TITLES", u"Редактирование титров"));
        ButtonSaveTemplate->SetVisible(true);
        ButtonApply->SetVisible(true);
        break;
    case 3:
        SetCaption(Lang("CAPTION_EDIT_TITLES", u"Редактирование титров"));
        ButtonSaveTemplate->SetVisible(false);
        ButtonApply->SetVisible(true);
        break;
    default:
        break;
    }
    FrameTitleTemplate->FormShow();
}

void TFormTEMPLATEWizard::FormClose(TObject *)
{
    // A failure while closing the frame is logged and goes no further than this handler.
    try {
        if (FrameTitleTemplate != nullptr)
            FrameTitleTemplate->FrameClose();
    } catch (...) {
        LogSwallowedException("TFormTEMPLATEWizard.FormClose");
    }
}

void TFormTEMPLATEWizard::ButtonApplyClick(TObject *)
{
    // Has to run before the next line, which reads the frame's result.
    FrameTitleTemplate->ApplyTitleTemplate();
    SetModalResult(FrameTitleTemplate->ModalResult);
}

void TFormTEMPLATEWizard::ButtonSaveTemplateClick(TObject *)
{
    FrameTitleTemplate->TitleSaveTemplate();
}
