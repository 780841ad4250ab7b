// The colour pickers of the text and picture pages: a pipette button arms its picker, and the next
// left click anywhere disarms it; only a click on the preview takes the colour under the mouse.
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"

#include <exception>

// The four buttons share one group index, so at most one is down at a time, and PipetteClick
// relies on that when it looks for its target.
void TLayerOptionsPanel::WireColourPipettes()
{
    // One group: arming one picker releases another, and a second click releases it.
    for (TSpeedButton *b : {ButtonPipetteTextSolid, ButtonPipetteTextShadow, ButtonPipetteTextConture,
                            ButtonPipetteClipartConture}) {
        b->SetGroupIndex(7);
        b->SetAllowAllUp(true);
        // The handler ignores which button was clicked and reads all four again, so a second click
        // that releases the armed button also brings the default cursor back.
        b->OnClick = [this](TObject *) { ShowPipetteCursor(PipetteArmed()); };
    }
}

bool TLayerOptionsPanel::PipetteArmed() const
{
    return ButtonPipetteTextSolid->Down() || ButtonPipetteTextShadow->Down() ||
           ButtonPipetteTextConture->Down() || ButtonPipetteClipartConture->Down();
}

void TLayerOptionsPanel::ShowPipetteCursor(bool Armed)
{
    FForm.LayerView()->SetCursor(Armed ? crCross : crDefault);
}

// True means the picker has used the click up; false lets the message go on as if there were no
// picker.
bool TLayerOptionsPanel::PipetteClick(const TMsg &Msg)
{
    if (Msg.message != WM_LBUTTONDOWN || !PipetteArmed())
        return false;
    enum class TTarget { Fill, Shadow, Conture, ClipartConture };
    // The target is read before the loop below releases the buttons; after it, each test would
    // fail and the choice would fall to Fill. Fill needs no test of its own, as PipetteArmed has
    // already found one of the four down.
    const TTarget target = ButtonPipetteTextShadow->Down()       ? TTarget::Shadow
                           : ButtonPipetteTextConture->Down()    ? TTarget::Conture
                           : ButtonPipetteClipartConture->Down() ? TTarget::ClipartConture
                                                                 : TTarget::Fill;
    // Disarming comes before the window test and the pixel read, so no later return leaves a
    // picker armed.
    for (TSpeedButton *b : {ButtonPipetteTextSolid, ButtonPipetteTextShadow, ButtonPipetteTextConture,
                            ButtonPipetteClipartConture})
        b->SetDown(false);
    ShowPipetteCursor(false);
    TVyqProjectView *view = FForm.LayerView();
    // A click elsewhere only disarms the picker and goes on to its target.
    if (Msg.hwnd != view)
        return false;
    // A mouse message packs the client position into lParam, x in the low word and y in the high
    // one: 0x00280064 gives x 100 and y 40.
    const auto x = int32_t(uint32_t(Msg.lParam) & 0xFFFFu);
    const auto y = int32_t((uint32_t(Msg.lParam) >> 16) & 0xFFFFu);
    try {
        const TColor colour = GetWindowPixel(view, x, y);
        // Without a readable pixel nothing is changed and no undo step is opened, yet the click
        // still counts as used.
        if (colour == CLR_INVALID)
            return true;
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
        switch (target) {
        case TTarget::Fill:
            ShapeTextSolid->Brush().Color = colour;
            ShapeTextSolid->Invalidate();
            break;
        case TTarget::Shadow:
            SetTextShadowColour(colour);
            break;
        case TTarget::Conture:
            SetTextContureColour(colour);
            break;
        case TTarget::ClipartConture:
            SetClipartContureColour(colour);
            break;
        }
        // The three text colours share TextChange; the picture's outline takes the path of its
        // alpha track bar instead.
        if (target == TTarget::ClipartConture)
            TrackBarClipartAlphaChange(TrackBarClipartAlpha);
        else
            TextChange(false, false);
        FForm.ProjectEditor()->SetModified(true);
        edit.Commit();
    } catch (const std::exception &e) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("colour picker: ") + QString::fromUtf8(e.what()));
    }
    // Reached after a failure too, since the handler above only logs.
    FForm.UndoRedoTestEnable();
    return true;
}
