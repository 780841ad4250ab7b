// The switches left of the timeline rows and the split test, in the real window.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/Timer.h"
#include "src/audio/ActionsMusic.h"
#include "src/foundation/ImageButton.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/RowButtons.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;

namespace
{

// Reaches the row switches by their names in the form, so a test has to call Make before it uses
// Button or Click.
class RowButtonsTest : public MainWindowTest
{
protected:
    TImageButton *Button(const char *Name) { return FindNamed<TImageButton>(*Form, Name); }
    // Calls the button's handler directly, with no mouse press, so a change seen in Down
    // afterwards comes from the handler. A failed ASSERT leaves only this helper: the test that
    // called it goes on.
    void Click(const char *Name)
    {
        TImageButton *button = Button(Name);
        ASSERT_NE(button, nullptr) << Name;
        ASSERT_TRUE(button->OnClick) << Name;
        button->OnClick(button);
    }
    testsupport::TempDir Dir;
};

} // namespace

TEST_F(RowButtonsTest, ALinkClickIsOneUndoStepOnTheRowAndTheButton)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    TTimeLineBlock &block = *f.TimeLineControl()->TimeLineBlock();
    const struct {
        const char *Name;
        // A pointer to member, so that one loop can read and compare a different flag of the
        // project's links for each row.
        bool TRowLinks::*Link;
        TTimeLineLayer *Row;
    } rows[] = {{"ButtonLayersLink", &TRowLinks::Layers, block.LayerLayers.get()},
                {"ButtonVideoLayersLink", &TRowLinks::VideoLayers, block.LayerVideoLayers.get()},
                {"ButtonMusicLink", &TRowLinks::Musics, block.LayerMusic.get()},
                {"ButtonRecordsLink", &TRowLinks::Records, block.LayerRecords.get()}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Name);
        f.ClearHistory();
        // Read and not assumed, because the rows do not start alike: the links of the layer rows
        // are on in a new project, those of music and records off.
        const bool before = f.ProjectEditor()->Links.*r.Link;
        EXPECT_EQ(Button(r.Name)->Down(), before);
        Click(r.Name);
        EXPECT_EQ(f.ProjectEditor()->Links.*r.Link, !before);
        EXPECT_EQ(Button(r.Name)->Down(), !before);
        EXPECT_EQ(r.Row->Link(), !before);
        EXPECT_EQ(f.History()->Count(), 1);
        // One undo has to bring back all three places that hold the switch: the project's flag,
        // the button and the row.
        f.SpeedButtonUndoClick();
        EXPECT_EQ(f.ProjectEditor()->Links.*r.Link, before);
        EXPECT_EQ(Button(r.Name)->Down(), before);
        EXPECT_EQ(r.Row->Link(), before);
    }
}

// Four clicks without clearing the history between them have to give four records, and four undos
// have to bring back the starting state. Each switch is checked where its effect is read, not just
// on its button.
TEST_F(RowButtonsTest, APlaybackClickIsOneUndoStepAndReachesWhatPlays)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.ClearHistory();
    Click("ButtonLayersOn");
    EXPECT_FALSE(f.LayersRowOn());
    Click("ButtonVideoLayersOn");
    EXPECT_FALSE(f.VideoLayersRowOn());
    Click("ButtonMusicOn");
    EXPECT_FALSE(f.RowsOn().Music);
    Click("ButtonRecordsOn");
    EXPECT_FALSE(f.RowsOn().Records);
    // The mute is the opposite of the switch: with the records row off it is true.
    EXPECT_TRUE(f.ActionsMusic()->RecordsMute());
    EXPECT_EQ(f.History()->Count(), 4);
    for (int i = 0; i < 4; ++i)
        f.SpeedButtonUndoClick();
    EXPECT_TRUE(f.LayersRowOn());
    EXPECT_TRUE(f.VideoLayersRowOn());
    EXPECT_TRUE(f.RowsOn().Music);
    EXPECT_TRUE(f.RowsOn().Records);
    EXPECT_FALSE(f.ActionsMusic()->RecordsMute());
    for (const char *name : {"ButtonLayersOn", "ButtonVideoLayersOn", "ButtonMusicOn", "ButtonRecordsOn"})
        EXPECT_TRUE(Button(name)->Down()) << name;
}

// Two windows, one after the other: the first saves the switches and the second opens the file.
TEST_F(RowButtonsTest, SavedSwitchesShowOnTheButtonsWhenTheProjectIsOpenedAgain)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (!media)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    const QString project = Dir.file(QStringLiteral("rows.vqp"));
    {
        TMainForm &writer = Make();
        writer.FormShow(nullptr);
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = media->Jpeg;
        writer.ProjectEditor()->AddItem(photo, true);
        // A click turns a switch over, so its result depends on where it started. The video
        // layers' and records' links are not clicked and have to come back as they began.
        for (const char *name : {"ButtonLayersOn", "ButtonVideoLayersOn", "ButtonMusicOn", "ButtonLayersLink",
                                 "ButtonMusicLink"})
            Click(name);
        writer.ProjectEditor()->SaveProject(project, false, false);
        // The first window is gone before the second is made, so the switches seen there can only
        // come from the project file.
        Form.reset();
    }
    TMainForm &f = Make();
    f.FormShow(nullptr);
    ASSERT_TRUE(f.ProjectEditor()->LoadProject(project));
    // The clicked links end up opposite to each other: the layers' link was on and is now off, the
    // music link was off and is now on.
    const struct {
        const char *Name;
        bool Down;
    } expected[] = {{"ButtonLayersOn", false},   {"ButtonVideoLayersOn", false},  {"ButtonMusicOn", false},
                    {"ButtonLayersLink", false}, {"ButtonVideoLayersLink", true}, {"ButtonMusicLink", true},
                    {"ButtonRecordsLink", false}};
    for (const auto &e : expected)
        EXPECT_EQ(Button(e.Name)->Down(), e.Down) << e.Name;
    // A button that looks right is not enough: the window and the timeline rows have to follow the
    // loaded switches too.
    EXPECT_FALSE(f.LayersRowOn());
    EXPECT_TRUE(f.TimeLineControl()->TimeLineBlock()->LayerMusic->Link());
    EXPECT_FALSE(f.TimeLineControl()->TimeLineBlock()->LayerLayers->Link());
}

TEST_F(RowButtonsTest, SplitStaysOffWithinAFrameOfAClipsEndsAndAHundredMsOfAVideoLayers)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (!media)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    TMainForm &f = Make();
    f.FormShow(nullptr);
    TTimeLineModel &m = Model(f);
    auto *clip = new TVideoItemFile;
    // The load comes first, so the rate and the cut set after it hold whatever was read from the
    // file.
    ASSERT_TRUE(clip->LoadFromFileVideo(media->Clip));
    // 25 fps: one frame is 40 ms.
    clip->FrameRate = {25, 1};
    clip->CutBegin = 0;
    clip->CutEnd = 2000;
    f.ProjectEditor()->AddItem(clip, true);
    // Lies over the clip, from 500 to 1500 within 0 to 2000, so one cursor can be inside both. The
    // selection decides whose limits apply.
    auto *video = new TVideoLayerTrack(m.VideoLayersList());
    video->CutBegin = 500;
    video->CutEnd = 1500;
    m.VideoLayersList()->AddLayer(video, true);
    ASSERT_EQ(m.FrameList()->Count(), 1);

    DeselectEverything(f);
    EXPECT_FALSE(SplitAllowedAt(m, 1000)) << "nothing selected";
    m.SelectFrame(0, false, false);
    // Both limits are exclusive. At the start 0 + 40 = 40 is refused and 41 allowed. At the end
    // 1920 is refused and 1919 allowed, so 80 ms, two frames, are kept there.
    const struct {
        int64_t Cursor;
        bool Allowed;
    } clipCases[] = {{0, false},   {40, false},   {41, true},   {1000, true},
                     {1919, true}, {1920, false}, {2000, false}};
    for (const auto &c : clipCases)
        EXPECT_EQ(SplitAllowedAt(m, c.Cursor), c.Allowed) << "clip at " << c.Cursor;

    DeselectEverything(f);
    m.SelectVideoLayer(0);
    // Here the limits themselves are allowed: 500 + 100 = 600 and 1500 - 100 = 1400 pass, while
    // 599 and 1401 do not.
    const struct {
        int64_t Cursor;
        bool Allowed;
    } layerCases[] = {{550, false}, {599, false}, {600, true}, {1400, true}, {1401, false}};
    for (const auto &c : layerCases)
        EXPECT_EQ(SplitAllowedAt(m, c.Cursor), c.Allowed) << "video layer at " << c.Cursor;

    // The window's test reads the time cursor.
    f.TimeLineControl()->TimeLineBlock()->SetTimePosition(1000);
    EXPECT_TRUE(f.ButtonDivideTestEnable());
    f.TimeLineControl()->TimeLineBlock()->SetTimePosition(550);
    EXPECT_FALSE(f.ButtonDivideTestEnable());
}

TEST_F(RowButtonsTest, TheSwitchesSitAroundTheirRowsMiddleAsTheTimelineScrolls)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    TTimeLineBlock &block = *f.TimeLineControl()->TimeLineBlock();
    // Leaves the records row with one visible switch, which has to move to the middle of the row.
    // The scroll handler called next is what places the switches again.
    Button("ButtonRecordsLink")->SetVisible(false);
    f.TimeLineVertScrollBarOnChange(nullptr);
    const TTimeLineLayer &layers = *block.LayerLayers;
    const int32_t middle = layers.Top() + layers.Height() / 2;
    // The pair leaves 4 pixels around the middle. For a row at 100 with height 60 the middle is
    // 130: a switch 20 high sits at 108 and ends at 128, and the link starts at 132.
    EXPECT_EQ(Button("ButtonLayersOn")->Top(), middle - Button("ButtonLayersOn")->Height() - 2);
    EXPECT_EQ(Button("ButtonLayersLink")->Top(), middle + 2);
    const TTimeLineLayer &records = *block.LayerRecords;
    // A lone switch is centred: in a row at 100 with height 60, one 20 high sits at 100 + (60 -
    // 20) / 2 = 120.
    EXPECT_EQ(Button("ButtonRecordsOn")->Top(),
              records.Top() + (records.Height() - Button("ButtonRecordsOn")->Height()) / 2);
}
