// The older create-video dialog against a stand-in source: its routes forth and back, the hidden
// render form, the DVD choice, and runs of the real export job from its quality page to the end
// page (or to the refusals and failures that end it earlier).
#include "src/export/FormCreateVideo.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/audio/AudioConverter.h"
#include "src/export/CreateVideoSource.h"
#include "src/export/FrameQuality.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TempManager.h"
#include "src/presets/wz_Presets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/ExportJob.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/timeline/TimeLineModel.h"
#include "src/tracking/TrackingAPI.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/RunTracking.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "tests/src/export/Mp4TestDevice.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

using testsupport::WaitFor;

// Answers the dialog's message boxes in order (OK once the answers are used up) and keeps their
// texts.
class TBoxAnswers
{
public:
    // The timer ticks every 5 ms in whatever event loop is running, so a box is answered from
    // inside its own modal loop while the code that opened it is still waiting. A test therefore
    // creates this object before the call that may open a box.
    TBoxAnswers()
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    std::deque<int32_t> Answers;
    QStringList Texts;

private:
    // A box can still be visible at the next tick after it was answered. FHandled keeps that tick
    // from noting its text twice and from using up a second answer.
    void Poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || FHandled.contains(w))
                continue;
            // The cast picks message boxes out of the visible windows. The dialog under test, and
            // widgets with no control behind them, give null and are left alone.
            if (auto *form = dynamic_cast<TMessageForm *>(TControl::FromWidget(w))) {
                FHandled.insert(w);
                // A freed window's address may come back for the next one.
                QObject::connect(w, &QObject::destroyed, &FTimer, [this, w] { FHandled.remove(w); });
                // A box without a message label still adds an empty entry, so the size of Texts
                // equals the number of boxes answered.
                Texts << (form->Message ? form->Message->Caption() : QString());
                int32_t answer = IDOK;
                if (!Answers.empty()) {
                    answer = Answers.front();
                    Answers.pop_front();
                }
                form->SetModalResult(answer);
            }
        }
    }
    // FTimer is declared after FHandled and so is destroyed first. Its end cuts both connections
    // before the set that their lambdas use goes away.
    QSet<QWidget *> FHandled;
    QTimer FTimer;
};

// The source the cutting tool or the main window would be: its pages filled with one MP4 preset.
class TTestSource : public TCreateVideoSource
{
public:
    TTestSource(TExportSource &AHost) : Host(AHost) {}
    TExportSource &ExportSource() override { return Host; }
    // Writes straight into the dialog, so Dialog must be set before a page is asked for. The flag
    // and the category are in place before the dialog is told to use its Next button for the
    // presets.
    void ShowPagePresets(int32_t Category, bool) override
    {
        Calls << QStringLiteral("presets %1").arg(Category);
        Dialog->ShowPresets = true;
        Dialog->CategoryIndex = Category;
        Dialog->UseNextForPresets();
    }
    void ShowPageQuality(int32_t Mode) override
    {
        Calls << QStringLiteral("quality %1").arg(Mode);
        if (Dialog->FrameQuality == nullptr) {
            // The frame is made on the first visit with the dialog as owner and parent, and is
            // reused when a route comes back to the page. The presets are loaded again on each
            // visit.
            Dialog->FrameQuality = new TFrameQuality(Dialog);
            Dialog->FrameQuality->SetParent(Dialog->PanelQuality);
        }
        Dialog->FrameQuality->LoadPresets(Device.get(), {320, 180}, 5000, nullptr, false);
        Dialog->ShowPresets = false;
        Dialog->ModeIndex = Mode;
        Dialog->CategoryIndex = 1;
        Dialog->UseNextForPages();
    }
    QString ProposedName(const QString &Extension) override { return QStringLiteral("film") + Extension; }
    QString CloseCaption() override { return Cutting ? QStringLiteral("Back to cutting") : QString(); }
    bool IsCuttingTool() override { return Cutting; }
    void PlayVideoFile(const QString &FileName, TComponent *) override { Played << FileName; }
    // Agrees to each run, so the refusals that the tests see do not come from the source.
    bool PrepareRun(const TOldOutputOptions &, QStringList &, QString &) override { return true; }
    TPoint WorkingSize() override { return Working; }
    void SetWorkingSize(TPoint Size) override { Working = Size; }
    void SetBackupTimer(bool Enabled) override { Backup = Enabled; }
    void RememberWindowState() override {}
    void RestoreWindowState() override {}
    // Hands out a reference: what the dialog writes here lands in Kind, where the route test reads
    // it. InternetExportSource works the same way with Tracker, in both directions.
    QString &ConvBtn() override { return Kind; }
    QString &InternetExportSource() override { return Tracker; }
    int64_t FinalDuration() override { return 5000000; }
    void ExportSaved() override { ++Saved; }

    TExportSource &Host;
    // Set by Open once the dialog is built and not owned here. It is valid while the fixture's
    // Form holds that dialog.
    TFormCreateVideo *Dialog = nullptr;
    std::unique_ptr<wz::TDevicePresets> Device = exporttest::Mp4Device(QStringLiteral("320x180"), 1000000);
    bool Cutting = false;
    // Starts as true, so a false seen while the dialog is up was written by the dialog.
    bool Backup = true;
    TPoint Working{720, 405};
    QString Kind;
    QString Tracker;
    QStringList Calls;
    QStringList Played;
    int32_t Saved = 0;
};

// The members depend on each other in the order they are declared: Host points to Doc and
// TimeLine, Source refers to Host, and Form refers to Source. Destruction runs backwards, so the
// dialog goes first and the folder last. Keep that order when adding a member.
class FormCreateVideoTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The installed callback gives the video items a
    // fixed 16:9 proportion, which is also that of the 320x180 clips.
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }
    FormCreateVideoTest() : Host(&Doc, &TimeLine), Source(Host)
    {
        Doc.StoryBoard = &TimeLine;
        // This names a file inside the temp folder, so the folder has to exist before a run
        // starts. Being under Dir, it is separate for each test.
        Host.FProgramTemp = Dir.file(QStringLiteral("temp/project.tmp"));
        QDir().mkpath(Dir.file(QStringLiteral("temp")));
    }
    // A dialog as the main window opens it: at the format buttons, with Kind's button pressed.
    TFormCreateVideo &Open(TCreateVideoPreset Kind = CRV_NONE, bool Buttons = true)
    {
        // The new dialog is built before the one from an earlier Open is destroyed, and
        // Source.Dialog is set only after that. The source's page methods must therefore not be
        // used until the next line has run.
        Form = std::make_unique<TFormCreateVideo>(nullptr, Source);
        Source.Dialog = Form.get();
        // Both values are set between construction and Show. Showing is left to the test, which
        // may want to prepare more first.
        Form->ButtonsVideoSelect = Buttons;
        Form->CreateVideoPreset = Kind;
        return *Form;
    }
    // Makes a 320x180 clip at 25 frames a second with a sine tone, so 3 seconds give about 75
    // frames and one sound stream. It needs an ffmpeg with libx264. An empty string means that
    // ffmpeg failed, which callers assert on before using the path.
    QString Clip(const QString &Name, int Seconds)
    {
        const QString path = Dir.file(Name);
        const bool ok = testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=320x180:r=25:d=%1").arg(Seconds), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=f=440:d=%1").arg(Seconds),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
             QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
             QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")},
            path);
        return ok ? path : QString();
    }
    // The length and size are stated by the caller and not read from the file, so an item can also
    // be made for a file that does not exist. The missing-files check relies on this.
    void AddClip(const QString &File, int64_t DurationMs)
    {
        auto *video = new TVideoItemFile;
        video->VideoFile = File;
        video->Duration = DurationMs;
        video->CutEnd = DurationMs;
        video->VideoSize = {320, 180};
        video->SetAudioStreamCount(1);
        // Without a transition neighbouring items do not overlap, so the film's length is the
        // plain sum of its items.
        video->Transition.Duration = 0;
        Doc.AddItem(video, true);
    }
    void AddPhoto(const QString &File, int64_t DurationMs)
    {
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = File;
        photo->Duration = DurationMs;
        // The picture has the size of the source's preset, so neither the clip nor the photo needs
        // bands or another proportion.
        photo->PhotoSize = {320, 180};
        photo->OrigSize = {320, 180};
        photo->Transition.Duration = 0;
        Doc.AddItem(photo, true);
    }
    // The HD route up to the progress page, the output given in place of the save dialog.
    void SaveAs(TFormCreateVideo &F, const QString &Output)
    {
        // Output is captured by value because the callback outlives this method. Returning true
        // stands for a user who confirmed the save dialog.
        F.AskOutputFile = [Output](QString &FileName) {
            FileName = Output;
            return true;
        };
        F.Show();
        F.ButtonHDVideo->Click();
        // A failed ASSERT leaves only this helper, and the calling test goes on. That is why
        // callers check the active page again after SaveAs.
        ASSERT_EQ(F.PageControlMain->ActivePage(), F.PageQuality);
        // A refusal is complete when this click returns, its message box included, so the tests
        // look at the result directly afterwards. A TBoxAnswers has to be alive by now if a box is
        // expected.
        F.SpeedButtonNext->Click();
    }

    TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THeadlessRenderHost Host;
    TTestSource Source;
    std::unique_ptr<TFormCreateVideo> Form;
};

// The streams of File: its video's size and length, and whether it has sound.
struct TProbe {
    // The zeros double as the answer for a failed probe, so a missing or broken film fails the
    // size checks of the test.
    int32_t Width = 0;
    int32_t Height = 0;
    double VideoSeconds = 0;
    bool Audio = false;
};
// ffprobe prints plain key=value lines, with codec_type ahead of the other values of its stream.
// The last type seen therefore tells which stream a line belongs to: after codec_type=video, the
// line width=320 sets Width to 320.
TProbe Probe(const QString &File)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_type,width,height,duration"), QStringLiteral("-of"),
             QStringLiteral("default=nw=1"), File});
    TProbe r;
    // This is false on a timeout and also when ffprobe could not be started. Both give the empty
    // result.
    if (!p.waitForFinished(30000))
        return r;
    QString type;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("codec_type"))
            type = value;
        if (type == QLatin1String("audio"))
            r.Audio = true;
        // A sound stream has a duration line as well. Without this skip it could overwrite the
        // length of the video.
        if (type != QLatin1String("video"))
            continue;
        if (key == QLatin1String("width"))
            r.Width = value.toInt();
        else if (key == QLatin1String("height"))
            r.Height = value.toInt();
        else if (key == QLatin1String("duration"))
            r.VideoSeconds = value.toDouble();
    }
    return r;
}

} // namespace

TEST_F(FormCreateVideoTest, EveryRouteLeadsForthAndBack)
{
    using TPage = TsTabSheet *TFormCreateVideo::*;
    using TAct = std::function<void(TFormCreateVideo &)>;
    // One move and what must hold after it: the page shown and whether Back is visible. Pages are
    // pointers to members, so the table can be written before a dialog exists.
    struct TStep {
        TAct Act;
        TPage Page;
        bool Back;
    };
    const TAct next = [](TFormCreateVideo &F) { F.SpeedButtonNext->Click(); };
    const TAct back = [](TFormCreateVideo &F) { F.SpeedButtonBack->Click(); };
    // Wraps a button member into an action that is resolved on the dialog of the moment, since
    // each route gets a new one.
    auto press = [](TsSpeedButton *TFormCreateVideo::*Button) {
        return TAct([Button](TFormCreateVideo &F) { (F.*Button)->Click(); });
    };
    // Does nothing, for a step that checks the page the dialog opens on.
    const TAct none = [](TFormCreateVideo &) {};
    struct TRoute {
        const char *Name;
        TCreateVideoPreset Kind;
        std::vector<TStep> Steps;
    };
    // Steps build on each other: a page is reached through all the steps before it. In "other
    // sites" three moves lead from the buttons through sites and presets to quality, and three
    // presses of Back undo them one page at a time.
    const std::vector<TRoute> routes = {
        {"HD",
         CRV_NONE,
         {{none, &TFormCreateVideo::PageVideoButtons, false},
          {press(&TFormCreateVideo::ButtonHDVideo), &TFormCreateVideo::PageQuality, true},
          {back, &TFormCreateVideo::PageVideoButtons, false}}},
        {"AVI",
         CRV_NONE,
         {{press(&TFormCreateVideo::ButtonAVIVideo), &TFormCreateVideo::PageQuality, true},
          {back, &TFormCreateVideo::PageVideoButtons, false}}},
        {"devices",
         CRV_NONE,
         {{press(&TFormCreateVideo::ButtonVideoDevices), &TFormCreateVideo::PagePresets, true},
          {next, &TFormCreateVideo::PageQuality, true},
          {back, &TFormCreateVideo::PagePresets, true},
          {back, &TFormCreateVideo::PageVideoButtons, false}}},
        {"other formats",
         CRV_NONE,
         {{press(&TFormCreateVideo::ButtonOtherFormats), &TFormCreateVideo::PagePresets, true},
          {next, &TFormCreateVideo::PageQuality, true},
          {back, &TFormCreateVideo::PagePresets, true},
          {back, &TFormCreateVideo::PageVideoButtons, false}}},
        {"YouTube",
         CRV_NONE,
         {{press(&TFormCreateVideo::ButtonSitesVideo), &TFormCreateVideo::PageSitePresets, true},
          {press(&TFormCreateVideo::PanelSiteYoutube), &TFormCreateVideo::PageQuality, true},
          {back, &TFormCreateVideo::PageSitePresets, true},
          {back, &TFormCreateVideo::PageVideoButtons, false}}},
        {"other sites",
         CRV_NONE,
         {{press(&TFormCreateVideo::ButtonSitesVideo), &TFormCreateVideo::PageSitePresets, true},
          {press(&TFormCreateVideo::PanelSiteYou), &TFormCreateVideo::PagePresets, true},
          {next, &TFormCreateVideo::PageQuality, true},
          {back, &TFormCreateVideo::PagePresets, true},
          {back, &TFormCreateVideo::PageSitePresets, true},
          {back, &TFormCreateVideo::PageVideoButtons, false}}},
        // With a kind the route starts at its first page, which has no Back.
        {"HD kind", CRV_HD, {{none, &TFormCreateVideo::PageQuality, false}}},
        {"AVI kind", CRV_AVI, {{none, &TFormCreateVideo::PageQuality, false}}},
        {"devices kind",
         CRV_DEVICES,
         {{none, &TFormCreateVideo::PagePresets, false}, {next, &TFormCreateVideo::PageQuality, true}}},
        {"other kind", CRV_OTHER, {{none, &TFormCreateVideo::PagePresets, false}}},
        {"Internet kind",
         CRV_INTERNET,
         {{none, &TFormCreateVideo::PageSitePresets, false},
          {press(&TFormCreateVideo::PanelSiteYoutube), &TFormCreateVideo::PageQuality, true}}},
    };
    for (const TRoute &route : routes) {
        // A fresh dialog for each route, so no page history carries over. Source is shared by all
        // the routes and keeps what earlier ones wrote.
        TFormCreateVideo &f = Open(route.Kind);
        f.Show();
        int32_t i = 0;
        for (const TStep &step : route.Steps) {
            step.Act(f);
            EXPECT_EQ(f.PageControlMain->ActivePage(), f.*step.Page) << route.Name << " step " << i;
            EXPECT_EQ(f.SpeedButtonBack->Visible(), step.Back) << route.Name << " step " << i;
            ++i;
        }
        // The backup timer is off while the dialog is up and on again after Close. As Source is
        // shared, each route starts from the true that the one before left behind.
        EXPECT_FALSE(Source.Backup) << route.Name;
        f.Close();
        EXPECT_TRUE(Source.Backup) << route.Name;
    }
    // The site button keeps where an Internet export began only until it is reported.
    Source.Tracker = QStringLiteral("MainMenu");
    // CRV_INTERNET opens directly on the site page, so the tracker is read once before and once
    // after a site is chosen.
    TFormCreateVideo &f = Open(CRV_INTERNET);
    f.Show();
    EXPECT_EQ(Source.Tracker, QStringLiteral("MainMenu"));
    f.PanelSiteYoutube->Click();
    EXPECT_TRUE(Source.Tracker.isEmpty());
    EXPECT_EQ(Source.Kind, QStringLiteral("Internet"));
    f.Close();
}

TEST_F(FormCreateVideoTest, TheCuttingToolsRouteClosesOnItsFirstBack)
{
    Source.Cutting = true;
    TFormCreateVideo &f = Open(CRV_NONE, false);
    // Stands in for the cutting tool, which picks the first page itself because this dialog has no
    // format buttons. It comes after Open, which sets Source.Dialog, and before Show.
    Source.ShowPagePresets(0, true);
    f.Show();
    EXPECT_EQ(f.PageControlMain->ActivePage(), f.PagePresets);
    EXPECT_EQ(f.SpeedButtonExit->Caption(), QStringLiteral("Back to cutting"));
    f.SpeedButtonNext->Click();
    EXPECT_EQ(f.PageControlMain->ActivePage(), f.PageQuality);
    // Back from the quality page of a preset of the list goes to the list, then out.
    f.SpeedButtonBack->Click();
    EXPECT_EQ(f.PageControlMain->ActivePage(), f.PagePresets);
    EXPECT_TRUE(f.Visible());
    // The list was the first page and there are no format buttons to return to, so this Back
    // closes the dialog.
    f.SpeedButtonBack->Click();
    EXPECT_FALSE(f.Visible());
}

TEST_F(FormCreateVideoTest, ARightClickInTheCornerShowsTheRenderFormAndDvdHandsOver)
{
    TFormCreateVideo &f = Open();
    f.Show();
    // The render form normally comes with a run. Here it is made by hand so that the corner click
    // has something to show.
    f.RenderForm = std::make_unique<TfrmMain>(nullptr, &f);
    // The handler is called directly with chosen coordinates. Only the right button at 4, 4 shows
    // the form: 5, 4 is one pixel too far, and the left button at 4, 4 does nothing.
    const TMouseEvent &down = f.PanelNavigation->OnMouseDown;
    down(f.PanelNavigation, mbRight, {}, 5, 4);
    EXPECT_FALSE(f.RenderForm->Visible());
    down(f.PanelNavigation, mbLeft, {}, 4, 4);
    EXPECT_FALSE(f.RenderForm->Visible());
    down(f.PanelNavigation, mbRight, {}, 4, 4);
    EXPECT_TRUE(f.RenderForm->Visible());
    // Hidden again, so the DVD part starts with only the dialog on screen.
    f.RenderForm->Hide();

    // DVD is the wizard's: the dialog closes and says so to its caller.
    EXPECT_FALSE(f.DvdRequested);
    f.ButtonDVD->Click();
    EXPECT_TRUE(f.DvdRequested);
    EXPECT_FALSE(f.Visible());
}

TEST_F(FormCreateVideoTest, TheHdRouteSavesTheFilmToTheEndPage)
{
    const QString clip = Clip(QStringLiteral("clip.mp4"), 3);
    ASSERT_FALSE(clip.isEmpty());
    QImage photo(320, 180, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString photoFile = Dir.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(photoFile));
    AddClip(clip, 3000);
    // The photo's 2000 ms follow the clip's 3000 ms, which makes the 5.0 seconds checked in the
    // saved film. The photo has no sound of its own, so the tone comes from the clip.
    AddPhoto(photoFile, 2000);

    // Must exist before the run: the message at the end is modal, and without an answer the wait
    // for the end page would run out.
    TBoxAnswers boxes;
    TFormCreateVideo &f = Open();
    const QString output = Dir.file(QStringLiteral("film.mp4"));
    SaveAs(f, output);
    ASSERT_EQ(f.PageControlMain->ActivePage(), f.PageProgress);
    EXPECT_TRUE(f.SpeedButtonPause->Visible());
    EXPECT_FALSE(f.SpeedButtonBack->Visible());
    ASSERT_TRUE(f.RenderForm);

    // Pause twice: what the first press paused (the sound pass, under way), the second resumes.
    ASSERT_TRUE(f.RenderForm->FAudioConverter && f.RenderForm->FAudioConverter->Working());
    // Tag holds the state of the button, 1 for paused and 0 for running. The caption, the
    // converter and the video timer have to change together with it.
    f.SpeedButtonPause->Click();
    EXPECT_EQ(f.SpeedButtonPause->Tag(), 1);
    EXPECT_EQ(f.SpeedButtonPause->Caption(), CAPTION_BUTTON_CONVERT_RESUME);
    EXPECT_TRUE(f.RenderForm->FAudioConverter->Paused());
    EXPECT_FALSE(f.TimerVideo->Enabled());
    // A paused run stays where it is.
    const int32_t audio = f.GaugeAudio->Progress();
    // The condition is never true, so this just runs the event loop for 300 ms. A converter that
    // had not really paused would get time to move the gauge.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(f.GaugeAudio->Progress(), audio);
    EXPECT_NE(f.PageControlMain->ActivePage(), f.PageEndConvert);
    f.SpeedButtonPause->Click();
    EXPECT_EQ(f.SpeedButtonPause->Tag(), 0);
    EXPECT_FALSE(f.RenderForm->FAudioConverter->Paused());
    EXPECT_TRUE(f.TimerVideo->Enabled());

    // Allows two minutes for the render. On failure the texts of the boxes are printed, as they
    // may name the reason.
    ASSERT_TRUE(WaitFor([&] { return f.PageControlMain->ActivePage() == f.PageEndConvert; }, 120000))
        << boxes.Texts.join(QLatin1Char('|')).toStdString();
    // Comparing the whole list also proves that no other box came up during the run.
    EXPECT_EQ(boxes.Texts, QStringList{MSG_END_CONVERT});
    EXPECT_EQ(Source.Saved, 1);
    EXPECT_FALSE(f.SpeedButtonPause->Visible());
    EXPECT_EQ(f.GaugeVideo->Progress(), 100);
    EXPECT_EQ(TFormCreateVideo::StageIcon(f.ImageVideo), TFormCreateVideo::siDone);
    // The length is checked with a tolerance of 0.041 seconds, just over one frame at 25 a second
    // (0.04).
    const TProbe probe = Probe(output);
    EXPECT_EQ(probe.Width, 320);
    EXPECT_EQ(probe.Height, 180);
    EXPECT_TRUE(probe.Audio);
    // The clip and the photo, within a frame.
    EXPECT_NEAR(probe.VideoSeconds, 5.0, 0.041);

    // The dialog leaves playing to its source, which only records the path here, so no player is
    // started.
    f.ButtonOpenFilePlayer->Click();
    EXPECT_EQ(Source.Played, QStringList{output});
    f.Close();
    EXPECT_EQ(f.ModalResult(), mrOk);
}

// The picture of the film in the making stands in the middle of the progress page's preview, with
// the black bands of another proportion shared on both sides.
TEST_F(FormCreateVideoTest, TheProgressPreviewIsCentred)
{
    TFormCreateVideo &f = Open();
    f.Show();
    TImage32 &view = *f.ImageDefault;
    // Without an alignment the view keeps the bounds given next, whatever the layout of its page.
    view.SetAlign(alNone);
    view.SetBounds(0, 0, 640, 300);
    view.Bitmap().SetSize(400, 300); // 4:3 in a wider view
    // The picture's height of 300 fills the view exactly, so it is drawn at its own size. Of the
    // 640 pixels of width 240 are left over, 120 on each side, with one pixel allowed for
    // rounding.
    const TRect r = view.GetBitmapRect();
    EXPECT_EQ(r.Width(), 400);
    EXPECT_NEAR(r.Left, (640 - 400) / 2, 1);
    EXPECT_EQ(r.Top, 0);
}

// The stop question holds the run while it is up: a Yes given after the film could have ended stops
// it all the same, and a No lets it go on from where it was.
TEST_F(FormCreateVideoTest, TheStopQuestionHoldsTheRunAndItsYesLeavesNoFilm)
{
    const QString clip = Clip(QStringLiteral("clip.mp4"), 3);
    ASSERT_FALSE(clip.isEmpty());
    AddClip(clip, 3000);
    TFormCreateVideo &f = Open();
    const QString output = Dir.file(QStringLiteral("film.mp4"));
    SaveAs(f, output);
    ASSERT_EQ(f.PageControlMain->ActivePage(), f.PageProgress);
    ASSERT_TRUE(f.RenderForm && f.RenderForm->FAudioConverter && f.RenderForm->FAudioConverter->Working());
    // Read while the question is up and after a No. After the Yes it is left alone, because
    // stopping the run may take the converter with it.
    TAudioConverter &sound = *f.RenderForm->FAudioConverter;

    struct Step {
        TModalResult Answer;
        bool Closes;
    };
    // The No has to come first, as the Yes ends the run that both questions are about.
    for (const Step step : {Step{mrNo, false}, Step{mrYes, true}}) {
        bool heldWhileAsked = false;
        // The lambda runs while the question is on screen, the only time at which the hold can be
        // seen. Close returns once the question is answered.
        testsupport::TFormAnswer<TMessageForm> asked([&](TMessageForm &M) {
            heldWhileAsked = sound.Paused();
            M.SetModalResult(step.Answer);
        });
        f.Close();
        EXPECT_EQ(asked.Shown, 1);
        EXPECT_TRUE(heldWhileAsked) << step.Answer;
        EXPECT_EQ(f.Visible(), !step.Closes);
        if (!step.Closes) {
            // After a No the run goes on by itself, with no press of the pause button, so the
            // button must not be left in its paused state.
            EXPECT_FALSE(sound.Paused());
            EXPECT_EQ(f.SpeedButtonPause->Tag(), 0);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(output));
    // The wide mask and the hidden files also catch a partial film kept under a name made from the
    // output's.
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral("*film*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(FormCreateVideoTest, RefusalsAndFailuresEndTheRunWithoutTheEndPage)
{
    const QString clip = Clip(QStringLiteral("clip.mp4"), 1);
    ASSERT_FALSE(clip.isEmpty());

    // An output named as an input is refused: the quality page stays and the clip is untouched.
    {
        AddClip(clip, 1000);
        // Read inside a lambda so that the file is closed again before the run. If it could not be
        // read, the comparison with the real bytes at the end fails.
        const QByteArray before = [&] {
            QFile file(clip);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        TBoxAnswers boxes;
        TFormCreateVideo &f = Open();
        // The same file in another spelling: a plain comparison of the two path strings would miss
        // it.
        SaveAs(f, Dir.file(QStringLiteral("./clip.mp4")));
        EXPECT_EQ(f.PageControlMain->ActivePage(), f.PageQuality);
        EXPECT_FALSE(f.RenderForm);
        ASSERT_EQ(boxes.Texts.size(), 1);
        EXPECT_TRUE(f.Visible());
        f.Close();
        QFile file(clip);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }

    // Six missing files: five named, nothing written, the dialog closed on its quality page.
    {
        // The document still holds the good clip of the block above, so seven items go in and six
        // are missing. The box names gone0 to gone4 and leaves out gone5.
        for (int i = 0; i < 6; ++i)
            AddClip(Dir.file(QStringLiteral("gone%1.mp4").arg(i)), 1000);
        TBoxAnswers boxes;
        TFormCreateVideo &f = Open();
        const QString output = Dir.file(QStringLiteral("missing.mp4"));
        SaveAs(f, output);
        ASSERT_EQ(boxes.Texts.size(), 1);
        EXPECT_TRUE(boxes.Texts[0].startsWith(MSG_CONV_NOT_FOUND_FILES));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(boxes.Texts[0].contains(QStringLiteral("gone%1.mp4").arg(i)), i < 5) << i;
        EXPECT_EQ(f.PageControlMain->ActivePage(), f.PageQuality);
        // Unlike the refused output name above, after which the dialog stays open for another try,
        // missing files close it.
        EXPECT_FALSE(f.Visible());
        EXPECT_FALSE(QFile::exists(output));
        // The check comes before any render form is made, so no job was started.
        EXPECT_FALSE(f.RenderForm);
    }
}

TEST_F(FormCreateVideoTest, ARenderFailureShowsNoEndPageAndReportsNothing)
{
    const QString clip = Clip(QStringLiteral("clip.mp4"), 1);
    ASSERT_FALSE(clip.isEmpty());
    AddClip(clip, 1000);
    // The usage events go to a log of this run only.
    const QString logs = Dir.file(QStringLiteral("logs/"));
    // Started before the dialog opens, so that events from the whole run go to this folder.
    testsupport::RunTracking tracking(logs);
    ASSERT_TRUE(tracking.Started());

    TBoxAnswers boxes;
    TFormCreateVideo &f = Open();
    // A folder that is not there: the job cannot write its output.
    const QString output = Dir.file(QStringLiteral("no such folder/film.mp4"));
    SaveAs(f, output);
    // Here the run gets past the quality page and fails later, so the test waits for the dialog to
    // close itself.
    ASSERT_TRUE(WaitFor([&] { return !f.Visible(); }, 60000));
    EXPECT_NE(f.PageControlMain->ActivePage(), f.PageEndConvert);
    EXPECT_EQ(Source.Saved, 0);
    EXPECT_FALSE(boxes.Texts.contains(MSG_END_CONVERT));
    EXPECT_FALSE(boxes.Texts.isEmpty());
    EXPECT_FALSE(QFile::exists(output));
    // Tracking is ended before its files are read below.
    ASSERT_TRUE(tracking.FinalSDK());
    QString log;
    for (const QString &name : QDir(logs).entryList(QDir::Files)) {
        QFile file(logs + name);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            // The logs are read as UTF-16. The array's size counts bytes while fromUtf16 wants
            // 16-bit units, hence the half.
            log +=
                QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        }
    }
    EXPECT_FALSE(log.contains(QStringLiteral("SaveVideo"))) << log.toStdString();
}
