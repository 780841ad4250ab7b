// The first clip added to a new project shows its own first frame on the timeline, as every later
// clip does, without the project being reopened.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

template <class F> bool WaitFor(F &&Done, int TimeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > TimeoutMs)
            return false;
        CheckSynchronize(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Whether the middle of slide Index's thumbnail is near Colour.
bool ShowsColour(TMainForm &F, int32_t Index, QColor Colour)
{
    TFrameList *frames = F.TimeLineControl()->Model()->FrameList();
    if (Index >= frames->Count())
        return false;
    const TBitmap32 *b = frames->GetFrame(Index)->Bitmap32();
    if (!b || b->Empty())
        return false;
    const QColor c = QColor::fromRgb(b->Pixel(b->Width() / 2, b->Height() / 2) & 0xFFFFFF);
    return std::abs(c.red() - Colour.red()) < 30 && std::abs(c.green() - Colour.green()) < 30 &&
           std::abs(c.blue() - Colour.blue()) < 30;
}

class FirstClipThumbnailTest : public MainWindowTest
{
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    QString Clip(const char *Name, QColor Colour, const char *Size)
    {
        const QString path = Dir.file(QString::fromLatin1(Name));
        EXPECT_TRUE(
            testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("color=c=0x%1:s=%2:r=25:d=2")
                                        .arg(Colour.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                        .arg(QString::fromLatin1(Size)),
                                    QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                   path));
        return path;
    }

    testsupport::TempDir Dir;
};

} // namespace

TEST_F(FirstClipThumbnailTest, TheFirstAndTheNextClipShowTheirOwnPictures)
{
    // The ratio of each case differs from the project's starting one, as a phone's clip does.
    const QColor blue(0x20, 0x60, 0xE0), orange(0xE0, 0x80, 0x20);
    const QString first = Clip("first.mp4", blue, "360x640");
    const QString second = Clip("second.mp4", orange, "640x360");
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.SetBounds(0, 0, 1200, 800);
    f.Show();
    auto added = [&](int32_t Count) {
        return WaitFor([&] {
            return f.TimeLineControl()->Model()->FrameList()->Count() == Count &&
                   !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
        });
    };
    f.AddFilesQueue()->AddFiles({first}, false);
    ASSERT_TRUE(added(1));
    EXPECT_TRUE(WaitFor([&] { return ShowsColour(f, 0, blue); }, 10000));
    f.AddFilesQueue()->AddFiles({second}, false);
    ASSERT_TRUE(added(2));
    EXPECT_TRUE(WaitFor([&] { return ShowsColour(f, 1, orange) && ShowsColour(f, 0, blue); }, 10000));
}
