/*
 * Drives duplicating, copying and cutting of the selected clips, and the choice of what the Edit
 * menu acts on, on a project fixture without the main window. Each test marks frames on the
 * timeline, runs a command on the project, its history and a host object, and reads the clips
 * back. Undo is checked by comparing the project's saved text from before the command with the
 * text after Undo. The clips have different lengths, so a plain list of lengths tells which clip
 * stands where.
 */
#include "src/mainwindow/editing/ClipClipboard.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

using editingtest::TProject;

namespace
{

// Photo clips of 1000, 2000 and 3000 ms.
struct TClipProject : TProject {
    TClipProject()
    {
        for (const int64_t Length : {1000, 2000, 3000})
            AddPhoto(Length);
        // Runs after all the clips are added, because a clip's offset depends on the durations
        // before it.
        InitTimesOffset(Doc);
    }
    void Select(std::initializer_list<int32_t> Indices)
    {
        TimeLine.DeselectAll(-1);
        for (int32_t i : Indices)
            TimeLine.FrameList()->GetFrame(i)->SetSelect(true);
        // The first index given becomes the current clip, even when it is not the lowest:
        // Select({2, 0, 1}) makes clip 2 current. The list must not be empty, since its first
        // element is read.
        TimeLine.SetFrameIndex(*Indices.begin());
    }
    std::vector<int64_t> Lengths() const
    {
        std::vector<int64_t> R;
        for (TVideoItem *Item : Items())
            R.push_back(Item->Duration);
        return R;
    }
};

} // namespace

TEST(ClipClipboardTest, DuplicatesStandRightBehindTheirSourcesAsOneUndoStep)
{
    const struct {
        const char *Name;
        std::initializer_list<int32_t> Selected;
        std::vector<int64_t> Lengths;
    } cases[] = {
        {"the first and the last", {0, 2}, {1000, 1000, 2000, 3000, 3000}},
        {"the middle one", {1}, {1000, 2000, 2000, 3000}},
        {"all three", {0, 1, 2}, {1000, 1000, 2000, 2000, 3000, 3000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new project for every case, so the history and host counts start from zero.
        TClipProject P;
        P.Select(c.Selected);
        const QString Before = P.Saved();
        EXPECT_TRUE(DuplicateSelectedClips(P.Doc, &P.History, P.Host));
        // Each copy goes behind its own source and not behind the whole selection: choosing 0 and
        // 2 gives 1000, 1000, 2000, 3000, 3000.
        EXPECT_EQ(P.Lengths(), c.Lengths);
        EXPECT_EQ(P.Doc.Count(), int32_t(c.Lengths.size()));
        // The host is asked to stop once per command, however many clips are copied.
        EXPECT_EQ(P.Host.Stops, 1);
        EXPECT_EQ(P.History.Count(), 1);
        EXPECT_FALSE(P.History.Locked());
        EXPECT_TRUE(P.Doc.Modified());
        // Each copy follows its source on the timeline.
        for (int32_t i = 1; i < P.Doc.Count(); ++i)
            EXPECT_EQ(P.Items()[size_t(i)]->time_offset_us,
                      P.Items()[size_t(i - 1)]->time_offset_us + P.Items()[size_t(i - 1)]->Duration * 1000);
        P.History.Undo();
        EXPECT_EQ(P.Saved(), Before);
    }
}

// The volume envelope is copied whether or not the clip's waveform has been read.
TEST(ClipClipboardTest, ADuplicateTakesTheEnvelopeAndTheClipsSettings)
{
    TClipProject P;
    TFrame *Source = P.TimeLine.FrameList()->GetFrame(1);
    // The later point is added first. The copy is expected to hold 100 before 300, so the check
    // covers the order by time as well as the values.
    Source->VolumeMapControl()->AddPoint(TVolumePoint{300, 40}, true);
    Source->VolumeMapControl()->AddPoint(TVolumePoint{100, 80}, true);
    Source->GainVolume = 2.5;
    Source->AudioUnplugged = true;
    Source->SetMuteIconVisible(true);
    P.Items()[1]->UpdateVideo.Brightness = 30;
    P.Select({1});
    ASSERT_TRUE(DuplicateSelectedClips(P.Doc, &P.History, P.Host));
    // The source is clip 1, so its copy stands at index 2.
    const TFrame *Copy = P.TimeLine.FrameList()->GetFrame(2);
    ASSERT_EQ(Copy->VolumeMapControl()->Count(), 2);
    EXPECT_EQ(Copy->VolumeMapControl()->GetPoint(0).Time, 100);
    EXPECT_EQ(Copy->VolumeMapControl()->GetPoint(1).Volume, 40);
    EXPECT_EQ(Copy->GainVolume, 2.5);
    EXPECT_TRUE(Copy->AudioUnplugged);
    EXPECT_TRUE(Copy->MuteIconVisible());
    EXPECT_EQ(Copy->Duration(), 2000);
    EXPECT_EQ(P.Items()[2]->UpdateVideo.Brightness, 30);
    // The settings are shared but not the identity: the copy needs an ID of its own.
    EXPECT_NE(P.Items()[2]->ID(), P.Items()[1]->ID());
}

TEST(ClipClipboardTest, TheClipboardTextHoldsTheSelectedClipsInStoryboardOrder)
{
    TClipProject P;
    TProjectStream Stream;
    P.TimeLine.DeselectAll(-1);
    // With nothing selected the writer reports false and leaves the stream without a root element.
    EXPECT_FALSE(WriteSelectedClips(P.TimeLine, Stream));
    EXPECT_EQ(Stream.GetRoot(), nullptr);
    // Without a current clip nothing is copied.
    EXPECT_FALSE(CopySelectedClips(P.TimeLine));

    // Selected out of order, with the last clip current, yet the text must list 1000, 2000, 3000
    // as in the storyboard.
    P.Select({2, 0, 1});
    ASSERT_TRUE(WriteSelectedClips(P.TimeLine, Stream));
    ASSERT_NE(Stream.GetRoot(), nullptr);
    EXPECT_EQ(Stream.GetRoot()->Name(), QStringLiteral("Cut"));
    std::vector<int64_t> Lengths;
    for (TElementDocXML *Item : Stream.GetRoot()->ElementsByName(QStringLiteral("Item")))
        Lengths.push_back(Stream.ReadInteger(Item, QStringLiteral("Duration"), -1));
    EXPECT_EQ(Lengths, (std::vector<int64_t>{1000, 2000, 3000}));
    // Writing the text only reads the project, so no undo step may appear.
    EXPECT_EQ(P.History.Count(), 0);
}

TEST(ClipClipboardTest, CuttingTheOnlyClipLeavesAnEmptyProjectInOneUndoStep)
{
    TProject P;
    P.AddPhoto(1000);
    P.TimeLine.SelectFrame(0, false, false);
    const QString Before = P.Saved();
    EXPECT_TRUE(CutSelectedClips(P.Doc, P.History, P.Host));
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 0);
    EXPECT_EQ(P.Doc.Count(), 0);
    // With no clip left, the current index must be negative and not point at a removed frame.
    EXPECT_LT(P.TimeLine.FrameIndex(), 0);
    EXPECT_EQ(P.History.Count(), 1);
    P.History.Undo();
    EXPECT_EQ(P.Saved(), Before);

    // Nothing current: nothing cut, no record.
    P.TimeLine.DeselectAll(-1);
    // Undo has brought the clip back, so there is a clip to cut but none is current. The count is
    // compared with itself, which keeps the check independent of what Undo does to the records.
    const int32_t Records = P.History.Count();
    EXPECT_FALSE(CutSelectedClips(P.Doc, P.History, P.Host));
    EXPECT_EQ(P.History.Count(), Records);
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 1);
}

// Layers come before tracks, tracks before the current selected clip.
TEST(ClipClipboardTest, TheEditMenuCutsAndCopiesTheFirstSelectedKind)
{
    // The cases add kinds one by one, so each shows which kind wins over the ones already
    // selected.
    const struct {
        const char *Name;
        bool Clip, Layer, Track;
        TEditMenuTarget Target;
    } cases[] = {
        {"nothing", false, false, false, TEditMenuTarget::None},
        {"a clip", true, false, false, TEditMenuTarget::Clips},
        {"a clip and a track", true, false, true, TEditMenuTarget::Tracks},
        {"everything", true, true, true, TEditMenuTarget::Layers},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TClipProject P;
        // Starts with nothing selected, so only the kinds named by the case can decide the target.
        P.TimeLine.DeselectAll(-1);
        if (c.Clip)
            P.Select({1});
        if (c.Layer) {
            auto *Layer = new TLayerTrack(P.TimeLine.LayersList());
            P.TimeLine.LayersList()->AddLayer(Layer, true);
            Layer->SetSelect(true);
        }
        if (c.Track) {
            auto *Track = new TMusicTrack(P.TimeLine.TrackList());
            P.TimeLine.TrackList()->AddTrack(Track, true);
            Track->SetSelect(true);
        }
        EXPECT_EQ(EditMenuTarget(P.TimeLine), c.Target);
    }
}
