// The quality page offscreen with a one-preset device: the edits, the slider and the stored preset
// stay in step.
#include "src/export/FrameQuality.h"

#include "platform/vcl/SkinControls.h"
#include "src/presets/wz_Presets.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

std::unique_ptr<wz::TDevicePresets> HdDevice()
{
    auto device = std::make_unique<wz::TDevicePresets>(nullptr);
    auto preset = std::make_unique<wz::TPreset>(device.get());
    InitOldOutputOptions(preset->OO);
    preset->OO.FileExt = QStringLiteral("mp4");
    preset->OO.VideoCodec = QStringLiteral("libx264");
    preset->OO.AudioCodec = QStringLiteral("aac");
    preset->OO.FrameSize = QStringLiteral("1280x720");
    preset->OO.FrameRate = QStringLiteral("25");
    preset->OO.VideoBitrate = 4000000;
    preset->OO.AudioBitrate = 128000;
    preset->Default = true;
    device->AddPreset(std::move(preset));
    return device;
}

} // namespace

TEST(FrameQuality, EditsSliderAndPresetStayInStep)
{
    TFrameQuality page(nullptr);
    const auto device = HdDevice();
    page.LoadPresets(device.get(), {1920, 1080}, 60000, nullptr, false);
    ASSERT_NE(page.DefaultPreset(), nullptr);
    ASSERT_FALSE(page.FFrameSizes.empty());
    EXPECT_GT(page.FVideoBitrate, 0);
    EXPECT_EQ(page.DefaultPreset()->OO.VideoBitrate, page.FVideoBitrate * 1000);

    // Typing 20 stores 32 kbit/s and moves the slider to its minimum.
    page.EditBitrate->SetText(QStringLiteral("20"));
    EXPECT_EQ(page.FVideoBitrate, 32);
    EXPECT_EQ(page.PosBarBitrate->Position(), createvideo::SliderMin);
    // 60000 stores 50000 while the edit keeps the typed number.
    page.EditBitrate->SetText(QStringLiteral("60000"));
    EXPECT_EQ(page.FVideoBitrate, 50000);
    EXPECT_TRUE(page.EditBitrate->Text().startsWith(QStringLiteral("60000")));
    EXPECT_EQ(page.DefaultPreset()->OO.VideoBitrate, 50000 * 1000);

    // A single width completes to an offered size; 0x0 restores the slider's size.
    page.EditFrameSize->SetText(QStringLiteral("1280"));
    page.EditEnter(page.EditFrameSize);
    EXPECT_EQ(createvideo::ParseSize(page.EditFrameSize->Text()).Y, 720);
    page.EditFrameSize->SetText(QStringLiteral("0x0"));
    page.EditEnter(page.EditFrameSize);
    EXPECT_EQ(page.EditFrameSize->Text(), QStringLiteral("1280x720"));
    EXPECT_EQ(page.DefaultPreset()->OO.FrameSize, QStringLiteral("1280x720"));
}

// A preset that leaves the rate open takes the film's; one that fixes a rate keeps it.
TEST(FrameQuality, AnOpenRateIsTheFilmsAndAFixedRateStays)
{
    struct TCase {
        const char *Name;
        bool Open;
        const char *PresetRate;
        const char *FilmRate;
        double Expected;
    };
    const TCase cases[] = {
        {"open, a 25 fps film", true, "25", "25", 25},
        {"open, a 50 fps film", true, "25", "50", 50},
        {"open, the film's rate unknown", true, "25", "", 25},
        {"fixed at 29.97", false, "29.97", "25", 29.97},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFrameQuality page(nullptr);
        page.FilmFrameRate = QLatin1String(c.FilmRate);
        const auto device = HdDevice();
        wz::TPreset &preset = *device->GetPreset(0);
        preset.OO.FrameRate = QLatin1String(c.PresetRate);
        preset.FrameRateMode = c.Open ? wz::frmOriginalRate : wz::frmRate;
        page.LoadPresets(device.get(), {1920, 1080}, 60000, nullptr, false);
        ASSERT_NE(page.DefaultPreset(), nullptr);
        EXPECT_DOUBLE_EQ(page.DefaultPreset()->OO.FrameRate.toDouble(), c.Expected);
        EXPECT_DOUBLE_EQ(page.ComboBoxFPS->Text().toDouble(), c.Expected);
    }
}
