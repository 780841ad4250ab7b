// The editor window as a user works in it: text and shape layers with a span applied to a title,
// the page saved as a template under a name from the input box, the buttons of each mode, and the
// preview's thread gone with the window.
#include "src/templateeditor/FormTemplateWizard.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/project/layers/TemplateHelpers.h"
#include "src/sharedforms/EditForm.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "src/templateeditor/TemplateFile.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using testsupport::TFormAnswer;

namespace
{

// Saving a template writes under the global AppDataFolder, so every test points it at its own
// temporary directory and puts the old value back afterwards. The user's real templates stay
// untouched.
class TemplateWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        FSaved = AppDataFolder;
        // The slash belongs to the value, as TemplateFolder shows: the templates are expected
        // directly below the directory in Templates/TITLE.
        AppDataFolder = FDir.path() + QStringLiteral("/");
    }
    void TearDown() override
    {
        AppDataFolder = FSaved;
        FApplication.reset();
    }
    QString TemplateFolder() const { return FDir.path() + QStringLiteral("/Templates/TITLE/"); }

    testsupport::TempDir FDir;
    QString FSaved;
    std::unique_ptr<TApplication> FApplication;
};

// Items(0) needs a page to be there, so a document must have been loaded into the editor before
// this is called.
TVyqPage *FirstPage(TFrameTitleTemplate &F)
{
    return dynamic_cast<TVyqPage *>(F.ProjectViewMenu->View()->Pages()->Items(0));
}

// Gives null both for an object that is no layer and for a layer without a record. The cast relies
// on UserData holding nothing but this record type.
TLayerAnimationRec *RecordOf(TVyqObject *Layer)
{
    auto *layer = dynamic_cast<TVyqLayer *>(Layer);
    return layer != nullptr ? static_cast<TLayerAnimationRec *>(layer->UserData()) : nullptr;
}

} // namespace

TEST_F(TemplateWizardTest, TextAndShapeWithASpanApplyToTheTitleAndLoadBack)
{
    TFormTEMPLATEWizard window(nullptr, nullptr);
    TFrameTitleTemplate &f = *window.FrameTitleTemplate;
    f.SetDuration(5000);
    f.TypeItem = 3;
    f.PicturesFolder = FDir.path();
    // The actions run while the window is open, inside ShowModal below, so they have to be
    // registered before it. The closing click ends the modal loop.
    TFormAnswer<TFormTEMPLATEWizard> act([&](TFormTEMPLATEWizard &W) {
        f.ButtonAddTextClick(nullptr);
        f.MemoText->SetText(QStringLiteral("Hello"));
        // The span goes to the active layer, which is the text at this point. Adding the shape
        // first would give the span to the shape instead.
        f.CutEdit->SetText(QStringLiteral("00:00:01.000 - 00:00:03.000"));
        f.AddShapeLayer(1);
        W.ButtonApply->Click();
    });
    // Applying closes the window with mrYes and leaves the finished document as text in
    // TemplateData.
    ASSERT_EQ(window.ShowModal(), mrYes);
    ASSERT_FALSE(f.TemplateData.isEmpty());

    // A second editor reads the text, so the checks see what was stored and not the state of the
    // first window.
    TFrameTitleTemplate back(nullptr, nullptr);
    back.SetDuration(5000);
    ASSERT_TRUE(back.LoadVyqTemplateFromString(back.ProjectViewMenu, f.TemplateData));
    TVyqPage *page = FirstPage(back);
    // Layers are kept in the order they were added, so the text is at 0 and the shape above it at
    // 1.
    ASSERT_EQ(page->Layers()->Count(), 2);
    auto *text = dynamic_cast<TVyqLayerText *>(page->Layers()->Items(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text()->Text(), QStringLiteral("Hello"));
    ASSERT_NE(RecordOf(text), nullptr);
    EXPECT_EQ(RecordOf(text)->LayerCutBegin, 1000);
    EXPECT_EQ(RecordOf(text)->LayerCutEnd, 3000);
    auto *shape = dynamic_cast<TVyqLayerShapeRect *>(page->Layers()->Items(1));
    ASSERT_NE(shape, nullptr);
    // The shape was added after the span was typed, so it covers the whole 5000 of the duration.
    EXPECT_EQ(RecordOf(shape)->LayerCutBegin, 0);
    EXPECT_EQ(RecordOf(shape)->LayerCutEnd, 5000);
}

TEST_F(TemplateWizardTest, ShapesKeepTheirProportionRules)
{
    TFrameTitleTemplate f(nullptr, nullptr);
    f.SetDuration(4000);
    f.LoadVyqTemplateFromString(f.ProjectViewMenu, QString());
    struct TCase {
        int32_t Kind;
        double HeightPerWidth; // 0: not checked
        bool Prop;
    };
    // Kinds 2 and 3 both start as high as wide, but the proportion stays locked for 3 alone. Kind
    // 4 starts half as high as wide and is locked, and kind 1 is free.
    for (const TCase c :
         {TCase{2, 1.0, false}, TCase{3, 1.0, true}, TCase{4, 0.5, true}, TCase{1, 0, false}}) {
        f.AddShapeLayer(c.Kind);
        // Adding a shape makes it the active layer, so each pass looks at its own shape although
        // the earlier ones are still on the page.
        auto *layer = dynamic_cast<TVyqLayerShape *>(f.ProjectViewMenu->GetActiveLayer());
        ASSERT_NE(layer, nullptr) << c.Kind;
        const TFloatRect r = layer->Location();
        if (c.HeightPerWidth > 0) {
            EXPECT_NEAR((r.Bottom - r.Top) / (r.Right - r.Left), c.HeightPerWidth, 1e-3) << c.Kind;
        }
        EXPECT_EQ(layer->Prop(), c.Prop) << c.Kind;
        EXPECT_NE(RecordOf(layer), nullptr) << "the active layer carries its span";
    }
}

TEST_F(TemplateWizardTest, SaveAsTemplateRefusesABadNameThenWritesTheFileAndThumbnail)
{
    TFormTEMPLATEWizard window(nullptr, nullptr);
    TFrameTitleTemplate &f = *window.FrameTitleTemplate;
    f.SetDuration(6000);
    f.TypeItem = 1;
    // The file does not exist, so opening the window produces the first of the two messages
    // expected below.
    f.TemplateName = FDir.file(QStringLiteral("missing.brtz"));
    QString shown;
    f.OnShowFile = [&](const QString &Path) { shown = Path; };
    QStringList messages;
    // Message boxes are modal; without an answer the run would hang at the first one. The captions
    // are collected to be counted afterwards.
    TFormAnswer<TMessageForm> ok([&](TMessageForm &M) {
        messages << M.Message->Caption();
        M.SetModalResult(mrOk);
    });
    // The name box takes one name per showing. The first is refused for its question mark and the
    // box opens again for the second.
    QStringList names = {QStringLiteral("a?b"), QStringLiteral("Mine")};
    TFormAnswer<TEditForm> name([&](TEditForm &E) {
        E.TextEdit->SetText(names.takeFirst());
        E.SetModalResult(mrOk);
    });
    TFormAnswer<TFormTEMPLATEWizard> act([&](TFormTEMPLATEWizard &W) {
        EXPECT_TRUE(W.ButtonSaveTemplate->Visible());
        EXPECT_FALSE(W.ButtonApply->Visible());
        f.ButtonAddTextClick(nullptr);
        W.ButtonSaveTemplate->Click();
        // Saving sets the result on the frame, while this one closes the window. That is why
        // f.ModalResult is still mrYes below.
        W.SetModalResult(mrCancel);
    });
    window.ShowModal();
    // The missing file is reported on opening, then the refused name.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(name.Shown, 2);
    const QString path = TemplateFolder() + QStringLiteral("Mine.brtz");
    EXPECT_TRUE(QFile::exists(path));
    const QImage thumb(TemplateFolder() + QStringLiteral("Mine.jpg"));
    // The longer side is checked, so the test holds for a wide page and for a tall one.
    EXPECT_EQ(std::max(thumb.width(), thumb.height()), 960);
    EXPECT_EQ(shown, path);
    EXPECT_EQ(f.ModalResult, mrYes);
    // No animation was set on the text, and no .anim file is written beside the template.
    EXPECT_FALSE(QFile::exists(TemplateFolder() + QStringLiteral("Mine.anim")));

    // The saved file opens again with its layer.
    TFrameTitleTemplate back(nullptr, nullptr);
    back.SetDuration(6000);
    // LoadTemplate returns an error text, so an empty one means success.
    EXPECT_TRUE(back.LoadTemplate(path, FDir.path() + QStringLiteral("/unpacked/")).isEmpty());
    EXPECT_EQ(FirstPage(back)->Layers()->Count(), 1);
}

TEST_F(TemplateWizardTest, AFolderThatCannotBeWrittenShowsTheFailure)
{
    // A file where the template folder should be: no permission bits stop a test run as root.
    ASSERT_TRUE(QDir().mkpath(FDir.path() + QStringLiteral("/Templates")));
    {
        // Opening for writing creates the file, and the inner scope closes it before the editor
        // tries to make a folder of the same name.
        QFile blocker(FDir.path() + QStringLiteral("/Templates/TITLE"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    TFrameTitleTemplate f(nullptr, nullptr);
    f.SetDuration(3000);
    f.TypeItem = 2;
    // The frame is used without its window, so the preparation that comes with opening is called
    // directly.
    f.FormShow();
    bool opened = false;
    f.OnShowFile = [&](const QString &) { opened = true; };
    QStringList messages;
    TFormAnswer<TMessageForm> ok([&](TMessageForm &M) {
        messages << M.Message->Caption();
        M.SetModalResult(mrOk);
    });
    TFormAnswer<TEditForm> name([&](TEditForm &E) {
        E.TextEdit->SetText(QStringLiteral("Locked"));
        E.SetModalResult(mrOk);
    });
    f.TitleSaveTemplate();
    QFile(TemplateFolder())
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // One message with a text reports the failure. The callback for a new file is not run and the
    // result stays 0, in contrast to the mrYes of a successful save.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages[0].isEmpty());
    EXPECT_FALSE(opened);
    EXPECT_EQ(f.ModalResult, 0);
}

TEST_F(TemplateWizardTest, ButtonsFollowTheMode)
{
    struct TCase {
        int32_t Type;
        bool Save;
        bool Apply;
    };
    // Modes 0 and 1 save a template, 3 applies to a title, and 2 offers both. Cancel is there in
    // every mode.
    for (const TCase c :
         {TCase{0, true, false}, TCase{1, true, false}, TCase{2, true, true}, TCase{3, false, true}}) {
        TFormTEMPLATEWizard window(nullptr, nullptr);
        // The mode is set before ShowModal, because the buttons are looked at as soon as the
        // window is open.
        window.FrameTitleTemplate->TypeItem = c.Type;
        window.FrameTitleTemplate->SetDuration(2000);
        // Answers any message that opening might show, so that it cannot block the loop.
        TFormAnswer<TMessageForm> ok([](TMessageForm &M) { M.SetModalResult(mrOk); });
        TFormAnswer<TFormTEMPLATEWizard> look([&](TFormTEMPLATEWizard &W) {
            EXPECT_EQ(W.ButtonSaveTemplate->Visible(), c.Save) << c.Type;
            EXPECT_EQ(W.ButtonApply->Visible(), c.Apply) << c.Type;
            EXPECT_TRUE(W.ButtonCancel->Visible());
            W.ButtonCancel->Click();
        });
        EXPECT_EQ(window.ShowModal(), mrCancel);
    }
}

TEST_F(TemplateWizardTest, TheWindowGoesWhilePlayingAndLeavesNoThread)
{
    // Linux lists each thread of the process as a directory under /proc/self/task, so the number
    // of entries is the number of threads.
    const auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    const auto before = threads();
    qsizetype during = 0;
    {
        auto window = std::make_unique<TFormTEMPLATEWizard>(nullptr, nullptr);
        TFrameTitleTemplate &f = *window->FrameTitleTemplate;
        f.SetDuration(2000);
        f.LoadVyqTemplateFromString(f.ProjectViewMenu, QString());
        // Playback is not stopped before the scope ends, so the destructor has to end the
        // preview's thread itself.
        f.ButtonPlayClick(nullptr);
        EXPECT_TRUE(f.Playing());
        during = threads();
        EXPECT_GT(during, before);
    }
    // The count is compared with the one during playback and not with the one before, since a
    // library may have started a lasting thread of its own in between.
    EXPECT_LT(threads(), during);
    // The global pointer to the window must be cleared as well, or code that tests it would reach
    // a destroyed form.
    EXPECT_EQ(FormTEMPLATEWizard, nullptr);
}

TEST_F(TemplateWizardTest, StackingItemsFollowTheActiveLayersPlace)
{
    TFrameTitleTemplate f(nullptr, nullptr);
    f.SetDuration(4000);
    f.LoadVyqTemplateFromString(f.ProjectViewMenu, QString());
    f.ButtonAddTextClick(nullptr);
    // The shape is added last, so it is active and on top, at index 1 of two.
    f.AddShapeLayer(1);
    auto *shape = f.ProjectViewMenu->GetActiveLayer();
    TVyqLayerCollection *layers = FirstPage(f)->Layers();
    const auto enabled = [&](const char *Name) { return f.MenuItem(QString::fromLatin1(Name))->Enabled(); };
    // The items are enabled or disabled as the menu opens, so this is called again after each
    // change before they are read.
    f.MenuProjectViewPopup(nullptr);
    EXPECT_FALSE(enabled("PopupMenuVYQLevelUp"));
    EXPECT_TRUE(enabled("PopupMenuVYQLevelDown"));
    EXPECT_TRUE(enabled("ItemDelete"));
    f.MoveActiveLayer(1, 0); // already on top
    EXPECT_EQ(layers->IndexOf(shape), 1);
    // From the top this call takes the shape to the bottom, index 0. Up then becomes possible and
    // sending to the background does not.
    f.MoveActiveLayer(0, -1);
    EXPECT_EQ(layers->IndexOf(shape), 0);
    f.MenuProjectViewPopup(nullptr);
    EXPECT_TRUE(enabled("PopupMenuVYQLevelUp"));
    EXPECT_FALSE(enabled("PopupMenuVYQLevelBackground"));
    // The handler removes the active layer whatever its kind, here the shape. The text remains on
    // the page, but nothing is active for the menu to act on.
    f.ButtonDeleteTextClick(nullptr);
    EXPECT_EQ(layers->Count(), 1);
    f.MenuProjectViewPopup(nullptr);
    EXPECT_FALSE(enabled("PopupMenuVYQLevelUp"));
    EXPECT_FALSE(enabled("PopupMenuVYQLevelDown"));
    EXPECT_FALSE(enabled("ItemDelete"));
}

TEST_F(TemplateWizardTest, FrameStepsSnapToTheStepAndStayInside)
{
    TFrameTitleTemplate f(nullptr, nullptr);
    f.SetDuration(1000);
    f.LoadVyqTemplateFromString(f.ProjectViewMenu, QString());
    struct TCase {
        int64_t From;
        bool Next;
        int64_t To;
    };
    // The rows fit steps of 50: back from 30 goes to 0 and forward from 130 to 150, on the grid
    // and not 50 further. From 980 the next step is the end at 1000, and going back from 0 stays
    // there.
    for (const TCase c :
         {TCase{30, false, 0}, TCase{130, true, 150}, TCase{980, true, 1000}, TCase{0, false, 0}}) {
        f.ProgressBar->SetPosition(c.From);
        c.Next ? f.ButtonNextStepClick(nullptr) : f.ButtonBackStepClick(nullptr);
        EXPECT_EQ(f.ProgressBar->Position(), c.To) << c.From;
    }
}

TEST_F(TemplateWizardTest, APictureOfThePageIsMade)
{
    TFrameTitleTemplate f(nullptr, nullptr);
    f.SetDuration(1000);
    f.LoadVyqTemplateFromString(f.ProjectViewMenu, QString());
    f.AddShapeLayer(1);
    TBitmap32 picture;
    EXPECT_TRUE(f.SaveAsImage(f.ProjectViewMenu->View(), FirstPage(f), picture));
    // The blank page yields a picture of 720 by 405. Without a page the function reports false.
    EXPECT_EQ(picture.Width(), 720);
    EXPECT_EQ(picture.Height(), 405);
    EXPECT_FALSE(f.SaveAsImage(f.ProjectViewMenu->View(), nullptr, picture));
}

TEST_F(TemplateWizardTest, TheBackgroundIsAColourOrAPictureCopiedUnderAFreeName)
{
    TFrameTitleTemplate f(nullptr, nullptr);
    f.SetDuration(2000);
    f.LoadVyqTemplateFromString(f.ProjectViewMenu, QString());
    f.ShapeBgSolid->SetColor(TColor(0x00FF00)); // green
    f.ButtonBgSolid->SetChecked(true);
    // The colour and the button are panel state until this call carries them to the page
    // background.
    f.SettingsPanelToBkgnd();
    TBitmap32 picture;
    ASSERT_TRUE(f.SaveAsImage(f.ProjectViewMenu->View(), FirstPage(f), picture));
    // The mask drops the alpha byte, so the colour alone is compared.
    EXPECT_EQ(picture.Pixel(10, 10) & 0xFFFFFF, 0x00FF00u);

    // A different picture of the same name is already in the title's folder.
    const QString titleFolder = FDir.path() + QStringLiteral("/title");
    ASSERT_TRUE(QDir().mkpath(titleFolder));
    // White and red tell the two files apart: both are called bg.png, and their first pixel shows
    // which one ended up where.
    QImage other(8, 8, QImage::Format_RGB32);
    other.fill(Qt::white);
    ASSERT_TRUE(other.save(titleFolder + QStringLiteral("/bg.png")));
    QImage mine(8, 8, QImage::Format_RGB32);
    mine.fill(Qt::red);
    ASSERT_TRUE(mine.save(FDir.file(QStringLiteral("bg.png"))));
    f.ButtonBgSelectPictureClick(FDir.file(QStringLiteral("bg.png")));
    EXPECT_TRUE(f.ButtonBgPicture->Checked());
    // Applying copies the chosen picture into this folder. The name is taken by a different
    // picture, so the copy becomes bg_1.png and the document refers to that name.
    f.PicturesFolder = titleFolder;
    f.ApplyTitleTemplate();
    ASSERT_EQ(f.ModalResult, mrYes);
    EXPECT_TRUE(f.TemplateData.contains(QStringLiteral("bg_1.png")));
    // The picture that was there first must not be overwritten, since another part of the title
    // may still use it.
    EXPECT_EQ(QImage(titleFolder + QStringLiteral("/bg.png")).pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(QImage(titleFolder + QStringLiteral("/bg_1.png")).pixelColor(0, 0), QColor(Qt::red));
}

// A title opened again in a later session: its pictures are in the title's folder of this session,
// not where they were stored from. The editor finds its background there, as the main preview does.
TEST_F(TemplateWizardTest, AnOpenedTitleShowsItsBackgroundPictureFromItsOwnFolder)
{
    const QString stored = FDir.file(QStringLiteral("stored"));
    const QString folder = FDir.file(QStringLiteral("title"));
    ASSERT_TRUE(QDir().mkpath(stored));
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(stored + QStringLiteral("/bg.png")));
    QString text;
    {
        TFrameTitleTemplate f(nullptr, nullptr);
        f.SetDuration(3000);
        f.LoadVyqTemplateFromString(f.ProjectViewMenu, QString());
        f.ButtonBgSelectPictureClick(stored + QStringLiteral("/bg.png"));
        ASSERT_TRUE(f.SaveVyqTemplateToString(f.ProjectViewMenu, text, false));
    }
    // After the move the path stored in the text leads nowhere, so a red page can come only from a
    // lookup in the title's folder.
    ASSERT_TRUE(QFile::rename(stored + QStringLiteral("/bg.png"), folder + QStringLiteral("/bg.png")));

    TFrameTitleTemplate f(nullptr, nullptr);
    f.SetDuration(3000);
    f.TypeItem = 2;
    f.TemplateData = text;
    // FormShow loads the document, so the text and the folder must be set before it or the
    // background would be searched for without the folder.
    f.PicturesFolder = folder;
    f.FormShow();
    TBitmap32 picture;
    ASSERT_TRUE(f.SaveAsImage(f.ProjectViewMenu->View(), FirstPage(f), picture));
    // In the bitmap red is the high byte of the three, the reverse of TColor, where 0xFF0000 is
    // blue.
    EXPECT_EQ(picture.Pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(TemplateWizardTest, ATitleMadeFromATemplateFileTakesLayers)
{
    const QString file = FDir.file(QStringLiteral("blank.brtz"));
    {
        TVyqProjectView view(nullptr);
        view.View()->Format()->SetSize({720, 405});
        view.View()->Empty();
        ASSERT_TRUE(QDir().mkpath(FDir.file(QStringLiteral("doc"))));
        // SaveTemplateFile reports through its returned text, with an empty one for success. Its
        // working folder has to exist, hence the mkpath before it.
        ASSERT_TRUE(
            SaveTemplateFile(view.View(), file, FDir.file(QStringLiteral("doc")), false, {}).isEmpty());
    }
    QString text;
    {
        TVyqProjectView view(nullptr);
        QString key;
        ASSERT_TRUE(QDir().mkpath(FDir.file(QStringLiteral("unpacked"))));
        // Any error is expected in key, which is why it must be empty and is printed when it is
        // not.
        LoadPackedTemplateToView(key, &view, file, FDir.file(QStringLiteral("unpacked/")));
        EXPECT_TRUE(key.isEmpty()) << key.toStdString();
        ASSERT_TRUE(view.View()->SaveToString(text));
    }
    TFrameTitleTemplate f(nullptr, nullptr);
    f.SetDuration(5000);
    f.TypeItem = 2;
    f.TemplateData = text;
    f.FormShow();
    f.ButtonAddText->Click();
    // FirstPage takes item 0 without a check, so the page count is asserted first.
    ASSERT_NE(f.ProjectViewMenu->View()->Pages()->Count(), 0);
    EXPECT_EQ(FirstPage(f)->Layers()->Count(), 1);
    EXPECT_NE(dynamic_cast<TVyqLayerText *>(f.ProjectViewMenu->GetActiveLayer()), nullptr);
    EXPECT_TRUE(f.MemoText->Enabled());
    // A masked field that was not filled still holds its separators, so trimmed it starts with a
    // colon. A real span starts with a digit.
    EXPECT_FALSE(f.CutEdit->Text().trimmed().startsWith(QLatin1Char(':')));
}

TEST_F(TemplateWizardTest, ADocumentWithoutAPageGetsTheBlankPage)
{
    QString text;
    {
        TVyqProjectView empty(nullptr);
        // A new view may already bring a page, so it is cleared to get a document with none.
        if (empty.View()->Pages()->Count() > 0)
            empty.View()->Pages()->Clear(true);
        ASSERT_TRUE(empty.View()->SaveToString(text));
    }
    TFrameTitleTemplate f(nullptr, nullptr);
    f.SetDuration(3000);
    ASSERT_TRUE(f.LoadVyqTemplateFromString(f.ProjectViewMenu, text));
    // The editor adds the one page it needs to hold layers, and the load still counts as
    // successful.
    ASSERT_EQ(f.ProjectViewMenu->View()->Pages()->Count(), 1);
    f.ButtonAddTextClick(nullptr);
    EXPECT_EQ(FirstPage(f)->Layers()->Count(), 1);
}

// A title with a coloured background opened in the editor window: the page fitted to the editor shows
// that colour, in the middle and at the corners away from any layer.
TEST_F(TemplateWizardTest, AnOpenedTitleShowsItsBackgroundColourInTheEditor)
{
    // A TColor keeps red in its low byte, so this value is blue and appears as #0000ff in the
    // grabbed image.
    const TColor blue = 0xFF0000;
    QString text;
    {
        TFrameTitleTemplate f(nullptr, nullptr);
        f.SetDuration(3000);
        f.LoadVyqTemplateFromString(f.ProjectViewMenu, QString());
        f.ShapeBgSolid->SetColor(blue);
        f.ButtonBgSolid->SetChecked(true);
        f.SettingsPanelToBkgnd();
        ASSERT_TRUE(f.SaveVyqTemplateToString(f.ProjectViewMenu, text, false));
    }
    TFormTEMPLATEWizard form(nullptr, nullptr);
    TFrameTitleTemplate &f = *form.FrameTitleTemplate;
    f.SetDuration(3000);
    f.TypeItem = 2;
    f.TemplateData = text;
    // The window is shown without a modal loop, so the pending events are processed by hand to
    // have it laid out and painted before the grab.
    form.Show();
    QApplication::processEvents();
    const QImage shown = f.ProjectViewMenu->Widget()->grab().toImage();
    form.Hide();
    // The sample points lie 4 pixels in from the edges, so a tiny or empty image would make them
    // meaningless or out of range.
    ASSERT_GT(shown.width(), 20);
    ASSERT_GT(shown.height(), 20);
    for (const QPoint at : {QPoint(shown.width() / 2, shown.height() / 2), QPoint(4, 4),
                            QPoint(shown.width() - 5, shown.height() - 5)})
        EXPECT_EQ(QColor(shown.pixel(at)).name(), QStringLiteral("#0000ff")) << at.x() << "," << at.y();
}

// The duration at the end of the play time row is written as the window opens, after the row was
// laid out: its whole text stays inside the row, right of the position bar, also after a resize.
TEST_F(TemplateWizardTest, TheDurationAtTheTimeRowsEndShowsWhole)
{
    TFormTEMPLATEWizard window(nullptr, nullptr);
    TFrameTitleTemplate &f = *window.FrameTitleTemplate;
    f.SetDuration(5000);
    // The label must be at least as wide as its caption, end 8 pixels or more before the panel's
    // edge, and start beyond the end of the position bar. The font is taken from the widget so
    // that the measured width is the one drawn.
    const auto inside = [&f](const char *When) {
        SCOPED_TRACE(When);
        const TLabel &end = *f.LabelDuration;
        const QFontMetrics metrics(end.Widget()->font());
        EXPECT_GE(end.Width(), metrics.horizontalAdvance(end.Caption()));
        EXPECT_LE(end.Left() + end.Width(), f.PanelCut1->ClientWidth() - 8);
        EXPECT_LT(f.ProgressBar->Left() + f.ProgressBar->Width(), end.Left());
    };
    TFormAnswer<TFormTEMPLATEWizard> look([&](TFormTEMPLATEWizard &W) {
        ASSERT_FALSE(f.LabelDuration->Caption().isEmpty());
        inside("opened");
        // 3725000 is 1 hour, 2 minutes and 5 seconds, so the caption may change its width while
        // the window is already laid out.
        f.SetDuration(3725000);
        inside("a longer duration");
        // Taking 150 off the width moves the panel's edge, so the label and the bar both have to
        // give way.
        W.SetClientWidth(W.ClientWidth() - 150);
        inside("narrower");
        W.ButtonCancel->Click();
    });
    window.ShowModal();
    // The checks sit in the callback; if the window had not opened they would be skipped silently,
    // and this count would show it.
    EXPECT_EQ(look.Shown, 1);
}
