// The picture options of the editor: transparency, shadow, contour and the mask chosen in the mask
// gallery, shown from the active picture layer and written back to it.
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/sharedforms/FormGallery.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "src/titles/TextLayerRules.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using testsupport::TFormAnswer;

// Works the picture options of a TFrameTitleTemplate through their controls and handlers, then
// compares the controls with the active picture layer. Each test starts with a program folder in a
// temporary directory that holds one mask, and with a template to which one picture was added.
// Picture points to that layer inside the frame's project view, so it must not be used once F is
// gone. Modal windows are answered by handlers that have to be in place before the control that
// opens them is touched: Gallery for the masks, a timer for the colour dialog.
class TemplatePicturePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The comma expression makes the registration part of a static's initialiser, so it runs
        // once per process however many tests use the fixture.
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        ASSERT_TRUE(FDir.isValid());
        FOldProgramFolder = ProgramFolder;
        // The trailing slash matters, because paths are made by plain concatenation, as for Mask
        // two lines below.
        ProgramFolder = FDir.path() + QLatin1Char('/');
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("Resources/Masks")));
        Mask = ProgramFolder + QStringLiteral("Resources/Masks/round.png");
        QImage mask(16, 16, QImage::Format_ARGB32);
        mask.fill(Qt::white);
        ASSERT_TRUE(mask.save(Mask));
        const QString photo = FDir.filePath(QStringLiteral("photo.png"));
        QImage picture(64, 32, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(photo));

        F = std::make_unique<TFrameTitleTemplate>(nullptr, nullptr);
        F->SetDuration(5000);
        F->LoadVyqTemplateFromString(F->ProjectViewMenu, QString());
        // The added picture becomes the active layer, which is how the next line finds it.
        F->AddPictureLayers({photo});
        Picture = dynamic_cast<TVyqLayerPicture *>(F->ProjectViewMenu->GetActiveLayer());
        ASSERT_NE(Picture, nullptr);
    }
    void TearDown() override
    {
        // The frame goes first, while the program folder and the application it was made with are
        // still in place.
        F.reset();
        ProgramFolder = FOldProgramFolder;
        FApplication.reset();
    }
    // The gallery closes with File, or is cancelled when File is empty; Opened gets its start file.
    TFormAnswer<TFormGallery> Gallery(const QString &File, QString *Opened = nullptr)
    {
        // File is captured by copy because the handler runs after Gallery has returned. Opened is
        // a bare pointer, so its string must outlive the answer object.
        return TFormAnswer<TFormGallery>([File, Opened](TFormGallery &G) {
            if (Opened != nullptr)
                *Opened = G.GalleryFile;
            EXPECT_EQ(G.Mode(), gmMasks);
            G.GalleryFile = File;
            G.SetModalResult(File.isEmpty() ? mrCancel : mrOk);
        });
    }
    std::unique_ptr<TApplication> FApplication;
    QTemporaryDir FDir;
    QString FOldProgramFolder;
    QString Mask;
    std::unique_ptr<TFrameTitleTemplate> F;
    TVyqLayerPicture *Picture = nullptr;
};

TEST_F(TemplatePicturePanelTest, TickingTheMaskAsksForOneWhenNoneIsNamed)
{
    {
        // The block ends the life of this answer before the next one is set up, so the two never
        // compete for the same gallery.
        auto cancel = Gallery(QString());
        F->CheckBoxClipartMask->SetChecked(true);
        EXPECT_EQ(cancel.Shown, 1);
        EXPECT_FALSE(F->CheckBoxClipartMask->Checked());
        EXPECT_FALSE(Picture->Image()->MaskApply());
    }
    {
        auto choose = Gallery(Mask);
        F->CheckBoxClipartMask->SetChecked(true);
        EXPECT_EQ(choose.Shown, 1);
        EXPECT_TRUE(F->CheckBoxClipartMask->Checked());
        EXPECT_TRUE(Picture->Image()->MaskApply());
        EXPECT_EQ(Picture->Image()->MaskFileName(), Mask);
    }
    // Named already: applied at once, no gallery.
    F->CheckBoxClipartMask->SetChecked(false);
    EXPECT_FALSE(Picture->Image()->MaskApply());
    // Set up although no gallery is expected: Shown staying 0 is the proof, and a gallery that did
    // open would be cancelled instead of waiting for a user.
    auto none = Gallery(QString());
    F->CheckBoxClipartMask->SetChecked(true);
    EXPECT_EQ(none.Shown, 0);
    EXPECT_TRUE(Picture->Image()->MaskApply());
}

TEST_F(TemplatePicturePanelTest, AMaskNamedUnderTheProgramFolderOpensThere)
{
    const QString relative = QStringLiteral("Resources/Masks/round.png");
    F->EditClipartMask->SetText(relative);
    QString opened;
    // The mask already in use changes nothing.
    auto same = Gallery(relative, &opened);
    F->ButtonClipartMaskClick();
    EXPECT_EQ(same.Shown, 1);
    // The edit holds a name relative to the program folder, but the gallery starts with the full
    // path, ProgramFolder followed by Resources/Masks/round.png.
    EXPECT_EQ(opened, Mask);
    EXPECT_FALSE(F->CheckBoxClipartMask->Checked());
    EXPECT_FALSE(Picture->Image()->MaskApply());
}

TEST_F(TemplatePicturePanelTest, TheOptionsGoToTheLayerAndComeBack)
{
    F->TrackBarImageAlpha->SetPosition(40);
    F->CheckBoxImageShadow->SetChecked(true);
    F->CheckBoxProp2->SetChecked(false);
    // The bar counts in percent, so 40 becomes 0.4. The layer and its animation record each hold
    // the value, and both have to follow the bar.
    EXPECT_NEAR(Picture->Transparent(), 0.4, 1e-6);
    EXPECT_NEAR(LayerAnimationRecOf(Picture)->Transparent, 0.4, 1e-6);
    EXPECT_EQ(F->LabelImageAlpha->Caption(), QStringLiteral("40 %"));
    EXPECT_TRUE(FirstShadow(*Picture)->Enable());
    EXPECT_FALSE(Picture->Prop());
    EXPECT_EQ(Picture->Data().trimmed(), QStringLiteral("0x1"));

    // A colour picked for a hidden contour shows it.
    ASSERT_FALSE(F->CheckBoxImageConture->Checked());
    // The timer is started before the click because the dialog holds up the call that opens it.
    // Its ticks look for a visible colour dialog and answer the first one found.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QColorDialog *>(w); dialog != nullptr && dialog->isVisible()) {
                dialog->setCurrentColor(QColor(0, 128, 255));
                dialog->accept();
                // A plain delete would destroy the timer while its own timeout is still being
                // handled.
                timer->deleteLater();
                return;
            }
    });
    timer->start(10);
    F->ShapeImageContureMouseDown();
    EXPECT_TRUE(F->CheckBoxImageConture->Checked());
    EXPECT_TRUE(FirstConture(*Picture)->Enable());
    EXPECT_EQ(FirstConture(*Picture)->Color(), Color32(0, 128, 255));

    // Nothing selected: the bar at 100 and the boxes clear; selecting the picture brings it back.
    F->ProjectViewMenu->View()->UnSelectLayer(false);
    // The test changes the selection on the view itself, then asks for the panel to be filled
    // again.
    F->SettingsImageToPanel();
    EXPECT_EQ(F->TrackBarImageAlpha->Position(), 100);
    EXPECT_FALSE(F->CheckBoxImageShadow->Checked());
    EXPECT_FALSE(F->CheckBoxImageConture->Checked());
    EXPECT_FALSE(F->TrackBarImageAlpha->Enabled());
    F->ProjectViewMenu->View()->SelectLayer(Picture, false);
    F->ProjectViewMenuChangeActiveLayer();
    EXPECT_EQ(F->TrackBarImageAlpha->Position(), 40);
    EXPECT_TRUE(F->CheckBoxImageShadow->Checked());
    EXPECT_TRUE(F->CheckBoxImageConture->Checked());
    // TColor keeps blue in the high byte, so 0xFF8000 is red 0, green 128, blue 255, the colour
    // picked above.
    EXPECT_EQ(F->ShapeImageConture->Color(), TColor(0xFF8000));
}

} // namespace
