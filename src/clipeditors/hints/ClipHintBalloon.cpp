#include "src/clipeditors/hints/ClipHintBalloon.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

TClipHintBalloon::TClipHintBalloon(TCustomForm *Host, const QString &Name, int32_t PictureWidth,
                                   int32_t PictureHeight, const THintBalloonShape &Shape, uint32_t CloseAfter,
                                   bool &Option)
    : THintBalloon(Host, Name, PictureWidth, PictureHeight, Shape, CloseAfter), FOption(Option)
{
    TimerShow->SetOnTimer([this](TObject *Sender) { FadeStep(Sender); });
}

bool TClipHintBalloon::ContextVisible() const
{
    if (FContextVisible)
        return FContextVisible();
    return Host() != nullptr && Host()->Visible();
}

void TClipHintBalloon::PlaceTopLeft(int32_t X, int32_t Y)
{
    // The form is just the bubble: while it fades in, its opacity effect draws a shaped form from
    // the form's own corner, so a bubble placed inside a larger form would show at the host's corner.
    const TPoint p = Host() != nullptr ? Host()->ScreenToClient(TPoint{X, Y}) : TPoint{X, Y};
    SetAnchors(TAnchors{akLeft, akTop});
    SetBounds(p.X, p.Y, Image->Width(), Image->Height());
    Image->SetBounds(0, 0, Image->Width(), Image->Height());
    ApplyHintRegion();
}

void TClipHintBalloon::FadeStep(TObject *Sender)
{
    // Its editor went while it faded in: it goes too, unrecorded.
    if (!ContextVisible()) {
        TimerShow->SetEnabled(false);
        Close();
        return;
    }
    TimerShowTimer(Sender);
}

void TClipHintBalloon::AfterHide()
{
    FOption = false;
    if (!ContextVisible())
        return;
    TRegistry reg;
    if (OpenSettingsKey(&reg))
        reg.WriteBool(Name(), true);
}

TsLabel *TClipHintBalloon::AddLabel(const QString &Name, const QString &Caption, int32_t Top)
{
    auto *label = new TsLabel(this);
    label->SetName(Name);
    label->SetParent(Image);
    label->Font().Name = LabelHint->Font().Name;
    label->Font().Height = LabelHint->Font().Height;
    label->Font().Color = LabelHint->Font().Color;
    label->FontChanged();
    label->SetTransparent(true);
    label->SetCaption(Caption);
    label->SetTop(Scaled(Top));
    return label;
}

void TClipHintBalloon::CentreLabels(std::initializer_list<TsLabel *> Labels)
{
    int32_t widest = 0;
    for (TsLabel *label : Labels)
        widest = std::max(widest, label->Width());
    for (TsLabel *label : Labels)
        label->SetLeft((Image->Width() - widest) / 2);
}

TCustomForm *ClipHintHost(TComponent *AOwner)
{
    for (TComponent *c = AOwner; c != nullptr; c = c->Owner())
        if (auto *form = dynamic_cast<TCustomForm *>(c))
            return form;
    return Application != nullptr ? Application->MainForm() : nullptr;
}

namespace
{

class TAnchorFilter : public QObject
{
public:
    TAnchorFilter(QWidget *Control, std::function<void()> Moved) : FControl(Control), FMoved(std::move(Moved))
    {
        FControl->installEventFilter(this);
        Rewatch();
    }
    ~TAnchorFilter() override
    {
        if (FWindow && FWindow != FControl)
            FWindow->removeEventFilter(this);
        if (FControl)
            FControl->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
            if (Watched == FControl)
                Rewatch();
            break;
        case QEvent::Hide:
            // Hidden with a container of its own: its hint hangs from nothing now.
            if (Watched == FControl && FMoved)
                FMoved();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (FMoved)
                FMoved();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Rewatch()
    {
        QWidget *window = FControl ? FControl->window() : nullptr;
        if (window == FWindow)
            return;
        if (FWindow && FWindow != FControl)
            FWindow->removeEventFilter(this);
        FWindow = window;
        if (FWindow && FWindow != FControl)
            FWindow->installEventFilter(this);
    }

    QPointer<QWidget> FControl;
    QPointer<QWidget> FWindow;
    std::function<void()> FMoved;
};

} // namespace

THintAnchorWatch::THintAnchorWatch(TControl &Control, std::function<void()> Moved)
    : FFilter(std::make_unique<TAnchorFilter>(Control.Widget(), std::move(Moved)))
{
}

THintAnchorWatch::~THintAnchorWatch() = default;
