// The older create-video dialog's rules without a window: the quality rule, the offered frame
// sizes, the working size its sources hand the page, the progress clock and the save names.
#include "src/export/CreateVideoRules.h"
#include "src/presets/QorvFrameQuality.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace createvideo;

namespace
{

TQualityInputs Hd720()
{
    TQualityInputs in;
    in.Width = 1280;
    in.Height = 720;
    in.FrameRate = 25.0f;
    in.CodecFactor = 1.0f;
    in.SizeFactor = float(Qorv::FrameSizeQualityFactor(1280, 720));
    in.DurationMs = 60000;
    in.AudioBitrate = 128;
    return in;
}

} // namespace

TEST(CreateVideoQuality, SliderRuleMeetsTheAutomaticBitrateAndTheEditsClamp)
{
    const TQualityInputs in = Hd720();
    const auto slider = BitrateFromSlider(in, 2500);
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->Bitrate, Qorv::AutoVideoBitrate(1280, 720, 25.0f, 1.0) / 1000);
    EXPECT_EQ(slider->SliderPosition, 2500);

    struct TCase {
        const char *Text;
        int32_t Stored;
        int32_t Unclamped;
        int32_t Slider;
    } cases[] = {
        {"20 Kbit", 32, 20, SliderMin},          // below the range: 32 and the slider's minimum
        {"60000 Kbit", 50000, 60000, SliderMax}, // above: 50000 stored, the edit may show more
    };
    for (const TCase &c : cases) {
        const auto result = BitrateFromText(in, QString::fromLatin1(c.Text));
        ASSERT_TRUE(result) << c.Text;
        EXPECT_EQ(result->Bitrate, c.Stored) << c.Text;
        EXPECT_EQ(result->Unclamped, c.Unclamped) << c.Text;
        EXPECT_EQ(result->SliderPosition, c.Slider) << c.Text;
    }
    // No blank, or no number: nothing happens.
    EXPECT_FALSE(BitrateFromText(in, QStringLiteral("8000")));
    EXPECT_FALSE(BitrateFromText(in, QStringLiteral("abc Kbit")));
    // A size or rate of 0 keeps the last good values.
    TQualityInputs zero = in;
    zero.Width = 0;
    EXPECT_FALSE(BitrateFromSlider(zero, 2500));
}

TEST(CreateVideoQuality, FileSizeAndBitrateAgree)
{
    TQualityInputs in = Hd720();
    // 1 MB over a minute leaves less than 32 kbit/s once the sound has its share.
    const auto small = BitrateFromFileSize(in, QStringLiteral("1"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Bitrate, 32);
    // A file-size result of exactly -1 changes nothing: 1 MB over a minute is 140 kbit/s.
    in.AudioBitrate = 141;
    EXPECT_FALSE(BitrateFromFileSize(in, QStringLiteral("1")));
    in.AudioBitrate = 128;
    // The estimate inverts the rule within a megabyte.
    const int32_t mb = FileSizeEstimate(4000, 128, 60000);
    EXPECT_EQ(mb, 30);
    const auto back = BitrateFromFileSize(in, QString::number(mb));
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->Bitrate, 4000, 140);
    // No length: the file size cannot give a bitrate.
    in.DurationMs = 0;
    EXPECT_FALSE(BitrateFromFileSize(in, QStringLiteral("10")));
    // Leaving the edit raises it to the slider's lowest bitrate.
    EXPECT_EQ(MinimumBitrate(Hd720()), BitrateFromSlider(Hd720(), SliderMin)->Bitrate);
}

TEST(CreateVideoQuality, FrameSizes)
{
    TFrameSizeInputs in;
    in.CodecSizes = {QStringLiteral("320x240"), QStringLiteral("640x480"), QStringLiteral("1280x720"),
                     QStringLiteral("1920x1080"), QStringLiteral("1924x1082")};
    in.MaxW = 1920;
    in.MaxH = 1080;
    in.OriginalSize = {1920, 1080};
    in.PresetSize = QStringLiteral("1280x720");
    in.VideoCodec = QStringLiteral("libx264");
    // The aspect correction makes 16:9 sizes; two within 8 pixels appear once.
    const std::vector<TPoint> sizes = BuildFrameSizes(in);
    const std::vector<TPoint> expected{{428, 240}, {852, 480}, {1280, 720}, {1920, 1080}};
    EXPECT_EQ(sizes, expected);
    // "640" completes to the offered size of nearest width.
    const std::vector<TPoint> offered{{640, 360}, {1280, 720}};
    EXPECT_EQ(CompleteWidth(offered, 640), (TPoint{640, 360}));
    EXPECT_EQ(NearestSizeIndex(offered, {1200, 700}), 1);
    EXPECT_EQ(ParseSize(QStringLiteral("0x0")), (TPoint{0, 0}));

    // A preset size below every offered one comes after them, before the completing maximum.
    TFrameSizeInputs web;
    web.DeviceSection = false;
    web.CodecSizes = {QStringLiteral("640x480"), QStringLiteral("800x600")};
    web.MaxW = 1280;
    web.MaxH = 720;
    web.PresetSize = QStringLiteral("160x120");
    web.VideoCodec = QStringLiteral("mpeg4");
    const std::vector<TPoint> webSizes = BuildFrameSizes(web);
    const std::vector<TPoint> webExpected{{640, 480}, {800, 600}, {160, 120}, {1280, 720}};
    EXPECT_EQ(webSizes, webExpected);
    // Nothing usable: the maximum alone.
    TFrameSizeInputs none;
    none.CodecSizes = {QStringLiteral("10x10")};
    EXPECT_EQ(BuildFrameSizes(none), (std::vector<TPoint>{{1920, 1080}}));
}

// The HD page's sizes for sources of every common shape: a source whose shown height is odd (a
// 720-wide 16:9 clip shows 720 x 405) still gives the exact 16:9 sizes.
TEST(CreateVideoQuality, TheHdPageOffersTheSizesOfTheSourcesRatio)
{
    struct TCase {
        TPoint Shown;
        TPoint ProjectRatio;
        TPoint At720;
    };
    const TCase cases[] = {
        {{720, 405}, {0, 0}, {1280, 720}},   {{720, 576}, {16, 9}, {1280, 720}},
        {{1920, 1080}, {0, 0}, {1280, 720}}, {{854, 480}, {0, 0}, {1280, 720}},
        {{320, 180}, {0, 0}, {1280, 720}},   {{1366, 768}, {16, 9}, {1280, 720}},
        {{640, 480}, {0, 0}, {960, 720}},    {{720, 576}, {4, 3}, {960, 720}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Shown.X << "x" << c.Shown.Y << " at " << c.ProjectRatio.X << ":"
                                        << c.ProjectRatio.Y);
        const TPoint working = FitTo1080(c.ProjectRatio, QualityWorkingSize(c.Shown, c.ProjectRatio));
        TFrameSizeInputs in;
        in.CodecSizes = {QStringLiteral("320x240"), QStringLiteral("640x480"), QStringLiteral("1280x720"),
                         QStringLiteral("1920x1080")};
        in.OriginalSize = working;
        in.PresetSize = QStringLiteral("1280x720");
        in.VideoCodec = QStringLiteral("libx264");
        const std::vector<TPoint> sizes = BuildFrameSizes(in);
        const auto at720 = std::find_if(sizes.begin(), sizes.end(), [](TPoint S) { return S.Y == 720; });
        ASSERT_NE(at720, sizes.end());
        EXPECT_EQ(*at720, c.At720);
    }
}

// Every size the slider offers has the film's shape, its largest too: a 7:3 film's last step was the
// 16:9 maximum.
TEST(CreateVideoQuality, EverySizeOfferedKeepsTheFilmsShape)
{
    const struct {
        TPoint Shape;
        const char *Preset;
        TPoint Largest;
        TPoint PresetGiven; // what the size box starts with
    } cases[] = {
        {{1680, 720}, "1280x720", {1920, 824}, {1680, 720}},
        {{1680, 720}, "1920x1080", {1920, 824}, {1920, 824}},
        {{960, 720}, "1280x720", {1440, 1080}, {960, 720}},
        {{960, 720}, "1920x1080", {1440, 1080}, {1440, 1080}},
        {{1920, 1080}, "1280x720", {1920, 1080}, {1280, 720}},
        {{1920, 1080}, "1920x1080", {1920, 1080}, {1920, 1080}},
        {{720, 1280}, "1280x720", {608, 1080}, {404, 720}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Shape.X << "x" << c.Shape.Y << ", preset " << c.Preset);
        TFrameSizeInputs in;
        in.CodecSizes = {QStringLiteral("256x144"), QStringLiteral("320x240"), QStringLiteral("640x480"),
                         QStringLiteral("1280x720"), QStringLiteral("1920x1080")};
        in.OriginalSize = c.Shape;
        in.PresetSize = QLatin1String(c.Preset);
        in.VideoCodec = QStringLiteral("libx264");
        const std::vector<TPoint> sizes = BuildFrameSizes(in);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back(), c.Largest);
        EXPECT_EQ(PresetSizeOfShape(in), c.PresetGiven);
        const double shape = double(c.Shape.X) / c.Shape.Y;
        for (const TPoint s : sizes) {
            EXPECT_NEAR(double(s.X) / s.Y, shape, 0.02 * shape) << s.X << "x" << s.Y;
            EXPECT_LE(s.X, 1920);
            EXPECT_LE(s.Y, 1080);
        }
    }
}

TEST(CreateVideoQuality, CodecAndContainerRules)
{
    const QString h263 = QStringLiteral("h263");
    EXPECT_TRUE(BreaksH263({352, 288}, h263));
    EXPECT_EQ(H263FrameSize({352, 288}, h263), (TPoint{176, 144}));
    EXPECT_EQ(H263FrameSize({128, 96}, h263), (TPoint{128, 96}));
    EXPECT_FALSE(BreaksH263({352, 288}, QStringLiteral("mpeg4")));
    struct TRate {
        int32_t In, Out;
    } rates[] = {{8000, 11025}, {20000, 11025}, {32000, 22050}, {44100, 44100}, {48000, 44100}};
    for (const TRate &r : rates)
        EXPECT_EQ(FlvSampleRate(r.In), r.Out) << r.In;
    EXPECT_EQ(FilterSizeKey(QChar(0x0445)), QLatin1Char('x'));
    EXPECT_EQ(FilterSizeKey(QLatin1Char('a')), QChar());
    EXPECT_EQ(FilterRateKey(QLatin1Char(',')), QLatin1Char('.'));
    EXPECT_EQ(FilterRateKey(QLatin1Char('x')), QChar());
}

TEST(CreateVideoPages, WorkingSizeAndLength)
{
    EXPECT_EQ(RotatedSize({1920, 1080}, 90), (TPoint{1080, 1920}));
    EXPECT_EQ(RotatedSize({1920, 1080}, 180), (TPoint{1920, 1080}));
    EXPECT_EQ(FitTo1080({16, 9}, {0, 0}), (TPoint{1920, 1080}));
    EXPECT_EQ(FitTo1080({4, 3}, {0, 0}), (TPoint{1440, 1080}));
    EXPECT_EQ(FitTo1080({0, 0}, {1280, 720}), (TPoint{1920, 1080}));
    // A preset smaller than the source caps the working size.
    const TFitResult fit = FitToPreset(QStringLiteral("1280x720"), false, {1920, 1080}, {1920, 1080});
    EXPECT_EQ(fit.Working, (TPoint{1280, 720}));
    EXPECT_EQ(fit.MaxH, 720);
    const std::vector<TSlideLength> slides{{5000, 2000}, {5000, 2000}, {5000, 2000}};
    EXPECT_EQ(EstimatedDuration(slides), 13000);
    EXPECT_EQ(EstimatedDuration({{100, 5000}, {100, 0}}), 150);
}

TEST(CreateVideoProgress, ClockEstimatesEveryFifthSecond)
{
    TProgressClock clock;
    clock.Reset(0);
    uint32_t now = 0;
    for (int32_t s = 1; s <= 4; ++s) {
        now += 1000;
        clock.Tick(now, 20 * s, false);
        EXPECT_EQ(clock.LastTime, 0) << s; // nothing estimated yet, never negative
    }
    now += 1000;
    clock.Tick(now, 100, false); // 100 points left times 5000 ms, in thousands
    EXPECT_EQ(clock.LastTime, 500);
    now += 1000;
    clock.Tick(now, 100, false);
    EXPECT_EQ(clock.LastTime, 499);
    // Done at the next fifth second: a computed 0 shows the previous estimate.
    for (int32_t s = 7; s <= 10; ++s) {
        now += 1000;
        clock.Tick(now, 200, false);
    }
    EXPECT_EQ(clock.LastTime, 495);
    // The prepare gauge shown: 300 points.
    TProgressClock three;
    three.Reset(0);
    for (int32_t s = 1; s <= 5; ++s)
        three.Tick(uint32_t(s) * 1000, 150, true);
    EXPECT_EQ(three.LastTime, 750);
    EXPECT_EQ(three.CountTime, 5);
}

TEST(CreateVideoNames, SaveDialogTexts)
{
    EXPECT_EQ(OutputExtension(QStringLiteral("..mp4"), QString()), QStringLiteral(".mp4"));
    EXPECT_EQ(OutputExtension(QString(), QStringLiteral("avi")), QStringLiteral(".avi"));
    EXPECT_EQ(SaveFilter(QStringLiteral(".mp4"), QStringLiteral("files")),
              QStringLiteral("MP4 files |*.mp4"));
    EXPECT_EQ(CuttingProposedName(QStringLiteral("/v/Holiday.mkv"), QStringLiteral("-Fragment"),
                                  QStringLiteral(".mkv")),
              QStringLiteral("Holiday-Fragment#XX.mkv"));
}
