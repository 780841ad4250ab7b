/*
 * Drives the strip control much as a user does: Qt mouse and wheel events go to the widgets, and
 * the tests read back the scroll bar, zoom controls, callbacks and painted pixels. The fixture
 * links two buttons, a slider and a label to the strip, so a zoom made through one of them must
 * show up in the others. Events are delivered at once, so results can be checked on the next line,
 * and timer ticks are called directly instead of being waited for.
 */
#include "src/censor/CensorBrowser.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/effects/Censors.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/Posbar.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The strip as the editor sets it up, on a form that is never shown; events reach it as Qt's.
class CensorBrowserControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The form owns the controls made below and frees them with itself, which is why the
        // fixture keeps plain pointers to them.
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 900, 200);
        C = new TCensorBrowser(Form.get());
        C->SetParent(Form.get());
        C->SetBounds(0, 0, 843, 80);
        C->Font().Name = QStringLiteral("Noto Sans");
        C->Font().Height = -11;
        C->SetCensorBrowserBitmaps(DrawCensorStripPictures(Pictures));
        Up = new TImageButton(Form.get());
        Up->SetParent(Form.get());
        Up->SetBounds(0, 100, 20, 20);
        Down = new TImageButton(Form.get());
        Down->SetParent(Form.get());
        Down->SetBounds(30, 100, 20, 20);
        Slider = new TPosbar(Form.get());
        Slider->SetParent(Form.get());
        Label = new TLabel(Form.get());
        Label->SetParent(Form.get());
        C->SetButtonScaleUp(Up);
        C->SetButtonScaleDown(Down);
        C->SetScalePosbar(Slider);
        C->SetLabelScaleValue(Label);
        // One minute over the 777 px between the margins gives about 77 ms a pixel at the first
        // zoom step.
        B().SetEndTime(60000);
        C->Resize();
    }
    TCensorBrowserBlock &B() { return C->CensorBrowserBlock(); }
    // Moves the shared cursor as well as sending the event, because a timer tick is given no
    // coordinates and has to go by the pointer. A move is sent with the left button held, so it
    // acts as a drag, not a hover; a release has no button left down.
    void Send(QWidget *W, QEvent::Type Type, int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        const QPointF local(X, Y);
        const QPointF global = W->mapToGlobal(local);
        Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
        QMouseEvent e(
            Type, local, global, Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton), Mods);
        QApplication::sendEvent(W, &e);
    }
    void Strip(QEvent::Type Type, int X, int Y) { Send(C->Widget(), Type, X, Y); }
    void Click(TControl *Control)
    {
        Send(Control->Widget(), QEvent::MouseButtonPress, 5, 5);
        Send(Control->Widget(), QEvent::MouseButtonRelease, 5, 5);
    }
    // A Delta of 120 is one wheel notch in Qt. The result tells whether the event was accepted.
    bool Wheel(int X, int Y, int Delta, Qt::KeyboardModifiers Mods)
    {
        const QPointF local(X, Y);
        const QPointF global = C->Widget()->mapToGlobal(local);
        Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
        QWheelEvent e(local, global, QPoint(), QPoint(0, Delta), Qt::NoButton, Mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(C->Widget(), &e);
        return e.isAccepted();
    }
    int32_t ThumbX() { return B().ThumbRect().Left; }

    // Declared before Form, so the form and its strip are destroyed first, while the pictures
    // still exist.
    TBitmap32List Pictures;
    std::unique_ptr<TForm> Form;
    TCensorBrowser *C = nullptr;
    TImageButton *Up = nullptr, *Down = nullptr;
    TPosbar *Slider = nullptr;
    TLabel *Label = nullptr;
};

TEST_F(CensorBrowserControl, ZoomButtonsAndSliderKeepTheThumbAndReport)
{
    int32_t changes = 0;
    C->OnChangeScale = [&](TObject *) { ++changes; };
    EXPECT_FALSE(Down->Enabled());
    EXPECT_TRUE(Up->Enabled());
    EXPECT_EQ(Label->Caption(), QStringLiteral("100%"));
    EXPECT_FALSE(C->ScrollBar()->Visible());

    B().SetTimePosition(30000);
    // 30000 ms is the middle of the clip, which leaves room to scroll either way when the zoom has
    // to hold the thumb in place.
    const int32_t x = ThumbX();
    for (int32_t i = 1; i <= 5; ++i) {
        Click(Up);
        EXPECT_EQ(B().CurrentIndexScale(), i);
        EXPECT_NEAR(ThumbX(), x, 1) << i;
    }
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(Down->Enabled());
    EXPECT_TRUE(C->ScrollBar()->Visible());
    EXPECT_EQ(Slider->Position(), 5);
    EXPECT_EQ(Label->Caption(), QString::number(std::lround(B().Scale() * 100)) + QLatin1Char('%'));

    // Calls the slider's handler directly, as the end of a slider drag would. Step 16 is the last
    // one, so Up has to be disabled after it.
    Slider->OnChangePosEnd(Slider, msProgress, 16);
    EXPECT_EQ(B().CurrentIndexScale(), 16);
    EXPECT_NEAR(ThumbX(), x, 1);
    EXPECT_FALSE(Up->Enabled());
    Click(Down);
    EXPECT_EQ(B().CurrentIndexScale(), 15);
    // Five clicks, one slider change and one more click: a zoom made through a control reports
    // once.
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(Slider->Min(), 0);
    EXPECT_EQ(Slider->Max(), 16);

    // A zoom control freed before the strip is forgotten, and the strip goes on without it.
    delete Up;
    delete Label;
    EXPECT_EQ(C->ButtonScaleUp(), nullptr);
    EXPECT_EQ(C->LabelScaleValue(), nullptr);
    Click(Down);
    EXPECT_EQ(B().CurrentIndexScale(), 14);
}

TEST_F(CensorBrowserControl, WheelZoomsWithCtrlAndScrollsWithout)
{
    int32_t changes = 0;
    C->OnChangeScale = [&](TObject *) { ++changes; };
    // At the first step there is nothing to scroll.
    EXPECT_TRUE(Wheel(400, 40, -120, Qt::NoModifier));
    EXPECT_EQ(C->ScrollBar()->Position(), 0);

    for (int32_t i = 0; i < 6; ++i)
        Wheel(400, 40, 120, Qt::ControlModifier);
    EXPECT_EQ(B().CurrentIndexScale(), 6);
    // Zooming by the wheel does not fire OnChangeScale, unlike the buttons and the slider.
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(C->ScrollBar()->Visible());
    const int32_t p = C->ScrollBar()->Position();
    Wheel(400, 40, -120, Qt::NoModifier);
    // One notch moves 78 px, six small changes of 13 px, and a negative Delta goes towards later
    // times.
    EXPECT_EQ(C->ScrollBar()->Position(), p + 78);
    Wheel(400, 40, 120, Qt::NoModifier);
    EXPECT_EQ(C->ScrollBar()->Position(), p);
    Wheel(400, 40, -120, Qt::ControlModifier);
    EXPECT_EQ(B().CurrentIndexScale(), 5);
}

TEST_F(CensorBrowserControl, ThumbDragAutoScrollsByTheEdgeBands)
{
    for (int32_t i = 0; i < 10; ++i)
        Wheel(400, 40, 120, Qt::ControlModifier);
    // The rows below start from position 1000 and move up to 39 px either way; without room on
    // both sides the bar's limits would distort the differences.
    ASSERT_GT(C->ScrollBar()->Max() - C->ScrollBar()->PageSize(), 2000);
    std::vector<std::string> events;
    C->OnBeginChangeTime = [&](TObject *) { events.push_back("begin"); };
    C->OnEndChangeTime = [&](TObject *) { events.push_back("end"); };
    C->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        events.push_back("down");
    };
    C->OnMouseUp = [&](TObject *, TMouseButton, TShiftState, int32_t, int32_t) { events.push_back("up"); };

    Strip(QEvent::MouseButtonPress, 400, 20);
    EXPECT_TRUE(C->IsMouseDown());
    EXPECT_EQ(C->TimerHelperTag(), 4);
    EXPECT_TRUE(C->TimerHelper().Enabled());
    // The left side scrolls by three, two or one small changes, 39, 26 and 13 px. The right side
    // adds a weaker outermost band of half a change, 13 / 2 = 6, which on an 843 px strip starts
    // at 843 - 6 = 837.
    struct Band {
        int32_t X, Scroll;
    };
    // 13 px a small change; the left bands reach 20 and 60 px in, the right ones 2, 4 and 6.
    const Band bands[] = {{-5, -39}, {0, -39},  {20, -26}, {60, -13}, {61, 0},  {836, 0},
                          {837, 6},  {839, 13}, {841, 26}, {843, 39}, {900, 39}};
    for (const Band &b : bands) {
        Strip(QEvent::MouseMove, b.X, 20);
        C->ScrollBar()->SetPosition(1000);
        C->TimerHelperTimer();
        EXPECT_EQ(C->ScrollBar()->Position() - 1000, b.Scroll) << b.X;
        // The timer stays on even where nothing scrolls, as the pointer may return to an edge
        // during the same drag.
        EXPECT_TRUE(C->TimerHelper().Enabled());
    }
    // Above or below the strip the timer does not scroll.
    Strip(QEvent::MouseMove, 0, 200);
    C->ScrollBar()->SetPosition(1000);
    C->TimerHelperTimer();
    // At x = 0 the tick would scroll by 39 px if y lay within the strip's 80 px height.
    EXPECT_EQ(C->ScrollBar()->Position(), 1000);

    Strip(QEvent::MouseButtonRelease, 400, 20);
    EXPECT_FALSE(C->IsMouseDown());
    EXPECT_EQ(C->TimerHelperTag(), 1);
    EXPECT_FALSE(C->TimerHelper().Enabled());
    // The general mouse events enclose the time events: the press is reported before the change
    // begins, the release after it has ended.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "begin", "end", "up"}));
    // The release is 400 - 33 = 367 px into the visible axis with 1000 px scrolled away, so the
    // time is that of pixel 1367.
    EXPECT_EQ(B().TimePosition(), std::lround((400 - 33 + 1000) * B().MsPerPixel()));
}

TEST_F(CensorBrowserControl, KeyPointDragThroughTheMouse)
{
    TCensors censors;
    censors.VideoFrameDuration = 40000;
    TCensorArea *area = censors.GetCensorArea(censors.AddCensorship());
    area->FCensorKeyPoints = {TCensorKeyPoint{10000}, TCensorKeyPoint{20000}, TCensorKeyPoint{30000}};
    B().SetCensors(&censors);
    C->Resize();
    const TRect r = B().VisibleFrames()[1].Rect;
    std::vector<std::string> events;
    C->OnSelectFrame = [&](TObject *) { events.push_back("select"); };
    C->OnBeforeMoveFrame = [&](TObject *) { events.push_back("before"); };
    C->OnMoveFrame = [&](TObject *, int32_t I, bool, int64_t New, int64_t Old) {
        events.push_back("move " + std::to_string(I) + " " + std::to_string(New) + " " + std::to_string(Old));
    };
    C->OnAfterMoveFrame = [&](TObject *, int32_t I, bool, int64_t New, int64_t) {
        events.push_back("after " + std::to_string(I) + " " + std::to_string(New));
    };
    const int32_t x = r.Left + 9, y = 60;
    Strip(QEvent::MouseButtonPress, x, y);
    // 2 px are too few to start a drag, so this move logs nothing. The next one, 20 px, makes
    // about 1544 ms, and 21544 snaps down to 21520.
    Strip(QEvent::MouseMove, x + 2, y);
    Strip(QEvent::MouseMove, x + 20, y);
    Strip(QEvent::MouseButtonRelease, x + 20, y);
    const int64_t moved = area->GetCensorKeyPoint(1)->Time;
    EXPECT_EQ(C->FrameIndex(), 1);
    EXPECT_GT(moved, 20000);
    EXPECT_EQ(moved % 40, 0);
    EXPECT_EQ(events,
              (std::vector<std::string>{"select", "before", "move 1 " + std::to_string(moved) + " 20000",
                                        "after 1 " + std::to_string(moved)}));
}

TEST_F(CensorBrowserControl, PaintsTheThumbAndNothingWhenTooNarrow)
{
    B().SetTimePosition(30000);
    const TRect r = B().ThumbRect();
    QImage shot = C->Widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixel(r.Left + 8, 30) & 0xFFFFFF, 0x3D3D3Du);
    EXPECT_EQ(shot.pixel(r.Left - 20, 60) & 0xFFFFFF, 0xF4F4F4u);

    // Beside a mark's tip the ruler stays as it was.
    TCensors censors;
    TCensorArea *area = censors.GetCensorArea(censors.AddCensorship());
    area->FCensorKeyPoints = {TCensorKeyPoint{20000}};
    B().SetCensors(&censors);
    const TRect m = B().VisibleFrames()[0].Rect;
    // Read from the picture grabbed before the mark existed, so it holds the bare ruler; shot is
    // replaced on the next line.
    const QRgb beside = shot.pixel(m.Left, m.Top + 1);
    shot = C->Widget()->grab().toImage();
    EXPECT_EQ(shot.pixel(m.Left, m.Top + 1), beside);
    EXPECT_EQ(shot.pixel(m.Left + 9, m.Top + 1) & 0xFFFFFF, 0x7C7C7Cu);
    // The strip is painted again below and lives until the form goes, longer than this local list,
    // so the list is taken away here.
    B().SetCensors(nullptr);

    // 60 px is less than the two 33 px margins together, so no time axis is left and the samples
    // must show plain background.
    C->SetBounds(0, 0, 60, 80);
    C->Resize();
    shot = C->Widget()->grab().toImage();
    for (int x = 0; x < 60; x += 7)
        EXPECT_EQ(shot.pixel(x, 30) & 0xFFFFFF, 0xF4F4F4u) << x;
}

} // namespace
