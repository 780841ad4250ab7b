#pragma once
// Small builders the clip windows make their controls with: named, owned by the form, placed in
// their parent, sized in screen-scaled pixels.

#include "platform/vcl/SkinControls.h"
#include "src/foundation/ProgramConsts.h"

#include <QString>
#include <cmath>

class TImageButton;
class TPosbar;
class TTimer;
class TForm;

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

inline TsLabel *MakeLabel(TComponent *Form, TWinControl *Parent, const char *Name, const char16_t *Caption,
                          int32_t X, int32_t Y)
{
    auto *l = Make<TsLabel>(Form, Parent, Name);
    l->SetCaption(QString::fromUtf16(Caption));
    l->SetLeft(X);
    l->SetTop(Y);
    return l;
}

// The bottom bar of a clip window: Cancel and Save at its right, Save the default (modal result 1).
struct TCloseApplyBar {
    TsPanel *Panel;
    TsBitBtn *Close;
    TsBitBtn *Apply;
};
TCloseApplyBar MakeCloseApplyBar(TComponent *Form, TWinControl *Parent);

// The player's strip under a clip window's picture: play/pause, stop, the position bar of
// ProgressWidth (scaled from it) and the time box just right of it.
struct TPlayerBar {
    TsPanel *Panel;
    TImageButton *Play;
    TImageButton *Stop;
    TPosbar *Progress;
    TsPanel *TimeBg;
    TsLabel *Time;
};
TPlayerBar MakePlayerBar(TComponent *Form, TWinControl *Parent, int32_t ProgressWidth);

// A named timer of the form, off until started, that calls OnTimer.
TTimer *MakeTimer(TComponent *Form, const char *Name, uint32_t Interval, TNotifyEvent OnTimer);
template <typename F>
TTimer *MakeTimer(F *Form, const char *Name, uint32_t Interval, void (F::*Handler)(TObject *))
{
    return MakeTimer(static_cast<TComponent *>(Form), Name, Interval,
                     [Form, Handler](TObject *Sender) { (Form->*Handler)(Sender); });
}

// The frame of a clip window: its name, caption, place over its owner, font and client and least
// sizes in unscaled pixels.
void SetUpClipWindow(TForm *Form, const char *Name, const char16_t *Caption, TPoint Client, TPoint Least);

} // namespace cutting
