/*
 * Works the levels frame through its edits, channel box and slider bars over a made-up picture and
 * a host that only counts previews. A valid change goes into LevelsTool at once and starts
 * TimerUpdateImage; ApplyLevels later stops the timer, fills Exchange.LevelsParams, saves and asks
 * for a preview. The tests watch each stage separately, so a change that comes from refreshing the
 * controls can be told from one the user made. The final test needs only the texts and builds the
 * forms without a host.
 */
#include "src/clipeditors/curves/FormLevels.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "src/clipeditors/curves/FormCurves.h"
#include "src/foundation/Languages.h"
#include "tests/common/TestSupport.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Levels.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/curves/ToneExchange.h"
#include "src/foundation/SpinEdits.h"

#include "src/effects/ImageEffect.h"

#include <QImage>
#include <memory>

#include <gtest/gtest.h>

namespace
{

// The least a host can be: no effects manager and one storyboard clip, with Previews as its only
// state. RunEdit has to call the edit it is given, or changes passed through it would be lost.
class PreviewCounter : public TClipEditorsHost
{
public:
    int32_t Previews = 0;
    TVideoEffectsManager *EffectsManager() override { return nullptr; }
    void SaveManagerEffect() override {}
    std::unique_ptr<TImageEffect> EffectParamsFromForm(TFormEditPreset &, int32_t, bool) override
    {
        return {};
    }
    void DoPreview() override { ++Previews; }
    void ClipEffectsChanged() override {}
    int32_t StoryboardClipCount() const override { return 1; }
    void ShowPresetStrength(int32_t) override {}
    bool EditorBeingFilled() const override { return false; }
    void RunEdit(TEditorStep, const std::function<void()> &Edit) override { Edit(); }
};

class LevelsFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Red runs from 40 to 103 and green from 0 to 252 in steps of 4, while blue is 128
        // everywhere. The channel test relies on blue having a single filled level.
        Exchange.CurrentFrame = [](TBitmap32 &Frame) {
            Frame.SetSize(64, 4);
            for (int32_t x = 0; x < 64; ++x)
                for (int32_t y = 0; y < 4; ++y)
                    Frame.SetPixel(x, y, Color32(uint8_t(40 + x), uint8_t(4 * x), 128));
            return true;
        };
        Exchange.SaveCurrentParam = [this] { ++Saves; };
        // The callbacks are set before the form is built and shown, because showing it needs the
        // frame. The form works on this same Exchange, where the slider test later reads the
        // result.
        Form = std::make_unique<TFormLevels>(nullptr, &Host, Exchange);
        Form->FrameShow();
    }

    // The pointer on the input (or output) bar at x, as a press, a move and a release.
    void Drag(TImage32 *Bar, int32_t From, int32_t To)
    {
        Bar->OnMouseDown(Bar, mbLeft, {}, From, 15, nullptr);
        Bar->OnMouseMove(Bar, {}, To, 15, nullptr);
        Bar->OnMouseUp(Bar, mbLeft, {}, To, 15, nullptr);
    }

    // Host and Exchange stand before Form so that they outlive it.
    PreviewCounter Host;
    TToneExchange Exchange;
    int32_t Saves = 0;
    std::unique_ptr<TFormLevels> Form;
};

} // namespace

TEST_F(LevelsFrame, WritingTheEditsNeverReEntersThem)
{
    TGimpLevelsTool32 &t = *Form->LevelsTool;
    // Set past the edits on purpose. If filling the edit with "1.23" were taken as typing, the
    // gamma would lose its third decimal and the exact comparison below would fail.
    t.f_Levels.gamma[GIMP_HISTOGRAM_VALUE] = 1.234; // the edit shows two decimals only
    t.f_Levels.low_input[GIMP_HISTOGRAM_GREEN] = 40;
    Form->UpdateLevels(LEVELS_ALL);
    EXPECT_EQ(Form->EditGammaValue->Text(), QStringLiteral("1.23"));

    Form->ComboBoxChannel->SetItemIndex(GIMP_HISTOGRAM_GREEN);
    // Going to green and back rewrites the edits twice more, each time with other numbers, which
    // gives a feedback loop two more chances to show.
    Form->ComboBoxChannel->OnChange(Form->ComboBoxChannel);
    EXPECT_EQ(Form->EditLowInput->Text(), QStringLiteral("40"));
    Form->ComboBoxChannel->SetItemIndex(GIMP_HISTOGRAM_VALUE);
    Form->ComboBoxChannel->OnChange(Form->ComboBoxChannel);
    EXPECT_DOUBLE_EQ(t.f_Levels.gamma[GIMP_HISTOGRAM_VALUE], 1.234);
    EXPECT_FALSE(Form->TimerUpdateImage->Enabled());
    EXPECT_TRUE(Form->CanChange);

    // Typed values do act, once valid.
    Form->EditHighInput->SetText(QStringLiteral("300"));
    // 300 is outside 0 to 255, so the level keeps its old value and no update is scheduled.
    EXPECT_EQ(t.f_Levels.high_input[GIMP_HISTOGRAM_VALUE], 255);
    EXPECT_FALSE(Form->TimerUpdateImage->Enabled());
    Form->EditHighInput->SetText(QStringLiteral("200"));
    EXPECT_EQ(t.f_Levels.high_input[GIMP_HISTOGRAM_VALUE], 200);
    EXPECT_TRUE(Form->TimerUpdateImage->Enabled());
}

// Every edit shows its number once the frame is shown, zero included.
TEST_F(LevelsFrame, TheEditsShowTheirValuesZeroIncluded)
{
    EXPECT_EQ(Form->EditLowInput->Text(), QStringLiteral("0"));
    EXPECT_EQ(Form->EditHighInput->Text(), QStringLiteral("255"));
    EXPECT_EQ(Form->EditLowOutput->Text(), QStringLiteral("0"));
    EXPECT_EQ(Form->EditHighOutput->Text(), QStringLiteral("255"));
    EXPECT_EQ(Form->EditGammaValue->Text(), QStringLiteral("1.00"));
}

TEST_F(LevelsFrame, SliderDragsAndTheirHandOver)
{
    TGimpLevelsTool32 &t = *Form->LevelsTool;
    const int32_t w = Form->ImageInputBar->Width(); // 265: levels over 259 pixels
    ASSERT_EQ(w, 265);
    // The marks are black, gamma and white in that order. With 3 pixels of margin on each side
    // they run from 3 to 262.
    const int32_t black = t.f_slider_pos[0], white = t.f_slider_pos[2];
    EXPECT_EQ(black, 3);
    EXPECT_EQ(white, w - 3);

    // The press at 261 takes the nearest mark, the white one. The target of -17 is left of the
    // bar, so the mark is held at black, level 0.
    Drag(Form->ImageInputBar, white - 1, black - 20); // the white point stops at black
    EXPECT_EQ(t.prty_Levels_High_Input(), 0);
    EXPECT_EQ(Form->EditHighInput->Text(), QStringLiteral("0"));

    // Puts the marks back to the ends, since the next press relies on where they stand.
    t.gimp_levels_channel_reset(GIMP_HISTOGRAM_VALUE);
    Form->UpdateLevels(LEVELS_ALL);
    Drag(Form->ImageInputBar, black, w); // the black point stops at white
    EXPECT_EQ(t.prty_Levels_Low_Input(), 255);

    t.gimp_levels_channel_reset(GIMP_HISTOGRAM_VALUE);
    Form->UpdateLevels(LEVELS_ALL);
    // (3 + 262) / 2 gives 132, half a pixel left of the true middle at 132.5.
    const int32_t mid = (black + white) / 2;
    Drag(Form->ImageInputBar, mid, white); // gamma to the white mark
    // 0.1 is the lowest gamma, reached when its mark lies on the white one.
    EXPECT_DOUBLE_EQ(t.prty_Levels_Gamma(), 0.1);
    // The nearest mark is gamma again; back to the pixel by the middle (the span is odd).
    Drag(Form->ImageInputBar, white - 1, mid);
    // Half a pixel left of the middle gives slightly more than 1, which rounds to 1.01 and not to
    // 1.00.
    EXPECT_DOUBLE_EQ(t.prty_Levels_Gamma(), 1.01);
    EXPECT_EQ(Form->EditGammaValue->Text(), QStringLiteral("1.01"));

    Drag(Form->ImageOutputBar, w - 4, 3 + 259 / 2); // output white to the middle
    // 129 of 259 pixels is 129 * 255 / 259, about 127.
    EXPECT_EQ(t.prty_Levels_High_Output(), 127);

    // Released: the levels reach the editor after the pause.
    EXPECT_TRUE(Form->TimerUpdateImage->Enabled());
    // Called directly instead of waiting for the timer. The single save and preview counted below
    // show that none of the five drags caused one itself.
    Form->ApplyLevels();
    EXPECT_FALSE(Form->TimerUpdateImage->Enabled());
    EXPECT_EQ(Exchange.LevelsParams.OutputMaxValues[GIMP_HISTOGRAM_VALUE], 127);
    EXPECT_EQ(Saves, 1);
    EXPECT_EQ(Host.Previews, 1);
}

TEST_F(LevelsFrame, ChannelChangeRedrawsItsHistogramOnly)
{
    // A deep copy, because the redraw paints into the bitmap this image belongs to.
    const QImage before = Form->ImageHistogram->Bitmap().Image().copy();
    TGimpLevels levels;
    // Taken before the switch, so the comparison covers the values of all channels and not just
    // the one shown.
    levels.Assign(*Form->LevelsTool);
    Form->ComboBoxChannel->SetItemIndex(GIMP_HISTOGRAM_BLUE);
    Form->ComboBoxChannel->OnChange(Form->ComboBoxChannel);
    EXPECT_NE(Form->ImageHistogram->Bitmap().Image(), before); // one level of blue, many of value
    TGimpLevels after;
    after.Assign(*Form->LevelsTool);
    EXPECT_EQ(after.InputMinValues, levels.InputMinValues);
    EXPECT_EQ(after.InputGammaValues, levels.InputGammaValues);
    EXPECT_FALSE(Form->TimerUpdateImage->Enabled());
}

TEST(ToneTexts, EnglishTextsFromTheShippedLanguageFile)
{
    // Declared first so that it outlives both forms, which are never shown and so never ask it for
    // a frame.
    TToneExchange exchange;
    TFormLevels levels(nullptr, nullptr, exchange);
    TFormCurves curves(nullptr, nullptr, exchange);
    TMemIniFile ini(testsupport::BinDir() + QStringLiteral("/Lang/English.ini"));
    TranslateComponents({&levels, &curves}, &ini, QString());
    EXPECT_EQ(levels.ButtonAuto->Caption(), QStringLiteral("Auto"));
    // The entry's place matters as well as its text: the channel is chosen by using the
    // GIMP_HISTOGRAM numbers as list indexes.
    EXPECT_EQ(levels.ComboBoxChannel->Items()[2], QStringLiteral("Green"));
    EXPECT_EQ(curves.Caption(), QStringLiteral("Curves"));
    EXPECT_EQ(curves.LabelCurvesResetAllChannels->Caption(), QStringLiteral("Reset all"));
    EXPECT_EQ(curves.spdbtnFreeCurve->Hint(), QStringLiteral("Free editing"));
}
