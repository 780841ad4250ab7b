#pragma once
// What the template wizards' windows build alike: their language texts, their buttons and the
// bottom bar with Cancel at its right end.
#include <QString>

class TButton;
class TComponent;
class TForm;
class TPanel;
class TWinControl;

namespace templatewizard
{

// A text of the wizards' language section.
QString Text(const char *Key, const char16_t *Default);
TButton *MakeButton(TComponent *Owner, TWinControl *Parent, const char *Name, const QString &Caption);
// The window's bottom bar "PanelNavigation" with "ButtonCancel" (mrCancel, the Esc button) at its
// right end.
TPanel *MakeNavigation(TForm *Form, TButton *&Cancel);

} // namespace templatewizard
