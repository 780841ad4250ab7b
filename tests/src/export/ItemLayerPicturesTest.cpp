// The items' layer pictures of a project export: their size, a title card's page in the project's
// aspect, a document without pages, and the failures that stop the export.
#include "src/export/ItemLayerPictures.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// A layer document of one W x H page filled with Colour, or with no page at all.
QString PageDocument(int W, int H, uint32_t Colour, bool NoPage = false)
{
    TVyqProjectView control(nullptr);
    TVyqView *view = control.View();
    view->Format()->SetSize({float(W), float(H)});
    // Empty() comes before the fill because the page at index 0 is looked up afterwards; the
    // colour has to land on the page that is then saved.
    view->Empty();
    dynamic_cast<TVyqPage *>(view->Pages()->Items(0))->Fill()->SetSolid(Colour);
    QString text;
    EXPECT_TRUE(view->SaveToString(text));
    // The dot must also match line breaks, or a page collection spread over several lines would
    // not be found and the document would keep its page. An empty element takes its place, so the
    // text stays well-formed.
    if (NoPage)
        text.replace(QRegularExpression(QStringLiteral("<TVyqPageCollection>.*</TVyqPageCollection>"),
                                        QRegularExpression::DotMatchesEverythingOption),
                     QStringLiteral("<TVyqPageCollection/>"));
    return text;
}

class ItemLayerPicturesTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the temp folders and the item services are
    // ready when items are created. The installed aspect is 16:9, which lets a test with a 4:3
    // project tell the two apart.
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    ItemLayerPicturesTest() { Doc.StoryBoard = &TimeLine; }

    // Fills in the layers and the duration before the item joins the project. The returned pointer
    // lets a test change the item later, for example to break its layers; the tests do not delete
    // it.
    template <class T> T *Add(const QString &Layers)
    {
        auto *item = new T;
        item->LayersData = Layers;
        item->Duration = 1000;
        Doc.AddItem(item, true);
        return item;
    }

    // Declared before Doc, which holds a pointer to it: members are destroyed in reverse order, so
    // the timeline outlives the project.
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
};

} // namespace

TEST(ItemPicturesSize, DialogFrameSizeOrFullHd)
{
    // Without the dialog the text is ignored. With it, each side falls back on its own, to 640 for
    // the width and 480 for the height. "1280x" therefore gives 1280x480, while a lone "720"
    // counts as the height and gives 640x720.
    const struct {
        bool Dialog;
        const char *Text;
        TPoint Size;
    } rows[] = {{false, "800x600", {1920, 1080}}, {true, "800x600", {800, 600}},
                {true, "abc", {640, 480}},        {true, "720", {640, 720}},
                {true, "wxh", {640, 480}},        {true, "1280x", {1280, 480}}};
    for (const auto &r : rows) {
        const TPoint s = ItemPicturesSize(r.Dialog, QLatin1String(r.Text));
        EXPECT_EQ(s.X, r.Size.X) << r.Text;
        EXPECT_EQ(s.Y, r.Size.Y) << r.Text;
    }
}

TEST_F(ItemLayerPicturesTest, TitleCardTakesTheProjectAspectAndAnEmptyDocumentIsTransparent)
{
    Doc.SetRatio(4, 3);
    auto *title = Add<TVideoItemTitles>(PageDocument(400, 300, 0xFFFF0000u));
    auto *photo = Add<TVideoItemPhoto>(PageDocument(320, 180, 0xFF00FF00u));
    // Neither the page size of 100x100 nor the colour survives here, because the page is cut out
    // of the saved text. The picture has to take its size from the output instead.
    auto *empty = Add<TVideoItemSlide>(PageDocument(100, 100, 0, true));

    QStringList images;
    QString error;
    ASSERT_TRUE(GetImages(Doc, TimeLine, ItemPicturesSize(true, QStringLiteral("1920x1080")), images, error))
        << error.toStdString();
    // The list has one entry per item in the order of adding, so the indexes below match title,
    // photo and empty.
    ASSERT_EQ(images.size(), 3);
    EXPECT_EQ(images[0], title->VyqTempDir() + QStringLiteral("ClearTemplate.png"));
    EXPECT_EQ(images[2], empty->VyqTempDir() + QStringLiteral("ClearTemplate.png"));

    const QImage card(images[0]);
    // The card keeps the output height and takes its width from the project's 4:3 ratio: 1080 * 4
    // / 3 = 1440. The document's own 400x300 page has the same aspect but is scaled up.
    EXPECT_EQ(card.size(), QSize(1440, 1080));
    EXPECT_EQ(QColor(card.pixel(720, 540)), QColor(Qt::red));
    // Other kinds keep their document's page.
    const QImage own(images[1]);
    EXPECT_EQ(own.size(), QSize(320, 180));
    EXPECT_EQ(QColor(own.pixel(10, 10)), QColor(Qt::green));
    EXPECT_TRUE(photo != nullptr);
    // No page: the output size, fully transparent.
    const QImage none(images[2]);
    EXPECT_EQ(none.size(), QSize(1920, 1080));
    EXPECT_EQ(qAlpha(none.pixel(960, 540)), 0);
}

TEST_F(ItemLayerPicturesTest, UnreadableLayersOrAnUnwritableFolderStopNamingTheItem)
{
    // The first item is valid, so the failure has to name the second one; the message counts items
    // from 1.
    Add<TVideoItemTitles>(PageDocument(400, 300, 0xFFFF0000u));
    auto *second = Add<TVideoItemTitles>(QStringLiteral("<?xml version=\"1.0\"?><not a document"));
    QStringList images;
    QString error;
    EXPECT_FALSE(GetImages(Doc, TimeLine, TPoint{1920, 1080}, images, error));
    EXPECT_TRUE(error.contains(QLatin1String("item 2"))) << error.toStdString();

    // The item's folder replaced by a plain file: its picture cannot be written, whoever runs this.
    second->LayersData = PageDocument(400, 300, 0xFF0000FFu);
    // The folder path ends with a separator. Chopping that one character gives a name under which
    // a plain file can be created, once the real folder has been removed.
    const QString folder = second->VyqTempDir();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    testsupport::WriteFileBytes(folder.chopped(1), "x");
    EXPECT_FALSE(GetImages(Doc, TimeLine, TPoint{1920, 1080}, images, error));
    EXPECT_TRUE(error.contains(QLatin1String("item 2"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("could not be written"))) << error.toStdString();
    // Removes the blocking file, so that the path is free again for later tests.
    QFile::remove(folder.chopped(1));
}

TEST_F(ItemLayerPicturesTest, LayersCheckedReadsTheLayersButDrawsNothing)
{
    auto *title = Add<TVideoItemTitles>(PageDocument(400, 300, 0xFFFF0000u));
    auto *photo = Add<TVideoItemPhoto>(PageDocument(320, 180, 0xFF00FF00u));
    // Pictures that already exist at these paths are deleted first, otherwise the check for
    // missing files could fail because of an older picture.
    const QString written[] = {title->VyqTempDir() + QStringLiteral("ClearTemplate.png"),
                               photo->VyqTempDir() + QStringLiteral("ClearTemplate.png")};
    for (const QString &f : written)
        QFile::remove(f);

    QStringList images;
    QString error;
    ASSERT_TRUE(GetImages(Doc, TimeLine, TPoint{1920, 1080}, images, error, TItemPictures::LayersChecked))
        << error.toStdString();
    // Even when nothing is drawn, the list keeps one empty entry per item, so an index still leads
    // to its item.
    EXPECT_EQ(images, (QStringList{QString(), QString()}));
    for (const QString &f : written)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();

    // Broken layers stop this mode as well, with the same item number in the message, so it can
    // find bad documents before an export draws anything.
    photo->LayersData = QStringLiteral("<?xml version=\"1.0\"?><not a document");
    EXPECT_FALSE(GetImages(Doc, TimeLine, TPoint{1920, 1080}, images, error, TItemPictures::LayersChecked));
    EXPECT_TRUE(error.contains(QLatin1String("item 2"))) << error.toStdString();
}
