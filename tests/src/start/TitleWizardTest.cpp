// The title slide wizard: choosing a template from the program's title folders, editing it and
// finishing with its text, its copy in the caller's folder and a rendered page.
#include "src/start/FormTitleWizard.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Registry.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/templateeditor/TemplateFile.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/start/TitleTemplateFolder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace
{

class TTitleWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApp = std::make_unique<TApplication>();
        // A failed ASSERT in Make returns from Make alone. This wrapper ends SetUp as well, so no
        // test goes on without its folders.
        ASSERT_NO_FATAL_FAILURE(Titles.Make());
        Standard = Titles.Standard();
        ASSERT_TRUE(QDir().mkpath(Titles.Path(QStringLiteral("temp"))));
        // Ends in a slash because the tests append file names to it directly.
        TempPath = Titles.Path(QStringLiteral("temp/"));
        // The stored size lies in the settings, outside the temporary folder, so it outlives a
        // test. Clearing it before and after keeps one test's size out of the next dialog.
        ClearSize();
    }
    void TearDown() override { ClearSize(); }

    // A title template with its preview picture in the standard folder.
    void AddTemplate(const QString &Name) const { Titles.AddTemplate(Name, 720, 405); }

    static void ClearSize()
    {
        TRegistry reg;
        if (OpenSettingsKey(&reg) && reg.OpenKey(SettingsValuesKeyPath(), true)) {
            reg.DeleteValue(QStringLiteral("SlideEditWidth"));
            reg.DeleteValue(QStringLiteral("SlideEditHeight"));
        }
    }

    // Declared before Titles and so destroyed after it.
    std::unique_ptr<TApplication> FApp;
    starttest::TTitleTemplateFolder Titles;
    QString Standard;
    QString TempPath;
};

} // namespace

TEST_F(TTitleWizardTest, PictureOfATemplateNameFallsBackToTheStandardFolder)
{
    const QString titles = ProgramFolder + QStringLiteral("Templates/TITLES/");
    ASSERT_TRUE(QDir().mkpath(titles + QStringLiteral("ADDITIONS/seasons")));
    // An empty file will do, as the test is about the path that comes back and not the picture.
    QFile(titles + QStringLiteral("ADDITIONS/seasons/Snow.jpg")).open(QIODevice::WriteOnly);
    struct TCase {
        const char *Name, *Picture;
    };
    // The fallback is not checked for existence: neither Rain.jpg nor Plain.jpg is created, yet
    // their standard paths are expected. An empty name gives an empty path, not the folder.
    const TCase cases[] = {
        {"seasons/Snow", "ADDITIONS/seasons/Snow.jpg"},
        {"seasons/Rain", "STANDART/seasons/Rain.jpg"}, // missing among the additions
        {"Plain", "STANDART/Plain.jpg"},
        {"", ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TitleTemplatePicture(titles, QString::fromLatin1(c.Name)),
                  *c.Picture ? titles + QString::fromLatin1(c.Picture) : QString())
            << c.Name;
}

TEST_F(TTitleWizardTest, ChoosingEditingAndFinishingGiveTheTemplateAndItsPicture)
{
    AddTemplate(QStringLiteral("Alpha"));
    AddTemplate(QStringLiteral("Beta"));
    TFormTitleWizard dialog(nullptr, nullptr);
    dialog.Duration = 5000;
    // Set before the wizard moves on, since the chosen template is copied into this folder.
    dialog.TempPath = TempPath;
    // Called directly to fill the template list without a modal loop.
    dialog.FormShow(&dialog);
    EXPECT_EQ(dialog.Page(), 0);
    ASSERT_EQ(dialog.ViewerMenu->ImageCount(), 2);
    EXPECT_EQ(dialog.ViewerMenu->SelectedImage(), 0);
    EXPECT_FALSE(dialog.ButtonBack->Visible());

    // Alpha is at 0 and Beta at 1, so taking the second shows that the selection is used and not
    // just the first entry.
    dialog.ViewerMenu->SetSelectedImage(1);
    dialog.ButtonNextClick(nullptr);
    ASSERT_EQ(dialog.Page(), 1);
    // The wizard works on a copy under the template's own name, so the file in the program folder
    // is not the one being edited.
    EXPECT_EQ(dialog.TemplateFileName, TempPath + QStringLiteral("Beta.brtz"));
    EXPECT_TRUE(QFile::exists(dialog.TemplateFileName));
    EXPECT_TRUE(dialog.ButtonBack->Visible());
    // No page is rendered yet; that comes with finishing.
    EXPECT_FALSE(dialog.ResultBMP);

    // Back refills the templates and selects the first again.
    dialog.ButtonBackClick(nullptr);
    EXPECT_EQ(dialog.Page(), 0);
    EXPECT_EQ(dialog.ViewerMenu->SelectedImage(), 0);
    dialog.ButtonNextClick(nullptr);
    // The same button has two roles: the first click goes to the edit page, the second finishes.
    dialog.ButtonNextClick(nullptr);
    EXPECT_EQ(dialog.ModalResult(), TFormTitleWizard::mrFinished);
    ASSERT_TRUE(dialog.ResultBMP);
    EXPECT_GT(dialog.ResultBMP->Width(), 0);
    EXPECT_FALSE(dialog.TemplateData.isEmpty());
    // The name from the earlier choice, Beta, has been replaced on the second way through.
    EXPECT_EQ(dialog.TemplateFileName, TempPath + QStringLiteral("Alpha.brtz"));
}

TEST_F(TTitleWizardTest, ATemplateThatDoesNotLoadKeepsTheChoicePage)
{
    AddTemplate(QStringLiteral("Good"));
    QFile broken(Standard + QStringLiteral("Broken.brtz"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a template");
    broken.close();
    // Gives the broken template a preview like the good one, so the two differ just in the
    // template data.
    QFile::copy(Standard + QStringLiteral("Good.jpg"), Standard + QStringLiteral("Broken.jpg"));

    TFormTitleWizard dialog(nullptr, nullptr);
    dialog.TempPath = TempPath;
    dialog.FormShow(&dialog);
    ASSERT_EQ(dialog.ViewerMenu->ImageCount(), 2);
    dialog.ViewerMenu->SetSelectedImage(0); // "Broken" sorts first
    // Waiting before the click, because the message about the failed load appears during it.
    testsupport::TFormAnswer<TMessageForm> ok([](TMessageForm &M) { M.SetModalResult(mrOk); });
    dialog.ButtonNextClick(nullptr);
    EXPECT_EQ(ok.Shown, 1);
    // After the failure the wizard is as it was: same page, no file name, and Next enabled so that
    // another template can be chosen.
    EXPECT_EQ(dialog.Page(), 0);
    EXPECT_TRUE(dialog.TemplateFileName.isEmpty());
    EXPECT_TRUE(dialog.ButtonNext->Enabled());
}

TEST_F(TTitleWizardTest, StoredSizeIsCappedAtTheScreenAndNeedsBothValues)
{
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg) && reg.OpenKey(SettingsValuesKeyPath(), true));
        // Just the width is written at first; the height follows after the check that a width
        // alone changes nothing. Each registry object ends with its block, before the next dialog
        // is built.
        reg.WriteInteger(QStringLiteral("SlideEditWidth"), 700);
    }
    {
        TFormTitleWizard dialog(nullptr, nullptr);
        EXPECT_NE(dialog.Width(), 700); // a single value is ignored
    }
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg) && reg.OpenKey(SettingsValuesKeyPath(), true));
        // Completes the pair with a height beyond any screen, so the limit must apply while the
        // width of 700 is taken as it is.
        reg.WriteInteger(QStringLiteral("SlideEditHeight"), 100000);
    }
    TFormTitleWizard dialog(nullptr, nullptr);
    // The size is already there after construction; FormShow is not called here.
    EXPECT_EQ(dialog.Width(), 700);
    EXPECT_LE(dialog.Height(), QGuiApplication::primaryScreen()->size().height());
    EXPECT_GE(dialog.Height(), 450);
    // Smaller than allowed in both directions, so the dialog has to raise it to at least 600 by
    // 450.
    dialog.SetBounds(0, 0, 300, 200);
    EXPECT_GE(dialog.Width(), 600); // the smallest tracking size
    EXPECT_GE(dialog.Height(), 450);
    dialog.SaveSettings();
    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg) && reg.OpenKey(SettingsValuesKeyPath(), true));
    // Compared with the dialog's real width, not the 300 asked for: what is stored is the size
    // after the limits were applied.
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("SlideEditWidth")), dialog.Width());
}
