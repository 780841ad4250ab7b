// The preview engine with real players over the counter clips (each picture carries its frame
// number) and a photo: playing through the storyboard, seeking to exact frames, aborting seeks,
// loading in the background, and destruction while busy.
#include "src/preview/Players.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Thread.h"
#include "src/effects/Censors.h"
#include "src/foundation/TempManager.h"
#include "src/media/MediaEngineUtils.h"
#include "src/media/PlayerImage.h"
#include "src/media/PlayerNew.h"
#include "src/preview/VideoFilterCommands.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TimedRectTitle.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace mediafixtures;

namespace
{

using testsupport::WaitUntil;

QString Photo()
{
    return Make(QStringLiteral("preview-photo.jpg"),
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("color=c=red:s=320x240:d=1"), QStringLiteral("-frames:v"),
                 QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("image2")});
}

// Ends the test program when the main thread does not get through in time: a main thread that
// waits on a lock held by a thread that waits for it is never back to report a failure itself.
class TFreezeWatch
{
public:
    TFreezeWatch(std::chrono::seconds Limit, const char *What)
        : FThread([this, Limit, What] {
              std::unique_lock L(FLock);
              if (!FCond.wait_for(L, Limit, [this] { return FDone; })) {
                  std::fprintf(stderr, "The main thread froze: %s\n", What);
                  std::fflush(stderr);
                  std::_Exit(3);
              }
          })
    {
    }
    ~TFreezeWatch()
    {
        {
            std::lock_guard L(FLock);
            FDone = true;
        }
        FCond.notify_all();
        FThread.join();
    }

private:
    std::mutex FLock;
    std::condition_variable FCond;
    bool FDone = false;
    std::thread FThread;
};

// A storyboard on a timeline; items start where the transition before them starts.
class Project
{
public:
    TVideoItemFile *AddClip(int64_t CutBgn, int64_t CutEnd, float Speed = 1.0f, int32_t TransMs = 0,
                            const QString &File = CounterClip())
    {
        auto C = std::make_unique<TVideoItemFile>();
        EXPECT_TRUE(C->LoadFromFileVideo(File));
        C->CutBegin = CutBgn;
        C->CutEnd = CutEnd;
        C->UpdateVideo.SpeedVideo = Speed;
        C->Transition.Duration = TransMs;
        return static_cast<TVideoItemFile *>(Add(std::move(C)));
    }
    TVideoItemPhoto *AddPhoto(int64_t Ms, int32_t TransMs = 0)
    {
        auto P = std::make_unique<TVideoItemPhoto>();
        P->TypeItem = 2;
        P->PhotoFile = Photo();
        P->PhotoSize = P->OrigSize = TPoint{320, 240};
        P->Duration = Ms;
        P->Transition.Duration = TransMs;
        return static_cast<TVideoItemPhoto *>(Add(std::move(P)));
    }
    // A title card whose template shows a layer for the first half of its time only, as the
    // wizard's start and end titles do.
    TVideoItemTitles *AddTitle(int64_t Ms, int32_t TransMs, const QString &Template)
    {
        auto T = std::make_unique<TVideoItemTitles>();
        T->TitleTemplateFile = Template;
        T->LayersData = testsupport::TimedRectTitle(Ms);
        T->Duration = Ms;
        T->Transition.Duration = TransMs;
        return static_cast<TVideoItemTitles *>(Add(std::move(T)));
    }
    TTimeLineModel TimeLine;

private:
    TVideoItem *Add(std::unique_ptr<TVideoItem> Item)
    {
        int64_t Start = 0;
        if (!FItems.empty()) {
            const TItemSpan S = ItemSpan(*FItems.back());
            Start = S.Start + int64_t(double(S.CutEnd - S.CutBgn - S.TransMs) * 1000.0 / S.Speed);
        }
        Item->time_offset_us = Start;
        Item->SetID(int32_t(FItems.size()) + 1);
        TimeLine.AddEmptyFrame()->SetDataPointer(Item.get());
        FItems.push_back(std::move(Item));
        return FItems.back().get();
    }
    std::vector<std::unique_ptr<TVideoItem>> FItems;
};

// The frame number of the picture in the main slot's ring slot on show.
int ShownCounter(TPlayers &E)
{
    TPlayerContext *C = E.MainContext();
    TFrameRec &F = C->FFrames[size_t(C->IdxFramePlay.load())];
    TSlotLock L(F, QStringLiteral("test"));
    const TBitmap32 &B = *F.BmpOrig;
    if (B.Empty())
        return -1;
    return ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()), B.Width() * 4, B.Width(), B.Height());
}

bool IsRed(TColor32 C)
{
    return (C >> 24) == 0xFF && ((C >> 16) & 0xFF) > 0xF0 && ((C >> 8) & 0xFF) < 0x10 && (C & 0xFF) < 0x10;
}

bool NoPlayerSeeks(TPlayers &E)
{
    for (int I = 0; I < 3; ++I)
        if (E.GetPlayerContext(I)->FPlayer()->Seeking())
            return false;
    return true;
}

class PlayersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        TempManagerInitialization();
        InstallVideoItemServices();
    }
    void SetUp() override
    {
        if (CounterClip().isEmpty() || Photo().isEmpty())
            GTEST_SKIP() << "no ffmpeg program for the fixtures";
    }

    testsupport::TempDir Dir;
    // The shipped masks are read from the program folder, never from the working directory.
    testsupport::ProgramFolderScope Program;
    testsupport::CurrentDirScope Cwd{Dir.path()};
};

} // namespace

TEST_F(PlayersTest, PlaysClipAfterClipWithTheNextOneOpenedAhead)
{
    Project P;
    P.AddClip(0, 1000);
    P.AddClip(2000, 3000);
    P.AddPhoto(1000);
    TPlayers E(&P.TimeLine);
    std::vector<int32_t> Indices;
    int SwitchesReady = 0, Switches = 0;
    E.OnChangeFilePlayIndex = [&](int32_t I) { Indices.push_back(I); };
    E.OnChangePlayer = [&](TPlayerContext *, TPlayerContext *New) {
        ++Switches;
        // Nothing is opened at the switch: the new main slot holds its item already.
        if (New->isReady() && New->IndexVideo() == E.FilePlayIndex())
            ++SwitchesReady;
    };
    bool GrewOnly = true;
    std::vector<int64_t> Last(3, -1);
    E.OnVideoHookEvent = [&](TObject *Sender, TBitmap32 *, int64_t Pts, bool &) {
        TPlayerContext *C = E.ContextOfSender(Sender);
        if (C && E.Playing() && C == E.MainContext()) {
            if (Pts < Last[size_t(C->Index())])
                GrewOnly = false;
            Last[size_t(C->Index())] = Pts;
        }
    };
    E.Seek(0, true, true);
    ASSERT_TRUE(WaitUntil([&] { return E.SeekTimerTag() == 0 && !E.SeekTimerEnabled(); }));
    EXPECT_EQ(E.FilePlayIndex(), 0);
    EXPECT_EQ(ShownCounter(E), 0);
    ASSERT_NE(E.GetNextPlayerContext(), nullptr);
    EXPECT_EQ(E.GetNextPlayerContext()->IndexVideo(), 1);

    E.Resume();
    EXPECT_TRUE(E.Playing());
    ASSERT_TRUE(WaitUntil([&] { return E.FilePlayIndex() == 2 && !E.Playing(); }, 30000));
    EXPECT_EQ(Indices, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Switches, 2);
    EXPECT_EQ(SwitchesReady, 2);
    EXPECT_TRUE(GrewOnly);
    TBitmap32 Shown;
    EXPECT_TRUE(E.ComposeCurrentFrame(Shown));
    EXPECT_EQ(Shown.Width(), 800);
}

// An edit changes the clip that follows the one on show (it is deleted, or another clip is moved in
// its place): the next slot, opened before, holds another clip and is known to; opened again, it
// holds the clip that now follows. Drawn as it was, a transition would mix in a clip not at the cursor.
TEST_F(PlayersTest, TheNextSlotLeftWithAnotherClipByAnEditIsOpenedAgainWithTheClipThatFollows)
{
    const struct {
        const char *What;
        void (*Edit)(TFrameList &List);
    } cases[] = {
        {"the clip after the one on show deleted", [](TFrameList &L) { L.DelFrame(1); }},
        {"the last clip moved after the one on show", [](TFrameList &L) { L.MoveFrame(2, 1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        Project P;
        P.AddClip(0, 1000);
        P.AddClip(2000, 3000);
        const int32_t Photo = P.AddPhoto(1000)->ID();
        TPlayers E(&P.TimeLine);
        E.Seek(0, true, true);
        ASSERT_TRUE(
            WaitUntil([&] { return E.SeekTimerTag() == 0 && !E.SeekTimerEnabled() && NoPlayerSeeks(E); }));
        ASSERT_NE(E.GetNextPlayerContext(), nullptr);
        ASSERT_EQ(E.GetNextPlayerContext()->IndexVideo(), 1);
        EXPECT_FALSE(E.NextHoldsAnotherClip());

        c.Edit(*P.TimeLine.FrameList());
        EXPECT_TRUE(E.NextHoldsAnotherClip());
        E.PrepareNextPlayer();
        ASSERT_TRUE(WaitUntil([&] { return !E.IsBusy() && NoPlayerSeeks(E); }));
        EXPECT_FALSE(E.NextHoldsAnotherClip());
        const auto Held = E.GetNextPlayerContext()->Item();
        ASSERT_TRUE(Held);
        EXPECT_EQ(Held->FID, Photo);
        EXPECT_EQ(E.GetNextPlayerContext()->IndexVideo(), 1);
    }
}

// The wizard's kind of film: an animated start title, photos and clips joined by dissolves, an
// animated end title. Played from the start, it goes through every joint to its end while the
// slots open the items ahead on their loader threads.
TEST_F(PlayersTest, AWizardFilmPlaysThroughEveryJoint)
{
    Project P;
    P.AddTitle(1200, 0, Dir.file(QStringLiteral("start.brtz")));
    P.AddPhoto(600, 300);
    P.AddPhoto(600, 300);
    P.AddClip(0, 1000, 1.0f, 300);
    P.AddPhoto(600, 300);
    P.AddClip(1000, 2000, 1.0f, 300);
    P.AddPhoto(600, 300);
    P.AddTitle(1200, 300, Dir.file(QStringLiteral("end.brtz")));
    const int32_t Last = P.TimeLine.FrameList()->Count() - 1;
    const TFreezeWatch Watch(std::chrono::seconds(90), "AWizardFilmPlaysThroughEveryJoint");
    TPlayers E(&P.TimeLine);
    std::vector<int32_t> Indices;
    E.OnChangeFilePlayIndex = [&](int32_t I) { Indices.push_back(I); };
    E.Seek(0, true, true);
    ASSERT_TRUE(WaitUntil([&] { return E.SeekTimerTag() == 0 && !E.SeekTimerEnabled(); }));
    E.Resume();
    ASSERT_TRUE(WaitUntil([&] { return E.FilePlayIndex() == Last && !E.Playing(); }, 60000))
        << "reached item " << E.FilePlayIndex();
    std::vector<int32_t> Every;
    for (int32_t I = 0; I <= Last; ++I)
        Every.push_back(I);
    EXPECT_EQ(Indices, Every);
    // The end title shows its last moment: the timed layer is gone.
    TBitmap32 Shown;
    ASSERT_TRUE(E.ComposeCurrentFrame(Shown));
    EXPECT_TRUE(IsRed(Shown.Pixel(Shown.Width() / 2, Shown.Height() / 2)))
        << std::hex << Shown.Pixel(Shown.Width() / 2, Shown.Height() / 2);
}

TEST_F(PlayersTest, SeeksLandOnTheExactFrame)
{
    Project P;
    P.AddClip(2000, 4000, 2.0f, 0); // project 0..1 s shows file 2..4 s
    P.AddClip(0, 2000, 1.0f, 1000); // project 1..3 s, its last second a transition
    P.AddClip(1000, 3000);          // project 2..4 s
    TPlayers E(&P.TimeLine);
    struct TCase {
        int64_t Time;
        int32_t Item;
        int Frame;
    };
    // Inside a transition the earlier item plays.
    const TCase Cases[] = {{500000, 0, 75}, {0, 0, 50}, {1200000, 1, 5}, {2500000, 1, 37}, {3000000, 2, 50}};
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Time);
        E.Seek(C.Time, true, true);
        ASSERT_TRUE(WaitUntil([&] { return E.SeekTimerTag() == 0 && !E.SeekTimerEnabled(); }));
        EXPECT_EQ(E.FilePlayIndex(), C.Item);
        EXPECT_EQ(E.MainContext()->IndexVideo(), C.Item);
        EXPECT_EQ(ShownCounter(E), C.Frame);
    }

    // Requests keep one target until the timer runs, 100 ms after the last one.
    int AfterSeek = 0;
    E.OnAfterSeek = [&] { ++AfterSeek; };
    for (int64_t T : {100000, 200000, 300000, 400000})
        E.Seek(T, false, true);
    EXPECT_TRUE(E.SeekTimerEnabled());
    EXPECT_EQ(E.SeekPosition(), 400000);
    ASSERT_TRUE(WaitUntil([&] { return AfterSeek > 0 && E.SeekTimerTag() == 0; }));
    EXPECT_EQ(AfterSeek, 1);
    EXPECT_EQ(ShownCounter(E), 70);

    // A fine seek backwards reopens and lands on the picture shown at the time asked.
    E.MainPlayerSeek(2480000);
    EXPECT_EQ(ShownCounter(E), 62);
    EXPECT_FALSE(E.IsBusy());
    // Switching deinterlacing reopens the item at the picture on show.
    E.SetDeinterlace(true);
    ASSERT_TRUE(WaitUntil([&] { return ShownCounter(E) == 62; }));

    // A request from another thread waits for the main thread and then seeks like any other.
    std::thread([&] { E.Seek(600000, false, true); }).join();
    ASSERT_TRUE(WaitUntil([&] {
        return E.SeekPosition() == 600000 && !E.SeekTimerEnabled() && E.SeekTimerTag() == 0 &&
               ShownCounter(E) == 80;
    }));

    // An abort that waits leaves no player seeking.
    E.MainPlayer()->Seek(int64_t(3500000), TSeekFlags{sfBackward}, false);
    E.SeekAbort(true);
    EXPECT_TRUE(NoPlayerSeeks(E));
    EXPECT_FALSE(E.SeekTimerEnabled());
}

TEST_F(PlayersTest, FailedOpenLeavesTheSlotUsable)
{
    Project P;
    P.AddClip(0, 1000);
    P.AddClip(0, 1000);
    TVideoItemFile Missing;
    Missing.VideoFile = QStringLiteral("/nonexistent/clip.mp4");
    Missing.CutEnd = 1000;
    TVideoItemFile Truncated;
    Truncated.VideoFile = TruncatedClip();
    Truncated.CutEnd = 1000;
    TPlayers E(&P.TimeLine);
    TPlayerContext *C = E.GetPlayerContext(2);
    EXPECT_FALSE(C->OpenFile(Missing, 0, 320, 240));
    EXPECT_EQ(C->IndexVideo(), -1);
    EXPECT_FALSE(C->OpenFile(Truncated, 0, 320, 240));
    TVideoItemPhoto Odd;
    Odd.TypeItem = 7;
    EXPECT_FALSE(C->OpenFile(Odd, 0, 320, 240));

    // The slot still loads in the background after the failures.
    const TVideoItem &Good = *P.TimeLine.FrameList()->GetFrame(1)->DataPointer();
    C->StartLoader(Good, 1, 600, 450);
    ASSERT_TRUE(WaitUntil([&] { return C->LoadersRunning() == 0; }));
    EXPECT_EQ(C->IndexVideo(), 1);
    EXPECT_TRUE(C->isReady());

    // A later open cancels a loader started before it.
    C->StartLoader(Missing, 0, 320, 240);
    EXPECT_TRUE(C->OpenFile(Good, 1, 600, 450));
    ASSERT_TRUE(WaitUntil([&] { return C->LoadersRunning() == 0; }));
    EXPECT_EQ(C->IndexVideo(), 1);
}

TEST_F(PlayersTest, DestroyedWhilePlayingOrSeekingLeavesNoThread)
{
    Project P;
    P.AddClip(0, 3000);
    P.AddClip(0, 3000);
    P.AddClip(0, 3000);
    {
        // Warms up what stays for the process (the sound subsystem).
        TPlayers E(&P.TimeLine);
        E.Seek(0, true, true);
    }
    const int Before = testsupport::ThreadCountBeforeStarting();
    for (int Round = 0; Round < 2; ++Round) {
        auto E = std::make_unique<TPlayers>(&P.TimeLine);
        E->Seek(0, true, true);
        if (Round == 0) {
            E->Resume();
            ASSERT_TRUE(WaitUntil([&] { return E->MainPlayer()->CurrentPTS() > 200000; }));
        } else {
            E->Seek(2500000, false, true);
            ASSERT_TRUE(WaitUntil([&] { return E->SeekTimerTag() == 1 || !E->SeekTimerEnabled(); }));
        }
        E.reset();
        EXPECT_TRUE(WaitUntil([&] { return testsupport::ThreadCount() <= Before; }, 5000))
            << testsupport::ThreadCount() << " " << Before;
    }
}

TEST_F(PlayersTest, RingWriterEffectSlotsAndMasks)
{
    Project P;
    TVideoItemFile *Clip = P.AddClip(0, 2000);
    int32_t MaskIndex = -1;
    for (int32_t I = 0; I < 121 && MaskIndex < 0; ++I)
        if (TransitionNumberOf(I) == 181)
            MaskIndex = I;
    ASSERT_GE(MaskIndex, 0);
    Clip->Transition.Index = MaskIndex;
    TPlayers E(&P.TimeLine);
    E.SetFrameSize(601, 338);
    E.Seek(0, true, true);
    TPlayerContext *C = E.MainContext();
    ASSERT_EQ(C->IndexVideo(), 0);

    // The mask of number 181 is file 0, made as wide as the frame rounded up to a multiple of 4.
    EXPECT_TRUE(C->MaskWanted());
    C->PrepareTransitionMask();
    EXPECT_EQ(C->TransitionData().TransitionIndex, 181);
    ASSERT_TRUE(C->TransitionData().TransitionMask);
    EXPECT_EQ(C->TransitionData().TransitionMask->Width(), 604);
    EXPECT_EQ(C->TransitionData().TransitionMask->Height(), 338);
    EXPECT_FALSE(C->MaskWanted());

    // Six pictures of a paused player: the sixth takes the slot after the one on show and moves the
    // slot on show along.
    C->ClearFrames(0);
    TBitmap32 Pic(64, 48);
    TObject *Sender = C->PlayerNew()->FFPlayer();
    for (int K = 1; K <= 6; ++K) {
        bool U = true;
        E.PlayerVideoHookEvent(Sender, &Pic, K * 40000, U);
        EXPECT_FALSE(U);
    }
    EXPECT_EQ(C->IdxFrameWrite.load(), 1);
    EXPECT_EQ(C->IdxFramePlay.load(), 1);
    EXPECT_EQ(C->FFrames[0].PTS.load(), 240000);
    // A picture older than the one on show of a paused player is not written.
    bool U = false;
    E.PlayerVideoHookEvent(Sender, &Pic, 10000, U);
    EXPECT_EQ(C->IdxFrameWrite.load(), 1);

    // The effect thread never takes the slot the writer fills next, and takes the newest even when
    // it is not ahead of the player.
    for (TFrameRec &F : C->FFrames)
        F.processed = false;
    EXPECT_EQ(ChooseEffectSlot(C->FFrames, 1, 1, 1000000, true), 0);
    EXPECT_EQ(ChooseEffectSlot(C->FFrames, 1, 1, 0, true), 2);
    C->FFrames[2].processed = true;
    EXPECT_EQ(ChooseEffectSlot(C->FFrames, 1, 1, 0, true), 3);
    EXPECT_EQ(ChooseEffectSlot(C->FFrames, 4, 1, 1000000, false), -1);
}

TEST_F(PlayersTest, GainLiftsTheSoundByTheCopiedEnvelope)
{
    Project P;
    TVideoItemFile *Clip = P.AddClip(0, 2000);
    Clip->GainVolume = 2.0;
    TPlayers E(&P.TimeLine);
    TPlayerContext *C = E.GetPlayerContext(0);
    struct TCase {
        int32_t Envelope; // percent, -1 for none
        int16_t In, Out;
    };
    const TCase Cases[] = {{-1, 30000, 32767}, {-1, -30000, -32768}, {40, 30000, 24000}, {40, 1000, 800}};
    for (const TCase &K : Cases) {
        SCOPED_TRACE(K.Envelope);
        TVolumeMapControl *Env = P.TimeLine.FrameList()->GetFrame(0)->VolumeMapControl();
        Env->Clear();
        if (K.Envelope >= 0) {
            Env->AddPoint({0, K.Envelope}, true);
            Env->AddPoint({100000, K.Envelope}, true);
        }
        ASSERT_TRUE(C->OpenFile(*Clip, 0, 320, 240));
        // Edits after the open do not reach the sound thread: it reads the copy.
        Env->Clear();
        int16_t Sample = K.In;
        C->PlayerNew()->OnAudioHook()(nullptr, 500000, reinterpret_cast<uint8_t *>(&Sample), 2, 44100, 1);
        EXPECT_EQ(Sample, K.Out);
    }
    // A gain of 1.0 or less changes nothing.
    Clip->GainVolume = 1.0;
    ASSERT_TRUE(C->OpenFile(*Clip, 0, 320, 240));
    int16_t Sample = 30000;
    C->PlayerNew()->OnAudioHook()(nullptr, 0, reinterpret_cast<uint8_t *>(&Sample), 2, 44100, 1);
    EXPECT_EQ(Sample, 30000);
}

TEST_F(PlayersTest, CensorAreasAreDrawnFromTheCopyMadeAtOpen)
{
    Project P;
    TVideoItemFile *Clip = P.AddClip(0, 2000);
    Clip->CreateCensors();
    TCensorArea *Area = Clip->Censors()->GetCensorArea(Clip->Censors()->AddCensorship(0));
    Area->SetMode(tcmColor);
    Area->Color = 0xFF0000; // blue
    Area->GetCensorKeyPoint(0)->Rect = TFloatRect{0.25f, 0.5f, 0.75f, 1.0f};
    TPlayers E(&P.TimeLine);
    auto Pixel = [&](double X, double Y) {
        TPlayerContext *C = E.MainContext();
        TFrameRec &F = C->FFrames[size_t(C->IdxFramePlay.load())];
        TSlotLock L(F, QStringLiteral("test"));
        const TBitmap32 &B = *F.BmpOrig;
        return B.Empty() ? 0u : B.ScanLine(int(B.Height() * Y))[int(B.Width() * X)] | 0xFF000000u;
    };
    E.Seek(400000, true, true);
    // The counter in the top rows lies outside the area and still reads.
    ASSERT_EQ(ShownCounter(E), 10);
    for (auto [X, Y] : {std::pair{0.5, 0.75}, std::pair{0.3, 0.55}, std::pair{0.7, 0.95}})
        EXPECT_EQ(Pixel(X, Y), 0xFF0000FFu) << X << " " << Y;
    // Deleting the areas during playback does not reach the players: they draw the copy.
    Clip->Censors()->Clear();
    E.Seek(800000, true, true);
    ASSERT_EQ(ShownCounter(E), 20);
    EXPECT_EQ(Pixel(0.5, 0.75), 0xFF0000FFu);
}

// A clip reopened from a project records no picture size of its own: the file's size stands in, so
// it is decoded at the size it shows as a clip just added is, not at full size for every picture.
TEST_F(PlayersTest, AClipWithoutARecordedPictureSizeIsDecodedAtTheSizeItShows)
{
    Project P;
    P.AddClip(0, 2000);
    TVideoItemFile *Reopened = P.AddClip(0, 2000);
    Reopened->OrigSize = TPoint{0, 0};
    TPlayers E(&P.TimeLine);
    E.SetFrameSize(320, 240);
    for (const int64_t At : {int64_t(400000), int64_t(2400000)}) {
        E.Seek(At, true, false);
        TPlayerContext *C = E.MainContext();
        TFrameRec &F = C->FFrames[size_t(C->IdxFramePlay.load())];
        TSlotLock L(F, QStringLiteral("test"));
        EXPECT_EQ(F.BmpOrig->Width(), 320) << At;
        EXPECT_EQ(F.BmpOrig->Height(), 240) << At;
    }
}

// The slot's copy of the areas is made at open: any edit of them, not only a new or deleted area,
// leaves the slot showing an older item, so the preview opens the clip again.
TEST_F(PlayersTest, EveryCensorAreaEditChangesTheOpenStamp)
{
    Project P;
    TVideoItemFile *Clip = P.AddClip(0, 2000);
    Clip->CreateCensors();
    TCensors &Censors = *Clip->Censors();
    Censors.AddCensorship(0);
    const auto Area = [&] { return Censors.GetCensorArea(0); };
    struct TCase {
        const char *Edit;
        std::function<void()> Run;
    };
    const std::vector<TCase> Cases = {
        {"rectangle moved",
         [&] {
             Area()->GetCensorKeyPoint(0)->Rect = TFloatRect{0.1f, 0.1f, 0.3f, 0.3f};
         }},
        {"key point added", [&] { Area()->AddKeyPoint(1000); }},
        {"key point time", [&] { Area()->GetCensorKeyPoint(1)->Time = 1200; }},
        {"key point hidden", [&] { Area()->GetCensorKeyPoint(1)->Visible = false; }},
        {"mode", [&] { Area()->SetMode(tcmBlur); }},
        {"shape", [&] { Area()->SetShape(tcsEllipse); }},
        {"blur radius", [&] { Area()->BlurRadius = 12; }},
        {"mosaic size", [&] { Area()->Pixelization = 40; }},
        {"colour", [&] { Area()->Color = 0x00FF00; }},
    };
    for (const TCase &C : Cases) {
        const QByteArray Before = ItemOpenStamp(*Clip);
        C.Run();
        EXPECT_NE(ItemOpenStamp(*Clip), Before) << C.Edit;
    }
    const QByteArray Settled = ItemOpenStamp(*Clip);
    EXPECT_EQ(ItemOpenStamp(*Clip), Settled);
}

// A paused preview takes its still frame straight from the player: the areas are drawn on it too.
TEST_F(PlayersTest, AStillFrameTakenFromThePlayerShowsTheCensorAreas)
{
    Project P;
    TVideoItemFile *Clip = P.AddClip(0, 2000);
    Clip->CreateCensors();
    TCensorArea *Area = Clip->Censors()->GetCensorArea(Clip->Censors()->AddCensorship(0));
    Area->SetMode(tcmColor);
    Area->Color = 0xFF0000; // blue
    Area->GetCensorKeyPoint(0)->Rect = TFloatRect{0.25f, 0.5f, 0.75f, 1.0f};
    TPlayers E(&P.TimeLine);
    E.Seek(400000, true, true);
    ASSERT_EQ(ShownCounter(E), 10);
    TPlayerContext &C = *E.MainContext();
    C.InitCurrFrame();
    TFrameRec &F = C.FFrames[size_t(C.IdxFramePlay.load())];
    TSlotLock L(F, QStringLiteral("test"));
    const TBitmap32 &B = *F.BmpOrig;
    ASSERT_FALSE(B.Empty());
    EXPECT_EQ(B.ScanLine(B.Height() * 3 / 4)[B.Width() / 2] | 0xFF000000u, 0xFF0000FFu);
}

TEST_F(PlayersTest, QuickRefreshRecomposesWithOnlyCropAndAspect)
{
    struct TCase {
        bool Crop;    // the left half of the 640 x 480 source
        int32_t Left; // where the fitted picture starts in 800 x 450
    };
    for (const TCase K : {TCase{false, 100}, TCase{true, 250}}) {
        SCOPED_TRACE(K.Crop);
        Project P;
        TVideoItemFile *Clip = P.AddClip(0, 2000);
        Clip->CropInfo.FApply = K.Crop;
        Clip->CropInfo.SrcSize = TPoint{640, 480};
        Clip->CropInfo.X = Clip->CropInfo.Y = 0;
        Clip->CropInfo.W = 320;
        Clip->CropInfo.H = 480;
        TPlayers E(&P.TimeLine);
        E.SetFrameSize(800, 450);
        E.Seek(400000, true, true);
        TPlayerContext *C = E.MainContext();
        ASSERT_EQ(C->IndexVideo(), 0);
        E.Pause();
        C->EffectsThread().Pause_();
        for (TFrameRec &F : C->FFrames) {
            TSlotLock L(F, QStringLiteral("test"));
            F.BmpOrig->SetSize(64, 48);
            F.BmpOrig->Clear(0xFFFF0000);
            F.processed = true;
        }
        C->ResetProcessedFrames();
        for (TFrameRec &F : C->FFrames) {
            TSlotLock L(F, QStringLiteral("test"));
            EXPECT_FALSE(F.processed);
            ASSERT_EQ(F.BmpEff->Width(), 800);
            ASSERT_EQ(F.BmpEff->Height(), 450);
            const TColor32 *Row = F.BmpEff->ScanLine(225);
            EXPECT_EQ(Row[K.Left - 2], 0xFF000000u);
            EXPECT_TRUE(IsRed(Row[K.Left + 2])) << std::hex << Row[K.Left + 2];
            EXPECT_TRUE(IsRed(Row[799 - K.Left - 2])) << std::hex << Row[799 - K.Left - 2];
            EXPECT_EQ(Row[799 - K.Left + 2], 0xFF000000u);
        }
    }
}

TEST_F(PlayersTest, HandlersAgainRefreshAndFileOpenFromTheMainSlotOnly)
{
    Project P;
    P.AddClip(0, 2000);
    P.AddClip(0, 2000);
    TPlayers E(&P.TimeLine);
    int Opened = 0, NotMain = 0;
    E.OnFileOpen = [&](TObject *S, int64_t, int32_t W, int32_t H, int32_t &, int32_t &) {
        ++Opened;
        NotMain += E.ContextOfSender(S) == E.MainContext() ? 0 : 1;
        EXPECT_GT(W, 0);
        EXPECT_GT(H, 0);
    };
    E.Seek(400000, true, true);
    // The next item was opened ahead in another slot: that open is not forwarded.
    ASSERT_TRUE(WaitUntil([&] { return E.GetNextPlayerContext() && E.GetNextPlayerContext()->isReady(); }));
    EXPECT_GE(Opened, 1);
    EXPECT_EQ(NotMain, 0);

    // The picture on show goes through the hooks once more.
    ASSERT_EQ(ShownCounter(E), 10);
    std::vector<int64_t> Hooked;
    E.OnVideoHookEvent = [&](TObject *, TBitmap32 *, int64_t APTS, bool &) { Hooked.push_back(APTS); };
    E.RecreateScreen();
    EXPECT_EQ(Hooked, std::vector<int64_t>{400000});
    E.OnVideoHookEvent = nullptr;

    // Handlers dropped by an owner come back.
    for (int I = 0; I < 3; ++I) {
        E.GetPlayerContext(I)->PlayerNew()->SetOnVideoHook(nullptr);
        E.GetPlayerContext(I)->PlayerImage()->SetOnState(nullptr);
    }
    E.SetDefProcEvents();
    for (int I = 0; I < 3; ++I) {
        EXPECT_TRUE(E.GetPlayerContext(I)->PlayerNew()->OnVideoHook());
        EXPECT_TRUE(E.GetPlayerContext(I)->PlayerImage()->OnState());
    }
    E.Seek(800000, true, true);
    EXPECT_EQ(ShownCounter(E), 20);
}

// With or without a graphics card: the GPU set runs on the slot's thread or on the processor.
TEST_F(PlayersTest, SlotsWithFiltersSharpen)
{
    // The mean difference between neighbouring pixels of the picture on show: sharpening raises it.
    auto Contrast = [](TPlayers &E) {
        TPlayerContext *C = E.MainContext();
        TFrameRec &F = C->FFrames[size_t((C->IdxFrameWrite.load() + RingSize - 1) % RingSize)];
        TSlotLock L(F, QStringLiteral("test"));
        const TBitmap32 &B = *F.BmpOrig;
        int64_t Sum = 0;
        for (int Y = 32; Y < B.Height(); ++Y)
            for (int X = 1; X < B.Width(); ++X)
                Sum += std::abs(int(B.ScanLine(Y)[X] & 0xFF) - int(B.ScanLine(Y)[X - 1] & 0xFF));
        return double(Sum) / double(B.Width() * B.Height());
    };
    struct TCase {
        TSharpnessFilterType Type; // the plain sharpening and one of the GPU set
    };
    for (const TCase K : {TCase{sftSharpen}, TCase{sftMasking}}) {
        SCOPED_TRACE(int(K.Type));
        Project P;
        TVideoItemFile *Clip = P.AddClip(0, 2000);
        Clip->UpdateVideo.SharpnessFilter = TSharpnessFilter{K.Type, 3.0f, 0, 2, 0.02f, 1.0f};
        TPlayers Plain(&P.TimeLine);
        Plain.Seek(400000, true, true);
        ASSERT_EQ(ShownCounter(Plain), 10);
        const double Before = Contrast(Plain);
        TPlayers E(&P.TimeLine, true);
        ASSERT_NE(E.MainContext()->ThreadRGBFilters(), nullptr);
        // Until the thread has its context the processor filters the pictures.
        E.Seek(400000, true, true);
        ASSERT_TRUE(WaitUntil([&] {
            E.RecreateScreen();
            return Contrast(E) > Before * 1.05;
        }));
    }
}

// An edit shown live keeps the slot's item: its copies are made again, so the slot no longer
// counts as showing an older item, and the players filter with the new noise choice.
TEST_F(PlayersTest, LiveEditRefreshesTheSlotsCopyOfTheItem)
{
    Project P;
    TVideoItemFile *Clip = P.AddClip(0, 1000);
    TVideoItemPhoto *Still = P.AddPhoto(1000);
    TPlayers E(&P.TimeLine);
    struct TCase {
        TVideoItem *Item;
        int64_t At;
    };
    for (const TCase &C : {TCase{Clip, 400000}, TCase{Still, 1400000}}) {
        SCOPED_TRACE(C.Item->TypeItem);
        E.Seek(C.At, true, true);
        ASSERT_TRUE(WaitUntil(
            [&] { return E.MainContext()->Item() && E.MainContext()->Item()->FID == C.Item->ID(); }));
        TPlayerContext &Slot = *E.MainContext();
        C.Item->UpdateVideo.Brightness = 40;
        C.Item->UpdateVideo.NoiseReductionFilter.FilterType = nftMedian;
        C.Item->UpdateVideo.NoiseReductionFilter.Radius = 2;
        EXPECT_TRUE(E.DropOlderItems());
        // Another item's settings never land in the slot.
        Slot.RefreshItem(C.Item == Clip ? static_cast<TVideoItem &>(*Still) : *Clip);
        EXPECT_TRUE(E.DropOlderItems());
        Slot.RefreshItem(*C.Item);
        EXPECT_FALSE(E.DropOlderItems());
        const TPlayClip *Settings = AsPlayClip(Slot.FPlayer()->VideoItem());
        ASSERT_NE(Settings, nullptr);
        EXPECT_EQ(Settings->NoiseReductionFilter.FilterType, nftMedian);
        EXPECT_EQ(Settings->NoiseReductionFilter.Radius, 2);
    }
}

// A colour change sent to the running filters of the shown clip reaches the pictures a seek shows
// next, without opening the clip again: contrast and saturation at their lowest leave a flat grey.
TEST_F(PlayersTest, LiveColourCommandsReachThePictureShownNext)
{
    Project P;
    TVideoItemFile *Clip = P.AddClip(0, 2000);
    TPlayers E(&P.TimeLine);
    const auto Spread = [&E] {
        TPlayerContext *C = E.MainContext();
        TFrameRec &F = C->FFrames[size_t(C->IdxFramePlay.load())];
        TSlotLock L(F, QStringLiteral("test"));
        const TBitmap32 &B = *F.BmpOrig;
        int Lo = 255, Hi = 0;
        for (int Y = 0; Y < B.Height(); Y += 4)
            for (int X = 0; X < B.Width(); X += 4) {
                const int G = int((B.ScanLine(Y)[X] >> 8) & 0xFF);
                Lo = std::min(Lo, G);
                Hi = std::max(Hi, G);
            }
        return Hi - Lo;
    };
    E.Seek(400000, true, true);
    ASSERT_EQ(ShownCounter(E), 10);
    ASSERT_GT(Spread(), 100);
    Clip->UpdateVideo.Contrast = -100;
    Clip->UpdateVideo.Saturation = -100;
    TPlayerContext &Slot = *E.MainContext();
    for (const TLiveFilterCommand &C : VideoFilterCommands(Clip->UpdateVideo))
        EXPECT_EQ(Slot.PlayerNew()->FFPlayer()->SendVideoFilterCommand(C.Target, C.Command, C.Argument), 0);
    Slot.RefreshItem(*Clip);
    // A later seek builds the graph again: the new colours stay.
    for (const int64_t At : {600000, 800000}) {
        E.Seek(At, true, true);
        EXPECT_LT(Spread(), 8) << At;
    }
    EXPECT_FALSE(E.DropOlderItems()) << "the clip was not opened again";
}

TEST_F(PlayersTest, AClipTheUserMutedStaysSilentWhenTheSoundComesBackOrPlayResumes)
{
    Project P;
    TVideoItemFile *Clip = P.AddClip(0, 2000);
    Clip->Mute = true;
    TPlayers E(&P.TimeLine);
    E.Seek(0, true, true);
    ASSERT_TRUE(WaitUntil([&] { return E.SeekTimerTag() == 0 && !E.SeekTimerEnabled(); }));
    TPlayerCustom *Main = E.MainPlayer();
    ASSERT_NE(Main, nullptr);
    EXPECT_TRUE(Main->Mute());
    // The preview's own sound off and on again.
    E.SetMute(true);
    E.SetMute(false);
    EXPECT_TRUE(Main->Mute());
    // Play resumes from the paused clip.
    E.Resume();
    EXPECT_TRUE(Main->Mute());
    E.Pause();
}
