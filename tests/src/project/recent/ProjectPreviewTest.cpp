// Choosing the storyboard item whose picture stands for a recent project.
#include "src/project/ProjectPreview.h"

#include "platform/gr32/Bitmap32.h"
#include "src/project/RecentProjects.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{
// Writes small project files and checks which storyboard item is handed to the renderer for a
// preview picture. WriteStoredProject stores the items, TouchPreview creates the media they name,
// and TFakeRenderer stands in for real drawing: it records what it is given and succeeds for the
// kinds in Draws. A test prepares the files and Draws first, asks for the preview, then reads
// Calls and Preview from the fixture. PreviewHeight is checked by itself at the end.
struct TStoredItem {
    int32_t TypeItem;
    QString FileName;
};

// Items become sibling elements in the order of the vector, which is the order the preview search
// meets them. FlushXML has to come before CloseFile, because a project that was never flushed is
// not put in place under its name.
void WriteStoredProject(const QString &Path, const std::vector<TStoredItem> &Items)
{
    TProjectFile f;
    f.SetFileName(Path);
    f.OpenFile(false);
    TElementDocXML *root = f.AddElementXML(QStringLiteral("Project"), nullptr);
    f.WriteInteger(root, QStringLiteral("ProjectDuration"), 1000);
    for (const TStoredItem &i : Items) {
        TElementDocXML *e = f.AddElementXML(QStringLiteral("Item"), root);
        f.WriteInteger(e, QStringLiteral("TypeItem"), i.TypeItem);
        f.WriteString(e, QStringLiteral("FileName"), i.FileName);
    }
    f.FlushXML();
    f.CloseFile();
}

// One byte is enough, since only the file's presence matters here. The folder is made first
// because QFile does not create missing folders.
void TouchPreview(const QString &Path)
{
    QDir().mkpath(Path.left(Path.lastIndexOf(QLatin1Char('/'))));
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Draws a Width x Width/2 picture for the kinds in Draws; records every call.
class TFakeRenderer : public TPrjPreviewRenderer
{
public:
    bool DrawItemPreview(const TPrjPreviewItem &Item, TBitmap32 &Picture) override
    {
        Calls.push_back(Item);
        // Reading through File and Element during the call shows that the project is still open
        // and the element still valid while the renderer works.
        EXPECT_EQ(Item.File->ReadInteger(Item.Element, QStringLiteral("TypeItem"), 0), Item.TypeItem);
        if (!Draws.contains(Item.TypeItem))
            return false;
        Picture.SetSize(Item.Width, Item.Width / 2);
        return true;
    }
    QList<int32_t> Draws{1, 2, 3};
    std::vector<TPrjPreviewItem> Calls;
};

class ProjectPreview : public ::testing::Test
{
protected:
    QString Project() const { return Dir.file(QStringLiteral("trip.zerazo")); }
    testsupport::TempDir Dir;
    TFakeRenderer Renderer;
    std::unique_ptr<TBitmap32> Preview;
};

TEST_F(ProjectPreview, TitleCardsArePassedOverForTheNextPhoto)
{
    const QString photo = Dir.file(QStringLiteral("beach.jpg"));
    TouchPreview(photo);
    WriteStoredProject(Project(), {{4, QStringLiteral("/gone/title.brtz")}, {2, photo}});
    ASSERT_TRUE(GetProjectFilePreview(Project(), 160, Preview, Renderer));
    // The count is what proves the rule: the fake would have refused a title card too, but the
    // refused item would still stand in Calls.
    ASSERT_EQ(Renderer.Calls.size(), 1u);
    EXPECT_EQ(Renderer.Calls[0].TypeItem, 2);
    EXPECT_EQ(Renderer.Calls[0].FileName, photo);
    ASSERT_TRUE(Preview);
    EXPECT_EQ(Preview->Width(), 160);
    EXPECT_EQ(Preview->Height(), 80);
}

TEST_F(ProjectPreview, AMovedPhotoIsFoundByNameInASubfolder)
{
    const QString moved = Dir.file(QStringLiteral("media/beach.jpg"));
    TouchPreview(moved);
    // The stored name has backslashes, so beach.jpg must be split off at a backslash before it can
    // be looked for below the project's folder.
    WriteStoredProject(Project(), {{2, QStringLiteral("C:\\Users\\ann\\Pictures\\beach.jpg")}});
    ASSERT_TRUE(GetProjectFilePreview(Project(), 100, Preview, Renderer));
    EXPECT_EQ(Renderer.Calls[0].FileName, moved);
    EXPECT_EQ(Renderer.Calls[0].Paths,
              (QStringList{Dir.path() + QLatin1Char('/'), Dir.path() + QStringLiteral("/media/")}));
}

TEST_F(ProjectPreview, AMissingVideoGivesNoPreviewAndLeavesTheBitmapAlone)
{
    TouchPreview(Dir.file(QStringLiteral("sub/clip.mp4"))); // videos are not searched for by name
    WriteStoredProject(Project(), {{1, QStringLiteral("/gone/clip.mp4")}, {1, QStringLiteral("clip.mp4")}});
    // The 7 by 5 bitmap is a marker: a failed search must neither replace nor resize what the
    // caller already holds.
    Preview = std::make_unique<TBitmap32>(7, 5);
    EXPECT_FALSE(GetProjectFilePreview(Project(), 160, Preview, Renderer));
    EXPECT_TRUE(Renderer.Calls.empty());
    EXPECT_EQ(Preview->Width(), 7);
}

TEST_F(ProjectPreview, DiscSourcesAndFailedItemsGoToTheNext)
{
    const QString clip = Dir.file(QStringLiteral("clip.mp4"));
    TouchPreview(clip);
    // Neither the disc name nor the empty name is a file here, yet both must be able to reach the
    // renderer, unlike the missing videos of the test above.
    WriteStoredProject(Project(), {{1, QStringLiteral("opendvd:E:\\VIDEO_TS")}, {3, QString()}, {1, clip}});
    Renderer.Draws = {1};
    Preview = std::make_unique<TBitmap32>(7, 5);
    ASSERT_TRUE(GetProjectFilePreview(Project(), 64, Preview, Renderer));
    ASSERT_EQ(Renderer.Calls.size(), 1u); // the disc item drew first
    EXPECT_EQ(Renderer.Calls[0].FileName, QStringLiteral("opendvd:E:\\VIDEO_TS"));
    EXPECT_EQ(Preview->Width(), 64);

    Renderer.Calls.clear();
    // With no kind drawable the search walks the whole list, giving three calls of kinds 1, 3 and
    // 1, and then reports failure.
    Renderer.Draws = {};
    EXPECT_FALSE(GetProjectFilePreview(Project(), 64, Preview, Renderer));
    ASSERT_EQ(Renderer.Calls.size(), 3u);
    EXPECT_EQ(Renderer.Calls[1].TypeItem, 3);
    EXPECT_TRUE(Renderer.Calls[1].Paths.isEmpty());
}

TEST_F(ProjectPreview, RecentIndexWidthAndFileAreChecked)
{
    const QString photo = Dir.file(QStringLiteral("beach.jpg"));
    TouchPreview(photo);
    WriteStoredProject(Project(), {{2, photo}});
    TRecentFile recent;
    recent.AddRecentProject(Project());
    // The project added last goes first, so the deleted one has index 0, trip.zerazo index 1, and
    // index 2 is just past the end.
    recent.AddRecentProject(Dir.file(QStringLiteral("deleted.zerazo")));
    EXPECT_FALSE(GetPrjPreview(recent, 0, 160, Preview, Renderer)); // file gone
    EXPECT_FALSE(GetPrjPreview(recent, 2, 160, Preview, Renderer));
    // The same entry succeeds at width 160 below, so only the width can be the reason for these
    // two refusals.
    EXPECT_FALSE(GetPrjPreview(recent, 1, 0, Preview, Renderer));
    EXPECT_FALSE(GetPrjPreview(recent, 1, MaxPrjPreviewWidth + 1, Preview, Renderer));
    EXPECT_FALSE(Preview);
    EXPECT_TRUE(GetPrjPreview(recent, 1, 160, Preview, Renderer));

    // The file exists but its single byte is too short even for the 8-byte position that ends a
    // container.
    TouchPreview(Dir.file(QStringLiteral("notaproject.zerazo")));
    EXPECT_FALSE(
        GetProjectFilePreview(Dir.file(QStringLiteral("notaproject.zerazo")), 160, Preview, Renderer));
}

TEST(PreviewHeight, TakesTheFirstSizeWithBothValues)
{
    EXPECT_EQ(PreviewHeight(160, {TSize{16, 9}, TSize{4, 3}}), 90);
    // The first size lacks a width and the second a height, so 4 by 3 decides: 160 * 3 / 4 = 120.
    EXPECT_EQ(PreviewHeight(160, {TSize{0, 9}, TSize{4, 0}, TSize{4, 3}}), 120);
    EXPECT_EQ(PreviewHeight(5, {TSize{2, 1}}), 2); // 2.5 rounds to even
    EXPECT_EQ(PreviewHeight(7, {TSize{2, 1}}), 4); // 3.5 rounds to even
    EXPECT_EQ(PreviewHeight(160, {TSize{0, 0}, TSize{}}), 0);
    // The proportion would ask for 160 * 100000 = 16000000 rows, so the result is 0 instead.
    EXPECT_EQ(PreviewHeight(160, {TSize{1, 100000}}), 0); // a damaged size draws nothing
}
} // namespace
