// The hint strips over the catalogues: shown until closed once, which the settings keep for the next
// start.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/Buttons.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"

using testsupport::FindNamed;
using testsupport::LayerPagesTest;

namespace
{

// Runs each test with the three hint values absent from the registry's Settings key, so every
// strip begins as never closed. The tests then drive the window's own handlers and compare strip
// visibility, the panel's wanted flag and the stored value, across two windows where persistence
// matters.
class PageHintPanelsTest : public LayerPagesTest
{
protected:
    void SetUp() override
    {
        LayerPagesTest::SetUp();
        Forget();
    }
    void TearDown() override
    {
        LayerPagesTest::TearDown();
        // Runs after the base teardown, so values written up to that point are removed too and
        // cannot reach the next test.
        Forget();
    }
    static void Forget()
    {
        TRegistry reg;
        if (reg.OpenKey(SettingsKeyPath() + QStringLiteral("\\Settings"), true))
            for (const char *name : {"PanelHintTitlesText", "PanelHintTitlesTitle", "PanelHintPictures"})
                reg.DeleteValue(QString::fromLatin1(name));
    }
};

TEST_F(PageHintPanelsTest, AClosedStripStaysClosedAtTheNextStart)
{
    TMainForm &f = Start();
    f.LayerOptions().ButtonLayersClick(nullptr);
    f.LayerOptions().UpdatePageHintPanels();
    auto *strip = FindNamed<TPanel>(f, "PanelHintPictures");
    EXPECT_TRUE(strip->Visible());
    EXPECT_TRUE(f.LayerOptions().PictureHintWanted());
    // The text strip shows with the text catalogue; the title strip waits for the title catalogue.
    EXPECT_TRUE(FindNamed<TPanel>(f, "PanelHintTitlesText")->Visible());
    EXPECT_FALSE(FindNamed<TPanel>(f, "PanelHintTitlesTitle")->Visible());

    auto *close = FindNamed<TSpeedButton>(f, "ButtonCloseHintPictures");
    // The handler is called directly with the button as its sender; no mouse input is involved.
    close->OnClick(close);
    EXPECT_FALSE(strip->Visible());
    EXPECT_FALSE(f.LayerOptions().PictureHintWanted());
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKeyPath() + QStringLiteral("\\Settings")));
        // Existence is asserted first, so a missing value cannot pass for a stored false.
        ASSERT_TRUE(reg.ValueExists(QStringLiteral("PanelHintPictures")));
        EXPECT_FALSE(reg.ReadBool(QStringLiteral("PanelHintPictures")));
    }

    // The first window is destroyed before the second starts; f, strip and close must not be used
    // past here.
    Form.reset();
    TMainForm &g = Start();
    g.LayerOptions().ButtonLayersClick(nullptr);
    g.LayerOptions().UpdatePageHintPanels();
    EXPECT_FALSE(FindNamed<TPanel>(g, "PanelHintPictures")->Visible());
    EXPECT_FALSE(g.LayerOptions().PictureHintWanted());
    // Closing is remembered per strip: the text strip was not closed and still shows.
    EXPECT_TRUE(FindNamed<TPanel>(g, "PanelHintTitlesText")->Visible());
}

TEST_F(PageHintPanelsTest, AStripIsAsTallAsItsWrappedText)
{
    TMainForm &f = Start();
    auto *strip = FindNamed<TPanel>(f, "PanelHintTitlesText");
    ASSERT_TRUE(strip->Visible());
    // Free of its page's width for the measure.
    strip->SetAlign(alNone);
    strip->SetWidth(600);
    f.LayerOptions().HintStripResize(QStringLiteral("TitlesText"));
    const int32_t wide = strip->Height();
    EXPECT_GE(wide, 40);
    // The same text in 90 pixels instead of 600 needs more lines, so the height must exceed the
    // earlier one.
    strip->SetWidth(90);
    f.LayerOptions().HintStripResize(QStringLiteral("TitlesText"));
    EXPECT_GT(strip->Height(), wide);
    auto *close = FindNamed<TSpeedButton>(f, "ButtonCloseHintTitlesText");
    // The close button keeps 3 pixels from the right edge after the resize: at width 90 it ends at
    // 87.
    EXPECT_EQ(close->Left() + close->Width(), strip->Width() - 3);
}

} // namespace
