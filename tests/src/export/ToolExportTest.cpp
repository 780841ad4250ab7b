// The exports of the cutting and remove-pauses tools through the driver: stream-copied fragments,
// kept stretches joined into one file, and a part that cannot be made.
#include "src/render/HeadlessRenderHost.h"
#include "src/render/Video.h"
#include "tests/src/export/SaveVideoFixture.h"

#include <QFileInfo>

namespace
{

// A host on which one of the tools' windows is open.
class TToolHost : public THeadlessRenderHost
{
public:
    using THeadlessRenderHost::THeadlessRenderHost;
    bool IsFormCuttingVideoOpen() override { return Cutting; }
    bool IsFormRemovingPausesOpen() override { return RemovingPauses; }
    bool Cutting = false;
    bool RemovingPauses = false;
};

// Gives back an empty result when the file cannot be opened, so a missing fragment shows up as
// failed codec and length checks in the test rather than as a stop here.
TProbedStreams Probe(const QString &File)
{
    TFFDecoder decoder;
    return decoder.LoadFile(File) ? ProbeStreams(decoder) : TProbedStreams{};
}

class ToolExportTest : public TSaveVideoFixture<TToolHost>
{
protected:
    // The preset asks for the same picture that MakeSource generates, 160x90 at 25 frames a
    // second, so size and rate stay the same whether a test copies the streams or encodes them
    // again. A test that needs another value changes it before it calls the driver.
    ToolExportTest()
    {
        Preset.OO.VideoCodec = QStringLiteral("h264");
        Preset.OO.AudioCodec = QStringLiteral("aac");
        Preset.OO.VideoFrameW = 160;
        Preset.OO.VideoFrameH = 90;
        Preset.OO.VideoFrameRate = QStringLiteral("25");
        Preset.OO.VideoBitrate = 500000;
        Preset.OO.AudioChannels = 2;
        Preset.OO.AudioSampleRate = 44100;
        Preset.OO.AudioBitrate = 128000;
    }

    // An H.264 and AAC source with a key picture every second.
    bool MakeSource(int Seconds)
    {
        Source.VideoFile = Dir.file(QStringLiteral("source.mp4"));
        // At 25 frames a second, "-g 25" allows at most 25 frames from one key picture to the
        // next, which is one second. The length tolerance of the stream-copied fragments rests on
        // this spacing, so the two have to change together.
        const bool ok = testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=160x90:r=25:d=%1").arg(Seconds), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=%1").arg(Seconds),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("25"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
             QStringLiteral("aac"), QStringLiteral("-shortest")},
            Source.VideoFile);
        // The duration is in milliseconds and is filled in even when ffmpeg failed, which is why
        // each test asserts on the returned value before it goes on.
        Source.Duration = Seconds * 1000;
        Source.VideoSize = {160, 90};
        return ok;
    }
};

} // namespace

TEST_F(ToolExportTest, StreamCopiedFragmentsKeepTheirCodecsAndLengths)
{
    ASSERT_TRUE(MakeSource(14));
    Host.Cutting = true;
    Driver.CuttingVideo = &Source;
    // Start and end of each fragment in milliseconds: 5000 - 2000 gives the 3.0 seconds expected
    // of the first file, 12000 - 10000 the 2.0 of the second.
    Driver.CutArray = {{2000, 5000}, {10000, 12000}};
    Driver.CuttingInSourceFormat = true;
    // The name asks for another container: the fragments keep the source's.
    const QString out = Dir.file(QStringLiteral("Part #XX.mkv"));
    ASSERT_TRUE(Driver.CanStartSaveVideo(nullptr, out, &Preset, 0, false));
    ASSERT_TRUE(Driver.StartSaveVideo(nullptr));
    ASSERT_TRUE(WaitForEnd(120000));
    EXPECT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    Driver.FinishSaveVideo(nullptr);

    // "#XX" in the requested name becomes the fragment's number in two digits, counted from 01,
    // and ".mkv" gives way to the source's ".mp4".
    const struct {
        const char *Name;
        double Seconds;
    } rows[] = {{"Part 01.mp4", 3.0}, {"Part 02.mp4", 2.0}};
    for (const auto &row : rows) {
        const TProbedStreams s = Probe(Dir.file(QLatin1String(row.Name)));
        EXPECT_EQ(s.Video, QStringLiteral("h264")) << row.Name;
        EXPECT_EQ(s.Audio, QStringLiteral("aac")) << row.Name;
        // Within a group of pictures (one second).
        EXPECT_NEAR(s.Seconds(), row.Seconds, 1.0) << row.Name;
    }
    // Rules out a fragment written under the extension that was asked for.
    EXPECT_FALSE(QFileInfo::exists(Dir.file(QStringLiteral("Part 01.mkv"))));
    EXPECT_FALSE(Driver.CutSourceFormatFailed);
}

TEST_F(ToolExportTest, KeptStretchesAreJoinedIntoOneFileOfTheirSum)
{
    ASSERT_TRUE(MakeSource(6));
    Host.RemovingPauses = true;
    Driver.RemovePausesVideo = &Source;
    // These ranges are what goes, not what stays. Of the 6000 ms the stretches 0-1000, 2000-3000
    // and 3500-6000 remain, hence the three entries expected in the job's list.
    Driver.Pauses = {{1000, 2000}, {3000, 3500}};
    const QString out = Dir.file(QStringLiteral("no-pauses.mp4"));
    ASSERT_TRUE(Driver.CanStartSaveVideo(nullptr, out, &Preset, 0, false));
    ASSERT_TRUE(Driver.StartSaveVideo(nullptr));
    TExportJob *form = Driver.Job();
    ASSERT_EQ(form->VideoList.size(), 3u);
    ASSERT_TRUE(WaitForEnd(120000));
    EXPECT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    QStringList parts;
    // The names of the part files are gathered while the job is still at hand, before
    // FinishSaveVideo; the loop at the end needs them to see that no part is left on disk.
    for (const auto &video : form->VideoList)
        parts << video->CutFileName;
    Driver.FinishSaveVideo(nullptr);

    const TProbedStreams s = Probe(out);
    EXPECT_EQ(s.Video, QStringLiteral("h264"));
    EXPECT_EQ(s.Audio, QStringLiteral("aac"));
    // The tolerance is much tighter than for copied fragments, because the cuts here have to fall
    // at the given times and not just near a key picture.
    EXPECT_NEAR(s.Seconds(), 1.0 + 1.0 + 2.5, 0.15);
    for (const QString &part : std::as_const(parts))
        EXPECT_FALSE(QFileInfo::exists(part)) << part.toStdString();
}

TEST_F(ToolExportTest, APartThatCannotBeMadeGivesOneMessageAndAFailure)
{
    ASSERT_TRUE(MakeSource(3));
    Host.RemovingPauses = true;
    Driver.RemovePausesVideo = &Source;
    // The pause splits the 3 seconds into two stretches, 0-1000 and 2000-3000, so a job that went
    // on after its first failure could report twice.
    Driver.Pauses = {{1000, 2000}};
    Preset.OO.VideoCodec = QStringLiteral("no_such_encoder");
    const QString out = Dir.file(QStringLiteral("never.mp4"));
    // The driver refuses such a preset before the start; a job started with it all the same fails
    // at its first part.
    EXPECT_FALSE(Driver.CanStartSaveVideo(nullptr, out, &Preset, 0, false));
    // The refusal leaves one message of its own. It is cleared so that the count after the run
    // covers the job alone.
    ASSERT_EQ(Host.Messages.size(), 1);
    Host.Messages.clear();
    ASSERT_TRUE(Driver.StartSaveVideo(nullptr));
    ASSERT_TRUE(WaitForEnd(30000));
    // Finished and FinishedSuccess are separate: a failed job still has to report its end, or
    // WaitForEnd would run into its timeout.
    EXPECT_TRUE(Host.Finished);
    EXPECT_FALSE(Host.FinishedSuccess);
    EXPECT_EQ(Host.Messages.size(), 1);
    EXPECT_TRUE(Driver.StopSaveVideo(nullptr));
    EXPECT_FALSE(QFileInfo::exists(out));
}
