/*
 * Checks how undo, redo and PasteToVideoEditor bring a project back from a history snapshot. The
 * undo tests share a pattern: build clips, note the state, run one or more bracketed edits that
 * record the state before each change, then undo and compare. Comparison works on two levels:
 * Saved() proves equal content, while item and frame pointers prove that untouched clips were kept
 * and not built again. Snapshots are also damaged on purpose, to show that a failed restore leaves
 * both project and history where they were. Two tests need no project and check the element
 * comparison and the filter command text directly.
 */
#include "src/mainwindow/editing/HistoryRestore.h"
#include "platform/gr32/Bitmap32.h"
#include "src/project/storage/SimploXML.h"
#include "tests/common/LocaleOverride.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

#include <cstring>

using editingtest::TProject;

namespace
{

// Returns the frame objects in timeline order, so comparing two results tests identity and not
// merely equal content.
std::vector<TFrame *> Slides(const TProject &P)
{
    std::vector<TFrame *> R;
    for (int32_t i = 0; i < P.TimeLine.FrameList()->Count(); ++i)
        R.push_back(P.TimeLine.FrameList()->GetFrame(i));
    return R;
}

std::vector<int32_t> IDs(const TProject &P)
{
    std::vector<int32_t> R;
    for (TVideoItem *Item : P.Items())
        R.push_back(Item->ID());
    return R;
}

// Replaces text of the same length inside the stored directory of a snapshot.
void PatchDirectory(TMemoryStream &Stream, const QString &From, const QString &To)
{
    // Equal lengths keep the directory's size, and with it the stream's size and the offset stored
    // at its end, valid after the patch.
    ASSERT_EQ(From.size(), To.size());
    int64_t At = 0;
    // The last 8 bytes of the stream hold the offset at which the directory starts.
    memcpy(&At, Stream.Memory() + Stream.Size() - 8, 8);
    char *Text = Stream.Memory() + At + 4;
    // The UTF-16 text lies between 4 bytes after the directory's start and the closing 8-byte
    // offset. With a 1000-byte stream and At = 600, it starts at 604 and has (1000 - 8 - 600 - 4)
    // / 2 = 194 units.
    const qsizetype Units = (Stream.Size() - 8 - At - 4) / 2;
    QString Directory = QString::fromUtf16(reinterpret_cast<const char16_t *>(Text), Units);
    ASSERT_TRUE(Directory.contains(From));
    // Replaces every occurrence, so a tag that several clips share changes in all of them.
    Directory.replace(From, To);
    memcpy(Text, Directory.utf16(), size_t(Units) * 2);
}

} // namespace

TEST(HistoryRestoreTest, UndoingAnAddedClipKeepsTheOtherClipObjects)
{
    TProject P;
    for (int i = 0; i < 3; ++i)
        P.AddPhoto(1000 + i);
    // Raw pointers are kept because a clip made again could save identically and still be a
    // different object.
    const std::vector<TVideoItem *> Items = P.Items();
    const std::vector<TFrame *> Before = Slides(P);
    const QString Saved = P.Saved();
    P.Edit(thssrtStandard, [&] { P.AddPhoto(); });
    ASSERT_EQ(P.TimeLine.FrameList()->Count(), 4);

    ASSERT_TRUE(P.History.Undo());
    EXPECT_EQ(P.Items(), Items);
    EXPECT_EQ(Slides(P), Before);
    EXPECT_EQ(P.Saved(), Saved);
    // Only the removed clip's place is refreshed; it was the one shown.
    EXPECT_EQ(P.Host.Queued, std::vector<int32_t>{3});
    EXPECT_EQ(P.Host.Lost, 1);
}

TEST(HistoryRestoreTest, UndoingADeletionPutsTheClipBackWithItsID)
{
    TProject P;
    for (int i = 0; i < 3; ++i)
        P.AddPhoto(2000 + 100 * i);
    const std::vector<int32_t> Before = IDs(P);
    TVideoItem *First = P.Items()[0];
    TVideoItem *Last = P.Items()[2];
    // Selected before the edit because the record is taken before the deletion runs; undo has to
    // bring this selection back too.
    P.TimeLine.SelectFrame(1, false, false);
    P.Edit(thssrtStandard, [&] { P.Doc.Delete(1); });
    ASSERT_EQ(P.TimeLine.FrameList()->Count(), 2);

    ASSERT_TRUE(P.History.Undo());
    EXPECT_EQ(IDs(P), Before);
    EXPECT_EQ(P.Items()[0], First);
    EXPECT_EQ(P.Items()[2], Last);
    // The middle clip was added with i = 1, so its duration is 2000 + 100 * 1 = 2100.
    EXPECT_EQ(P.Items()[1]->Duration, 2100);
    EXPECT_EQ(P.TimeLine.FrameList()->GetFrame(1)->Duration(), 2100);
    // The document's own list follows the slides.
    ASSERT_EQ(P.Doc.Count(), 3);
    EXPECT_EQ(P.Doc.Item(1), P.Items()[1]);
    EXPECT_TRUE(P.TimeLine.FrameList()->GetFrame(1)->Select());
    EXPECT_EQ(P.Host.Lost, 0);
}

TEST(HistoryRestoreTest, DamagedSnapshotChangesNothingAndSaysSo)
{
    struct Case {
        const char *Name;
        std::function<void(TMemoryStream &)> Damage;
    };
    const std::vector<Case> Cases = {
        {"not a container", [](TMemoryStream &S) { S.Clear(), S.WriteBuffer("garbage!", 8); }},
        {"cut short", [](TMemoryStream &S) { S.SetSize(S.Size() / 2); }},
        {"unknown clip kind",
         [](TMemoryStream &S) {
             // The container and its directory stay readable here, so the restore has to notice
             // the bad clip itself before it alters the project.
             PatchDirectory(S, QStringLiteral("<TypeItem>2</TypeItem>"),
                            QStringLiteral("<TypeItem>9</TypeItem>"));
         }},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TProject P;
        for (int i = 0; i < 3; ++i)
            P.AddPhoto(3000);
        THistoryVERecord Record;
        Record.FillFromVideoEditor(&P.Doc, &P.Host);
        ASSERT_GT(Record.XMLData()->Size(), 0);
        // Two clips go, so that the snapshot's would have to be made again.
        P.Doc.Delete(2);
        // The higher index goes first; after Delete(0), index 2 would no longer exist. The middle
        // clip remains.
        P.Doc.Delete(0);
        C.Damage(*Record.XMLData());
        // Taken after the deletions: a refused restore must leave this one-clip state, not the
        // recorded three-clip one.
        const QString Saved = P.Saved();
        const std::vector<TVideoItem *> Items = P.Items();

        EXPECT_FALSE(PasteToVideoEditor(Record, &P.Doc, &P.Host, true, true));
        EXPECT_EQ(P.Saved(), Saved);
        EXPECT_EQ(P.Items(), Items);
        EXPECT_EQ(P.Host.Messages.size(), 1);
    }
}

TEST(HistoryRestoreTest, FailedUndoStaysOnItsStep)
{
    TProject P;
    P.AddPhoto();
    P.Edit(thssrtStandard, [&] { P.AddPhoto(); });
    P.Edit(thssrtStandard, [&] { P.AddPhoto(); });
    // Record 1 was taken before the second edit, so it is the one the first undo has to show. Ten
    // bytes are too few to restore from.
    P.History.GetItem(1)->XMLData()->SetSize(10);
    EXPECT_FALSE(P.History.Undo());
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 3);
    // Two recorded edits put the index at 2, and the failed undo must not move it.
    EXPECT_EQ(P.History.HistoryIndex(), 2);
    EXPECT_FALSE(P.History.Locked());
    // The step can be tried again.
    EXPECT_TRUE(P.History.UndoActive());
}

TEST(HistoryRestoreTest, EmbeddedStreamPositionsDoNotCountAsChanges)
{
    TElementDocXML A, B;
    A.SetName(QStringLiteral("Item"));
    B.SetName(QStringLiteral("Item"));
    for (TElementDocXML *E : {&A, &B}) {
        E->AddElement(QStringLiteral("ID"))->SetText(QStringLiteral("4"));
        E->AddElement(QStringLiteral("VideoItem"))->AddElement(QStringLiteral("BeginPos"));
    }
    // Elements()[1] is VideoItem and its first child is BeginPos. The position depends on where
    // data landed in the stream, so 100 against 900 says nothing about the clip itself.
    A.Elements()[1]->Elements()[0]->SetText(QStringLiteral("100"));
    B.Elements()[1]->Elements()[0]->SetText(QStringLiteral("900"));
    EXPECT_TRUE(SameElementXML(&A, &B));
    // BeginPos still differs, but now the ID does as well, and that alone must make the elements
    // unequal.
    B.Elements()[0]->SetText(QStringLiteral("5"));
    EXPECT_FALSE(SameElementXML(&A, &B));
    EXPECT_TRUE(SameElementXML(nullptr, nullptr));
    EXPECT_FALSE(SameElementXML(&A, nullptr));
}

TEST(HistoryRestoreTest, FilterCommandValuesUseAPointInAnyLocale)
{
    // German writes decimals with a comma, so locale-dependent formatting would give "1,5" where
    // the commands need "1.5".
    testsupport::LocaleOverride German(QLocale::German, QLocale::Germany);
    TUpdateVideo Values;
    Values.Brightness = 15;
    Values.Saturation = -50;
    Values.Hue = 100;
    Values.Contrast = 25;
    const std::vector<TLiveFilterCommand> Commands = VideoFilterCommands(Values);
    ASSERT_EQ(Commands.size(), 4u);
    // The commands come in a fixed order. Brightness 15 gives 1.5, saturation -50 gives 0.5, hue
    // 100 gives pi and contrast 25 gives 1.25.
    EXPECT_EQ(Commands[0].Target + Commands[0].Command + Commands[0].Argument, QStringLiteral("hueb1.5"));
    EXPECT_EQ(Commands[1].Argument, QStringLiteral("0.5"));
    EXPECT_EQ(Commands[2].Argument, QStringLiteral("3.14159265358979"));
    EXPECT_EQ(Commands[3].Target + Commands[3].Command + Commands[3].Argument,
              QStringLiteral("eqcontrast1.25"));
}

TEST(HistoryRestoreTest, SnapshotsKeepPicturesOutOfTheStreamAndUndoPutsThemBack)
{
    constexpr int32_t Clips = 30;
    TProject P;
    for (int32_t i = 0; i < Clips; ++i)
        P.AddPhoto(1000 + i);
    // The pictures have to exist before the edit records the project, or there would be nothing to
    // compare after the undo.
    ASSERT_TRUE(P.Doc.WaitForSlidePictures(60000));
    const TBitmap32 *Slide = P.TimeLine.FrameList()->GetFrame(1)->Bitmap32();
    ASSERT_TRUE(Slide && !Slide->Empty());
    ASSERT_FALSE(P.Items()[1]->PreviewMini()->Empty());
    // Deep copies, since the slide and the clip they come from are deleted by the edit below.
    const QImage SlidePicture = Slide->Image().copy();
    const QImage ClipPicture = P.Items()[1]->PreviewMini()->Image().copy();
    const QString Saved = P.Saved();

    P.Edit(thssrtStandard, [&] { P.Doc.Delete(1); });
    // Written into the stream, the slide's and the clip's pictures took twice this per clip.
    const int64_t PictureBytes = int64_t(SlidePicture.sizeInBytes());
    // Thirty clips with two pictures each would add 60 pictures to the stream; the limit is a
    // tenth of that, the size of 6.
    EXPECT_LT(P.History.GetItem(0)->XMLData()->Size(), Clips * 2 * PictureBytes / 10);

    ASSERT_TRUE(P.History.Undo());
    ASSERT_EQ(P.TimeLine.FrameList()->Count(), Clips);
    EXPECT_EQ(P.TimeLine.FrameList()->GetFrame(1)->Bitmap32()->Image(), SlidePicture);
    EXPECT_EQ(P.Items()[1]->PreviewMini()->Image(), ClipPicture);
    EXPECT_EQ(P.Saved(), Saved);
    // Redo and undo again: the records still hold the pictures.
    ASSERT_TRUE(P.History.Redo());
    ASSERT_TRUE(P.History.Undo());
    EXPECT_EQ(P.Saved(), Saved);
}
