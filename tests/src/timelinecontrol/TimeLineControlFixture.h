/*
 * Builds a timeline control without a parent for each test and feeds it Qt events through
 * sendEvent, which returns only once they are handled, so a test can check the result right after
 * the call. The mouse helpers first move the global cursor to the same point, since code that asks
 * for the cursor and code that reads the event must agree. Keys go to the inline editor instead,
 * which needs a shown form and real focus.
 */
#pragma once
// The timeline control on the offscreen platform, with mouse, wheel and key events sent to it and
// the pointer kept in step.
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Forms.h"
#include "src/foundation/SpinEdits.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBitmaps.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

struct TControlFixture : ::testing::Test {
    void SetUp() override
    {
        C = std::make_unique<TTimeLineEx>(nullptr);
        C->SetBounds(0, 0, 1090, 330);
        C->SetMode(tlmTimeLine);
        Skin.ApplyTo(*C);
        C->Resize();
    }
    // Each clip plays its whole length, as the right cut equals the duration. The closing Resize
    // lays the clips out, so VisibleSlides can be read at once.
    void AddClips(std::initializer_list<int32_t> Durations, int32_t Effect)
    {
        for (const int32_t d : Durations) {
            TFrame *f = C->Model()->AddEmptyFrame();
            f->SetDuration(d);
            f->SetCutRight(d);
            f->SetEffectDuration(Effect);
        }
        C->Resize();
    }
    void Send(QEvent::Type Type, int X, int Y, Qt::MouseButtons Buttons = Qt::LeftButton,
              Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        const QPointF local(X, Y);
        const QPointF global = C->Widget()->mapToGlobal(local);
        Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
        // A move names no changed button and a release reports none held, as Qt delivers them.
        QMouseEvent e(Type, local, global, Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Buttons, Mods);
        QApplication::sendEvent(C->Widget(), &e);
    }
    void Wheel(int X, int Y, int Delta, Qt::KeyboardModifiers Mods)
    {
        const QPointF local(X, Y);
        const QPointF global = C->Widget()->mapToGlobal(local);
        Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
        QWheelEvent e(local, global, QPoint(), QPoint(0, Delta), Qt::NoButton, Mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(C->Widget(), &e);
    }
    // Focus may arrive only through the event loop, so this waits up to 3 seconds for it. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void Key(int K, const QString &Text)
    {
        C->Editor()->SetFocus();
        QElapsedTimer t;
        t.start();
        while (!C->Editor()->Focused() && t.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(C->Editor()->Focused());
        QKeyEvent e(QEvent::KeyPress, K, Qt::NoModifier, Text);
        QApplication::sendEvent(C->Editor()->Widget(), &e);
    }
    // Presses the duration text of clip 0's transition, which opens the editor (in a shown form, so
    // that keys reach it).
    void OpenTransitionEditor()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1100, 400);
        C->SetParent(Form.get());
        Form->Show();
        B().SetScale(12);
        AddClips({4000, 4000}, 2000);
        const TRect tr = B().LayerSlides->VisibleSlides[0].TransitionRect;
        ASSERT_GT(tr.Width(), 32);
        Send(QEvent::MouseButtonPress, tr.Left + tr.Width() / 2, tr.Bottom - 3);
        Send(QEvent::MouseButtonRelease, tr.Left + tr.Width() / 2, tr.Bottom - 3);
        ASSERT_TRUE(C->Editor()->Visible());
        ASSERT_EQ(B().LayerSlides->EditorIndexSlide, 0);
    }
    TTimeLineBlock &B() { return *C->TimeLineBlock(); }
    // Members die in reverse order: the control before its form, and both before the skin whose
    // pictures the control's drawers point to.
    TTimeLineSkinPreset Skin;
    std::unique_ptr<TForm> Form;
    std::unique_ptr<TTimeLineEx> C;
};
