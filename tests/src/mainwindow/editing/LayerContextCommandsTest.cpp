// The layer rows' and the clip's small commands, the edit button, the row icons and a new project's
// row switches, in the real window.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Hints.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/audio/ActionsMusic.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ImageButton.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqText.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/editing/AudioOptionsForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LayerContextCommands.h"
#include "src/mainwindow/editing/ToolButtons.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <cmath>
#include <functional>

using testsupport::AddFilesAndWait;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::PreviewPage;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

namespace
{

// The canvas keeps its angles in 0 to 360.
float Turn(const TVyqLayer *Layer)
{
    // fmod keeps the sign of its first operand, so a full turn is added first: -90 becomes 270,
    // and both 0 and 360 come out as 0. Checks can then compare one value for one direction.
    return std::fmod(Layer->Angle() + 360.0f, 360.0f);
}

// A window holding a video clip, a second video clip and a photo, a picture layer and a music track.
class LayerContextCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        // The skip leaves SetUp before a window is made, and the test body does not run, so no
        // test meets a null Media or Form.
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        // The order given here fixes the frame indexes the tests use: 0 and 1 are the video clips,
        // 2 is the photo.
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Clip2, Media->Jpeg}, 3));
        f.AddFilesToLayers({Media->Jpeg}, 300);
        ASSERT_EQ(Model(f).LayersList()->Count(), 1);
        auto *track = new TMusicTrack(Model(f).TrackList());
        track->FileName = Media->Mp3;
        // Length and cut end are set by hand to the same value, so the track has a known length
        // without its file being examined.
        track->Duration = track->CutEnd = 1000;
        Model(f).TrackList()->AddTrack(track, true);
        // Adding the media is not to count as steps: a test that expects one history entry means
        // the one its own command made.
        f.ClearHistory();
        DeselectEverything(f);
    }
    TMainForm &F() { return *Form; }
    // The picture layer selected on its row and active in the preview.
    TVyqLayer *ActivatePicture()
    {
        // The layer is looked up on each call and not kept in the fixture, so a test can call this
        // again after an undo and get the layer now on the row.
        TLayerTrack *track = Model(F()).LayersList()->GetLayer(0);
        track->SetSelect(true);
        TVyqLayer *layer = track->GetVyqLayerFromIndex(0);
        F().LayerView()->View()->SelectLayer(layer, false);
        return layer;
    }
    bool CommandEnabled(const char *Name)
    {
        const TCommand *c = FindCommand(Name);
        // An unknown name and a command without an Enabled rule both give false.
        return c && c->Enabled && c->Enabled(F());
    }
    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

TEST_F(LayerContextCommandsTest, ALayerTurnsAQuarterEachWayAsOneStep)
{
    TMainForm &f = F();
    TVyqLayer *layer = ActivatePicture();
    ASSERT_NE(layer, nullptr);
    ASSERT_FLOAT_EQ(Turn(layer), 0);
    // The canvas counts its angle counter-clockwise.
    RotateActiveLayer(f, 90);
    // From 0 a clockwise quarter leads to -90, which Turn reports as 270 whichever of the two the
    // layer stores.
    EXPECT_FLOAT_EQ(Turn(layer), 270);
    EXPECT_EQ(f.History()->Count(), 1);
    f.SpeedButtonUndoClick();
    // The layer is fetched from its row again, because an undo step may put another object in the
    // place of the one held in the local pointer.
    EXPECT_FLOAT_EQ(Turn(Model(f).LayersList()->GetLayer(0)->GetVyqLayerFromIndex(0)), 0);
    // The second turn also needs an active layer, and after the undo that has to be set up anew.
    // From 0, -90 must then give 90.
    layer = ActivatePicture();
    RotateActiveLayer(f, -90);
    EXPECT_FLOAT_EQ(Turn(layer), 90);
}

TEST_F(LayerContextCommandsTest, EditRotateTurnsAnActivePictureLayerClockwiseOnlyAndNoTextLayer)
{
    TMainForm &f = F();
    TVyqLayer *layer = ActivatePicture();
    // The two commands differ here because no clip is selected: the clockwise one has the active
    // picture to turn, the other one has nothing.
    EXPECT_TRUE(CommandEnabled("MenuItemEditRotateRight"));
    EXPECT_FALSE(CommandEnabled("MenuItemEditRotateLeft"));
    f.MenuItemEditRotateRightClick(nullptr);
    EXPECT_FLOAT_EQ(Turn(layer), 270);
    // Counter-clockwise goes on to the clips: with none selected nothing turns.
    f.MenuItemEditRotateLeftClick(nullptr);
    // Had the second command reached the picture, the angle would be back at 0. The single history
    // entry belongs to the clockwise turn, so a command that turns nothing leaves no step.
    EXPECT_FLOAT_EQ(Turn(layer), 270);
    EXPECT_EQ(f.History()->Count(), 1);
    for (int32_t i = 0; i < Model(f).FrameList()->Count(); ++i)
        EXPECT_EQ(Model(f).FrameList()->GetFrame(i)->DataPointer()->GetAngleRotate(), 0);

    // A text layer is not a picture: the clockwise command leaves it.
    DeselectEverything(f);
    // The picture is let go in the preview as well as on the timeline, so it cannot be what the
    // next command acts on.
    f.LayerView()->View()->UnSelectLayer(false);
    auto *text = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
    text->Text()->SetText(QStringLiteral("caption"));
    f.AddVyqObjectToTimeLineAt(text, 0, 1000, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
    DeselectEverything(f);
    // A clip is selected beside the text layer, so the command is tried with a clip at hand too.
    // Only the text's angle is checked afterwards.
    Model(f).SelectFrame(0, false, false);
    Model(f).LayersList()->GetLayer(Model(f).LayersList()->Count() - 1)->SetSelect(true);
    f.LayerView()->View()->SelectLayer(text, false);
    f.MenuItemEditRotateRightClick(nullptr);
    EXPECT_FLOAT_EQ(Turn(text), 0);
}

TEST_F(LayerContextCommandsTest, SelectedSlidesAreVideosOnlyWhenEverySelectedOneIs)
{
    TTimeLineModel &m = Model(F());
    // An empty selection counts as no videos, although "every selected one" would hold for it. One
    // photo among videos is enough for false, as {0, 1, 2} shows against {0, 1}.
    const struct {
        std::vector<int32_t> Selected;
        bool Videos;
    } cases[] = {{{}, false}, {{0, 1}, true}, {{0, 1, 2}, false}, {{2}, false}, {{1}, true}};
    for (const auto &c : cases) {
        // SetSelect adds to what is selected, so the frames of the case before have to be cleared
        // first.
        DeselectEverything(F());
        for (int32_t i : c.Selected)
            m.FrameList()->GetFrame(i)->SetSelect(true);
        EXPECT_EQ(SelectedSlidesAreVideos(m), c.Videos) << c.Selected.size();
    }
    ASSERT_TRUE(F().TimeLineControl()->SelectedSlidesIsVideo);
}

TEST_F(LayerContextCommandsTest, TheEditButtonOpensWhatFitsTheSelection)
{
    TMainForm &f = F();
    TObject *button = FindNamed<TControl>(f, "SpeedButtonOptions");
    const TCommand *c = FindCommand("SpeedButtonOptions");
    ASSERT_TRUE(c && c->OnClick);
    // The handler is run from the command table with the button as its sender, so the presses
    // below differ only in what is selected at the time.
    const auto press = [&] { c->OnClick(f, button); };

    ActivatePicture();
    press();
    EXPECT_TRUE(f.LayerOptions().OptionsContainerVisible());

    DeselectEverything(f);
    // With the picture still active in the preview the button could go on choosing the layer
    // options. After this only the music track is left to choose by.
    f.LayerView()->View()->UnSelectLayer(false);
    Model(f).SelectMusic(0);
    press();
    EXPECT_TRUE(f.IsFormAudioOptionsVisible());

    // A clip gets its properties panel in place of the track options, without a message.
    DeselectEverything(f);
    Model(f).SelectFrame(0, false, false);
    // It has to exist before the press to collect the text of a message box in BoxTexts. No answer
    // is queued, as no box is expected.
    TModalAnswers answers;
    press();
    EXPECT_TRUE(answers.BoxTexts.empty());
    EXPECT_TRUE(f.LayerOptions().OptionsContainerVisible());
    EXPECT_TRUE(f.ClipOptions().Visible());
    EXPECT_FALSE(f.IsFormAudioOptionsVisible());
    // Closing the container closes the panel too.
    f.ButtonOptionsCloseClick(nullptr);
    EXPECT_FALSE(f.ClipOptions().Visible());
    // A track selected on the timeline closes the clip's panel and its container.
    press();
    // An assertion and not an expectation: the checks that the panel closes would mean nothing if
    // it had not opened again.
    ASSERT_TRUE(f.ClipOptions().Visible());
    DeselectEverything(f);
    Model(f).SelectMusic(0);
    // The window's handler for a selected track is called by hand, after the model holds the
    // selection it has to follow.
    f.TimeLineSelectTrack(nullptr);
    EXPECT_FALSE(f.ClipOptions().Visible());
    EXPECT_TRUE(f.SidePages()->Visible());
    EXPECT_FALSE(f.LayerOptions().OptionsContainerVisible());
}

// Closing the panel, by its own button or by the container's close, refills a shown effects page: its
// working copy follows the clip now selected.
TEST_F(LayerContextCommandsTest, ClosingTheClipPanelRefillsTheShownEffectsPage)
{
    TMainForm &f = F();
    // Both ways of closing go through the same steps, so a difference between them shows up under
    // the name in the trace.
    const struct {
        const char *Name;
        std::function<void(TFormOptions &)> Close;
    } closes[] = {
        {"panel", [](TFormOptions &P) { P.ButtonCloseClick(P.ButtonOptionsClose); }},
        {"container", [&f](TFormOptions &) { f.ButtonOptionsCloseClick(nullptr); }},
    };
    for (const auto &c : closes) {
        SCOPED_TRACE(c.Name);
        // The round before ends on clip 2, so each round goes back to clip 0 before it fills the
        // page.
        Model(f).SelectFrame(0, false, false);
        f.SidePages()->SetActivePage(f.EffectsPage().PageEffects);
        f.EffectsPage().LoadManagerEffect();
        // The starting point must be clip 0, or the 2 expected at the end could be left over and
        // prove no refill.
        ASSERT_EQ(f.ManagerEffects().fFrameIndex, 0);
        OpenClipOptions(f, TOptionsCategory::General);
        ASSERT_TRUE(f.ClipOptions().Visible());
        // The selection moves while the panel is open, so panel and effects page were set up for
        // clip 0 when the close comes.
        Model(f).SelectFrame(2, false, false);
        c.Close(*f.ClipOptions().Panel());
        EXPECT_FALSE(f.ClipOptions().Visible());
        EXPECT_EQ(f.ManagerEffects().fFrameIndex, 2);
    }
}

// The tool buttons' test applies the background section's rule to a shown panel.
TEST_F(LayerContextCommandsTest, TheToolTestShowsTheBackgroundSectionOfAFittedClip)
{
    TMainForm &f = F();
    Model(f).SelectFrame(2, false, false);
    TVideoItem *photo = Model(f).FrameList()->GetFrame(2)->DataPointer();
    OpenClipOptions(f, TOptionsCategory::General);
    ASSERT_TRUE(f.ClipOptions().Visible());
    TFormOptions &panel = *f.ClipOptions().Panel();
    for (const int32_t tp : {1, 0}) {
        SCOPED_TRACE(tp);
        // The value is written straight into the item, without a word to the panel, so it is the
        // tool test that has to bring the section up to date.
        photo->PositionInfo.Tp = tp;
        f.SpeedButtonsToolsTestEnable();
        // With 1 the section is visible exactly when StretchInFrame is set, with 0 it is hidden
        // whatever that state says. The state is read after the call, so it is the one the tool
        // test left.
        EXPECT_EQ(panel.PanelEditBackground->Visible(), tp == 1 && f.ToolButtonsState().StretchInFrame);
    }
}

// The speed tool button opens a video clip's panel at its Speed category.
TEST_F(LayerContextCommandsTest, TheSpeedButtonOpensAVideoClipsSpeedCategory)
{
    TMainForm &f = F();
    EXPECT_FALSE(IsNotAvailableYet("SpeedButtonSpeed"));
    const TCommand *c = FindCommand("SpeedButtonSpeed");
    ASSERT_TRUE(c && c->OnClick);
    Model(f).SelectFrame(0, false, false);
    c->OnClick(f, FindNamed<TControl>(f, "SpeedButtonSpeed"));
    // The panel is dereferenced next, so the test has to stop here if nothing opened.
    ASSERT_TRUE(f.ClipOptions().Visible());
    EXPECT_EQ(f.ClipOptions().Panel()->CurrentCategory(), TOptionsCategory::Speed);
}

TEST_F(LayerContextCommandsTest, TheMuteIconOfAClipTogglesItsSoundAsOneStep)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    // Another clip than the one to be muted is selected first. That FrameIndex is 1 afterwards
    // then shows that the click on the icon also selects its clip.
    m.SelectFrame(0, false, false);
    TTimeLineLayerSlides &slides = *f.TimeLineControl()->TimeLineBlock()->LayerSlides;
    TVideoItem *item = m.FrameList()->GetFrame(1)->DataPointer();
    ASSERT_FALSE(item->Mute);
    // The hit is written in by hand in place of a mouse press: the mute icon of clip 1. The click
    // handler called below works from this record.
    slides.FLastHitTestInfo.SlideIndex = 1;
    slides.FLastHitTestInfo.IsBtnEffect = btnMute;
    f.TimeLineControl()->OnClick(f.TimeLineControl());
    EXPECT_EQ(m.FrameIndex(), 1);
    EXPECT_TRUE(item->Mute);
    EXPECT_TRUE(m.FrameList()->GetFrame(1)->MuteIconVisible());
    EXPECT_EQ(f.History()->Count(), 1);
    // The hit was handled once: a second click elsewhere does nothing.
    EXPECT_EQ(slides.FLastHitTestInfo.IsBtnEffect, btnNone);
    // If the mute hit were still recorded, this click would toggle the sound again and Mute would
    // be false.
    f.TimeLineControl()->OnClick(f.TimeLineControl());
    EXPECT_TRUE(item->Mute);
    f.SpeedButtonUndoClick();
    // The item is reached through the frame list again, since the undo may have replaced the one
    // held in the local pointer.
    EXPECT_FALSE(m.FrameList()->GetFrame(1)->DataPointer()->Mute);
}

TEST_F(LayerContextCommandsTest, ANewProjectPutsTheRowSwitchesBack)
{
    TMainForm &f = F();
    // Six of the eight switches are clicked. The two of the video layers are left alone but
    // checked later, so the reset must also keep right what was not changed.
    for (const char *name : {"ButtonLayersOn", "ButtonMusicOn", "ButtonRecordsOn", "ButtonLayersLink",
                             "ButtonMusicLink", "ButtonRecordsLink"}) {
        auto *b = FindNamed<TImageButton>(f, name);
        ASSERT_TRUE(b && b->OnClick) << name;
        b->OnClick(b);
    }
    // Proof that the clicks took effect. Without it a reset that does nothing could pass.
    ASSERT_TRUE(f.ActionsMusic()->RecordsMute());
    TModalAnswers answers;
    // A No is queued for a message box on the way to the new project, so the test does not wait
    // for a user.
    answers.Box(IDNO);
    f.MI_NewProjectClick(nullptr);
    // The row switches and the links of both layer rows come back down, while the links of music
    // and records come back up.
    for (const char *name : {"ButtonLayersOn", "ButtonVideoLayersOn", "ButtonMusicOn", "ButtonRecordsOn",
                             "ButtonLayersLink", "ButtonVideoLayersLink"})
        EXPECT_TRUE(FindNamed<TImageButton>(f, name)->Down()) << name;
    for (const char *name : {"ButtonMusicLink", "ButtonRecordsLink"})
        EXPECT_FALSE(FindNamed<TImageButton>(f, name)->Down()) << name;
    EXPECT_FALSE(f.ActionsMusic()->MusicMute());
    EXPECT_FALSE(f.ActionsMusic()->RecordsMute());
    const TRowLinks &links = f.ProjectEditor()->Links;
    // The project keeps its own link flags beside the buttons, and the two have to agree: both
    // layer rows linked, music and records not.
    EXPECT_TRUE(links.Layers && links.VideoLayers && !links.Musics && !links.Records);
}

TEST_F(LayerContextCommandsTest, TheBalloonShowsOnItsTimerOnlyWithATitleAndGoesOnTheOther)
{
    TMainForm &f = F();
    auto *show = FindNamed<TTimer>(f, "TimerTimelineShowHint");
    auto *hide = FindNamed<TTimer>(f, "TimerTimelineHideHint");
    // The handlers are called directly below, so no test time goes into waiting for the timers.
    // They have to be assigned for that.
    ASSERT_TRUE(show && hide && show->OnTimer() && hide->OnTimer());
    TCustomHint &balloon = f.TimeLineControl()->BallonHint();
    balloon.SetTitle(QString());
    // The timer is switched on first, so that finding it off afterwards shows the handler stops
    // it. This holds without a title too, or it would keep firing with nothing to show.
    show->SetEnabled(true);
    show->OnTimer()(show);
    EXPECT_FALSE(show->Enabled());
    EXPECT_FALSE(balloon.Showing());
    balloon.SetTitle(QStringLiteral("Clip 1\nTwo lines"));
    show->SetEnabled(true);
    show->OnTimer()(show);
    EXPECT_FALSE(show->Enabled());
    EXPECT_TRUE(balloon.Showing());
    // The hiding timer works in the same way: one call takes the balloon away and stops the timer.
    hide->SetEnabled(true);
    hide->OnTimer()(hide);
    EXPECT_FALSE(hide->Enabled());
    EXPECT_FALSE(balloon.Showing());
}
