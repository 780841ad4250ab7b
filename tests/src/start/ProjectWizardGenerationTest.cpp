// The wizard's film through a host that records what the main window is asked to do, and the
// wizard's steps on its real window.
#include "src/start/ProjectWizardGeneration.h"

#include "common/TestSupport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/MessageBox.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/start/ProjectWizard.h"
#include "src/start/ProjectWizardHost.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "platform/rtl/StringList.h"

#include <QImage>
#include <gtest/gtest.h>
#include <stdexcept>

using testsupport::TempDir;

namespace
{

// What the host keeps of an appended slide. The numbers are copies taken at that moment, so
// SetSlideTransition later changes the record and not the item.
struct TSlideRecord {
    int32_t Kind = 0; // TypeItem
    int64_t Duration = 0;
    int32_t TransitionIndex = 0;
    int32_t TransitionDuration = 0;
    TWizardSlideIcons Icons;
    std::unique_ptr<TVideoItem> Item;
};

// Takes the main window's place: it counts or stores what the generation asks for and answers from
// plain fields. A test sets StartScreen, Catalogue, FailAt or FunnelState before the run and reads
// the counters and lists after it.
class TRecordingHost : public TProjectWizardHost
{
public:
    bool StartScreenShown() override { return StartScreen; }
    // A new project also hides the start screen, so StartScreenShown answers false from here on.
    void NewProject() override
    {
        ++NewProjects;
        StartScreen = false;
    }
    void BeginGeneration() override { ++Begun; }
    void EndGeneration(bool Failed) override
    {
        ++Ended;
        EndedFailed = Failed;
    }
    int32_t TransitionCatalogueCount() override { return Catalogue; }
    int32_t SlideCount() override { return int32_t(Slides.size()); }
    void FitZoomToDuration(int64_t DurationMs) override { ZoomFits.push_back(DurationMs); }
    bool AppendItem(std::unique_ptr<TVideoItem> Item, const TWizardSlideIcons &Icons) override
    {
        // FailAt is the index of the slide to refuse. With 1 the first slide is stored and the
        // second throws; the default -1 equals no slide count, so nothing is refused.
        if (int32_t(Slides.size()) == FailAt)
            throw std::runtime_error("refused");
        TSlideRecord r;
        // The fields are read before the item is moved into the record, since Item is null after
        // the move.
        r.Kind = Item->TypeItem;
        r.Duration = Item->Duration;
        r.TransitionIndex = Item->Transition.Index;
        r.TransitionDuration = Item->Transition.Duration;
        r.Icons = Icons;
        r.Item = std::move(Item);
        Slides.push_back(std::move(r));
        return true;
    }
    void CorrectLastTransition() override { ++Corrections; }
    void SetSlideTransition(int32_t Slide, int32_t Index, int32_t Duration) override
    {
        // A negative index or duration leaves the recorded value as it is, so one of the two can
        // be changed alone.
        if (Index >= 0)
            Slides[size_t(Slide)].TransitionIndex = Index;
        if (Duration >= 0)
            Slides[size_t(Slide)].TransitionDuration = Duration;
    }
    TTrackList &MusicList() override { return Music; }
    void FinishGeneration() override { ++Finished; }
    // Fills in just the template name and the size. The title text is ignored and the template is
    // not opened.
    std::unique_ptr<TVideoItem> CreateTitleItem(const QString &TemplateFile, const QString &, int32_t Width,
                                                int32_t Height) override
    {
        auto t = std::make_unique<TVideoItemTitles>();
        t->TitleTemplateFile = TemplateFile;
        t->TitleSize = {Width, Height};
        return t;
    }
    TProjectFunnel Funnel() override { return FunnelState; }
    void SetFunnel(const TProjectFunnel &F) override { FunnelState = F; }
    void SendEvent(const QString &Name, const QString &Value) override
    {
        Events << Name + QLatin1Char('/') + Value;
    }

    std::vector<int32_t> Transitions() const
    {
        std::vector<int32_t> r;
        for (const TSlideRecord &s : Slides)
            r.push_back(s.TransitionIndex);
        return r;
    }

    bool StartScreen = true;
    int32_t NewProjects = 0, Begun = 0, Ended = 0, Finished = 0, Corrections = 0;
    bool EndedFailed = false;
    int32_t Catalogue = 40;
    int32_t FailAt = -1;
    std::vector<int64_t> ZoomFits;
    std::vector<TSlideRecord> Slides;
    TTrackList Music;
    TProjectFunnel FunnelState;
    QStringList Events;
};

// Prepares real files in a temporary folder: two photos, a clip and a title template. The choices
// built from them go to the generation, and the recording host shows the outcome.
class ProjectWizardFilm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clips are probed as the program probes them.
        InstallVideoItemServices();
        Photo = Dir.file(QStringLiteral("a.png"));
        Photo2 = Dir.file(QStringLiteral("b.jpg"));
        Clip = Dir.file(QStringLiteral("clip.mkv"));
        Template = Dir.file(QStringLiteral("start.brtz"));
        QImage p(320, 240, QImage::Format_RGB32);
        p.fill(Qt::blue);
        ASSERT_TRUE(p.save(Photo));
        ASSERT_TRUE(p.save(Photo2));
        // Makes a test pattern of 320 by 180 at 25 frames per second that lasts 8 s; the window
        // test relies on that length when it expects 8000 ms.
        ASSERT_TRUE(testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=320x180:r=25:d=8"), QStringLiteral("-c:v"), QStringLiteral("ffv1")},
            Clip));
        // The file has to exist, because a title whose template is missing is left out. Its bytes
        // are no real template.
        testsupport::WriteFileBytes(Template, "packed");
    }

    TWizardFileItem PhotoItem(const QString &File)
    {
        TWizardFileItem i;
        i.FileName = File;
        i.TypeFile = TWizardTypeFile::wtfImage;
        i.Duration = 7000;
        return i;
    }

    // The part used runs from 2500 to 2500 + 4750 = 7250 ms, within the 8 s of the clip.
    TWizardFileItem VideoItem()
    {
        TWizardFileItem i;
        i.FileName = Clip;
        i.IsVideoFile = true;
        i.TypeFile = TWizardTypeFile::wtfVideo;
        i.CutBegin = 2500;
        i.Duration = 4750;
        return i;
    }

    // CutMs is the end of the cut, measured in the source; a speed other than 1 changes how long
    // the track plays in the film.
    void AddTrack(TTrackList &List, int64_t CutMs, float Speed = 1.0f)
    {
        auto *t = new TMusicTrack(&List);
        t->FileName = QStringLiteral("song.mp3");
        t->CutEnd = CutMs;
        t->SetSpeed(Speed);
        List.AddTrack(t, true);
    }

    // One start title, two photos, one clip and two tracks, six parts in all. The choices keep a
    // pointer to Tracks, so the caller's list must outlive them.
    TWizardProjectChoices FullChoices(TTrackList &Tracks)
    {
        TWizardProjectChoices c;
        c.Files = {PhotoItem(Photo), PhotoItem(Photo2), VideoItem()};
        c.StartTitle.Present = true;
        c.StartTitle.TemplateFile = Template;
        c.StartTitle.DurationSec = 7.0;
        c.Transitions = TWizardTransitionKind::Set;
        c.TransitionSet = {5, 9};
        AddTrack(Tracks, 60000);
        AddTrack(Tracks, 30000);
        c.Tracks = &Tracks;
        return c;
    }

    TempDir Dir;
    QString Photo, Photo2, Clip, Template;
};

} // namespace

TEST_F(ProjectWizardFilm, BuildsTitleClipsTransitionsAndTracks)
{
    TRecordingHost host;
    // The funnel starts with kind 3 and its last flag set. The run must report
    // FnFastVideo/SaveVideo and leave VideoCreated false.
    host.FunnelState = {3, false, true};
    TTrackList tracks;
    TWizardProjectChoices choices = FullChoices(tracks);
    std::vector<std::pair<int32_t, int32_t>> steps;
    // The callback is called once for each part; returning true lets the generation go on.
    GenerateWizardProject(host, choices, [&](int32_t Step, int32_t Steps) {
        steps.emplace_back(Step, Steps);
        return true;
    });

    // NewProject is called because the start screen is shown. The cancel test hides it and expects
    // no call.
    EXPECT_EQ(host.NewProjects, 1);
    EXPECT_EQ(host.Begun, 1);
    EXPECT_EQ(host.Ended, 1);
    EXPECT_FALSE(host.EndedFailed);
    EXPECT_EQ(host.Finished, 1);
    ASSERT_EQ(host.Slides.size(), 4u);
    EXPECT_EQ(host.Slides[0].Kind, TVideoItemTitles().TypeItem);
    EXPECT_EQ(host.Slides[0].Duration, 7000);
    EXPECT_EQ(host.Slides[1].Kind, TVideoItemPhoto().TypeItem);
    EXPECT_EQ(host.Slides[2].Kind, TVideoItemPhoto().TypeItem);
    // The record keeps the item itself, so the clip's cut can be checked through its real type.
    auto *video = dynamic_cast<TVideoItemFile *>(host.Slides[3].Item.get());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->CutBegin, 2500);
    EXPECT_EQ(video->CutEnd, 7250);
    // The set {5, 9} is used in turn and starts with the title, so four slides get 5, 9, 5, 9.
    EXPECT_EQ(host.Transitions(), (std::vector<int32_t>{5, 9, 5, 9}));
    // The zoom fits the first clip after the title.
    EXPECT_EQ(host.ZoomFits, (std::vector<int64_t>{7000}));
    EXPECT_EQ(host.Corrections, 3);

    ASSERT_EQ(host.Music.Count(), 2);
    EXPECT_EQ(host.Music.GetTrack(0)->TimeStart(), 0);
    // The second track starts where the first ends, after its 60000 ms at normal speed.
    EXPECT_EQ(host.Music.GetTrack(1)->TimeStart(), 60000);
    EXPECT_EQ(host.Music.GetTrack(1)->VolumeTrack, host.Music.Volume());

    // title + 3 files + 2 tracks, counted up to the end.
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps.back(), (std::pair<int32_t, int32_t>{6, 6}));
    EXPECT_EQ(host.Events, QStringList{QStringLiteral("FnFastVideo/SaveVideo")});
    EXPECT_EQ(host.FunnelState.Kind, 3);
    EXPECT_FALSE(host.FunnelState.VideoCreated);
}

TEST_F(ProjectWizardFilm, CancelKeepsTheFinishTitleAndDropsTheRest)
{
    TRecordingHost host;
    host.StartScreen = false;
    TTrackList tracks;
    TWizardProjectChoices choices = FullChoices(tracks);
    choices.StartTitle.Present = false;
    // The copy is taken after Present was cleared on the start title, so it has to be set again on
    // the finish title.
    choices.FinishTitle = choices.StartTitle;
    choices.FinishTitle.Present = true;
    choices.FinishTitle.DurationSec = 3.0;
    int32_t calls = 0;
    // The first call returns true and the second false. One photo gets through; the other photo,
    // the clip and both tracks are dropped, while the finish title is still appended.
    GenerateWizardProject(host, choices, [&](int32_t, int32_t) { return ++calls < 2; });

    EXPECT_EQ(host.NewProjects, 0);
    ASSERT_EQ(host.Slides.size(), 2u);
    EXPECT_EQ(host.Slides[0].Kind, TVideoItemPhoto().TypeItem);
    EXPECT_EQ(host.Slides[1].Kind, TVideoItemTitles().TypeItem);
    // A 3 s card keeps its transition within half its time.
    EXPECT_EQ(host.Slides[1].Duration, 3000);
    EXPECT_LE(host.Slides[1].TransitionDuration, 1500);
    EXPECT_EQ(host.Music.Count(), 0);
    EXPECT_EQ(host.Ended, 1);
    // A cancelled film is still finished, unlike a failed one, for which Finished stays at 0.
    EXPECT_EQ(host.Finished, 1);
}

TEST_F(ProjectWizardFilm, FailureReleasesTheHostAndSkipsUnreadableParts)
{
    TRecordingHost host;
    host.FailAt = 1;
    TTrackList tracks;
    TWizardProjectChoices choices = FullChoices(tracks);
    // The title is stored, the first photo is refused, and the exception reaches the caller.
    // EndGeneration must have run before that, or the main window would stay in its generating
    // state. A null callback means no progress reports.
    EXPECT_THROW(GenerateWizardProject(host, choices, nullptr), std::runtime_error);
    EXPECT_EQ(host.Begun, 1);
    EXPECT_EQ(host.Ended, 1);
    EXPECT_TRUE(host.EndedFailed);
    EXPECT_EQ(host.Finished, 0);
    EXPECT_EQ(host.Slides.size(), 1u);

    // A title whose template went, a missing photo and a text named as a video are left out.
    TRecordingHost quiet;
    TWizardProjectChoices c;
    c.StartTitle.Present = true;
    c.StartTitle.TemplateFile = Dir.file(QStringLiteral("gone.brtz"));
    // The item claims to be a video by its flags and its file name, so it is left out on the
    // strength of its content.
    TWizardFileItem text = VideoItem();
    text.FileName = Dir.file(QStringLiteral("notes.mp4"));
    testsupport::WriteFileBytes(text.FileName, "text");
    c.Files = {PhotoItem(Dir.file(QStringLiteral("gone.png"))), text, PhotoItem(Photo)};
    GenerateWizardProject(quiet, c, nullptr);
    // Of the title, two photos and the text, one photo remains.
    ASSERT_EQ(quiet.Slides.size(), 1u);
    EXPECT_EQ(quiet.Slides[0].TransitionDuration, 0);
    // Parts left out do not count as a failure of the run.
    EXPECT_FALSE(quiet.EndedFailed);
}

TEST_F(ProjectWizardFilm, TransitionStylesAndTrackSpeeds)
{
    TWizardProjectChoices c;
    // Thirty photos give thirty random draws. If the last of three entries could be drawn, the
    // chance of missing it each time would be (2/3)^30, about five in a million.
    for (int32_t i = 0; i < 30; ++i)
        c.Files.push_back(PhotoItem(Photo));
    TTrackList tracks;
    // At speed 2 the 60000 ms of this track play in 30000 ms, which is where the second track must
    // start.
    AddTrack(tracks, 60000, 2.0f);
    AddTrack(tracks, 10000);
    c.Tracks = &tracks;

    // Random never draws the catalogue's last entry.
    c.Transitions = TWizardTransitionKind::Random;
    TRecordingHost random;
    random.Catalogue = 3;
    GenerateWizardProject(random, c, nullptr);
    // With a catalogue of 3 the allowed indexes are 0 and 1.
    for (int32_t t : random.Transitions())
        EXPECT_LT(t, 2);
    // A track at double speed moves the next by half its cut.
    EXPECT_EQ(random.Music.GetTrack(1)->TimeStart(), 30000);

    // A set whose file was missing gives every slide the first transition.
    c.Transitions = TWizardTransitionKind::Set;
    // The file is not created, so the loader finds no entries to offer.
    c.TransitionSet = LoadWizardTransitionSet(Dir.file(QStringLiteral("gone.dat")), 40);
    c.Files.resize(1);
    TRecordingHost set;
    GenerateWizardProject(set, c, nullptr);
    EXPECT_EQ(set.Transitions(), std::vector<int32_t>{0});
}

TEST(ProjectWizardTables, SetsDurationsAndFunnels)
{
    TempDir dir;
    const QString set = dir.file(QStringLiteral("set.dat"));
    // Blanks and a carriage return around a number are accepted. Words and empty lines are
    // dropped, and so are -1 and 40, because a catalogue of 40 has indexes 0 to 39.
    testsupport::WriteFileBytes(set, " 5 \n9\nwords\n\n-1\n40\n39\r\n");
    EXPECT_EQ(LoadWizardTransitionSet(set, 40), (std::vector<int32_t>{5, 9, 39}));
    const std::vector<int32_t> two{5, 9};
    TWizardTransitionCycle cycle(two);
    // After the last entry the cycle starts over, so the third call gives 5 again.
    EXPECT_EQ((std::vector<int32_t>{cycle.Next(), cycle.Next(), cycle.Next()}),
              (std::vector<int32_t>{5, 9, 5}));

    TWizardFileItems files(2);
    // The files add up to 91500 ms, shown as 00:01:31 with the half second cut off. The title of 7
    // s makes it 98500 ms, or 00:01:38.
    files[0].Duration = 61500;
    files[1].Duration = 30000;
    EXPECT_EQ(FormatWizardDuration(WizardFilesDuration(files)), QStringLiteral("00:01:31"));
    EXPECT_EQ(FormatWizardDuration(WizardFilesDuration(files) + WizardTitleDurationMs(7.0)),
              QStringLiteral("00:01:38"));
    // Hours run on past 24, and the 999 ms do not round the seconds up.
    EXPECT_EQ(FormatWizardDuration(3600 * 1000 * 27 + 999), QStringLiteral("27:00:00"));
    // 7.4999 s are 7499.9 ms, and the fraction is cut off, not rounded.
    EXPECT_EQ(WizardTitleDurationMs(7.4999), 7499);

    struct Case {
        TProjectFunnel Funnel;
        QStringList Events;
    };
    // The kind selects the event name: 1 is FnNewProject, 2 FnOpenProject and 3 FnFastVideo. The
    // second field tells a saved project from a cancelled one. Kind 0 has no earlier funnel to
    // report, so only the dialog's own event is sent.
    const Case cases[] = {
        {{2, false, false},
         {QStringLiteral("FnOpenProject/Cancel"), QStringLiteral("FnFastVideo/CancelDialog")}},
        {{1, true, false},
         {QStringLiteral("FnNewProject/SaveProject"), QStringLiteral("FnFastVideo/CancelDialog")}},
        {{3, false, false},
         {QStringLiteral("FnFastVideo/CancelProject"), QStringLiteral("FnFastVideo/CancelDialog")}},
        {{0, true, true}, {QStringLiteral("FnFastVideo/CancelDialog")}},
    };
    for (const Case &c : cases) {
        TRecordingHost host;
        host.FunnelState = c.Funnel;
        ReportWizardCancelled(host);
        EXPECT_EQ(host.Events, c.Events);
        // Whatever the funnel was before, a cancelled wizard leaves it at kind 1.
        EXPECT_EQ(host.FunnelState.Kind, 1);
    }
}

TEST_F(ProjectWizardFilm, WindowStepsAndGeneration)
{
    // Declared before the form, so an Application made here is destroyed after it.
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    TRecordingHost host;
    TFormWizardProject form(nullptr, host);
    EXPECT_EQ(form.Step(), TFormWizardProject::PageFiles);
    EXPECT_FALSE(form.ButtonBack->Enabled());
    EXPECT_FALSE(form.ButtonNext->Enabled());
    // The handler is called although the button is disabled, so it must itself refuse to leave an
    // empty file page.
    form.ButtonNextClick(nullptr);
    EXPECT_EQ(form.Step(), TFormWizardProject::PageFiles);

    // A picture that does not load is named and refused: no item, no tile.
    {
        QStringList told;
        // AddFile waits for the message box, so the answer notes the text and sets a result;
        // without it the test would hang.
        testsupport::TFormAnswer<TMessageForm> box([&](TMessageForm &M) {
            told << M.Message->Caption();
            M.SetModalResult(mrOk);
        });
        EXPECT_FALSE(form.AddFile(Dir.file(QStringLiteral("gone.png"))));
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QStringLiteral("gone.png"))) << told[0].toStdString();
    }
    EXPECT_EQ(form.BrowserFiles->ImageCount(), 0);
    EXPECT_TRUE(form.FileItems.empty());
    ASSERT_TRUE(form.AddFile(Photo));
    ASSERT_TRUE(form.AddFile(Clip));
    ASSERT_TRUE(form.AddFile(Photo2));
    // The length comes from probing the clip, which was made 8 s long.
    EXPECT_EQ(form.FileItems[1].Duration, 8000);
    EXPECT_TRUE(form.ButtonNext->Enabled());
    // Moving a row moves its item.
    form.BrowserFiles->SetSelectedImage(2);
    // False moves the selected row towards the front: the second photo goes from 2 to 1 and the
    // clip takes its place at 2.
    form.MoveSelectedFiles(false);
    EXPECT_EQ(form.FileItems[1].FileName, Photo2);
    EXPECT_EQ(form.BrowserFiles->ImageBottomText(1), QStringLiteral("b.jpg"));
    // Two photos at 7 s and the 8 s clip make 22 s, so a photo added in the window lasts 7 s.
    EXPECT_TRUE(form.LabelProjectDuration->Caption().endsWith(QStringLiteral("00:00:22")));

    form.ButtonNextClick(nullptr);
    EXPECT_EQ(form.Step(), TFormWizardProject::PageTitles);
    EXPECT_TRUE(form.ButtonSkip->Visible());
    EXPECT_FALSE(form.ButtonDelTitleBgn->Enabled());
    // False selects the title at the beginning, which is why its delete button becomes enabled.
    form.SetTitle(false, Template);
    EXPECT_TRUE(form.ButtonDelTitleBgn->Enabled());
    form.ButtonNextClick(nullptr);
    EXPECT_EQ(form.Step(), TFormWizardProject::PageMusic);
    // The title adds its 7 s to the 22 s of the files.
    EXPECT_TRUE(form.LabelMusicTime2->Caption().endsWith(QStringLiteral("00:00:29")));
    form.ButtonBackClick(nullptr);
    EXPECT_EQ(form.Step(), TFormWizardProject::PageTitles);
    form.ButtonNextClick(nullptr);
    form.ButtonNextClick(nullptr);
    EXPECT_EQ(form.Step(), TFormWizardProject::PageTransitions);
    form.ButtonNextClick(nullptr);
    EXPECT_EQ(form.Step(), TFormWizardProject::PageEffects);
    EXPECT_TRUE(form.ButtonFinish->Visible());
    EXPECT_FALSE(form.ButtonNext->Visible());
    // On the last page the same handler ends the dialog with mrOk instead of moving on.
    form.ButtonNextClick(nullptr);
    EXPECT_EQ(form.ModalResult(), mrOk);

    // The window only collects the choices; the film is built by this separate call after the
    // dialog has ended.
    form.GenerateProject();
    ASSERT_EQ(host.Slides.size(), 4u);
    EXPECT_EQ(host.Slides[0].Kind, TVideoItemTitles().TypeItem);
    // No transition was picked on its page, so the slides must follow each other without one.
    for (const TSlideRecord &s : host.Slides)
        EXPECT_EQ(s.TransitionDuration, 0);
    EXPECT_EQ(host.Ended, 1);
}
