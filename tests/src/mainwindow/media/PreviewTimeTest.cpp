// The preview shows the picture of the time it shows, its layers too: after a project is opened,
// after an edit and after its Undo, on a clip at twice its speed, and on a title at the start, the
// film's picture of each time.
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/PreviewFixture.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/compose/LayerState.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/media/PlayerNew.h"
#include "src/preview/Players.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/PictureDifference.h"
#include "tests/platform/ffmedia/FilmFrame.h"
#include "tests/platform/ffmedia/HeldFile.h"
#include "tests/src/render/RenderJobSupport.h"

#include "src/media/PlayerCustom.h"
#include "src/preview/PlayerContext.h"
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <vector>

using previewtest::WaitUntil;
using testsupport::FindNamed;
using testsupport::Model;

namespace
{

struct TColourClip {
    const char *Name;
    TColor32 Colour;
};
const TColourClip KClips[] = {
    {"red", 0xFFFF0000}, {"lime", 0xFF00FF00}, {"blue", 0xFF0000FF}, {"yellow", 0xFFFFFF00}};
constexpr int64_t KClipMs = 4000;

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

// 2 s of 640 x 360 at 25 frames a second whose top rows carry the picture's number in binary (as
// the counter clip's do), coded without loss with a key frame every 12 pictures.
QString WideCounterClip()
{
    return mediafixtures::Make(QStringLiteral("counter-640x360.mp4"),
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=s=640x360:r=25:d=2"), QStringLiteral("-vf"),
                                mediafixtures::CounterRows(), QStringLiteral("-c:v"),
                                QStringLiteral("libx264"), QStringLiteral("-preset"),
                                QStringLiteral("ultrafast"), QStringLiteral("-qp"), QStringLiteral("0"),
                                QStringLiteral("-g"), QStringLiteral("12"), QStringLiteral("-pix_fmt"),
                                QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4")});
}

// The number of the counter's picture the preview's page shows; -1 for none.
int32_t ShownCounter(TMainForm &F)
{
    auto *page = dynamic_cast<TVyqPage *>(F.LayerView()->View()->Pages()->Items(0));
    std::lock_guard lock(F.Preview().LayerLock());
    const TBitmap32 &b = *page->Bitmap();
    if (b.Empty())
        return -1;
    return mediafixtures::ReadCounter(reinterpret_cast<const uint8_t *>(b.Bits()), b.Width() * 4, b.Width(),
                                      b.Height() * 480 / 360);
}

// The clip whose colour the preview's widget paints at its middle; -1 for none of them.
int32_t PaintedClip(TMainForm &F)
{
    QWidget *w = F.LayerView()->Widget();
    if (!w || w->width() == 0 || w->height() == 0)
        return -1;
    const QRgb c = w->grab().toImage().pixel(w->width() / 2, w->height() / 2);
    for (int32_t i = 0; i < int32_t(std::size(KClips)); ++i) {
        const TColor32 k = KClips[i].Colour;
        if (std::abs(qRed(c) - int((k >> 16) & 0xFF)) + std::abs(qGreen(c) - int((k >> 8) & 0xFF)) +
                std::abs(qBlue(c) - int(k & 0xFF)) <
            90)
            return i;
    }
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

// The preview's picture at W x H as the window shows it: the page's picture, the layers over it.
void ShownPicture(TMainForm &F, int W, int H, TBitmap32 &Out)
{
    TVyqView *view = F.LayerView()->View();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    const TFloatPoint size = view->Format()->Size();
    TBitmap32 layers(int32_t(size.X), int32_t(size.Y));
    layers.SetDrawMode(dmBlend);
    layers.SetCombineMode(cmBlend);
    layers.Clear(0);
    Out.SetSize(W, H);
    Out.Clear(0xFF000000);
    {
        std::lock_guard lock(F.Preview().LayerLock());
        const TBitmap32 &b = *page->Bitmap();
        if (!b.Empty())
            Out.Draw(TRect{0, 0, W, H}, b.BoundsRect(), b);
        page->Layers()->Paint(&layers, TVyqPaintFlag{pf_Bitmap});
    }
    compose::TLayerPlacement place;
    place.Frame = {W, H};
    place.Page = size;
    compose::DrawLayers(Out, layers, place);
}

// A time on the ruler and the number of the film's frame of that time; a time below 0 is no click.
struct TFilmAt {
    int64_t Ms;
    int32_t Frame;
};

// The shipped title whose texts come in by a zoom and a roll from the bottom, over 1 s from 0.
constexpr const char *KTitle = "1";

class PreviewTimeTest : public previewtest::PreviewTest
{
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        for (const TColourClip &c : KClips) {
            Files << previewtest::ColourClip(c.Name, 4);
            if (Files.back().isEmpty())
                GTEST_SKIP() << "no ffmpeg program for the fixtures";
        }
    }

    // Four clips of 4 s back to back, loaded at the start; or Clips, Ms of each at Speed.
    TMainForm &Project(QStringList Clips = {}, int64_t Ms = KClipMs, float Speed = 1)
    {
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.SetBounds(0, 0, 1200, 800);
        f.Show();
        int64_t start = 0;
        for (const QString &file : Clips.isEmpty() ? Files : Clips) {
            auto *item = new TVideoItemFile;
            EXPECT_TRUE(item->LoadFromFileVideo(file));
            item->CutBegin = 0;
            item->CutEnd = Ms;
            item->UpdateVideo.SpeedVideo = Speed;
            item->Transition.Duration = 0;
            item->time_offset_us = start;
            start += int64_t(double(item->CutEnd) * 1000 / Speed);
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

    // The film of the window's project at 640 x 360, from the project as saved; empty on failure.
    QString Film(TMainForm &F)
    {
        TTimeLineModel line;
        TProjectVideoEditor film;
        film.StoryBoard = &line;
        film.SlidePicturesAfterLoad = false;
        TMemoryStream stream;
        if (!F.ProjectEditor()->WaitForSlidePictures(60000) ||
            !F.ProjectEditor()->SaveProjectToStream(&stream))
            return {};
        stream.SetPosition(0);
        if (!film.LoadProjectFromStream(&stream))
            return {};
        THeadlessRenderHost host(&film, &line);
        host.FProgramTemp = Dir.file(QStringLiteral("temp/project.tmp"));
        const QString out = Dir.file(QStringLiteral("film.mp4"));
        auto job = renderjob::NewMpeg4Form(host, QStringLiteral("640x360"), out);
        job->FFrameWidth = 640;
        job->FFrameHeight = 360;
        job->ConvertOO.VideoBitrate = 8000000;
        if (!FillProjectClipList(*job, film, line, [](int32_t Index) { return Index; }))
            return {};
        job->StartVideoCreate();
        const bool made = renderjob::RunUntil([&] { return host.Finished; }, 120000) && host.FinishedSuccess;
        EXPECT_TRUE(made) << host.Messages.join(QLatin1Char('\n')).toStdString();
        return made ? out : QString();
    }

    // At each time in turn the preview's picture is nearer to the film's frame of that time than to
    // the film's frames of the other times, and near it: a picture of another time, one short of a
    // layer, or a black one, is told apart even where the small preview's blur (twice the film's
    // tolerance at most) keeps it from matching a frame closely.
    void ExpectFilmAtEachTime(TMainForm &F, const QString &FilmFile, std::initializer_list<TFilmAt> Times)
    {
        std::vector<int32_t> numbers;
        for (const TFilmAt &t : Times)
            if (std::find(numbers.begin(), numbers.end(), t.Frame) == numbers.end())
                numbers.push_back(t.Frame);
        std::vector<std::unique_ptr<TBitmap32>> frames;
        for (const int32_t n : numbers) {
            frames.push_back(std::make_unique<TBitmap32>());
            ASSERT_TRUE(mediafixtures::FilmFrame(FilmFile, n, *frames.back())) << n;
        }
        QString distances;
        const auto nearest = [&] {
            TBitmap32 shown;
            ShownPicture(F, frames.front()->Width(), frames.front()->Height(), shown);
            distances.clear();
            int32_t best = -1;
            double least = 0;
            for (size_t i = 0; i < frames.size(); ++i) {
                const double d = picturediff::MeanDifference(*frames[i], shown);
                distances += QStringLiteral(" frame %1: %2").arg(numbers[i]).arg(d, 0, 'f', 2);
                if (best < 0 || d < least) {
                    best = numbers[i];
                    least = d;
                }
            }
            return least <= 2 * picturediff::Tolerance ? best : -1;
        };
        for (const TFilmAt &t : Times) {
            if (t.Ms >= 0)
                ClickRuler(F, t.Ms);
            WaitUntil([&] { return nearest() == t.Frame; }, 5000);
            EXPECT_EQ(nearest(), t.Frame)
                << t.Ms << " ms, the label at " << FindNamed<TLabel>(F, "LabelTime")->Caption().toStdString()
                << "; differences from" << distances.toStdString();
        }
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

// A photo deleted at the time shown, or before it, gives way at once to the picture now at that
// time, in the page and on the screen, with no seek in between; its Undo brings the picture of
// before back, and the Redo the one after. Photos of red, lime and blue.
TEST_F(PreviewTimeTest, APhotoDeletedAtOrBeforeTheTimeShownGivesWayToThePictureNowThere)
{
    struct TCase {
        int32_t Deleted;
        int32_t Shown;
        int32_t After;
    };
    QStringList photos;
    for (const int32_t clip : {0, 1, 2}) {
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(QColor::fromRgb(KClips[clip].Colour));
        photos << Dir.file(QStringLiteral("%1.png").arg(QLatin1String(KClips[clip].Name)));
        ASSERT_TRUE(picture.save(photos.back()));
    }
    for (const TCase c : {TCase{0, 0, 1}, TCase{1, 1, 2}, TCase{0, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << "photo " << c.Deleted << " deleted at " << c.Shown);
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.SetBounds(0, 0, 1200, 800);
        f.Show();
        ASSERT_TRUE(testsupport::AddFilesAndWait(f, photos, 3));
        f.ClearHistory();
        const auto shows = [&](int32_t Clip) {
            const bool done = WaitUntil(
                [&] { return !f.Preview().PlayersBusy() && ShownClip(f) == Clip && PaintedClip(f) == Clip; },
                5000);
            EXPECT_TRUE(done) << "page " << ShownClip(f) << ", screen " << PaintedClip(f);
            return done;
        };
        const TVideoItem &shown = *Model(f).FrameList()->GetFrame(c.Shown)->DataPointer();
        ClickRuler(f, shown.time_offset_us / 1000 + shown.CutDuration() / 2);
        ASSERT_TRUE(shows(c.Shown));

        // Picked as a click on it picks it, which the window hears.
        Model(f).SelectFrame(c.Deleted, true, false);
        ASSERT_TRUE(WaitUntil([&] { return !f.Preview().PlayersBusy(); }));
        f.DeleteSelectedClips();
        ASSERT_EQ(Model(f).FrameList()->Count(), 2);
        shows(c.After);
        FindNamed<TSpeedButton>(f, "SpeedButtonUndo")->Click();
        ASSERT_EQ(Model(f).FrameList()->Count(), 3);
        shows(c.Shown);
        FindNamed<TSpeedButton>(f, "SpeedButtonRedo")->Click();
        ASSERT_EQ(Model(f).FrameList()->Count(), 2);
        shows(c.After);
    }
}

// A clip at twice its speed, paused at a time, shows its picture of twice that time from its
// start: at 565 ms the clip's 1.13 s, its picture 28, which the film's frame at 560 ms holds (the
// film at 25 frames a second holds the clip's even pictures).
TEST_F(PreviewTimeTest, ATwiceFastClipPausedShowsThePictureOfTheTimeShown)
{
    const QString clip = WideCounterClip();
    ASSERT_FALSE(clip.isEmpty());
    TMainForm &f = Project({clip}, 2000, 2);
    ASSERT_EQ(f.ProjectEditor()->ProjectDuration(), 1000);
    for (const int64_t ms : {565, 520, 125, 410, 845, 300, 585, 90, 700, 565, 20, 950}) {
        ClickRuler(f, ms);
        const int32_t wanted = int32_t(ms * 50 / 1000);
        WaitUntil([&] { return ShownCounter(f) == wanted; }, 3000);
        EXPECT_EQ(ShownCounter(f), wanted)
            << ms << " ms, the label at " << FindNamed<TLabel>(f, "LabelTime")->Caption().toStdString();
    }
}

// A ruler click whose seek is under way when the view is fitted again, as a moment after the window
// was sized, shows the picture and the time clicked: the fit waits for the seek, which cut short at
// the key frame before the time showed that frame and put its time in the clicked one's place.
TEST_F(PreviewTimeTest, ARulerClickWhileTheViewIsFittedAgainShowsThePictureAndTheTimeClicked)
{
    const QString wide = WideCounterClip();
    ASSERT_FALSE(wide.isEmpty());
    const QString clip = Dir.file(QStringLiteral("held.mp4"));
    ASSERT_TRUE(QFile::copy(wide, clip));
    mediafixtures::THeldFile held(clip);
    TMainForm &f = Project({clip}, 2000, 2);
    TPlayers &players = *f.Preview().Players();
    ASSERT_NE(players.MainPlayer(), nullptr);
    auto *realign = FindNamed<TTimer>(f, "TimerVyqProjectViewRealign");
    ASSERT_NE(realign, nullptr);
    const int64_t before = players.MainPlayer()->CurrentPTS();
    // At 565 ms the clip's picture 28, 4 past the key frame 24: the seek waits at the shut gate while
    // the fit's timer fires.
    bool fitted = false, done = false;
    std::function<void()> fit = [&] {
        TPlayerCustom *main = players.MainPlayer();
        if (done)
            return;
        if (!main || !players.Seeking(true) || !main->Seeking()) {
            QTimer::singleShot(0, fit);
            return;
        }
        EXPECT_TRUE(held.ReadWaits(10000));
        realign->SetEnabled(true);
        f.TimerVyqProjectViewRealignTimer(realign);
        fitted = true;
        held.Open();
        // The player shows its next picture before the seek's wait looks again.
        auto *decoding = dynamic_cast<TPlayerNew *>(main);
        EXPECT_TRUE(decoding && decoding->FFPlayer()->WaitForPictureOtherThan(before, 10000));
    };
    held.Shut();
    QTimer::singleShot(0, fit);
    ClickRuler(f, 565);
    done = true;
    held.Open();
    ASSERT_TRUE(fitted);
    ASSERT_TRUE(WaitUntil([&] { return !realign->Enabled() && !f.Preview().PlayersBusy(); }));
    WaitUntil([&] { return ShownCounter(f) == 28; }, 3000);
    EXPECT_EQ(ShownCounter(f), 28);
    // The time of that picture, as a click with no fit shows it.
    EXPECT_EQ(FindNamed<TLabel>(f, "LabelTime")->Caption().toStdString(), "00:00:00.560");
}

// A title clip at the start, paused at a time, shows the film's picture of that time: the bare page
// at 0, once it is added and when it is opened (its texts come in from nothing), the texts coming
// in, the title at rest, and at the film's last frame and at its end the black it fades out to.
TEST_F(PreviewTimeTest, ATitleClipAtTheStartShowsTheFilmsPictureOfEachTime)
{
    TProjectBackups::DelBkpFromRegisrty();
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.SetBounds(0, 0, 1200, 800);
    f.Show();
    f.SetShowDlgAfterTitles(false);
    TAddFilesQueue &queue = *f.AddFilesQueue();
    queue.NewFiles.push_back(TNewFileRec{
        nfkTitle, -1,
        testsupport::BinDir() + QStringLiteral("/Templates/TITLES/STANDART/") + QLatin1String(KTitle)});
    for (int32_t i = 0; i < 10 && !queue.NewFiles.empty(); ++i)
        queue.TimerAddNewFilesTimer();
    ASSERT_EQ(Model(f).FrameList()->Count(), 1);
    // Its fade out over its last 2 s is set here, not left to the default.
    f.ProjectEditor()->Item(0)->Transition.Duration = 2000;
    Model(f).FrameList()->GetFrame(0)->SetEffectDuration(2000);
    ASSERT_EQ(f.ProjectEditor()->GetProjectDuration(), 5000);
    ASSERT_TRUE(WaitUntil([&] { return !f.Preview().PlayersBusy(); }));
    const QString film = Film(f);
    ASSERT_FALSE(film.isEmpty());
    TBitmap32 frame;
    ASSERT_TRUE(mediafixtures::FilmFrame(film, 124, frame));
    ASSERT_FALSE(mediafixtures::FilmFrame(film, 125, frame));
    ExpectFilmAtEachTime(f, film,
                         {{-1, 0}, {2000, 50}, {200, 5}, {0, 0}, {480, 12}, {4960, 124}, {5000, 124}});
    // The same after the project is opened again while the preview stood elsewhere.
    const QString path = Dir.file(QStringLiteral("title.zerazo"));
    f.ProjectEditor()->SaveProject(path, false, false);
    f.ProjectOpen(path);
    ASSERT_EQ(Model(f).FrameList()->Count(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !f.Preview().PlayersBusy(); }));
    ExpectFilmAtEachTime(f, film, {{-1, 0}, {200, 5}});
    TProjectBackups::DelBkpFromRegisrty();
}

// The same title laid over a clip at 0 s on the layer row: bare at 0, coming in, at rest.
TEST_F(PreviewTimeTest, ATitleOnTheLayerRowAtTheStartShowsTheFilmsPictureOfEachTime)
{
    TProjectBackups::DelBkpFromRegisrty();
    TMainForm &f = Project({Files[2]});
    f.SetShowDlgAfterTitles(false);
    TImageEnMView browser(nullptr);
    browser.SetTag(1);
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::gray);
    browser.SetImageBottomText(browser.AppendImage(icon), QLatin1String(KTitle));
    browser.SetSelectedImage(0);
    f.AddLayersTitles(&browser);
    ASSERT_EQ(Model(f).LayersList()->Count(), 1);
    ASSERT_EQ(Model(f).LayersList()->GetLayer(0)->CutBegin, 0);
    // Not the layer being edited, which no pass animates.
    f.LayerView()->View()->UnSelectLayer(true);
    const QString film = Film(f);
    ASSERT_FALSE(film.isEmpty());
    ExpectFilmAtEachTime(f, film, {{0, 0}, {2000, 50}, {200, 5}, {0, 0}, {480, 12}});
    TProjectBackups::DelBkpFromRegisrty();
}
