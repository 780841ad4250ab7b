#pragma once
// The window's timeline and layer document as the editing tests reach them.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Timer.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/EventLoopWait.h"
#include "tests/src/mainwindow/PreviewPage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport
{

inline TTimeLineModel &Model(TMainForm &F)
{
    return *F.TimeLineControl()->Model();
}

// Adds Files through the window's queue; true once the storyboard holds Count items and the queue
// is idle.
inline bool AddFilesAndWait(TMainForm &F, const QStringList &Files, int32_t Count)
{
    F.AddFilesQueue()->AddFiles(Files, false);
    const auto *timer = dynamic_cast<TTimer *>(F.FindComponent(QStringLiteral("TimerAddNewFiles")));
    return timer != nullptr &&
           WaitFor([&] { return Model(F).FrameList()->Count() == Count && !timer->Enabled(); });
}

// A press and a release of the left button at Local on F's timeline, the mouse cursor there, as a
// click of the user's gives them.
inline void ClickTimeline(TMainForm &F, const QPointF &Local)
{
    QWidget *w = F.TimeLineControl()->Widget();
    const QPointF global = w->mapToGlobal(Local);
    Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, Local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QCoreApplication::processEvents();
}

inline void DeselectEverything(TMainForm &F)
{
    TTimeLineModel &m = Model(F);
    for (int32_t i = 0; i < m.FrameList()->Count(); ++i)
        m.FrameList()->GetFrame(i)->SetSelectEffect(false);
    m.DeselectAll(-1);
    m.DeselectLayers(-1);
    m.DeselectVideoLayers(-1);
    m.DeselectTracks();
}

} // namespace testsupport
