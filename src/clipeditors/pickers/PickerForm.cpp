/*
 * Gives the picker dialogs their common frame. A picker sets up its form, makes the bar, adds
 * buttons to it and may then give each an icon. The form owns the bar and the buttons, so callers
 * don't free the pointers they get back.
 */
#include "src/clipeditors/pickers/PickerForm.h"

#include "platform/vcl/ImgList.h"
#include "platform/vcl/SkinControls.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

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
    // In the bar of height 44 without a bevel, margins of 6 above and below leave the button 32
    // high. The margins count because SetAlignWithMargins is on.
    b->Margins().SetBounds(4, 6, RightMargin, 6);
    b->SetAlignWithMargins(true);
    b->SetAlign(alRight);
    b->SetModalResult(Result);
    return b;
}

void ShowPickerButtonIcon(TButton &Button, TImageList &Icons, bool Accept)
{
    const QIcon standard = QApplication::style()->standardIcon(Accept ? QStyle::SP_DialogOkButton
                                                                      : QStyle::SP_DialogCancelButton);
    // The picture is scaled to the list's size on its way in; if the list refuses it, the button
    // keeps its caption and goes without an icon.
    const int32_t index = Icons.Add(standard.pixmap(Icons.Width(), Icons.Height()).toImage());
    if (index < 0)
        return;
    if (auto *bit = dynamic_cast<TsBitBtn *>(&Button))
        bit->SetImageIndex(index);
    // The native button gets the picture as read back from the list, so it matches the one behind
    // the image index.
    if (auto *push = qobject_cast<QPushButton *>(Button.Widget())) {
        push->setIcon(QIcon(QPixmap::fromImage(Icons.GetImage(index))));
        push->setIconSize(QSize(Icons.Width(), Icons.Height()));
    }
}
