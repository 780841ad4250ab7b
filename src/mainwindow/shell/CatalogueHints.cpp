#include "src/mainwindow/shell/CatalogueHints.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/mainwindow/MainForm.h"
#include "src/sharedforms/HintOverlays.h"

#include <algorithm>
#include <functional>

namespace
{

template <class T> T *Named(const TMainForm &Form, const char *Name)
{
    return dynamic_cast<T *>(Form.FindComponent(QString::fromLatin1(Name)));
}

// The timer of a hint, made on first use with its invisible marker.
TTimer *HintTimer(TMainForm &Form, const char *Name, const char *Marker, std::function<void(TTimer *)> Tick)
{
    if (auto *t = Named<TTimer>(Form, Name))
        return t;
    auto *t = new TTimer(&Form);
    t->SetName(QString::fromLatin1(Name));
    t->SetEnabled(false);
    t->SetInterval(100);
    t->SetOnTimer([t, Tick = std::move(Tick)](TObject *) { Tick(t); });
    auto *m = new TShape(&Form);
    m->SetName(QString::fromLatin1(Marker));
    m->SetVisible(false);
    return t;
}

// How many thumbnails the browser's first row holds.
int32_t FirstRowLength(const TImageEnMView *View)
{
    int32_t n = 0;
    while (n < View->ImageCount() && View->ImageY(n) == View->ImageY(0))
        ++n;
    return n;
}

// The marker over thumbnail Index, thumbnail size + 4, in the browser parent's coordinates.
TShape *PlaceMarker(const TMainForm &Form, const char *Name, TImageEnMView *View, int32_t Index)
{
    auto *m = Named<TShape>(Form, Name);
    if (m->Parent() != View->Parent())
        m->SetParent(View->Parent());
    m->SetBounds(View->Left() + View->ImageX(Index) - 2, View->Top() + View->ImageY(Index) - 2,
                 View->ThumbWidth() + 4, View->ThumbHeight() + 4);
    return m;
}

void TransitionHintTick(TMainForm &Form, TTimer *Timer)
{
    Timer->SetEnabled(false);
    Timer->SetTag(1);
    auto *view = Named<TImageEnMView>(Form, "ImageEnMViewTransitions");
    if (view == nullptr || view->ImageCount() == 0)
        return;
    // The second row's second thumbnail (its first when a row holds one).
    const int32_t columns = FirstRowLength(view);
    const int32_t index = std::min(columns + (columns >= 2 ? 1 : 0), view->ImageCount() - 1);
    ShowTransitionHint(&Form, PlaceMarker(Form, "ImageTransitionsHint", view, index));
}

void EffectsHintTick(TMainForm &Form, TTimer *Timer)
{
    // Only on its page: elsewhere it waits for the page to open again.
    if (Form.SidePages()->ActivePage() != Named<TTabSheet>(Form, "PageEffects")) {
        Timer->SetEnabled(false);
        return;
    }
    auto *view = Named<TImageEnMView>(Form, "BrowserImages");
    auto *list = Named<TControl>(Form, "ListBoxPresetCategoryesList");
    // An empty catalogue is tried again at the next tick.
    if (view == nullptr || view->ImageCount() == 0)
        return;
    Timer->SetEnabled(false);
    const int32_t columns = FirstRowLength(view);
    // Without a second row, again when the page opens.
    if (columns >= view->ImageCount())
        return;
    Timer->SetTag(1);
    ShowEffectsHint(&Form, list, PlaceMarker(Form, "ImageEffectsHint", view, columns));
}

void Arm(TTimer *Timer)
{
    if (Timer->Tag() != 0)
        return;
    Timer->SetEnabled(false);
    Timer->SetEnabled(true);
}

} // namespace

void ArmTransitionHint(TMainForm &Form)
{
    Arm(HintTimer(Form, "TimerTransitionHint", "ImageTransitionsHint",
                  [&Form](TTimer *T) { TransitionHintTick(Form, T); }));
}

void ArmEffectsHint(TMainForm &Form)
{
    Arm(HintTimer(Form, "TimerEffectsHint", "ImageEffectsHint",
                  [&Form](TTimer *T) { EffectsHintTick(Form, T); }));
}

TTimer *TransitionHintTimer(const TMainForm &Form)
{
    return Named<TTimer>(Form, "TimerTransitionHint");
}

TTimer *EffectsHintTimer(const TMainForm &Form)
{
    return Named<TTimer>(Form, "TimerEffectsHint");
}
