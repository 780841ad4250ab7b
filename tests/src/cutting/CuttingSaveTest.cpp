// The cutting tool's saving without its window: fragments saved by stream copy into numbered files
// that start where the cut is, the question about files that exist, the stream-copy test of the save
// page, and the figures handed to the export dialogs.
#include "src/cutting/CuttingSave.h"

#include "platform/ffmedia/FFLogger.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/SkinControls.h"
#include "src/cutting/CuttingCreateVideo.h"
#include "src/cutting/DlgCuttingVideo.h"
#include "src/export/FormCreateVideo.h"
#include "src/export/FrameQuality.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/TimeTexts.h"
#include "src/presets/FramePresets.h"
#include "src/presets/wz_Presets.h"
#include "src/render/HeadlessRenderHost.h"
#include "tests/platform/ffmedia/MediaFixtures.h"
#include "tests/src/export/SaveVideoFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace
{

// A host on which the cutting tool is open.
class TCuttingHost : public THeadlessRenderHost
{
public:
    using THeadlessRenderHost::THeadlessRenderHost;
    bool IsFormCuttingVideoOpen() override { return true; }
};

// Answers the route's questions from a script and records what was asked.
class TScriptedAsk : public TCuttingSaveAsk
{
public:
    QStringList Names;        // chosen at each name dialog; none left: cancelled
    QList<bool> Replies;      // answers to the question; none left: No
    QStringList Shown;        // the name each dialog showed
    QList<QStringList> Asked; // the files each question named

    bool AskFileName(QString &Name) override
    {
        Shown << Name;
        if (Names.isEmpty())
            return false;
        Name = Names.takeFirst();
        return true;
    }
    bool AskReplace(const QStringList &Existing) override
    {
        Asked << Existing;
        return !Replies.isEmpty() && Replies.takeFirst();
    }
};

struct TFragment : TProbedStreams {
    int FirstCounter = -1;
    int Frames = 0;
};

TFragment Decode(const QString &File)
{
    TFragment f;
    TFFDecoder decoder;
    if (!decoder.LoadFile(File))
        return f;
    static_cast<TProbedStreams &>(f) = ProbeStreams(decoder);
    while (decoder.Decode(-1)) {
        if (f.Frames++ == 0) {
            const TBitmapDesc *b = decoder.GetBitmapPtr();
            f.FirstCounter = mediafixtures::ReadCounter(static_cast<const uint8_t *>(b->bmBits),
                                                        b->bmWidthBytes, b->bmWidth, b->bmHeight, 9);
        }
    }
    return f;
}

class CuttingSaveTest : public TSaveVideoFixture<TCuttingHost>
{
protected:
    // The source as the tool holds it once opened.
    void Open(const QString &File)
    {
        Source.VideoFile = File;
        Source.Duration = 14000;
        Source.VideoSize = {640, 480};
        Saving.SourceOpened();
    }

    // The source-format route from the name on, as the export dialog runs it.
    bool Save(const QString &Name, const std::vector<TCutRec> &Cuts)
    {
        Saving.HandOver(Driver, Source, Cuts);
        Host.Finished = Host.FinishedSuccess = false;
        if (!Driver.CanStartSaveVideo(nullptr, Name, &Preset, 0, false) || !Driver.StartSaveVideo(nullptr))
            return false;
        if (!WaitForEnd(120000))
            return false;
        Saving.SourceFormatEnded(Driver);
        Driver.FinishSaveVideo(nullptr);
        return Host.FinishedSuccess;
    }

    TCuttingSaving Saving;
};

} // namespace

// What a written fragment shows and plays: its pictures' counter numbers, when its first picture and
// its first sound come, and the decoder's complaints.
struct TCutFile {
    QString Video, Audio;
    int32_t Width = 0, Height = 0;
    std::vector<int> Shown;
    std::vector<int64_t> Times; // of each picture shown, from the start of the file
    int64_t FirstPictureUs = -1, FirstSoundUs = -1;
    QStringList Errors;
};

TCutFile ReadCutFile(const QString &File)
{
    TCutFile f;
    std::mutex lock;
    TFFLogger logger;
    logger.OnLog = [&](TFFLogger *, int32_t Level, const QString &Text) {
        if (Level > 16) // errors only
            return;
        std::lock_guard<std::mutex> hold(lock);
        f.Errors << Text.trimmed();
    };
    logger.SetActive(true);
    {
        TFFDecoder decoder;
        if (decoder.LoadFile(File)) {
            const TProbedStreams streams = ProbeStreams(decoder);
            f.Video = streams.Video;
            f.Audio = streams.Audio;
            while (decoder.Decode(-1)) {
                const TBitmapDesc *b = decoder.GetBitmapPtr();
                if (f.Shown.empty()) {
                    f.FirstPictureUs = decoder.FrameInfo().PTS;
                    f.Width = b->bmWidth;
                    f.Height = b->bmHeight;
                }
                f.Times.push_back(decoder.FrameInfo().PTS);
                f.Shown.push_back(mediafixtures::ReadCounter(static_cast<const uint8_t *>(b->bmBits),
                                                             b->bmWidthBytes, b->bmWidth, b->bmHeight, 9));
            }
        }
        TFFDecoder sound;
        sound.AudioOnly = true;
        if (sound.LoadFile(File) && sound.DecodeAudio(-1))
            f.FirstSoundUs = sound.WaveInfo().PTS;
    }
    logger.SetActive(false);
    return f;
}

// Each fragment is its own numbered file with the source's codecs, from its marked first frame to its
// marked last one, its sound from the same time, in every container the route offers: MP4 hides a
// copy's lead-in behind its edit list, Matroska and MPEG-TS have their picture coded again.
TEST_F(CuttingSaveTest, FragmentsAreSavedFromTheirMarkedFrameInEveryContainer)
{
    struct TCase {
        const char *Source, *Format, *VideoCodec, *AudioCodec, *Video, *Audio, *Ext;
    } cases[] = {{"cut-counter.mp4", "mp4", "libx264", "aac", "h264", "aac", ".mp4"},
                 {"cut-counter.mkv", "matroska", "libx264", "libopus", "h264", "opus", ".mkv"},
                 {"cut-counter.ts", "mpegts", "libx264", "aac", "h264", "aac", ".ts"},
                 {"cut-counter.webm", "webm", "libvpx-vp9", "libopus", "vp9", "opus", ".webm"}};
    // At 30 frames a second, key frames at 0, 60, 120 ...: one cut on a key frame, two inside groups.
    const std::vector<TCutRec> cuts = {{2000, 4000}, {3300, 5500}, {7000, 10900}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Source);
        const QString file =
            mediafixtures::CutCounterWithSound(QLatin1String(c.Source), QLatin1String(c.Format),
                                               QLatin1String(c.AudioCodec), QLatin1String(c.VideoCodec));
        ASSERT_FALSE(file.isEmpty());
        Open(file);
        Source.Duration = 12000;
        Source.VideoSize = {640, 360};
        ASSERT_TRUE(Saving.EnterSavePage(file));
        TScriptedAsk ask;
        ask.Names << Dir.file(QStringLiteral("Cut #XX") + QLatin1String(c.Ext));
        const QString name = Saving.ChooseSourceFormatName(ask, QStringLiteral("proposed"), file, 3);
        ASSERT_FALSE(name.isEmpty());
        EXPECT_TRUE(ask.Asked.isEmpty());
        EXPECT_TRUE(Saving.InSourceFormat());
        ASSERT_TRUE(Save(name, cuts)) << Host.Messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(Saving.InSourceFormat());
        EXPECT_TRUE(Saving.SourceFormatEnabled());

        // The source's pictures at their times from the start of the file, as the tool shows them.
        const TCutFile source = ReadCutFile(file);
        ASSERT_EQ(source.Shown.size(), source.Times.size());
        for (size_t i = 0; i < cuts.size(); ++i) {
            const QString out = Dir.file(QStringLiteral("Cut %1").arg(int(i) + 1, 2, 10, QLatin1Char('0')) +
                                         QLatin1String(c.Ext));
            SCOPED_TRACE(out.toStdString());
            const TCutFile f = ReadCutFile(out);
            int first = -1, frames = 0;
            int64_t late = 0; // the first picture's time after the cut
            for (size_t k = 0; k < source.Times.size(); ++k)
                if (source.Times[k] >= cuts[i].CutBegin * 1000 - 1 &&
                    source.Times[k] < cuts[i].CutEnd * 1000 - 1 && frames++ == 0) {
                    first = source.Shown[k];
                    late = source.Times[k] - cuts[i].CutBegin * 1000;
                }
            EXPECT_EQ(f.Video, QLatin1String(c.Video));
            EXPECT_EQ(f.Audio, QLatin1String(c.Audio));
            EXPECT_EQ(f.Width, 640);
            EXPECT_EQ(f.Height, 360);
            ASSERT_FALSE(f.Shown.empty());
            EXPECT_EQ(f.Shown.front(), first);
            EXPECT_EQ(int(f.Shown.size()), frames);
            EXPECT_EQ(f.Shown.back(), first + frames - 1);
            // The sound starts at the cut, within one of its blocks, as the picture does.
            EXPECT_NEAR(double(f.FirstPictureUs - late), double(f.FirstSoundUs), 25000.0);
            EXPECT_TRUE(f.Errors.isEmpty()) << f.Errors.join(QLatin1Char('|')).toStdString();
            QFile::remove(out);
        }
    }
}

// The length of a file's first sound and its peak level (0..1) on its first channel.
struct TCutSound {
    double Seconds = 0;
    double Peak = 0;
    int32_t Channels = 0;
};

TCutSound MeasureCutSound(const QString &File)
{
    TCutSound m;
    TFFDecoder decoder;
    decoder.AudioOnly = true;
    if (!decoder.LoadFile(File))
        return m;
    TAudioStreamInfo info;
    if (!decoder.GetFirstAudioStreamInfo(info) || info.Channels <= 0 || info.SampleRate <= 0)
        return m;
    m.Channels = info.Channels;
    std::vector<int16_t> block(4096);
    int64_t samples = 0;
    for (int32_t read; (read = decoder.ReadAudio(reinterpret_cast<uint8_t *>(block.data()),
                                                 int32_t(block.size() * 2))) > 0;) {
        for (int32_t i = 0; i < read / 2; i += info.Channels)
            m.Peak = std::max(m.Peak, std::abs(block[size_t(i)]) / 32768.0);
        samples += read / 2;
    }
    m.Seconds = double(samples) / info.Channels / info.SampleRate;
    return m;
}

// A fragment over the whole of a file whose pictures start late and come at a changing rate keeps
// every picture and all of its sound.
TEST_F(CuttingSaveTest, AWholeVariableRateFileIsCopiedToItsLastFrameAndSound)
{
    const QString file = mediafixtures::LateVariableRateClip();
    ASSERT_FALSE(file.isEmpty());
    TVideoItemFile item;
    ASSERT_TRUE(item.LoadFromFileVideo(file));
    TFFDecoder probe;
    ASSERT_TRUE(probe.LoadFile(file));
    const int64_t length = CuttingSourceLengthUs(item.FileDuration(), probe.GetFileStreamInfo().Duration);
    EXPECT_GE(length, 2400000);
    Open(file);
    ASSERT_TRUE(Saving.EnterSavePage(file));
    TScriptedAsk ask;
    ask.Names << Dir.file(QStringLiteral("Whole #XX.mp4"));
    const QString name = Saving.ChooseSourceFormatName(ask, QStringLiteral("proposed"), file, 1);
    ASSERT_TRUE(Save(name, {{0, length / 1000}})) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    const QString out = Dir.file(QStringLiteral("Whole 01.mp4"));
    EXPECT_EQ(Decode(out).Frames, 50);
    EXPECT_NEAR(MeasureCutSound(out).Seconds, 2.3, 0.05);
}

// The fragment the tool gives a whole file keeps all of its sound where the sound runs on past the
// last picture, also in MPEG-TS, whose container keeps no length: the last packet of sound holds
// several of its blocks.
TEST_F(CuttingSaveTest, AWholeFileKeepsTheSoundThatOutlastsItsPictures)
{
    const struct {
        const char *Name, *Format;
    } sources[] = {{"sound-outlasts.ts", "mpegts"}, {"sound-outlasts.mkv", "matroska"}};
    for (const auto &s : sources) {
        SCOPED_TRACE(s.Name);
        const QString file =
            mediafixtures::SoundOutlastsCounter(QLatin1String(s.Name), QLatin1String(s.Format));
        ASSERT_FALSE(file.isEmpty());
        std::vector<TCutRec> cuts;
        {
            TFormCuttingVideo form(nullptr, nullptr);
            ASSERT_TRUE(form.OpenSourceVideo(file));
            cuts = form.CutsToSave();
        }
        ASSERT_EQ(cuts.size(), 1u);
        Open(file);
        Source.Duration = cuts[0].CutEnd;
        Source.VideoSize = {640, 64};
        ASSERT_TRUE(Saving.EnterSavePage(file));
        const QString ext = QStringLiteral(".") + QFileInfo(file).suffix();
        TScriptedAsk ask;
        ask.Names << Dir.file(QStringLiteral("Outlasts #XX") + ext);
        const QString name = Saving.ChooseSourceFormatName(ask, QStringLiteral("proposed"), file, 1);
        ASSERT_TRUE(Save(name, cuts)) << Host.Messages.join(QLatin1Char('\n')).toStdString();
        const QString out = Dir.file(QStringLiteral("Outlasts 01") + ext);
        const TCutSound source = MeasureCutSound(file), kept = MeasureCutSound(out);
        EXPECT_GT(source.Seconds, 6.0);
        // Within one block of 1024 samples.
        EXPECT_NEAR(kept.Seconds, source.Seconds, 0.024);
        EXPECT_EQ(Decode(out).Frames, 143);
    }
}

// A fragment copied from a source with reordered pictures shows exactly the marked frames: MP4 hides
// the references past the end behind its edit list.
TEST_F(CuttingSaveTest, CopiedFragmentsEndOnTheirMarkedFrame)
{
    const QString file = mediafixtures::CounterMp4BFrames();
    ASSERT_FALSE(file.isEmpty());
    Open(file);
    ASSERT_TRUE(Saving.EnterSavePage(file));
    TScriptedAsk ask;
    ask.Names << Dir.file(QStringLiteral("Exact #XX.mp4"));
    const QString name = Saving.ChooseSourceFormatName(ask, QStringLiteral("proposed"), file, 3);
    // Ends at frames 30, 57 and 94: in different places of their groups.
    ASSERT_TRUE(Save(name, {{0, 1200}, {1000, 2280}, {2000, 3760}}))
        << Host.Messages.join(QLatin1Char('\n')).toStdString();
    const struct {
        const char *Name;
        int First, Frames;
    } rows[] = {{"Exact 01.mp4", 0, 30}, {"Exact 02.mp4", 25, 32}, {"Exact 03.mp4", 50, 44}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TFFDecoder decoder;
        ASSERT_TRUE(decoder.LoadFile(Dir.file(QLatin1String(row.Name))));
        std::vector<int> shown;
        while (decoder.Decode(-1)) {
            const TBitmapDesc *b = decoder.GetBitmapPtr();
            shown.push_back(mediafixtures::ReadCounter(static_cast<const uint8_t *>(b->bmBits),
                                                       b->bmWidthBytes, b->bmWidth, b->bmHeight));
        }
        ASSERT_EQ(int(shown.size()), row.Frames);
        EXPECT_EQ(shown.front(), row.First);
        EXPECT_EQ(shown.back(), row.First + row.Frames - 1);
    }
}

// The counter number of the picture the cutting tool's player has on show at its time; -1 when none
// comes within a while.
int ToolPicture(TFormCuttingVideo &Form)
{
    TBitmap32 frame;
    int64_t pts = -1;
    QElapsedTimer t;
    t.start();
    while (!Form.Player()->CopyCurrentFrame(frame, pts) || pts != Form.Player()->CurrentPTS()) {
        if (t.elapsed() > 10000)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    int n = 0;
    for (int bit = 0; bit < 8; ++bit)
        if ((frame.Pixel(bit * 32 + 16, frame.Height() * 8 / 480) & 0xFF) > 128)
            n |= 1 << bit;
    return n;
}

// Fragments marked in the tool, by frame steps and by typed times, hold exactly the marked pictures in
// both saves, also where the sound starts 23 ms before the first picture: that picture shows the
// time 0, and a fragment marked at a time starts with the first picture at or after it.
TEST_F(CuttingSaveTest, FragmentsMarkedInTheToolHoldTheirMarkedPicturesInBothSaves)
{
    struct TSource {
        const char *Name, *Format, *Ext;
    } sources[] = {{"sound-first.ts", "mpegts", ".ts"},
                   {"sound-first.mkv", "matroska", ".mkv"},
                   {"sound-first.mp4", "mp4", ".mp4"}};
    QStringList boxes;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &Box) {
        boxes << (Box.Message ? Box.Message->Caption() : QString());
        Box.SetModalResult(IDOK);
    });
    for (const TSource &s : sources) {
        SCOPED_TRACE(s.Name);
        const QString file = mediafixtures::SoundFirstCounter(QLatin1String(s.Name), QLatin1String(s.Format));
        ASSERT_FALSE(file.isEmpty());
        std::vector<TCutRec> cuts;
        {
            TFormCuttingVideo form(nullptr, nullptr);
            ASSERT_TRUE(form.OpenSourceVideo(file));
            // Each picture a step shows has its frame's time from the first picture on.
            const auto step = [&](bool Next, int Want) {
                SCOPED_TRACE(Want);
                Next ? form.ButtonNextStepClick() : form.ButtonBackStepClick();
                EXPECT_EQ(ToolPicture(form), Want);
                EXPECT_EQ(form.LabelCurTime->Caption().toStdString(),
                          UsToTimeStr(Want * 1000000 / 30, false, true).toStdString());
            };
            step(true, 1);
            step(false, 0);
            for (int n = 1; n <= 5; ++n)
                step(true, n);
            form.CutBeginButtonClick();
            for (int n = 6; n <= 10; ++n)
                step(true, n);
            form.CutEndButtonClick();
            // Typed times stay as typed.
            form.AddFragment();
            form.CutBeginEdit->SetText(QStringLiteral("00:00:02.000"));
            form.CutBeginEditExit(true);
            form.CutEndEdit->SetText(QStringLiteral("00:00:04.000"));
            form.CutEndEditExit();
            EXPECT_EQ(form.CutBeginEdit->Text().toStdString(), "00:00:02.000");
            EXPECT_EQ(form.CutEndEdit->Text().toStdString(), "00:00:04.000");
            cuts = form.CutsToSave();
        }
        ASSERT_EQ(cuts.size(), 2u);
        const struct {
            int First, Frames;
        } want[] = {{5, 5}, {60, 60}};

        const struct {
            const char *Kind;
            bool Copied;
            QString Ext;
        } saves[] = {{"copied", true, QLatin1String(s.Ext)}, {"encoded", false, QStringLiteral(".mp4")}};
        for (const auto &save : saves) {
            SCOPED_TRACE(save.Kind);
            Open(file);
            Source.Duration = 5000;
            Source.VideoSize = {640, 64};
            const QString base = QLatin1String(save.Kind) + QLatin1Char('-') + QFileInfo(file).suffix();
            if (save.Copied) {
                ASSERT_TRUE(Saving.EnterSavePage(file));
                TScriptedAsk ask;
                ask.Names << Dir.file(base + QStringLiteral(" #XX") + save.Ext);
                const QString name = Saving.ChooseSourceFormatName(ask, QStringLiteral("proposed"), file, 2);
                ASSERT_FALSE(name.isEmpty());
                ASSERT_TRUE(Save(name, cuts)) << Host.Messages.join(QLatin1Char('\n')).toStdString();
            } else {
                Preset.OO.VideoCodec = QStringLiteral("h264");
                Preset.OO.AudioCodec = QStringLiteral("aac");
                Preset.OO.VideoFrameW = 640;
                Preset.OO.VideoFrameH = 64;
                Preset.OO.VideoFrameRate = QStringLiteral("30");
                Preset.OO.VideoBitrate = 1000000;
                Preset.OO.AudioChannels = 2;
                Preset.OO.AudioSampleRate = 44100;
                Preset.OO.AudioBitrate = 128000;
                Saving.OtherFormatStarted();
                ASSERT_TRUE(Save(Dir.file(base + save.Ext), cuts))
                    << Host.Messages.join(QLatin1Char('\n')).toStdString();
            }
            for (size_t i = 0; i < cuts.size(); ++i) {
                const QString out = Dir.file(
                    base + QStringLiteral(" %1").arg(int(i) + 1, 2, 10, QLatin1Char('0')) + save.Ext);
                SCOPED_TRACE(out.toStdString());
                const TCutFile f = ReadCutFile(out);
                ASSERT_FALSE(f.Shown.empty());
                EXPECT_EQ(f.Shown.front(), want[i].First);
                EXPECT_EQ(f.Shown.back(), want[i].First + want[i].Frames - 1);
                EXPECT_EQ(int(f.Shown.size()), want[i].Frames);
            }
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

// Re-encoded into stereo, a mono source's sound keeps its level on both sides, and the encoding's
// filters keep nothing queued.
TEST_F(CuttingSaveTest, AMonoSourceReEncodedInStereoKeepsItsLevel)
{
    const QString file = mediafixtures::MonoToneClip();
    ASSERT_FALSE(file.isEmpty());
    const TCutSound source = MeasureCutSound(file);
    ASSERT_EQ(source.Channels, 1);
    ASSERT_GT(source.Peak, 0.5);
    ASSERT_LT(source.Peak, 0.9);
    Source.VideoFile = file;
    Source.Duration = 2000;
    Source.VideoSize = {160, 120};
    Preset.OO.VideoCodec = QStringLiteral("h264");
    Preset.OO.AudioCodec = QStringLiteral("aac");
    Preset.OO.VideoFrameW = 160;
    Preset.OO.VideoFrameH = 120;
    Preset.OO.VideoFrameRate = QStringLiteral("25");
    Preset.OO.VideoBitrate = 500000;
    Preset.OO.AudioChannels = 2;
    Preset.OO.AudioSampleRate = 44100;
    Preset.OO.AudioBitrate = 128000;
    QStringList warnings;
    std::mutex lock;
    TFFLogger logger;
    logger.OnLog = [&](TFFLogger *, int32_t Level, const QString &Text) {
        if (Level > 24)
            return;
        std::lock_guard<std::mutex> hold(lock);
        warnings << Text;
    };
    logger.SetActive(true);
    Saving.OtherFormatStarted();
    ASSERT_TRUE(Save(Dir.file(QStringLiteral("stereo.mp4")), {{0, 2000}}))
        << Host.Messages.join(QLatin1Char('\n')).toStdString();
    logger.SetActive(false);
    const TCutSound out = MeasureCutSound(Dir.file(QStringLiteral("stereo 01.mp4")));
    EXPECT_EQ(out.Channels, 2);
    EXPECT_NEAR(out.Peak, source.Peak, 0.05);
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_FALSE(warnings.join(QString()).contains(QLatin1String("buffers queued")))
        << warnings.join(QLatin1Char('|')).toStdString();
}

// Re-encoded fragments keep their source's size whatever size the chosen format names; only a size
// the user set in the wizard's own settings changes it.
TEST_F(CuttingSaveTest, ReEncodedFragmentsKeepTheSourcesSizeUnlessTheUserSetsOne)
{
    const QString file = mediafixtures::CutCounterWithSound(QStringLiteral("cut-counter.mp4"),
                                                            QStringLiteral("mp4"), QStringLiteral("aac"));
    ASSERT_FALSE(file.isEmpty());
    const struct {
        const char *Name;
        int32_t Tag, PresetW, PresetH, W, H;
    } rows[] = {{"format", 0, 1920, 1080, 640, 360}, {"user", 1, 320, 180, 320, 180}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        Open(file);
        Source.Duration = 12000;
        Source.VideoSize = {640, 360};
        Preset.Tag = row.Tag;
        Preset.OO.VideoCodec = QStringLiteral("h264");
        Preset.OO.AudioCodec = QStringLiteral("aac");
        Preset.OO.VideoFrameW = row.PresetW;
        Preset.OO.VideoFrameH = row.PresetH;
        Preset.OO.VideoFrameRate = QStringLiteral("30");
        Preset.OO.VideoBitrate = 1000000;
        Preset.OO.AudioChannels = 2;
        Preset.OO.AudioSampleRate = 48000;
        Preset.OO.AudioBitrate = 128000;
        Saving.OtherFormatStarted();
        const QString name = Dir.file(QLatin1String(row.Name) + QStringLiteral(".mp4"));
        ASSERT_TRUE(Save(name, {{1000, 2000}})) << Host.Messages.join(QLatin1Char('\n')).toStdString();
        const TCutFile f = ReadCutFile(Dir.file(QLatin1String(row.Name) + QStringLiteral(" 01.mp4")));
        EXPECT_EQ(f.Width, row.W);
        EXPECT_EQ(f.Height, row.H);
        EXPECT_EQ(int(f.Shown.size()), 30);
    }
}

// Fragment files that exist already bring one question for all of them; No goes back to the name
// dialog, Yes keeps the name, a cancelled dialog ends the route.
TEST_F(CuttingSaveTest, ExistingFragmentFilesAreAskedAboutOnce)
{
    const QString source = Dir.file(QStringLiteral("clip.mp4"));
    const QString taken = Dir.file(QStringLiteral("Cut #XX.mp4"));
    const QString other = Dir.file(QStringLiteral("Other #XX.mp4"));
    for (const char *existing : {"Cut 01.mp4", "Cut 03.mp4"}) {
        QFile f(Dir.file(QLatin1String(existing)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct TCase {
        const char *What;
        QStringList Names;
        QList<bool> Replies;
        QString Result;
        int Dialogs, Questions;
    } cases[] = {
        {"yes keeps the name", {taken}, {true}, taken, 1, 1},
        {"no asks for another name", {taken, other}, {false}, other, 2, 1},
        {"no, then cancel", {taken}, {false}, QString(), 2, 1},
        {"a free name asks nothing", {other}, {}, other, 1, 0},
        {"cancel at once", {}, {}, QString(), 1, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TScriptedAsk ask;
        ask.Names = c.Names;
        ask.Replies = c.Replies;
        TCuttingSaving saving;
        EXPECT_EQ(saving.ChooseSourceFormatName(ask, QStringLiteral("clip-Cut #XX.mp4"), source, 3),
                  c.Result);
        EXPECT_EQ(ask.Shown.size(), c.Dialogs);
        EXPECT_EQ(ask.Shown.value(0), QStringLiteral("clip-Cut #XX.mp4"));
        ASSERT_EQ(ask.Asked.size(), c.Questions);
        if (c.Questions > 0) {
            EXPECT_EQ(ask.Asked[0], QStringList({Dir.file(QStringLiteral("Cut 01.mp4")),
                                                 Dir.file(QStringLiteral("Cut 03.mp4"))}));
        }
        EXPECT_EQ(saving.InSourceFormat(), !c.Result.isEmpty());
        EXPECT_TRUE(saving.ConvSrcFormat());
    }
    // The job writes the source's extension whatever the name's: those are the files asked about.
    EXPECT_EQ(SourceFormatFragmentFiles(Dir.file(QStringLiteral("Cut #XX.mkv")), source, 2),
              QStringList({Dir.file(QStringLiteral("Cut 01.mp4")), Dir.file(QStringLiteral("Cut 02.mp4"))}));
    EXPECT_TRUE(ReplaceFragmentsQuestion({Dir.file(QStringLiteral("Cut 01.mp4"))})
                    .contains(QStringLiteral("Cut 01.mp4")));
}

// Re-encoding writes the fragments under numbered names beside the one chosen in the export dialog:
// those that exist are asked about before anything is written, except files a save of this session
// wrote. The source-format route leaves its own files alone the same way.
TEST_F(CuttingSaveTest, ReEncodedFragmentsAskBeforeReplacingFilesOfOthers)
{
    const QString source = Dir.file(QStringLiteral("clip.mp4"));
    const QString precious = Dir.file(QStringLiteral("precious 01.mp4"));
    {
        QFile f(precious);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString chosen = Dir.file(QStringLiteral("precious.mp4"));
    EXPECT_EQ(OtherFormatFragmentFiles(chosen, 2),
              QStringList({precious, Dir.file(QStringLiteral("precious 02.mp4"))}));
    struct TCase {
        const char *What;
        bool WrittenBefore;
        QList<bool> Replies;
        bool Goes;
        int Questions;
    } cases[] = {
        {"no keeps the file", false, {false}, false, 1},
        {"yes replaces it", false, {true}, true, 1},
        {"a file of this session is not asked about", true, {}, true, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TCuttingSaving saving;
        if (c.WrittenBefore)
            saving.Wrote({precious});
        TScriptedAsk ask;
        ask.Replies = c.Replies;
        EXPECT_EQ(saving.ConfirmOtherFormatName(ask, chosen, 2), c.Goes);
        ASSERT_EQ(ask.Asked.size(), c.Questions);
        if (c.Questions > 0) {
            EXPECT_EQ(ask.Asked[0], QStringList({precious}));
        }
        TScriptedAsk again;
        again.Names << Dir.file(QStringLiteral("precious #XX.mp4"));
        // Not replaced, the name is asked again and the dialog cancelled.
        EXPECT_EQ(saving.ChooseSourceFormatName(again, chosen, source, 1).isEmpty(), !c.WrittenBefore);
        EXPECT_EQ(again.Asked.size(), c.WrittenBefore ? 0 : 1);
    }
    EXPECT_EQ(QFileInfo(precious).size(), 0);
}

// The save page offers the source format only while the source's container takes its streams
// copied; once withdrawn, it comes back with the next source opened.
TEST_F(CuttingSaveTest, TheSourceFormatIsOfferedWhileTheContainerTakesTheStreams)
{
    const QString mov = mediafixtures::CounterMovWithPcm();
    const QString good = mediafixtures::CounterClip();
    ASSERT_FALSE(mov.isEmpty());
    ASSERT_FALSE(good.isEmpty());
    const QString renamed = Dir.file(QStringLiteral("phone.mp4"));
    ASSERT_TRUE(QFile::copy(mov, renamed));

    EXPECT_FALSE(CanStreamCopyFragment(renamed));
    EXPECT_TRUE(CanStreamCopyFragment(mov));
    EXPECT_FALSE(Saving.EnterSavePage(good)); // nothing opened yet
    Open(renamed);
    EXPECT_FALSE(Saving.EnterSavePage(renamed));
    EXPECT_FALSE(Saving.EnterSavePage(good));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 1); // nothing written
    Open(good);
    EXPECT_TRUE(Saving.EnterSavePage(good));

    // A copy the export could not make withdraws the route too.
    Driver.CutSourceFormatFailed = true;
    Saving.SourceFormatEnded(Driver);
    EXPECT_FALSE(Saving.SourceFormatEnabled());
}

TEST(CuttingSaveFigures, SizesLengthsAndTheUsageValue)
{
    const struct {
        TPoint Size;
        int32_t Angle;
        TPoint Out;
    } sizes[] = {
        {{1920, 1080}, 0, {1920, 1080}}, {{1920, 1081}, 0, {1922, 1082}}, {{1280, 720}, 90, {720, 1280}},
        {{1280, 720}, -90, {720, 1280}}, {{1280, 720}, 180, {1280, 720}}, {{720, 575}, 0, {721, 576}},
    };
    for (const auto &row : sizes) {
        const TPoint out = CuttingOutputSize(row.Size, row.Angle);
        EXPECT_EQ(out.X, row.Out.X) << row.Size.X << "x" << row.Size.Y << " at " << row.Angle;
        EXPECT_EQ(out.Y, row.Out.Y) << row.Size.X << "x" << row.Size.Y << " at " << row.Angle;
    }
    EXPECT_EQ(FragmentsDurationMs({{0, 10000}, {20000, 25000}, {1000, 3500}}), 17500);
    EXPECT_EQ(FragmentsDurationMs({{5000, 1000}}), 0);
    EXPECT_EQ(SplitVideoEventValue(false, true), QStringLiteral("Cancel"));
    EXPECT_EQ(SplitVideoEventValue(true, true), QStringLiteral("SplitOnly"));
    EXPECT_EQ(SplitVideoEventValue(true, false), QStringLiteral("Convert"));
}

// "#XX" in a chosen name is where the fragment's number goes, blanks as the user typed them; a name
// without it takes the number after a blank.
TEST(CuttingSaveFigures, FragmentNumbersTakeThePlaceOfTheMark)
{
    const struct {
        const char *Chosen, *First;
    } cases[] = {
        {"/v/Cut#XX.mp4", "/v/Cut01.mp4"},
        {"/v/Cut #XX.mp4", "/v/Cut 01.mp4"},
        {"/v/#XX-Cut.mkv", "/v/01-Cut.mkv"},
        {"/v/precious.mp4", "/v/precious 01.mp4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OtherFormatFragmentFiles(QLatin1String(c.Chosen), 1), QStringList{QLatin1String(c.First)})
            << c.Chosen;
    EXPECT_EQ(SourceFormatFragmentFiles(QStringLiteral("/v/Cut#XX.mkv"), QStringLiteral("/s/clip.mp4"), 2),
              QStringList({QStringLiteral("/v/Cut01.mp4"), QStringLiteral("/v/Cut02.mp4")}));
}

TEST(CuttingSaveFigures, TheSourceFormatNameAndFilterFollowTheSource)
{
    const QString cut = QString::fromUtf16(u"-Обрезка ");
    const struct {
        const char *Source;
        const char16_t *Name;
        const char16_t *Filter;
    } rows[] = {
        {"clip.mkv", u"clip-Обрезка #XX.mkv", u"MKV файлы |*.mkv"},
        {"/home/me/trip.MP4", u"/home/me/trip-Обрезка #XX.MP4", u"MP4 файлы |*.MP4"},
        // Every occurrence of the extension goes, as the name's own.
        {"/v/a.mov.b.mov", u"/v/a.b-Обрезка #XX.mov", u"MOV файлы |*.mov"},
    };
    for (const auto &row : rows) {
        const QString source = QString::fromLatin1(row.Source);
        EXPECT_EQ(SourceFormatProposedName(source, cut), QString::fromUtf16(row.Name)) << row.Source;
        EXPECT_EQ(SourceFormatFilter(source, QString::fromUtf16(u"файлы")), QString::fromUtf16(row.Filter))
            << row.Source;
    }
}

TEST(CuttingSaveFigures, TheOpenDialogStartsInTheStoredFolderOnlyFromTheStartWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stored = dir.filePath(QStringLiteral("stored"));
    const QString desktop = dir.filePath(QStringLiteral("desktop"));
    ASSERT_TRUE(QDir().mkpath(stored) && QDir().mkpath(desktop));
    const QString missing = dir.filePath(QStringLiteral("gone"));
    const QString videos = QStringLiteral("/videos");
    const struct {
        bool StartPanel;
        QString ShowPath, Desktop, Expected;
    } rows[] = {
        {false, stored, desktop, videos},    // from the main window: its dialog's folder
        {true, stored, desktop, stored},     // from the start window: the stored folder
        {true, QString(), desktop, desktop}, // nothing stored: the desktop
        {true, missing, desktop, videos},    // a stored folder that is gone is not used
        {true, QString(), QString(), videos},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CuttingOpenFolder(row.StartPanel, row.ShowPath, row.Desktop, videos), row.Expected)
            << row.StartPanel << " " << row.ShowPath.toStdString();
}

// Both save routes start in one folder: the source's own at first, then the folder of the name the
// user last settled on in either route (also in the tool's next use), while that folder exists.
TEST(CuttingSaveFolder, BothRoutesStartWhereTheUserLastSavedElseBesideTheSource)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sourceFolder = dir.filePath(QStringLiteral("src"));
    const QString picked = dir.filePath(QStringLiteral("picked"));
    ASSERT_TRUE(QDir().mkpath(sourceFolder) && QDir().mkpath(picked));
    const QString source = sourceFolder + QStringLiteral("/clip.mp4");
    const QString cut = QStringLiteral("-Cut ");
    enum TRoute { SourceFormat, OtherFormat };
    const auto start = [&](const TCuttingSaving &S, TRoute R) {
        return R == SourceFormat ? QFileInfo(S.SourceFormatStart(source, cut)).absolutePath()
                                 : S.SaveFolder(source);
    };
    const struct {
        const char *What;
        TRoute Chosen, Next;
    } cases[] = {
        {"source format, then source format", SourceFormat, SourceFormat},
        {"source format, then another format", SourceFormat, OtherFormat},
        {"another format, then source format", OtherFormat, SourceFormat},
        {"another format, then another format", OtherFormat, OtherFormat},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TCuttingSaving saving;
        EXPECT_EQ(start(saving, c.Chosen), sourceFolder);
        TScriptedAsk ask;
        const QString name = picked + QStringLiteral("/mine #XX.mp4");
        ask.Names = {name};
        if (c.Chosen == SourceFormat)
            EXPECT_EQ(saving.ChooseSourceFormatName(ask, saving.SourceFormatStart(source, cut), source, 2),
                      name);
        else
            EXPECT_TRUE(saving.ConfirmOtherFormatName(ask, name, 2));
        EXPECT_EQ(start(saving, c.Next), picked);
        TCuttingSaving nextUse;
        nextUse.SetLastFolder(saving.LastFolder());
        EXPECT_EQ(start(nextUse, c.Next), picked);
    }
    // The proposed name keeps the source's name; a cancelled dialog settles on nothing.
    TCuttingSaving saving;
    EXPECT_EQ(saving.SourceFormatStart(source, cut), sourceFolder + QStringLiteral("/clip-Cut #XX.mp4"));
    TScriptedAsk cancel;
    EXPECT_TRUE(
        saving.ChooseSourceFormatName(cancel, saving.SourceFormatStart(source, cut), source, 2).isEmpty());
    EXPECT_TRUE(saving.LastFolder().isEmpty());
    // A folder removed since falls back to the source's.
    saving.SetLastFolder(dir.filePath(QStringLiteral("gone")));
    EXPECT_EQ(start(saving, SourceFormat), sourceFolder);
    EXPECT_EQ(start(saving, OtherFormat), sourceFolder);
}

// The older dialog's quality page, set up for a format, offers the source's size: a format that keeps
// the original size does not scale it up to full HD, a format of a fixed size gives way to it.
TEST(CuttingCreateVideo, TheQualityPageOffersTheSourcesSize)
{
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    const QString file = mediafixtures::CutCounterWithSound(QStringLiteral("cut-counter.mp4"),
                                                            QStringLiteral("mp4"), QStringLiteral("aac"));
    ASSERT_FALSE(file.isEmpty());
    TVideoItemFile source;
    ASSERT_TRUE(source.LoadFromFileVideo(file));
    ASSERT_EQ(source.VideoSize, (TPoint{640, 360}));
    const std::vector<TCutRec> cuts = {{0, 2000}};
    const struct {
        const char *Name;
        wz::TFrameSizeMode Mode;
    } rows[] = {{"original size", wz::fsmOriginalSize}, {"1920x1080", wz::fsmSize}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TCuttingHost host(nullptr, nullptr);
        TCuttingCreateVideo run(host, source, cuts, false);
        TFormCreateVideo dialog(nullptr, run);
        run.SetDialog(&dialog);
        wz::TFramePagePresets &presets = *dialog.FramePagePresets;
        auto preset = std::make_unique<wz::TPreset>(presets.LastFormatPresets.get());
        InitOldOutputOptions(preset->OO);
        preset->OO.FileExt = QStringLiteral("mp4");
        preset->OO.VideoCodec = QStringLiteral("libx264");
        preset->OO.AudioCodec = QStringLiteral("aac");
        preset->OO.FrameSize = QStringLiteral("1920x1080");
        preset->OO.FrameRate = QStringLiteral("30");
        preset->OO.VideoBitrate = 4000000;
        preset->FrameSizeMode = row.Mode;
        preset->Default = true;
        presets.LastFormatPresets->AddPreset(std::move(preset));
        presets.LastFormatPresets->SetMaxFrameSize(QStringLiteral("1920x1080"));
        presets.Category = 0;
        run.ShowPageQuality(1);
        ASSERT_NE(dialog.FrameQuality, nullptr);
        EXPECT_EQ(dialog.FrameQuality->EditFrameSize->Text(), QStringLiteral("640x360"));
    }
}
