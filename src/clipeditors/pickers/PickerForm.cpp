#include "src/clipeditors/pickers/PickerForm.h"

#include "platform/vcl/SkinControls.h"

void SetUpPickerForm(TForm &Form, const QString &Name, int32_t ClientWidth, int32_t ClientHeight,
                     const QString &Caption)
{
    Form.SetName(Name);
    Form.SetBorderStyle(bsDialog);
    Form.SetPosition(poMainFormCenter);
    Form.SetClientWidth(ClientWidth);
    Form.SetClientHeight(ClientHeight);
    Form.SetCaption(Caption);
}

TPanel *MakePickerButtonBar(TForm &Form)
{
    auto *bar = new TsPanel(&Form);
    bar->SetName(QStringLiteral("PanelButtons"));
    bar->SetParent(&Form);
    bar->SetBevelOuter(bvNone);
    bar->SetShowCaption(false);
    bar->SetHeight(44);
    bar->SetAlign(alBottom);
    return bar;
}

TButton *AddPickerButton(TForm &Form, TPanel &Bar, const QString &Name, const QString &Caption,
                         TModalResult Result, int32_t Width, int32_t RightMargin)
{
    auto *b = new TsBitBtn(&Form);
    b->SetName(Name);
    b->SetParent(&Bar);
    b->SetCaption(Caption);
    b->SetWidth(Width);
    b->Margins().SetBounds(4, 6, RightMargin, 6);
    b->SetAlignWithMargins(true);
    b->SetAlign(alRight);
    b->SetModalResult(Result);
    return b;
}
