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
