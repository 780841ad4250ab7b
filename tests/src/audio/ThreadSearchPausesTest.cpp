// The pause search on sound the tests write themselves: a 1 kHz square wave stands for speech (every
// envelope point equally loud), digital silence for pauses. Defaults of the tool: 8 %, 1.0 s, 0.2 s.
#include "src/audio/ThreadSearchPauses.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtEndian>

namespace
{

enum TKind { Quiet, Speech, LowestDc };

struct TPiece {
    TKind Kind;
    double Seconds;
};

QByteArray Le32(uint32_t V)
{
    QByteArray B(4, '\0');
    qToLittleEndian(V, B.data());
    return B;
}

QByteArray Le16(uint16_t V)
{
    QByteArray B(2, '\0');
    qToLittleEndian(V, B.data());
    return B;
}

// 44.1 kHz stereo 16-bit.
void WriteWav(const QString &Path, const std::vector<TPiece> &Pieces)
{
    QByteArray Data;
    int64_t Frame = 0;
    for (const TPiece &P : Pieces) {
        const int64_t N = int64_t(P.Seconds * 44100 + 0.5);
        for (int64_t k = 0; k < N; ++k, ++Frame) {
            int16_t S = 0;
            if (P.Kind == Speech)
                S = (Frame / 22) % 2 ? 16000 : -16000;
            else if (P.Kind == LowestDc)
                S = -32768;
            Data += Le16(uint16_t(S));
            Data += Le16(uint16_t(S));
        }
    }
    QByteArray W = "RIFF" + Le32(uint32_t(36 + Data.size())) + "WAVEfmt " + Le32(16) + Le16(1) + Le16(2) +
                   Le32(44100) + Le32(44100 * 4) + Le16(4) + Le16(16) + "data" + Le32(uint32_t(Data.size()));
    testsupport::WriteFileBytes(Path, W + Data);
}

// Serves the main thread's queue until Done holds; false after a guard.
bool WaitMain(const std::function<bool()> &Done, int GuardMs = 20000)
{
    QElapsedTimer Guard;
    Guard.start();
    while (!Done()) {
        if (Guard.elapsed() > GuardMs)
            return false;
        CheckSynchronize(5);
        QCoreApplication::processEvents();
    }
    return true;
}

// The owner's array; it insists on being written from the main thread only.
class TList : public TPauseIntervalList
{
public:
    TPauseIntervals Items;
    int OffThreadWrites = 0;
    TPauseIntervals PauseIntervals() const override { return Items; }
    void StorePauseInterval(int32_t Index, const TPauseInterval &Interval) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++OffThreadWrites;
        if (Index == int32_t(Items.size()))
            Items.push_back(Interval);
        else
            Items.at(size_t(Index)) = Interval;
    }
};

class TSearch
{
public:
    TList List;
    std::unique_ptr<TThreadSearchPauses> Thread;
    int Finished = 0;
    int Errors = 0;
    QString Message;
    std::vector<int32_t> Found, Bitmaps, Progress;

    TSearch() : Thread(std::make_unique<TThreadSearchPauses>(&List))
    {
        Thread->SetVolumeThreshold(0.08);
        Thread->SetMinDurationPause(1000);
        Thread->SetSofteningBufferDuration(200);
        Thread->OnFindIntervalEvent = [this](TObject *, int32_t Index) { Found.push_back(Index); };
        Thread->InitBitmap = [this](int32_t Index) { Bitmaps.push_back(Index); };
        Thread->OnWorkFinished = [this](TObject *) { ++Finished; };
        Thread->OnWorkError = [this](TObject *, const QString &Text) {
            ++Errors;
            Message = Text;
        };
        Thread->OnProgress = [this](TObject *, int32_t Value) { Progress.push_back(Value); };
    }

    // Starts a search and waits for its end; a second end event would show in the counts.
    ::testing::AssertionResult Run(const QString &File = QString())
    {
        const int Ends = Finished + Errors;
        Progress.clear();
        if (!File.isNull())
            Thread->SetFileName(File);
        Thread->StartSearchPauses();
        if (!WaitMain([&] { return Finished + Errors > Ends; }, 10000))
            return ::testing::AssertionFailure() << "no end event";
        WaitMain([] { return false; }, 100);
        if (Finished + Errors != Ends + 1)
            return ::testing::AssertionFailure() << "ended " << (Finished + Errors - Ends) << " times";
        if (List.OffThreadWrites)
            return ::testing::AssertionFailure() << "the list was written off the main thread";
        return ::testing::AssertionSuccess();
    }
};

struct TExpected {
    int64_t Start, End;
};

void ExpectIntervals(const TPauseIntervals &Got, const std::vector<TExpected> &Want, int64_t Slack = 2)
{
    ASSERT_EQ(Got.size(), Want.size());
    for (size_t k = 0; k < Want.size(); ++k) {
        EXPECT_NEAR(Got[k].TimeStart, Want[k].Start, Slack) << "interval " << k;
        EXPECT_NEAR(Got[k].TimeEnd, Want[k].End, Slack) << "interval " << k;
        EXPECT_EQ(Got[k].PrecisionTimeEnd, Got[k].TimeEnd + 200) << "interval " << k;
    }
}

struct TLayoutCase {
    const char *Name;
    std::vector<TPiece> Pieces;
    std::vector<TExpected> Intervals;
};

void PrintTo(const TLayoutCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class SearchPausesLayout : public ::testing::TestWithParam<TLayoutCase>
{
};

TEST_P(SearchPausesLayout, FindsTheQuietRunsOfTheSound)
{
    testsupport::TempDir Dir;
    const QString File = Dir.file(QStringLiteral("sound.wav"));
    WriteWav(File, GetParam().Pieces);
    TSearch S;
    ASSERT_TRUE(S.Run(File));
    EXPECT_EQ(S.Errors, 0);
    ExpectIntervals(S.List.Items, GetParam().Intervals);
    std::vector<int32_t> Indexes;
    for (size_t k = 0; k < S.List.Items.size(); ++k)
        Indexes.push_back(int32_t(k));
    // A merge extends a reported interval without a second report.
    EXPECT_EQ(S.Found, Indexes);
    EXPECT_EQ(S.Bitmaps, Indexes);
    ASSERT_FALSE(S.Progress.empty());
    EXPECT_EQ(S.Progress.back(), TThreadSearchPauses::MaxProgress);
    EXPECT_TRUE(std::is_sorted(S.Progress.begin(), S.Progress.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SearchPausesLayout,
    ::testing::Values(
        TLayoutCase{"ShortRunDropped", {{Speech, 1}, {Quiet, 1.35}, {Speech, 1}}, {}},
        TLayoutCase{"LongRunKeptLessBuffers", {{Speech, 1}, {Quiet, 1.45}, {Speech, 1}}, {{1200, 2249}}},
        // From the first point: no buffer in front, and the length test asks for M + B only.
        TLayoutCase{"SilentStartBeginsAtZero", {{Quiet, 1.3}, {Speech, 1}}, {{0, 1099}}},
        TLayoutCase{"ShortClickBridged",
                    {{Speech, 1}, {Quiet, 0.8}, {Speech, 0.009}, {Quiet, 0.8}, {Speech, 1}},
                    {{1200, 2408}}},
        TLayoutCase{"MergedAcross50ms",
                    {{Speech, 1}, {Quiet, 1.5}, {Speech, 0.05}, {Quiet, 0.3}, {Speech, 1}},
                    {{1200, 2649}}},
        TLayoutCase{"ShortRunNotMergedAcross110ms",
                    {{Speech, 1}, {Quiet, 1.5}, {Speech, 0.11}, {Quiet, 0.3}, {Speech, 1}},
                    {{1200, 2299}}},
        TLayoutCase{"LongRunMergedAcross110ms",
                    {{Speech, 1}, {Quiet, 1.5}, {Speech, 0.11}, {Quiet, 1.5}, {Speech, 1}},
                    {{1200, 3909}}},
        // A click within 10 ms of the end: the scan used to stand still on it.
        TLayoutCase{"ClickAtTheVeryEnd", {{Speech, 1}, {Quiet, 2}, {Speech, 0.005}}, {{1200, 2799}}},
        // Full-scale negative sound is the loudest there is, not silence.
        TLayoutCase{"LowestSampleIsLoud", {{Speech, 1}, {LowestDc, 1.5}, {Speech, 1}}, {}},
        TLayoutCase{"TrailingPauseNeverMerged",
                    {{Speech, 1}, {Quiet, 1.5}, {Speech, 0.05}, {Quiet, 1.5}},
                    {{1200, 2299}, {2750, 3849}}}),
    [](const ::testing::TestParamInfo<TLayoutCase> &I) { return std::string(I.param.Name); });

// Sound made by the ffmpeg program into a container: a picture track for a longer file, the sound
// moved by OffsetS.
QString MakeMovie(const testsupport::TempDir &Dir, const QString &Name, double VideoS, const QString &Wav,
                  double OffsetS)
{
    const QString Out = Dir.file(Name);
    QStringList A{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("color=c=gray:s=64x48:r=10:d=%1").arg(VideoS)};
    if (!Wav.isEmpty())
        A << QStringLiteral("-itsoffset") << QString::number(OffsetS) << QStringLiteral("-i") << Wav;
    A << QStringLiteral("-c:v") << QStringLiteral("mpeg4");
    if (!Wav.isEmpty())
        A << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
    return testsupport::RunFfmpeg(A, Out) ? Out : QString();
}

TEST(SearchPausesFile, LateSoundKeepsItsPlaceInTheFile)
{
    testsupport::TempDir Dir;
    const QString Wav = Dir.file(QStringLiteral("late.wav"));
    WriteWav(Wav, {{Speech, 0.5}, {Quiet, 1.5}, {Speech, 1}});
    const QString File = MakeMovie(Dir, QStringLiteral("late.mkv"), 4, Wav, 1);
    ASSERT_FALSE(File.isEmpty());
    TSearch S;
    ASSERT_TRUE(S.Run(File));
    ExpectIntervals(S.List.Items, {{1700, 2799}}, 5);
}

TEST(SearchPausesFile, FileLongerThanItsSoundEndsWithAPause)
{
    testsupport::TempDir Dir;
    const QString Wav = Dir.file(QStringLiteral("short.wav"));
    WriteWav(Wav, {{Speech, 1.5}});
    const QString File = MakeMovie(Dir, QStringLiteral("long.mkv"), 4, Wav, 0);
    ASSERT_FALSE(File.isEmpty());
    TSearch S;
    ASSERT_TRUE(S.Run(File));
    ASSERT_EQ(S.List.Items.size(), 1u);
    EXPECT_NEAR(S.List.Items[0].TimeStart, 1500, 5);
    EXPECT_NEAR(S.List.Items[0].TimeEnd, 4000, 50);
    EXPECT_EQ(S.List.Items[0].PrecisionTimeEnd, S.List.Items[0].TimeEnd);
    EXPECT_EQ(S.Found, std::vector<int32_t>{0});
}

TEST(SearchPausesFile, AnotherThresholdScansWithoutDecodingAgain)
{
    testsupport::TempDir Dir;
    const QString File = Dir.file(QStringLiteral("sound.wav"));
    WriteWav(File, {{Speech, 1}, {Quiet, 1.45}, {Speech, 1}});
    TSearch S;
    ASSERT_TRUE(S.Run(File));
    EXPECT_EQ(S.Progress.front(), 0);
    EXPECT_TRUE(std::find(S.Progress.begin(), S.Progress.end(), TThreadSearchPauses::MaxProgress / 2) !=
                S.Progress.end());
    const TPauseIntervals First = S.List.Items;
    // Gone from the disk: only the held envelope can answer.
    ASSERT_TRUE(QFile::remove(File));
    S.List.Items.clear();
    S.Thread->SetVolumeThreshold(0.5);
    ASSERT_TRUE(S.Run());
    EXPECT_EQ(S.Thread->ProgressMode(), tpmOnePasses);
    EXPECT_EQ(S.Errors, 0);
    ASSERT_EQ(S.List.Items.size(), 1u);
    EXPECT_EQ(S.List.Items[0].TimeStart, First[0].TimeStart);
    // The scan alone runs the bar from the bottom to the top.
    ASSERT_GE(S.Progress.size(), 2u);
    EXPECT_LT(S.Progress.front(), TThreadSearchPauses::MaxProgress / 2);
    EXPECT_EQ(S.Progress.back(), TThreadSearchPauses::MaxProgress);
}

TEST(SearchPausesFile, EveryEndRaisesOneEvent)
{
    testsupport::TempDir Dir;
    const QString Garbage = Dir.file(QStringLiteral("garbage.mp4"));
    testsupport::WriteFileBytes(Garbage, QByteArray(4096, 'x'));
    const QString Mute = MakeMovie(Dir, QStringLiteral("mute.mkv"), 2, QString(), 0);
    ASSERT_FALSE(Mute.isEmpty());
    struct TCase {
        QString File;
        bool Error;
    };
    for (const TCase &C :
         {TCase{Dir.file(QStringLiteral("missing.wav")), true}, TCase{Garbage, true}, TCase{Mute, false}}) {
        SCOPED_TRACE(C.File.toStdString());
        TSearch S;
        // The file is opened as soon as it is named; a file that cannot be opened says so once then,
        // before any search is asked for.
        S.Thread->SetFileName(C.File);
        if (C.Error) {
            ASSERT_TRUE(WaitMain([&] { return S.Errors > 0; }, 10000));
            WaitMain([] { return false; }, 100);
            EXPECT_EQ(S.Errors, 1);
        }
        const int Before = S.Errors;
        ASSERT_TRUE(S.Run());
        EXPECT_EQ(S.Errors, Before + (C.Error ? 1 : 0));
        EXPECT_TRUE(S.List.Items.empty());
        if (!C.Error)
            continue;
        EXPECT_TRUE(S.Message.contains(C.File));
        EXPECT_EQ(S.Thread->SearchPausesState(), spsError);
        // Another attempt opens the file again and says so again.
        ASSERT_TRUE(S.Run());
        EXPECT_EQ(S.Errors, Before + 2);
    }
}

TEST(SearchPausesFile, StopsAndJoinsInTheMiddleOfAFile)
{
    testsupport::TempDir Dir;
    const QString File = Dir.file(QStringLiteral("long.wav"));
    WriteWav(File, {{Speech, 30}, {Quiet, 30}});
    const int Before = testsupport::ThreadCountBeforeStarting();
    TSearch S;
    S.Thread->SetFileName(File);
    S.Thread->StartSearchPauses();
    ASSERT_TRUE(WaitMain([&] { return !S.Progress.empty(); }));
    QElapsedTimer T;
    T.start();
    S.Thread.reset();
    EXPECT_LT(T.elapsed(), 10000); // only a hang; a loaded machine is slow to stop
    // A joined thread leaves the process's list a moment after the join returns.
    EXPECT_TRUE(WaitMain([&] { return testsupport::ThreadCount() <= Before; }))
        << testsupport::ThreadCount() << " " << Before;
    EXPECT_EQ(S.Finished + S.Errors, 0);
}

} // namespace
