/*
 * Drives the old encoder through whole runs and checks what its callbacks report. A test adds a
 * task for an input, gives it an output, starts the run and blocks in TRunWatch until the end of
 * the whole list is reported; only then does it read files, counters or messages. Output goes to a
 * file or, through a TFOA_Old adapter, to callbacks that receive each frame. The fixture keeps the
 * shared library table bound between tests, since one of them empties and unloads it.
 */
#include "src/media/EncoderOld.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "src/media/FFmpegOptions.h"
#include "src/media/OldMediaLibrary.h"
#include "tests/platform/dvd/DvdFixtures.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSize>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace
{

// Waits for the end-of-list report of an encoder's run.
class TRunWatch
{
public:
    // The handler keeps a pointer to this object, so the watch must stay alive and in place for as
    // long as the run can still report. It takes over the encoder's OnTerminate, so a handler set
    // later would make Wait time out.
    explicit TRunWatch(TEncoderOld &E)
    {
        E.SetOnTerminate([this](void *Sender, const TTerminateInfo &Info) {
            std::lock_guard<std::mutex> L(FLock);
            // An index from 0 up reports the end of one task; a negative one reports the end of
            // the whole list, and that alone wakes Wait.
            if (Info.TaskIndex >= 0) {
                TaskEnds.push_back(Info);
                return;
            }
            All = Info;
            Sender_ = Sender;
            FDone = true;
            FCv.notify_all();
        });
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> L(FLock);
        // The flag is tested before sleeping, so a report that arrived before Wait was called
        // isn't lost. After 90 seconds without one the result is false, which keeps a stuck run
        // from hanging the tests.
        return FCv.wait_for(L, std::chrono::seconds(90), [this] { return FDone; });
    }
    // These fields are read without the lock, so read them only after Wait has returned true.
    std::vector<TTerminateInfo> TaskEnds;
    TTerminateInfo All;
    void *Sender_ = nullptr;

private:
    std::mutex FLock;
    std::condition_variable FCv;
    bool FDone = false;
};

// Measures the file with a separate decoder, not the old library under test. A file that can't be
// opened gives -1, which falls outside the ranges the caller accepts.
int64_t DurationOf(const QString &File)
{
    TFFDecoder D;
    return D.LoadFile(File) ? D.GetFileStreamInfo().Duration : -1;
}

class EncoderOld : public ::testing::Test
{
protected:
    void SetUp() override { BindOldMediaLibrary(); }
    void TearDown() override { BindOldMediaLibrary(); }
};

} // namespace

TEST_F(EncoderOld, WritesAShortFileFromRecordsAndFromOptionText)
{
    const QString Clip = mediafixtures::CounterClip();
    ASSERT_FALSE(Clip.isEmpty());
    testsupport::TempDir Tmp;
    TEncoderOld E;
    ASSERT_NE(E.Encoder(), nullptr);
    EXPECT_TRUE(E.AVLibLoaded());
    TRunWatch Watch(E);
    std::atomic<int> Progress{0};
    E.SetOnProgress([&](void *, TProgressInfo *) { ++Progress; });
    E.Settag(42);

    // The records hold times in microseconds: start at 1 s, length 1 s. The option text of the
    // second task uses seconds, so "-ss 2" is 2000000 and "-t 0.5" is 500000.
    TOldInputOptions In;
    InitOldInputOptions(In);
    In.TimeStart = 1000000;
    TOldOutputOptions Out;
    InitOldOutputOptions(Out);
    Out.VideoCodec = QStringLiteral("x264");
    Out.DisableAudio = true;
    Out.TimeLength = 1000000;
    const QString First = Tmp.path() + QStringLiteral("/records.mp4");
    const int32_t T0 = E.AddTask(Clip, &In);
    ASSERT_EQ(T0, 0);
    ASSERT_TRUE(E.SetOutputFile(T0, First, &Out)) << E.LastErrMsg().toStdString();

    const QString Second = Tmp.path() + QStringLiteral("/text.mkv");
    const int32_t T1 = E.AddTask(Clip, QStringLiteral("-ss 2"));
    ASSERT_EQ(T1, 1);
    ASSERT_TRUE(E.SetOutputFile(T1, Second, QStringLiteral("-c:v mpeg4 -t 0.5 -an")));
    EXPECT_EQ(E.TasksCount(), 2);

    E.Start(1);
    ASSERT_TRUE(Watch.Wait());
    EXPECT_TRUE(Watch.All.Finished) << Watch.All.ExceptionMsg.toStdString();
    EXPECT_FALSE(Watch.All.Exception);
    // Each of the two tasks reports its own end besides the report for the list.
    EXPECT_EQ(Watch.TaskEnds.size(), 2u);
    EXPECT_NEAR(double(DurationOf(First)), 1e6, 0.1e6);
    EXPECT_NEAR(double(DurationOf(Second)), 0.5e6, 0.1e6);

    // The sender is the library's own encoder: named, and carrying the tag.
    ASSERT_NE(Watch.Sender_, nullptr);
    EXPECT_NE(Watch.Sender_, static_cast<void *>(&E));
    EXPECT_EQ(std::strcmp(static_cast<const char *>(Watch.Sender_), "FFEncoderOld"), 0);
    // A handler receives the library's object and not the wrapper, so the tag is how it can tell
    // which encoder is calling.
    EXPECT_EQ(OldEncoderGetTag(Watch.Sender_), 42);
    EXPECT_EQ(E.tag(), 42);
    EXPECT_FALSE(E.Working());
}

TEST_F(EncoderOld, DvdTitleGoesToAFrameOutput)
{
    REQUIRE_DVD_FOLDER(Dir);
    TEncoderOld E;
    TFOA_Old FOA;
    ASSERT_NE(FOA.FOA(), nullptr);
    TRunWatch Watch(E);
    // The callbacks run while this thread waits, so the counters are changed and read under this
    // lock.
    std::mutex M;
    int Hooks = 0, Headers = 0, Frames = 0, Closes = 0, FirstCounter = -1;
    QSize Size;
    E.SetOnVideoOutputHook([&](void *, THookInfo *Info) {
        std::lock_guard<std::mutex> L(M);
        // Every call is counted, but only the first picture is read. If it came without a bitmap,
        // FirstCounter would stay at -1 and the check for 0 would fail.
        if (Hooks++ == 0 && Info->Bitmap) {
            const TBitmap32 &B = *Info->Bitmap;
            FirstCounter = mediafixtures::ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()),
                                                      B.Width() * 4, B.Width(), B.Height());
        }
    });
    FOA.SetOnWriteHeader([&](void *) {
        std::lock_guard<std::mutex> L(M);
        ++Headers;
    });
    FOA.SetOnWriteFrame([&](void *, TOutputFrameInfo *Info) {
        std::lock_guard<std::mutex> L(M);
        ++Frames;
        Size = QSize(Info->Width, Info->Height);
    });
    FOA.SetOnWriteClose([&](void *) {
        std::lock_guard<std::mutex> L(M);
        ++Closes;
    });

    TOldInputOptions In;
    InitOldInputOptions(In);
    const int32_t T = E.AddTask(QStringLiteral("opendvd:%1|Title=1,FromChapter=1,ToChapter=1,AudioID=128,"
                                               "SubtitleID=0,AudioChannels=2,Deinterlace=-1")
                                    .arg(Dir),
                                &In);
    ASSERT_EQ(T, 0) << E.LastErrMsg().toStdString();
    TOldOutputOptions Out;
    InitOldOutputOptions(Out);
    Out.VideoCodec = QStringLiteral("rawvideo");
    Out.DisableAudio = true;
    // The library's own colour filters are understood.
    Out.VideoFilters = QStringLiteral("nativeeq=0:0,nativehue=0:0");
    // The adapter's output name stands in for a file path and works only while the adapter lives,
    // so FOA must last until the run is over.
    ASSERT_TRUE(E.SetOutputFile(T, FOA.OutputName(), &Out)) << E.LastErrMsg().toStdString();
    E.Start(1);
    ASSERT_TRUE(Watch.Wait());
    EXPECT_TRUE(Watch.All.Finished) << Watch.All.ExceptionMsg.toStdString();

    std::lock_guard<std::mutex> L(M);
    // The first chapter runs about two seconds at 25 frames a second.
    EXPECT_GE(Hooks, 40);
    EXPECT_LE(Hooks, 65);
    EXPECT_EQ(FirstCounter, 0);
    EXPECT_EQ(Headers, 1);
    // Each picture shown to the hook must also reach the adapter, with none dropped or doubled.
    EXPECT_EQ(Frames, Hooks);
    EXPECT_EQ(Closes, 1);
    EXPECT_EQ(Size, QSize(720, 576));
}

TEST_F(EncoderOld, FailuresAreReportedNotCrashed)
{
    testsupport::TempDir Tmp;
    TEncoderOld E;
    // An output name that names no live frame output is refused.
    const int32_t T = E.AddTask(mediafixtures::CounterClip(), QString());
    ASSERT_GE(T, 0);
    EXPECT_FALSE(E.SetOutputFile(T, QStringLiteral("a=12345;"), QStringLiteral("-an")));
    EXPECT_FALSE(E.LastErrMsg().isEmpty());
    // Nor does the name of an adapter already freed.
    QString GoneName;
    {
        TFOA_Old Gone;
        // The text is copied out, so it outlives the adapter, which is freed at the end of this
        // scope.
        GoneName = Gone.OutputName();
    }
    EXPECT_FALSE(E.SetOutputFile(T, GoneName, QStringLiteral("-an")));
    // The refused outputs have not removed the task; it is still in the list until this call.
    E.RemoveTask(T);
    EXPECT_EQ(E.TasksCount(), 0);

    // A task whose input cannot be read ends with the failure reported.
    TRunWatch Watch(E);
    const int32_t Bad = E.AddTask(Tmp.path() + QStringLiteral("/missing.mp4"), QString());
    // The missing input may be refused when the task is added, when its output is set, or during
    // the run. Any of these is accepted, as long as LastErrMsg says something.
    if (Bad >= 0 && E.SetOutputFile(Bad, Tmp.path() + QStringLiteral("/out.mp4"), QStringLiteral("-an"))) {
        E.Start(1);
        ASSERT_TRUE(Watch.Wait());
        EXPECT_TRUE(Watch.All.Exception);
        EXPECT_FALSE(Watch.All.Finished);
        EXPECT_FALSE(E.LastErrMsg().isEmpty());
    } else {
        EXPECT_FALSE(E.LastErrMsg().isEmpty());
    }
    E.ClearTasks();
    EXPECT_EQ(E.TasksCount(), 0);
    // Stop is called with no tasks left and must simply return.
    E.Stop(true);
}

TEST_F(EncoderOld, WithoutTheLibraryEverythingIsNeutral)
{
    // Keeps a copy of the bound table, so that the real entries can be put back after the test
    // with an empty one.
    const TOldMediaLibrary Saved = OldMediaLib;
    OldMediaLib = TOldMediaLibrary();
    {
        TEncoderOld E;
        EXPECT_EQ(E.Encoder(), nullptr);
        // -1 means that there is no encoder, while a live encoder without tasks answers 0.
        EXPECT_EQ(E.TasksCount(), -1);
        EXPECT_EQ(E.tag(), -1);
        // A null handle gives INT32_MIN, which can be told apart from the -1 of a wrapper without
        // an encoder.
        EXPECT_EQ(OldEncoderGetTag(nullptr), INT32_MIN);
        EXPECT_EQ(E.AddTask(QStringLiteral("a.mp4"), QString()), -1);
        EXPECT_FALSE(E.SetOutputFile(0, QStringLiteral("b.mp4"), QString()));
        EXPECT_FALSE(E.Working());
        EXPECT_EQ(E.LastErrMsg(), QString());
        bool Called = false;
        E.SetOnTerminate([&](void *, const TTerminateInfo &) { Called = true; });
        // The wrapper itself stores the handler, so it can be read back even with no encoder to
        // pass it to.
        EXPECT_TRUE(bool(E.OnTerminate()));
        E.Start(1);
        EXPECT_FALSE(Called);
        TFOA_Old F;
        EXPECT_EQ(F.FOA(), nullptr);
    }
    // The entries must be back before the library is unloaded below, so that the unload works on
    // the bound table and not on the empty one.
    OldMediaLib = Saved;
    // Unbound: no new objects, and handle-less ones answer through the entries.
    UnloadOldMediaLibrary();
    {
        TEncoderOld E;
        EXPECT_EQ(E.Encoder(), nullptr);
        EXPECT_EQ(E.TasksCount(), -1);
        EXPECT_EQ(E.tag(), -1);
        EXPECT_EQ(E.AddTask(QStringLiteral("a.mp4"), QString()), -1);
        TFOA_Old F;
        EXPECT_EQ(F.FOA(), nullptr);
    }
}
