/*
 * Builds a small see-through window that closes itself once it stands still. FormShow records the
 * position, and each timer tick either finds it unchanged and closes, or records the new one. A
 * move just after a tick is therefore noticed at the next tick, and the window closes at the one
 * after, nearly 6 seconds after the move.
 */
#include "src/sharedforms/FormDrag.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"

TFormDrag::TFormDrag(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormDrag"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetShowWithoutActivation(true);
    SetClientWidth(99);
    SetClientHeight(101);
    Image1 = new TImage(this);
    Image1->SetParent(this);
    Image1->SetAlign(alClient);
    Image1->SetStretch(true);
    Image2 = new TImage(this);
    Image2->SetParent(this);
    Image2->SetAlign(alClient);
    Image2->SetCenter(true);
    Image2->SetVisible(false);
    TimerExit = new TTimer(this);
    TimerExit->SetInterval(3000);
    TimerExit->SetOnTimer([this](TObject *Sender) { TimerExitTimer(Sender); });
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TFormDrag::FormShow(TObject *)
{
    SetAlphaBlendValue(128);
    SetAlphaBlend(true);
    // Without this the first tick would compare with a position left from an earlier showing.
    Positions = {Left(), Top()};
}

void TFormDrag::TimerExitTimer(TObject *)
{
    const TPoint now{Left(), Top()};
    if (now == Positions)
        Close();
    else
        Positions = now;
}
