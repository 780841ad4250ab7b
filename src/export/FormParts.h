#pragma once
// Small builders the export windows make their controls with: named, owned by the form, placed in
// their parent.

#include "platform/vcl/SkinControls.h"

#include <QString>

namespace exportforms
{

template <class T> T *Make(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *control = new T(Owner);
    control->SetName(QLatin1String(Name));
    control->SetParent(Parent);
    return control;
}

// A captionless, borderless panel docked at Align, Size wide (left, right) or high (others).
inline TsPanel *MakePanel(TComponent *Owner, TWinControl *Parent, const char *Name, TAlign Align,
                          int32_t Size)
{
    auto *panel = Make<TsPanel>(Owner, Parent, Name);
    panel->SetBevelOuter(bvNone);
    panel->SetShowCaption(false);
    if (Align == alLeft || Align == alRight)
        panel->SetWidth(Size);
    else
        panel->SetHeight(Size);
    panel->SetAlign(Align);
    return panel;
}

inline TsSpeedButton *MakeButton(TComponent *Owner, TWinControl *Parent, const char *Name,
                                 const QString &Caption)
{
    auto *button = Make<TsSpeedButton>(Owner, Parent, Name);
    button->SetCaption(Caption);
    button->SetFlat(true);
    return button;
}

} // namespace exportforms
