// Copy, cut and duplicate of layers and tracks in the window: what the clipboard holds, what stays
// on the timeline, and the duplicates' places.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqText.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/RestingTransparency.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/LayerClipboard.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QApplication>
#include <mutex>
#include <thread>

using testsupport::AddFilesAndWait;
using testsupport::ClickMenu;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::PreviewPage;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

namespace
{

// The clipboard's project stream: its root's name and the "ClassName" of each child, in order.
QStringList ClipboardItems(QString *Root = nullptr)
{
    TProjectStream stream;
    QStringList result;
    // A clipboard without a project stream and a stream without a root both give an empty list,
    // and Root is then left as it was.
    if (!stream.LoadFromClipboard() || !stream.GetRoot())
        return result;
    if (Root)
        *Root = stream.GetRoot()->Name();
    // An element without a "ClassName" reads as the empty default and ends in the bare colon, as
    // in "TrackItem:" for a music track.
    for (const auto &e : stream.GetRoot()->Elements())
        result << e->Name() + QLatin1Char(':') +
                      stream.ReadString(e.get(), QStringLiteral("ClassName"), QString());
    return result;
}

// A window with one clip, its project clipboard empty.
class LayerTrackCopyTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Jpeg}, 1));
        f.ClearHistory();
        DeselectEverything(f);
        // A known plain text replaces whatever an earlier test left, so a copy that should do
        // nothing can be told by this text still being there.
        Clipboard()->SetAsText(QStringLiteral("before"));
    }
    TMainForm &F() { return *Form; }
    TTimeLineModel &M() { return Model(*Form); }

    TVyqLayerText *AddText(const QString &Text, int64_t Begin = 0, int64_t End = 1000)
    {
        // The layer is created among the preview page's layers first and only then gets its track
        // on the timeline. Callers use the returned pointer to look at it and do not free it.
        auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(F())->Layers());
        layer->Text()->SetText(Text);
        F().AddVyqObjectToTimeLineAt(layer, Begin, End, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
        return layer;
    }
    TMusicTrack *AddSound(TTrackList *List, int64_t Start, int64_t Length = 1000)
    {
        auto *track = new TMusicTrack(List);
        track->FileName = Media->Mp3;
        // The cut end follows the length, so a track started at 500 with the default length ends
        // at 1500. Start and end decide where duplicates go.
        track->Duration = track->CutEnd = Length;
        track->SetTimeStart(Start);
        List->AddTrack(track, true);
        return track;
    }
    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

// A row selects one track at a time: the text row's comes before the video row's.
TEST_F(LayerTrackCopyTest, CopyPutsTheSelectedLayersTextsFirstAndNothingWithoutASelection)
{
    TMainForm &f = F();
    AddText(QStringLiteral("one"));
    AddText(QStringLiteral("two"));
    f.AddFilesToVideoLayers({Media->Clip}, 0);
    ASSERT_EQ(M().VideoLayersList()->Count(), 1);
    DeselectEverything(f);
    f.ClearHistory();

    // Nothing selected: the clipboard keeps what it held.
    ClickMenu(f, "MenuItemEditCopyClpbrd");
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("before"));
    EXPECT_FALSE(Clipboard()->HasFormat(ProjectClipboardFormat));

    // The video layer is selected before the text layer, yet the text is expected first: the order
    // written comes from the rows and not from the order of selecting.
    M().VideoLayersList()->GetLayer(0)->SetSelect(true);
    M().LayersList()->GetLayer(1)->SetSelect(true);
    ClickMenu(f, "MenuItemEditCopyClpbrd");
    QString root;
    EXPECT_EQ(ClipboardItems(&root), QStringList({QStringLiteral("LayerItem:TLayerTrack"),
                                                  QStringLiteral("LayerItem:TVideoLayerTrack")}));
    EXPECT_EQ(root, QStringLiteral("CutLayer"));
    // A copy is no edit.
    EXPECT_EQ(f.History()->Count(), 0);
    // Both text tracks are still there, which tells a copy from a cut.
    EXPECT_EQ(M().LayersList()->Count(), 2);
}

TEST_F(LayerTrackCopyTest, AFocusedMemoWithASelectionCopiesOnlyItsText)
{
    TMainForm &f = F();
    f.Show();
    f.Widget()->activateWindow();
    // The result is not checked here: where the desktop does not activate the window, the focus
    // checks further down skip the test.
    WaitFor([&] { return f.Widget()->isActiveWindow(); });
    f.ButtonAddTextClick(nullptr);
    // The button leaves its new text layer selected. The first copy below relies on that, as it
    // has to find a layer to take.
    ASSERT_GT(M().IsLayersSelect(), 0);
    f.LayerOptions().OpenLayerOptions();
    auto *memo = FindNamed<TMemo>(f, "MemoText");
    ASSERT_NE(memo, nullptr);
    if (!memo->CanFocus())
        GTEST_SKIP() << "the memo cannot take the focus here";
    memo->SetFocus();
    memo->SetText(QStringLiteral("Hello there"));
    // The wait also ends when the window loses activation, so it does not run to its deadline for
    // a focus that cannot come. The second check then tells the two endings apart.
    if (!WaitFor([&] { return memo->Focused() || !f.Widget()->isActiveWindow(); }) || !memo->Focused())
        GTEST_SKIP() << "the memo takes no focus here";
    // No selection: the layer goes.
    ClickMenu(f, "MenuItemEditCopyClpbrd");
    EXPECT_EQ(ClipboardItems().size(), 1);
    // The layer is still selected as well, so this copy shows that selected text in the focused
    // memo goes before the selected layer.
    memo->SelectAll();
    ClickMenu(f, "MenuItemEditCopyClpbrd");
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Hello there"));
}

TEST_F(LayerTrackCopyTest, CutMovesAMusicTrackToTheClipboardAsOneStep)
{
    TMainForm &f = F();
    AddSound(M().TrackList(), 0);
    M().SelectMusic(0);
    ClickMenu(f, "MenuItemEditCut");
    QString root;
    EXPECT_EQ(ClipboardItems(&root), QStringList({QStringLiteral("TrackItem:")}));
    // The root's name tells what kind of thing the clipboard holds: "CutMusic" here, "CutLayer"
    // for layers, even when they were only copied.
    EXPECT_EQ(root, QStringLiteral("CutMusic"));
    EXPECT_EQ(M().TrackList()->Count(), 0);
    // Writing the clipboard and removing the track together make a single step, so one undo is
    // enough to take the cut back.
    EXPECT_EQ(f.History()->Count(), 1);
}

// What is written is the layer at rest, whatever fade the preview had just set.
TEST_F(LayerTrackCopyTest, ALayerCopiedWhileFadedIsWrittenAtItsRestingTransparency)
{
    TMainForm &f = F();
    TVyqLayerText *layer = AddText(QStringLiteral("fading"));
    TLayerTrack *track = M().LayersList()->GetLayer(0);
    // The record on the track holds the resting value, 0.25, and the layer gets 0.9 below. A copy
    // that wrote the layer as it stands would give 0.9.
    track->GetVyqRecFromIndex(0)->Transparent = 0.25;
    layer->FastChangeTransparent = true;
    layer->SetTransparent(0.9f);
    layer->FastChangeTransparent = false;
    track->SetSelect(true);
    ClickMenu(f, "MenuItemEditCopyClpbrd");

    TProjectStream stream;
    ASSERT_TRUE(stream.LoadFromClipboard());
    TElementDocXML *item = stream.GetRoot()->Elements().front().get();
    // The values lie two levels down: the item holds "VyqData", and that holds one element for
    // each layer, numbered from 0.
    TElementDocXML *params = stream.GetElementXML(QStringLiteral("VyqLayer_0"),
                                                  stream.GetElementXML(QStringLiteral("VyqData"), item));
    ASSERT_NE(params, nullptr);
    // The default of -1 is no possible transparency, so a missing value cannot pass for the right
    // one.
    EXPECT_DOUBLE_EQ(stream.ReadDouble(params, QStringLiteral("Transparent"), -1), 0.25);
}

// A video layer's player hands its pictures over under the layer lock; a copy, a save or an undo
// note that writes the layers holds that lock until it is done, so no picture is replaced while it
// is being read.
TEST(RestingTransparency, HoldsTheLayerLockUntilTheLayersAreWritten)
{
    // An empty model is enough, since only the time for which the lock is held matters here.
    TTimeLineModel model;
    std::mutex layers;
    const auto takenByAPlayer = [&] {
        bool taken = false;
        // The attempt is made from another thread because try_lock on a std::mutex the calling
        // thread already holds is undefined. The join makes the answer final before it is read,
        // and a lock that was obtained is given back at once.
        std::thread([&] {
            taken = layers.try_lock();
            if (taken)
                layers.unlock();
        }).join();
        return taken;
    };
    {
        const TRestingTransparency resting(model, layers);
        EXPECT_FALSE(takenByAPlayer());
    }
    // The guard has gone with its block, so the lock must be free again, or a player would wait
    // for it for good.
    EXPECT_TRUE(takenByAPlayer());
}

TEST_F(LayerTrackCopyTest, DuplicatedSoundTracksTakeTheirPlaces)
{
    TMainForm &f = F();
    const struct {
        const char *Name;
        int64_t SecondStart; // where the voice track after the source starts
        int64_t SecondAfter;
    } cases[] = {
        {"right behind: pushed by the copy's length", 1000, 2000},
        {"a gap long enough: stays", 2500, 2500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTrackList *voice = M().RecordsTrackList();
        // The cases share one window, so the three tracks of the round before have to go, or the
        // indexes and the count would be wrong.
        voice->Clear();
        AddSound(voice, 0);
        TMusicTrack *second = AddSound(voice, c.SecondStart);
        DeselectEverything(f);
        voice->GetTrack(0)->SetSelect(true);
        f.ClearHistory();
        ClickMenu(f, "MenuItemEditDouble");
        ASSERT_EQ(voice->Count(), 3);
        // The copy sits right after its source in the list and starts where the source ends, at 0
        // + 1000.
        EXPECT_EQ(voice->GetTrack(1)->TimeStart(), 1000);
        EXPECT_TRUE(voice->GetTrack(1)->Select());
        EXPECT_FALSE(voice->GetTrack(0)->Select());
        EXPECT_EQ(second->TimeStart(), c.SecondAfter);
        EXPECT_EQ(f.History()->Count(), 1);
    }

    // Music: the copy at the same start on a new level, the row 40 pixels higher.
    AddSound(M().TrackList(), 500);
    DeselectEverything(f);
    M().SelectMusic(0);
    TTimeLineLayerTracks &row = *f.TimeLineControl()->TimeLineBlock()->LayerMusic;
    // The height is taken before the copy, so the check is on the growth by one level and not on a
    // fixed size.
    const int32_t height = row.Height();
    ClickMenu(f, "ItemCopyAudio");
    ASSERT_EQ(M().TrackList()->Count(), 2);
    // Unlike the voice copy this one keeps the source's start. The two overlap completely, which
    // is why it needs level 1.
    EXPECT_EQ(M().TrackList()->GetTrack(1)->TimeStart(), 500);
    EXPECT_EQ(M().TrackList()->GetTrack(1)->Level(), 1);
    EXPECT_EQ(row.Height(), height + 40);
}

TEST_F(LayerTrackCopyTest, ATitleOfThreeTextsDuplicatesIntoOneComplexTrack)
{
    TMainForm &f = F();
    AddText(QStringLiteral("first"), 200, 1700);
    TLayerTrack *src = M().LayersList()->GetLayer(0);
    for (const char *text : {"second", "third"}) {
        auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
        layer->Text()->SetText(QString::fromLatin1(text));
        // These layers join the existing track and get none of their own, so a single track now
        // carries three texts.
        f.AddVyqLayerToTrack(src, layer);
    }
    // Only the last record gets these values, so the copy must carry over each layer's own
    // animation and keep the order of the layers.
    src->GetVyqRecFromIndex(2)->AnimTimeIn = 345;
    src->GetVyqRecFromIndex(2)->AnimationIn = {atRollInLeft};
    // Counted once all three texts exist: three more afterwards mean the copy has layers of its
    // own and does not share the source's.
    const int32_t layersBefore = PreviewPage(f)->Layers()->Count();
    DeselectEverything(f);
    src->SetSelect(true);
    ClickMenu(f, "ItemCopyLayer");
    ASSERT_EQ(M().LayersList()->Count(), 2);
    // The place of the copy in the list is left open, so it is found as the one of the two that is
    // not the source.
    TLayerTrack *copy =
        M().LayersList()->GetLayer(0) == src ? M().LayersList()->GetLayer(1) : M().LayersList()->GetLayer(0);
    ASSERT_EQ(copy->VyqCount(), 3);
    EXPECT_EQ(PreviewPage(f)->Layers()->Count(), layersBefore + 3);
    EXPECT_EQ(copy->CutBegin, 200);
    EXPECT_EQ(copy->CutEnd, 1700);
    // Source and copy cover the same 200 to 1700, so they cannot share a level.
    EXPECT_NE(copy->Level(), src->Level());
    EXPECT_NE(copy->ID(), src->ID());
    EXPECT_EQ(copy->GetVyqRecFromIndex(2)->AnimTimeIn, 345);
    EXPECT_EQ(copy->GetVyqRecFromIndex(2)->AnimationIn, TLayerAnimation({atRollInLeft}));
    auto *third = dynamic_cast<TVyqLayerText *>(copy->GetVyqLayerFromIndex(2));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Text()->Text(), QStringLiteral("third"));
    EXPECT_TRUE(copy->Select());
    EXPECT_FALSE(src->Select());
    EXPECT_EQ(f.History()->Count(), 1);
}

// An animated GIF over the frame memory limit is refused with a message, and the refusal leaves no
// undo step; a still GIF is copied.
TEST_F(LayerTrackCopyTest, AnAnimatedGifOverTheLimitIsNotDuplicated)
{
    TMainForm &f = F();
    testsupport::TempDir dir;
    // Five frames make an animated GIF, one frame a still one. Both go through the same steps with
    // the same limit.
    for (const int32_t frames : {5, 1}) {
        SCOPED_TRACE(frames);
        const QString gif = dir.file(QStringLiteral("anim%1.gif").arg(frames));
        ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"),
                                            QStringLiteral("-i"), QStringLiteral("testsrc=s=40x30:r=10"),
                                            QStringLiteral("-frames:v"), QString::number(frames)},
                                           gif));
        // The layers of the round before are removed, so the single one counted below is the new
        // file's.
        M().LayersList()->Clear();
        f.AddFilesToLayers({gif}, 0);
        ASSERT_EQ(M().LayersList()->Count(), 1);
        DeselectEverything(f);
        M().LayersList()->GetLayer(0)->SetSelect(true);
        f.ClearHistory();
        // The limit is set so low that the five small frames already exceed it, which spares the
        // test a large file.
        f.SetDuplicateGifLimit(1);
        TModalAnswers answers;
        answers.Box(1);
        ClickMenu(f, "ItemCopyLayer");
        const bool refused = frames > 1;
        EXPECT_EQ(M().LayersList()->Count(), refused ? 1 : 2);
        EXPECT_EQ(f.History()->Count(), refused ? 0 : 1);
        // The queued answer is used up only when the refusal shows its message. In the still round
        // it must be left over, which proves that no box appeared.
        EXPECT_EQ(answers.AllUsed(), refused);
        if (refused) {
            ASSERT_EQ(answers.BoxTexts.size(), 1);
            // The message has to name the refused file, and the round with five frames called it
            // "anim5.gif".
            EXPECT_TRUE(answers.BoxTexts[0].contains(QStringLiteral("anim5.gif")));
        }
    }
}
