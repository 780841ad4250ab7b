// Video layers in the preview: the level lists, seek targets, two decoder contexts per level
// taking turns, the frame pipeline into the layer's image, background loading and its failure.
#include "src/preview/PlayerVideoLayers.h"
#include "tests/common/MainThreadWait.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Thread.h"
#include "src/effects/Censors.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqView.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace mediafixtures;

namespace
{

int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The count before any player starts. The thread checker starts a helper thread of its own with
// the process's first thread, which stays: one thread started and joined first keeps it out.
int ThreadCountBeforePlayers()
{
    std::thread([] {}).join();
    return ThreadCount();
}

using testsupport::WaitUntil;

// A layer document and a timeline whose video layers show its pictures.
class LayerProject
{
public:
    LayerProject()
    {
        static const bool Registered = (RegisterVyqLibraryClasses(), true);
        (void)Registered;
        View = std::make_unique<TVyqProjectView>(nullptr);
        View->View()->Format()->SetUnits(u_Px);
        View->View()->Format()->SetDpi(96);
        View->View()->Format()->SetSize({640, 360});
        View->View()->Empty();
        Page = dynamic_cast<TVyqPage *>(View->View()->Pages()->Items(0));
        if (!Page)
            Page = VyqCreate<TVyqPage>(View->View()->Pages());
    }
    // A layer of File on Level from timeline Bgn to End ms, starting in the file at CutUs.
    TVideoLayerTrack *Add(int32_t Level, int64_t Bgn, int64_t End, int64_t CutUs, const QString &File,
                          float Speed = 1.0f)
    {
        auto *L = VyqCreate<TVyqLayerPicture>(Page->Layers());
        L->SetID(++FNextID);
        L->Image()->SetIsVideo(true);
        L->Image()->SetFileName(File);
        L->Image()->SetVideoCutBgn(CutUs);
        L->SetLocation({0, 0, 320, 240});
        auto *T = new TVideoLayerTrack(TimeLine.VideoLayersList());
        T->CutBegin = Bgn;
        T->VideoCutBgn = CutUs;
        T->VideoCutEnd = CutUs + int64_t(double(End - Bgn) * Speed) * 1000;
        T->SetSpeed(Speed);
        TimeLine.VideoLayersList()->AddLayer(T, true);
        T->SetLevel(Level);
        T->AddVyqLayer(L->ID(), L);
        return T;
    }
    TVyqImage *Image(TVideoLayerTrack *T) const
    {
        return dynamic_cast<TVyqLayerPicture *>(T->GetVyqLayerFromIndex(0))->Image();
    }
    TTimeLineModel TimeLine;
    std::unique_ptr<TVyqProjectView> View;
    TVyqPage *Page = nullptr;

private:
    int64_t FNextID = 100;
};

int ImageCounter(TVyqImage *I, std::mutex &Lock)
{
    std::lock_guard L(Lock);
    const TBitmap32 *B = I->Bitmap();
    if (!B || B->Empty())
        return -1;
    return ReadCounter(reinterpret_cast<const uint8_t *>(B->Bits()), B->Width() * 4, B->Width(), B->Height());
}

class PlayerVideoLayersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

} // namespace

TEST_F(PlayerVideoLayersTest, LevelsAndTargets)
{
    LayerProject P;
    TVideoLayerTrack *Late = P.Add(0, 10000, 12000, 0, QStringLiteral("/nonexistent/a.mp4"));
    TVideoLayerTrack *Early = P.Add(0, 2000, 4000, 0, QStringLiteral("/nonexistent/b.mp4"));
    TVideoLayerTrack *Same = P.Add(0, 2000, 3000, 0, QStringLiteral("/nonexistent/c.mp4"));
    P.Add(2, 0, 1000, 0, QStringLiteral("/nonexistent/d.mp4")); // ends before 1500: listed nowhere
    TPlayerVideoLayers E(&P.TimeLine);
    E.PreparePlayers(1500);
    EXPECT_EQ(E.LevelCount(), 3);
    EXPECT_EQ(E.LevelTracks(0), (std::vector<TLayerTrack *>{Early, Same, Late}));
    EXPECT_TRUE(E.LevelTracks(1).empty());
    EXPECT_TRUE(E.LevelTracks(2).empty());
    // Nothing opens a missing file.
    EXPECT_EQ(E.Level(0)->CurrentContext()->VyqLayer(), nullptr);
    E.SetLevelCount(-3);
    EXPECT_EQ(E.LevelCount(), 0);

    TVideoLayerCopy C;
    C.IsVideoLayerTrack = true;
    C.Speed = 2.0;
    C.CutBegin = 5000;
    C.TrackVideoCutBgn = 1000000;
    EXPECT_EQ(VideoLayerSeekTarget(C, 6000), 3000000);
    EXPECT_EQ(VideoLayerSeekTarget(C, 4000), 1000000);
    C.IsVideoLayerTrack = false;
    C.ImageVideoCutBgn = 500000;
    EXPECT_EQ(VideoLayerSeekTarget(C, 6000), 1500000);
}

TEST_F(PlayerVideoLayersTest, LayersTakeTurnsAndShowTheirFrames)
{
    const QString Clip = CounterClip();
    if (Clip.isEmpty())
        GTEST_SKIP() << "no ffmpeg program for the fixtures";
    const int Before = ThreadCountBeforePlayers();
    {
        LayerProject P;
        TVideoLayerTrack *A = P.Add(0, 0, 1000, 1000000, Clip);
        TVideoLayerTrack *B = P.Add(0, 1000, 2000, 3000000, Clip);
        TVideoLayerTrack *Missing = P.Add(0, 2000, 3000, 0, QStringLiteral("/nonexistent/m.mp4"));
        // A crop of the top half, recorded on the full-size source.
        A->CropInfo = TVLCropInfo{true, {640, 480}, 0, 0, 0, 640, 240, 0};
        std::mutex LayerLock;
        bool Playing = false;
        TPlayerVideoLayers E(&P.TimeLine);
        E.FCS_UpdateLayer = &LayerLock;
        E.FGetPlayingCallback = [&] { return Playing; };
        E.FGetMuteCallback = [] { return true; };

        E.PreparePlayers(0);
        TLevelContext *L0 = E.Level(0);
        ASSERT_NE(L0, nullptr);
        EXPECT_EQ(L0->CurrentContext()->VyqLayer(), A->GetVyqLayerFromIndex(0));
        EXPECT_EQ(L0->OtherContext()->VyqLayer(), B->GetVyqLayerFromIndex(0));
        // The current layer shows the frame at its cut start, cropped to the top half; the other
        // one waits at its own start.
        ASSERT_TRUE(WaitUntil([&] { return ImageCounter(P.Image(A), LayerLock) == 25; }));
        {
            std::lock_guard G(LayerLock);
            EXPECT_EQ(P.Image(A)->Bitmap()->Width(), 320);
            EXPECT_EQ(P.Image(A)->Bitmap()->Height(), 120);
            EXPECT_EQ(P.Image(A)->VideoCurrentTime(), 1000000);
        }
        ASSERT_TRUE(WaitUntil([&] { return L0->OtherContext()->Player()->CurrentPTS() == 3000000; }));
        EXPECT_EQ(E.GetPlayerForLayer(static_cast<const TLayerTrack *>(B)), L0->OtherContext()->Player());

        // Playing: the current layer runs, then at its end the level switches to the next one.
        Playing = true;
        E.UpdateStatePlayers(0);
        EXPECT_FALSE(L0->CurrentContext()->Player()->Paused());
        ASSERT_TRUE(WaitUntil([&] { return ImageCounter(P.Image(A), LayerLock) > 30; }));
        TVideoLayerContext *First = L0->CurrentContext();
        E.UpdateStatePlayers(1000);
        // Paused, or already stopped by the loader that reuses the slot.
        const auto Halted = [](TFFPlayer *P) { return !P->HasPlayState() || P->Paused(); };
        EXPECT_TRUE(WaitUntil([&] { return Halted(First->Player()); }));
        EXPECT_EQ(L0->CurrentContext()->VyqLayer(), B->GetVyqLayerFromIndex(0));
        E.UpdateStatePlayers(1000);
        EXPECT_FALSE(L0->CurrentContext()->Player()->Paused());
        ASSERT_TRUE(WaitUntil([&] { return ImageCounter(P.Image(B), LayerLock) > 76; }));

        // The slot left behind loads the missing third layer: three tries, then it stays marked.
        ASSERT_TRUE(WaitUntil([&] { return !First->LoaderRunning(); }));
        EXPECT_EQ(First->Player()->Tag, 1);
        EXPECT_EQ(E.GetContextForLayer(Missing->GetVyqLayerFromIndex(0)), nullptr);
        E.UpdateStatePlayers(2500);
        EXPECT_TRUE(Halted(First->Player()));
        E.PlayersStop(true);
    }
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= Before; }, 5000)) << ThreadCount() << " " << Before;
}

TEST_F(PlayerVideoLayersTest, SpeedSetsClockAndFrameDropping)
{
    const QString Clip = CounterClip();
    if (Clip.isEmpty())
        GTEST_SKIP() << "no ffmpeg program for the fixtures";
    LayerProject P;
    struct TCase {
        float Speed;
        Tav_sync_type Sync;
        int32_t Drop;
    };
    const TCase Cases[] = {{0.5f, stExternal, 10}, {2.0f, stExternal, 20}, {1.0f, stAudio, 10}};
    std::mutex LayerLock;
    std::recursive_timed_mutex Documents;
    TPlayerVideoLayers E(&P.TimeLine);
    E.FCS_UpdateLayer = &LayerLock;
    E.FDocumentsLock = &Documents;
    E.SetLevelCount(1);
    TVideoLayerContext *C = E.Level(0)->Context(0);
    for (const TCase &K : Cases) {
        SCOPED_TRACE(K.Speed);
        TVideoLayerTrack *T = nullptr;
        {
            // Added as an edit adds it, holding the documents: the player opened for the layer
            // before goes on handing that layer pictures on the same page.
            const std::lock_guard Edit(Documents);
            T = P.Add(0, 0, 1000, 0, Clip, K.Speed);
        }
        ASSERT_TRUE(C->OpenFile(T->GetVyqLayerFromIndex(0), T));
        EXPECT_EQ(C->Player()->SyncType(), K.Sync);
        EXPECT_EQ(C->Player()->framedrop(), K.Drop);
        EXPECT_DOUBLE_EQ(C->Player()->PlaybackSpeed(), K.Speed);
        // The layer is drawn 320 x 240: decoded at that width.
        EXPECT_EQ(C->Player()->VideoFilters(), QStringLiteral("scale=w=320:h=-1"));
    }
    C->Stop(true);
}

TEST_F(PlayerVideoLayersTest, CensorAreasAndTheLayersUpdateBracket)
{
    const QString Clip = CounterClip();
    if (Clip.isEmpty())
        GTEST_SKIP() << "no ffmpeg program for the fixtures";
    LayerProject P;
    TVideoLayerTrack *A = P.Add(0, 0, 3000, 1000000, Clip);
    A->Censors = std::make_shared<TCensors>();
    TCensorArea *Area = A->Censors->GetCensorArea(A->Censors->AddCensorship(0));
    Area->SetMode(tcmColor);
    Area->Color = 0xFF0000; // blue
    Area->GetCensorKeyPoint(0)->Rect = TFloatRect{0.0f, 0.5f, 1.0f, 1.0f};
    TVyqLayer *Layer = A->GetVyqLayerFromIndex(0);
    std::mutex LayerLock;
    bool Playing = false;
    int Repaints = 0;
    TPlayerVideoLayers E(&P.TimeLine);
    E.FCS_UpdateLayer = &LayerLock;
    E.FGetPlayingCallback = [&] { return Playing; };
    E.FGetMuteCallback = [] { return true; };
    E.fVYQInvalidateCallback = [&] { ++Repaints; };
    auto Blue = [&] {
        std::lock_guard L(LayerLock);
        const TBitmap32 *B = P.Image(A)->Bitmap();
        return B && !B->Empty() &&
               (B->ScanLine(B->Height() * 3 / 4)[B->Width() / 2] | 0xFF000000u) == 0xFF0000FFu;
    };

    // Standing still, a picture is handed over in a bracket of the layer and repainted.
    E.PreparePlayers(0);
    ASSERT_TRUE(WaitUntil([&] { return ImageCounter(P.Image(A), LayerLock) == 25 && Repaints > 0; }));
    EXPECT_TRUE(Blue());
    // The areas were copied at open: deleting them now changes nothing.
    A->Censors.reset();

    // Playing: no repaint requests (the preview's tick paints), and a layer someone else is changing
    // keeps its picture until they are done.
    Playing = true;
    E.UpdateStatePlayers(0);
    TFFPlayer *Player = E.Level(0)->CurrentContext()->Player();
    ASSERT_FALSE(Player->Paused());
    ASSERT_TRUE(WaitUntil([&] { return ImageCounter(P.Image(A), LayerLock) > 27; }));
    const int RepaintsBefore = Repaints;
    int Held = 0;
    {
        std::lock_guard L(LayerLock);
        Layer->BeginUpdate();
    }
    Held = ImageCounter(P.Image(A), LayerLock);
    ASSERT_TRUE(WaitUntil([&] { return Player->CurrentPTS() > (Held + 5) * 40000; }));
    EXPECT_EQ(ImageCounter(P.Image(A), LayerLock), Held);
    {
        std::lock_guard L(LayerLock);
        Layer->EndUpdate(0);
    }
    ASSERT_TRUE(WaitUntil([&] { return ImageCounter(P.Image(A), LayerLock) > Held + 5; }));
    EXPECT_TRUE(Blue());
    EXPECT_EQ(Repaints, RepaintsBefore);
    E.PlayersStop(true);
}

// While an edit holds the layer documents the playing players hand their layers nothing; before an
// edit frees a layer, releasing its track stops and joins the player showing it and forgets the
// track, and the level's other layer plays on.
TEST_F(PlayerVideoLayersTest, TheDocumentsHoldKeepsPlayersOffAndAReleasedTrackHasNoPlayer)
{
    const QString Clip = CounterClip();
    if (Clip.isEmpty())
        GTEST_SKIP() << "no ffmpeg program for the fixtures";
    LayerProject P;
    TVideoLayerTrack *A = P.Add(0, 0, 3000, 1000000, Clip);
    TVideoLayerTrack *B = P.Add(0, 3000, 4000, 0, Clip);
    TVyqLayer *Layer = A->GetVyqLayerFromIndex(0);
    std::mutex LayerLock;
    std::recursive_timed_mutex Documents;
    std::atomic<bool> Held{false};
    TPlayerVideoLayers E(&P.TimeLine);
    E.FCS_UpdateLayer = &LayerLock;
    E.FDocumentsLock = &Documents;
    E.FDocumentsHeld = &Held;
    E.FGetPlayingCallback = [] { return true; };
    E.FGetMuteCallback = [] { return true; };
    E.PreparePlayers(0);
    E.UpdateStatePlayers(0);
    TVideoLayerContext *Shown = E.Level(0)->CurrentContext();
    ASSERT_EQ(Shown->VyqLayer(), Layer);
    TFFPlayer *Player = Shown->Player();
    ASSERT_TRUE(WaitUntil([&] { return ImageCounter(P.Image(A), LayerLock) > 27; }));

    {
        Held = true;
        const std::lock_guard Hold(Documents);
        const int Kept = ImageCounter(P.Image(A), LayerLock);
        ASSERT_TRUE(WaitUntil([&] { return Player->CurrentPTS() > (Kept + 5) * 40000; }));
        EXPECT_EQ(ImageCounter(P.Image(A), LayerLock), Kept);
        Held = false;
    }
    const int Released = ImageCounter(P.Image(A), LayerLock);
    ASSERT_TRUE(WaitUntil([&] { return ImageCounter(P.Image(A), LayerLock) > Released + 2; }));

    E.ReleaseTrack(*A);
    EXPECT_EQ(Shown->VyqLayer(), nullptr);
    EXPECT_FALSE(Player->HasPlayState());
    EXPECT_EQ(E.GetContextForLayer(Layer), nullptr);
    EXPECT_EQ(E.LevelTracks(0), (std::vector<TLayerTrack *>{B}));
    EXPECT_EQ(E.GetContextForLayer(B->GetVyqLayerFromIndex(0)), E.Level(0)->OtherContext());
    E.PlayersStop(true);
}
