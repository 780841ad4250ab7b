// A clip's sound written to a file of its own, with real files made by ffmpeg.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/SkinControls.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/editing/UnplugAudio.h"
#include "src/media/DvdSources.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using testsupport::MainWindowTest;
using testsupport::TModalAnswers;

namespace
{

// With the lavfi input format ffmpeg reads Source as a filter graph that generates picture or
// sound, so no input file is needed. These are input arguments and must stand before the codec
// options of the output.
QStringList Lavfi(const QString &Source)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), Source};
}

// Sources made once for the run.
struct TSources {
    QString Stereo;     // stereo AAC at 44.1 kHz, 96 kbit/s, beside a picture
    QString Other;      // the same name in another folder
    QString Surround51; // 5.1 AAC at 48 kHz
    QString Surround71; // 7.1 AAC at 48 kHz
    QString Silent;     // a picture only
    QString Truncated;  // the first third of Stereo
    QString NotMedia;   // text under a video's name
};

// The sources are made on the first call, and the outcome is kept: after a failure every later
// call returns null too, without trying again. The folder and the paths are static, so the
// returned pointer stays valid for the run.
const TSources *Sources()
{
    static testsupport::TempDir *Dir = new testsupport::TempDir;
    static TSources S;
    static const bool Made = [] {
        const QString d = Dir->path();
        // Two folders are needed to hold two files of the same name, which would compete for the
        // same result name.
        QDir().mkpath(d + QStringLiteral("/a"));
        QDir().mkpath(d + QStringLiteral("/b"));
        S.Stereo = d + QStringLiteral("/a/clip01.mp4");
        S.Other = d + QStringLiteral("/b/clip01.mp4");
        S.Surround51 = d + QStringLiteral("/surround51.mp4");
        S.Surround71 = d + QStringLiteral("/surround71.mkv");
        S.Silent = d + QStringLiteral("/silent.mp4");
        S.Truncated = d + QStringLiteral("/truncated.mp4");
        S.NotMedia = d + QStringLiteral("/notes.mp4");
        const QStringList video = Lavfi(QStringLiteral("testsrc=s=160x90:r=25:d=2"));
        const QStringList h264 = {QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                  QStringLiteral("-preset"), QStringLiteral("ultrafast")};
        // Builds a 440 Hz tone. Stereo at 44100 for 2 seconds gives
        // "sine=f=440:r=44100:d=2,aformat=channel_layouts=stereo".
        const auto sound = [](const char *Layout, int Rate, double Seconds) {
            return Lavfi(QStringLiteral("sine=f=440:r=%1:d=%2,aformat=channel_layouts=%3")
                             .arg(Rate)
                             .arg(Seconds)
                             .arg(QLatin1String(Layout)));
        };
        const QStringList aac = {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                                 QStringLiteral("96k"), QStringLiteral("-shortest")};
        // Each command lists the picture input, then the sound input, then the codecs. The silent
        // file is given no sound input and so has no audio stream. The chain stops at the first
        // failure.
        const bool ok = testsupport::RunFfmpeg(video + sound("stereo", 44100, 2) + h264 + aac, S.Stereo) &&
                        QFile::copy(S.Stereo, S.Other) &&
                        testsupport::RunFfmpeg(video + sound("5.1", 48000, 2) + h264 + aac, S.Surround51) &&
                        testsupport::RunFfmpeg(video + sound("7.1", 48000, 2) + h264 + aac, S.Surround71) &&
                        testsupport::RunFfmpeg(video + h264, S.Silent);
        if (!ok)
            return false;
        // By default ffmpeg writes an mp4's index at the end of the file, so keeping only the
        // first third loses it and leaves a file that looks like a video by its name but cannot be
        // read.
        const QByteArray whole = testsupport::ReadFileBytes(S.Stereo);
        testsupport::WriteFileBytes(S.Truncated, whole.left(whole.size() / 3));
        testsupport::WriteFileBytes(S.NotMedia, QByteArray("not a video at all\n"));
        return true;
    }();
    return Made ? &S : nullptr;
}

// Ten minutes of stereo sound, long enough to cancel; made only by the test that needs it (each test
// runs in a process of its own, and this one costs more than all the other sources together).
QString LongSource()
{
    // Static like the other sources, but filled at the first call of this function. A failed
    // encode is remembered as an empty string, which the caller has to check.
    static testsupport::TempDir *Dir = new testsupport::TempDir;
    static const QString Long = [] {
        const QString path = Dir->path() + QStringLiteral("/long.m4a");
        const bool ok = testsupport::RunFfmpeg(
            Lavfi(QStringLiteral("sine=f=440:r=44100:d=600,aformat=channel_layouts=stereo")) +
                QStringList{QStringLiteral("-c:a"), QStringLiteral("aac")},
            path);
        return ok ? path : QString();
    }();
    return Long;
}

struct TAudio {
    bool Ok = false;
    TAudioStreamInfo Info;
};

// Ok needs both a file that opens and an audio stream in it; the stream is asked for only after
// the file has loaded. When Ok is false, Info must not be relied on.
TAudio Probe(const QString &FileName)
{
    TAudio a;
    TFFDecoder decoder;
    a.Ok = decoder.LoadFile(FileName) && decoder.GetFirstAudioStreamInfo(a.Info);
    return a;
}

// Points the program's data folder at a temporary folder of the test's own, so that results do not
// mix with the user's files or with another test's. Answers gathers the texts of the message
// boxes, which the tests compare with what the user should be told.
class UnplugAudioTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Files = Sources();
        if (Files == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the sources";
        FSavedData = AppDataFolder;
        // The closing slash is needed because the folder below it is added by plain joining of
        // strings.
        AppDataFolder = FUser.path() + QStringLiteral("/");
        Parent = std::make_unique<TForm>(nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the parent form goes first, while the base fixture is still up,
        // and the shared data folder is put back before the base is torn down.
        Parent.reset();
        AppDataFolder = FSavedData;
        MainWindowTest::TearDown();
    }
    QString Unlink() const { return AppDataFolder + QStringLiteral("Audio/Unlink/"); }
    // Counts files only, so an empty result folder passes as nothing left, and so does one that
    // was never created.
    QStringList Left() const { return QDir(Unlink()).entryList(QDir::Files); }
    // A new unplugger is made for every run, so when a repeat returns an earlier result it must
    // have found it through the files on disk, not through the object.
    QString Run(const QString &Source, const QByteArray &Extra = {})
    {
        TAudioUnplugger unplugger(Parent.get());
        unplugger.ExtraOptions = Extra;
        return unplugger.Run(Source, QStringLiteral("aac"));
    }

    const TSources *Files = nullptr;
    std::unique_ptr<TForm> Parent;
    TModalAnswers Answers;

private:
    testsupport::TempDir FUser;
    QString FSavedData;
};

// Needs no media, because the output is worked out from the stream's description alone. One or two
// channels give mp3 and more give ac3 with 6 channels. A bit rate of 0 or -1 becomes 256k, and a
// sample rate of -1 becomes 44100. With "copy" the extension is the source codec's name in lower
// case, so "AAC" gives ".aac".
TEST(UnplugAudioOutputTest, CodecChannelsAndRates)
{
    struct TCase {
        const char *Codec;
        const char *Source;
        int32_t Channels, BitRate, SampleRate;
        const char *Extension, *Options;
    } cases[] = {
        {"aac", "aac", 2, 128000, 48000, ".mp3", "-vn -sn -c:a libmp3lame -ac 2 -b:a 128000 -ar 48000"},
        {"aac", "aac", 1, 0, 22050, ".mp3", "-vn -sn -c:a libmp3lame -ac 1 -b:a 256k -ar 22050"},
        {"aac", "aac", 2, -1, -1, ".mp3", "-vn -sn -c:a libmp3lame -ac 2 -b:a 256k -ar 44100"},
        {"aac", "aac", 6, 384000, 48000, ".ac3", "-vn -sn -c:a ac3 -ac 6 -b:a 384000 -ar 48000"},
        // ac3 refuses more than 5.1.
        {"aac", "aac", 8, 640000, 48000, ".ac3", "-vn -sn -c:a ac3 -ac 6 -b:a 640000 -ar 48000"},
        {"copy", "AAC", 2, 128000, 48000, ".aac", " -c:a copy -vn -sn"},
        {"copy", "mp3", 2, 128000, 48000, ".mp3", " -c:a copy -vn -sn"},
    };
    for (const TCase &c : cases) {
        TAudioStreamInfo info;
        info.CodecName = QString::fromLatin1(c.Source);
        info.Channels = c.Channels;
        info.BitRate = c.BitRate;
        info.SampleRate = c.SampleRate;
        const TUnplugOutput out = UnplugAudioOutput(info, QString::fromLatin1(c.Codec));
        EXPECT_EQ(out.Extension, QLatin1String(c.Extension)) << c.Options;
        // The whole option string is compared, including the order of the options and the leading
        // space of the copy rows.
        EXPECT_EQ(out.Options, QByteArray(c.Options));
    }
}

TEST_F(UnplugAudioTest, StereoBecomesMp3WithTheSourcesRates)
{
    const QString result = Run(Files->Stereo);
    EXPECT_EQ(result, Unlink() + QStringLiteral("clip01.mp3"));
    const TAudio source = Probe(Files->Stereo);
    const TAudio out = Probe(result);
    ASSERT_TRUE(source.Ok && out.Ok);
    EXPECT_EQ(out.Info.CodecName, QStringLiteral("mp3"));
    EXPECT_EQ(out.Info.Channels, 2);
    EXPECT_EQ(out.Info.SampleRate, 44100);
    // The source's AAC rate is an average while mp3 has a fixed set of rates, so the two need not
    // be equal. A source probed at 96000 passes with anything from 80000 to 112000.
    EXPECT_NEAR(out.Info.BitRate, source.Info.BitRate, 16000);
    EXPECT_TRUE(Answers.BoxTexts.isEmpty()) << Answers.BoxTexts.join(QLatin1Char('|')).toStdString();
}

TEST_F(UnplugAudioTest, SurroundBecomesAc3WithSixChannels)
{
    // The 5.1 source keeps its six channels, while the 7.1 one has to be mixed down from eight to
    // six.
    for (const QString &source : {Files->Surround51, Files->Surround71}) {
        const QString result = Run(source);
        EXPECT_TRUE(result.endsWith(QStringLiteral(".ac3"))) << result.toStdString();
        const TAudio out = Probe(result);
        ASSERT_TRUE(out.Ok) << source.toStdString();
        EXPECT_EQ(out.Info.Channels, 6) << source.toStdString();
        EXPECT_EQ(out.Info.SampleRate, 48000);
    }
    EXPECT_TRUE(Answers.BoxTexts.isEmpty()) << Answers.BoxTexts.join(QLatin1Char('|')).toStdString();
}

TEST_F(UnplugAudioTest, ARepeatReusesTheFileAndAnotherFolderGetsItsOwn)
{
    const QString first = Run(Files->Stereo);
    ASSERT_FALSE(first.isEmpty());
    // A result made earlier is not written again.
    const QDateTime made = QFileInfo(first).lastModified();
    EXPECT_EQ(Run(Files->Stereo), first);
    EXPECT_EQ(QFileInfo(first).lastModified(), made);
    // The same name from another folder is another sound.
    const QString other = Run(Files->Other);
    // The plain name is already held by the first source's result, so the second gets a number.
    // The two repeats after it show that each source still finds its own file.
    EXPECT_EQ(other, Unlink() + QStringLiteral("clip01 1.mp3"));
    EXPECT_EQ(Run(Files->Other), other);
    EXPECT_EQ(Run(Files->Stereo), first);
    // A result without its record is never taken for a source's.
    QFile::remove(UnplugRecordName(first));
    // The old clip01.mp3 still takes up its name although it has lost its record, and number 1
    // belongs to the other folder's clip, so the next free name carries a 2.
    EXPECT_EQ(Run(Files->Stereo), Unlink() + QStringLiteral("clip01 2.mp3"));
    EXPECT_TRUE(Answers.BoxTexts.isEmpty());
}

TEST_F(UnplugAudioTest, BadSourcesAreToldAndLeaveNothing)
{
    TDVDParam param;
    // A disc source is named by a made-up path rather than a file; no disc exists at that path, so
    // this run has to fail like the others.
    const QString dvd = MakeDvdSource(Files->Silent + QStringLiteral("-no-disc"), 1, 1, 1, param);
    const QString sources[] = {Files->Silent, Files->Truncated, Files->NotMedia,
                               Files->Stereo + QStringLiteral(".missing"), dvd};
    for (const QString &source : sources)
        EXPECT_TRUE(Run(source).isEmpty()) << source.toStdString();
    // Expects one box for each of the five sources, every one with the bare message and no details
    // added.
    EXPECT_EQ(Answers.BoxTexts, QStringList(std::size(sources), MSG_ERR_TRACK_UNLINK));
    EXPECT_TRUE(Left().isEmpty()) << Left().join(QLatin1Char('|')).toStdString();
}

TEST_F(UnplugAudioTest, AnUnwritableFolderIsTold)
{
    // A plain file already bears the name of the folder, so the folder cannot be created. Unlike
    // taking away write permission, this also works for a user whom permissions do not stop.
    testsupport::WriteFileBytes(AppDataFolder + QStringLiteral("Audio"),
                                QByteArray("a file where the folder goes"));
    EXPECT_TRUE(Run(Files->Stereo).isEmpty());
    EXPECT_EQ(Answers.BoxTexts, QStringList{MSG_ERR_TRACK_UNLINK});
}

TEST_F(UnplugAudioTest, AFailingEncodeLeavesNothing)
{
    // A container that takes no mp3: the file is made, then the writing fails.
    EXPECT_TRUE(Run(Files->Stereo, " -f ivf").isEmpty());
    ASSERT_EQ(Answers.BoxTexts.size(), 1);
    // Here the message goes on with a line break and a bracketed detail, unlike the bare text
    // shown for sources that cannot be used.
    EXPECT_TRUE(Answers.BoxTexts[0].startsWith(MSG_ERR_TRACK_UNLINK + QStringLiteral("\r\n(")))
        << Answers.BoxTexts[0].toStdString();
    EXPECT_TRUE(Left().isEmpty()) << Left().join(QLatin1Char('|')).toStdString();
}

TEST_F(UnplugAudioTest, CancelLeavesNothing)
{
    const QString Long = LongSource();
    ASSERT_FALSE(Long.isEmpty()) << "ffmpeg could not make the long source";
    // Cancel is pressed at the first pass of the window's loop: ten minutes of sound are never
    // written by then, however fast the machine.
    bool pressed = false;
    // Set up before Run, because Run does not return until the progress window is done with. The
    // button is clicked only when enabled, and the flag proves that the run ended by this click
    // and not by an error.
    testsupport::TFormAnswer<TProgressForm> cancel([&](TProgressForm &P) {
        if (P.CancelBtn->Enabled()) {
            pressed = true;
            P.CancelBtn->Click();
        }
    });
    EXPECT_TRUE(Run(Long).isEmpty());
    EXPECT_EQ(cancel.Shown, 1);
    EXPECT_TRUE(pressed);
    // Cancelling has a message of its own, so the user is not shown the error text for something
    // they asked for.
    EXPECT_EQ(Answers.BoxTexts, QStringList{MSG_TRACK_UNLINK_STOP});
    EXPECT_TRUE(Left().isEmpty()) << Left().join(QLatin1Char('|')).toStdString();
    // The global pointer to the progress window must be null again once the run is over.
    EXPECT_EQ(ProgressForm, nullptr);
}

TEST_F(UnplugAudioTest, TheWindowsRoutineWritesTheFile)
{
    // Goes through the main window instead of a separate unplugger. The result is still expected
    // in the test's folder, because the data folder was redirected in SetUp.
    TMainForm &form = Make();
    const QString result = form.UnplugAudioToFile(Files->Stereo, QStringLiteral("aac"));
    EXPECT_EQ(result, Unlink() + QStringLiteral("clip01.mp3"));
    EXPECT_TRUE(QFileInfo(result).isFile());
}

} // namespace
