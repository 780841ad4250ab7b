// Frame-size quality factor, automatic bitrate and the largest frame size of a device.
#include "src/presets/QorvFrameQuality.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Qorv;

TEST(QorvFrameQuality, FactorGrowsWithPixels)
{
    const struct {
        int32_t W, H;
        // Four of these lie on a line: 0.9285106 plus 0.8 / 846,000 for each pixel, so 921,600
        // pixels give 1.8. 3840 x 2160 does not follow it, as the line would give about 8.77; its
        // factor is even below that of 1920 x 1080.
        double Expected;
    } cases[] = {
        {320, 240, 1.0011}, {1280, 720, 1.8}, {1920, 1080, 2.8894}, {3840, 2160, 2.4972}, {0, 0, 0.9285106},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(FrameSizeQualityFactor(c.W, c.H), c.Expected, 1e-4) << c.W << "x" << c.H;
    // 75,600 pixels sit at 1.0 exactly on the line.
    EXPECT_NEAR(FrameSizeQualityFactor(360, 210), 1.0, 1e-12);
}

TEST(QorvFrameQuality, AutomaticBitrate)
{
    // 0.3611 x 921600 x 25 / 1.0 / 1.8 = 4,622,080, last three digits dropped.
    EXPECT_EQ(AutoVideoBitrate(1280, 720, 25.0f, 1.0), 4622000);
    // The codec factor divides, so doubling it halves the rate: 2,311,040 becomes 2,311,000.
    EXPECT_EQ(AutoVideoBitrate(1280, 720, 25.0f, 2.0), 2311000);
    EXPECT_EQ(AutoVideoBitrate(0, 0, 25.0f, 1.0), 0);

    const std::vector<QString> codecs{QStringLiteral("libx264"), QStringLiteral("mpeg4")};
    // Each factor belongs to the codec at the same index. Names match without regard to case, and
    // an unknown or empty one gives 1.0, which leaves the bitrate unchanged.
    const std::vector<float> factors{1.5f, 0.8f};
    const struct {
        const char *Codec;
        // The f in 0.8f matters: the stored float widened to double is not equal to 0.8.
        double Expected;
    } lookups[] = {{"libx264", 1.5}, {"MPEG4", 0.8f}, {"libvpx", 1.0}, {"", 1.0}};
    for (const auto &l : lookups)
        EXPECT_DOUBLE_EQ(CodecQualityFactor(codecs, factors, QString::fromLatin1(l.Codec)), l.Expected)
            << l.Codec;

    // The rate is rounded to two decimals, not cut, and trailing zeros stay.
    EXPECT_EQ(OriginalFrameRateText(23.976f), QStringLiteral("23.98"));
    EXPECT_EQ(OriginalFrameRateText(29.97f), QStringLiteral("29.97"));
    EXPECT_EQ(OriginalFrameRateText(25.0f), QStringLiteral("25.00"));
}

TEST(QorvFrameQuality, LargestFrameSizeOfADevice)
{
    const std::vector<TPresetSizeCodec> x264{{QStringLiteral("1280x720"), QStringLiteral("libx264")},
                                             {QStringLiteral("3840x2160"), QStringLiteral("libx264")}};
    const std::vector<TPresetSizeCodec> x265{{QStringLiteral("1280x720"), QStringLiteral("libx265")},
                                             {QStringLiteral("3840x2160"), QStringLiteral("libx265")}};
    const std::vector<TPresetSizeCodec> mixed{{QStringLiteral("2000x500"), QStringLiteral("mpeg4")},
                                              {QStringLiteral("640x1500"), QStringLiteral("mpeg4")},
                                              {QStringLiteral("4000x4000"), QStringLiteral("libx264")},
                                              {QString(), QString()}};
    // With libx264 the result is capped at 1920 x 1080, with libx265 and mpeg4 it is not. A codec
    // that no preset uses gives 0 x 0.
    EXPECT_EQ(GetMaxFrameSize(x264, QStringLiteral("libx264")), (TPoint{1920, 1080}));
    EXPECT_EQ(GetMaxFrameSize(x265, QStringLiteral("libx265")), (TPoint{3840, 2160}));
    EXPECT_EQ(GetMaxFrameSize(x265, QStringLiteral("libx264")), (TPoint{0, 0}));
    // Width and height may come from different presets.
    EXPECT_EQ(GetMaxFrameSize(mixed, QStringLiteral("mpeg4")), (TPoint{2000, 1500}));
    // An empty name counts every preset, capped.
    EXPECT_EQ(GetMaxFrameSize(mixed, QString()), (TPoint{1920, 1080}));

    EXPECT_TRUE(CodecExist(mixed, QStringLiteral("mpeg4")));
    EXPECT_FALSE(CodecExist(mixed, QStringLiteral("MPEG4")));
    // False although the last entry has an empty codec name: an empty name does not count as
    // present.
    EXPECT_FALSE(CodecExist(mixed, QString()));
}
