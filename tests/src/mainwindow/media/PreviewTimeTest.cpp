// The preview shows the picture of the time it shows, its layers too: after a project is opened,
// after an edit and after its Undo.
#include "tests/common/MainThreadWait.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineEx.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;

namespace
{

using testsupport::WaitUntil;

struct TColourClip {
    const char *Name;
    TColor32 Colour;
};
const TColourClip KClips[] = {
    {"red", 0xFFFF0000}, {"lime", 0xFF00FF00}, {"blue", 0xFF0000FF}, {"yellow", 0xFFFFFF00}};
constexpr int64_t KClipMs = 4000;

QString TimeColourClip(const char *Colour)
{
    const QString name = QStringLiteral("time-%1.mp4").arg(QLatin1String(Colour));
    return mediafixtures::Make(name,
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("color=c=%1:s=320x180:r=25:d=4").arg(QLatin1String(Colour)),
                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"),
                                QStringLiteral("mp4")});
}

// The clip whose colour the preview's page shows; -1 for none of them.
int32_t ShownClip(TMainForm &F)
{
    auto *page = dynamic_cast<TVyqPage *>(F.LayerView()->View()->Pages()->Items(0));
    std::lock_guard lock(F.Preview().LayerLock());
    const TBitmap32 &b = *page->Bitmap();
    if (b.Empty())
        return -1;
    const TColor32 c = b.ScanLine(b.Height() / 2)[b.Width() / 2];
    const auto near = [](TColor32 A, TColor32 B) {
        int d = 0;
        for (int s = 0; s < 24; s += 8)
            d += std::abs(int((A >> s) & 0xFF) - int((B >> s) & 0xFF));
        return d < 90;
    };
    for (int32_t i = 0; i < int32_t(std::size(KClips)); ++i)
        if (near(c, KClips[i].Colour))
            return i;
    return -1;
}

// Share of the preview's shown samples in the layer's magenta: what the widget paints.
double MagentaShare(TMainForm &F)
{
    QWidget *w = F.LayerView()->Widget();
    if (!w || w->width() == 0 || w->height() == 0)
        return 0;
    const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int hits = 0, all = 0;
    for (int y = 0; y < shown.height(); y += 4)
        for (int x = 0; x < shown.width(); x += 4, ++all) {
            const QRgb c = shown.pixel(x, y);
            hits += qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) > 180;
        }
    return all ? double(hits) / all : 0;
}

class PreviewTimeTest : public MainWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        InstallVideoItemServices();
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        for (const TColourClip &c : KClips) {
            Files << TimeColourClip(c.Name);
            if (Files.back().isEmpty())
                GTEST_SKIP() << "no ffmpeg program for the fixtures";
        }
    }

    // Four clips of 4 s back to back, loaded at the start.
    TMainForm &Project()
    {
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.SetBounds(0, 0, 1200, 800);
        f.Show();
        int64_t start = 0;
        for (const QString &file : Files) {
            auto *item = new TVideoItemFile;
            EXPECT_TRUE(item->LoadFromFileVideo(file));
            item->CutBegin = 0;
            item->CutEnd = KClipMs;
            item->Transition.Duration = 0;
            item->time_offset_us = start;
            start += item->CutEnd * 1000;
            f.ProjectEditor()->AddItem(item, true);
        }
        f.ProjectEditor()->GetProjectDuration();
        f.UpdateProgressBar();
        f.AfterProjectLoaded();
        EXPECT_TRUE(WaitUntil([&] { return !f.Preview().PlayersBusy(); }));
        return f;
    }

    // A click on the ruler at Ms, as the timeline passes it on; waits for the preview to be idle.
    void ClickRuler(TMainForm &F, int64_t Ms)
    {
        F.TimeLineControl()->TimeLineBlock()->SetTimePosition(Ms);
        F.TimeLineMoveChangeTime(nullptr);
        EXPECT_TRUE(WaitUntil([&] { return !F.Preview().PlayersBusy(); })) << Ms;
    }

    // The same with a magenta picture layer from 8 s on, the window at its start.
    TMainForm &WithLayer()
    {
        TMainForm &f = Project();
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 255));
        const QString png = Dir.file(QStringLiteral("magenta.png"));
        EXPECT_TRUE(picture.save(png));
        f.AddFilesToLayers({png}, 8000);
        EXPECT_EQ(Model(f).LayersList()->Count(), 1);
        EXPECT_EQ(Model(f).LayersList()->GetLayer(0)->CutBegin, 8000);
        // Not the layer being edited, which no pass hides.
        f.LayerView()->View()->UnSelectLayer(true);
        f.ClearHistory();
        return f;
    }

    QStringList Files;
    testsupport::TempDir Dir;
};

} // namespace

// A click on the ruler at the time of the last seek, after playback took the picture elsewhere,
// brings the picture back to that time: the click is not taken for the seek that was done already.
TEST_F(PreviewTimeTest, ARulerClickAtTheLastSeeksTimeAfterPlaybackShowsThatTime)
{
    TMainForm &f = Project();
    ClickRuler(f, 2000);
    ASSERT_TRUE(WaitUntil([&] { return ShownClip(f) == 0; })) << ShownClip(f);
    auto *play = FindNamed<TSpeedButton>(f, "ButtonPlay");
    f.ButtonPlayClick(play);
    ASSERT_TRUE(WaitUntil([&] { return f.Preview().Players()->Position() > 5000000; }));
    f.ButtonPlayClick(play);
    ASSERT_TRUE(WaitUntil([&] { return !f.Preview().Players()->Playing() && !f.Preview().PlayersBusy(); }));
    ASSERT_TRUE(WaitUntil([&] { return ShownClip(f) >= 1; })) << ShownClip(f);
    ClickRuler(f, 2000);
    EXPECT_TRUE(WaitUntil([&] { return ShownClip(f) == 0; }, 5000))
        << ShownClip(f) << " at " << FindNamed<TLabel>(f, "LabelTime")->Caption().toStdString();
}

// A project opened over another one that stood at its start (and so at the layer time already
// passed) shows its layers as they are at the start: its own pass is not taken for done.
TEST_F(PreviewTimeTest, AnOpenedProjectShowsItsLayersAtTheTimeShown)
{
    TMainForm &f = WithLayer();
    ClickRuler(f, 0);
    ASSERT_TRUE(WaitUntil([&] { return MagentaShare(f) < 0.002 && f.Preview().LayerTimeDone() == 0; }))
        << MagentaShare(f);
    const QString path = Dir.file(QStringLiteral("layer.zerazo"));
    f.ProjectEditor()->SaveProject(path, false, false);
    f.ProjectOpen(path);
    ASSERT_EQ(Model(f).LayersList()->Count(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !f.Preview().PlayersBusy() && ShownClip(f) == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return MagentaShare(f) < 0.002; }, 5000)) << MagentaShare(f);
}

// An edit that moves a layer away from the time shown, and its Undo that brings it back, show at
// once at that time, with no seek in between.
TEST_F(PreviewTimeTest, ALayerMovedByAnEditAndItsUndoShowAtTheTimeShown)
{
    TMainForm &f = WithLayer();
    ClickRuler(f, 9000);
    ASSERT_TRUE(WaitUntil([&] { return MagentaShare(f) > 0.03; })) << MagentaShare(f);
    {
        TEditTransaction edit(f.History(), thssrtStandard);
        TLayerTrack &t = *Model(f).LayersList()->GetLayer(0);
        t.CutBegin += 4000;
        t.CutEnd += 4000;
        edit.Commit();
    }
    EXPECT_TRUE(WaitUntil([&] { return MagentaShare(f) < 0.002; }, 5000)) << MagentaShare(f);
    FindNamed<TSpeedButton>(f, "SpeedButtonUndo")->Click();
    EXPECT_EQ(Model(f).LayersList()->GetLayer(0)->CutBegin, 8000);
    EXPECT_TRUE(WaitUntil([&] { return MagentaShare(f) > 0.03; }, 5000)) << MagentaShare(f);
}
