// Disc-title clips in an export: their decode rules, a title between two plain clips exported with
// its picture and sound, a title's sound in the clip-by-clip sound job, and titles that cannot be read.
#include "RenderJobSupport.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/DiscClipRules.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/dvd/DvdFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

// A green 4:3 PAL title of 2 s with a 440 Hz tone, authored once per build folder.
QString GreenTitleStream()
{
    // An empty result means the stream could not be made, which the tests check before going on.
    // The lavfi colour "green" is half-bright, RGB (0, 128, 0), and that is the value the export
    // is compared with later, not (0, 255, 0).
    return mediafixtures::Make(
        QStringLiteral("disc-green.mpg"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=green:s=720x576:r=25:d=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=f=440:r=48000:d=2"), QStringLiteral("-ac"),
         QStringLiteral("2"), QStringLiteral("-target"), QStringLiteral("pal-dvd"), QStringLiteral("-aspect"),
         QStringLiteral("4:3"), QStringLiteral("-f"), QStringLiteral("dvd")});
}

// Builds the source text that stands in VideoFile for a disc title. TitleSource("/d", 1, 3) gives
// "opendvd:/d|Title=1,FromChapter=1,ToChapter=3,AudioID=128,...". With the default ToChapter of 1
// the title is read for its first chapter alone, so a title of several chapters needs the third
// argument to be taken whole.
QString TitleSource(const QString &Folder, int Title = 1, int ToChapter = 1)
{
    return QStringLiteral("opendvd:%1|Title=%2,FromChapter=1,ToChapter=%3,AudioID=128,SubtitleID=0,"
                          "AudioChannels=2,Deinterlace=0")
        .arg(Folder)
        .arg(Title)
        .arg(ToChapter);
}

// The peak level (0..1) of the first audio stream of File in each window of seconds.
std::vector<double> PeakLevels(const QString &File, const std::vector<std::pair<double, double>> &Windows)
{
    // A level of -1 marks a file that could not be opened; once it is open the levels start from
    // 0, so silence reads as 0.
    std::vector<double> peaks(Windows.size(), -1);
    TFFDecoder decoder;
    // Asking for stereo at 8000 Hz fixes the clock used below: 8000 sample pairs make one second,
    // whatever rate the file has. That is ample for the 440 Hz tone and keeps the reading short.
    decoder.DesireAudioChannels = 2;
    decoder.DesireAudioSampleRate = 8000;
    if (!decoder.LoadFile(File))
        return peaks;
    std::fill(peaks.begin(), peaks.end(), 0.0);
    // The block holds 4096 samples, or 8192 bytes, and ReadAudio counts in bytes. That is why the
    // size is doubled on the way in and the result halved on the way out.
    std::vector<int16_t> block(4096);
    int64_t frame = 0;
    int32_t read = 0;
    while ((read = decoder.ReadAudio(reinterpret_cast<uint8_t *>(block.data()), int32_t(block.size() * 2))) >
           0) {
        // The step runs ++i first, so frame grows by one for each two samples, left and right. A
        // full block of 4096 samples moves the clock by 2048 / 8000 = 0.256 s, and frame carries
        // on across blocks.
        for (int32_t i = 0; i < read / 2; ++i, frame += i % 2) {
            const double t = double(frame) / 8000.0;
            // Windows are half open and tested independently, so they may touch or overlap. The
            // sample is widened to int before abs, so -32768 gives exactly 1.0 instead of
            // overflowing.
            for (size_t w = 0; w < Windows.size(); ++w)
                if (t >= Windows[w].first && t < Windows[w].second)
                    peaks[w] = std::max(peaks[w], std::abs(block[size_t(i)]) / 32768.0);
        }
    }
    return peaks;
}

// Fixture for the tests that run a whole render job on a disc title. A test puts clips into Doc
// with AddClip, gets a form from NewForm, fills the form's clip list from Doc and TimeLine, starts
// a pass and serves events until Host reports the end.
class DiscClipTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the first test of the suite; what it sets up is shared by the tests,
        // not renewed for each. The ratio is written with doubles because 16 / 9 in integers would
        // be 1.
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    DiscClipTest() : Host(&Doc, &TimeLine)
    {
        // Doc must know the timeline before the first AddClip. Host was given the addresses of the
        // same two objects, so the form, the document and the host work on one project.
        Doc.StoryBoard = &TimeLine;
        QDir().mkpath(Dir.file(QStringLiteral("temp")));
        Host.FProgramTemp = Dir.file(QStringLiteral("temp/project.tmp"));
    }

    QString ColourClip(const QString &Name, const QString &Colour, int Seconds)
    {
        return renderjob::ColourClip(Dir.file(Name), Colour, Seconds);
    }

    // Adds a clip that is used whole, with square pixels and no transition. The item is handed to
    // Doc; the pointer returned is for changing its fields before the clip list is filled, as the
    // test with cut titles does.
    TVideoItemFile *AddClip(const QString &File, int64_t Ms, bool Disc)
    {
        auto *item = new TVideoItemFile;
        item->VideoFile = File;
        item->isDVD = Disc;
        item->Duration = Ms;
        item->CutBegin = 0;
        item->CutEnd = Ms;
        item->PARInfo = {1, 1};
        item->DARInfo = Disc ? TPoint{4, 3} : TPoint{16, 9};
        item->Transition.Duration = 0;
        // Plain clips are declared without sound and a title with one stream. In a project that
        // mixes them, whatever is heard must come from the title, and the stretches around it must
        // be silent.
        item->SetAudioStreamCount(Disc ? 1 : 0);
        Doc.AddItem(item, true);
        return item;
    }

    std::unique_ptr<TfrmMain> NewForm()
    {
        // Each form of this fixture writes to the same out.mp4 in the test's folder, so a test
        // that makes several forms must look at the file, or at its absence, before starting the
        // next one.
        auto form =
            renderjob::NewMpeg4Form(Host, QStringLiteral("320x180"), Dir.file(QStringLiteral("out.mp4")));
        form->ConvertOO.AudioCodec = QStringLiteral("aac");
        form->ConvertOO.AudioChannels = 2;
        form->ConvertOO.AudioSampleRate = 44100;
        form->ConvertOO.AudioBitrate = 128000;
        return form;
    }

    static bool RunUntil(const std::function<bool()> &Done, int TimeoutMs)
    {
        return renderjob::RunUntil(Done, TimeoutMs);
    }

    // The order of these members matters: they are built from top to bottom and destroyed from
    // bottom to top. Host keeps the addresses of Doc and TimeLine, so it has to come after them,
    // and the folder outlives all three.
    TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THeadlessRenderHost Host;
};

TEST(DiscClipRules, FilterTextAndSourceSize)
{
    // The rules read plain fields of the clip, so a clip without a parent form is enough and no
    // render job is needed here.
    TVideo video(nullptr);
    // The expected texts show the order: brightness and contrast, then hue and saturation. Auto
    // adds 20 to contrast and to saturation, so 10 becomes 30 and 0 becomes 20. Double speed
    // halves the time stamps, 1 / 2 = 0.5, and setpts or yadif goes in front, parted by a comma
    // and a space.
    struct TRow {
        int32_t Brightness, Contrast, Hue, Saturation;
        bool Auto;
        float Speed;
        bool Deinterlace;
        const char *Text;
    };
    for (const TRow &row :
         {TRow{0, 0, 0, 0, false, 1.0f, false, "nativeeq=0:0,nativehue=0:0"},
          TRow{5, 10, -3, 0, true, 1.0f, false, "nativeeq=5:30,nativehue=-3:20"},
          TRow{0, 0, 0, 0, false, 2.0f, false, "setpts=0.5*PTS, nativeeq=0:0,nativehue=0:0"},
          TRow{0, 0, 0, 0, false, 1.0f, true, "yadif, nativeeq=0:0,nativehue=0:0"}}) {
        // One clip serves all rows, so each row sets every field it depends on; a value left over
        // from the row before would show up in the next text.
        video.UpdateVideo.Brightness = row.Brightness;
        video.UpdateVideo.Contrast = row.Contrast;
        video.UpdateVideo.Hue = row.Hue;
        video.UpdateVideo.Saturation = row.Saturation;
        video.UpdateVideo.AutoContrastAndSatur = row.Auto;
        video.FSpeedVideo = row.Speed;
        EXPECT_EQ(render::DiscClipFilterText(video, row.Deinterlace), QString::fromLatin1(row.Text));
    }

    // A fitted title is measured as stored; one sized against the canvas in its display aspect.
    video.DARInfo = {16, 9};
    // With Tp at -1 the 16:9 aspect is left aside and 720 x 576 comes back unchanged. With Tp at 0
    // the width stays and the height follows the aspect: 720 * 9 / 16 = 405.
    video.PositionInfo.Tp = -1;
    EXPECT_EQ(render::DiscClipSourceSize(video, 720, 576), TPoint(720, 576));
    video.PositionInfo.Tp = 0;
    EXPECT_EQ(render::DiscClipSourceSize(video, 720, 576), TPoint(720, 405));

    // A cut is sought a lead ahead, or read from the title's start when nearer to it than that.
    struct TSeekRow {
        // Seek is -1 when the title is read from its start, and Drop is then the whole way to the
        // cut. Otherwise Seek + Drop = Start with a lead of 1000000: 2500000 gives 1500000 and
        // 1000000. A start of exactly 1000000 still counts as near.
        int64_t Start, Seek, Drop;
    };
    for (const TSeekRow &row : {TSeekRow{0, -1, 0}, TSeekRow{400000, -1, 400000},
                                TSeekRow{1000000, -1, 1000000}, TSeekRow{2500000, 1500000, 1000000}}) {
        const render::TDiscSeek seek = render::DiscClipSeek(row.Start);
        EXPECT_EQ(seek.Seek, row.Seek) << row.Start;
        EXPECT_EQ(seek.Drop, row.Drop) << row.Start;
    }
}

TEST_F(DiscClipTest, ATitleBetweenTwoClipsExportsWithItsPictureAndSound)
{
    REQUIRE_DVD_FOLDER(counterFolder);
    const QString stream = GreenTitleStream();
    ASSERT_FALSE(stream.isEmpty());
    const QString folder =
        dvdfixtures::AuthoredFolder(QStringLiteral("disc-green"), stream, QStringLiteral("0"));
    ASSERT_FALSE(folder.isEmpty());
    const QString red = ColourClip(QStringLiteral("red.mkv"), QStringLiteral("red"), 1);
    const QString blue = ColourClip(QStringLiteral("blue.mkv"), QStringLiteral("blue"), 1);
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty());
    AddClip(red, 1000, false);
    AddClip(TitleSource(folder), 2000, true);
    AddClip(blue, 1000, false);

    auto form = NewForm();
    // The function passed in maps a transition index to its style; here it hands the index back
    // unchanged, as these clips have no transitions.
    ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, [](int32_t Index) { return Index; }));
    ASSERT_TRUE(form->VideoList[1]->isDVD);
    // Both passes: the project's sound first, whose end starts the picture.
    form->StartAudioCreateNew();
    ASSERT_TRUE(RunUntil([&] { return Host.Finished; }, 180000))
        << Host.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    // The form goes before the file is opened, so nothing of the job can still hold or write
    // out.mp4 while it is decoded.
    form.reset();

    const QString out = Dir.file(QStringLiteral("out.mp4"));
    TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(out));
    std::vector<QRgb> centre, edge;
    TBitmap32 frame;
    while (decoder.Decode()) {
        ASSERT_TRUE(decoder.CopyToBitmap(frame));
        // The frame is 320 x 180. A 4:3 picture of that height is 240 wide, which leaves bars of
        // (320 - 240) / 2 = 40 pixels, so x = 10 lies in the left bar while x = 160 is the middle
        // of the picture.
        centre.push_back(frame.Image().pixel(160, 90));
        edge.push_back(frame.Image().pixel(10, 90));
    }
    decoder.CloseFile();
    // 1 s + 2 s + 1 s at 25 frames a second.
    EXPECT_NEAR(int(centre.size()), 100, 1);
    // Guards the fixed indexes below, the highest of which is 87.
    ASSERT_GE(centre.size(), 99u);
    struct TRow {
        // At 25 frames a second red covers frames 0 to 24, the title 25 to 74 and blue 75 to 99.
        // The rows sample inside those spans, away from the joins, so a film one frame short or
        // long still passes.
        size_t Frame;
        QRgb Centre, Edge;
    };
    // The 4:3 title stands pillarboxed in the 16:9 frame.
    for (const TRow &row :
         {TRow{12, qRgb(255, 0, 0), qRgb(255, 0, 0)}, TRow{30, qRgb(0, 128, 0), qRgb(0, 0, 0)},
          TRow{70, qRgb(0, 128, 0), qRgb(0, 0, 0)}, TRow{87, qRgb(0, 0, 255), qRgb(0, 0, 255)}}) {
        for (const auto &[got, want] :
             {std::pair{centre[row.Frame], row.Centre}, std::pair{edge[row.Frame], row.Edge}})
            EXPECT_TRUE(std::abs(qRed(got) - qRed(want)) <= 24 &&
                        std::abs(qGreen(got) - qGreen(want)) <= 24 &&
                        std::abs(qBlue(got) - qBlue(want)) <= 24)
                << "frame " << row.Frame << ": " << qRed(got) << "," << qGreen(got) << "," << qBlue(got);
    }

    // The title's tone at the level it has on the disc, silence around it.
    const double fed = PeakLevels(stream, {{0.0, 2.0}})[0];
    // Without this floor a silent source would match a silent export, and the comparison of levels
    // would prove nothing.
    ASSERT_GT(fed, 0.05);
    // The title sounds from 1 s to 3 s. Each window stays at least 0.1 s clear of the joins, where
    // encoding can smear the tone a little to either side.
    const std::vector<double> peaks = PeakLevels(out, {{0.1, 0.9}, {1.2, 2.8}, {3.2, 3.9}});
    EXPECT_LT(peaks[0], 0.01);
    EXPECT_NEAR(peaks[1], fed, 0.02);
    EXPECT_LT(peaks[2], 0.01);
}

TEST_F(DiscClipTest, TitlesCutLaterStartOnTheirCutsFrameAndKeepTheirLength)
{
    REQUIRE_DVD_FOLDER(counterFolder);
    // The counter title, three chapters, filling a 4:3 frame, twice: from its second second (read
    // from the title's start), then from 2.6 s (sought); both cuts fall inside a group of frames.
    for (const int64_t cut : {1000, 2600}) {
        TVideoItemFile *item = AddClip(TitleSource(counterFolder, 1, 3), 1000, true);
        // At 25 frames a second a cut at 1000 ms is frame 25 of the title and one at 2600 ms is
        // frame 65; these are the counters expected at the start of each clip.
        item->CutBegin = cut;
        item->CutEnd = cut + 1000;
    }
    auto form = NewForm();
    // The size is held in the form's numbers and again as text in the options, and both must
    // change together. A larger 4:3 frame and a high bitrate keep the counter in the picture
    // readable after encoding.
    form->FFrameWidth = 640;
    form->FFrameHeight = 480;
    form->ConvertOO.FrameSize = QStringLiteral("640x480");
    form->ConvertOO.VideoBitrate = 8000000;
    ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, [](int32_t Index) { return Index; }));
    form->StartVideoCreate();
    ASSERT_TRUE(RunUntil([&] { return Host.Finished; }, 120000))
        << Host.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    form.reset();

    TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(Dir.file(QStringLiteral("out.mp4"))));
    std::vector<int> counters;
    TBitmap32 frame;
    while (decoder.Decode()) {
        ASSERT_TRUE(decoder.CopyToBitmap(frame));
        counters.push_back(mediafixtures::ReadCounter(reinterpret_cast<const uint8_t *>(frame.Bits()),
                                                      frame.Width() * 4, frame.Width(), frame.Height()));
    }
    // Each clip's whole second, from its cut's own frame to its end.
    EXPECT_NEAR(int(counters.size()), 50, 1);
    ASSERT_GE(counters.size(), 49u);
    struct TRow {
        size_t Frame;
        int Counter;
    };
    // Each clip gives 25 frames: counters 25 to 49, then 65 to 89. Frames 24 and 25 sit on the two
    // sides of the join, so a clip that starts early, late or runs too long shows up there.
    for (const TRow &row : {TRow{0, 25}, TRow{24, 49}, TRow{25, 65}, TRow{counters.size() - 1, 89}})
        EXPECT_NEAR(counters[row.Frame], row.Counter, 1) << "frame " << row.Frame;
}

TEST_F(DiscClipTest, TheClipByClipSoundJobTakesATitlesOwnSound)
{
    REQUIRE_DVD_FOLDER(counterFolder);
    const QString stream = GreenTitleStream();
    const QString folder =
        dvdfixtures::AuthoredFolder(QStringLiteral("disc-green"), stream, QStringLiteral("0"));
    ASSERT_FALSE(folder.isEmpty());
    // A plain clip at a quarter of full scale, then the title.
    const QString plain = Dir.file(QStringLiteral("plain.mkv"));
    // A constant 0.25 on both channels has a peak of exactly that, whichever stretch is measured,
    // and the PCM track stores it without loss. Any other level in the joined file comes from the
    // sound job.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=32x24:r=5:d=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("aevalsrc=0.25|0.25:s=44100:d=2"), QStringLiteral("-c:v"),
         QStringLiteral("ffv1"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")},
        plain));
    auto form = NewForm();
    form->CheckBoxAudio->SetChecked(false);
    for (const QString &file : {plain, TitleSource(folder)}) {
        // The clip list is built by hand here, not from Doc. Lengths are in microseconds, so
        // 2000000 is 2 s.
        form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
        TVideo &v = *form->VideoList.back();
        v.FileName = file;
        v.isDVD = file != plain;
        v.OrigTimeLength = 2000000;
        v.TimeStart = 0;
        v.TimeLength = 2000000;
        v.Transition.Duration = 0;
    }
    form->StartAudioCreate();
    // The name of the title's piece is already set when StartAudioCreate returns, before any
    // waiting. It is the text of EditPath followed by 1, the title's index in the list.
    const QString piece = form->VideoList[1]->Audio->EndFile;
    EXPECT_TRUE(piece.startsWith(form->EditPath->Text() + QLatin1Char('1')) &&
                piece.endsWith(QLatin1String(".flac")))
        << piece.toStdString();
    // The title's slot is its measured length.
    EXPECT_NEAR(double(form->VideoList[1]->TimeLength), 2000000.0, 100000.0);
    ASSERT_TRUE(RunUntil(
        [&] {
            // The joined file is read only after it has a name and both the converter and the
            // encoder are at rest; a name alone would not show that the file is complete.
            return form->FConverterFinished && !form->JoinedAudioFile.isEmpty() &&
                   !form->FFEncoder->Working();
        },
        60000))
        << Host.Messages.join(QLatin1Char('\n')).toStdString();

    const double fed = PeakLevels(stream, {{0.0, 2.0}})[0];
    const std::vector<double> peaks = PeakLevels(form->JoinedAudioFile, {{0.2, 1.8}, {2.3, 3.7}});
    EXPECT_NEAR(peaks[0], 0.25, 0.02);
    EXPECT_NEAR(peaks[1], fed, 0.02);
}

TEST_F(DiscClipTest, ATitleThatCannotBeReadStopsWithAMessageAndNoFile)
{
    REQUIRE_DVD_FOLDER(counterFolder);
    // A copy of the title whose information files, and their backups, are cut short.
    const QString damaged = Dir.file(QStringLiteral("damaged"));
    ASSERT_TRUE(QDir().mkpath(damaged + QStringLiteral("/VIDEO_TS")));
    for (const QString &name : QDir(counterFolder + QStringLiteral("/VIDEO_TS")).entryList(QDir::Files)) {
        QFile from(counterFolder + QStringLiteral("/VIDEO_TS/") + name);
        QFile to(damaged + QStringLiteral("/VIDEO_TS/") + name);
        ASSERT_TRUE(from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly));
        const QByteArray bytes = from.readAll();
        // Files other than the .VOB ones keep just their first 100 bytes. The picture data stays
        // whole, so the failure has to come from reading the disc's structure.
        to.write(name.endsWith(QLatin1String(".VOB")) ? bytes : bytes.left(100));
    }
    const QString red = ColourClip(QStringLiteral("red.mkv"), QStringLiteral("red"), 1);
    ASSERT_FALSE(red.isEmpty());

    // Three ways to fail: a folder that does not exist, a disc with damaged information files, and
    // title 5 asked of the intact disc.
    for (const QString &source : {TitleSource(Dir.file(QStringLiteral("missing"))), TitleSource(damaged),
                                  TitleSource(counterFolder, 5)}) {
        // Doc and Host live through all three rounds. If Finished stayed true from the round
        // before, RunUntil would return at once and the checks would judge an old result.
        Doc.Clear();
        Host.Messages.clear();
        Host.Finished = false;
        Host.FinishedSuccess = false;
        AddClip(red, 1000, false);
        AddClip(source, 2000, true);
        auto form = NewForm();
        ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, [](int32_t Index) { return Index; }));
        form->StartVideoCreate();
        ASSERT_TRUE(RunUntil([&] { return Host.Finished; }, 60000)) << source.toStdString();
        EXPECT_FALSE(Host.FinishedSuccess) << source.toStdString();
        EXPECT_TRUE(Host.Messages.join(QLatin1Char('\n')).contains(QLatin1String("disc title")))
            << source.toStdString();
        form.reset();
        EXPECT_FALSE(QFileInfo::exists(Dir.file(QStringLiteral("out.mp4")))) << source.toStdString();
    }
}

TEST_F(DiscClipTest, ATitleCutOffPartWayStopsTheJobWithAMessageAndNoFile)
{
    REQUIRE_DVD_FOLDER(counterFolder);
    // A copy of the 5 s title whose picture files lost their second half; its information files
    // still give the whole length.
    const QString damaged = Dir.file(QStringLiteral("damaged"));
    ASSERT_TRUE(QDir().mkpath(damaged + QStringLiteral("/VIDEO_TS")));
    for (const QString &name : QDir(counterFolder + QStringLiteral("/VIDEO_TS")).entryList(QDir::Files)) {
        const QString to = damaged + QStringLiteral("/VIDEO_TS/") + name;
        ASSERT_TRUE(QFile::copy(counterFolder + QStringLiteral("/VIDEO_TS/") + name, to));
        QFile file(to);
        // Just the VTS_ picture files are halved; any other .VOB file and the information files
        // stay whole, so the title still opens and the loss is met while reading.
        if (name.startsWith(QLatin1String("VTS_")) && name.endsWith(QLatin1String(".VOB"))) {
            ASSERT_TRUE(file.resize(file.size() / 2));
        }
    }
    const QString red = ColourClip(QStringLiteral("red.mkv"), QStringLiteral("red"), 1);
    ASSERT_FALSE(red.isEmpty());
    // The damaged title comes first and a good clip follows it. If the early end were taken for
    // the normal end of the title, the job would run on into the red clip and leave a film behind.
    AddClip(TitleSource(damaged, 1, 3), 5000, true);
    AddClip(red, 1000, false);

    auto form = NewForm();
    ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, [](int32_t Index) { return Index; }));
    form->StartVideoCreate();
    ASSERT_TRUE(RunUntil([&] { return Host.Finished; }, 120000));
    EXPECT_FALSE(Host.FinishedSuccess);
    ASSERT_EQ(Host.Messages.size(), 1) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    // The box names the output and the title, and says why.
    EXPECT_TRUE(Host.Messages[0].contains(QStringLiteral("\"damaged|Title=1,")))
        << Host.Messages[0].toStdString();
    EXPECT_TRUE(Host.Messages[0].contains(QStringLiteral("out.mp4"))) << Host.Messages[0].toStdString();
    // These two look at the form itself, so they must come before it is destroyed; the output file
    // is checked after that.
    EXPECT_TRUE(form->StopConvert);
    EXPECT_FALSE(form->FFEncoderMain->Working());
    form.reset();
    EXPECT_FALSE(QFileInfo::exists(Dir.file(QStringLiteral("out.mp4"))));
}

} // namespace
