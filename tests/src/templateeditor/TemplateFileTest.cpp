// The edited title written as a template file and template text, and read back.
#include "src/templateeditor/TemplateFile.h"
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqShape.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/templateeditor/TemplateUserData.h"

#include "EditorDoc.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Gives the caller an owned view with one page to fill. Its 640 x 360 differs from the sizes the
// loaders set, so a test can tell whether a load replaced the format.
std::unique_ptr<TVyqProjectView> NewView()
{
    static const bool registered = (RegisterVyqLibraryClasses(), true);
    (void)registered;
    auto view = std::make_unique<TVyqProjectView>(nullptr);
    view->View()->Format()->SetSize({640, 360});
    view->View()->Empty();
    return view;
}

// Borrowed from the view, and looked up anew on each call since loading a template may replace the
// pages.
TVyqPage *FirstPage(TVyqProjectView &View)
{
    return dynamic_cast<TVyqPage *>(View.View()->Pages()->Items(0));
}

// Answers the path so that a call can stand where a file name is needed. The file is closed when f
// leaves scope, so the bytes are on disk before the caller reads them.
QString WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
    return Path;
}
} // namespace

TEST(TemplateFile, SavedTemplateLoadsBackWithItsLayerTimes)
{
    QTemporaryDir dir;
    auto view = NewView();
    TLayerIdCounter ids;
    auto *text = VyqCreate<TVyqLayerText>(FirstPage(*view)->Layers());
    auto *shape = VyqCreate<TVyqLayerShapeRect>(FirstPage(*view)->Layers());
    // The records have to be attached before LayerAnimationRecOf is dereferenced below. Both
    // layers take their numbers from the same counter, which keeps them apart.
    AddLayerAnimationRec(text, 8000, ids);
    AddLayerAnimationRec(shape, 8000, ids);
    // Each layer gets a different change, begin and way in for one, end and way out for the other,
    // so times restored to the wrong layer would be noticed.
    LayerAnimationRecOf(text)->LayerCutBegin = 1200;
    LayerAnimationRecOf(text)->AnimationIn.Include(atZoomIn);
    LayerAnimationRecOf(shape)->LayerCutEnd = 6000;
    LayerAnimationRecOf(shape)->AnimationOut.Include(atDeparture);
    // The records travel as XML in the view's user data. This step must come before the save, or
    // the file would not carry the changed times.
    view->View()->SetUserData(LayersUserDataToXML(view->View(), 8000, QStringLiteral("FX"), true));

    // The folders in this path do not exist yet, so saving has to create them.
    const QString path = dir.filePath(QStringLiteral("Templates/TITLE/Mine.brtz"));
    int painted = 0;
    EXPECT_EQ(SaveTemplateFile(view->View(), path, dir.path(), true, [&](TBitmap32 &) { ++painted; }),
              QString());
    EXPECT_TRUE(QFile::exists(path));
    // The true passed to the save asks for this marker beside the template; the save without an
    // effect below has to remove it again.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Templates/TITLE/Mine.anim"))));
    EXPECT_EQ(painted, 1);
    const QImage thumb(dir.filePath(QStringLiteral("Templates/TITLE/Mine.jpg")));
    // The thumbnail has its own size of 960 x 540 whatever the page's, here 640 x 360 with the
    // same proportions.
    EXPECT_EQ(thumb.width(), 960);
    EXPECT_EQ(thumb.height(), 540);

    // Saved again without an effect the marker goes.
    EXPECT_EQ(SaveTemplateFile(view->View(), path, dir.path(), false, {}), QString());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Templates/TITLE/Mine.anim"))));

    auto loaded = NewView();
    QTemporaryDir unpack;
    EXPECT_EQ(LoadTemplateFile(loaded.get(), path, unpack.path() + QLatin1Char('/')), QString());
    TLayerIdCounter ids2;
    // Numbering goes on from the highest ID among the loaded layers, so a number given out later
    // cannot repeat one from the file.
    ids2.Curr = MaxLayerID(loaded->View());
    // Loading the file brings back only the user data as text; this call turns it into the layers'
    // records, so it must come before they are read.
    LayersUserDataFromXML(loaded->View(), loaded->View()->UserData(), 8000, ids2);
    ASSERT_EQ(FirstPage(*loaded)->Layers()->Count(), 2);
    const TLayerAnimationRec *a =
        LayerAnimationRecOf(dynamic_cast<TVyqLayer *>(FirstPage(*loaded)->Layers()->Items(0)));
    const TLayerAnimationRec *b =
        LayerAnimationRecOf(dynamic_cast<TVyqLayer *>(FirstPage(*loaded)->Layers()->Items(1)));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->LayerCutBegin, 1200);
    EXPECT_TRUE(a->AnimationIn.Contains(atZoomIn));
    EXPECT_EQ(b->LayerCutEnd, 6000);
    EXPECT_TRUE(b->AnimationOut.Contains(atDeparture));
}

TEST(TemplateFile, DefaultPagesAndDamagedInput)
{
    QTemporaryDir dir;
    auto view = NewView();
    // An empty text counts as a success and gives the default page format, replacing the 640 x 360
    // of NewView.
    EXPECT_TRUE(LoadTemplateText(view.get(), QString()));
    EXPECT_EQ(view->View()->Format()->Size().X, 720);
    EXPECT_EQ(view->View()->Format()->Size().Y, 405);

    EXPECT_EQ(LoadTemplateFile(view.get(), dir.filePath(QStringLiteral("none.brtz")),
                               dir.path() + QLatin1Char('/')),
              QStringLiteral("MSG_INF_FILE_NOT_FOUND"));
    // A missing file still resets the view, and to a height of 408, not the 405 that an empty text
    // gives.
    EXPECT_EQ(view->View()->Format()->Size().Y, 408);

    const QString damaged =
        WriteFile(dir.filePath(QStringLiteral("bad.brtz")), QByteArray("not a container"));
    // A file that exists but cannot be read as a template has its own message, distinct from the
    // one for a missing file.
    EXPECT_EQ(LoadTemplateFile(view.get(), damaged, dir.path() + QLatin1Char('/')),
              QStringLiteral("MSG_ERR_FILE_NOT_READ_2"));

    // A layer is added so that there is something to lose: text that does not parse answers false
    // and yet empties the page, so callers cannot count on the old content after a failure.
    VyqCreate<TVyqLayerText>(FirstPage(*view)->Layers());
    EXPECT_FALSE(LoadTemplateText(view.get(), QStringLiteral("no XML here")));
    EXPECT_EQ(FirstPage(*view)->Layers()->Count(), 0);
}

TEST(TemplateFile, AFolderThatCannotBeWrittenFails)
{
    QTemporaryDir dir;
    auto view = NewView();
    // A file where the template folder should be: no folder can be made there.
    WriteFile(dir.filePath(QStringLiteral("blocked")), "x");
    EXPECT_EQ(
        SaveTemplateFile(view->View(), dir.filePath(QStringLiteral("blocked/T.brtz")), dir.path(), false, {}),
        QStringLiteral("MSG_ERR_TEMPLATE_WRITE_2"));
    // Here the template's own folder is fine and the folder in the third argument is the blocked
    // one. The different message number tells the two failures apart.
    EXPECT_EQ(SaveTemplateFile(view->View(), dir.filePath(QStringLiteral("T.brtz")),
                               dir.filePath(QStringLiteral("blocked")), false, {}),
              QStringLiteral("MSG_ERR_TEMPLATE_WRITE_3"));
}

TEST(TemplateFile, RenderedPageAndPageImage)
{
    QTemporaryDir dir;
    auto view = NewView();
    TBitmap32 picture;
    // Rendering uses the format's own size, and an empty painter is accepted. Without a page there
    // is nothing to draw and the answer is false.
    EXPECT_TRUE(RenderPage(view->View(), FirstPage(*view), picture, {}));
    EXPECT_EQ(picture.Width(), 640);
    EXPECT_FALSE(RenderPage(view->View(), nullptr, picture, {}));
    const QString file = dir.filePath(QStringLiteral("page.png"));
    EXPECT_TRUE(SavePageAsImage(view->View(), FirstPage(*view), file, false, {}));
    // The saved image measures 720 x 480 although the page is 640 x 360, so its size does not
    // follow the format as the rendered bitmap's does.
    EXPECT_EQ(QImage(file).size(), QSize(720, 480));
}

TEST(TemplateFile, PicturesCopiedIntoATemplateFolderNeverOverwrite)
{
    QTemporaryDir src, target;
    // The contents are plain words and no real pictures, which is enough because the copy goes by
    // file names and bytes and does not need to decode them.
    const QString a = WriteFile(src.filePath(QStringLiteral("bg.png")), "first");
    EXPECT_EQ(CopyPictureIntoFolder(a, target.path()), target.filePath(QStringLiteral("bg.png")));
    // The same picture again is the file already there.
    EXPECT_EQ(CopyPictureIntoFolder(a, target.path()), target.filePath(QStringLiteral("bg.png")));
    // A different picture of that name takes a free one.
    QTemporaryDir other;
    const QString b = WriteFile(other.filePath(QStringLiteral("bg.png")), "second");
    // Same name but other bytes, so the copy gets _1 before the extension, and the answered path
    // is the one the caller has to use from then on.
    EXPECT_EQ(CopyPictureIntoFolder(b, target.path()), target.filePath(QStringLiteral("bg_1.png")));
    QFile kept(target.filePath(QStringLiteral("bg.png")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The first picture must keep its bytes, since a template may already refer to it by that
    // name.
    EXPECT_EQ(kept.readAll(), QByteArray("first"));
    // A picture in the folder stays where it is; a missing one is answered unchanged.
    EXPECT_EQ(CopyPictureIntoFolder(target.filePath(QStringLiteral("bg.png")), target.path()),
              target.filePath(QStringLiteral("bg.png")));
    EXPECT_EQ(CopyPictureIntoFolder(src.filePath(QStringLiteral("gone.png")), target.path()),
              src.filePath(QStringLiteral("gone.png")));
}
