// The wizard's film built into the real main window: slides, transitions, tracks and one undo step,
// and a failure that leaves the window working.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/ProjectWizardAdapter.h"
#include "src/mainwindow/editing/StoryboardSlides.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/start/ProjectWizard.h"
#include "src/start/ProjectWizardGeneration.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QImage>
#include <stdexcept>

using testsupport::MainWindowTest;
using testsupport::TempDir;

namespace
{

// Gives each test real media to build from. The files live in Dir, which lasts as long as the test
// object, so the paths in the choices stay good while the film is built.
class ProjectWizardWindowTest : public MainWindowTest
{
protected:
    // Writes one photo and one 8 s clip, then describes a film of three slides: the photo twice
    // and a stretch of the clip. The result keeps a pointer to Tracks, so the caller's list has to
    // outlive the choices. Failures are EXPECTs, since a function that returns a value cannot use
    // ASSERT.
    TWizardProjectChoices Choices(TTrackList &Tracks)
    {
        const QString photo = Dir.file(QStringLiteral("a.png"));
        const QString clip = Dir.file(QStringLiteral("clip.mkv"));
        QImage p(320, 180, QImage::Format_RGB32);
        p.fill(Qt::green);
        EXPECT_TRUE(p.save(photo));
        EXPECT_TRUE(testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=320x180:r=25:d=8"), QStringLiteral("-c:v"), QStringLiteral("ffv1")},
            clip));
        TWizardProjectChoices c;
        TWizardFileItem still;
        still.FileName = photo;
        still.Duration = 7000;
        TWizardFileItem video;
        video.FileName = clip;
        video.IsVideoFile = true;
        // In milliseconds: 2500 + 4750 = 7250, which stays inside the 8000 the clip lasts.
        video.CutBegin = 2500;
        video.Duration = 4750;
        c.Files = {still, still, video};
        c.Transitions = TWizardTransitionKind::Set;
        // Two effects for three slides, so the set has to be gone through again from its start: 5,
        // 9, 5.
        c.TransitionSet = {5, 9};
        // The two lengths differ, so the second track's start shows which one was laid first:
        // 60000 if the order is kept.
        for (int64_t cut : {60000, 30000}) {
            auto *t = new TMusicTrack(&Tracks);
            t->FileName = Dir.file(QStringLiteral("song.mp3"));
            t->CutEnd = cut;
            Tracks.AddTrack(t, true);
        }
        c.Tracks = &Tracks;
        return c;
    }

    TempDir Dir;
};

// Takes the first slide as the real host does and throws at the second, so the generation breaks
// off with a film half built.
class TFailingHost : public TMainFormProjectWizardHost
{
public:
    using TMainFormProjectWizardHost::TMainFormProjectWizardHost;
    bool AppendItem(std::unique_ptr<TVideoItem> Item, const TWizardSlideIcons &Icons) override
    {
        // The count is read before this slide goes in: it is 0 at the first call, which passes,
        // and 1 at the second, which throws. Item is owned by the parameter, so the refused slide
        // is freed as the exception leaves.
        if (SlideCount() == 1)
            throw std::runtime_error("refused");
        return TMainFormProjectWizardHost::AppendItem(std::move(Item), Icons);
    }
};

} // namespace

TEST_F(ProjectWizardWindowTest, FilmLandsOnTheStoryboardAsOneStep)
{
    TMainForm &f = Make();
    TTrackList tracks;
    TWizardProjectChoices choices = Choices(tracks);
    TMainFormProjectWizardHost host(f);
    // Taken before the build, so the comparison below counts the film's own records whatever the
    // new window had already put in the history.
    const int32_t steps = f.History()->Count();
    GenerateWizardProject(host, choices, nullptr);

    TProjectVideoEditor &editor = *f.ProjectEditor();
    ASSERT_EQ(SlideCount(editor), 3);
    EXPECT_EQ(SlideAt(editor, 0)->EffectIndex(), 5);
    EXPECT_EQ(SlideAt(editor, 1)->EffectIndex(), 9);
    EXPECT_EQ(SlideAt(editor, 2)->DataPointer()->Transition.Index, 5);
    EXPECT_EQ(editor.Count(), 3);
    // Choices sets no frame size, so this is the size a film gets when none is asked for. It has
    // the 16:9 shape of the 320 by 180 sources.
    EXPECT_EQ(editor.VideoWidth, 160);
    EXPECT_EQ(editor.VideoHeigth, 90);
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(f.History()->Count(), steps + 1);
    TTrackList &music = *f.TimeLineModel()->TrackList();
    ASSERT_EQ(music.Count(), 2);
    EXPECT_EQ(music.GetTrack(0)->TimeStart(), 0);
    // The second track begins where the first one's cut of 60000 ms ends.
    EXPECT_EQ(music.GetTrack(1)->TimeStart(), 60000);
    EXPECT_FALSE(f.TimeLineControl()->LockedPaint());
    EXPECT_EQ(f.TimeLineModel()->FrameIndex(), 0);
    // Each slide starts where the one before ends less their transition: the preview's time and
    // playhead are taken from these starts.
    int64_t start = 0;
    for (int32_t i = 0; i < SlideCount(editor); ++i) {
        const TVideoItem &item = *SlideAt(editor, i)->DataPointer();
        // Start counts in milliseconds and the offset in microseconds. The first slide is at 0,
        // and the second at (7000 - the first one's transition) * 1000.
        EXPECT_EQ(item.time_offset_us, start * 1000) << "slide " << i;
        start += item.Duration - item.Transition.Duration;
    }
}

// The error has to reach the caller, not be swallowed, and what the build switched off in the
// window has to be on again by then.
TEST_F(ProjectWizardWindowTest, AFailureLeavesTheWindowWorking)
{
    TMainForm &f = Make();
    TTrackList tracks;
    TWizardProjectChoices choices = Choices(tracks);
    TFailingHost host(f);
    EXPECT_THROW(GenerateWizardProject(host, choices, nullptr), std::runtime_error);

    TProjectVideoEditor &editor = *f.ProjectEditor();
    EXPECT_FALSE(f.TimeLineControl()->LockedPaint());
    // An empty handler here would mean that selecting a slide no longer calls anything.
    EXPECT_TRUE(bool(f.TimeLineModel()->FrameList()->OnSelect));
    // The slide that went in is in the project's item list, and the project knows it changed.
    EXPECT_EQ(SlideCount(editor), 1);
    EXPECT_EQ(editor.Count(), 1);
    EXPECT_TRUE(editor.Modified());
}

TEST_F(ProjectWizardWindowTest, TheWizardFindsTheEffectCategoryNamesLoaded)
{
    TMainForm &f = Make();
    // Emptied first, so that names found later can only have been loaded by opening the wizard.
    f.EffectsPage().Names = {};
    QString first;
    // Has to exist before the wizard opens: its function runs while the form is shown, reads a
    // name at that moment and cancels, which lets OpenProjectWizard return.
    testsupport::TFormAnswer<TFormWizardProject> close([&](TFormWizardProject &D) {
        first = f.EffectsPage().Names.CategoryName(QStringLiteral("01_Retro"));
        D.SetModalResult(mrCancel);
    });
    OpenProjectWizard(f);
    ASSERT_EQ(close.Shown, 1);
    // The effects page of the main window was never opened: the wizard still shows names, not keys.
    EXPECT_FALSE(f.EffectsPage().Names.Ctg.isEmpty());
    EXPECT_NE(first, QStringLiteral("01_Retro"));
}
