// The media bin's item list: one item per project file with its kind, the five sort orders in both
// directions, the stored order, and the reselection of sorted items by name.
#include "src/mediapanels/ProjectFilesList.h"

#include "tests/common/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using namespace mediabin;

namespace
{

QStringList Names(const TBinList &List)
{
    QStringList Out;
    for (const TBinItem &Item : List.Items())
        Out << Item.Name;
    return Out;
}

TEST(ProjectFilesListTest, OneItemPerPathWithItsKind)
{
    TBinList List;
    const QStringList Files{"/m/a.jpg", "/m/b.mp3", "/m/c.xyz", "/m/a.jpg", "/m/A.jpg"};
    EXPECT_EQ(List.AppendNew(Files), 4);
    ASSERT_EQ(List.Count(), 4);
    EXPECT_EQ(Names(List), (QStringList{"a.jpg", "b.mp3", "c.xyz", "A.jpg"}));
    // Photo, audio, and an unknown extension counts as a video; the key compares exactly.
    EXPECT_EQ(List.Item(0).Tag, 0);
    EXPECT_EQ(List.Item(1).Tag, 1);
    EXPECT_EQ(List.Item(2).Tag, 2);
    EXPECT_EQ(List.IndexOf("/m/A.jpg"), 3);
    EXPECT_EQ(List.IndexOf("/m/a.JPG"), -1);
    // A later build appends only what is new; items whose path left the list stay.
    EXPECT_EQ(List.AppendNew({"/m/b.mp3", "/n/d.mp4"}), 1);
    EXPECT_EQ(List.Count(), 5);
    List.Remove({4, 0, 0, 9});
    EXPECT_EQ(Names(List), (QStringList{"b.mp3", "c.xyz", "A.jpg"}));
}

TEST(ProjectFilesListTest, ThumbnailStatesMoveOnAndStaleResultsAreDropped)
{
    TBinList List;
    List.AppendNew({"/m/a.mp4", "/m/b.mp4", "/m/c.mp3"});
    TBinJob Job;
    // The first pending item from the first visible one, else from the start.
    ASSERT_TRUE(List.FindJob(1, Job));
    EXPECT_EQ(Job.Index, 1);
    ASSERT_TRUE(List.MarkFailed(Job));
    EXPECT_EQ(List.Item(1).Tag, 22);
    ASSERT_TRUE(List.FindJob(2, Job));
    EXPECT_EQ(Job.Index, 2);
    ASSERT_TRUE(List.ApplyThumbnail(Job, QImage(), 1'500'000));
    EXPECT_EQ(List.Item(2).Tag, 11);
    EXPECT_EQ(List.Item(2).Duration, 1500);
    ASSERT_TRUE(List.FindJob(2, Job));
    EXPECT_EQ(Job.Index, 0);
    ASSERT_TRUE(List.ApplyThumbnail(Job, QImage(4, 3, QImage::Format_RGB32), 0));
    EXPECT_EQ(List.Item(0).Tag, 12);
    EXPECT_EQ(List.Item(0).Duration, 0);
    // Only failures are left: retried twice, then given up.
    for (int Expected : {32, 42}) {
        ASSERT_TRUE(List.FindJob(0, Job));
        EXPECT_EQ(Job.Index, 1);
        EXPECT_EQ(Job.Kind, 2);
        ASSERT_TRUE(List.MarkFailed(Job));
        EXPECT_EQ(List.Item(1).Tag, Expected);
    }
    EXPECT_FALSE(List.FindJob(0, Job));
    // A failed item that succeeds on a retry is made.
    TBinList Retry;
    Retry.AppendNew({"/m/x.jpg"});
    ASSERT_TRUE(Retry.FindJob(0, Job));
    Retry.MarkFailed(Job);
    ASSERT_TRUE(Retry.FindJob(0, Job));
    EXPECT_TRUE(Retry.ApplyThumbnail(Job, QImage(2, 2, QImage::Format_RGB32), 0));
    EXPECT_EQ(Retry.Item(0).Tag, 10);
    // After a refill the index holds another path: the result is dropped and nothing is marked.
    ASSERT_TRUE(List.AppendNew({"/m/z.mp4"}) == 1);
    TBinJob Stale{3, 2, QStringLiteral("/m/z.mp4")};
    List.Clear();
    List.AppendNew({"/m/q.mp4", "/m/r.mp4", "/m/s.mp4", "/m/t.mp4"});
    EXPECT_FALSE(List.ApplyThumbnail(Stale, QImage(2, 2, QImage::Format_RGB32), 5));
    EXPECT_FALSE(List.MarkFailed(Stale));
    EXPECT_EQ(List.Item(3).Tag, 2);
    EXPECT_TRUE(List.Item(3).Picture.isNull());
}

struct TSortCase {
    TTypeSortFiles Order;
    TSortingDirection Direction;
    QStringList Expected;
};

TEST(ProjectFilesListTest, FiveOrdersInBothDirections)
{
    testsupport::TempDir Dir;
    const QStringList Project{Dir.file("clip_10.mp4"), Dir.file("clip_2.mp4"), Dir.file("Clip 3.jpg"),
                              Dir.file("a.mp3")};
    // Modification times: a.mp3 oldest, then clip_2, Clip 3, clip_10.
    const QDateTime Base = QDateTime::currentDateTime().addDays(-1);
    const int Age[] = {3, 1, 2, 0};
    for (int I = 0; I < 4; ++I) {
        testsupport::WriteFileBytes(Project[I], "x");
        QFile F(Project[I]);
        ASSERT_TRUE(F.open(QIODevice::ReadWrite));
        ASSERT_TRUE(F.setFileTime(Base.addSecs(60 * Age[I]), QFileDevice::FileModificationTime));
    }
    const std::vector<TSortCase> Cases{
        {tsfNoSort, sdAsc, {"clip_10.mp4", "clip_2.mp4", "Clip 3.jpg", "a.mp3"}},
        {tsfNoSort, sdDesc, {"a.mp3", "Clip 3.jpg", "clip_2.mp4", "clip_10.mp4"}},
        // An underscore reads as a space and digit runs compare as numbers.
        {tsfName, sdAsc, {"a.mp3", "clip_2.mp4", "Clip 3.jpg", "clip_10.mp4"}},
        {tsfName, sdDesc, {"clip_10.mp4", "Clip 3.jpg", "clip_2.mp4", "a.mp3"}},
        // Videos, photos, sounds; equal ranks by name.
        {tsfType, sdAsc, {"clip_2.mp4", "clip_10.mp4", "Clip 3.jpg", "a.mp3"}},
        {tsfType, sdDesc, {"a.mp3", "Clip 3.jpg", "clip_10.mp4", "clip_2.mp4"}},
        {tsfTime, sdAsc, {"a.mp3", "clip_2.mp4", "Clip 3.jpg", "clip_10.mp4"}},
        {tsfTime, sdDesc, {"clip_10.mp4", "Clip 3.jpg", "clip_2.mp4", "a.mp3"}},
        // Durations 5 s, 5 s, none, 1 s: equal ones by name.
        {tsfDuration, sdAsc, {"Clip 3.jpg", "a.mp3", "clip_2.mp4", "clip_10.mp4"}},
        {tsfDuration, sdDesc, {"clip_10.mp4", "clip_2.mp4", "a.mp3", "Clip 3.jpg"}},
    };
    for (const TSortCase &C : Cases) {
        TBinList List;
        // Added in another order than the project's, so the order of adding has to be looked up.
        List.AppendNew({Project[3], Project[1], Project[0], Project[2]});
        for (const QString &Path : {Project[0], Project[1], Project[3]}) {
            TBinJob Job{List.IndexOf(Path), 0, Path};
            List.ApplyThumbnail(Job, QImage(), Path == Project[3] ? 1'000'000 : 5'000'000);
        }
        List.Sort(C.Order, C.Direction, Project);
        EXPECT_EQ(Names(List), C.Expected) << int(C.Order) << " " << int(C.Direction);
    }
}

TEST(ProjectFilesListTest, SortingReselectsByNameAndTheOrderIsKept)
{
    TBinList List;
    List.AppendNew({"/a/clip_10.mp4", "/b/x.jpg", "/b/clip_10.mp4", "/a/y.mp3"});
    const QStringList Selected{List.Item(0).Name};
    List.Sort(tsfName, sdDesc, {});
    // Every item of that name is selected again, also the one from another folder.
    const std::vector<int32_t> Again = List.IndexesOfNames(Selected);
    ASSERT_EQ(Again.size(), 2u);
    for (int32_t I : Again)
        EXPECT_EQ(List.Item(I).Name, "clip_10.mp4");

    const TBinSortSettings Saved = LoadBinSortSettings();
    SaveBinSortSettings({tsfDuration, sdDesc});
    const TBinSortSettings Read = LoadBinSortSettings();
    EXPECT_EQ(Read.Order, tsfDuration);
    EXPECT_EQ(Read.Direction, sdDesc);
    // Values outside the enumerations keep the defaults.
    SaveBinSortSettings({static_cast<TTypeSortFiles>(7), static_cast<TSortingDirection>(9)});
    const TBinSortSettings Bad = LoadBinSortSettings();
    EXPECT_EQ(Bad.Order, tsfName);
    EXPECT_EQ(Bad.Direction, sdAsc);
    SaveBinSortSettings(Saved);
}

} // namespace
