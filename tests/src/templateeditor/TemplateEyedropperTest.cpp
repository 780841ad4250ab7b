// The editor's eyedroppers: an armed button takes the colour of the page under the next click into
// its swatch and the layer; a click anywhere else only releases it.
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "src/titles/TextLayerRules.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace
{

// A TColor holds blue, green and red from high to low, so this is red C0, green 40, blue 20, and
// Color32 turns it into FFC04020. Red and blue differ in both constants, so a conversion that
// swapped them would fail the tests.
constexpr TColor PageColour = 0x2040C0;
constexpr TColor ShapeColour = 0x30A050;

// Sets up a page with two known flat colours, so that a test can look up a point of either colour,
// click it and compare the result exactly.
class TemplateEyedropperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        F = std::make_unique<TFrameTitleTemplate>(nullptr, nullptr);
        // The frame needs a real size and a realigned view before the page can be drawn into the
        // buffer that PointOf searches.
        F->SetBounds(0, 0, 1200, 700);
        F->SetDuration(5000);
        F->LoadVyqTemplateFromString(F->ProjectViewMenu, QString());
        F->VyqProjectViewRealign();
        F->BrowserTextStyles->Clear();
        // A page of one colour with a rectangle of another in the middle.
        F->AddShapeLayer(1);
        Rect = dynamic_cast<TVyqLayerShape *>(F->ProjectViewMenu->GetActiveLayer());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use Rect
        // without checking it.
        ASSERT_NE(Rect, nullptr);
        // Shadow and outline are off so that they add no further colours to the page, and so that
        // a later pick can be seen to switch them on.
        FirstShadow(*Rect)->SetEnable(false);
        Rect->Stroke()->SetEnable(false);
        ColourPage();
    }
    // Gives the page and the rectangle their colours again.
    void ColourPage()
    {
        // The swatch is set first and then carried over to the page by SettingsPanelToBkgnd; the
        // solid button must be checked as well for the page to be filled with it.
        F->ShapeBgSolid->SetColor(PageColour);
        F->ButtonBgSolid->SetChecked(true);
        F->SettingsPanelToBkgnd();
        // The shape's panel writes to the active layer, so the rectangle has to be selected first.
        // It is still selected when this method returns.
        Select(Rect);
        F->ShapeShapeSolid->SetColor(ShapeColour);
        F->SettingsPanelToShape();
    }
    void TearDown() override
    {
        F.reset();
        FApplication.reset();
    }
    void Select(TVyqLayer *Layer)
    {
        // The old selection is dropped first, so exactly this layer is selected, and the frame is
        // then told so that its controls follow.
        F->ProjectViewMenu->View()->UnSelectLayer(false);
        F->ProjectViewMenu->View()->SelectLayer(Layer, false);
        F->ProjectViewMenuChangeActiveLayer();
    }
    // A point of the view where the page shows Colour.
    std::optional<QPoint> PointOf(TColor Colour) const
    {
        // Looks at every third pixel row by row, starting 4 pixels in from the edges, and returns
        // the first exact match. Blended edge pixels do not match, so the point lies on flat
        // colour. The buffer's coordinates are used unchanged as the widget's when clicking.
        const TBitmap32 *picture = F->ProjectViewMenu->View()->Buffer();
        for (int32_t y = 4; y < picture->Height() - 4; y += 3)
            for (int32_t x = 4; x < picture->Width() - 4; x += 3)
                if (WinColor(*picture->PixelPtr(x, y)) == Colour)
                    return QPoint(x, y);
        return std::nullopt;
    }
    static void Click(QWidget *W, QPoint At)
    {
        // Sent through QApplication, so event filters on the application see the click before the
        // widget does. sendEvent returns after delivery, so results can be checked at once.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(At), W->mapToGlobal(QPointF(At)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(W, &press);
        // For a release the buttons still held are listed without the one let go, hence
        // Qt::NoButton.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(At), W->mapToGlobal(QPointF(At)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(W, &release);
    }
    std::unique_ptr<TApplication> FApplication;
    std::unique_ptr<TFrameTitleTemplate> F;
    // Borrowed from the frame's page, so it must not be used once F is reset; SetUp sets it anew
    // for each test.
    TVyqLayerShape *Rect = nullptr;
};

TEST_F(TemplateEyedropperTest, ThePickerColoursTheShapesShadowAndAClickElsewhereOnlyReleasesIt)
{
    // The point is looked up before arming, while the page still shows its starting colours.
    const std::optional<QPoint> page = PointOf(PageColour);
    ASSERT_TRUE(page.has_value()) << "the page shows its colour";
    TVyqEffectShadow *shadow = FirstShadow(*Rect);
    const TColor32 before = shadow->Color();

    // Armed, then a click on another control: released, nothing taken.
    F->ButtonPipetteShapeShadow->SetDown(true);
    ASSERT_TRUE(F->PipetteArmed());
    // The click goes to the memo, outside the page view. The unchanged colour and the unticked box
    // show that releasing does not count as a pick.
    Click(F->MemoText->Widget(), {3, 3});
    EXPECT_FALSE(F->PipetteArmed());
    EXPECT_EQ(shadow->Color(), before);
    EXPECT_FALSE(F->CheckBoxShapeShadow->Checked());

    // Armed, a click on the page: the colour under it, the shadow shown, the buttons up, and the
    // click used up (the rectangle stays the one being edited).
    F->ButtonPipetteShapeShadow->SetDown(true);
    Click(F->ProjectViewMenu->Widget(), *page);
    EXPECT_FALSE(F->PipetteArmed());
    EXPECT_EQ(shadow->Color(), Color32(PageColour));
    EXPECT_TRUE(shadow->Enable());
    EXPECT_TRUE(F->CheckBoxShapeShadow->Checked());
    EXPECT_EQ(F->ShapeShapeShadow->Color(), PageColour);
    EXPECT_EQ(F->ProjectViewMenu->GetActiveLayer(), Rect);
    EXPECT_EQ(Rect->Fill()->Solid(), Color32(ShapeColour)) << "the fill is not touched";

    // Not armed, the page's clicks are its own.
    TMsg msg;
    // Imitates the window message of a left click: y goes into the high 16 bits of lParam and x
    // into the low ones, so the point (7, 10) becomes 10 * 65536 + 7 = 655367. A false result
    // leaves the message to the view.
    msg.hwnd = F->ProjectViewMenu;
    msg.message = WM_LBUTTONDOWN;
    msg.lParam = LPARAM((page->y() << 16) | page->x());
    EXPECT_FALSE(F->PipetteClick(msg));
}

TEST_F(TemplateEyedropperTest, EachButtonFillsItsOwnSwatchAndLayer)
{
    F->ButtonAddTextClick(nullptr);
    auto *text = dynamic_cast<TVyqLayerText *>(F->ProjectViewMenu->GetActiveLayer());
    ASSERT_NE(text, nullptr);
    // Switched off so that the check after the loop proves that picking a colour turned it on.
    FirstShadow(*text)->SetEnable(false);
    const auto page = [&] { return FirstPage(F->ProjectViewMenu->View()); };
    // Picked is a colour the target does not have after ColourPage where that is known: the
    // shape's fill takes the page's colour and the background the shape's. A pick that did nothing
    // would then show.
    const struct {
        const char *Name;
        TSpeedButton *Button;
        TVyqLayer *Layer;
        TColor Picked; // the colour clicked on
        TPanel *Swatch;
        // A function and not a value, because the layer's colour has to be read after the click.
        std::function<TColor32()> LayerColour;
        TWinControl *Shown; // the box that now shows the effect, if any
    } cases[] = {
        {"shape fill", F->ButtonPipetteShapeSolid, Rect, PageColour, F->ShapeShapeSolid,
         [&] { return Rect->Fill()->Solid(); }, nullptr},
        {"shape contour", F->ButtonPipetteShapeConture, Rect, PageColour, F->ShapeShapeConture,
         [&] { return Rect->Stroke()->Solid(); }, F->CheckBoxShapeConture},
        {"text fill", F->ButtonPipetteTextSolid, text, ShapeColour, F->ShapeTextSolid,
         [&] { return text->Fill()->Solid(); }, nullptr},
        {"text shadow", F->ButtonPipetteTextShadow, text, ShapeColour, F->ShapeTextShadow,
         [&] { return FirstShadow(*text)->Color(); }, F->CheckBoxTextShadow},
        {"text contour", F->ButtonPipetteTextConture, text, PageColour, F->ShapeTextConture,
         [&] { return text->Stroke()->Solid(); }, F->CheckBoxTextConture},
        {"background", F->ButtonPipetteBgSolid, Rect, ShapeColour, F->ShapeBgSolid,
         [&] { return page()->Fill()->Solid(); }, F->ButtonBgSolid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The colours are restored in each round because picks change them: after the shape fill
        // case the rectangle has the page's colour, and no point of ShapeColour would be left for
        // the text cases.
        ColourPage();
        // Has to follow ColourPage, which leaves the rectangle selected; otherwise the text's
        // buttons would be disabled.
        Select(c.Layer);
        const std::optional<QPoint> at = PointOf(c.Picked);
        ASSERT_TRUE(at.has_value());
        ASSERT_TRUE(c.Button->Enabled());
        c.Button->SetDown(true);
        Click(F->ProjectViewMenu->Widget(), *at);
        EXPECT_FALSE(F->PipetteArmed());
        EXPECT_EQ(c.Swatch->Color(), c.Picked);
        // The alpha bits are forced to opaque on the layer's side, so just red, green and blue are
        // compared and a layer may keep its own transparency.
        EXPECT_EQ(c.LayerColour() | 0xFF000000u, Color32(c.Picked));
        // Shown is either a check box, a radio button or null. A dynamic_cast of null gives null,
        // so cases without a box skip both checks.
        if (auto *box = dynamic_cast<TCheckBox *>(c.Shown)) {
            EXPECT_TRUE(box->Checked());
        }
        if (auto *radio = dynamic_cast<TRadioButton *>(c.Shown)) {
            EXPECT_TRUE(radio->Checked());
        }
    }
    // These three were not asked to be on: SetUp or this test switched both shadow and outline of
    // their layers off where it touched them, and the picks have to leave them enabled.
    EXPECT_TRUE(FirstShadow(*text)->Enable());
    EXPECT_TRUE(text->Stroke()->Enable());
    EXPECT_TRUE(Rect->Stroke()->Enable());
}

} // namespace
