// The picture gallery on its own: the grid rule, what it lists in each mode, the preselection and
// what OK, a double click and Cancel give back.
#include "src/sharedforms/FormGallery.h"

#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/WindowPlacement.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testsupport::TFormAnswer;

namespace
{

// A program folder of its own for each test, given back at the end.
class GalleryFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        FSaved = ProgramFolder;
        ProgramFolder = FDir.path() + QStringLiteral("/");
    }
    void TearDown() override
    {
        ProgramFolder = FSaved;
        FApplication.reset();
    }
    // Small pictures (and any other files) under the program folder.
    void Write(const QString &Folder, const QStringList &Names)
    {
        ASSERT_TRUE(QDir().mkpath(ProgramFolder + Folder));
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        for (const QString &name : Names) {
            const QString path = ProgramFolder + Folder + QStringLiteral("/") + name;
            if (name.endsWith(QStringLiteral(".txt")))
                testsupport::WriteFileBytes(path, "not a picture");
            else
                ASSERT_TRUE(picture.save(path));
        }
    }
    // Shows the gallery; Act works in it while it shows and must close it.
    TModalResult Show(TFormGallery &Gallery, const std::function<void(TFormGallery &)> &Act)
    {
        TFormAnswer<TFormGallery> answer([&](TFormGallery &G) { Act(G); });
        const TModalResult result = Gallery.ShowModal();
        EXPECT_EQ(answer.Shown, 1);
        return result;
    }
    static QStringList Names(const TImageEnMView &Browser)
    {
        QStringList names;
        for (int32_t i = 0; i < Browser.ImageCount(); ++i)
            names << QFileInfo(Browser.ImageFileName(i)).fileName();
        return names;
    }

private:
    QTemporaryDir FDir;
    QString FSaved;
    std::unique_ptr<TApplication> FApplication;
};

} // namespace

TEST(GalleryGridTest, TheColumnsThatFitBesideTheBarShareTheSpareWidth)
{
    struct TCase {
        int32_t ClientWidth, ScrollBar, Thumb;
        TGalleryGrid Want;
    };
    const TCase cases[] = {
        {628, 17, 100, {1, -1}}, // 611: six columns, 11 spare over seven gaps
        {450, 0, 100, {10, -1}}, // four columns, 50 spare over five gaps
        {117, 17, 100, {0, -1}}, // exactly one column
        {116, 17, 100, {0, 1}},  // not even one: a single column without gaps
        {10, 17, 100, {0, 1}},   // narrower than the bar
        {628, 17, 0, {0, 1}},    // no thumbnail width
    };
    for (const TCase &c : cases)
        EXPECT_EQ(GalleryGridLayout(c.ClientWidth, c.ScrollBar, c.Thumb), c.Want)
            << c.ClientWidth << " " << c.ScrollBar << " " << c.Thumb;
}

TEST_F(GalleryFormTest, TexturesListTheFolderPicturesAndOkGivesTheChosenOneWithItsPath)
{
    Write(QStringLiteral("Data/Textures"), {"b.png", "A.jpg", "notes.txt"});
    Write(QStringLiteral("Resources/Masks"), {"m.png"});
    TFormGallery gallery(nullptr);
    EXPECT_EQ(gallery.Mode(), gmTextures);
    EXPECT_EQ(gallery.GalleryFolderName, QStringLiteral("Data/Textures"));
    // Another folder and another case: the name alone decides.
    gallery.GalleryFile = QStringLiteral("/elsewhere/a.JPG");
    const TModalResult result = Show(gallery, [](TFormGallery &G) {
        EXPECT_EQ(Names(*G.BrowserGallery), (QStringList{"A.jpg", "b.png"}));
        EXPECT_EQ(G.BrowserGallery->SelectedImage(), 0);
        EXPECT_EQ(G.BrowserGallery->TextHeight(), 0);
        EXPECT_FALSE(G.ButtonOpenFile->Visible());
        G.BrowserGallery->SetSelectedImage(1);
        G.ButtonOK->Click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(gallery.GalleryFile, ProgramFolder + QStringLiteral("Data/Textures/b.png"));
}

TEST_F(GalleryFormTest, MasksComeInNaturalOrderUnderTheirOwnCaption)
{
    Write(QStringLiteral("Resources/Masks"), {"10.png", "2.png", "1.png", "mask 3.png"});
    ASSERT_TRUE(QDir().mkpath(ProgramFolder + QStringLiteral("Lang")));
    testsupport::WriteFileBytes(ProgramFolder + QStringLiteral("Lang/English.ini"),
                                "[VERSION180]\nCAPTION_GALLERY_MASKS=Mask Gallery\n");
    LoadLanguageFile(LANG_ENGLISH);
    {
        TFormGallery gallery(nullptr);
        const QString texturesCaption = gallery.Caption();
        gallery.SetMode(gmMasks);
        EXPECT_EQ(gallery.GalleryFolderName, QStringLiteral("Resources/Masks"));
        EXPECT_EQ(gallery.Caption(), QStringLiteral("Mask Gallery"));
        EXPECT_EQ(gallery.BrowserGallery->SoftShadow.Intensity, 0);
        // A double click takes the selected mask as OK does.
        const TModalResult result = Show(gallery, [](TFormGallery &G) {
            EXPECT_EQ(Names(*G.BrowserGallery), (QStringList{"1.png", "2.png", "10.png", "mask 3.png"}));
            EXPECT_EQ(G.BrowserGallery->SelectedImage(), -1);
            G.BrowserGallery->SetSelectedImage(2);
            G.BrowserGalleryDblClick(G.BrowserGallery);
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(gallery.GalleryFile, ProgramFolder + QStringLiteral("Resources/Masks/10.png"));
        gallery.SetMode(gmTextures);
        EXPECT_EQ(gallery.Caption(), texturesCaption);
        EXPECT_EQ(gallery.GalleryFolderName, QStringLiteral("Data/Textures"));
    }
    LoadLanguageFile(LANG_CUSTOM); // no such file: built-in texts again
}

TEST_F(GalleryFormTest, CancelAndAnEmptyChoiceGiveNoFile)
{
    Write(QStringLiteral("Data/Textures"), {"a.png", "b.png"});
    struct TCase {
        const char *Start;
        bool Cancel;
        TModalResult Result;
        const char *Want;
    };
    const TCase cases[] = {
        {"a.png", true, mrCancel, "a.png"}, // the file in use stays as it came
        {"a.png", false, mrOk, ""},         // OK after the selection was cleared
        {"gone.png", false, mrOk, ""},      // an unknown file preselects nothing
    };
    for (const TCase &c : cases) {
        TFormGallery gallery(nullptr);
        gallery.GalleryFile = QString::fromLatin1(c.Start);
        const TModalResult result = Show(gallery, [&](TFormGallery &G) {
            if (c.Cancel) {
                G.ButtonCancel->Click();
                return;
            }
            G.BrowserGallery->Deselect();
            G.ButtonOK->Click();
        });
        EXPECT_EQ(result, c.Result) << c.Start;
        EXPECT_EQ(gallery.GalleryFile, QString::fromLatin1(c.Want)) << c.Start;
    }
}

TEST_F(GalleryFormTest, APreselectedFileFarDownIsScrolledFullyIntoView)
{
    QStringList names;
    for (int32_t i = 0; i < 40; ++i)
        names << QStringLiteral("t%1.png").arg(i, 2, 10, QLatin1Char('0'));
    Write(QStringLiteral("Data/Textures"), names);
    TFormGallery gallery(nullptr);
    gallery.GalleryFile = QStringLiteral("T39.PNG");
    Show(gallery, [](TFormGallery &G) {
        TImageEnMView *b = G.BrowserGallery;
        ASSERT_EQ(b->SelectedImage(), 39);
        EXPECT_GT(b->ViewY(), 0);
        // Its bottom at the view's bottom.
        EXPECT_EQ(b->ImageY(39) + b->ThumbHeight(), b->ClientHeight());
        // The grid as the resize rule lays it out.
        const TGalleryGrid grid = GalleryGridLayout(b->ClientWidth(), SystemVScrollWidth(), b->ThumbWidth());
        EXPECT_EQ(b->HorizBorder(), grid.HorizBorder);
        EXPECT_EQ(b->GridWidth(), grid.GridWidth < 0 ? 0 : grid.GridWidth);
        G.ButtonCancel->Click();
    });
}

TEST_F(GalleryFormTest, EnglishTextsFromTheShippedLanguageFile)
{
    TFormGallery gallery(nullptr);
    TMemIniFile ini(testsupport::BinDir() + QStringLiteral("/Lang/English.ini"));
    TranslateComponents({&gallery}, &ini, QString());
    EXPECT_EQ(gallery.Caption(), QStringLiteral("Choose a picture"));
    EXPECT_EQ(gallery.ButtonOpenFile->Caption(), QStringLiteral("Choose another file"));
    EXPECT_EQ(gallery.ButtonCancel->Caption(), QStringLiteral("Cancel"));
    EXPECT_EQ(gallery.ButtonOK->Caption(), QStringLiteral("OK"));
}
