#include "src/clipeditors/curves/ToneExchange.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"
#include "src/cutting/FormParts.h"

TComboBox *MakeToneChannelBox(TComponent *Form, TWinControl *Parent, const char *Name)
{
    auto *box = cutting::Make<TComboBox>(Form, Parent, Name);
    for (const char16_t *item : {u"Яркость", u"Красный", u"Зелёный", u"Синий"})
        box->Items().Add(QString::fromUtf16(item));
    box->SetItemIndex(0);
    return box;
}
