#pragma once
// The frame the pickers share: a fixed dialog over the main window with a bar of buttons along its
// bottom edge, right-aligned.
#include "platform/vcl/Forms.h"

#include <QString>
#include <cstdint>

class TButton;
class TImageList;
class TPanel;

void SetUpPickerForm(TForm &Form, const QString &Name, int32_t ClientWidth, int32_t ClientHeight,
                     const QString &Caption);
// The bottom bar, named "PanelButtons".
TPanel *MakePickerButtonBar(TForm &Form);
// Buttons land right to left in the order they are added.
TButton *AddPickerButton(TForm &Form, TPanel &Bar, const QString &Name, const QString &Caption,
                         TModalResult Result, int32_t Width, int32_t RightMargin);
// The button shows the picture that Icons takes in as its next image (its image index): the
// style's standard picture for a dialog's OK (Accept true) or Cancel.
void ShowPickerButtonIcon(TButton &Button, TImageList &Icons, bool Accept);
