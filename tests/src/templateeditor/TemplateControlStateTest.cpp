// The editor's controls follow the layer being edited: what is enabled, shown and reset.
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqView.h"
#include "src/templateeditor/FrameTitleTemplate.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Each test gets its own frame with a 5000 ms title, so a control state left by one test cannot
// reach the next.
class TemplateControlStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        // Creates an application only when there is no global one; FApplication stays null
        // otherwise.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        F = std::make_unique<TFrameTitleTemplate>(nullptr, nullptr);
        F->SetDuration(5000);
        F->LoadVyqTemplateFromString(F->ProjectViewMenu, QString());
        F->BrowserTextStyles->Clear();
    }
    void TearDown() override
    {
        // The frame is released while the application still exists, and before the temporary
        // folder with its pictures is removed.
        F.reset();
        FApplication.reset();
    }
    std::unique_ptr<TApplication> FApplication;
    std::unique_ptr<TFrameTitleTemplate> F;
    // The folder and its files are deleted with the fixture, after TearDown has already destroyed
    // the frame that loaded from it.
    QTemporaryDir Dir;
};

// Brings each kind of layer into editing in turn and checks all three control groups each time, so
// that a control left enabled for the wrong kind is found as well as one left disabled.
TEST_F(TemplateControlStateTest, EachKindEnablesOnlyItsOwnControls)
{
    ASSERT_TRUE(Dir.isValid());
    const QString photo = Dir.filePath(QStringLiteral("photo.png"));
    QImage picture(32, 32, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before being saved.
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(photo));

    // Add puts the editor into the state to test; the three flags say which group must be enabled
    // afterwards. With all three false even the shared commands are off.
    struct TCase {
        const char *Name;
        std::function<void()> Add;
        bool Text, Picture, Shape;
    };
    // The cases build on each other: layers added earlier stay on the page and the newest becomes
    // the active one. The last case therefore has a text and a picture present, yet only the shape
    // controls may be enabled.
    const TCase cases[] = {
        {"none", [&] { F->ProjectViewMenu->View()->UnSelectLayer(false); }, false, false, false},
        {"text", [&] { F->ButtonAddTextClick(nullptr); }, true, false, false},
        {"picture", [&] { F->AddPictureLayers({photo}); }, false, true, false},
        {"shape", [&] { F->AddShapeLayer(1); }, false, false, true},
    };
    for (const TCase &c : cases) {
        c.Add();
        F->UpdateComponents();
        // Cutting, deleting and copying work on a layer of any kind, so they need just one of the
        // flags.
        const bool any = c.Text || c.Picture || c.Shape;
        EXPECT_EQ(F->CutEdit->Enabled(), any) << c.Name;
        EXPECT_EQ(F->MenuItem(QStringLiteral("ItemDelete"))->Enabled(), any) << c.Name;
        EXPECT_EQ(F->MenuItem(QStringLiteral("ItemCopy"))->Enabled(), any) << c.Name;
        // The list's type is spelled out because the pointers have different classes and a plain
        // braced list could not be deduced.
        for (TControl *text : std::initializer_list<TControl *>{
                 F->MemoText, F->ComboBoxFonts, F->ButtonFontStyle1, F->CheckBoxTextShadow,
                 F->AngleTextShadow, F->TrackBarTextAlpha, F->ButtonDeleteText, F->ButtonPipetteTextSolid,
                 F->ButtonPipetteTextConture})
            EXPECT_EQ(text->Enabled(), c.Text) << c.Name << " " << text->Name().toStdString();
        for (TControl *image :
             std::initializer_list<TControl *>{F->TrackBarImageAlpha, F->CheckBoxClipartMask,
                                               F->ButtonDeleteImage, F->ButtonPipetteImageSolid})
            EXPECT_EQ(image->Enabled(), c.Picture) << c.Name << " " << image->Name().toStdString();
        for (TControl *shape : std::initializer_list<TControl *>{
                 F->TrackBarShapeAlpha, F->RadioButtonShapeSolid, F->CheckBoxProp3, F->ButtonDeleteShape,
                 F->ButtonPipetteShapeSolid, F->ButtonPipetteShapeShadow})
            EXPECT_EQ(shape->Enabled(), c.Shape) << c.Name << " " << shape->Name().toStdString();
        // The kind being edited has its transparency label in the dark colour.
        EXPECT_EQ(F->LabelTextAlpha->Font().Color == TColor(0x212121), c.Text) << c.Name;
        EXPECT_EQ(F->LabelShapeAlpha->Font().Color == TColor(0x212121), c.Shape) << c.Name;
    }
}

// A text's settings must not linger in the panel once no text is being edited, or the panel would
// show values that belong to no active layer.
TEST_F(TemplateControlStateTest, WithoutATextTheTextChoicesReturnToTheirDefaults)
{
    F->ButtonAddTextClick(nullptr);
    // The three settings are all moved away from their defaults while the text is active;
    // otherwise their reset could not be told from their never having changed.
    F->MemoText->SetText(QStringLiteral("Kept in the layer"));
    F->ButtonFontStyle1->SetDown(true);
    F->CheckBoxTextShadow->SetChecked(true);
    F->ProjectViewMenu->View()->UnSelectLayer(false);
    F->UpdateComponents();
    EXPECT_NE(F->MemoText->Text(), QStringLiteral("Kept in the layer"));
    // The memo goes back to a text of its own, not to an empty box, so both the difference and the
    // presence of a text are checked.
    EXPECT_FALSE(F->MemoText->Text().isEmpty());
    EXPECT_FALSE(F->ButtonFontStyle1->Down());
    EXPECT_FALSE(F->CheckBoxTextShadow->Checked());
    EXPECT_FALSE(F->CheckBoxProp1->Checked());
}

// The swatch serves the solid fill and the select button the picture fill, so exactly one of them
// is enabled at a time.
TEST_F(TemplateControlStateTest, TheBackgroundSwatchFollowsItsFillButton)
{
    F->ButtonBgPicture->SetChecked(true);
    EXPECT_FALSE(F->ShapeBgSolid->Enabled());
    EXPECT_TRUE(F->ButtonBgSelectPicture->Enabled());
    // Going to the picture first and then back tests both directions. No handler is called, so
    // checking the button has to update the controls by itself.
    F->ButtonBgSolid->SetChecked(true);
    EXPECT_TRUE(F->ShapeBgSolid->Enabled());
    EXPECT_FALSE(F->ButtonBgSelectPicture->Enabled());
}

} // namespace
