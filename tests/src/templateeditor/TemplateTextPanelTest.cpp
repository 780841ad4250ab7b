// The text options of the editor: a text box brought onto the page, and the options shown from
// the active text layer and written back to it.
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/sharedforms/FormGallery.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "src/templateeditor/LayerPlacement.h"
#include "src/titles/TextLayerRules.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// A box that crosses the page edge is first clipped on the crossing side, then the other side
// shrinks about its centre to keep the proportion. {-20,100,180,200} is 200 by 100; clipping
// leaves 180 of width, so the height becomes 90 around 150, giving 105 to 195. {100,300,300,400}
// loses 40 of its 100 height, so its width drops from 200 to 120 around 200, giving 140 to 260. A
// box inside the page stays as it is, and so does one of zero height, which has no proportion to
// keep even though it crosses the left edge.
TEST(LayerPlacementTest, ABoxOverThePageEdgeKeepsItsShape)
{
    const TFloatRect page{0, 0, 640, 360};
    struct TCase {
        TFloatRect Box;
        TFloatRect Fitted;
    };
    for (const TCase &c :
         {TCase{{-20, 100, 180, 200}, {0, 105, 180, 195}}, TCase{{100, 300, 300, 400}, {140, 300, 260, 360}},
          TCase{{10, 10, 110, 60}, {10, 10, 110, 60}}, TCase{{-50, 10, 50, 10}, {-50, 10, 50, 10}}}) {
        const TFloatRect r = FitLocationToPage(c.Box, page);
        EXPECT_FLOAT_EQ(r.Left, c.Fitted.Left) << c.Box.Left << "," << c.Box.Top;
        EXPECT_FLOAT_EQ(r.Top, c.Fitted.Top) << c.Box.Left << "," << c.Box.Top;
        EXPECT_FLOAT_EQ(r.Right, c.Fitted.Right) << c.Box.Left << "," << c.Box.Top;
        EXPECT_FLOAT_EQ(r.Bottom, c.Fitted.Bottom) << c.Box.Left << "," << c.Box.Top;
    }
}

// Each test starts with a fresh editor frame holding one new text layer, which is active. Text is
// a plain pointer to that layer inside the editor's document, so it must not be used once F is
// reset.
class TemplateTextPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The comma expression runs the registration once per process, when the first test gets
        // here; later tests reuse the finished static.
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        // An application object made elsewhere is left alone; FApplication then stays null and its
        // reset in TearDown does nothing.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        F = std::make_unique<TFrameTitleTemplate>(nullptr, nullptr);
        F->SetDuration(5000);
        F->LoadVyqTemplateFromString(F->ProjectViewMenu, QString());
        // No style on new texts: the panel shows what the test sets, whatever styles ship.
        F->BrowserTextStyles->Clear();
        // The click handler is what adds the layer and makes it active, so the active layer is
        // fetched after it.
        F->ButtonAddTextClick(nullptr);
        Text = dynamic_cast<TVyqLayerText *>(F->ProjectViewMenu->GetActiveLayer());
        ASSERT_NE(Text, nullptr);
    }
    void TearDown() override
    {
        // The frame's controls were created under the application object, so the frame goes first.
        F.reset();
        FApplication.reset();
    }
    std::unique_ptr<TApplication> FApplication;
    std::unique_ptr<TFrameTitleTemplate> F;
    TVyqLayerText *Text = nullptr;
};

TEST_F(TemplateTextPanelTest, TheOptionsGoToTheLayerAndComeBack)
{
    ASSERT_GT(F->ComboBoxFonts->Items().Count(), 0);
    // The last entry is taken from the list itself, so the test needs no particular font on the
    // machine.
    const QString font = F->ComboBoxFonts->Items().Strings(F->ComboBoxFonts->Items().Count() - 1);
    F->ComboBoxFonts->SetItemIndex(F->ComboBoxFonts->Items().Count() - 1);
    // The setters are expected to carry the values to the layer by themselves: no apply call
    // stands between them and the checks below.
    F->ButtonFontStyle1->SetDown(true);
    F->ButtonFontAlign3->SetDown(true);
    F->CheckBoxTextConture->SetChecked(true);
    F->MemoText->SetText(QStringLiteral("Title"));
    EXPECT_EQ(Text->Text()->Text(), QStringLiteral("Title"));
    EXPECT_EQ(Text->Text()->Font(), font);
    EXPECT_TRUE(Text->Text()->Style().Contains(fsBold));
    EXPECT_FALSE(Text->Text()->Style().Contains(fsItalic));
    EXPECT_EQ(Text->Text()->HAlign(), tah_Right);
    EXPECT_TRUE(Text->Stroke()->Enable());

    // Another layer and back: the tab shows this layer again.
    F->ButtonAddTextClick(nullptr);
    // The second text starts without bold. The panel really did change, so the state seen later
    // must have been read back from the first layer.
    EXPECT_FALSE(F->ButtonFontStyle1->Down());
    F->ProjectViewMenu->View()->UnSelectLayer(false);
    F->ProjectViewMenu->View()->SelectLayer(Text, false);
    // The refresh is called directly after the selection is moved; it is the step that fills the
    // panel from the newly active layer.
    F->ProjectViewMenuChangeActiveLayer();
    EXPECT_EQ(F->MemoText->Text(), QStringLiteral("Title"));
    EXPECT_TRUE(F->ButtonFontStyle1->Down());
    EXPECT_TRUE(F->ButtonFontAlign3->Down());
    // The alignment buttons act as a group, so the right one being down must leave the middle one
    // up.
    EXPECT_FALSE(F->ButtonFontAlign2->Down());
    EXPECT_EQ(F->ComboBoxFonts->Items().Strings(F->ComboBoxFonts->ItemIndex()), font);
}

// The font box names the family the text is drawn in: installed families by their own names, and
// for a font that is not installed the family drawn in its place, which typing keeps.
TEST_F(TemplateTextPanelTest, TheFontBoxNamesTheFontTheTextIsDrawnIn)
{
    // Qt can add the foundry in square brackets to a family name; such a name in the list would
    // not equal the plain family that QFontInfo reports.
    for (int32_t i = 0; i < F->ComboBoxFonts->Items().Count(); ++i)
        EXPECT_FALSE(F->ComboBoxFonts->Items().Strings(i).contains(u'['))
            << F->ComboBoxFonts->Items().Strings(i).toStdString();
    // QFontInfo describes the font that was matched, while QFont keeps the requested name, so this
    // yields the substitute when the family is missing.
    const auto drawn = [](const QString &Font) { return QFontInfo(QFont(Font)).family(); };
    const auto named = [&] { return F->ComboBoxFonts->Items().Strings(F->ComboBoxFonts->ItemIndex()); };
    // An installed family drawn under its own name, other than the one drawn for unknown fonts.
    const QString fallback = drawn(QStringLiteral("No Such Family Anywhere"));
    QString installed;
    // The search runs from the end and stops at the first family that resolves to itself. Skipping
    // the fallback keeps the two cases below distinct; otherwise an installed font and a missing
    // one would expect the same name.
    for (int32_t i = F->ComboBoxFonts->Items().Count() - 1; i >= 0 && installed.isEmpty(); --i)
        if (const QString family = F->ComboBoxFonts->Items().Strings(i);
            family != fallback && drawn(family) == family)
            installed = family;
    ASSERT_FALSE(installed.isEmpty());
    for (const QString &font : {installed, QStringLiteral("No Such Family Anywhere")}) {
        SCOPED_TRACE(font.toStdString());
        Text->Text()->SetFont(font);
        // The font was set on the layer behind the panel's back, so the panel has to be refilled
        // before its box is read.
        F->SettingsTextToPanel();
        ASSERT_GE(F->ComboBoxFonts->ItemIndex(), 0);
        EXPECT_EQ(named(), drawn(font));
        F->MemoText->SetText(QStringLiteral("Typed"));
        // The drawn families are compared, not the stored name, so the check holds whether the
        // layer keeps the missing name or takes over the substitute's.
        EXPECT_EQ(drawn(Text->Text()->Font()), named());
    }
}

TEST_F(TemplateTextPanelTest, AnAbsoluteContourBecomesAShareOfTheTextHeight)
{
    // A width of 4 on a text height of 40 is a share of 4 / 40 = 0.1, which the bar shows as 100,
    // a thousandth per step. Filling the panel also converts the layer itself: the stroke is
    // relative afterwards and its width is 0.1.
    Text->Text()->SetHeight(40);
    Text->Stroke()->SetPersent(false);
    Text->Stroke()->SetWidth(4);
    F->SettingsTextToPanel();
    EXPECT_EQ(F->ThickTextConture->Position(), 100);
    EXPECT_TRUE(Text->Stroke()->Persent());
    EXPECT_NEAR(Text->Stroke()->Width(), 0.1, 1e-6);
}

TEST_F(TemplateTextPanelTest, TheTransparencyBarSetsTheLayerAndItsRecord)
{
    // The bar counts percent of transparency, so 30 becomes 0.3. The value lives in two places,
    // the layer and its animation record, and both have to follow the bar or they would disagree.
    F->TrackBarTextAlpha->SetPosition(30);
    EXPECT_NEAR(Text->Transparent(), 0.3, 1e-6);
    EXPECT_NEAR(LayerAnimationRecOf(Text)->Transparent, 0.3, 1e-6);
    EXPECT_EQ(F->LabelTextAlpha->Caption(), QStringLiteral("30 %"));
}

TEST_F(TemplateTextPanelTest, TextTypedIntoABoxOfNoSizeGetsTheDefaultPlace)
{
    // Left and right are equal, so the box has no width for the typed text; typing must replace it
    // with a real one.
    Text->SetLocation({50, 50, 50, 80});
    F->MemoText->SetText(QStringLiteral("Again"));
    const TFloatRect r = Text->Location();
    EXPECT_GT(r.Right - r.Left, 0);
    // Emptying the text leaves the box where it is (the library keeps it a unit wide).
    Text->SetLocation({50, 50, 50, 80});
    F->MemoText->SetText(QString());
    // The limit of 60 leaves room for the one unit the library adds at 50, yet would catch a box
    // moved to the default place if that reached further right.
    EXPECT_LT(Text->Location().Right, 60);
}

TEST_F(TemplateTextPanelTest, AGradientFillGoesToTheLayerAndComesBack)
{
    // Choosing the kind of fill also switches the controls: the gradient style appears, the
    // texture button hides and the solid colour is disabled.
    F->RadioButtonTextGradient->SetChecked(true);
    EXPECT_TRUE(F->ComboBoxTextGradientStyle->Visible());
    EXPECT_FALSE(F->ButtonTextTexture->Visible());
    EXPECT_FALSE(F->ShapeTextSolid->Enabled());
    F->ShapeTextGradient2->SetColor(TColor(0x00FF00));
    F->ComboBoxTextGradientStyle->SetItemIndex(int32_t(gsButterfly));
    // The handler is called by hand after the index is set, so the new style is sure to have
    // reached the layer before the checks.
    F->ComboBoxTextGradientStyleChange();
    EXPECT_EQ(Text->Fill()->Mode(), fm_Gradient);
    EXPECT_EQ(Text->Fill()->Gradient()->Style(), gsButterfly);
    ASSERT_EQ(Text->Fill()->Gradient()->Colors().size(), 2u);
    // The panel holds a TColor and the gradient a 32-bit colour, so the expected value goes
    // through Color32. The second control corresponds to index 1.
    EXPECT_EQ(Text->Fill()->Gradient()->Colors()[1], Color32(TColor(0x00FF00)));

    F->ButtonAddTextClick(nullptr);
    // A new text starts with a solid fill, so the gradient seen after going back comes from the
    // first layer and is not left over in the panel.
    EXPECT_TRUE(F->RadioButtonTextSolid->Checked());
    F->ProjectViewMenu->View()->UnSelectLayer(false);
    F->ProjectViewMenu->View()->SelectLayer(Text, false);
    F->ProjectViewMenuChangeActiveLayer();
    EXPECT_TRUE(F->RadioButtonTextGradient->Checked());
    EXPECT_EQ(F->ComboBoxTextGradientStyle->ItemIndex(), int32_t(gsButterfly));
    EXPECT_EQ(F->ShapeTextGradient2->Color(), TColor(0x00FF00));
}

TEST_F(TemplateTextPanelTest, ATextureFillWithoutAPictureFallsBack)
{
    // The cancelled choice is tried from a solid fill and then from a gradient, since the fallback
    // has to return to whichever was in force before.
    for (const bool gradient : {false, true}) {
        if (gradient)
            F->RadioButtonTextGradient->SetChecked(true);
        // The answer must be in place before the button is checked, because checking it opens the
        // gallery at once. It is scoped to one pass, so Shown counts that pass alone.
        testsupport::TFormAnswer<TFormGallery> cancel([](TFormGallery &G) { G.SetModalResult(mrCancel); });
        F->RadioButtonTextTexture->SetChecked(true);
        EXPECT_EQ(cancel.Shown, 1);
        EXPECT_FALSE(F->RadioButtonTextTexture->Checked());
        EXPECT_EQ(F->RadioButtonTextGradient->Checked(), gradient);
        EXPECT_EQ(Text->Fill()->Mode(), gradient ? fm_Gradient : fm_Solid);
    }
    // A chosen picture makes the fill a texture.
    const QString texture = QStringLiteral("/textures/stone.jpg");
    testsupport::TFormAnswer<TFormGallery> choose([&](TFormGallery &G) {
        G.GalleryFile = texture;
        G.SetModalResult(mrOk);
    });
    // With a file chosen the same click keeps the texture button and stores the path. No such file
    // is created here; the checks cover the mode and the path, not the picture.
    F->RadioButtonTextTexture->SetChecked(true);
    EXPECT_EQ(Text->Fill()->Mode(), fm_Texture);
    EXPECT_EQ(F->EditTextTexture->Text(), texture);
}

TEST_F(TemplateTextPanelTest, TheShadowBarsMoveTheShadow)
{
    F->CheckBoxTextShadow->SetChecked(false);
    EXPECT_FALSE(FirstShadow(*Text)->Enable());
    // Moving a bar turns a disabled shadow on again. The angle goes from degrees to radians, so
    // 180 becomes pi.
    F->AngleTextShadow->SetPosition(180);
    F->TransparentTextShadow->SetPosition(80);
    EXPECT_TRUE(F->CheckBoxTextShadow->Checked());
    EXPECT_TRUE(FirstShadow(*Text)->Enable());
    EXPECT_NEAR(FirstShadow(*Text)->Angle(), 3.1415927, 1e-5);
    // This bar counts opacity, the reverse of the text's own transparency bar: 80 gives 1 - 0.8 =
    // 0.2.
    EXPECT_NEAR(FirstShadow(*Text)->Transparent(), 0.2, 1e-6);

    // An absolute shadow leaves the offset bar where it was.
    F->SizeTextShadow->SetPosition(33);
    // Once the shadow is absolute its offset is not a share of the text height, so refilling the
    // panel leaves the bar at 33, while the angle is still shown.
    FirstShadow(*Text)->SetPersent(false);
    F->SettingsTextToPanel();
    EXPECT_EQ(F->SizeTextShadow->Position(), 33);
    EXPECT_EQ(F->AngleTextShadow->Position(), 180);
}

} // namespace
