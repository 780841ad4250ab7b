/*
 * Draws the hint windows and keeps track of which hints are up. ShowHint creates the window on
 * first use, measures and places it and adds the hint to the ShownHints list; HideHint, called
 * directly, by the timer or through CancelAllHints, hides the window and takes the entry out
 * again. The window holds no text of its own: it reads title, description and style from its hint
 * whenever it measures or paints.
 */
#include "platform/vcl/Hints.h"

#include "platform/vcl/Controls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace
{

constexpr int KPad = 8;
constexpr int KTip = 8; // height of the balloon's pointer

std::vector<TCustomHint *> &ShownHints()
{
    static std::vector<TCustomHint *> list;
    return list;
}

class THintWindow : public QWidget
{
public:
    explicit THintWindow(const TCustomHint *Hint)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FHint(Hint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

    // Wraps both texts at 300 pixels, the title in bold as paintEvent draws it, so the two methods
    // must agree on fonts, padding and gap. For a balloon with a 15 pixel title and a 30 pixel
    // description the height is 15 + 4 + 30 + 16 + 8 = 73.
    QSize Measure() const
    {
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics fb(bold), fm(font());
        const QRect title = fb.boundingRect(QRect(0, 0, 300, 1000), Qt::TextWordWrap, FHint->Title());
        const QRect text = fm.boundingRect(QRect(0, 0, 300, 1000), Qt::TextWordWrap, FHint->Description());
        const int gap = FHint->Title().isEmpty() || FHint->Description().isEmpty() ? 0 : 4;
        const int tip = FHint->Style() == hsBalloon ? KTip : 0;
        return QSize(std::max(title.width(), text.width()) + 2 * KPad,
                     title.height() + gap + text.height() + 2 * KPad + tip);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool balloon = FHint->Style() == hsBalloon;
        const int tip = balloon ? KTip : 0;
        // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp
        // and inside the window.
        const QRectF body(0.5, tip + 0.5, width() - 1.0, height() - tip - 1.0);
        QPainterPath path;
        path.addRoundedRect(body, balloon ? 6 : 0, balloon ? 6 : 0);
        if (balloon) {
            QPainterPath pointer;
            pointer.moveTo(12, tip + 1);
            pointer.lineTo(12, 0);
            pointer.lineTo(22, tip + 1);
            pointer.closeSubpath();
            // The pointer's base reaches half a pixel into the body (9 against 8.5), so the union
            // has one outline with no line between the two shapes.
            path = path.united(pointer);
        }
        p.fillPath(path, QColor(0xFF, 0xFF, 0xE1));
        p.setPen(QColor(0x76, 0x76, 0x76));
        p.drawPath(path);
        p.setPen(Qt::black);
        QRect r = rect().adjusted(KPad, KPad + tip, -KPad, -KPad);
        if (!FHint->Title().isEmpty()) {
            QFont bold = font();
            bold.setBold(true);
            p.setFont(bold);
            QRect used;
            p.drawText(r, Qt::TextWordWrap, FHint->Title(), &used);
            r.setTop(used.bottom() + 1 + 4);
            p.setFont(font());
        }
        p.drawText(r, Qt::TextWordWrap, FHint->Description());
    }

private:
    const TCustomHint *FHint;
};

} // namespace

TCustomHint::TCustomHint(TComponent *AOwner) : TComponent(AOwner), FHideTimer(std::make_unique<QTimer>())
{
    FHideTimer->setSingleShot(true);
    // The timer is also the context object, so the connection ends with it.
    QObject::connect(FHideTimer.get(), &QTimer::timeout, FHideTimer.get(), [this] { HideHint(); });
}

TCustomHint::~TCustomHint()
{
    // Without this, CancelAllHints would call a destroyed hint.
    std::erase(ShownHints(), this);
}

void TCustomHint::SetTitle(const QString &Value)
{
    FTitle = Value;
    if (FWindow)
        FWindow->update();
}

void TCustomHint::SetDescription(const QString &Value)
{
    FDescription = Value;
    if (FWindow)
        FWindow->update();
}

void TCustomHint::ShowHint(const TPoint &ScreenPoint)
{
    if (!FWindow)
        FWindow = std::make_unique<THintWindow>(this);
    auto *w = static_cast<THintWindow *>(FWindow.get());
    const QSize size = w->Measure();
    // The pointer sits 17 pixels in from the left edge.
    const int x = FStyle == hsBalloon ? ScreenPoint.X - 17 : ScreenPoint.X;
    w->setGeometry(x, ScreenPoint.Y, size.width(), size.height());
    w->show();
    w->update();
    if (std::find(ShownHints().begin(), ShownHints().end(), this) == ShownHints().end())
        ShownHints().push_back(this);
    // Starting a running timer begins the count anew, so a hint shown again gets its full time;
    // stopping it drops a count left from an earlier call with a positive HideAfter.
    if (FHideAfter > 0)
        FHideTimer->start(FHideAfter);
    else
        FHideTimer->stop();
}

void TCustomHint::ShowHint(TControl *Control)
{
    if (!Control)
        return;
    ShowHint(Control->ClientToScreen(Point(Control->Width() / 2, Control->Height())));
}

void TCustomHint::HideHint()
{
    FHideTimer->stop();
    // The window is kept for the next ShowHint.
    if (FWindow)
        FWindow->hide();
    std::erase(ShownHints(), this);
}

bool TCustomHint::Showing() const
{
    return FWindow && FWindow->isVisible();
}

TRect TCustomHint::HintRect() const
{
    if (!Showing())
        return TRect{};
    const QRect g = FWindow->geometry();
    return Bounds(g.x(), g.y(), g.width(), g.height());
}

QWidget *TCustomHint::HintWindow() const
{
    return FWindow.get();
}

void CancelAllHints()
{
    QToolTip::hideText();
    // HideHint erases from the shared list, so the loop has to walk a copy.
    const std::vector<TCustomHint *> shown = ShownHints();
    for (TCustomHint *h : shown)
        h->HideHint();
}
