// Files dropped on the main window: what the drag marks, where the drop sends the files, folders.
#include "src/mainwindow/media/DropTarget.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QDir>
#include <QFile>

using namespace mediatest;

namespace
{

using mediatest::TFileData;

// Plays the window's part with canned answers: a test sets Hit and Under beforehand and reads
// Modes and Opened afterwards. The points passed in are ignored, so the coordinates given to Drop
// never decide the row; Hit does.
class TDropHostStub : public TDropHost
{
public:
    TDropHit HitTest(TPoint) const override { return Hit; }
    void StartMoving(TMovingMode Mode, TPoint) override { Modes.push_back(Mode); }
    int32_t StopMoving() override { return Under; }
    void OpenProjectWithSavePrompt(const QString &Name) override { Opened << Name; }

    TDropHit Hit;
    // What StopMoving hands back as the place for the files. A test that leaves it at -1 names no
    // place.
    int32_t Under = -1;
    // Gains one entry per StartMoving call, so its length shows how often a mode was reported as
    // well as which one.
    std::vector<TMovingMode> Modes;
    QStringList Opened;
};

class DropTargetTest : public MediaTest
{
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        // A folder with a video and a picture at two depths, a text file and a link back up.
        Tree = Dir.path() + QStringLiteral("/tree");
        // Makes tree and sub in one call. The copies below need both folders, because QFile::copy
        // does not create them.
        ASSERT_TRUE(QDir().mkpath(Tree + QStringLiteral("/sub")));
        ASSERT_TRUE(QFile::copy(Files->Jpeg, Tree + QStringLiteral("/a.jpg")));
        ASSERT_TRUE(QFile::copy(Files->Clip2, Tree + QStringLiteral("/sub/b.mp4")));
        ASSERT_TRUE(QFile::copy(Files->Png, Tree + QStringLiteral("/sub/c.png")));
        testsupport::WriteFileBytes(Tree + QStringLiteral("/readme.txt"), QByteArray("text"));
        // The link leads from sub back to the top of the tree. A walk that followed it would meet
        // a.jpg and b.mp4 again under sub/loop, and then again one level deeper.
        ASSERT_TRUE(QFile::link(Tree, Tree + QStringLiteral("/sub/loop")));
    }

    QStringList Names(const QStringList &Paths) const
    {
        QStringList N;
        for (const QString &P : Paths)
            N << QFileInfo(P).fileName();
        return N;
    }
    // The bare file names of the waiting records, in queue order. The tests call it before
    // RunQueue, while the records are still waiting.
    QStringList Queued() const
    {
        QStringList N;
        for (const TNewFileRec &R : Queue.NewFiles)
            N << QFileInfo(R.FileName).fileName();
        return N;
    }

    testsupport::TempDir Dir;
    QString Tree;
    TDropHostStub DropHost;
    // Must stay below DropHost: members are built in the order they are declared, and this one is
    // handed a reference to the host.
    TMainDropTarget Target{Queue, DropHost};
};

TEST_F(DropTargetTest, DragEnterSortsWhatIsDragged)
{
    struct TCase {
        const char *Name;
        QStringList Files;
        // Tells a usable drag from a useless one. The drop effect cannot, since it is expected to
        // be a copy in both cases.
        HRESULT Result;
        bool PhotosOrVideos, OnlyAudio, OnlyVideos, OnlyPhotos;
    };
    // One file of another kind is enough to clear an "only" flag: a picture among videos clears
    // both, and an MP3 beside a photo makes the drag count as photos or videos, not as audio. A
    // folder counts as photos or videos with neither "only" flag set.
    const TCase Cases[] = {
        {"two videos and a picture",
         {Files->Clip, Files->Clip2, Files->Jpeg},
         DRAGDROP_S_OK,
         true,
         false,
         false,
         false},
        {"videos only", {Files->Clip, Files->Turned}, DRAGDROP_S_OK, true, false, true, false},
        {"pictures only", {Files->Jpeg, Files->Png}, DRAGDROP_S_OK, true, false, false, true},
        {"an MP3 and a photo", {Files->Mp3, Files->Jpeg}, DRAGDROP_S_OK, true, false, false, false},
        {"audio only", {Files->Mp3}, DRAGDROP_S_OK, false, true, false, false},
        {"a folder", {Tree}, DRAGDROP_S_OK, true, false, false, false},
        {"nothing usable",
         {Tree + QStringLiteral("/readme.txt")},
         DRAGDROP_S_FALSE,
         false,
         false,
         false,
         false},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TFileData Data(C.Files);
        // Starts as "none", so the copy effect expected below must have been written by DragEnter,
        // even for the drag it turns down.
        uint32_t Effect = DROPEFFECT_NONE;
        EXPECT_EQ(Target.DragEnter(&Data, 0, {}, Effect), C.Result);
        EXPECT_EQ(Effect, DROPEFFECT_COPY);
        EXPECT_EQ(Queue.IsDragPhotosOrVideos, C.PhotosOrVideos);
        EXPECT_EQ(Queue.IsDragOnlyAudio, C.OnlyAudio);
        EXPECT_EQ(Target.IsDragOnlyVideos, C.OnlyVideos);
        EXPECT_EQ(Target.IsDragOnlyPhotos, C.OnlyPhotos);
        // Ends the drag so that its marks do not leak into the next case.
        Target.DragLeave();
        EXPECT_FALSE(Queue.IsDragPhotosOrVideos);
    }
}

TEST_F(DropTargetTest, DragOverOffersTheVideoLayerRowOnlyToVideos)
{
    Queue.AddFiles({Files->Clip}, false);
    RunQueue();
    // The hit stays the same for all three drags, so only the kind of files can change the mode.
    DropHost.Hit = {true, TDropRow::VideoLayers, 0, false};
    uint32_t Effect = 0;
    TFileData Mixed({Files->Clip, Files->Clip2, Files->Jpeg});
    Target.DragEnter(&Mixed, 0, {}, Effect);
    Target.DragOver(0, {}, Effect);
    TFileData Videos({Files->Clip, Files->Clip2});
    // No DragLeave comes between the drags: each DragEnter has to sort its files afresh and drop
    // what the last one found.
    Target.DragEnter(&Videos, 0, {}, Effect);
    Target.DragOver(0, {}, Effect);
    TFileData Audio({Files->Mp3});
    Target.DragEnter(&Audio, 0, {}, Effect);
    Target.DragOver(0, {}, Effect);
    // One mode per drag: the mixed files move as ordinary frames, the videos as a video layer, and
    // the MP3 as a track even over this row. The whole list is compared, so an extra or missing
    // StartMoving fails too.
    EXPECT_EQ(DropHost.Modes, (std::vector<TMovingMode>{mmFrame, mmFrameVideoLayer, mmTrack}));
}

TEST_F(DropTargetTest, DroppedFilesAndFoldersLandWhereTheyWereDropped)
{
    Queue.AddFiles({Files->Clip, Files->Clip2}, false);
    RunQueue();
    // A plain file, a folder and a path that does not exist. The missing one must not make the
    // whole drag unusable.
    TFileData Data({Files->Short, Tree, Files->Folder + QStringLiteral("/gone.mp4")});
    uint32_t Effect = 0;
    ASSERT_EQ(Target.DragEnter(&Data, 0, {}, Effect), DRAGDROP_S_OK);
    DropHost.Hit = {true, TDropRow::Slides, 0, false};
    // The files go in at index 1: clip.mp4 keeps index 0, the four new files take 1 to 4, and
    // clip2.mp4 moves from 1 to 5.
    DropHost.Under = 1;
    EXPECT_EQ(Target.Drop(&Data, 0, {10, 20}, Effect), DRAGDROP_S_OK);
    // The folder's video first, then its pictures; the missing file and the text file are left out,
    // and the link back up is not followed.
    EXPECT_EQ(Queued(), (QStringList{QStringLiteral("short.mp4"), QStringLiteral("b.mp4"),
                                     QStringLiteral("a.jpg"), QStringLiteral("c.png")}));
    EXPECT_EQ(Queue.fAddFileMode, QStringLiteral("DragAndDrop"));
    RunQueue();
    EXPECT_EQ(ClipFiles(),
              (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("short.mp4"), QStringLiteral("b.mp4"),
                           QStringLiteral("a.jpg"), QStringLiteral("c.png"), QStringLiteral("clip2.mp4")}));
    // One step for the two clips added at the start and one for the whole drop, though it brought
    // four files.
    EXPECT_EQ(Host.Undo.Count(), 2);
    // Drop has to clear the mark itself, as no DragLeave follows it here.
    EXPECT_FALSE(Queue.IsDragPhotosOrVideos);
}

// Dropped files that do not decode are named together in one message, and the good ones land.
TEST_F(DropTargetTest, DroppedFilesThatDoNotDecodeAreNamedInOneMessage)
{
    // Both bad files carry usual media extensions and fail only by their content, so DragEnter
    // still accepts the drag.
    const QString seven = Dir.path() + QStringLiteral("/seven.mp4");
    testsupport::WriteFileBytes(seven, QByteArray("broken!"));
    const QString text = Dir.path() + QStringLiteral("/text.jpg");
    testsupport::WriteFileBytes(text, QByteArray("This is text, not a picture.\n"));
    TFileData Data({seven, Files->Short, text});
    uint32_t Effect = 0;
    ASSERT_EQ(Target.DragEnter(&Data, 0, {}, Effect), DRAGDROP_S_OK);
    DropHost.Hit = {true, TDropRow::Slides, 0, false};
    EXPECT_EQ(Target.Drop(&Data, 0, {10, 20}, Effect), DRAGDROP_S_OK);
    // The bad files are gone from the queue before it has run, so the drop itself sorts them out.
    EXPECT_EQ(Queued(), QStringList{QStringLiteral("short.mp4")});
    RunQueue();
    // Stops the test here when there is no message, because the lines below index the first one.
    ASSERT_EQ(Host.Messages.size(), 1) << Host.Messages.join(u'|').toStdString();
    EXPECT_TRUE(Host.Messages[0].contains(QStringLiteral("seven.mp4"))) << Host.Messages[0].toStdString();
    EXPECT_TRUE(Host.Messages[0].contains(QStringLiteral("text.jpg"))) << Host.Messages[0].toStdString();
    EXPECT_FALSE(Host.Messages[0].contains(QStringLiteral("short.mp4"))) << Host.Messages[0].toStdString();
    EXPECT_EQ(ClipFiles(), QStringList{QStringLiteral("short.mp4")});
}

TEST_F(DropTargetTest, AudioDroppedOnTheMusicRowIsOneTracksRecord)
{
    // The same file twice: a duplicate is kept and becomes a track of its own.
    TFileData Data({Files->Mp3, Files->Mp3});
    uint32_t Effect = 0;
    Target.DragEnter(&Data, 0, {}, Effect);
    DropHost.Hit = {true, TDropRow::Music, 12000, false};
    Target.Drop(&Data, 0, {}, Effect);
    ASSERT_EQ(TimeLine.TrackList()->Count(), 2);
    // Read from the track rather than written as a number, so the check holds for any length of
    // the MP3. With a length of 3000 the second track would have to start at 15000, right where
    // the first one ends.
    const int64_t L = TimeLine.TrackList()->GetTrack(0)->Duration;
    EXPECT_EQ(TimeLine.TrackList()->GetTrack(0)->TimeStart(), 12000);
    EXPECT_EQ(TimeLine.TrackList()->GetTrack(1)->TimeStart(), 12000 + L);
    // Both tracks share one undo record, and the history must be unlocked again once the drop is
    // over.
    EXPECT_EQ(Host.Undo.Count(), 1);
    EXPECT_FALSE(Host.Undo.Locked());
    EXPECT_EQ(Host.Panel.size(), 2);
    // RunQueue is never called here: audio dropped on this row becomes tracks at once and does not
    // pass through the queue.
    EXPECT_TRUE(Queue.NewFiles.empty());
    EXPECT_FALSE(Queue.IsDragOnlyAudio);
}

TEST_F(DropTargetTest, DropFilesMessageOpensAProjectOrQueuesFolders)
{
    const QString Project = Dir.path() + QStringLiteral("/film.zerazo");
    testsupport::WriteFileBytes(Project, QByteArray("project"));
    // The project stands between a clip and a folder, so it has to be found at any place in the
    // list. Once it is, the other files are left alone and the queue stays empty.
    TDropFiles WithProject{{Files->Clip, Project, Tree}, {}};
    Target.WMDropFiles(&WithProject);
    EXPECT_EQ(DropHost.Opened, QStringList{Project});
    EXPECT_TRUE(Queue.NewFiles.empty());

    TDropFiles Folder{{Tree, Files->Mp3, Tree + QStringLiteral("/readme.txt")}, {}};
    Target.WMDropFiles(&Folder);
    // The folder is unfolded where it stood in the list, its video ahead of its pictures, and the
    // MP3 named after it comes last. The text file is left out.
    EXPECT_EQ(Queued(), (QStringList{QStringLiteral("b.mp4"), QStringLiteral("a.jpg"),
                                     QStringLiteral("c.png"), QStringLiteral("tone.mp3")}));
    EXPECT_EQ(Queue.fAddFileMode, QStringLiteral("DragAndDrop"));
    // The message only queues the files; the timer has to be left running to take them in later.
    EXPECT_TRUE(Host.TimerEnabled);
}

} // namespace
