// The picture catalogue over a small texture tree: categories and their captions, the pictures a
// category shows (other and broken files left out), the preselected picture, and the layout.
#include "src/clipeditors/pickers/FormImageBrowser.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using testsupport::TFormAnswer;

namespace
{

// Gives each test its own texture tree in a temporary folder and makes that folder the program
// folder, so the form finds these pictures instead of the installed ones. FDir is declared first
// and is therefore destroyed last, after everything that uses its path.
class ImageBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Application is global and may already exist from another test. Only an instance created
        // here is owned and later released by the fixture.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        // The scope is optional so that it can start here and end in TearDown, not with the
        // fixture's construction. It has to be in place before a form fills its catalogue.
        FFolder.emplace(FDir.path() + QStringLiteral("/"));
        for (const char *cat :
             {"Toning/All", "Toning/Classic", "Toning/Warm", "NewMask/Soft", "NewMask/Hard"}) {
            Picture(QStringLiteral("%1/a.png").arg(cat));
            Picture(QStringLiteral("%1/b.jpg").arg(cat));
        }
        // Beside the pictures: a video, a text, a picture name over other bytes, and an empty file.
        testsupport::WriteFileBytes(Tex("Toning/Warm/clip.mp4"), "not a video");
        testsupport::WriteFileBytes(Tex("Toning/Warm/readme.txt"), "hello");
        // This file and the next carry picture extensions, so a check of the name alone would let
        // them through.
        testsupport::WriteFileBytes(Tex("Toning/Warm/broken.png"), "no picture here");
        testsupport::WriteFileBytes(Tex("Toning/Warm/empty.bmp"), "");
        testsupport::WriteFileBytes(Tex("Toning/notes.txt"), "a file is no category");
        QDir().mkpath(Tex("Toning/ab"));
    }
    // Undoes SetUp in reverse: the program folder is put back first, then the application goes.
    // The temporary folder itself stays until the fixture is destroyed.
    void TearDown() override
    {
        FFolder.reset();
        FApplication.reset();
    }
    QString Tex(const QString &Rel) const { return FDir.path() + QStringLiteral("/Data/EffTextures/") + Rel; }
    void Picture(const QString &Rel) const
    {
        // QImage::save does not create folders, so the category folder is made first. The file
        // format follows from the extension, which makes b.jpg a real JPEG.
        QDir().mkpath(QFileInfo(Tex(Rel)).path());
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(Tex(Rel)));
    }
    // Reduces the view to bare file names in display order, so a comparison checks the order as
    // well as the contents.
    static QStringList Files(const TImageEnMView &View)
    {
        QStringList files;
        for (int32_t i = 0; i < View.ImageCount(); ++i)
            files << QFileInfo(View.ImageFileName(i)).fileName();
        return files;
    }

    testsupport::TempDir FDir;
    std::optional<testsupport::ProgramFolderScope> FFolder;
    std::unique_ptr<TApplication> FApplication;
};

} // namespace

TEST_F(ImageBrowserTest, CategoriesShowTranslatedCaptionsAndOpenTheirOwnFolder)
{
    TFormImageBrowser form(nullptr);
    // LoadFromParam picks the texture group, 2 being Toning here, and must be set before
    // FillCatalog reads it.
    form.LoadFromParam = 2;
    form.FillCatalog();
    EXPECT_TRUE(form.PuBox->Visible());
    ASSERT_EQ(form.StaBox().Count(), 3); // "ab" is too short, "notes.txt" is a file
    EXPECT_EQ(form.PuBox->Items().Get(0), CAPTION_TEXTURE_DLG_ITEM_ALL);
    EXPECT_EQ(form.PuBox->Items().Get(1), CAPTION_TEXTURE_DLG_ITEM_CLASSIC);
    // A folder without a caption of its own appears under its folder name.
    EXPECT_EQ(form.PuBox->Items().Get(2), "Warm");
    // Guards the check on item 0: if caption and folder name were equal, that check could not show
    // a translation.
    EXPECT_NE(CAPTION_TEXTURE_DLG_ITEM_ALL, "All");
    EXPECT_EQ(form.PuBox->ItemIndex(), 0);
    EXPECT_EQ(Files(*form.TempView), QStringList({"a.png", "b.jpg"}));
    // The path must use the folder name All and not the caption shown to the user.
    EXPECT_EQ(QFileInfo(form.TempView->ImageFileName(0)).path(), Tex("Toning/All"));
    EXPECT_EQ(form.TempView->SelectedImage(), 0);

    // Other and broken files are left out; no item keeps a text.
    form.PuBox->SetItemIndex(2);
    // The handler is called directly after the index is set, and it is what loads the pictures of
    // the chosen category.
    form.StaBoxClick(form.PuBox);
    EXPECT_EQ(Files(*form.TempView), QStringList({"a.png", "b.jpg"}));
    EXPECT_EQ(form.TempView->ImageBottomText(1), "");
}

TEST_F(ImageBrowserTest, ThePictureChosenBeforeIsPreselected)
{
    // Category numbers follow the sorted folder names: Hard is 0 and Soft is 1, although Soft was
    // created first. An unknown category falls back to 0, and there the file name is still looked
    // for before the first picture is taken.
    const struct {
        int32_t Kind;
        const char *Select;
        bool ListShown;
        int32_t Cat;
        const char *Picture;
    } cases[] = {
        {2, "Toning/Warm/b.jpg", true, 2, "b.jpg"},
        {2, "", true, 0, "a.png"},
        {0, "NewMask/Soft/b.jpg", false, 1, "b.jpg"},
        {1, "NewMask/Soft/b.jpg", false, 0, "a.png"}, // no such category among the light pictures
        {0, "Elsewhere/b.jpg", false, 0, "b.jpg"},    // same name in the first category
        {0, "Elsewhere/zz.png", false, 0, "a.png"},
    };
    QDir().mkpath(Tex("Sunlight/Rays"));
    // The light group gets a single category holding only a.png, so a wanted b.jpg cannot be found
    // there by name either.
    Picture("Sunlight/Rays/a.png");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Select);
        // A new form for each case keeps the selection of one case from reaching the next.
        TFormImageBrowser form(nullptr);
        form.LoadFromParam = c.Kind;
        // An empty entry is passed as an empty string. Through Tex it would become the path of the
        // texture folder and no longer mean "nothing chosen".
        form.SelectImage = *c.Select ? Tex(c.Select) : QString();
        form.FillCatalog();
        EXPECT_EQ(form.PuBox->Visible(), c.ListShown);
        EXPECT_EQ(form.SelectCat, c.Cat);
        // The combo box index is kept in step with SelectCat even when the box is hidden.
        EXPECT_EQ(form.PuBox->ItemIndex(), c.Cat);
        EXPECT_EQ(QFileInfo(form.SelectedFileName()).fileName(), c.Picture);
    }
}

TEST_F(ImageBrowserTest, OkGivesThePicturesPathAndAnEmptyCatalogueShowsNothing)
{
    {
        TFormImageBrowser form(nullptr);
        form.LoadFromParam = 2;
        form.SelectImage = Tex("Toning/Classic/b.jpg");
        form.FillCatalog();
        // The answer is prepared before ShowModal, which returns only once the dialog is closed;
        // the callback presses OK while it is open.
        TFormAnswer<TFormImageBrowser> answer([](TFormImageBrowser &F) { F.BtnOk->Click(); });
        EXPECT_EQ(form.ShowModal(), mrOk);
        EXPECT_EQ(form.SelectedFileName(), Tex("Toning/Classic/b.jpg"));
    }
    QDir(FDir.path() + "/Data").removeRecursively();
    TFormImageBrowser form(nullptr);
    form.LoadFromParam = 5;
    form.FillCatalog();
    EXPECT_EQ(form.PuBox->Count(), 0);
    EXPECT_EQ(form.TempView->ImageCount(), 0);
    // With no pictures there is no selected index to look up, and the result has to be an empty
    // name.
    EXPECT_EQ(form.SelectedFileName(), "");
}

TEST(ImageBrowserLayout, BordersShareTheSpareWidth)
{
    // The usable width is the width less the bar less 4: 519 - 17 - 4 = 498. With n columns the
    // rest is shared by n + 1 gaps in whole pixels, so 79 over three gaps gives 26 and one pixel
    // is left over.
    const struct {
        int32_t Width, Bar, Thumb;
        int32_t Border, Grid;
    } cases[] = {{519, 17, 150, 12, 0}, // 498 usable: three columns, 48 spare over four gaps
                 {471, 17, 150, 0, 0},  // exactly three columns
                 {400, 17, 150, 26, 0}, // two columns, 79 spare over three gaps
                 {171, 17, 150, 0, 0},  // one column just fits
                 {170, 17, 150, 0, 1},  // narrower than a thumbnail and the bar
                 {100, 17, 150, 0, 1},  {0, 17, 150, 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Width);
        const TImageBrowserLayout layout = ImageBrowserLayout(c.Width, c.Bar, c.Thumb);
        EXPECT_EQ(layout.HorizBorder, c.Border);
        // The grid width is 1 only when not even one thumbnail fits, as at 170, where 149 is
        // usable for 150. Width 0 gives a negative usable width and ends the same way.
        EXPECT_EQ(layout.GridWidth, c.Grid);
    }
}

// The shipped toning catalogue shows its two categories by their captions, each with pictures.
TEST(ImageBrowserShipped, ToningCategoriesHavePictures)
{
    std::unique_ptr<TApplication> application;
    if (!Application)
        application = std::make_unique<TApplication>();
    // No path is given here, unlike in the fixture, so the form reads the shipped textures. The
    // scope and the form are declared after the application and so are destroyed before it.
    testsupport::ProgramFolderScope shipped;
    TFormImageBrowser form(nullptr);
    form.LoadFromParam = 2;
    form.FillCatalog();
    // Stops the test on a wrong count, because the lines below read items 0 and 1.
    ASSERT_EQ(form.PuBox->Count(), 2);
    EXPECT_EQ(form.PuBox->Items().Get(0), CAPTION_TEXTURE_DLG_ITEM_ALL);
    EXPECT_EQ(form.PuBox->Items().Get(1), CAPTION_TEXTURE_DLG_ITEM_CLASSIC);
    for (int32_t k = 0; k < 2; ++k) {
        form.PuBox->SetItemIndex(k);
        form.StaBoxClick(form.PuBox);
        EXPECT_GE(form.TempView->ImageCount(), 3);
    }
    // The same form is filled again for the other groups, so FillCatalog has to read LoadFromParam
    // afresh on each call.
    for (int32_t kind : {0, 1}) {
        form.LoadFromParam = kind;
        form.FillCatalog();
        EXPECT_GE(form.TempView->ImageCount(), 2);
    }
}
