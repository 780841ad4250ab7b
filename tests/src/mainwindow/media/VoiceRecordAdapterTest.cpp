// A finished microphone record reaching the voice row.
#include "src/mainwindow/media/VoiceRecordAdapter.h"

#include "platform/rtl/SysUtils.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/media/AddAudioTracks.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QFile>

using namespace mediatest;

// The good record goes in first, so the failing files are checked against a row and an undo
// history that already hold something: two tracks and one step, which must both stay as they are.
TEST_F(MediaTest, AVoiceRecordGoesAfterTheRowAsOneStepAndABrokenOneIsReportedWithoutAStep)
{
    TTrackList &Row = *TimeLine.RecordsTrackList();
    TMusicTrack *Old = NewTrackFor(Row, QStringLiteral("/voice/old.wav"), 1500);
    Old->SetTimeStart(500);
    Row.AddTrack(Old, true);

    ASSERT_TRUE(AddVoiceRecordFile(Queue, Files->Mp3));
    ASSERT_EQ(Row.Count(), 2);
    const TMusicTrack *New = Row.GetTrack(1);
    EXPECT_EQ(New->FileName, Files->Mp3);
    // The old track starts at 500 and is 1500 long, so the row ends at 500 + 1500 = 2000, where
    // the new one begins.
    EXPECT_EQ(New->TimeStart(), 2000);
    EXPECT_EQ(New->Level(), 0);
    EXPECT_GT(New->Duration, 900);
    EXPECT_EQ(New->CutEnd, New->Duration);
    EXPECT_EQ(Old->TimeStart(), 500);
    EXPECT_EQ(Host.Undo.Count(), 1);
    EXPECT_TRUE(Host.Messages.isEmpty());

    // What a failed recording may leave: a file no player opens.
    const QString Broken = Files->Folder + QStringLiteral("/broken.mp3");
    QFile F(Broken);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("not a sound");
    // Closing flushes the buffered text to disk before the add reads the file.
    F.close();
    for (const QString &File : {Broken, Files->Folder + QStringLiteral("/gone.mp3")}) {
        SCOPED_TRACE(File.toStdString());
        // Cleared for each file, since the check below compares the whole list with one message.
        Host.Messages.clear();
        EXPECT_FALSE(AddVoiceRecordFile(Queue, File));
        EXPECT_EQ(Host.Messages, QStringList{Format(MSG_ERR_OPEN_FILENAME_AUDIO, {File})});
        EXPECT_EQ(Row.Count(), 2);
        EXPECT_EQ(Host.Undo.Count(), 1);
        // A failed add must also leave the undo history unlocked.
        EXPECT_FALSE(Host.Undo.Locked());
    }
    QFile::remove(Broken);
}
