// The first clip added to a new project shows its own first frame on the timeline, as every later
// clip does, without the project being reopened; each ratio change gives every clip its frame again.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>

using testsupport::AddFilesAndWait;
using testsupport::MainWindowTest;
using testsupport::WaitFor;

namespace
{

const TBitmap32 *Thumbnail(TMainForm &F, int32_t Index)
{
    TFrameList *frames = F.TimeLineControl()->Model()->FrameList();
    return Index < frames->Count() ? frames->GetFrame(Index)->Bitmap32() : nullptr;
}

// Whether the thumbnail's pixel at the share (X, Y) of its size is near Colour.
bool ShowsColour(const TBitmap32 *B, double X, double Y, QColor Colour)
{
    if (!B || B->Empty())
        return false;
    const QColor c = QColor::fromRgb(B->Pixel(int32_t(B->Width() * X), int32_t(B->Height() * Y)) & 0xFFFFFF);
    return std::abs(c.red() - Colour.red()) < 40 && std::abs(c.green() - Colour.green()) < 40 &&
           std::abs(c.blue() - Colour.blue()) < 40;
}

class FirstClipThumbnailTest : public MainWindowTest
{
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // A clip of Colour with a yellow box over its middle half.
    QString Clip(const char *Name, QColor Colour)
    {
        const QString path = Dir.file(QString::fromLatin1(Name));
        EXPECT_TRUE(testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral(
                 "color=c=0x%1:s=640x360:r=25:d=2,drawbox=x=160:y=90:w=320:h=180:color=yellow:t=fill")
                 .arg(Colour.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
            path));
        return path;
    }

    // The window shown at a size where the timeline's thumbnails are drawn.
    TMainForm &ShownWindow()
    {
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.SetBounds(0, 0, 1200, 800);
        f.Show();
        return f;
    }

    const QColor Blue{0x20, 0x60, 0xE0}, Orange{0xE0, 0x80, 0x20}, Yellow{0xFF, 0xFF, 0x00};
    testsupport::TempDir Dir;
};

} // namespace

TEST_F(FirstClipThumbnailTest, TheFirstClipShowsItsOwnFrameAsTheNextOneDoes)
{
    const QString first = Clip("first.mp4", Blue);
    const QString second = Clip("second.mp4", Orange);
    TMainForm &f = ShownWindow();
    // The frame itself: its colour at the edge, the box in the middle, sharp at the box's edge.
    auto framed = [&](int32_t Index, QColor Colour) {
        const TBitmap32 *b = Thumbnail(f, Index);
        return ShowsColour(b, 0.1, 0.5, Colour) && ShowsColour(b, 0.5, 0.5, Yellow) &&
               ShowsColour(b, 0.3, 0.5, Yellow) && ShowsColour(b, 0.2, 0.5, Colour);
    };
    ASSERT_TRUE(AddFilesAndWait(f, {first}, 1));
    EXPECT_TRUE(WaitFor([&] { return framed(0, Blue); }, 10000));
    ASSERT_TRUE(AddFilesAndWait(f, {second}, 2));
    EXPECT_TRUE(WaitFor([&] { return framed(1, Orange) && framed(0, Blue); }, 10000));
    // A picture, not a few pixels stretched, near the clip's proportion (the empty project's
    // storyboard proportion is a coarse one).
    for (int32_t i = 0; i < 2; ++i) {
        const TBitmap32 *b = Thumbnail(f, i);
        EXPECT_GE(b->Height(), 40) << i;
        EXPECT_NEAR(double(b->Width()) / b->Height(), 16.0 / 9.0, 0.16) << i;
    }
}

// Every clip's picture on the timeline takes the shape of each new ratio and still shows its frame.
TEST_F(FirstClipThumbnailTest, EveryClipKeepsItsFrameThroughRatioChanges)
{
    const QString first = Clip("first.mp4", Blue);
    const QString second = Clip("second.mp4", Orange);
    TMainForm &f = ShownWindow();
    // The frame at the picture's shape, letterboxed: the box in the middle, the clip's colour beside it.
    auto framed = [&](int32_t Index, QColor Colour, double Aspect) {
        const TBitmap32 *b = Thumbnail(f, Index);
        return b && !b->Empty() && std::abs(double(b->Width()) / b->Height() - Aspect) < 0.1 &&
               ShowsColour(b, 0.5, 0.5, Yellow) && ShowsColour(b, 0.1, 0.5, Colour);
    };
    ASSERT_TRUE(AddFilesAndWait(f, {first, second}, 2));
    ASSERT_TRUE(WaitFor([&] { return framed(0, Blue, 16.0 / 9) && framed(1, Orange, 16.0 / 9); }, 10000));
    const struct {
        const char *Item;
        double Aspect;
    } choices[] = {{"MenuItemProjectRatio4x3", 4.0 / 3},
                   {"MenuItemProjectRatio1x1", 1.0},
                   {"MenuItemProjectRatioAuto", 16.0 / 9},
                   {"MenuItemProjectRatio9x16", 9.0 / 16}};
    for (const auto &c : choices) {
        TMenuItem *item = f.MenuBar().Item(c.Item);
        ASSERT_NE(item, nullptr) << c.Item;
        item->OnClick(item);
        EXPECT_TRUE(WaitFor([&] { return framed(0, Blue, c.Aspect) && framed(1, Orange, c.Aspect); }, 10000))
            << c.Item;
    }
}
