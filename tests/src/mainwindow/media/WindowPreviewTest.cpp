// The window as a user meets it on a first start: a wide clip added with the ratio "Automatic"
// shows in the preview in its own proportion and gives the export that proportion; a click on the
// ruler moves the time label and the position bar; text typed for a caption reaches its layer.
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::WaitFor;

namespace
{

int32_t Slides(TMainForm &F)
{
    return F.TimeLineControl()->Model()->FrameList()->Count();
}

// Share of the preview's shown pixels that are not black: what the widget paints, not the page's
// bitmap, since a page that is not selected keeps its picture but is never drawn.
double LitShare(TMainForm &F)
{
    QWidget *w = F.LayerView()->Widget();
    if (!w || w->width() == 0 || w->height() == 0)
        return 0;
    const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int lit = 0, all = 0;
    for (int y = 0; y < shown.height(); y += 5)
        for (int x = 0; x < shown.width(); x += 5, ++all) {
            const QRgb c = shown.pixel(x, y);
            if (qRed(c) + qGreen(c) + qBlue(c) > 60)
                ++lit;
        }
    return all ? double(lit) / all : 0;
}

void Press(QWidget *W, QEvent::Type Type, QPoint At)
{
    QMouseEvent e(Type, QPointF(At), W->mapToGlobal(QPointF(At)), Qt::LeftButton,
                  Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(W, &e);
}

class WindowPreviewTest : public MainWindowTest
{
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // A fresh window on screen with one 16:9 clip of 3 s added by the add command's queue.
    TMainForm &WithWideClip()
    {
        Clip = Dir.file(QStringLiteral("wide.mp4"));
        EXPECT_TRUE(
            testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("testsrc=s=640x360:r=25:d=3"), QStringLiteral("-pix_fmt"),
                                    QStringLiteral("yuv420p")},
                                   Clip));
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.SetBounds(0, 0, 1200, 800);
        f.Show();
        EXPECT_TRUE(f.ProjectEditor()->AutoRatio());
        f.AddFilesQueue()->AddFiles({Clip}, false);
        EXPECT_TRUE(
            WaitFor([&] { return Slides(f) == 1 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled(); }));
        return f;
    }

    testsupport::TempDir Dir;
    QString Clip;
};

} // namespace

TEST_F(WindowPreviewTest, AutomaticRatioShowsTheClipInItsProportionAndExportsIt)
{
    TMainForm &f = WithWideClip();
    ASSERT_EQ(Slides(f), 1);
    // The export's proportion is the project ratio's.
    const TPoint r = f.ProjectEditor()->Ratio();
    ASSERT_GT(r.Y, 0);
    EXPECT_NEAR(double(r.X) / r.Y, 16.0 / 9.0, 0.02);
    EXPECT_TRUE(f.ProjectEditor()->AutoRatio());

    // The preview shows the clip's frames in the clip's proportion.
    EXPECT_TRUE(WaitFor([&] { return LitShare(f) > 0.5; })) << LitShare(f);
    EXPECT_GT(f.LayerView()->Height(), 0);
    EXPECT_NEAR(double(f.LayerView()->Width()) / std::max(1, f.LayerView()->Height()), 16.0 / 9.0, 0.05);
}

TEST_F(WindowPreviewTest, ARulerClickMovesTheTimeLabelAndThePositionBar)
{
    TMainForm &f = WithWideClip();
    ASSERT_EQ(Slides(f), 1);
    ASSERT_TRUE(WaitFor(
        [&] { return !f.Preview().Players()->Seeking(true) && !f.Preview().Players()->SeekTimerEnabled(); }));
    const QString before = FindNamed<TLabel>(f, "LabelTime")->Caption();
    QWidget *w = f.TimeLineControl()->Widget();
    const QPoint at(w->width() * 2 / 3, 10);
    Press(w, QEvent::MouseButtonPress, at);
    Press(w, QEvent::MouseButtonRelease, at);
    const int64_t cursor = f.TimeLineControl()->TimeLineBlock()->TimePosition();
    ASSERT_GT(cursor, 0);
    EXPECT_EQ(f.Preview().Position(), int32_t(cursor));
    EXPECT_NE(FindNamed<TLabel>(f, "LabelTime")->Caption(), before);
    EXPECT_TRUE(WaitFor([&] {
        return !f.Preview().Players()->Seeking(true) && !f.Preview().Players()->SeekTimerEnabled() &&
               std::abs(f.Preview().Players()->Position() / 1000 - cursor) < 100;
    }));
}

TEST_F(WindowPreviewTest, TextTypedForACaptionReachesItsLayerTrackAndTemplate)
{
    TMainForm &f = WithWideClip();
    f.ButtonAddTextClick(nullptr);
    auto *layer = dynamic_cast<TVyqLayerText *>(f.LayerView()->GetActiveLayer());
    ASSERT_NE(layer, nullptr);
    TLayerTrack *track = f.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer);
    ASSERT_NE(track, nullptr);
    f.LayerOptions().OpenLayerOptions();
    ASSERT_TRUE(FindNamed<TMemo>(f, "MemoText")->Enabled());

    FindNamed<TMemo>(f, "MemoText")->SetText(QStringLiteral("Holiday at the sea"));
    EXPECT_EQ(layer->Text()->Text(), QStringLiteral("Holiday at the sea"));
    EXPECT_EQ(track->Title, QStringLiteral("Holiday at the sea"));
    EXPECT_TRUE(f.ProjectEditor()->LayersData().contains(QStringLiteral("Holiday at the sea")));
    EXPECT_TRUE(f.ProjectEditor()->Modified());
}

// A page that shows a colour keeps it when the window's size changes and the page is fitted again,
// before any clip draws over it: the fit stretches the page's picture, it does not clear it.
TEST_F(WindowPreviewTest, APagesColourStaysThroughARefit)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.SetBounds(0, 0, 1200, 800);
    f.Show();
    TVyqView *view = f.LayerView()->View();
    if (view->Pages()->Count() == 0)
        VyqCreate<TVyqPage>(view)->SetVisible(true);
    f.VyqProjectViewRealign();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Count() > 0 ? view->Pages()->Items(0) : nullptr);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->Bitmap()->Empty());
    page->Bitmap()->Clear(0xFF0000FF);
    const auto centre = [&] {
        QWidget *w = f.LayerView()->Widget();
        const QImage shown = w->grab().toImage();
        return QColor(shown.pixel(shown.width() / 2, shown.height() / 2)).name().toStdString();
    };
    ASSERT_EQ(centre(), "#0000ff");
    const float before = view->Format()->Size().X;
    f.SetBounds(0, 0, 1500, 900);
    EXPECT_TRUE(WaitFor([&] { return view->Format()->Size().X != before; }, 5000));
    EXPECT_EQ(centre(), "#0000ff");
}

// Before any clip the preview already has the project's shape, so that a page made before the first
// frame (a project's captions as it loads) fits it; the page fills the view from its corner whatever
// an earlier fit at another size left, and again after the window's size changes.
TEST_F(WindowPreviewTest, BeforeAnyClipThePreviewTakesTheProjectShapeAndItsPageFillsIt)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.SetBounds(0, 0, 1200, 800);
    f.Show();
    const auto expectFitted = [&](const char *When) {
        SCOPED_TRACE(When);
        const TPanel *panel = f.LayerViewPanel();
        const TVyqProjectView *view = f.LayerView();
        ASSERT_GT(view->Height(), 0);
        EXPECT_NEAR(double(view->Width()) / view->Height(), 16.0 / 9.0, 0.02);
        EXPECT_TRUE(view->Width() == panel->ClientWidth() || view->Height() == panel->ClientHeight());
        EXPECT_EQ(view->ViewShift().X, 0);
        EXPECT_EQ(view->ViewShift().Y, 0);
        EXPECT_FLOAT_EQ(view->ViewScale().X * view->View()->Format()->Size().X, float(view->Width()));
        EXPECT_FLOAT_EQ(view->ViewScale().Y * view->View()->Format()->Size().Y, float(view->Height()));
    };
    // A fit worked out while the view still had the panel's whole size.
    f.LayerView()->SetViewShift({0, 98});
    f.VyqProjectViewRealign();
    expectFitted("at the first show");

    f.LayerView()->SetViewShift({0, 40});
    f.SetBounds(0, 0, 1500, 760);
    EXPECT_TRUE(WaitFor([&] { return f.LayerView()->ViewShift().Y == 0; }, 5000));
    expectFitted("after a resize");
}
