/*
 * Builds the controls the template wizards share; the component passed as owner frees them, so
 * callers keep plain pointers.
 */
#include "src/templateeditor/TemplateWizardParts.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"

namespace templatewizard
{

QString Text(const char *Key, const char16_t *Default)
{
    // Default is the text ReadLangString is given for a key of this section.
    return ReadLangString(QStringLiteral("VERSION935"), QString::fromLatin1(Key),
                          QString::fromUtf16(Default));
}

TButton *MakeButton(TComponent *Owner, TWinControl *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TButton(Owner);
    b->SetName(QString::fromLatin1(Name));
    b->SetParent(Parent);
    b->SetCaption(Caption);
    return b;
}

TPanel *MakeNavigation(TForm *Form, TButton *&Cancel)
{
    auto *panel = new TPanel(Form);
    panel->SetName(QStringLiteral("PanelNavigation"));
    panel->SetParent(Form);
    panel->SetShowCaption(false);
    panel->SetBevelOuter(bvNone);
    panel->SetHeight(47);
    panel->SetAlign(alBottom);
    Cancel = MakeButton(Form, panel, "ButtonCancel", QString::fromUtf16(u"Отмена"));
    // The button ends 8 pixels before the right edge: with a client width of 600 it spans 472 to
    // 592. The right anchor keeps that gap when the window is resized.
    Cancel->SetBounds(Form->ClientWidth() - 128, 9, 120, 30);
    Cancel->SetAnchors({akTop, akRight});
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    return panel;
}

} // namespace templatewizard
