// The shape options of the editor: fill, contour, shadow, transparency and the geometry of each
// kind, shown from the active shape layer and written back to it.
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/sharedforms/FormGallery.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "src/titles/TextLayerRules.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Kinds as the shape menu numbers them.
enum : int32_t { Arrow, Rect, Star, Circle, Semicircle, Parallelogram, Trapeze, Rhombus, Arc };

// The next colour dialog gets Colour and is accepted, or cancelled.
void AnswerColourDialog(const QColor &Colour, bool Accept)
{
    // Returns at once and leaves a 10 ms timer polling the top-level windows, so it must be called
    // before the click that opens the dialog. The timer stops only after it has answered a dialog,
    // so each call needs a dialog to follow; otherwise it would answer a later one.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, Colour, Accept] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QColorDialog *>(w); dialog != nullptr && dialog->isVisible()) {
                // Set on the cancel path too, so the rejected dialog really holds another colour
                // and the test can tell that it was ignored.
                dialog->setCurrentColor(Colour);
                Accept ? dialog->accept() : dialog->reject();
                // Deletion waits for the event loop, since this code runs inside the timer's own
                // signal.
                timer->deleteLater();
                return;
            }
    });
    timer->start(10);
}

// Gives each test a fresh frame with a newly loaded template. Tests add shapes with Add, which
// leaves the new one active, and return to an earlier one with Select. Added layers stay in the
// template, so pointers to earlier shapes remain usable until F is reset.
class TemplateShapePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A static initialiser, so the classes are registered once for all tests of the fixture.
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        F = std::make_unique<TFrameTitleTemplate>(nullptr, nullptr);
        F->SetDuration(5000);
        F->LoadVyqTemplateFromString(F->ProjectViewMenu, QString());
    }
    void TearDown() override
    {
        // The frame is destroyed before the application it was created under.
        F.reset();
        FApplication.reset();
    }
    // Relies on AddShapeLayer making the new layer active. The cast gives null when Kind does not
    // produce a T, so a test that names a derived class also checks the kind; the default T fits
    // every shape.
    template <class T = TVyqLayerShape> T *Add(int32_t Kind)
    {
        F->AddShapeLayer(Kind);
        return dynamic_cast<T *>(F->ProjectViewMenu->GetActiveLayer());
    }
    // Shows Layer on the tab as selecting it does.
    void Select(TVyqLayer *Layer)
    {
        F->ProjectViewMenu->View()->UnSelectLayer(false);
        F->ProjectViewMenu->View()->SelectLayer(Layer, false);
        // The handler is called directly to fill the tab from the newly selected layer.
        F->ProjectViewMenuChangeActiveLayer();
    }
    std::unique_ptr<TApplication> FApplication;
    std::unique_ptr<TFrameTitleTemplate> F;
};

TEST_F(TemplateShapePanelTest, GeometryIsShownAndWrittenBackByKind)
{
    auto *arrow = Add<TVyqLayerShapeArrow>(Arrow);
    ASSERT_NE(arrow, nullptr);
    // Set on the layer behind the tab's back; the bars learn of it only through Select below. The
    // two sides differ on purpose, as the size bar can show just one of them.
    arrow->SetSize({0.4f, 0.7f});
    arrow->SetSlope(-0.2f);
    Select(arrow);
    // Bars count in hundredths: a size of 0.4 shows as 40 and a slope of -0.2 as -20.
    EXPECT_EQ(F->TrackBarLayerArrowSize->Position(), 40);
    EXPECT_EQ(F->TrackBarLayerArrowSlope->Position(), -20);
    F->TrackBarLayerArrowSlope->SetPosition(-10);
    // Moving the slope bar writes the size as well. The one size bar stands for both sides, so Y
    // goes from 0.7 to the 0.4 shown for X.
    EXPECT_FLOAT_EQ(arrow->Size().X, 0.4f);
    EXPECT_FLOAT_EQ(arrow->Size().Y, 0.4f);
    EXPECT_FLOAT_EQ(arrow->Slope(), -0.1f);
    // The label is reached by its component name, so renaming the component breaks this test and
    // not the build.
    EXPECT_EQ(
        dynamic_cast<TLabel *>(F->FindComponent(QStringLiteral("LabelLayerArrowSlopeValue")))->Caption(),
        QStringLiteral("-10 %"));

    auto *rect = Add<TVyqLayerShapeRect>(Rect);
    ASSERT_NE(rect, nullptr);
    rect->SetRounded(false);
    Select(rect);
    EXPECT_FALSE(F->CheckBoxRectRounded->Checked());
    // Moving the radius bar also turns rounding on: 50 gives a radius of 0.5, and both the layer
    // and the check box change from unrounded to rounded.
    F->TrackBarLayerRectRadius->SetPosition(50);
    EXPECT_FLOAT_EQ(rect->Radius(), 0.5f);
    EXPECT_TRUE(rect->Rounded());
    EXPECT_TRUE(F->CheckBoxRectRounded->Checked());

    auto *star = Add<TVyqLayerShapeStar>(Star);
    ASSERT_NE(star, nullptr);
    // The beam count is held between 3 and 1000: 2 is raised to 3, 7 passes unchanged and 5000 is
    // cut to 1000.
    for (const auto &[typed, beams] : {std::pair{2.0, 3}, std::pair{7.0, 7}, std::pair{5000.0, 1000}}) {
        F->EditLayerStarBeamCount->SetValue(typed);
        EXPECT_EQ(star->BeamCount(), beams) << typed;
    }
    F->TrackBarlLayerStarBeamSize->SetPosition(30);
    EXPECT_FLOAT_EQ(star->BeamSize(), 0.3f);

    auto *trapeze = Add<TVyqLayerShapeTrapeze>(Trapeze);
    ASSERT_NE(trapeze, nullptr);
    // Cleared before the right slope is set, because an isosceles trapeze has a single slope.
    F->CheckBoxTrapezeIsosceles->SetChecked(false);
    F->TrackBarLayerTrapezeSlopeLeft->SetPosition(-100);
    F->TrackBarLayerTrapezeSlopeRight->SetPosition(-40);
    EXPECT_FALSE(trapeze->Isosceles());
    EXPECT_FLOAT_EQ(trapeze->Slope().X, -1.0f);
    // The right slope does not simply follow its bar: with the left one at -1.0, moving it to -40
    // leaves 0.0 and not -0.4.
    EXPECT_FLOAT_EQ(trapeze->Slope().Y, 0.0f);

    auto *para = Add<TVyqLayerShapeParallelogram>(Parallelogram);
    F->TrackBarLayerParallelogramSlope->SetPosition(25);
    EXPECT_FLOAT_EQ(para->Slope(), 0.25f);
    auto *arc = Add<TVyqLayerShapeArc>(Arc);
    F->TrackBarLayerArcThickness->SetPosition(70);
    EXPECT_FLOAT_EQ(arc->Thickness(), 0.7f);

    // A bar of another kind leaves the active shape alone.
    F->TrackBarLayerArrowSize->SetPosition(90);
    // The arc is active by now, so the arrow bar at 90 must not reach the arrow, which keeps 0.4
    // and does not become 0.9.
    EXPECT_FLOAT_EQ(arrow->Size().X, 0.4f);
}

TEST_F(TemplateShapePanelTest, OnlyTheActiveKindsOptionsAreShown)
{
    struct TCase {
        int32_t Kind;
        // A pointer to member lets the table name a panel without a frame; it is bound to F where
        // the panel is read.
        TPanel *TFrameTitleTemplate::*Shown; // null for none
    };
    const TCase cases[] = {{Arrow, &TFrameTitleTemplate::PanelLayerArrowOptions},
                           {Rect, &TFrameTitleTemplate::PanelLayerRectOptions},
                           {Star, &TFrameTitleTemplate::PanelLayerStarOptions},
                           {Circle, nullptr},
                           {Semicircle, nullptr},
                           {Parallelogram, &TFrameTitleTemplate::PanelLayerParallelogramOptions},
                           {Trapeze, &TFrameTitleTemplate::PanelLayerTrapezeOptions},
                           {Rhombus, nullptr},
                           {Arc, &TFrameTitleTemplate::PanelLayerArcOptions}};
    // Every options panel is listed, so that each kind is checked for the panels it must hide as
    // well as for the one it shows. A panel for a new kind has to be added here too.
    TPanel *TFrameTitleTemplate::*const all[] = {
        &TFrameTitleTemplate::PanelLayerArrowOptions,   &TFrameTitleTemplate::PanelLayerRectOptions,
        &TFrameTitleTemplate::PanelLayerStarOptions,    &TFrameTitleTemplate::PanelLayerParallelogramOptions,
        &TFrameTitleTemplate::PanelLayerTrapezeOptions, &TFrameTitleTemplate::PanelLayerArcOptions};
    for (const TCase &c : cases) {
        // Adding a shape selects it and fills the tab, so no separate Select is needed.
        ASSERT_NE(Add(c.Kind), nullptr) << c.Kind;
        // A panel is expected to be visible exactly when it is the case's own. For a circle Shown
        // is null, which equals none of the entries, so all six must be hidden.
        for (TPanel *TFrameTitleTemplate::*panel : all)
            EXPECT_EQ((F.get()->*panel)->Visible(), panel == c.Shown) << c.Kind;
        EXPECT_EQ(F->PanelShapeParamsCaption->Visible(), c.Shown != nullptr) << c.Kind;
        EXPECT_TRUE(F->TrackBarShapeAlpha->Enabled()) << c.Kind;
    }

    // An isosceles trapeze has one slope.
    Add(Trapeze);
    F->CheckBoxTrapezeIsosceles->SetChecked(true);
    EXPECT_FALSE(F->PanelLayerTrapezeSlopeRight->Visible());
    // Kept to compare with the caption for two slopes, so the test does not depend on the wording
    // or the language.
    const QString one = F->LabelLayerTrapezeSlopeLeft->Caption();
    F->CheckBoxTrapezeIsosceles->SetChecked(false);
    EXPECT_TRUE(F->PanelLayerTrapezeSlopeRight->Visible());
    EXPECT_NE(F->LabelLayerTrapezeSlopeLeft->Caption(), one);

    // No shape: nothing to edit, the bar at 100 and the boxes clear.
    F->ProjectViewMenu->View()->UnSelectLayer(false);
    F->SettingsShapeToPanel();
    EXPECT_FALSE(F->TrackBarShapeAlpha->Enabled());
    EXPECT_FALSE(F->PanelLayerTrapezeOptions->Visible());
    EXPECT_EQ(F->TrackBarShapeAlpha->Position(), 100);
    EXPECT_FALSE(F->CheckBoxShapeShadow->Checked());
    EXPECT_FALSE(F->CheckBoxProp3->Checked());
}

TEST_F(TemplateShapePanelTest, ACircleTakesFillContourShadowAndTransparency)
{
    TVyqLayerShape *circle = Add(Circle);
    ASSERT_NE(circle, nullptr);
    // Choosing the gradient switches the controls as well as the fill: the style box appears and
    // the solid swatch is disabled.
    F->RadioButtonShapeGradient->SetChecked(true);
    EXPECT_TRUE(F->ComboBoxShapeGradientStyle->Visible());
    EXPECT_FALSE(F->ShapeShapeSolid->Enabled());
    F->ShapeShapeGradient1->SetColor(TColor(0x0000FF));
    F->ComboBoxShapeGradientStyle->SetItemIndex(int32_t(gsDiamond));
    // Called by hand because setting the index from code is not a user's choice in the box.
    F->ComboBoxShapeGradientStyleChange();
    EXPECT_EQ(circle->Fill()->Mode(), fm_Gradient);
    EXPECT_EQ(circle->Fill()->Gradient()->Style(), gsDiamond);
    ASSERT_EQ(circle->Fill()->Gradient()->Colors().size(), 2u);
    // TColor has red in the low byte, so 0x0000FF is red. It is converted with Color32 before the
    // comparison, since the fill stores its colours in the other layout.
    EXPECT_EQ(circle->Fill()->Gradient()->Colors()[0], Color32(TColor(0x0000FF)));

    F->ThickShapeConture->SetPosition(30);
    EXPECT_TRUE(F->CheckBoxShapeConture->Checked());
    EXPECT_TRUE(circle->Stroke()->Enable());
    // The contour bar counts in thousandths, not hundredths: 30 gives a width of 0.03. Moving it
    // also switches the contour on.
    EXPECT_NEAR(circle->Stroke()->Width(), 0.03, 1e-6);

    F->CheckBoxShapeShadow->SetChecked(false);
    EXPECT_FALSE(FirstShadow(*circle)->Enable());
    // Moving a shadow bar shows the shadow with the bars' values.
    F->AngleShapeShadow->SetPosition(90);
    EXPECT_TRUE(F->CheckBoxShapeShadow->Checked());
    EXPECT_TRUE(FirstShadow(*circle)->Enable());
    // The bar is in degrees and the shadow in radians, so 90 becomes half of pi.
    EXPECT_NEAR(FirstShadow(*circle)->Angle(), 3.1415927 / 2, 1e-5);

    F->TrackBarShapeAlpha->SetPosition(30);
    EXPECT_NEAR(circle->Transparent(), 0.3, 1e-6);
    EXPECT_NEAR(LayerAnimationRecOf(circle)->Transparent, 0.3, 1e-6);
    EXPECT_EQ(circle->Data().trimmed(), QStringLiteral("0x1"));

    // Back on the tab after another layer: what was set comes back.
    TVyqLayerShape *other = Add(Rhombus);
    ASSERT_NE(other, nullptr);
    // A new shape starts with a solid fill, so the tab has really left the circle's gradient.
    // Without this step the checks below could pass on values left over in the controls.
    EXPECT_TRUE(F->RadioButtonShapeSolid->Checked());
    Select(circle);
    EXPECT_TRUE(F->RadioButtonShapeGradient->Checked());
    EXPECT_EQ(F->ComboBoxShapeGradientStyle->ItemIndex(), int32_t(gsDiamond));
    EXPECT_EQ(F->ThickShapeConture->Position(), 30);
    EXPECT_EQ(F->AngleShapeShadow->Position(), 90);
    EXPECT_EQ(F->TrackBarShapeAlpha->Position(), 30);
}

TEST_F(TemplateShapePanelTest, AnAbsoluteContourBecomesRelativeUnconverted)
{
    TVyqLayerShape *rect = Add(Rect);
    // A new shape's contour: 2 on the bar.
    EXPECT_EQ(F->ThickShapeConture->Position(), 2);
    EXPECT_NEAR(rect->Stroke()->Width(), 0.002, 1e-6);
    // Makes the contour absolute, a state the tab does not keep: filling the panel turns it back
    // to relative.
    rect->Stroke()->SetPersent(false);
    rect->Stroke()->SetWidth(3);
    F->SettingsShapeToPanel();
    // The width of 3 ends at 1, which would be 1000 in the bar's thousandths; the bar shows 100.
    EXPECT_EQ(F->ThickShapeConture->Position(), 100);
    EXPECT_TRUE(rect->Stroke()->Persent());
    // Not converted: as wide as a relative contour can be.
    EXPECT_FLOAT_EQ(rect->Stroke()->Width(), 1);
}

TEST_F(TemplateShapePanelTest, ReleasingAShadowBarLeavesTheRestOfTheTabAlone)
{
    TVyqLayerShape *arc = Add(Arc);
    ASSERT_FALSE(F->CheckBoxProp3->Checked());
    // Changed on the layer alone, so the box still shows the old value. If releasing the shadow
    // bar wrote the whole tab back, the unticked box would reset this to false.
    arc->SetProp(true);
    F->TransparentTextShadowMouseUp();
    EXPECT_TRUE(arc->Prop());
}

TEST_F(TemplateShapePanelTest, TheSwatchesTakeTheDialogsColour)
{
    TVyqLayerShape *star = Add(Star);
    ASSERT_NE(star, nullptr);
    AnswerColourDialog(QColor(0, 0, 255), true);
    F->ShapeShapeSolidMouseDown(F->ShapeShapeSolid);
    EXPECT_EQ(star->Fill()->Solid(), Color32(0, 0, 255));

    // Green is offered but cancelled, so the blue accepted before must stay.
    AnswerColourDialog(QColor(0, 255, 0), false);
    F->ShapeShapeSolidMouseDown(F->ShapeShapeSolid);
    EXPECT_EQ(star->Fill()->Solid(), Color32(0, 0, 255));

    // Picking a contour colour shows the contour.
    F->CheckBoxShapeConture->SetChecked(false);
    AnswerColourDialog(QColor(255, 255, 0), true);
    F->ShapeShapeContureMouseDown();
    EXPECT_TRUE(star->Stroke()->Enable());
    EXPECT_EQ(star->Stroke()->Solid(), Color32(255, 255, 0));

    F->CheckBoxShapeShadow->SetChecked(false);
    // As with the contour, accepting a colour for a hidden shadow switches it on.
    AnswerColourDialog(QColor(10, 20, 30), true);
    F->ShapeShapeShadowMouseDown();
    EXPECT_TRUE(FirstShadow(*star)->Enable());
    EXPECT_EQ(FirstShadow(*star)->Color(), Color32(10, 20, 30));
}

TEST_F(TemplateShapePanelTest, ATextureFillWithoutAPictureFallsBack)
{
    for (const bool gradient : {false, true}) {
        // Each round takes a new shape, which starts out solid, so the first round's fill has no
        // influence on the second.
        TVyqLayerShape *shape = Add(Rect);
        if (gradient)
            F->RadioButtonShapeGradient->SetChecked(true);
        testsupport::TFormAnswer<TFormGallery> cancel([](TFormGallery &G) { G.SetModalResult(mrCancel); });
        F->RadioButtonShapeTexture->SetChecked(true);
        EXPECT_EQ(cancel.Shown, 1);
        // Cancelling the gallery leaves no picture for the texture, so the choice returns to what
        // was set before: solid in the first round, gradient in the second.
        EXPECT_FALSE(F->RadioButtonShapeTexture->Checked());
        EXPECT_EQ(F->RadioButtonShapeGradient->Checked(), gradient);
        EXPECT_EQ(shape->Fill()->Mode(), gradient ? fm_Gradient : fm_Solid);
    }
}

} // namespace
