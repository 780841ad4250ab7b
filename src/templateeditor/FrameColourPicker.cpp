// The eyedroppers of the text, picture, shape and background tabs: a button arms the picker, and the
// next left click anywhere releases it; only a click on the page takes a colour, read from the
// page's own picture (never the screen, so windows over it and the selection handles do not count).
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/WindowIcons.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"

namespace
{

// The page's pixel under a point of the view, as a Windows colour; nothing off the picture.
std::optional<TColor> PagePixel(const TVyqProjectView &View, int32_t X, int32_t Y)
{
    const TBitmap32 *picture = View.View()->Buffer();
    if (picture == nullptr || X < 0 || Y < 0 || X >= picture->Width() || Y >= picture->Height())
        return std::nullopt;
    return WinColor(*picture->PixelPtr(X, Y));
}

} // namespace

void TFrameTitleTemplate::BuildColourPickers()
{
    const auto pipette = [&](const char *Name, TWinControl *Parent, int32_t Left, int32_t Top) {
        auto *b = new TSpeedButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(Parent);
        b->SetBounds(Left, Top, 24, 24);
        SetWindowButtonIcon(b, [] { return TWindowIcon::Pipette; });
        b->SetGroupIndex(1000);
        b->SetAllowAllUp(true);
        return b;
    };
    ButtonPipetteTextSolid = pipette("ButtonPipetteTextSolid", TabSheetTextOptions, 372, 156);
    ButtonPipetteTextShadow = pipette("ButtonPipetteTextShadow", TabSheetTextOptions, 122, 220);
    ButtonPipetteTextConture = pipette("ButtonPipetteTextConture", TabSheetTextOptions, 276, 220);
    ButtonPipetteImageSolid = pipette("ButtonPipetteImageSolid", ShapeImageConture->Parent(), 286, 80);
    ButtonPipetteShapeSolid = pipette("ButtonPipetteShapeSolid", ShapeShapeSolid->Parent(), 372, 34);
    ButtonPipetteShapeShadow = pipette("ButtonPipetteShapeShadow", PanelPageShape, 142, 102);
    ButtonPipetteShapeConture = pipette("ButtonPipetteShapeConture", PanelPageShape, 142, 70);
    ButtonPipetteBgSolid = pipette("ButtonPipetteBgSolid", TabSheetBackground, 240, 12);

    // Over the page an armed picker shows its cross; elsewhere the usual cursors.
    ProjectViewMenu->OnMouseEnter = [this](TObject *) {
        if (PipetteArmed())
            Screen->SetCursor(crCross);
    };
    ProjectViewMenu->OnMouseLeave = [this](TObject *) {
        if (PipetteArmed())
            Screen->SetCursor(crDefault);
    };
    FPickerEvents = new TApplicationEvents(this);
    FPickerEvents->OnMessage = [this](TMsg &Msg, bool &Handled) {
        if (Msg.message == WM_LBUTTONDOWN && !FClose && Visible() && PipetteClick(Msg))
            Handled = true;
    };
}

bool TFrameTitleTemplate::PipetteArmed() const
{
    for (const TSpeedButton *b :
         {ButtonPipetteTextSolid, ButtonPipetteTextShadow, ButtonPipetteTextConture, ButtonPipetteImageSolid,
          ButtonPipetteShapeSolid, ButtonPipetteShapeShadow, ButtonPipetteShapeConture, ButtonPipetteBgSolid})
        if (b != nullptr && b->Down())
            return true;
    return false;
}

void TFrameTitleTemplate::ReleasePipettes()
{
    const bool armed = PipetteArmed();
    for (TSpeedButton *b :
         {ButtonPipetteTextSolid, ButtonPipetteTextShadow, ButtonPipetteTextConture, ButtonPipetteImageSolid,
          ButtonPipetteShapeSolid, ButtonPipetteShapeShadow, ButtonPipetteShapeConture, ButtonPipetteBgSolid})
        if (b != nullptr)
            b->SetDown(false);
    if (armed && Screen != nullptr)
        Screen->SetCursor(crDefault);
}

bool TFrameTitleTemplate::PipetteClick(const TMsg &Msg)
{
    if (Msg.message != WM_LBUTTONDOWN || !PipetteArmed())
        return false;
    // The first button down names the swatch.
    TSpeedButton *const order[] = {ButtonPipetteTextShadow,   ButtonPipetteTextConture,
                                   ButtonPipetteShapeSolid,   ButtonPipetteShapeShadow,
                                   ButtonPipetteShapeConture, ButtonPipetteImageSolid,
                                   ButtonPipetteBgSolid,      ButtonPipetteTextSolid};
    TSpeedButton *target = ButtonPipetteTextSolid;
    for (TSpeedButton *b : order)
        if (b->Down()) {
            target = b;
            break;
        }
    ReleasePipettes();
    // A click elsewhere only releases the buttons and goes on to its control.
    if (Msg.hwnd != ProjectViewMenu)
        return false;
    try {
        const auto x = int32_t(int16_t(uint32_t(Msg.lParam) & 0xFFFFu));
        const auto y = int32_t(int16_t((uint32_t(Msg.lParam) >> 16) & 0xFFFFu));
        const std::optional<TColor> colour = PagePixel(*ProjectViewMenu, x, y);
        if (!colour)
            return true;
        if (target == ButtonPipetteTextSolid)
            SetTextSwatchColour(ShapeTextSolid, *colour);
        else if (target == ButtonPipetteTextShadow)
            SetTextSwatchColour(ShapeTextShadow, *colour);
        else if (target == ButtonPipetteTextConture)
            SetTextSwatchColour(ShapeTextConture, *colour);
        else if (target == ButtonPipetteShapeSolid) {
            ShapeShapeSolid->SetColor(*colour);
            SettingsPanelToShape();
        } else if (target == ButtonPipetteShapeShadow)
            SetShapeShadowColour(*colour);
        else if (target == ButtonPipetteShapeConture)
            SetShapeContureColour(*colour);
        else if (target == ButtonPipetteImageSolid)
            SetImageContureColour(*colour);
        else {
            SetBgSolidColour(*colour);
            if (ButtonBgSolid->CanFocus())
                ButtonBgSolid->SetFocus();
        }
    } catch (...) {
        // The click then reaches the page as an ordinary click.
        LogSwallowedException("TFrameTitleTemplate.PipetteClick");
        return false;
    }
    return true;
}
