// What a load takes from its clip files (each file probed once) and the slide pictures it leaves to
// the background worker.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Thread.h"
#include "src/foundation/TempManager.h"
#include "src/project/ClipProbes.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SlidePictureThread.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"
#include "tests/src/project/doc/DocFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using docfixtures::TDoc;
using testsupport::TempDir;

namespace
{

// Only an upper limit: a worker that never delivers makes the test fail instead of hanging it.
constexpr int32_t PicturesTimeoutMs = 30000;

// What the load must find in each clip fixture.
struct TClipFacts {
    int32_t AudioStreams;
    TPoint Aspect;
    // Positive when the sound starts after the picture.
    int64_t AudioDelayMs;
};

// Counts the probes per source, from whatever thread they run on, while it lives.
class TProbeCounter
{
public:
    // The real function is kept before the wrapper takes its place, since the wrapper calls it.
    // The wrapper holds this object's address, so the object must neither be copied nor go away
    // while probes may still run.
    TProbeCounter() : FReal(VideoItemServices().ProbeVideo)
    {
        VideoItemServices().ProbeVideo = [this](const QString &Source, bool Dvd, TVideoProbe &P) {
            {
                // The lock covers only the counting and is released before the real probe, so
                // probes on several threads can still overlap.
                std::lock_guard<std::mutex> L(FLock);
                ++FCounts[Source];
            }
            return FReal(Source, Dvd, P);
        };
    }
    ~TProbeCounter() { VideoItemServices().ProbeVideo = FReal; }
    TProbeCounter(const TProbeCounter &) = delete;
    TProbeCounter &operator=(const TProbeCounter &) = delete;
    int Count(const QString &Source) const
    {
        std::lock_guard<std::mutex> L(FLock);
        // A source that was never probed gives 0, which the missing file's check relies on.
        return FCounts.value(Source);
    }
    int Total() const
    {
        std::lock_guard<std::mutex> L(FLock);
        int n = 0;
        for (int c : FCounts)
            n += c;
        return n;
    }

private:
    const std::function<bool(const QString &, bool, TVideoProbe &)> FReal;
    mutable std::mutex FLock;
    QHash<QString, int> FCounts;
};

// While it lives: holds the first frame decode until released (or a time-out) and counts every
// decode.
class TDecodeGate
{
public:
    // Replaces the decode function with one that stops in its first call. A test can then be sure
    // that the worker is in the middle of its work before it does something to the document.
    TDecodeGate() : FReal(VideoItemServices().DecodeFrame)
    {
        VideoItemServices().DecodeFrame = [this](const QString &File, int64_t Position, TBitmap32 &Bitmap,
                                                 const QString &Filters) {
            // The counter is atomic, so exactly one call sees 0 and is held, even if several
            // threads decode at once. Later calls go straight to the real function.
            if (FCalls++ == 0) {
                std::unique_lock<std::mutex> L(FLock);
                FEntered = true;
                FChanged.notify_all();
                // The time limit lets the decode go on by itself if a test ends early without
                // calling Release. Waiting gives up the lock, so WaitEntered and Release can take
                // it meanwhile.
                FChanged.wait_for(L, std::chrono::seconds(10), [this] { return FReleased; });
            }
            return FReal(File, Position, Bitmap, Filters);
        };
    }
    ~TDecodeGate() { VideoItemServices().DecodeFrame = FReal; }
    TDecodeGate(const TDecodeGate &) = delete;
    TDecodeGate &operator=(const TDecodeGate &) = delete;
    // False means that no decode began within ten seconds. A decode that began earlier is still
    // noticed, because the flag is tested and not just the wake-up.
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> L(FLock);
        return FChanged.wait_for(L, std::chrono::seconds(10), [this] { return FEntered; });
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> L(FLock);
            FReleased = true;
        }
        FChanged.notify_all();
    }
    int Calls() const { return FCalls; }

private:
    const std::function<bool(const QString &, int64_t, TBitmap32 &, const QString &)> FReal;
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FEntered = false;
    bool FReleased = false;
    std::atomic<int> FCalls{0};
};

// The sizes are compared first, so the loops stay inside both bitmaps. Two empty bitmaps count as
// the same, which is why the comparing test first asserts that the pictures are not empty.
bool SamePixels(const TBitmap32 &A, const TBitmap32 &B)
{
    if (A.Width() != B.Width() || A.Height() != B.Height())
        return false;
    for (int32_t y = 0; y < A.Height(); ++y)
        for (int32_t x = 0; x < A.Width(); ++x)
            if (A.Pixel(x, y) != B.Pixel(x, y))
                return false;
    return true;
}

// Needs a bitmap with at least one pixel. The halves round down: 40 by 30 gives the pixel at 20,
// 15.
uint32_t Centre(const TBitmap32 &B)
{
    return B.Pixel(B.Width() / 2, B.Height() / 2);
}

class ProjectLoadPicturesTest : public ::testing::Test
{
protected:
    // The clips are made once for all tests, because encoding them takes several ffmpeg runs. A
    // failure is only noted in Made here; SetUp then fails each test with a clear message.
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices();
        Clips = std::make_unique<TempDir>();
        // Two seconds at 10 frames a second give 20 frames of 64 by 48, which is 4:3 with square
        // pixels.
        const QStringList video{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=s=64x48:r=10:d=2")};
        const QStringList tone{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=d=2")};
        // Both codecs are lossless, so the frames and the sound come out of the file as they were
        // generated.
        const QStringList ffv1{QStringLiteral("-c:v"), QStringLiteral("ffv1"), QStringLiteral("-c:a"),
                               QStringLiteral("pcm_s16le")};
        Made = testsupport::RunFfmpeg(video + tone + ffv1, Clip(QStringLiteral("plain.mkv"))) &&
               // Square pixels shown wide, and the sound half a second after the picture.
               testsupport::RunFfmpeg(
                   video + QStringList{QStringLiteral("-itsoffset"), QStringLiteral("0.5")} + tone +
                       QStringList{QStringLiteral("-vf"), QStringLiteral("setsar=4/3")} + ffv1,
                   Clip(QStringLiteral("wide.mkv"))) &&
               testsupport::RunFfmpeg(video + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                                          QStringLiteral("-preset"),
                                                          QStringLiteral("ultrafast")},
                                      Clip(QStringLiteral("silent.mp4")));
    }
    static void TearDownTestSuite() { Clips.reset(); }
    void SetUp() override { ASSERT_TRUE(Made) << "the clip fixtures could not be made"; }
    // Some tests put in probe functions that refer to their own local variables and do not take
    // them out again. Installing the services anew keeps the next test from calling into variables
    // that are gone.
    void TearDown() override { InstallVideoItemServices(); }

    static QString Clip(const QString &Name) { return Clips->file(Name); }
    static const std::map<QString, TClipFacts> &Facts()
    {
        // The wide clip has the same 64 by 48 pixels, each shown 4/3 as wide: 4/3 times 4/3 is
        // 16/9. Its sound was shifted by 0.5 s, hence 500 ms.
        static const std::map<QString, TClipFacts> facts{
            {QStringLiteral("plain.mkv"), {1, {4, 3}, 0}},
            {QStringLiteral("wide.mkv"), {1, {16, 9}, 500}},
            {QStringLiteral("silent.mp4"), {0, {4, 3}, 0}},
        };
        return facts;
    }

    // A clip item of the file, its stream facts stale as an older save would leave them.
    static TVideoItemFile *ClipItem(const QString &File)
    {
        auto *v = new TVideoItemFile;
        // The file has to exist at this point. What the load read about the streams is then wiped
        // to 0, so the right values found later can only come from the probes made while the
        // project was loading.
        EXPECT_TRUE(v->LoadFromFileVideo(File));
        v->SetAudioStreamCount(0);
        v->SetAudioDelayRelativeToVideo(0);
        v->DARInfo = TPoint{0, 0};
        v->PARInfo = TPoint{0, 0};
        return v;
    }
    static TVideoItemPhoto *PhotoItem(const QString &File)
    {
        auto *p = new TVideoItemPhoto;
        p->PhotoFile = File;
        p->Duration = 3000;
        return p;
    }
    QString Picture(const QString &Name, int W, int H, QRgb Colour)
    {
        QImage image(W, H, QImage::Format_ARGB32);
        image.fill(Colour);
        const QString path = Dir.file(Name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Saves the items (the document takes them) as a project file.
    QString SaveProject(const std::vector<TVideoItem *> &Items)
    {
        // The counter gives each save within a test a name of its own, from p1 on.
        const QString file = Dir.file(QStringLiteral("p%1.zerazo").arg(++FSaved));
        // This document takes the items and ends with the function, so callers must not use the
        // item pointers after the save.
        TDoc d;
        for (TVideoItem *item : Items)
            d.Doc.AddItem(item, true);
        d.Doc.SaveProject(file, false, false);
        return file;
    }
    static TFrame *Slide(TDoc &D, int32_t Index) { return D.TimeLine.FrameList()->GetFrame(Index); }

    static std::unique_ptr<TempDir> Clips;
    static bool Made;
    TempDir Dir;
    int FSaved = 0;
};

std::unique_ptr<TempDir> ProjectLoadPicturesTest::Clips;
bool ProjectLoadPicturesTest::Made = false;

TEST_F(ProjectLoadPicturesTest, ClipsGetTheirFilesStreamFactsWithEachFileProbedOnce)
{
    struct TCase {
        const char *Name;
        // The clip fixture of each item; empty names a file gone since the save.
        std::vector<QString> Files;
    };
    const TCase cases[] = {
        {"one file for all", {"plain.mkv", "plain.mkv", "plain.mkv", "plain.mkv"}},
        {"a file each", {"plain.mkv", "wide.mkv", "silent.mp4"}},
        {"files shared and not", {"wide.mkv", "silent.mp4", "wide.mkv", "plain.mkv", "silent.mp4"}},
        {"a missing file among them", {"wide.mkv", "", "plain.mkv", "wide.mkv"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TVideoItem *> items;
        QString gone;
        for (const QString &name : c.Files) {
            if (!name.isEmpty()) {
                items.push_back(ClipItem(Clip(name)));
                continue;
            }
            // The item needs a real file when it is made, so it gets a copy of a clip. The copy is
            // deleted only after the project has been saved, which leaves a project that names a
            // file no longer there.
            gone = Dir.file(QStringLiteral("gone.mkv"));
            ASSERT_TRUE(QFile::copy(Clip(QStringLiteral("plain.mkv")), gone));
            items.push_back(ClipItem(gone));
        }
        const QString file = SaveProject(items);
        if (!gone.isEmpty()) {
            ASSERT_TRUE(QFile::remove(gone));
        }

        // Created after the save, so only the probes of the load are counted, and before the
        // document, so it outlives whatever the document may still have running.
        const TProbeCounter probes;
        TDoc d;
        ASSERT_TRUE(d.Doc.LoadProject(file));
        // A missing clip the user passes over stays, unprobed, so that saving keeps it.
        ASSERT_EQ(d.Doc.Count(), int32_t(c.Files.size()));
        for (size_t i = 0; i < c.Files.size(); ++i) {
            SCOPED_TRACE(i);
            auto *video = dynamic_cast<TVideoItemFile *>(d.Doc.Item(int32_t(i)));
            ASSERT_NE(video, nullptr);
            if (c.Files[i].isEmpty()) {
                EXPECT_TRUE(video->FileMissing());
                // Still the zeros that were saved, since no probe replaced them.
                EXPECT_EQ(video->AudioStreamCount(), 0);
                EXPECT_EQ(video->DARInfo, (TPoint{0, 0}));
                EXPECT_EQ(probes.Count(video->VideoFile), 0);
                continue;
            }
            const TClipFacts &facts = Facts().at(c.Files[i]);
            EXPECT_EQ(video->AudioStreamCount(), facts.AudioStreams);
            EXPECT_EQ(video->DARInfo, facts.Aspect);
            EXPECT_EQ(video->PARInfo, (TPoint{1, 1}));
            EXPECT_EQ(video->AudioDelayRelativeToVideo(), facts.AudioDelayMs);
            // The count is for the whole load, not for this item: a clip used by four items still
            // shows 1.
            EXPECT_EQ(probes.Count(video->VideoFile), 1);
        }
        // The pictures have to be finished in each case, also with a missing clip among the items.
        ASSERT_TRUE(d.Doc.WaitForSlidePictures(PicturesTimeoutMs));
    }
}

TEST_F(ProjectLoadPicturesTest, ProbesRunOnSeveralThreadsAndAFailingProbeIsNotOpened)
{
    std::atomic<int> calls{0};
    // Stands in for the real probe and answers from the name alone: the stream count is the length
    // of the name, so "bb" gives 2 and "cccc" gives 4. One name throws and another reports
    // failure. The counter is atomic because several threads call this.
    VideoItemServices().ProbeVideo = [&](const QString &Source, bool, TVideoProbe &P) {
        ++calls;
        if (Source == QStringLiteral("throws"))
            throw std::runtime_error("broken file");
        P.AudioStreamCount = int32_t(Source.size());
        return Source != QStringLiteral("closed");
    };
    TClipProbes probes;
    QStringList files;
    // Three rounds of five names make 15 entries, but only five different sources, so five probes
    // are expected.
    for (int i = 0; i < 3; ++i)
        files << QStringLiteral("a") << QStringLiteral("bb") << QStringLiteral("throws")
              << QStringLiteral("closed") << QStringLiteral("cccc");
    probes.ProbeAll(files, 3);
    EXPECT_EQ(calls, 5);
    ASSERT_NE(probes.Find(QStringLiteral("bb"), false), nullptr);
    EXPECT_EQ(probes.Find(QStringLiteral("bb"), false)->AudioStreamCount, 2);
    EXPECT_EQ(probes.Find(QStringLiteral("cccc"), false)->AudioStreamCount, 4);
    // A probe that threw and one that returned false both end as nullptr. Asking for them again
    // starts no new probe, as the unchanged count of 5 below shows.
    EXPECT_EQ(probes.Find(QStringLiteral("throws"), false), nullptr);
    EXPECT_EQ(probes.Find(QStringLiteral("closed"), false), nullptr);
    EXPECT_EQ(calls, 5);
    // A source nobody named before is probed when first asked, once; a DVD title apart from a file.
    EXPECT_EQ(probes.Find(QStringLiteral("ddd"), false)->AudioStreamCount, 3);
    EXPECT_EQ(probes.Find(QStringLiteral("ddd"), false)->AudioStreamCount, 3);
    EXPECT_NE(probes.Find(QStringLiteral("a"), true), nullptr);
    // Five from ProbeAll, one for "ddd" although it was asked for twice, and one for "a" as a DVD
    // title.
    EXPECT_EQ(calls, 7);
}

// A file rewritten between two looks (another size or time) is probed again; an unchanged one is not.
TEST_F(ProjectLoadPicturesTest, AChangedFileIsProbedAgain)
{
    int calls = 0;
    VideoItemServices().ProbeVideo = [&](const QString &Source, bool, TVideoProbe &P) {
        ++calls;
        // The file's size is passed on as the width, so the answer tells which state of the file
        // was probed: 10 before the rewrite, 20 after it.
        P.Width = int32_t(QFileInfo(Source).size());
        return true;
    };
    const QString file = Dir.file(QStringLiteral("changing.mp4"));
    testsupport::WriteFileBytes(file, QByteArray(10, 'a'));
    TClipProbes probes;
    probes.ProbeAll({file, file});
    EXPECT_EQ(probes.Find(file, false)->Width, 10);
    EXPECT_EQ(calls, 1);
    // The size changes as well as the contents, so the change is noticed even if both writes get
    // the same file time.
    testsupport::WriteFileBytes(file, QByteArray(20, 'b'));
    EXPECT_EQ(probes.Find(file, false)->Width, 20);
    probes.ProbeAll({file});
    // One probe for each state of the file. Naming a file twice in one list added none, and
    // neither did the ProbeAll after Find had already looked again.
    EXPECT_EQ(calls, 2);
}

TEST_F(ProjectLoadPicturesTest, SlidePicturesComeAfterTheLoadAndEqualTheOnesMadeDuringIt)
{
    // A photo larger than the frame it sets (its size follows the picture), a clip with an aspect
    // of the user's and a crop waiting for its source size, a cut clip, a cropped photo.
    auto *big = PhotoItem(Picture(QStringLiteral("big.png"), 2000, 1500, 0xFF2060A0));
    auto *user = ClipItem(Clip(QStringLiteral("plain.mkv")));
    // The clip itself is 4:3, so an aspect of 16:9 has to come from the user's setting and survive
    // the probe.
    user->DARUserInfo = TPoint{16, 9};
    user->CropInfo.FApply = true;
    auto *cut = ClipItem(Clip(QStringLiteral("wide.mkv")));
    // Starts 1200 ms into a clip of two seconds, so a picture that ignored the cut would show
    // another frame.
    cut->CutBegin = 1200;
    auto *cropped = PhotoItem(Picture(QStringLiteral("small.png"), 40, 30, 0xFFA06020));
    cropped->CropInfo.FApply = true;
    const QString file = SaveProject({big, user, cut, cropped});

    struct TRaised {
        int32_t Index;
        QSize Size;
        uint32_t Centre;
    };
    // Loads the same project either with the pictures made inside LoadProject or with them left
    // for later. An assertion that fails in here leaves only this function, not the test.
    const auto load = [&](TDoc &D, bool Later, std::vector<TRaised> &Raised) {
        D.Doc.SlidePicturesAfterLoad = Later;
        D.Doc.OnAfterUpdateItem = [&Raised](int32_t Index, TVideoItemFile *Video, TBitmap32 *Preview) {
            ASSERT_NE(Video, nullptr);
            ASSERT_NE(Preview, nullptr);
            // Size and centre colour are copied out during the call, so nothing has to hold on to
            // the preview bitmap afterwards.
            Raised.push_back({Index, QSize(Preview->Width(), Preview->Height()), Centre(*Preview)});
        };
        ASSERT_TRUE(D.Doc.LoadProject(file));
        ASSERT_EQ(D.Doc.Count(), 4);
    };
    TDoc during;
    std::vector<TRaised> raisedDuring;
    load(during, false, raisedDuring);
    TDoc after;
    std::vector<TRaised> raisedAfter;
    load(after, true, raisedAfter);

    // Nothing is drawn before the load has returned and the main thread hands the pictures over.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Slide(after, i)->Bitmap32()->Empty()) << i;
    // This holds however quick the worker is: the pictures are handed over on the main thread,
    // which has been busy with this test since the load.
    EXPECT_TRUE(raisedAfter.empty());
    ASSERT_TRUE(after.Doc.WaitForSlidePictures(PicturesTimeoutMs));

    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TVideoItem *a = during.Doc.Item(i);
        const TVideoItem *b = after.Doc.Item(i);
        // The reference slide must really have a picture, or the comparison below could pass with
        // two empty bitmaps.
        ASSERT_FALSE(Slide(during, i)->Bitmap32()->Empty());
        EXPECT_TRUE(SamePixels(*Slide(during, i)->Bitmap32(), *Slide(after, i)->Bitmap32()));
        EXPECT_TRUE(SamePixels(*a->PreviewMini(), *b->PreviewMini()));
        EXPECT_EQ(a->OrigSize, b->OrigSize);
        EXPECT_EQ(a->CropInfo.SrcSize, b->CropInfo.SrcSize);
        if (const auto *va = dynamic_cast<const TVideoItemFile *>(a)) {
            const auto *vb = dynamic_cast<const TVideoItemFile *>(b);
            ASSERT_NE(vb, nullptr);
            EXPECT_EQ(va->VideoSize, vb->VideoSize);
            EXPECT_EQ(va->DARInfo, vb->DARInfo);
            EXPECT_EQ(va->PARInfo, vb->PARInfo);
        } else {
            EXPECT_EQ(dynamic_cast<const TVideoItemPhoto *>(a)->PhotoSize,
                      dynamic_cast<const TVideoItemPhoto *>(b)->PhotoSize);
        }
    }
    // The cases the fixture is made of happened.
    EXPECT_EQ(dynamic_cast<const TVideoItemPhoto *>(after.Doc.Item(0))->PhotoSize, (TPoint{2000, 1500}));
    EXPECT_EQ(dynamic_cast<const TVideoItemFile *>(after.Doc.Item(1))->DARInfo, (TPoint{16, 9}));
    // The user's 16:9 on a width of 64 gives a height of 64 * 9 / 16 = 36, instead of the file's
    // 48.
    EXPECT_EQ(after.Doc.Item(1)->CropInfo.SrcSize, (TPoint{64, 36}));
    // The slide and the small preview of the cut clip are different pictures, so the two
    // comparisons above did not test the same thing twice.
    EXPECT_FALSE(SamePixels(*Slide(after, 2)->Bitmap32(), *after.Doc.Item(2)->PreviewMini()));

    ASSERT_EQ(raisedAfter.size(), raisedDuring.size());
    // Only the two clips raise the event; the two photos do not.
    ASSERT_EQ(raisedAfter.size(), 2u);
    for (size_t i = 0; i < raisedAfter.size(); ++i) {
        EXPECT_EQ(raisedAfter[i].Index, raisedDuring[i].Index);
        EXPECT_EQ(raisedAfter[i].Size, raisedDuring[i].Size);
        EXPECT_EQ(raisedAfter[i].Centre, raisedDuring[i].Centre);
    }
}

// Two photos start with the same blue picture, and only the first is changed to red before the
// worker's pictures are handed over. The second shows that the normal delivery still takes place.
TEST_F(ProjectLoadPicturesTest, ASlideRefreshedBeforeItsPictureCameKeepsTheRefreshAndSavingWaits)
{
    const QString blue = Picture(QStringLiteral("blue.png"), 40, 30, 0xFF0000FF);
    const QString red = Picture(QStringLiteral("red.png"), 40, 30, 0xFFFF0000);
    const QString file =
        SaveProject({PhotoItem(blue), PhotoItem(blue), ClipItem(Clip(QStringLiteral("plain.mkv")))});
    TDoc d;
    ASSERT_TRUE(d.Doc.LoadProject(file));
    // Makes sure that the worker's picture has not come in yet; otherwise the refresh below would
    // not be the early one this test is about.
    ASSERT_TRUE(Slide(d, 0)->Bitmap32()->Empty());
    // The user points the first photo at another picture before the worker's comes in.
    d.TimeLine.SelectFrame(0, true, true);
    dynamic_cast<TVideoItemPhoto *>(d.Doc.Item(0))->PhotoFile = red;
    // Works on the selected slide, which is why slide 0 is selected first. The picture is made
    // during the call.
    d.Doc.UpdateItem(nullptr, {});
    ASSERT_FALSE(Slide(d, 0)->Bitmap32()->Empty());

    // Saving hands every picture over first: a stream save keeps the slides' pictures.
    TMemoryStream snapshot;
    ASSERT_TRUE(d.Doc.SaveProjectToStream(&snapshot));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Slide(d, i)->Bitmap32()->Empty()) << i;
    // A time-out of 0 leaves no time to wait, so it succeeds only if nothing was still to come
    // after the save.
    EXPECT_TRUE(d.Doc.WaitForSlidePictures(0));
    // The photos' slides are drawn on transparent: their colour is what tells them apart.
    EXPECT_EQ(Centre(*Slide(d, 0)->Bitmap32()) & 0xFFFFFFu, 0xFF0000u);
    // The mask drops the alpha byte and leaves red, green and blue. If the worker's late picture
    // had replaced the refresh, slide 0 would be blue as well.
    EXPECT_EQ(Centre(*Slide(d, 1)->Bitmap32()) & 0xFFFFFFu, 0x0000FFu);
}

TEST_F(ProjectLoadPicturesTest, ANewLoadOrFreeingTheDocumentStopsThePicturesBeingMade)
{
    // Hides the fixture's static member of the same name inside this test; Clip() still uses the
    // member.
    constexpr int32_t Clips = 40;
    std::vector<TVideoItem *> items;
    for (int32_t i = 0; i < Clips; ++i)
        items.push_back(ClipItem(Clip(QStringLiteral("plain.mkv"))));
    const QString file = SaveProject(items);

    {
        // Declared before the document, so it is destroyed after it: the document has to stop its
        // worker while the held decode function still exists.
        TDecodeGate gate;
        TDoc d;
        std::vector<TVideoItemFile *> raised;
        d.Doc.OnAfterUpdateItem = [&](int32_t, TVideoItemFile *Video, TBitmap32 *) {
            raised.push_back(Video);
        };
        ASSERT_TRUE(d.Doc.LoadProject(file));
        ASSERT_TRUE(gate.WaitEntered());
        // The gate is opened before the second load, because that load waits for the first worker
        // to stop, and the worker could not stop while held in a decode.
        gate.Release();
        // The second load stops the first one's worker before it frees the items.
        ASSERT_TRUE(d.Doc.LoadProject(file));
        ASSERT_TRUE(d.Doc.WaitForSlidePictures(PicturesTimeoutMs));
        // Two decodes make each slide's pictures; the first worker got no further than a few.
        EXPECT_LT(gate.Calls(), 4 * Clips);
        // One full load needs 2 * 40 = 80 decodes and two full loads 160. At least 80 shows that
        // the second load was finished, and fewer than 160 that the first was cut short.
        EXPECT_GE(gate.Calls(), 2 * Clips);
        // Exactly one event for each clip, each with the item now in the document. An event left
        // over from the first load would add to the count or name an item already freed.
        ASSERT_EQ(raised.size(), size_t(Clips));
        for (int32_t i = 0; i < Clips; ++i) {
            EXPECT_EQ(raised[size_t(i)], d.Doc.Item(i));
            EXPECT_FALSE(Slide(d, i)->Bitmap32()->Empty()) << i;
        }
    }
    {
        TDecodeGate gate;
        // Held by pointer so that the document can be destroyed in the middle of the test, while
        // the gate lives on and can still count.
        auto d = std::make_unique<TDoc>();
        int raised = 0;
        d->Doc.OnAfterUpdateItem = [&](int32_t, TVideoItemFile *, TBitmap32 *) { ++raised; };
        ASSERT_TRUE(d->Doc.LoadProject(file));
        ASSERT_TRUE(gate.WaitEntered());
        gate.Release();
        d.reset();
        const int calls = gate.Calls();
        // Fewer than the 80 decodes of a full load, so destroying the document cut the work short.
        EXPECT_LT(calls, 2 * Clips);
        // A delivery the worker had queued for the main loop finds nobody to hand pictures to.
        QCoreApplication::processEvents();
        // No decode has begun since the document ended, which shows that the worker was stopped
        // and not just left to itself.
        EXPECT_EQ(gate.Calls(), calls);
        EXPECT_EQ(raised, 0);
    }
}

// A thread lent by the window: runs posted work in order; its pause holds the work at GoOn.
class TLentThread : public TSlidePictureThread
{
public:
    TLentThread()
        : FThread([this] {
              std::unique_lock<std::mutex> L(FLock);
              for (;;) {
                  // A stop request does not drop posted work: the loop ends only when the queue is
                  // empty, so whatever was posted still gets its call and can finish.
                  FChanged.wait(L, [this] { return FStop || !FWork.empty(); });
                  if (FWork.empty())
                      return;
                  // The work is moved out of the queue and the lock released before it runs.
                  // Others can post or pause meanwhile, and the GoOn function below takes the same
                  // lock, which would block forever if it were still held here.
                  TPictureWork Work = std::move(FWork.front());
                  FWork.erase(FWork.begin());
                  L.unlock();
                  if (BeforeWork)
                      BeforeWork();
                  // The work calls this function between its steps. It blocks while the thread is
                  // paused and returns false once the thread is to stop, which tells the work to
                  // give up.
                  Work([this] {
                      std::unique_lock<std::mutex> G(FLock);
                      FChanged.wait(G, [this] { return FStop || !FPaused; });
                      return !FStop;
                  });
                  L.lock();
                  // Counted only after the work has returned, so WaitRan waits for finished work
                  // and not for work merely begun.
                  ++FRan;
                  FChanged.notify_all();
              }
          })
    {
    }
    // The stop flag ends both waits, the one for new work and the one in a pause, so the join
    // cannot hang on a thread that is still paused.
    ~TLentThread() override
    {
        {
            std::lock_guard<std::mutex> L(FLock);
            FStop = true;
        }
        FChanged.notify_all();
        FThread.join();
    }
    TLentThread(const TLentThread &) = delete;
    TLentThread &operator=(const TLentThread &) = delete;
    // True tells the caller that the work was accepted.
    bool PostPictureWork(TPictureWork Work) override
    {
        {
            std::lock_guard<std::mutex> L(FLock);
            FWork.push_back(std::move(Work));
            ++FPosted;
        }
        FChanged.notify_all();
        return true;
    }
    void SetPaused(bool Value)
    {
        {
            std::lock_guard<std::mutex> L(FLock);
            FPaused = Value;
        }
        FChanged.notify_all();
    }
    int Posted()
    {
        std::lock_guard<std::mutex> L(FLock);
        return FPosted;
    }
    // False if fewer than Count pieces have finished within 30 seconds. The count runs over the
    // whole life of the thread, so later checks have to include earlier loads.
    bool WaitRan(int Count)
    {
        std::unique_lock<std::mutex> L(FLock);
        return FChanged.wait_for(L, std::chrono::seconds(30), [&] { return FRan >= Count; });
    }
    // The lender's own pass before each piece of work (set before any is posted).
    std::function<void()> BeforeWork;

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<TPictureWork> FWork;
    bool FStop = false;
    bool FPaused = false;
    int FPosted = 0;
    int FRan = 0;
    // Declared last, because it starts running in the constructor and uses the lock, the queue and
    // the flags at once; they have to be built before it.
    std::thread FThread;
};

// Lends its own thread to the documents made with it. The tests declare the host before the
// document, so the thread outlives the document that posts to it.
class TLendingHost : public TProjectHost
{
public:
    TSlidePictureThread *SlidePictureThread() override { return &Thread; }
    TLentThread Thread;
};

TEST_F(ProjectLoadPicturesTest, ALoadsPicturesAreMadeOnTheThreadTheWindowLends)
{
    const QString blue = Picture(QStringLiteral("blue.png"), 40, 30, 0xFF0000FF);
    const QString file = SaveProject({PhotoItem(blue), ClipItem(Clip(QStringLiteral("plain.mkv")))});
    TLendingHost host;
    {
        TDoc d(&host);
        ASSERT_TRUE(d.Doc.LoadProject(file));
        // One piece of work for the whole load, although the project has two items.
        EXPECT_EQ(host.Thread.Posted(), 1);
        ASSERT_TRUE(d.Doc.WaitForSlidePictures(PicturesTimeoutMs));
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_FALSE(Slide(d, i)->Bitmap32()->Empty()) << i;
        // The pictures may arrive shortly before the work itself returns, so its end is waited for
        // separately.
        EXPECT_TRUE(host.Thread.WaitRan(1));
    }
    // Held by the lender's pause, the work neither delays a new load nor the document's end, and
    // ends once it runs on.
    host.Thread.SetPaused(true);
    {
        TDoc d(&host);
        ASSERT_TRUE(d.Doc.LoadProject(file));
        ASSERT_TRUE(d.Doc.LoadProject(file));
        // One from the first document and one for each of the two loads here. The second load was
        // able to post although the first one's work is still held.
        EXPECT_EQ(host.Thread.Posted(), 3);
        // With the thread paused no picture can come in, so a wait without any time has to report
        // failure.
        EXPECT_FALSE(d.Doc.WaitForSlidePictures(0));
        EXPECT_TRUE(Slide(d, 0)->Bitmap32()->Empty());
    }
    host.Thread.SetPaused(false);
    // The document is gone by now. The two held pieces still have to run to their end, which makes
    // three in all, without needing the document.
    EXPECT_TRUE(host.Thread.WaitRan(3));
}

// The lender's own passes call the main thread before the pictures' turn comes: a wait for the
// pictures serves those calls rather than waiting out its time-out with the thread.
TEST_F(ProjectLoadPicturesTest, AWaitServesTheLentThreadsCallsToTheMainThread)
{
    const QString file = SaveProject({ClipItem(Clip(QStringLiteral("plain.mkv")))});
    TLendingHost host;
    std::atomic<int> served{0};
    // Synchronize holds the lent thread until the main thread has run the call, and the main
    // thread is inside WaitForSlidePictures by then. If that wait only slept, each side would wait
    // for the other until the time-out.
    host.Thread.BeforeWork = [&] { TThread::Synchronize(nullptr, [&] { ++served; }); };
    TDoc d(&host);
    ASSERT_TRUE(d.Doc.LoadProject(file));
    ASSERT_TRUE(d.Doc.WaitForSlidePictures(PicturesTimeoutMs));
    // One load posts one piece of work, so the lender's pass ran once.
    EXPECT_EQ(served, 1);
    EXPECT_FALSE(Slide(d, 0)->Bitmap32()->Empty());
}

} // namespace
