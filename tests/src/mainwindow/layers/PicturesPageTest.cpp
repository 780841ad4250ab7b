// The pictures page: the catalogue's categories and pictures, stickers added by double click,
// Enter and drops, each one undo step.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"
#include "tests/src/mainwindow/media/TitleTemplates.h"

#include "platform/imageio/GifReader.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>

using testsupport::FindNamed;
using testsupport::LayerPagesTest;
using testsupport::TempDir;

namespace
{
class PicturesPageTest : public LayerPagesTest
{
protected:
    // A catalogue of two categories, one picture hidden by the exclusions, read by the page.
    TMainForm &StartWithCatalogue()
    {
        TMainForm &f = Start();
        const QString root = Program.path() + QStringLiteral("/Data/Pictures/");
        QDir().mkpath(root + QStringLiteral("animals"));
        testsupport::WriteFileBytes(root + QStringLiteral("PicturesCtgNames.dat"),
                                    "[english]\nall=All\nanimals=Animals\n");
        testsupport::WriteFileBytes(root + QStringLiteral("ExcludePictures.dat"), "Animals\\Cat.png\n");
        QImage picture(10, 10, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        for (const char *name : {"a.png", "Cat.PNG", "big.png"})
            picture.save(root + QStringLiteral("animals/") + QLatin1String(name), "PNG");
        QImage big(2000, 1000, QImage::Format_ARGB32);
        big.fill(Qt::red);
        big.save(root + QStringLiteral("animals/big.png"), "PNG");
        testsupport::WriteFileBytes(root + QStringLiteral("animals/empty.gif"), "GIF89a");
        // Its header reads, its pixels do not.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const qsizetype data = png.indexOf("IDAT") + 4;
        png.replace(data, 4, QByteArray(4, '\xFF'));
        testsupport::WriteFileBytes(root + QStringLiteral("animals/broken.png"), png);
        Folder = std::make_unique<testsupport::TProgramFolderAt>(Program.path() + QLatin1Char('/'));
        f.LayerOptions().ListCtgPicturesInit(true);
        return f;
    }
    static TImageEnMView *Browser(TMainForm &F) { return FindNamed<TImageEnMView>(F, "BrowserPictures"); }
    // The browser's loader has drawn every thumbnail and the window has taken them.
    static bool AllDrawn(TImageEnMView *B)
    {
        QElapsedTimer clock;
        clock.start();
        const auto loading = [B] {
            for (int32_t i = 0; i < B->ImageCount(); ++i)
                if (B->ImageLoading(i))
                    return true;
            return false;
        };
        while (loading() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !loading();
    }
    static int32_t Stickers(TMainForm &F)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < testsupport::PreviewPage(F)->Layers()->Count(); ++i)
            if (auto *p = dynamic_cast<TVyqLayerPicture *>(testsupport::PreviewPage(F)->Layers()->Items(i)))
                n += p->Sticker() ? 1 : 0;
        return n;
    }
    TempDir Program;
    std::unique_ptr<testsupport::TProgramFolderAt> Folder;
};
} // namespace

TEST_F(PicturesPageTest, CategoriesAndPicturesFromTheCatalogue)
{
    TMainForm &f = StartWithCatalogue();
    auto *list = FindNamed<TListBox>(f, "ListCtgPictures");
    ASSERT_EQ(list->Items().Count(), 2);
    EXPECT_EQ(list->Items().Strings(1), QStringLiteral("Animals"));
    // The add tile, then the pictures: the excluded one and the frameless GIF left out, the one
    // whose pixels do not read too once the loader has tried it.
    TImageEnMView *b = Browser(f);
    ASSERT_TRUE(
        QImageReader(Program.path() + QStringLiteral("/Data/Pictures/animals/broken.png")).size().isValid());
    ASSERT_TRUE(AllDrawn(b));
    ASSERT_EQ(b->ImageCount(), 3);
    EXPECT_TRUE(b->ImageBottomText(0).isEmpty());
    EXPECT_TRUE(b->ImageBottomText(1).endsWith(QStringLiteral("animals/a.png")));
    EXPECT_TRUE(b->ImageBottomText(2).endsWith(QStringLiteral("animals/big.png")));
    // The wide picture fills the tile's width less 14 pixels, centred.
    const QImage tile = b->GetImage(2);
    EXPECT_EQ(tile.pixelColor(b->ThumbWidth() / 2, 2), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_NE(tile.pixelColor(8, b->ThumbHeight() / 2), QColor(0xEE, 0xEE, 0xEE));
}

TEST_F(PicturesPageTest, ACategoryShowsAtOnceDrawsEveryThumbnailAndASwitchMidwayKeepsNoneOfTheOld)
{
    TMainForm &f = StartWithCatalogue();
    const QString root = Program.path() + QStringLiteral("/Data/Pictures/");
    QDir().mkpath(root + QStringLiteral("plants"));
    QImage green(300, 300, QImage::Format_ARGB32);
    green.fill(Qt::green);
    for (int i = 0; i < 40; ++i)
        green.save(root + QStringLiteral("plants/%1.png").arg(i, 2, 10, QLatin1Char('0')), "PNG");
    testsupport::WriteFileBytes(root + QStringLiteral("PicturesCtgNames.dat"),
                                "[english]\nall=All\nanimals=Animals\nplants=Plants\n");
    TLayerOptionsPanel &p = f.LayerOptions();
    p.ListCtgPicturesInit(false);
    auto *list = FindNamed<TListBox>(f, "ListCtgPictures");
    TImageEnMView *b = Browser(f);
    ASSERT_TRUE(AllDrawn(b));
    const auto choose = [&](int32_t Row) {
        list->SetItemIndex(Row);
        p.ListCtgPicturesClick(list);
    };
    const auto centre = [b](int32_t I) {
        return b->GetImage(I).pixelColor(b->ThumbWidth() / 2, b->ThumbHeight() / 2);
    };

    // Every cell is there at once; the tiles follow, each drawn once.
    choose(2);
    ASSERT_EQ(b->ImageCount(), 41);
    ASSERT_TRUE(AllDrawn(b));
    ASSERT_EQ(b->ImageCount(), 41);
    for (int32_t i = 1; i < b->ImageCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(centre(i), QColor(Qt::green));
    }

    // Back and forth before the loader is done: only the last category's tiles are stored.
    choose(1);
    choose(2);
    choose(1);
    ASSERT_TRUE(AllDrawn(b));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(b->ImageCount(), 3);
    EXPECT_TRUE(b->ImageBottomText(1).endsWith(QStringLiteral("animals/a.png")));
    EXPECT_EQ(centre(1), QColor(Qt::blue));
    EXPECT_EQ(centre(2), QColor(Qt::red));
}

TEST_F(PicturesPageTest, OneStickerTwiceGivesTwoAndEnterOnTheAddTileNone)
{
    TMainForm &f = StartWithCatalogue();
    TLayerOptionsPanel &p = f.LayerOptions();
    f.ClearHistory();
    Browser(f)->SetSelectedImage(1);
    p.BrowserPicturesDblClick(Browser(f));
    Browser(f)->SetSelectedImage(1);
    p.BrowserPicturesKeyPress(Browser(f));
    EXPECT_EQ(Stickers(f), 2);
    EXPECT_EQ(f.History()->Count(), 2);
    EXPECT_EQ(f.ProjectEditor()->StickerCurIndex, 1);
    EXPECT_EQ(f.TimeLineControl()->Model()->LayersList()->Count(), 2);

    // After a category change nothing is chosen: Enter adds nothing.
    Browser(f)->SetSelectedImage(0);
    p.BrowserPicturesKeyPress(Browser(f));
    EXPECT_EQ(Stickers(f), 2);
    EXPECT_EQ(f.History()->Count(), 2);

    f.SpeedButtonUndoClick();
    EXPECT_EQ(Stickers(f), 1);
}

TEST_F(PicturesPageTest, DropsLandOnThePageOrTheTimelineOrNowhere)
{
    TMainForm &f = StartWithCatalogue();
    TLayerOptionsPanel &p = f.LayerOptions();
    Browser(f)->SetSelectedImage(1);
    f.ClearHistory();
    // Wholly outside the page: nothing, no step.
    p.DropPictureOnPreview({-5000, 10}, {80, 80});
    EXPECT_EQ(Stickers(f), 0);
    EXPECT_EQ(f.History()->Count(), 0);
    // Partly left of the page: added and kept reachable.
    p.DropPictureOnPreview({-60, 10}, {80, 80});
    ASSERT_EQ(Stickers(f), 1);
    auto *layer = dynamic_cast<TVyqLayerPicture *>(f.LayerView()->GetActiveLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_GE(layer->Position().Right, 1.0f);
    EXPECT_EQ(f.History()->Count(), 1);
    // Before the project's start on the timeline: at 0.
    p.DropPictureOnTimeline(-400);
    EXPECT_EQ(Stickers(f), 2);
    EXPECT_EQ(TrackOf(f, f.TimeLineControl()->Model()->LayersList()->Count() - 1)->CutBegin, 0);
}

TEST_F(PicturesPageTest, AGifPicturePlaysOverItsThumbnailWhileThePointerRestsOnIt)
{
    TMainForm &f = StartWithCatalogue();
    const QString animals = Program.path() + QStringLiteral("/Data/Pictures/animals/");
    testsupport::WriteThreeFrameGif(animals + QStringLiteral("moving.gif"));
    testsupport::WriteThreeFrameGif(animals + QStringLiteral("Spin.GIF"));
    TLayerOptionsPanel &p = f.LayerOptions();
    p.ListCtgPicturesInit(false);
    TImageEnMView *b = Browser(f);
    const auto indexOf = [b](const char *Name) {
        for (int32_t i = 0; i < b->ImageCount(); ++i)
            if (b->ImageBottomText(i).endsWith(QLatin1String(Name)))
                return i;
        return -1;
    };
    const int32_t moving = indexOf("moving.gif"), spin = indexOf("Spin.GIF"), still = indexOf("a.png");
    ASSERT_GT(moving, 0);
    ASSERT_GT(spin, 0);
    ASSERT_GT(still, 0);
    TImage32 *image = p.PictureGifDemoImage();
    TTimer *timer = p.PictureGifDemoTimer();
    const auto hover = [&](int32_t Index) {
        p.BrowserPicturesMouseMove(b, TShiftState{}, b->ImageX(Index) + 5, b->ImageY(Index) + 5);
    };

    // Pending first, playing a moment later, over its own thumbnail.
    hover(moving);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(image->Tag(), moving);
    EXPECT_FALSE(image->Visible());
    p.TimerGifClipartAnimTimer(timer);
    ASSERT_TRUE(image->Visible());
    ASSERT_NE(p.PictureGif(), nullptr);
    EXPECT_EQ(p.PictureGif()->ImageCount(), 3);
    EXPECT_TRUE(p.PictureGif()->Animate());
    EXPECT_TRUE(p.PictureGif()->Loop);
    EXPECT_EQ(image->Left(), b->Left() + b->ImageX(moving));
    EXPECT_EQ(image->Top(), b->Top() + b->ImageY(moving));

    // Onto the next GIF (its extension in capitals): the preview moves there a moment later.
    hover(spin);
    EXPECT_FALSE(image->Visible());
    EXPECT_TRUE(timer->Enabled());
    p.TimerGifClipartAnimTimer(timer);
    ASSERT_TRUE(image->Visible());
    EXPECT_EQ(image->Tag(), spin);
    EXPECT_EQ(image->Left(), b->Left() + b->ImageX(spin));

    // A still picture, the add tile or leaving the browser stops it, a pending one too.
    for (const int32_t stop : {still, 0, -1}) {
        SCOPED_TRACE(stop);
        hover(moving);
        p.TimerGifClipartAnimTimer(timer);
        ASSERT_TRUE(image->Visible());
        if (stop >= 0)
            hover(stop);
        else
            p.BrowserPicturesMouseLeave();
        EXPECT_FALSE(image->Visible());
        EXPECT_EQ(image->Tag(), 0);
        EXPECT_FALSE(timer->Enabled());
        EXPECT_FALSE(p.PictureGif()->Animate());
    }
    hover(moving);
    p.BrowserPicturesMouseLeave();
    EXPECT_FALSE(timer->Enabled());
    p.TimerGifClipartAnimTimer(timer);
    EXPECT_FALSE(image->Visible());
}
