/*
 * Builds a bevel-free, caption-free panel by naming, parenting and aligning it before handing back
 * the pointer, which Owner owns.
 */
#include "src/mainwindow/PlainPanel.h"

#include "platform/vcl/ExtCtrls.h"

TPanel *NewPlainPanel(TComponent &Owner, TWinControl *Parent, const char *Name, TAlign Align)
{
    auto *p = new TPanel(&Owner);
    p->SetName(QString::fromLatin1(Name));
    p->SetParent(Parent);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    p->SetAlign(Align);
    return p;
}
