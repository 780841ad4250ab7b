// The animation demos: resting on an icon of an animation browser plays that animation's demo over
// the icon a moment later; icon 0, a press, a missing demo or leaving the browser stop it.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "tests/src/mainwindow/media/TitleTemplates.h"

#include "platform/imageio/GifReader.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"

#include <QDir>
#include <QFile>

using testsupport::FindNamed;
using testsupport::LayerPagesTest;
using testsupport::TempDir;

namespace
{
class AnimationDemosTest : public LayerPagesTest
{
protected:
    // Icons 0 to 5 of every browser from Icons, with the demos the table asks for in Program.
    TMainForm &StartWithDemos()
    {
        TMainForm &f = Start();
        QImage icon(71, 59, QImage::Format_ARGB32);
        icon.fill(Qt::gray);
        for (int32_t i = 0; i <= 5; ++i)
            EXPECT_TRUE(icon.save(Icons.file(QStringLiteral("%1.png").arg(i))));
        for (const char *name : {"BrowserTextAnimationIn", "BrowserTextAnimationOut",
                                 "BrowserClipartAnimationIn", "BrowserClipartAnimationOut"}) {
            auto *b = FindNamed<TImageEnMView>(f, name);
            b->SetBounds(0, 0, 400, 300);
            f.LayerOptions().LoadAnimationBrowser(b, Icons.path() + QLatin1Char('/'), 5);
        }
        return f;
    }
    TempDir Icons;
    TempDir Program;
};
} // namespace

TEST_F(AnimationDemosTest, AnIconsDemoPlaysOverItAMomentAfterThePointerRestsOnIt)
{
    const struct {
        const char *Browser, *Image, *Demo;
        intptr_t TimerTag;
    } cases[] = {
        // The text appearances' demo lies beside its icon.
        {"BrowserTextAnimationIn", "GifTextDemoIn", nullptr, 1},
        {"BrowserTextAnimationOut", "GifTextDemoOut", "Data/AnimLayer/TextOut/3.gif", 2},
        {"BrowserClipartAnimationIn", "GifClipartDemoIn", "Data/AnimLayer/ClipartIn/3.gif", 3},
        {"BrowserClipartAnimationOut", "GifClipartDemoOut", "Data/AnimLayer/ClipartOut/3.gif", 4},
    };
    TMainForm &f = StartWithDemos();
    testsupport::WriteThreeFrameGif(Icons.file(QStringLiteral("3.gif")));
    const QString root = Program.path() + QLatin1Char('/');
    for (const auto &c : cases)
        if (c.Demo != nullptr)
            testsupport::WriteThreeFrameGif(root + QLatin1String(c.Demo));
    testsupport::TProgramFolderAt at(root);
    TLayerOptionsPanel &p = f.LayerOptions();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Browser);
        auto *b = FindNamed<TImageEnMView>(f, c.Browser);
        TImage32 *image = FindNamed<TImage32>(f, c.Image);
        p.AnimationBrowserMouseMove(b, b->ImageX(3) + 5, b->ImageY(3) + 5);
        // Pending: the timer carries the browser, the picture the icon.
        EXPECT_FALSE(image->Visible());
        EXPECT_EQ(image->Tag(), 4);
        EXPECT_TRUE(p.DemoTimer()->Enabled());
        EXPECT_EQ(p.DemoTimer()->Tag(), c.TimerTag);
        p.TimerGifAnimTimer(p.DemoTimer());
        EXPECT_EQ(p.DemoTimer()->Tag(), 0);
        ASSERT_TRUE(image->Visible());
        ASSERT_NE(p.DemoGif(), nullptr);
        EXPECT_EQ(p.DemoGif()->ImageCount(), 3);
        EXPECT_TRUE(p.DemoGif()->Animate());
        EXPECT_TRUE(p.DemoGif()->Loop);
        // Centred over the icon's cell.
        EXPECT_EQ(image->Left(), b->Left() + b->ImageX(3) + (b->ThumbWidth() - 71) / 2);
        EXPECT_EQ(image->Top(), b->Top() + b->ImageY(3) + (b->ThumbHeight() - 59) / 2);
        // Resting on the same icon changes nothing; icon 0 (no animation) stops every demo.
        p.AnimationBrowserMouseMove(b, b->ImageX(3) + 6, b->ImageY(3) + 6);
        EXPECT_FALSE(p.DemoTimer()->Enabled());
        p.AnimationBrowserMouseMove(b, b->ImageX(0) + 5, b->ImageY(0) + 5);
        EXPECT_FALSE(image->Visible());
        EXPECT_EQ(image->Tag(), 0);
        EXPECT_FALSE(p.DemoGif()->Animate());
    }
}

TEST_F(AnimationDemosTest, AMissingDemoAPressOrLeavingTheBrowserStopsTheDemos)
{
    TMainForm &f = StartWithDemos();
    const QString root = Program.path() + QLatin1Char('/');
    testsupport::WriteThreeFrameGif(root + QStringLiteral("Data/AnimLayer/ClipartIn/2.gif"));
    testsupport::TProgramFolderAt at(root);
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *b = FindNamed<TImageEnMView>(f, "BrowserClipartAnimationIn");
    TImage32 *image = FindNamed<TImage32>(f, "GifClipartDemoIn");
    const auto play = [&](int32_t Icon) {
        p.AnimationBrowserMouseMove(b, b->ImageX(Icon) + 5, b->ImageY(Icon) + 5);
        p.TimerGifAnimTimer(p.DemoTimer());
    };

    play(2);
    ASSERT_TRUE(image->Visible());
    // Icon 4 has no demo: the playing one stops too.
    play(4);
    EXPECT_FALSE(image->Visible());
    EXPECT_EQ(image->Tag(), 0);

    play(2);
    ASSERT_TRUE(image->Visible());
    b->OnMouseDown(b, mbLeft, TShiftState{ssLeft}, 5, 5);
    EXPECT_FALSE(image->Visible());

    // Leaving while a demo is about to start keeps it coming; leaving a playing one stops it.
    p.AnimationBrowserMouseMove(b, b->ImageX(2) + 5, b->ImageY(2) + 5);
    p.AnimationBrowserMouseLeave(b);
    EXPECT_TRUE(p.DemoTimer()->Enabled());
    p.TimerGifAnimTimer(p.DemoTimer());
    ASSERT_TRUE(image->Visible());
    p.AnimationBrowserMouseLeave(b);
    EXPECT_FALSE(image->Visible());
    EXPECT_FALSE(p.DemoGif()->Animate());
}
