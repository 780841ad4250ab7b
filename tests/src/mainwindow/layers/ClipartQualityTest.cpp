// The picture page's image sub-page: a bar drag and a typed value each make one undo step, the
// values land in the track's improvement data and the reset button follows them.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/SkinControls.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/mainwindow/editing/HistoryManager.h"

using testsupport::FindNamed;
using testsupport::LayerPagesTest;

// Calls the panel's event handlers by hand, in the order a drag or typing would raise them, then
// reads the outcome from the track, the partner control and the undo history. The controls are set
// first and the handler is called after, because the handler reads the new value from the control.
// The first test clears the history once its picture is open, so the step counts cover the edits
// alone. The second checks the link between the volume bar and its percentage in both directions.
TEST_F(LayerPagesTest, ABrightnessDragIsOneStepAndATypedValueBackAtItsStartIsNone)
{
    TMainForm &f = Start();
    Open(f, AddPicture(f));
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *bar = FindNamed<TPosbar>(f, "BrightnessBarMain");
    auto *edit = FindNamed<TsWzDecimalSpinEdit>(f, "EditBrightnessMain");
    auto *reset = FindNamed<TSpeedButton>(f, "MoreClearButton");
    f.ClearHistory();

    // Begin and End bracket the drag, so the three moves between them leave a single history step
    // that holds the last value, 40.
    p.BrightnessBarMainChangePosBegin(bar);
    for (int32_t v : {10, 25, 40}) {
        bar->SetPosition(v);
        p.BrightnessBarMainChangePosMoving(bar);
    }
    p.BrightnessBarMainChangePosEnd(bar);
    EXPECT_EQ(TrackOf(f, 0)->LayerImproveData.Brightness, 40);
    EXPECT_DOUBLE_EQ(edit->Value(), 40);
    EXPECT_TRUE(reset->Enabled());
    EXPECT_EQ(f.History()->Count(), 1);

    // Typed beyond the range: the bar stops at 100.
    auto *contrast = FindNamed<TsWzDecimalSpinEdit>(f, "EditContrastMain");
    // The contrast edit goes through the handlers named for brightness; the sender passed in
    // decides which value and which bar are changed.
    p.EditBrightnessMainEnter(contrast);
    contrast->SetText(QStringLiteral("150"));
    p.EditBrightnessMainChange(contrast);
    p.EditBrightnessMainExit(contrast);
    EXPECT_EQ(FindNamed<TPosbar>(f, "ContrastBarMain")->Position(), 100);
    EXPECT_EQ(f.History()->Count(), 2);

    // Entered, changed and changed back before leaving: no step.
    p.EditBrightnessMainEnter(contrast);
    // Read back from the edit instead of written as a literal, so that the restored text matches
    // exactly what the edit showed on entry.
    const QString start = contrast->Text();
    contrast->SetText(QStringLiteral("20"));
    p.EditBrightnessMainChange(contrast);
    contrast->SetText(start);
    p.EditBrightnessMainChange(contrast);
    p.EditBrightnessMainExit(contrast);
    EXPECT_EQ(f.History()->Count(), 2);

    // The first undo takes back the contrast and the second the brightness drag, which returns
    // from 40 to 0.
    f.SpeedButtonUndoClick();
    f.SpeedButtonUndoClick();
    EXPECT_EQ(TrackOf(f, 0)->LayerImproveData.Brightness, 0);
}

TEST_F(LayerPagesTest, TheVolumePercentageAndBarFollowEachOther)
{
    TMainForm &f = Start();
    Open(f, AddPicture(f));
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *bar = FindNamed<TPosbar>(f, "PosBarClipartAudioVolume");
    auto *edit = FindNamed<TsWzDecimalSpinEdit>(f, "EditClipartAudioVolumePrc");
    struct Case {
        int32_t Bar;
        double Percent;
    };
    // The scale bends at 500: below it five bar units make one percent (250 gives 50), above it
    // each unit adds one percent (1000 gives 100 + 500 = 600).
    for (const Case &c : {Case{500, 100}, Case{250, 50}, Case{1000, 600}}) {
        bar->SetPosition(c.Bar);
        p.ApplyClipartAudioVolume();
        EXPECT_DOUBLE_EQ(edit->Value(), c.Percent) << c.Bar;
    }
    // Typed 300: the bar goes to 700.
    f.ClearHistory();
    // No change handler is called here, so leaving the edit must apply the text by itself: 300
    // percent is 200 above the bend, hence 500 + 200 = 700.
    p.EditClipartAudioVolumePrcEnter(edit);
    edit->SetText(QStringLiteral("300"));
    p.EditClipartAudioVolumePrcExit(edit);
    EXPECT_EQ(bar->Position(), 700);
}
