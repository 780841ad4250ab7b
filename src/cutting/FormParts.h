#pragma once
// Small builders the clip windows make their controls with: named, owned by the form, placed in
// their parent, sized in screen-scaled pixels.

#include "platform/vcl/SkinControls.h"
#include "src/foundation/ProgramConsts.h"

#include <QString>
#include <cmath>

namespace cutting
{

inline int32_t Scale(int32_t Value)
{
    return int32_t(std::lround(Value * double(ScreenScale)));
}

template <typename T> T *Make(TComponent *Form, TWinControl *Parent, const char *Name)
{
    auto *c = new T(Form);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Parent);
    return c;
}

inline TsPanel *MakePanel(TComponent *Form, TWinControl *Parent, const char *Name, TAlign Align)
{
    auto *p = Make<TsPanel>(Form, Parent, Name);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    p->SetAlign(Align);
    return p;
}

} // namespace cutting
