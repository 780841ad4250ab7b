#pragma once
// Labels of the dialogs that build their controls in code.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QString>

// A named, auto-sized label of Form at (Left, Top).
inline TLabel *NewFormLabel(TForm *Form, const char *Name, const char16_t *Caption, int32_t Left, int32_t Top)
{
    auto *l = new TLabel(Form);
    l->SetName(QString::fromLatin1(Name));
    l->SetParent(Form);
    l->SetCaption(QString::fromUtf16(Caption));
    l->SetLeft(Left);
    l->SetTop(Top);
    l->SetAutoSize(true);
    return l;
}
