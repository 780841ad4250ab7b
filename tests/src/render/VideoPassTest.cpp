// The video pass of an export without windows: the sizing and option rules, the transition blend,
// a small project rendered to a file and read back, and set-ups that cannot run.
#include "RenderJobSupport.h"
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/transitions/PSEffects.h"
#include "platform/transitions/StyleSets.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/audio/AudioConverter.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqView.h"
#include "src/media/FFmpegOptions.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/SimploXML.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "src/render/Video.h"
#include "src/render/VideoPassRules.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/tracking/TrackingAPI.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/RunTracking.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>
#include <functional>
#include <future>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

// A rate that is near an NTSC value is turned into the exact fraction over 1001, so 29.97 becomes
// 30000:1001 and a frame lasts 1001/30 = 33.3667 ms. Zero, a word and 5000 are refused through
// Valid rather than replaced by a default rate.
TEST(VideoPassRules, FrameRatesAndSizes)
{
    struct TRateRow {
        const char *Text;
        bool Valid;
        const char *Rate;
        double Duration;
    };
    for (const TRateRow &row :
         {TRateRow{"29.97", true, "30000:1001", 33.36666666666667},
          TRateRow{"23.976", true, "24000:1001", 41.70833333},
          TRateRow{"59.94", true, "60000:1001", 16.68333333}, TRateRow{"25", true, "25:1", 40.0},
          TRateRow{"0", false, "", 0}, TRateRow{"fast", false, "", 0}, TRateRow{"5000", false, "", 0}}) {
        const render::TFrameRate rate = render::FrameRateOf(QString::fromLatin1(row.Text));
        EXPECT_EQ(rate.Valid, row.Valid) << row.Text;
        // Refused rows stop here because their Rate and Duration columns hold nothing to compare.
        if (!row.Valid)
            continue;
        EXPECT_EQ(rate.Text, QLatin1String(row.Rate)) << row.Text;
        // The table writes the durations in ms with as few as eight decimals, so they are compared
        // with a tolerance and not for equality.
        EXPECT_NEAR(rate.FrameDuration, row.Duration, 1e-6) << row.Text;
    }
    // The same rate has two spellings: a colon in TFrameRate::Text and a slash in the text of the
    // option. Mixing them up would go unnoticed in the checks above, which read Text alone.
    EXPECT_EQ(render::FrameRateOption(render::FrameRateOf(QStringLiteral("29.97"))),
              QStringLiteral("30000/1001"));

    struct TSizeRow {
        const char *Text;
        bool Valid;
        int32_t W, H;
    };
    // A width that is no multiple of 8 goes up to the next one, and in these rows the height grows
    // by 2 with it: 1366 becomes 171 * 8 = 1368 and 768 becomes 770. Empty text counts as 640x480,
    // while a zero side or one of 100000 is refused.
    for (const TSizeRow &row : {TSizeRow{"1280x720", true, 1280, 720}, TSizeRow{"1366x768", true, 1368, 770},
                                TSizeRow{"854x480", true, 856, 482}, TSizeRow{"640x480", true, 640, 480},
                                TSizeRow{"", true, 640, 480}, TSizeRow{"0x480", false, 0, 0},
                                TSizeRow{"100000x720", false, 0, 0}}) {
        const render::TFrameSize size = render::ComposedFrameSize(QString::fromLatin1(row.Text));
        EXPECT_EQ(size.Valid, row.Valid) << row.Text;
        if (row.Valid) {
            EXPECT_EQ(TPoint(size.Width, size.Height), TPoint(row.W, row.H)) << row.Text;
        }
    }
    // The encoded size is not the composed one: 854x480 is composed as 856x482 but leaves the
    // encoder as 854x480 again.
    EXPECT_EQ(render::EncodedFrameSize(QStringLiteral("854x480"), QStringLiteral("libx264")),
              TPoint(854, 480));
    EXPECT_EQ(render::EncodedFrameSize(QStringLiteral("854x480"), QStringLiteral("mpeg4")), TPoint(854, 480));
    // For mjpeg the width comes down to a multiple of 4: 854 = 4 * 213 + 2, which gives 852.
    EXPECT_EQ(render::EncodedFrameSize(QStringLiteral("854x480"), QStringLiteral("mjpeg")), TPoint(852, 480));
}

TEST(VideoPassRules, CodecsHardwareEncodersAndOptionText)
{
    // Software says that no vendor is left to use. It is kept apart from Used because a codec
    // without a hardware form keeps its name even while a vendor is usable.
    struct TRow {
        render::TGpuChoice Gpu;
        const char *Codec;
        const char *Used;
        bool Software;
    };
    render::TGpuChoice nvidia;
    nvidia.Nvidia = true;
    // The choices are built on copies of one another, so a later one keeps the flags and error
    // counts of the one it started from. allFailed, for example, still has both cards switched on
    // and is ruled out by its two errors on each.
    render::TGpuChoice nvidiaFailedAmd = nvidia;
    nvidiaFailedAmd.NvidiaErrors = 2;
    nvidiaFailedAmd.Amd = true;
    render::TGpuChoice allFailed = nvidiaFailedAmd;
    allFailed.AmdErrors = 2;
    render::TGpuChoice intel;
    intel.Intel = true;
    render::TGpuChoice off = nvidia;
    // Off is set on a copy that still names an error-free NVidia card, which shows that the switch
    // outranks the card.
    off.Off = true;
    // Two errors rule a vendor out and the next one that is switched on takes over: libx264 goes
    // from h264_nvenc to h264_amf and, with AMD at two errors as well, back to plain libx264.
    // mpeg4 stays mpeg4 although NVidia is usable.
    for (const TRow &row :
         {TRow{nvidia, "libx264", "h264_nvenc", false}, TRow{nvidiaFailedAmd, "libx264", "h264_amf", false},
          TRow{allFailed, "libx264", "libx264", true}, TRow{intel, "mjpeg", "mjpeg_qsv", false},
          TRow{intel, "libx265", "hevc_qsv", false}, TRow{nvidia, "mpeg4", "mpeg4", false},
          TRow{off, "libx264", "libx264", true}}) {
        const render::TGpuVendor vendor = render::UsableGpuVendor(row.Gpu);
        EXPECT_EQ(vendor == render::gvNone, row.Software) << row.Used;
        EXPECT_EQ(render::HardwareCodec(QLatin1String(row.Codec), vendor), QLatin1String(row.Used));
    }

    // The texts are compared to the letter, double blanks included, since each part of the tail
    // brings its own surrounding blanks.
    EXPECT_EQ(render::VideoOptionTail(QStringLiteral("libx264"), false, 6),
              QStringLiteral(" -pix_fmt yuv420p "));
    EXPECT_EQ(render::VideoOptionTail(QStringLiteral("libx265"), true, 6),
              QStringLiteral(" -pix_fmt yuv420p  -tag:v hvc1  -threads 6"));
    // mpeg4 gets an empty tail with the very flag and count that give libx265 its tag and thread
    // options.
    EXPECT_EQ(render::VideoOptionTail(QStringLiteral("mpeg4"), true, 6), QString());

    // An old preset name is split into a real codec and a tag. The option the mapping adds goes in
    // front of those already there, separated by CR LF, so the preset's own g=12 is kept.
    TOldOutputOptions divx;
    divx.VideoCodec = QStringLiteral("divx");
    divx.ExtOptions = QStringLiteral("g=12");
    render::MapPresetCodec(divx);
    EXPECT_EQ(divx.VideoCodec, QStringLiteral("mpeg4"));
    EXPECT_EQ(divx.VideoTag, QStringLiteral("DIVX"));
    EXPECT_EQ(divx.ExtOptions, QStringLiteral("vstrict=unofficial\r\ng=12"));
    // x264 is mapped to the format name h264, and the choice of encoder moves into the preset
    // name.
    TOldOutputOptions x264;
    x264.VideoCodec = QStringLiteral("x264");
    render::MapPresetCodec(x264);
    EXPECT_EQ(x264.VideoCodec, QStringLiteral("h264"));
    EXPECT_EQ(x264.VideoPreset, QStringLiteral("libx264-default"));
}

// ClipDecodeSize is given the clip, the source size, the frame size and the project's aspect, and
// also writes to canvas. The second half checks the order of the filter chain, where a changed
// order would change the picture.
TEST(VideoPassRules, ClipDecodeSizesAndFilterChains)
{
    TVideo fit(nullptr);
    fit.TypeItem = 1;
    fit.PositionInfo.Tp = 1;
    // An output argument shared by the calls below; its value is checked after the filled clip
    // alone.
    TPoint canvas{0, 0};
    // A fitted clip: the full width or height of the frame, the width a multiple of 8.
    EXPECT_EQ(render::ClipDecodeSize(fit, TPoint(1920, 1080), 1280, 720, TPoint(16, 9), canvas),
              TPoint(1280, 720));
    // 1440x1080 is 4:3, so the height of the frame limits it: 720 * 4 / 3 = 960, which already is
    // a multiple of 8.
    EXPECT_EQ(render::ClipDecodeSize(fit, TPoint(1440, 1080), 1280, 720, TPoint(16, 9), canvas),
              TPoint(960, 720));
    // A still drawn by a frame input takes the frame.
    TVideo still(nullptr);
    still.TypeItem = 2;
    still.PositionInfo.Tp = 2;
    // The source size of -1 by -1 has no influence here: the result is the frame's own 1280x720.
    EXPECT_EQ(render::ClipDecodeSize(still, TPoint(-1, -1), 1280, 720, TPoint(16, 9), canvas),
              TPoint(1280, 720));
    // A filled 4:3 clip covers the 16:9 frame; its canvas is the project's aspect at its height.
    TVideo fill(nullptr);
    fill.TypeItem = 1;
    fill.PositionInfo.Tp = 0;
    // Covering the frame means matching its width and letting the height run over: 1280 * 3 / 4 =
    // 960, which is 240 lines more than the frame shows.
    EXPECT_EQ(render::ClipDecodeSize(fill, TPoint(1440, 1080), 1280, 720, TPoint(16, 9), canvas),
              TPoint(1280, 960));
    // The width follows from the source height of 1080 and the 16:9 project: 1080 * 16 / 9 = 1920.
    EXPECT_EQ(canvas, TPoint(1920, 1080));
    // A stored display aspect measures the picture; a turned clip exchanges its sides.
    EXPECT_EQ(render::ClipShownSize(720, 576, 0, TFloatPoint{16, 9}), TPoint(720, 405));
    // An aspect of 1:1 does not make the picture square. The sides stay as measured, and the
    // quarter turn alone exchanges them.
    EXPECT_EQ(render::ClipShownSize(1920, 1080, 90, TFloatPoint{1, 1}), TPoint(1080, 1920));

    // Set changes a fresh video clip into the case of the row, and Text is the whole chain
    // expected for it.
    struct TRow {
        const char *Case;
        std::function<void(TVideo &)> Set;
        bool Deinterlace;
        const char *Text;
    };
    for (const TRow &row : {
             TRow{"plain video", [](TVideo &) {}, false, "eq=1:0:1, hue=b=0:s=1:H=0"},
             TRow{"turned, contrast, speed",
                  [](TVideo &V) {
                      // The numbers are converted on the way into the text: contrast 10 becomes 1
                      // + 10/100 = 1.1, and double speed becomes a factor of 1/2 on the time
                      // stamps. A quarter turn also exchanges the output sides (ow=ih, oh=iw),
                      // which the 45 degree row does not do.
                      V.AngleRotate = 90;
                      V.UpdateVideo.Contrast = 10;
                      V.FSpeedVideo = 2;
                  },
                  false, "setpts=0.5*PTS, eq=1.1:0:1, hue=b=0:s=1:H=0, rotate=PI/2:ow=ih:oh=iw"},
             TRow{"odd angle", [](TVideo &V) { V.AngleRotate = 45; }, false,
                  "eq=1:0:1, hue=b=0:s=1:H=0, rotate=45/180*PI:ow=iw:oh=ih"},
             TRow{"still with flips",
                  [](TVideo &V) {
                      // A still gets neither the eq nor the hue part that a plain video carries
                      // even with neutral values, so the flips are all that is left.
                      V.isVideo = false;
                      V.HFlip = true;
                      V.VFlip = true;
                  },
                  false, "hflip, vflip"},
             TRow{"stabilised, deinterlaced, cropped",
                  [](TVideo &V) {
                      V.FVideoStabFilter = 1;
                      V.CropInfo.FApply = true;
                      // The picture is scaled to SrcSize before it is cropped, because the crop
                      // rectangle is measured in that size. With the two steps exchanged, 300x200
                      // at 10,20 would cut out another part of the picture.
                      V.CropInfo.SrcSize = TPoint(640, 480);
                      V.CropInfo.X = 10;
                      V.CropInfo.Y = 20;
                      V.CropInfo.W = 300;
                      V.CropInfo.H = 200;
                  },
                  true, " yadif,  deshake, eq=1:0:1, hue=b=0:s=1:H=0, scale=640:480, crop=300:200:10:20"},
         }) {
        // A new clip for each row keeps one row's settings out of the next. Set runs after the
        // defaults so that a row can override them, as the still does with isVideo.
        TVideo video(nullptr);
        video.TypeItem = 1;
        video.isVideo = true;
        row.Set(video);
        EXPECT_EQ(render::ClipFilterText(video, row.Deinterlace), QLatin1String(row.Text)) << row.Case;
    }
}

// Fixture for tests that run a real job. Dir, Doc, TimeLine and Host come from the base: the
// helpers put media files into Dir and items into Doc, FillProjectClipList copies the project into
// the form's list, and Host collects the messages and the result of the job.
class VideoPassTest : public renderjob::ProjectTest
{
protected:
    // An empty result means that the clip could not be made, so callers check for it before they
    // build the project.
    QString ColourClip(const QString &Name, const QString &Colour, int Seconds)
    {
        return renderjob::ColourClip(Dir.file(Name), Colour, Seconds);
    }

    QString Picture(const QString &Name, QRgb Colour)
    {
        // 160x90 has the 16:9 shape of the frames these tests render. QImage picks the format from
        // the suffix, so Name needs one that Qt can write.
        QImage image(160, 90, QImage::Format_ARGB32);
        image.fill(Colour);
        const QString path = Dir.file(Name);
        // A failed save marks the test as failed but still returns the path, since an ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    TVideoItemFile *AddClip(const QString &File, int64_t Ms)
    {
        // The item shows its file from the start to Ms, with square pixels in a 16:9 picture. The
        // pointer is returned after the item has joined the project so that callers can set its
        // transition or filter, which has to happen before FillProjectClipList.
        auto *item = new TVideoItemFile;
        item->VideoFile = File;
        item->Duration = Ms;
        item->CutBegin = 0;
        item->CutEnd = Ms;
        item->PARInfo = {1, 1};
        item->DARInfo = {16, 9};
        Doc.AddItem(item, true);
        return item;
    }

    std::unique_ptr<TfrmMain> NewForm(const QString &FrameSize)
    {
        // The job writes to out.mp4 in the test's folder, which is the name the tests use when
        // they read the film back.
        return renderjob::NewMpeg4Form(Host, FrameSize, Dir.file(QStringLiteral("out.mp4")));
    }

    // A 4 s red clip whose file lost its second half (the header still gives its whole length), then
    // a 1 s green one, in a new job; the cut file's name in CutFile. Null when the clips cannot be made.
    std::unique_ptr<TfrmMain> CutOffClipJob(QString &CutFile)
    {
        CutFile = ColourClip(QStringLiteral("cut.mkv"), QStringLiteral("red"), 4);
        const QString green = ColourClip(QStringLiteral("green.mkv"), QStringLiteral("lime"), 1);
        QFile file(CutFile);
        // The names are tested first, so resize is not reached for a clip that was not made.
        // Halving the file leaves its beginning whole: the job can open the clip and runs out of
        // data part way.
        if (CutFile.isEmpty() || green.isEmpty() || !file.resize(file.size() / 2))
            return nullptr;
        // Without transitions the two clips do not overlap, so the decoder of the first is the one
        // that meets the early end.
        AddClip(CutFile, 4000)->Transition.Duration = 0;
        AddClip(green, 1000)->Transition.Duration = 0;
        auto form = NewForm(QStringLiteral("320x180"));
        if (!FillProjectClipList(*form, Doc, TimeLine, {}))
            return nullptr;
        return form;
    }

    static bool RunUntil(const std::function<bool()> &Done, int TimeoutMs)
    {
        return renderjob::RunUntil(Done, TimeoutMs);
    }

    // A white picture over the whole 640 x 360 page of the project's layers, shown from Begin to End
    // (ms) and faded in over its first second.
    void AddWhiteLayer(int64_t Begin, int64_t End)
    {
        // The comma expression runs the registration once per process, on the first call, however
        // many tests add a layer.
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        // The id links the picture on the page with the track that times it. The track itself
        // takes id + 100, so the two numbers differ.
        constexpr int64_t id = 21;
        const QString white = Picture(QStringLiteral("white.png"), 0xFFFFFFFF);
        TVyqPtr<TVyqView> view(VyqCreate<TVyqView>(nullptr));
        view->Format()->SetSize({640, 360});
        view->Empty();
        // The page is fetched after Empty(), so the pointer belongs to the page that will be
        // saved.
        auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
        auto *picture = VyqCreate<TVyqLayerPicture>(page->Layers());
        picture->SetID(id);
        picture->Image()->LoadImageEn(white, false);
        picture->SetLocation({0, 0, 640, 360});
        QString text;
        // ASSERT in a helper leaves the helper and not the test: after a failure here the caller
        // goes on without the layer.
        ASSERT_TRUE(view->SaveToString(text));
        Doc.SetRatio(16, 9);
        Host.FPageSize = {640, 360};
        // The saved view is escaped before the project stores it, so the plain text from
        // SaveToString must not be passed on directly.
        Doc.SetLayersData(EscapeTemplateText(text));
        auto *track = new TLayerTrack(TimeLine.LayersList());
        track->CutBegin = Begin;
        track->CutEnd = End;
        track->SetID(id + 100);
        track->AddVyqLayer(id, nullptr);
        TimeLine.LayersList()->AddLayer(track, false);
        // The record exists once AddVyqLayer has run; the reference changes it in place. With 1000
        // ms of arrival the layer is about half opaque 500 ms after Begin, which the project test
        // measures.
        TVyqRec &rec = *track->GetVyqRecFromIndex(0);
        rec.AnimationIn = {atArrival};
        rec.AnimTimeIn = 1000;
    }

    // The usage-tracking logs written into Folder (UTF-16), one after the other.
    static QString TrackingLog(const QString &Folder)
    {
        QString log;
        // Folder has to end in a slash, because the file name is simply appended to it. A file
        // that cannot be opened is left out of the result.
        for (const QString &name : QDir(Folder).entryList(QDir::Files)) {
            QFile file(Folder + name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            // The length is counted in 16-bit units, so the byte count is halved; an odd last byte
            // would be dropped.
            log +=
                QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        }
        return log;
    }

    // The style number of a plain cross-fade.
    static int32_t CrossFadeStyle()
    {
        // The style is found by its procedure and not by a fixed number, so the tests survive a
        // reordered table. The search starts at 1, which leaves 0 free to mean not found, and ends
        // before the mask styles.
        for (int32_t n = 1; n < PSFirstMaskStyle; ++n)
            if (PSEffects[size_t(n)].Proc == &pstrans::CrossFade)
                return n;
        return 0;
    }
};

TEST_F(VideoPassTest, TransitionBlendRunsFromTheOutgoingToTheIncomingFrame)
{
    auto form = NewForm(QStringLiteral("8x8"));
    // The size and the bitmaps are set by hand because StartVideoCreate is not called: the blend
    // is tested alone, without a decoder or an encoder.
    form->FFrameWidth = 8;
    form->FFrameHeight = 8;
    form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
    form->VideoList[0]->Transition.Index = CrossFadeStyle();
    // CrossFadeStyle returns 0 when the table has no such entry, and the blend would then be
    // tested with the wrong style.
    ASSERT_GT(form->VideoList[0]->Transition.Index, 0);
    for (TBitmap *b : {form->FSource.get(), form->FDestination.get()}) {
        b->SetPixelFormat(pf32bit);
        b->SetSize(8, 8);
    }
    // The incoming frame is filled once, the outgoing one before every blend. The blend overwrites
    // FSource, so a second blend without a refill would start from the first one's result.
    form->FDestination->Image().fill(0xFF0000FF);
    struct TRow {
        double Progress;
        int Red, Blue;
    };
    // Progress 0 has to give the pure outgoing red, 1 the pure incoming blue, and 0.5 about 255 /
    // 2 = 128 of both. The tolerance of 3 leaves room for rounding.
    for (const TRow &row : {TRow{0, 255, 0}, TRow{1, 0, 255}, TRow{0.5, 128, 128}}) {
        // The blend is drawn over the outgoing frame, which the compositor fills for every frame.
        form->FSource->Image().fill(0xFFFF0000);
        form->GenerateTransition(row.Progress);
        const QRgb p = form->FSource->Image().pixel(4, 4);
        EXPECT_NEAR(qRed(p), row.Red, 3) << row.Progress;
        EXPECT_NEAR(qBlue(p), row.Blue, 3) << row.Progress;
    }
}

TEST_F(VideoPassTest, ProjectRendersWithItsTransitionPanZoomStillAndLayer)
{
    const QString red = ColourClip(QStringLiteral("red.mkv"), QStringLiteral("red"), 2);
    const QString blue = ColourClip(QStringLiteral("blue.mkv"), QStringLiteral("blue"), 2);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    TVideoItemFile *first = AddClip(red, 2000);
    // The transition belongs to the outgoing clip and shortens the film: blue starts 1000 ms
    // before red ends.
    first->Transition.Index = CrossFadeStyle();
    first->Transition.Duration = 1000;
    AddClip(blue, 2000)->Transition.Duration = 0;
    auto *photo = new TVideoItemPhoto;
    // One flat colour keeps the centre pixel green wherever the pan and zoom is, so this test
    // shows that the move runs without spoiling the picture, not its exact path.
    photo->PhotoFile = Picture(QStringLiteral("green.png"), 0xFF00FF00);
    photo->PhotoSize = {160, 90};
    photo->OrigSize = {160, 90};
    photo->Duration = 1000;
    photo->Transition.Duration = 0;
    photo->PanZoomInfo.Apply = true;
    // The rectangles are fractions of the picture: the view goes from the whole of it to the
    // middle half of each side.
    photo->PanZoomInfo.RectBgn = TFloatRect{0, 0, 1, 1};
    photo->PanZoomInfo.RectEnd = TFloatRect{0.25f, 0.25f, 0.75f, 0.75f};
    photo->PanZoomInfo.TimeBgn = -1;
    Doc.AddItem(photo, true);

    AddWhiteLayer(2000, 3000);

    auto form = NewForm(QStringLiteral("320x180"));
    ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, [](int32_t Index) { return Index; }));
    form->StartVideoCreate();
    // The job works through events, so the test has to keep the loop running until the host is
    // told the end. On a timeout the collected messages are printed.
    ASSERT_TRUE(RunUntil([&] { return Host.Finished; }, 120000))
        << Host.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    // The crossfade window of the first clip; the second runs into the still with a cut.
    ASSERT_EQ(form->FFadePositions.size(), 2u);
    // The positions are in microseconds: the window opens at 2000 - 1000 ms and closes with the
    // end of the red clip.
    EXPECT_EQ(form->FFadePositions[0].StartTime, 1000000);
    EXPECT_EQ(form->FFadePositions[0].EndTime, 2000000);
    form.reset();

    TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(Dir.file(QStringLiteral("out.mp4"))));
    TVideoStreamInfo info;
    ASSERT_TRUE(decoder.GetFirstVideoStreamInfo(info));
    EXPECT_EQ(TPoint(info.Width, info.Height), TPoint(320, 180));
    // 2 s + 2 s - 1 s of transition + 1 s of still, at 25 frames a second.
    std::vector<QRgb> centre;
    TBitmap32 frame;
    // One pixel per frame is enough, as the sources are flat colours and the layer covers the
    // whole page. (160, 90) is the centre of the 320x180 frame.
    while (decoder.Decode()) {
        ASSERT_TRUE(decoder.CopyToBitmap(frame));
        centre.push_back(frame.Image().pixel(160, 90));
    }
    EXPECT_NEAR(int(centre.size()), 100, 1);
    // The rows below index up to frame 90, so a short film has to end the test here and not read
    // past the vector.
    ASSERT_GE(centre.size(), 99u);
    struct TRow {
        size_t Frame;
        int RedMin, RedMax, GreenMin, GreenMax, BlueMin, BlueMax;
    };
    // Frame n is shown at n * 40 ms. Frame 37 is at 1.48 s, about half way through the transition.
    // Frame 55 is at 2.2 s, so the white layer is 20 % in and adds 0.2 * 255 = 51 to red and
    // green; frame 62 at 2.48 s gives about 122. The ranges leave room for lossy compression.
    for (const TRow &row : {TRow{10, 230, 255, 0, 25, 0, 25},       // the first clip
                            TRow{37, 100, 160, 0, 25, 100, 160},    // mid-transition: both
                            TRow{55, 30, 75, 30, 75, 230, 255},     // the second clip, the layer fading in
                            TRow{62, 100, 155, 100, 155, 230, 255}, // the layer half way in
                            TRow{74, 230, 255, 230, 255, 240, 255}, // the layer almost whole
                            TRow{90, 0, 25, 230, 255, 0, 25}}) {    // the still
        const QRgb p = centre[row.Frame];
        EXPECT_TRUE(qRed(p) >= row.RedMin && qRed(p) <= row.RedMax && qGreen(p) >= row.GreenMin &&
                    qGreen(p) <= row.GreenMax && qBlue(p) >= row.BlueMin && qBlue(p) <= row.BlueMax)
            << "frame " << row.Frame << ": " << qRed(p) << "," << qGreen(p) << "," << qBlue(p);
    }
    // The transition moves from one clip to the other over its frames.
    EXPECT_GT(qRed(centre[30]), qRed(centre[45]));
    EXPECT_LT(qBlue(centre[30]), qBlue(centre[45]));
}

TEST_F(VideoPassTest, GifTitleAndMaskTransitionClipsRenderIntoTheFile)
{
    // A looping GIF of 0.4 s red and 0.4 s blue.
    const QString gif = Dir.file(QStringLiteral("loop.gif"));
    // Four pictures of each colour at 10 a second make a round of 0.8 s, and -loop 0 repeats it
    // without end.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=red:s=160x90:r=10:d=0.4"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("color=c=blue:s=160x90:r=10:d=0.4"),
         QStringLiteral("-filter_complex"), QStringLiteral("[0][1]concat=n=2:v=1"), QStringLiteral("-loop"),
         QStringLiteral("0")},
        gif));
    const QString red = ColourClip(QStringLiteral("red.mkv"), QStringLiteral("red"), 2);
    const QString blue = ColourClip(QStringLiteral("blue.mkv"), QStringLiteral("blue"), 2);
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty());
    Doc.SetRatio(16, 9);

    // The GIF goes in as a photo item and lasts 1000 ms, longer than its round of 0.8 s, so the
    // last 0.2 s have to come from a second round.
    auto *photo = new TVideoItemPhoto;
    photo->PhotoFile = gif;
    photo->PhotoSize = {160, 90};
    photo->OrigSize = {160, 90};
    photo->Duration = 1000;
    photo->Transition.Duration = 0;
    Doc.AddItem(photo, true);

    // A red page with a green rectangle over its centre for the first 500 ms of the title.
    TVyqProjectView control(nullptr);
    TVyqView *view = control.View();
    view->Format()->SetSize({320, 180});
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    page->Fill()->SetSolid(0xFFFF0000u);
    auto *rect = VyqCreate<TVyqLayerShapeRect>(page->Layers());
    rect->SetLocation({80, 45, 240, 135});
    rect->Fill()->SetSolid(0xFF00FF00u);
    // This ID has to equal the one written under Layer_0 below, as it ties the times to the
    // rectangle.
    rect->SetID(7);
    TDataXML xml;
    TElementDocXML *root = xml.AddElementXML(QStringLiteral("UserDataLayers"), nullptr);
    xml.WriteInteger(root, QStringLiteral("TotalDuration"), 1000);
    xml.WriteInteger(root, QStringLiteral("LayersCount"), 1);
    TElementDocXML *layer = xml.AddElementXML(QStringLiteral("Layer_0"), root);
    xml.WriteInteger(layer, QStringLiteral("ID"), 7);
    xml.WriteInteger(layer, QStringLiteral("CutBegin"), 0);
    // The rectangle ends at 500 of the title's 1000 ms, so a title drawn once as a still picture
    // would fail one of the two centre checks.
    xml.WriteInteger(layer, QStringLiteral("CutEnd"), 500);
    // The times travel inside the view, so they have to be set before SaveToString writes it into
    // the title.
    view->SetUserData(xml.SimploXML()->AsString(false));
    auto *title = new TVideoItemTitles;
    ASSERT_TRUE(view->SaveToString(title->LayersData));
    title->TitleSize = {320, 180};
    // Nothing marks the title as animated: the export finds the timed layers itself.
    title->Duration = 1000;
    title->PositionInfo.Tp = 1;
    title->Transition.Duration = 0;
    Doc.AddItem(title, true);

    // Red into blue through a mask over their last and first second.
    constexpr int32_t MaskStyle = 181;
    // Style 181 must lie in the range of the mask styles; otherwise the test would pass or fail on
    // another kind of transition.
    ASSERT_GE(MaskStyle, PSFirstMaskStyle);
    ASSERT_LT(MaskStyle, PSFirstMaskStyle + PSMaskStyleCount);
    TVideoItemFile *first = AddClip(red, 2000);
    first->Transition.Duration = 1000;
    first->Transition.Index = MaskStyle;
    AddClip(blue, 2000)->Transition.Duration = 0;

    auto form = NewForm(QStringLiteral("320x180"));
    ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, [](int32_t Index) { return Index; }));
    form->StartVideoCreate();
    ASSERT_TRUE(RunUntil([&] { return Host.Finished; }, 120000))
        << Host.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    form.reset();

    TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(Dir.file(QStringLiteral("out.mp4"))));
    std::vector<QImage> frames;
    TBitmap32 frame;
    while (decoder.Decode()) {
        ASSERT_TRUE(decoder.CopyToBitmap(frame));
        // The bitmap is filled again by the next decode, so the picture is copied before it is
        // kept.
        frames.push_back(frame.Image().copy());
    }
    // 1 s of GIF, 1 s of title, 2 s + 2 s - 1 s of clips, at 25 frames a second.
    EXPECT_NEAR(int(frames.size()), 125, 1);
    ASSERT_GE(frames.size(), 124u);
    enum TColour { cRed, cGreen, cBlue, cOther };
    // A colour counts when its channel is above 200 and the others are below 60. That accepts the
    // small shifts of compression, while a blend of two clips falls into cOther.
    const auto colour = [](QRgb P) {
        if (qRed(P) > 200 && qGreen(P) < 60 && qBlue(P) < 60)
            return cRed;
        if (qGreen(P) > 200 && qRed(P) < 60 && qBlue(P) < 60)
            return cGreen;
        if (qBlue(P) > 200 && qRed(P) < 60 && qGreen(P) < 60)
            return cBlue;
        return cOther;
    };
    struct TRow {
        const char *Case;
        size_t Frame;
        int X, Y;
        TColour Expect;
    };
    // At 40 ms a frame the GIF fills frames 0 to 24, the title 25 to 49 and the clips start at 50.
    // Frame 22 is at 0.88 s, which is 0.08 s into the second round and red again. Frames 30 and 45
    // are 0.2 s and 0.8 s into the title, on either side of the rectangle's end. The transition
    // runs from 75 to 100.
    for (const TRow &row :
         {TRow{"GIF, first picture", 5, 160, 90, cRed}, TRow{"GIF, second picture", 15, 160, 90, cBlue},
          TRow{"GIF, looped", 22, 160, 90, cRed}, TRow{"title, rectangle shown", 30, 160, 90, cGreen},
          TRow{"title, page", 30, 20, 20, cRed}, TRow{"title, rectangle gone", 45, 160, 90, cRed},
          TRow{"before the transition", 60, 160, 90, cRed},
          TRow{"after the transition", 110, 160, 90, cBlue}})
        EXPECT_EQ(colour(frames[row.Frame].pixel(row.X, row.Y)), row.Expect) << row.Case;

    // Half way through the mask, part of the picture is already the incoming clip's.
    const QImage &middle = frames[87];
    // Every fourth pixel in both directions gives 80 * 45 = 3600 samples, and each clip has to
    // hold more than 360 of them in its pure colour. A plain cross-fade would fail here, since its
    // blended pixels count as neither.
    int reds = 0, blues = 0;
    for (int y = 0; y < middle.height(); y += 4)
        for (int x = 0; x < middle.width(); x += 4) {
            const TColour c = colour(middle.pixel(x, y));
            reds += c == cRed;
            blues += c == cBlue;
        }
    const int samples = (middle.width() / 4) * (middle.height() / 4);
    EXPECT_GT(reds, samples / 10) << reds << " red of " << samples;
    EXPECT_GT(blues, samples / 10) << blues << " blue of " << samples;
}

TEST_F(VideoPassTest, StopInThePassEndsEveryWorkerAndLeavesNoFile)
{
    const QString red = ColourClip(QStringLiteral("red.mkv"), QStringLiteral("red"), 4);
    ASSERT_FALSE(red.isEmpty());
    AddClip(red, 4000)->Transition.Duration = 0;
    auto *photo = new TVideoItemPhoto;
    photo->PhotoFile = Picture(QStringLiteral("green.png"), 0xFF00FF00);
    photo->Duration = 2000;
    photo->Transition.Duration = 0;
    Doc.AddItem(photo, true);
    // The count is taken before the form exists, so it is the level to which the process must
    // return once the form has gone.
    const int threads = testsupport::ThreadCount();
    auto form = NewForm(QStringLiteral("320x180"));
    ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, {}));
    form->StartVideoCreate();
    // Stopped once the first clip plays and the still's decoder has started ahead of it.
    ASSERT_TRUE(RunUntil([&] { return form->ProgressVideo > 0 || form->NumberActiv > 0; }, 60000));
    // The checks follow without running the event loop, so the stop has to finish its work before
    // it returns: no encoder working and the partial file removed.
    form->ButtonStopClick(nullptr);
    EXPECT_TRUE(form->StopConvert);
    EXPECT_FALSE(form->FFEncoderMain->Working());
    for (const auto &video : form->VideoList)
        EXPECT_FALSE(video->EncoderNew->Working());
    EXPECT_FALSE(QFile::exists(form->EndFileName));
    // The condition is never true, so this simply runs the event loop for 300 ms. A late end event
    // would show up here as a finished job.
    RunUntil([] { return false; }, 300);
    EXPECT_FALSE(Host.Finished);
    // The form's own workers (render and filter threads) go with it.
    form.reset();
    // Threads may take a moment to disappear from the process after their owner has gone, hence
    // the wait instead of one comparison.
    EXPECT_TRUE(RunUntil([&] { return testsupport::ThreadCount() <= threads; }, 10000))
        << testsupport::ThreadCount() << " threads, " << threads << " before";
}

// The expected counts hold on a machine where h264_nvenc cannot start: each failed start is
// counted and the job restarts by itself until the card is given up.
TEST_F(VideoPassTest, HardwareEncoderFailuresFallBackToSoftwareOnceTheUserAgrees)
{
    const QString red = ColourClip(QStringLiteral("red.mkv"), QStringLiteral("red"), 1);
    ASSERT_FALSE(red.isEmpty());
    AddClip(red, 1000)->Transition.Duration = 0;
    // ProgramOptions is shared by the whole process. The destructor puts it back even when an
    // ASSERT leaves the test early, so the cards set here do not reach other tests.
    struct TRestore {
        TProgramOptions Saved = ProgramOptions;
        ~TRestore() { ProgramOptions = Saved; }
    } restore;
    ProgramOptions.GPU_Nvidia = true;
    ProgramOptions.GPU_Amd = false;
    ProgramOptions.GPU_Intel = false;
    // The usage events go to a log of this run only; the user has switched tracking on.
    const QString logs = Dir.file(QStringLiteral("logs/"));
    testsupport::RunTracking tracking(logs);
    ASSERT_TRUE(tracking.Started());
    auto form = NewForm(QStringLiteral("320x180"));
    // The form comes with mpeg4, which has no hardware form, so the codec has to be one that the
    // card would take over.
    form->ConvertOO.VideoCodec = QStringLiteral("libx264");
    ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, {}));
    form->StartVideoCreate();
    // StartVideoCreate sets the name at once; once the processor has taken over it is empty, as
    // checked below.
    EXPECT_EQ(form->FTrackingVideoCodec, QStringLiteral("h264_nvenc"));
    ASSERT_TRUE(RunUntil([&] { return Host.Finished; }, 120000))
        << Host.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Host.FinishedSuccess);
    // Two tries with the card, the question answered Yes, then the processor.
    EXPECT_EQ(form->GPU_Nvidia_Error_Count, 2);
    EXPECT_TRUE(form->FGPUConvOff);
    EXPECT_TRUE(form->FTrackingVideoCodec.isEmpty());
    // The two failed tries together lead to one question; the first try is repeated without a word
    // to the user.
    ASSERT_EQ(Host.Messages.size(), 1);
    EXPECT_TRUE(Host.Messages[0].startsWith(
        QStringLiteral("Процесс сохранения видео приостановлен из-за ошибки.\r\n")));
    EXPECT_TRUE(Host.Messages[0].endsWith(
        QStringLiteral("Продолжить сохранение с отключенным аппаратным ускорением?")));
    // The event names the encoder that failed and the card.
    ASSERT_TRUE(tracking.FinalSDK());
    const QString log = TrackingLog(logs);
    const qsizetype event = log.indexOf(QStringLiteral("BugExpGPU"));
    ASSERT_GE(event, 0) << log.toStdString();
    // The search is limited to 200 characters from the event's name, so that text of other events
    // further on cannot satisfy the check.
    const QString entry = log.mid(event, 200);
    EXPECT_TRUE(entry.contains(QStringLiteral("h264_nvenc")) && entry.contains(QStringLiteral("NVidia")))
        << entry.toStdString();
    TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(form->EndFileName));
    TVideoStreamInfo info;
    ASSERT_TRUE(decoder.GetFirstVideoStreamInfo(info));
    EXPECT_EQ(info.CodecName, QStringLiteral("h264"));

    // An end while a restart waits finishes nothing.
    form->Cancel(TJobStep::Finish);
    form->Post(TJobStep::StartVideo);
    form->FFEncoderMainTerminate(nullptr, TTerminateInfo{});
    EXPECT_FALSE(form->Posted(TJobStep::Finish));
    EXPECT_FALSE(form->TimerFree->Enabled());
    // The restart was posted for this check and must not run when the form goes on to be
    // destroyed.
    form->Cancel(TJobStep::StartVideo);
}

TEST_F(VideoPassTest, FailuresWithTwoCardsAreChargedInVendorOrderThenAskedOnceThenFinal)
{
    // As in the test above, the shared options are put back on every way out.
    struct TRestore {
        TProgramOptions Saved = ProgramOptions;
        ~TRestore() { ProgramOptions = Saved; }
    } restore;
    ProgramOptions.GPU_Nvidia = true;
    ProgramOptions.GPU_Amd = false;
    ProgramOptions.GPU_Intel = true;
    const QString logs = Dir.file(QStringLiteral("logs/"));
    testsupport::RunTracking tracking(logs);
    ASSERT_TRUE(tracking.Started());
    auto form = NewForm(QStringLiteral("320x180"));
    // The handler is called directly and no encoder is started, so the codec name that a start
    // would have set is given by hand.
    form->FTrackingVideoCodec = QStringLiteral("h264_qsv");
    TTerminateInfo failed;
    failed.Exception = true;
    failed.ExceptionMsg = QStringLiteral("Cannot open the encoder");
    struct TRow {
        int32_t Nvidia, Intel;
        bool Off, Restart;
        qsizetype Messages;
    };
    // Two tries on each card, the question (answered Yes), then the processor's failure is final.
    const TRow rows[] = {{1, 0, false, true, 0},
                         {2, 0, false, true, 0},
                         {2, 1, false, true, 0},
                         {2, 2, true, true, 1},
                         {2, 2, true, false, 2}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const TRow &row = rows[i];
        // The restart posted by the previous failure is removed first, so Posted() tells what this
        // failure did. Removing it also keeps StartVideo from running a real job.
        form->Cancel(TJobStep::StartVideo);
        form->FFEncoderMainTerminate(nullptr, failed);
        EXPECT_EQ(form->GPU_Nvidia_Error_Count, row.Nvidia) << "failure " << i + 1;
        EXPECT_EQ(form->GPU_Intel_Error_Count, row.Intel) << "failure " << i + 1;
        EXPECT_EQ(form->FGPUConvOff, row.Off) << "failure " << i + 1;
        EXPECT_EQ(form->Posted(TJobStep::StartVideo), row.Restart) << "failure " << i + 1;
        // The form's timer mirrors the waiting restart.
        EXPECT_EQ(form->TimerStartCreateVideo->Enabled(), row.Restart) << "failure " << i + 1;
        EXPECT_EQ(Host.Messages.size(), row.Messages) << "failure " << i + 1;
    }
    EXPECT_TRUE(form->StopConvert);
    // The job ends as a failure and still reports its end to the host.
    EXPECT_TRUE(Host.Finished && !Host.FinishedSuccess);
    EXPECT_TRUE(Host.Messages[1].endsWith(QStringLiteral("\"Cannot open the encoder\"")))
        << Host.Messages[1].toStdString();

    // One event, after the fourth failure, naming both cards.
    ASSERT_TRUE(tracking.FinalSDK());
    const QString log = TrackingLog(logs);
    // The event is sent once for the whole series, not per failure or per card.
    EXPECT_EQ(log.count(QStringLiteral("BugExpGPU")), 1) << log.toStdString();
    EXPECT_TRUE(
        log.mid(log.indexOf(QStringLiteral("BugExpGPU")), 200).contains(QStringLiteral("NVidia, Intel")))
        << log.toStdString();
}

TEST_F(VideoPassTest, SetUpsThatCannotRunStopWithAMessageAndNoFile)
{
    // A sound file opens as media but has no picture, which is the second set-up that cannot run.
    const QString sound = Dir.file(QStringLiteral("sound.wav"));
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=1")},
        sound));
    const QString red = ColourClip(QStringLiteral("red.mkv"), QStringLiteral("red"), 1);
    struct TRow {
        const char *Case;
        QString Clip;
        const char *FrameSize;
    };
    for (const TRow &row :
         {TRow{"size of no width", red, "0x480"}, TRow{"clip without picture", sound, "320x180"}}) {
        // Each row gets its own project and host, so the single message and the finished state
        // cannot come from the row before. The temporary folder is the fixture's.
        TTimeLineModel timeLine;
        TProjectVideoEditor doc;
        doc.StoryBoard = &timeLine;
        THeadlessRenderHost host(&doc, &timeLine);
        host.FProgramTemp = Host.FProgramTemp;
        auto *item = new TVideoItemFile;
        item->VideoFile = row.Clip;
        item->Duration = 1000;
        item->CutEnd = 1000;
        doc.AddItem(item, true);
        // NewForm would tie the form to the fixture's Host, so the form is made here with the
        // row's own host and the same kind of settings.
        auto form = std::make_unique<TfrmMain>(nullptr, &host);
        form->EditFPS->SetText(QStringLiteral("25"));
        form->ConvertOO.FrameSize = QLatin1String(row.FrameSize);
        form->ConvertOO.FrameRate = QStringLiteral("25");
        form->ConvertOO.VideoCodec = QStringLiteral("mpeg4");
        form->EndFileName = Dir.file(QStringLiteral("never.mp4"));
        // Filling the list succeeds even for these set-ups; the refusal has to come from
        // StartVideoCreate.
        ASSERT_TRUE(FillProjectClipList(*form, doc, timeLine, {})) << row.Case;
        form->StartVideoCreate();
        // Nothing runs the event loop between the start and these checks, so the refusal is
        // complete, message included, when StartVideoCreate returns.
        EXPECT_TRUE(form->StopConvert) << row.Case;
        EXPECT_EQ(host.Messages.size(), 1) << row.Case;
        EXPECT_TRUE(host.Finished && !host.FinishedSuccess) << row.Case;
        EXPECT_FALSE(QFile::exists(form->EndFileName)) << row.Case;
    }
}

TEST_F(VideoPassTest, AClipCutOffPartWayStopsTheJobWithAMessageAndNoFile)
{
    QString cut;
    auto form = CutOffClipJob(cut);
    // The job is null when the clips could not be made or the list could not be filled.
    ASSERT_TRUE(form);
    form->StartVideoCreate();
    ASSERT_TRUE(RunUntil([&] { return Host.Finished; }, 120000));
    EXPECT_FALSE(Host.FinishedSuccess);
    ASSERT_EQ(Host.Messages.size(), 1);
    // The quotation mark stands right before the clip's name, so the quoted error text itself has
    // to begin with the file that broke off. The film's name has to appear in the message too.
    EXPECT_TRUE(Host.Messages[0].contains(QStringLiteral("\"cut.mkv: "))) << Host.Messages[0].toStdString();
    EXPECT_TRUE(Host.Messages[0].contains(QStringLiteral("out.mp4"))) << Host.Messages[0].toStdString();
    EXPECT_TRUE(form->StopConvert);
    EXPECT_FALSE(form->FFEncoderMain->Working());
    // The part of the film written before the break is removed with the failed job.
    EXPECT_FALSE(QFile::exists(form->EndFileName));
}

TEST_F(VideoPassTest, ACutOffClipReleasedBeforeItsEndEventRunsStillStopsTheJobOnce)
{
    QString cut;
    auto form = CutOffClipJob(cut);
    ASSERT_TRUE(form);
    // The clip stays in the form's list; the reference is used to drive its decoder by hand and to
    // look at its state at the end.
    TVideo &clip = *form->VideoList[0];
    // The decoder runs to the file's end unasked, its end event queued and not yet run.
    ASSERT_EQ(clip.EncoderNew->AddTask(cut), 0);
    TOutputOptions output;
    // Raw 32-bit pictures of the frame's size go to the hook.
    output.Options = "-f rawrgb -pix_fmt bgr32 -s 320x180";
    output.VideoOutputHook = true;
    ASSERT_EQ(clip.EncoderNew->SetOutput(0, clip.FOA->Name(), output), 0)
        << clip.EncoderNew->LastErrMsg().toStdString();
    // The hook keeps the time of the last picture and draws nothing, so the decoder never waits
    // for the compositor.
    clip.EncoderNew->OnVideoOutputHook = [&clip](TFFEncoder *, THookInfo *Info) { clip.lcPTS = Info->PTS; };
    ASSERT_TRUE(clip.EncoderNew->Start(1));
    QElapsedTimer waited;
    waited.start();
    // A plain sleep is used on purpose in place of RunUntil: running the event loop here would
    // deliver the end event, and the order under test would be lost.
    while (clip.EncoderNew->Working() && waited.elapsed() < 60000)
        QThread::msleep(5);
    ASSERT_FALSE(clip.EncoderNew->Working());

    // The output thread moves on first; the end event comes after it.
    form->NumberActiv = 0;
    // The call is made from another thread, as the output thread would do. get() blocks this
    // thread until it is over, so the queued end event still cannot slip in.
    std::async(std::launch::async, [&form] { form->FreeEncodersToActiv(); }).get();
    // Now the event loop runs and the late end event arrives for a clip that has already been
    // released.
    ASSERT_TRUE(RunUntil([&] { return Host.Finished; }, 10000));
    EXPECT_FALSE(Host.FinishedSuccess);
    // The release and the end event both meet the broken clip, but one message is all the user
    // gets.
    ASSERT_EQ(Host.Messages.size(), 1);
    EXPECT_TRUE(Host.Messages[0].contains(QStringLiteral("\"cut.mkv: "))) << Host.Messages[0].toStdString();
    EXPECT_TRUE(form->StopConvert);
    EXPECT_EQ(clip.Tag(), -1);
}

// The limit is checked on both sides: 2560 is too wide and 1928 too tall, while 1920x1080 itself
// passes. Above it an H.264 export stops the players with either encoder, but gives up the
// converter only when the processor encodes. mpeg4 does neither at the same size.
TEST_F(VideoPassTest, AnX264FrameWiderThanFullHdStopsThePlayersAndFreesTheSoundMaker)
{
    const QString red = ColourClip(QStringLiteral("red.mkv"), QStringLiteral("red"), 1);
    ASSERT_FALSE(red.isEmpty());
    AddClip(red, 1000)->Transition.Duration = 0;
    struct TRestore {
        TProgramOptions Saved = ProgramOptions;
        ~TRestore() { ProgramOptions = Saved; }
    } restore;
    ProgramOptions.GPU_Amd = false;
    ProgramOptions.GPU_Intel = false;
    struct TRow {
        const char *Case, *Codec, *FrameSize;
        bool Nvidia;
        int32_t PlayersStopped;
        bool ConverterKept;
    };
    for (const TRow &row : {TRow{"wide, by the processor", "libx264", "2560x1440", false, 1, false},
                            TRow{"tall, by the processor", "libx264", "1080x1928", false, 1, false},
                            TRow{"wide, by the card", "libx264", "2560x1440", true, 1, true},
                            TRow{"full HD", "libx264", "1920x1080", false, 0, true},
                            TRow{"wide, other encoder", "mpeg4", "2560x1440", false, 0, true}}) {
        ProgramOptions.GPU_Nvidia = row.Nvidia;
        // The host is shared by all rows, so its counter starts again for each.
        Host.PlayersStopCount = 0;
        auto form = NewForm(QLatin1String(row.FrameSize));
        form->ConvertOO.VideoCodec = QLatin1String(row.Codec);
        // The project's sound made before the pass: the encoder reads it after the converter goes.
        const QString sound = Dir.file(QStringLiteral("sound.mkv"));
        // The sound is made anew for each row because the end of the row deletes it.
        ASSERT_TRUE(testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=1")},
            sound));
        // The path is handed to the converter as if it had made the file, so the pass takes it for
        // the project's sound.
        form->FAudioConverter->OutputAudioFile = sound;
        ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, {})) << row.Case;
        form->StartVideoCreate();
        // These are results of the start itself; the job is stopped below without being run to its
        // end.
        EXPECT_EQ(Host.PlayersStopCount, row.PlayersStopped) << row.Case;
        EXPECT_EQ(form->FAudioConverter != nullptr, row.ConverterKept) << row.Case;
        // Freeing the converter must not take its file along, even in the rows where the converter
        // is already null.
        EXPECT_TRUE(QFile::exists(sound)) << row.Case;
        form->ButtonStopClick(nullptr);
        form.reset();
        // The file goes with the form at the latest, whether or not the converter was freed
        // earlier.
        EXPECT_FALSE(QFile::exists(sound)) << row.Case;
    }
}

} // namespace

// A clip's filter that neither the GPU nor the processor can run (a type this version does not know)
// is named once when the film is done; a clip whose filter ran is not.
TEST_F(VideoPassTest, AClipFilterLeftOutIsNamedOnceAtTheEnd)
{
    const QString red = ColourClip(QStringLiteral("red.mkv"), QStringLiteral("red"), 1);
    const QString blue = ColourClip(QStringLiteral("blue.mkv"), QStringLiteral("blue"), 1);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    TVideoItemFile *unknown = AddClip(red, 1000);
    unknown->Transition.Duration = 0;
    // 9 stands for a type that the filter code does not know; the radius is set so that the filter
    // counts as switched on.
    unknown->UpdateVideo.NoiseReductionFilter.FilterType = TNoiseReductionFilterType(9);
    unknown->UpdateVideo.NoiseReductionFilter.Radius = 2;
    TVideoItemFile *known = AddClip(blue, 1000);
    known->Transition.Duration = 0;
    // The second clip has a known filter with the same radius, so the type is what separates the
    // two.
    known->UpdateVideo.NoiseReductionFilter.FilterType = nftGaussian;
    known->UpdateVideo.NoiseReductionFilter.Radius = 2;
    auto form = NewForm(QStringLiteral("320x180"));
    ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, [](int32_t Index) { return Index; }));
    form->StartVideoCreate();
    ASSERT_TRUE(RunUntil([&] { return Host.Finished; }, 120000))
        << Host.Messages.join(QLatin1Char('\n')).toStdString();
    // A filter that was left out does not fail the job: the film is finished and the message comes
    // in addition.
    EXPECT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(Host.Messages.size(), 1) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    const QStringList lines = Host.Messages[0].split(QStringLiteral("\r\n"));
    // One line of introduction and one for red.mkv. A third line would mean that the blue clip was
    // named or that the red one was named twice, for example once per frame.
    ASSERT_EQ(lines.size(), 2) << Host.Messages[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("red.mkv"));
}
