#include "MainWindowSteps.h"

#include "platform/vcl/Forms.h"
#include "src/mainwindow/MainForm.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineEx.h"
#include "src/timeline/control/TimeLineSlides.h"

#include <QApplication>
#include <QWidget>

namespace gui
{

TMainForm *Main()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = dynamic_cast<TMainForm *>(TControl::FromWidget(w)))
            return form;
    return nullptr;
}

QRect ToScreen(TMainForm &F, const TRect &R)
{
    const QPoint at = F.TimeLineControl()->Widget()->mapToGlobal(QPoint(R.Left, R.Top));
    return QRect(at, QSize(R.Right - R.Left, R.Bottom - R.Top));
}

QRect SlideRowBox(TGuiDriver &D, int32_t Index)
{
    return D.OnMain([Index] {
        TMainForm *f = Main();
        if (!f)
            return QRect();
        for (const TSlideDrawInfo &s : f->TimeLineControl()->TimeLineBlock()->LayerSlides->VisibleSlides)
            if (s.Index == Index)
                return ToScreen(*f, s.Rect);
        return QRect();
    });
}

QRect ExpectedSlideRowBox(TGuiDriver &D, int32_t Index)
{
    const QRect r = SlideRowBox(D, Index);
    D.Expect(!r.isEmpty(), QStringLiteral("clip %1 is not on the timeline").arg(Index));
    return r;
}

void CloseUndoHint(TGuiDriver &D)
{
    D.Settle(600);
    if (D.IsShown(QStringLiteral("ButtonCloseHint"))) {
        D.Click(QStringLiteral("ButtonCloseHint"));
        D.WaitGone(QStringLiteral("ButtonCloseHint"));
    }
}

} // namespace gui
