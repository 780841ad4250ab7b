// The preview shows every edit of the clip it holds at once, and every Undo and Redo step too: an
// effect dropped on the clip, a crop, and the steps back and forth, without a seek in between.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/cutting/ClipWindowsHost.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/catalogues/EffectStackEdits.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::WaitFor;

namespace
{

// What the preview shows: shares of its lit samples that are clearly red, clearly blue, and toned
// as sepia is (red over green over blue).
struct TShown {
    double Red = 0, Blue = 0, Sepia = 0;
    int Lit = 0;
};

TShown Shown(TMainForm &F)
{
    TShown s;
    QWidget *w = F.LayerView()->Widget();
    if (!w || w->width() == 0 || w->height() == 0)
        return s;
    const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0, blue = 0, sepia = 0;
    for (int y = 0; y < shown.height(); y += 4)
        for (int x = 0; x < shown.width(); x += 4) {
            const QRgb c = shown.pixel(x, y);
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            if (r + g + b < 90)
                continue;
            ++s.Lit;
            red += r > b + 60 && r > g + 60;
            blue += b > r + 60;
            sepia += r > g && g > b && r > b + 15;
        }
    if (s.Lit > 0) {
        s.Red = double(red) / s.Lit;
        s.Blue = double(blue) / s.Lit;
        s.Sepia = double(sepia) / s.Lit;
    }
    return s;
}

std::string Describe(const TShown &S)
{
    return "red " + std::to_string(S.Red) + ", blue " + std::to_string(S.Blue) + ", sepia " +
           std::to_string(S.Sepia) + ", lit " + std::to_string(S.Lit);
}

// A clip red on its left half and blue on its right, as the preview shows it before any edit.
bool ShowsBothHalves(const TShown &S)
{
    return S.Red > 0.3 && S.Blue > 0.3;
}

class PreviewFollowsEditsTest : public MainWindowTest
{
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        Clip = Dir.file(QStringLiteral("halves.mp4"));
        if (!testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("color=c=0xE04040:s=160x180:r=25:d=3[a];"
                                                    "color=c=0x4060E0:s=160x180:r=25:d=3[b];[a][b]hstack"),
                                     QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                    Clip))
            GTEST_SKIP() << "ffmpeg could not make the clip";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.SetBounds(0, 0, 1200, 800);
        f.Show();
        f.AddFilesQueue()->AddFiles({Clip}, false);
        ASSERT_TRUE(WaitFor([&] {
            return f.TimeLineControl()->Model()->FrameList()->Count() == 1 &&
                   !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
        }));
        ASSERT_TRUE(WaitFor([&] { return ShowsBothHalves(Shown(f)); })) << Describe(Shown(f));
        f.ClearHistory();
    }

    TVideoItem &Item() { return *Form->TimeLineControl()->Model()->FrameList()->GetFrame(0)->DataPointer(); }
    void Undo() { FindNamed<TSpeedButton>(*Form, "SpeedButtonUndo")->Click(); }
    void Redo() { FindNamed<TSpeedButton>(*Form, "SpeedButtonRedo")->Click(); }

    testsupport::TempDir Dir;
    QString Clip;
};

} // namespace

TEST_F(PreviewFollowsEditsTest, AnEffectOnTheClipTonesThePreviewAtOnceAndThroughSeeksUndoAndRedo)
{
    TMainForm &f = *Form;
    const auto sepia = [&] {
        const TShown s = Shown(f);
        return s.Sepia > 0.9 && s.Blue < 0.02;
    };
    ASSERT_TRUE(ApplyPresetToClip(*f.ProjectEditor(), f.History(), 0,
                                  ProgramFolder + QStringLiteral("Data/Presets/01_Retro/dusty_sepia.eff"), 1,
                                  1));
    EXPECT_TRUE(WaitFor(sepia)) << Describe(Shown(f));

    // A seek elsewhere in the clip keeps the effect.
    f.FFPlayersSeek(2000000, true, true);
    EXPECT_TRUE(WaitFor(sepia)) << Describe(Shown(f));

    Undo();
    EXPECT_TRUE(WaitFor([&] { return ShowsBothHalves(Shown(f)); })) << Describe(Shown(f));
    Redo();
    EXPECT_TRUE(WaitFor(sepia)) << Describe(Shown(f));
}

TEST_F(PreviewFollowsEditsTest, ACropAndItsUndoAndRedoEachShowInThePreviewWithoutASeek)
{
    TMainForm &f = *Form;
    const auto onlyBlue = [&] {
        const TShown s = Shown(f);
        return s.Blue > 0.9 && s.Red < 0.02;
    };
    // What the crop window's OK stores: the right half of the picture.
    f.Hosts().ClipWindows.RunEdit(TClipEditKind::StoryboardClip, [&] {
        TCropInfo &crop = Item().CropInfo;
        crop.FApply = true;
        crop.SrcSize = {320, 180};
        crop.X = 160;
        crop.Y = 0;
        crop.W = 160;
        crop.H = 180;
    });
    EXPECT_TRUE(WaitFor(onlyBlue)) << Describe(Shown(f));

    Undo();
    EXPECT_TRUE(WaitFor([&] { return ShowsBothHalves(Shown(f)); })) << Describe(Shown(f));
    Redo();
    EXPECT_TRUE(WaitFor(onlyBlue)) << Describe(Shown(f));
    Undo();
    EXPECT_TRUE(WaitFor([&] { return ShowsBothHalves(Shown(f)); })) << Describe(Shown(f));
}

// Deleting the only clip leaves nothing to show: the preview goes dark at once, and Undo brings the
// clip back into it.
TEST_F(PreviewFollowsEditsTest, DeletingTheLastClipClearsThePreviewAndUndoShowsItAgain)
{
    TMainForm &f = *Form;
    f.TimeLineControl()->Model()->SelectFrame(0, false, false);
    f.MenuBar().Item("MenuItemEditDelete")->Click();
    ASSERT_EQ(f.TimeLineControl()->Model()->FrameList()->Count(), 0);
    EXPECT_TRUE(WaitFor([&] { return Shown(f).Lit == 0; })) << Describe(Shown(f));

    Undo();
    EXPECT_TRUE(WaitFor([&] { return ShowsBothHalves(Shown(f)); })) << Describe(Shown(f));
}
