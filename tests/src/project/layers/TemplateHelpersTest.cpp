/*
 * Checks that a packed document loads into a view, that picture paths are redirected into a
 * folder, that pictures are copied there and that a duration and effects text are read from user
 * data. Build fills a view with hidden picture layers, PackTemplate saves that view as Project.xml
 * and packs it, and LoadPackedTemplateToView unpacks it into a target folder. Folder paths end in
 * a slash because file names are simply appended to them. The temporary folder and the view live
 * in the fixture, so each test starts with new ones.
 */
#include "src/project/layers/TemplateHelpers.h"

#include "common/TestSupport.h"
#include "platform/rtl/FileUtils.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

// Returns the path so that a file can be created and named in one expression. The file is closed
// when the function ends, so its bytes are on disk before the caller uses the path.
QString Write(const QString &Path, const QByteArray &Data)
{
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
    return Path;
}

using testsupport::ReadFileBytes;

TVyqPage *FirstPage(TVyqProjectView &View)
{
    // The cast gives null when the first item is no TVyqPage, and most callers use the result
    // unchecked. The view must therefore hold a page before this is called.
    return dynamic_cast<TVyqPage *>(View.View()->Pages()->Items(0));
}

TVyqLayerPicture *PictureAt(TVyqProjectView &View, int32_t Index)
{
    return dynamic_cast<TVyqLayerPicture *>(FirstPage(View)->Layers()->Items(Index));
}

// A document of one page with a picture layer per name.
void Build(TVyqProjectView &View, const QStringList &Pictures)
{
    // Emptying the view has to leave one page behind, because the layers below are added straight
    // to the first page.
    View.View()->Empty();
    for (const QString &name : Pictures) {
        auto *layer = VyqCreate<TVyqLayerPicture>(FirstPage(View)->Layers());
        layer->Image()->SetFileName(name);
        // Layers start hidden so that a test can tell whether a path correction has switched them
        // on.
        layer->SetVisible(false);
    }
}

class TemplateHelpersTest : public ::testing::Test
{
protected:
    QString Folder(const QString &Name)
    {
        // The closing slash is part of the contract: callers append file names directly, and the
        // expected paths are built the same way.
        const QString path = Dir.file(Name) + QLatin1Char('/');
        ForceDirectories(path);
        return path;
    }

    // A packed template holding the document of View as "Project.xml".
    QString PackTemplate(TVyqProjectView &View, const QString &Name)
    {
        // The document must be on disk before packing, since the block refers to it by path.
        // mSrcName is the file to read and mDstName the name it gets inside the container, which
        // the loader later looks for.
        const QString work = Folder(QStringLiteral("work"));
        EXPECT_TRUE(View.View()->Save(work + QStringLiteral("Project.xml")));
        auto pack = VyqMake<TVyqPacked>();
        auto *block = VyqCreate<TVyqPackedBlockFile>(pack.get());
        block->mSrcName = work + QStringLiteral("Project.xml");
        block->mDstName = QStringLiteral("Project.xml");
        const QString packed = Dir.file(Name);
        EXPECT_TRUE(pack->Pack(packed));
        return packed;
    }

    // Declared before the view, so it is destroyed after it and the folder outlasts the view.
    testsupport::TempDir Dir;
    TVyqProjectView View{nullptr};
};

} // namespace

TEST_F(TemplateHelpersTest, PackedTemplateLoadsWithPicturesInTheWorkingFolder)
{
    TVyqProjectView source(nullptr);
    // A full path with backslashes: the loader has to take "pic.png" from it on platforms where
    // the backslash is no separator too.
    Build(source, {QStringLiteral("D:\\Work\\pic.png")});
    const QString packed = PackTemplate(source, QStringLiteral("title.brtz"));

    const QString target = Folder(QStringLiteral("T"));
    // Units other than the expected ones and a non-empty key are set first. Otherwise the checks
    // for pixels, 96 dpi and an empty key could pass without the load doing anything.
    View.View()->Format()->SetUnits(u_Mm);
    QString key = QStringLiteral("stale");
    EXPECT_EQ(LoadPackedTemplateToView(key, &View, packed, target), QString());
    EXPECT_EQ(key, QString());
    ASSERT_EQ(FirstPage(View)->Layers()->Count(), 1);
    TVyqLayerPicture *picture = PictureAt(View, 0);
    ASSERT_NE(picture, nullptr);
    // pic.png was never packed, so the path is redirected without the picture being there. The
    // layer was saved hidden and comes back visible.
    EXPECT_EQ(picture->Image()->FileName(), target + QStringLiteral("pic.png"));
    EXPECT_TRUE(picture->Visible());
    EXPECT_EQ(View.View()->Format()->Units(), u_Px);
    EXPECT_EQ(View.View()->Format()->Dpi(), 96.0f);
    EXPECT_TRUE(FileExists(target + QStringLiteral("Project.xml")));
}

TEST_F(TemplateHelpersTest, FailuresGiveTheirKeysAndAMissingFileTouchesNothing)
{
    Build(View, {QStringLiteral("keep.png")});
    QString key;
    // A missing file and an empty name count as nothing to load: the result is empty, as on
    // success, and the document already in the view stays.
    EXPECT_EQ(LoadPackedTemplateToView(key, &View, Dir.file(QStringLiteral("none.brtz")),
                                       Folder(QStringLiteral("a"))),
              QString());
    EXPECT_EQ(LoadPackedTemplateToView(key, &View, QString(), Folder(QStringLiteral("a"))), QString());
    ASSERT_EQ(FirstPage(View)->Layers()->Count(), 1);
    EXPECT_EQ(PictureAt(View, 0)->Image()->FileName(), QStringLiteral("keep.png"));

    // This file exists but cannot be unpacked, which gives the key ending in 2. A container that
    // unpacks but holds no Project.xml gives the one ending in 1.
    const QString damaged = Write(Dir.file(QStringLiteral("damaged.brtz")), QByteArray("not a container"));
    EXPECT_EQ(LoadPackedTemplateToView(key, &View, damaged, Folder(QStringLiteral("b"))),
              QStringLiteral("MSG_ERR_FILE_NOT_READ_2"));
    EXPECT_EQ(key, QStringLiteral("MSG_ERR_FILE_NOT_READ_2"));

    // A sound container without the document.
    auto pack = VyqMake<TVyqPacked>();
    auto *block = VyqCreate<TVyqPackedBlockFile>(pack.get());
    block->mSrcName = Write(Dir.file(QStringLiteral("other.txt")), QByteArray("x"));
    block->mDstName = QStringLiteral("other.txt");
    const QString noDocument = Dir.file(QStringLiteral("nodoc.brtz"));
    ASSERT_TRUE(pack->Pack(noDocument));
    EXPECT_EQ(LoadPackedTemplateToView(key, &View, noDocument, Folder(QStringLiteral("c"))),
              QStringLiteral("MSG_ERR_FILE_NOT_READ_1"));
}

TEST_F(TemplateHelpersTest, CorrectPathsMovesMissingOrAllPicturesIntoTheFolder)
{
    const QString elsewhere = Folder(QStringLiteral("elsewhere"));
    const QString present = Write(elsewhere + QStringLiteral("here.png"), QByteArray("png"));
    const QString target = Folder(QStringLiteral("target"));
    Write(target + QStringLiteral("back.jpg"), QByteArray("jpg"));
    // Three kinds of layer: a picture that exists, one that is missing, and one without a name.
    // With the last argument false only the missing one gets a new path.
    Build(View, {present, QStringLiteral("/gone/lost.png"), QString()});
    FirstPage(View)->Fill()->Picture()->SetFileName(QStringLiteral("/gone/back.jpg"));
    FirstPage(View)->Fill()->SetEnable(false);

    CorrectVyqPathLayers(&View, target, false);
    EXPECT_EQ(PictureAt(View, 0)->Image()->FileName(), present);
    EXPECT_FALSE(PictureAt(View, 0)->Visible());
    // lost.png is not in the target folder either, so the new path does not depend on the file
    // being found there.
    EXPECT_EQ(PictureAt(View, 1)->Image()->FileName(), target + QStringLiteral("lost.png"));
    EXPECT_TRUE(PictureAt(View, 1)->Visible());
    // An empty name stays empty instead of turning into the bare folder path, yet the layer is
    // still made visible.
    EXPECT_EQ(PictureAt(View, 2)->Image()->FileName(), QString());
    EXPECT_TRUE(PictureAt(View, 2)->Visible());
    EXPECT_EQ(FirstPage(View)->Fill()->Picture()->FileName(), target + QStringLiteral("back.jpg"));
    EXPECT_TRUE(FirstPage(View)->Fill()->Enable());
    EXPECT_TRUE(FirstPage(View)->Fill()->Picture()->Enable());

    // With true, the picture that still exists is redirected as well, and its layer is switched
    // on.
    CorrectVyqPathLayers(&View, target, true);
    EXPECT_EQ(PictureAt(View, 0)->Image()->FileName(), target + QStringLiteral("here.png"));
    EXPECT_TRUE(PictureAt(View, 0)->Visible());

    // A document without pages is left alone.
    TVyqProjectView empty(nullptr);
    // With the pages cleared there is no first page to take, so the function must return before it
    // reaches for one.
    empty.View()->Pages()->Clear(true);
    CorrectVyqPathLayers(&empty, target, true);
}

TEST_F(TemplateHelpersTest, CopyLayerImagesNeverOverwrites)
{
    const QString source = Folder(QStringLiteral("src"));
    const QString a = Write(source + QStringLiteral("a.png"), QByteArray("aaa"));
    const QString target = Folder(QStringLiteral("copy"));
    // Only the first layer has a file to copy. The missing picture and the empty name are passed
    // over without stopping the run.
    Build(View, {a, QStringLiteral("/gone/b.png"), QString()});

    CopyLayerImagesToFolder(&View, target);
    EXPECT_EQ(ReadFileBytes(target + QStringLiteral("a.png")), QByteArray("aaa"));
    EXPECT_FALSE(FileExists(target + QStringLiteral("b.png")));

    // The source now differs from the copy, so the old bytes in the target show that an existing
    // file is kept.
    Write(a, QByteArray("changed"));
    CopyLayerImagesToFolder(&View, target);
    EXPECT_EQ(ReadFileBytes(target + QStringLiteral("a.png")), QByteArray("aaa"));
}

TEST(TemplateUserData, ReadsDurationAndEffects)
{
    struct Case {
        const char *Name;
        QString Text;
        int64_t Duration;
        QString Effects;
    };
    // Tag names match in any letter case, the root may have any name, and entities are decoded.
    // With a root present, a missing EffectsData empties the effects, while a missing
    // TotalDuration leaves the old 123. Without a root both values stay as they were.
    const Case cases[] = {
        {"duration only", QStringLiteral("<UserData><TotalDuration>5000</TotalDuration></UserData>"), 5000,
         QString()},
        {"both",
         QStringLiteral("<U><totalduration>7</totalduration><EffectsData>&lt;E/&gt;</EffectsData></U>"), 7,
         QStringLiteral("<E/>")},
        {"no duration", QStringLiteral("<U><EffectsData>x</EffectsData></U>"), 123, QStringLiteral("x")},
        {"empty", QString(), 123, QStringLiteral("old")},
        {"no root", QStringLiteral("<?xml version=\"1.0\"?>"), 123, QStringLiteral("old")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        int64_t duration = 123;
        QString effects = QStringLiteral("old");
        ReadTemplateUserData(c.Text, duration, effects);
        EXPECT_EQ(duration, c.Duration);
        EXPECT_EQ(effects, c.Effects);
    }
}
