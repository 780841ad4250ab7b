// The pending-files queue: batches as one undo record, bad files, drops between clips, and the
// failures of a step or of queueing.
#include "platform/rtl/Exceptions.h"
#include "src/foundation/StringTable.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QFileInfo>

using namespace mediatest;

namespace
{

// Fills the pending-files queue, runs it and checks what reached the timeline, the document and
// the test host, which records messages, usage events, selections and panel entries. A batch is
// expected to leave one undo record if it added something and none otherwise, with the history
// unlocked in both cases. Some tests push entries straight into NewFiles or make the host's
// callbacks throw, to reach entry kinds and failures that plain files do not give.
class AddFilesQueueTest : public MediaTest
{
};

TEST_F(AddFilesQueueTest, ClipPhotoAndMusicAreOneUndoRecord)
{
    Queue.fAddFileMode = QStringLiteral("Project Menu");
    Queue.AddFiles({Files->Clip, Files->Jpeg, Files->Mp3}, false);
    // Asserted, not just expected, because the lines below index three entries.
    ASSERT_EQ(Queue.NewFiles.size(), 3u);
    EXPECT_EQ(Queue.NewFiles[0].Tag, nfkVideo);
    EXPECT_EQ(Queue.NewFiles[1].Tag, nfkPicture);
    EXPECT_EQ(Queue.NewFiles[2].Tag, nfkAudio);
    EXPECT_FALSE(ProgramOptions.AddOneFile);
    EXPECT_EQ(Host.Panel, (QStringList{Files->Clip, Files->Jpeg, Files->Mp3}));

    RunQueue();
    EXPECT_EQ(ClipFiles(), (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("photo.jpg")}));
    EXPECT_EQ(Editor.GetCount(), 2);
    ASSERT_EQ(TimeLine.TrackList()->Count(), 1);
    const TMusicTrack *Music = TimeLine.TrackList()->GetTrack(0);
    EXPECT_EQ(Music->FileName, Files->Mp3);
    // The length comes from decoding, so it may differ from one second by up to 60 ms.
    EXPECT_NEAR(double(Music->Duration), 1000.0, 60.0);
    EXPECT_EQ(Music->CutEnd, Music->Duration);
    EXPECT_EQ(Music->TimeStart(), 0);
    EXPECT_EQ(Music->VolumeMapControl()->Count(), 2);
    EXPECT_EQ(TimeLine.RecordsTrackList()->Count(), 0);

    EXPECT_EQ(Host.Undo.Count(), 1);
    EXPECT_FALSE(Host.Undo.Locked());
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    // The clip at index 0 is selected once for the whole batch, not once for each file.
    EXPECT_EQ(Host.Selected, std::vector<int32_t>{0});
    EXPECT_EQ(Host.Events, (QStringList{QStringLiteral("AddMainVideo|Project Menu|16:9|До 30 с"),
                                        QStringLiteral("AddMainPhoto"), QStringLiteral("AddMusic|File")}));
    // What the batch set up is gone afterwards: source name, open batch, busy flag and first
    // index. Anything left over would carry into the next batch.
    EXPECT_TRUE(Queue.fAddFileMode.isEmpty());
    EXPECT_FALSE(Queue.BatchOpen());
    EXPECT_FALSE(Queue.TimelineBusy);
    EXPECT_EQ(Queue.FFirstAddFrameIndex, -1);
    EXPECT_TRUE(Editor.Modified());
}

TEST_F(AddFilesQueueTest, BadFilesShowOneMessageEachAndLeaveNoRecord)
{
    // This file exists and has an audio extension, so it is queued as sound and fails only when
    // opened.
    const QString BadAudio = Files->Folder + QStringLiteral("/text.mp3");
    testsupport::WriteFileBytes(BadAudio, QByteArray("no sound in here\n"));
    Queue.AddFiles({Files->Truncated, Files->TextAsVideo, Files->Tiny,
                    Files->Mp3 + QStringLiteral(".gone.jpg"), BadAudio},
                   false);
    RunQueue();
    // Messages come in queue order: three for the videos, one for the photo, then the audio one,
    // which carries the full path.
    EXPECT_EQ(Host.Messages,
              (QStringList{MSG_ERR_ADD_VIDEO, MSG_ERR_ADD_VIDEO, MSG_ERR_ADD_VIDEO, MSG_ERR_ADD_PHOTO,
                           QString(MSG_ERR_OPEN_FILENAME_AUDIO).replace(QStringLiteral("%s"), BadAudio)}));
    EXPECT_EQ(TimeLine.FrameList()->Count(), 0);
    EXPECT_EQ(TimeLine.TrackList()->Count(), 0);
    EXPECT_EQ(Host.Undo.Count(), 0) << "the batch's record is dropped again";
    EXPECT_FALSE(Host.Undo.Locked());
    EXPECT_TRUE(Queue.NewFiles.empty());
}

TEST_F(AddFilesQueueTest, DroppedFilesLandBetweenClipsInDropOrder)
{
    Queue.AddFiles({Files->Clip, Files->Clip2}, false);
    RunQueue();
    ASSERT_EQ(ClipFiles(), (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("clip2.mp4")}));

    // A drop between clips 1 and 2.
    Queue.IsDragPhotosOrVideos = true;
    // Index 1 is the place of the first dropped file. The three files take places 1, 2 and 3, and
    // clip2.mp4 moves from 1 to 4.
    Queue.DropFrameIndex = 1;
    Queue.fAddFileMode = QStringLiteral("DragAndDrop");
    Queue.AddFiles({Files->Short, Files->Jpeg, Files->Turned}, false);
    RunQueue();
    EXPECT_EQ(ClipFiles(), (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("short.mp4"),
                                        QStringLiteral("photo.jpg"), QStringLiteral("turned.mp4"),
                                        QStringLiteral("clip2.mp4")}));
    // The document's list follows the storyboard.
    for (int32_t i = 0; i < Editor.GetCount(); ++i)
        EXPECT_EQ(Editor.Item(i), TimeLine.FrameList()->GetFrame(i)->DataPointer()) << i;
    EXPECT_FALSE(Queue.IsDragPhotosOrVideos);
    EXPECT_EQ(Host.Undo.Count(), 2);
    // One selection per batch: 0 for the first, then 1, where the first dropped clip landed.
    EXPECT_EQ(Host.Selected, (std::vector<int32_t>{0, 1}));
}

TEST_F(AddFilesQueueTest, AnAppendedBatchSelectsItsFirstClip)
{
    Queue.AddFiles({Files->Clip}, false);
    RunQueue();
    Queue.AddFiles({Files->Jpeg, Files->Clip2}, false);
    RunQueue();
    EXPECT_EQ(Host.Selected, (std::vector<int32_t>{0, 1}));
}

TEST_F(AddFilesQueueTest, QueuedTitlesAreOneRecordAndOneEventNamingTheLastTemplate)
{
    // Takes the place of the title-adding code: it reports a template file through the reference
    // and counts as added when AddItem returns an index of 0 or more.
    Host.TitleAdds = [this](const TNewFileRec &Entry, QString &TemplateFile) {
        TemplateFile = Entry.FileName + QStringLiteral(".brtz");
        return Editor.AddItem(new TVideoItemTitles(), false, true, -1, true, nullptr) >= 0;
    };
    Queue.NewFiles.push_back(TNewFileRec{nfkTitle, 0, QStringLiteral("/templates/First")});
    Queue.NewFiles.push_back(TNewFileRec{nfkTitle, 1, QStringLiteral("/templates/Second")});
    // Entries pushed straight into NewFiles bypass AddFiles, so the timer flag is set by hand.
    Host.TimerEnabled = true;
    RunQueue();
    EXPECT_EQ(TimeLine.FrameList()->Count(), 2);
    EXPECT_EQ(Host.Undo.Count(), 1);
    // Two titles give a single event, named after the later template and without its folder.
    EXPECT_EQ(Host.Events, QStringList{QStringLiteral("NewAddTitle|Second.brtz|VideoTrack")});
}

TEST_F(AddFilesQueueTest, AFailingEntryIsReportedAndTheBatchGoesOn)
{
    // The throw stands for a step failing halfway. It must cost only its own entry: the clip
    // queued behind it is still added, and the one undo record is closed properly.
    Host.TitleThrows = [](const TNewFileRec &) { throw Exception(QStringLiteral("template gone")); };
    Queue.NewFiles.push_back(TNewFileRec{nfkTitle, 3, QStringLiteral("/templates/Title 1")});
    Queue.AddFiles({Files->Clip}, false);
    RunQueue();
    EXPECT_EQ(Host.Messages,
              QStringList{QString(MSG_ERR_OPEN_FILENAME_AUDIO)
                              .replace(QStringLiteral("%s"), QStringLiteral("/templates/Title 1"))});
    EXPECT_EQ(ClipFiles(), QStringList{QStringLiteral("clip.mp4")});
    EXPECT_EQ(Host.Undo.Count(), 1);
    EXPECT_FALSE(Host.Undo.Locked());
}

TEST_F(AddFilesQueueTest, AFailureWhileQueueingIsShownAndTheQueueKeepsMoving)
{
    Queue.AddFiles({Files->Clip}, false);
    // Switched off by hand, so that finding it on again below shows that the failing AddFiles call
    // restarted it.
    Host.TimerEnabled = false;
    Host.PanelThrows = [] { throw Exception(QStringLiteral("panel refused")); };
    Queue.AddFiles({Files->Jpeg}, false);
    EXPECT_EQ(Host.Messages, QStringList{QStringLiteral("panel refused")});
    EXPECT_TRUE(Host.TimerEnabled) << "the entry queued before still gets its tick";
    Host.PanelThrows = nullptr;
    RunQueue();
    // The photo whose queueing failed is not added later; the clip queued before it is.
    EXPECT_EQ(ClipFiles(), QStringList{QStringLiteral("clip.mp4")});
}

TEST_F(AddFilesQueueTest, AddFileToProjectNeedsAnExistingFile)
{
    Queue.fAddFileMode = QStringLiteral("MainButton");
    Queue.AddFileToProject(Files->Folder + QStringLiteral("/gone.mp4"));
    EXPECT_TRUE(Queue.NewFiles.empty());
    EXPECT_FALSE(Host.TimerEnabled);
    Queue.AddFileToProject(Files->Jpeg);
    ASSERT_EQ(Queue.NewFiles.size(), 1u);
    // This route tags the JPEG nfkVideo, where AddFiles tags the same file nfkPicture.
    EXPECT_EQ(Queue.NewFiles[0].Tag, nfkVideo);
    EXPECT_TRUE(Queue.fAddFileMode.isEmpty());
    // A single file sets this flag, while the batch of three in the first test leaves it false.
    EXPECT_TRUE(ProgramOptions.AddOneFile);
    EXPECT_TRUE(Host.TimerEnabled);
}

TEST_F(AddFilesQueueTest, PanZoomHintCountsSinglePhotoBatchesOnly)
{
    ProgramOptions.FormHintPanZoomPhoto = true;
    Queue.AddFiles({Files->Jpeg, Files->Png}, false);
    RunQueue();
    // Two photos in one batch do not count towards the hint. The single-photo batches that follow
    // bring the counter to 1 and 2, and the flag comes on with the second.
    EXPECT_EQ(ProgramOptions.HintPanZoomPhotoCnt, 0);
    for (int32_t Batch = 1; Batch <= 2; ++Batch) {
        Queue.AddFile(Files->Jpeg, false);
        RunQueue();
        EXPECT_EQ(ProgramOptions.HintPanZoomPhotoCnt, Batch);
        EXPECT_EQ(ProgramOptions.HintPanZoomFlag, Batch == 2);
    }
}

TEST_F(AddFilesQueueTest, ATickOnAnEmptyQueueEndsTheDrop)
{
    Queue.IsDragPhotosOrVideos = true;
    Queue.IsDragOnlyAudio = true;
    // One tick with nothing queued clears both drag flags, opens no undo record and leaves the
    // timer off.
    Queue.TimerAddNewFilesTimer();
    EXPECT_FALSE(Queue.IsDragPhotosOrVideos);
    EXPECT_FALSE(Queue.IsDragOnlyAudio);
    EXPECT_EQ(Host.Undo.Count(), 0);
    EXPECT_FALSE(Host.TimerEnabled);
}

} // namespace
