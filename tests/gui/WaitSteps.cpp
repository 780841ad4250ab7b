/*
 * Holds the waits that keep a story in step with the program by polling a state instead of
 * sleeping for a fixed time. States of the form and its widgets are read on the main thread;
 * pictures are grabbed from the screen and compared on the driver's side. A missing window counts
 * as not yet there, so such a wait goes on.
 */
#include "WaitSteps.h"

#include "MainWindowSteps.h"

#include "platform/vcl/Controls.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QApplication>
#include <QMenu>

namespace gui
{

void WaitClipCurrent(TGuiDriver &D, int32_t Index)
{
    D.WaitForMain(QStringLiteral("clip %1 current").arg(Index), [Index] {
        TMainForm *f = Main();
        if (!f)
            return false;
        const TTimeLineModel &m = *f->TimeLineControl()->Model();
        // The count is checked before GetFrame, so an index past the end of the list is not looked
        // up.
        return m.FrameIndex() == Index && Index < m.FrameList()->Count() &&
               m.FrameList()->GetFrame(Index)->Select();
    });
}

void WaitMainControlEnabled(TGuiDriver &D, const QString &Name)
{
    D.WaitForMain(QStringLiteral("%1 enabled").arg(Name), [Name] {
        TMainForm *f = Main();
        // An unknown name, or a component that is not a control, gives null and counts as not
        // enabled.
        auto *c = f ? dynamic_cast<TControl *>(f->FindComponent(Name)) : nullptr;
        return c && c->Enabled();
    });
}

void TypeIntoField(TGuiDriver &D, const QString &Name, const QString &Text)
{
    D.Click(Name);
    D.WaitFor(QStringLiteral("%1 to have the keys").arg(Name), [&] { return D.HasFocus(Name); });
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(Text);
    D.Keys(QStringLiteral("Tab"));
}

QImage WaitPreviewStill(TGuiDriver &D)
{
    QImage last;
    D.WaitFor(QStringLiteral("the preview to settle"), [&] {
        const bool idle = D.OnMain([] {
            TMainForm *f = Main();
            return f && !f->Preview().PlayersBusy() && !f->Preview().PositionUpdatePending() &&
                   !f->Preview().SourceUpdatePending();
        });
        if (!idle) {
            // A busy look drops the remembered picture, so the two equal pictures both come from
            // idle looks with no busy one between them.
            last = QImage();
            return false;
        }
        const QImage now = D.Grab(D.ControlRect(QStringLiteral("VyqProjectView")));
        const bool same = !last.isNull() && now == last;
        last = now;
        return same;
    });
    return last;
}

void WaitMenusClosed(TGuiDriver &D)
{
    D.WaitForMain(QStringLiteral("every menu closed"), [] {
        // Closed menus can live on as hidden top-level widgets, so visibility decides.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(w) != nullptr && w->isVisible())
                return false;
        return true;
    });
}

void WaitBoxShows(TGuiDriver &D, const QString &What, const QRect &Box, const std::vector<QColor> &Colours,
                  double MinShare, int TimeoutMs, int Tolerance)
{
    D.WaitFor(
        What,
        [&] {
            const QImage Shot = D.Grab(Box);
            // One colour at or below the share fails the look: with MinShare 0.2, a share of
            // exactly 0.2 is not enough.
            for (const QColor &Colour : Colours)
                if (ShareNear(Shot, Shot.rect(), Colour, Tolerance) <= MinShare)
                    return false;
            return true;
        },
        TimeoutMs);
}

} // namespace gui
