// The save-video commands in the variant of the older create-video dialog: each opens the dialog at
// its kind, the main window fills its pages from the shipped catalogue, the DVD choice reaches the
// wizard's DVD mode, the HD route saves the project to the end page with its slide items rendered
// by the picture-to-video converter, and an item whose layer picture cannot be written stops it.
#include "src/export/FormCreateVideo.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/export/CreateVideoSource.h"
#include "src/export/FrameQuality.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizard.h"
#include "src/foundation/ExportDialogVariant.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/MainFormRenderHost.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/start/FormCustomRatio.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/CreateVideoSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <functional>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TModalAnswers;

namespace
{

using testsupport::TForgetBackups;
using testsupport::WaitFor;

// The variant of the older dialog for one test. Without its catalogue the pages fall back to bare
// defaults (no 720-line size, no audio frequency), which reads as a dialog fault.
struct TOlderDialog {
    // This initializer runs before the constructor body, so it holds the variant in force before
    // the test. The destructor puts that value back even when a test has changed the variant again
    // in between.
    QString Saved = ExportDialogVariant;
    TOlderDialog()
    {
        // A constructor cannot hold an ASSERT, so a missing catalogue is recorded as a failure and
        // the test still goes on.
        EXPECT_TRUE(QFileInfo::exists(testsupport::BinDir() + QStringLiteral("/Presets/Presets.dat")))
            << "the build writes the older catalogue (target qv_older_presets_data)";
        ExportDialogVariant = QStringLiteral("expdialog=1");
    }
    ~TOlderDialog() { ExportDialogVariant = Saved; }
};

using testsupport::AddClips;
using testsupport::Slides;

// Drives the open dialog from the event loop: Step runs at each tick while it shows and returns
// true once it is done with it; a dialog still open after TimeoutMs is closed.
class TDialogDriver
{
public:
    // Create the driver before the command that opens the dialog. The tests read their results
    // right after the click, by which time the dialog has come and gone, so the dialog can be
    // handled only from this timer.
    TDialogDriver(std::function<bool(TFormCreateVideo &)> AStep, int TimeoutMs) : FStep(std::move(AStep))
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this, TimeoutMs] { Tick(TimeoutMs); });
        FTimer.start();
        // Started here so that the clock is valid from the beginning. Tick restarts it for a new
        // dialog, so the limit counts from the dialog's first appearance and not from the driver's
        // creation.
        FClock.start();
    }
    // Set when the driver itself had to close the dialog. It stays false if no dialog showed at
    // all, so tests also check Opened or something their step records.
    bool TimedOut = false;
    int32_t Opened = 0;

private:
    // Handles one dialog in order: find it, note it if it is new, run the step, then check the
    // time limit. Without a visible dialog the tick does nothing.
    void Tick(int TimeoutMs)
    {
        TFormCreateVideo *dialog = OpenCreateVideoForm();
        if (!dialog || !dialog->Visible())
            return;
        QWidget *window = dialog->Widget();
        // The mark sits on the window as a dynamic property and goes away with it. A later dialog
        // therefore starts unmarked and is counted again, while further ticks on the same window
        // are not counted.
        if (!window->property("driven").toBool()) {
            window->setProperty("driven", true);
            ++Opened;
            // A new dialog needs its own run of the step, even if the step had finished with an
            // earlier one.
            FDone = false;
            FClock.restart();
        }
        // FDone changes only after the step returns, so FBusy is what keeps the step from being
        // entered a second time if a click inside it serves the event loop.
        if (!FDone && !FBusy) {
            FBusy = true;
            FDone = FStep(*dialog);
            FBusy = false;
        }
        // The step has had its turn in this same tick, so one that finishes just at the limit does
        // not count as timed out. With 20000, a step still returning false after 20 seconds gets
        // the dialog cancelled.
        if (!FDone && FClock.elapsed() > TimeoutMs) {
            TimedOut = true;
            FDone = true;
            dialog->SetModalResult(mrCancel);
        }
    }
    std::function<bool(TFormCreateVideo &)> FStep;
    bool FDone = false;
    bool FBusy = false;
    QTimer FTimer;
    QElapsedTimer FClock;
};

// Makes a 320x180 test picture at 25 frames a second with a 440 Hz tone, both Seconds long. If
// ffmpeg fails the result is an empty string, which callers have to check before adding the clip.
QString MakeClip(const testsupport::TempDir &Dir, const QString &Name, int Seconds)
{
    const QString path = Dir.file(Name);
    return testsupport::RunFfmpeg(
               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=s=320x180:r=25:d=%1").arg(Seconds), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=f=440:d=%1").arg(Seconds),
                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")},
               path)
               ? path
               : QString();
}

// A layer document of one W x H page filled with Colour: a slide item's picture.
QString PageDocument(int W, int H, uint32_t Colour)
{
    // The view needs no window of its own here: it is built without a parent, given a size and a
    // fill, written out as text and dropped at the end of the function.
    TVyqProjectView control(nullptr);
    TVyqView *view = control.View();
    view->Format()->SetSize({float(W), float(H)});
    view->Empty();
    // Neither the item nor the cast is checked, so the document must have a TVyqPage at index 0 by
    // now.
    dynamic_cast<TVyqPage *>(view->Pages()->Items(0))->Fill()->SetSolid(Colour);
    QString text;
    EXPECT_TRUE(view->SaveToString(text));
    return text;
}

// One value of a file by ffprobe ("format=duration", "stream=codec_type" ...), lines joined by "|".
QString Probe(const QString &File, const QString &Entries, const QString &Stream = QString())
{
    // Any failure of ffprobe shows up as an empty string, which turns into 0 where a caller reads
    // a number from it.
    QStringList args{QStringLiteral("-v"), QStringLiteral("error")};
    if (!Stream.isEmpty())
        args << QStringLiteral("-select_streams") << Stream;
    // The csv writer with p=0 leaves out the section name, so the lines hold bare values: a film
    // with picture and sound gives "video" and "audio" on two lines.
    args << QStringLiteral("-show_entries") << Entries << QStringLiteral("-of") << QStringLiteral("csv=p=0")
         << File;
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), args);
    // False both when ffprobe could not be started and when it is still running after 30 seconds.
    if (!probe.waitForFinished(30000))
        return QString();
    // Trimming comes before the replacement, otherwise the newline at the end of the output would
    // become a stray "|".
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().replace(QLatin1Char('\n'), u'|');
}

// A 3 s clip with a tone, a 2 s slide item of one colour and a 2 s photo, without transitions.
TVideoItemSlide *SlideProject(TMainForm &F, const testsupport::TempDir &Dir, uint32_t SlideColour)
{
    // Failures in this helper are EXPECTs, because it returns a value and ASSERT works only in
    // functions returning void. Building goes on after one, so callers check the slide count or
    // the outcome themselves.
    const QString clip = MakeClip(Dir, QStringLiteral("clip.mp4"), 3);
    EXPECT_FALSE(clip.isEmpty());
    QImage photo(320, 180, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString photoFile = Dir.file(QStringLiteral("photo.png"));
    EXPECT_TRUE(photo.save(photoFile));
    AddClips(F, {clip, photoFile});
    // The pointer is handed to the project editor and also returned, so the caller can reach the
    // item's folder. Nobody in these tests deletes it.
    auto *slide = new TVideoItemSlide;
    slide->Duration = 2000;
    // The page is 16:9 like the 320x180 clip and photo, so the slide's colour can fill the film's
    // frame without bars.
    slide->LayersData = PageDocument(1280, 720, SlideColour);
    // Index 1 puts the slide between the clip and the photo. The film then runs clip 0 to 3 s,
    // slide 3 to 5 s, photo 5 to 7 s, and the tests rely on these spans and on the slide being the
    // second item.
    F.ProjectEditor()->AddItem(slide, true, 1);
    TFrameList &frames = *F.TimeLineControl()->Model()->FrameList();
    for (int32_t i = 0; i < frames.Count(); ++i) {
        TVideoItem *item = frames.GetFrame(i)->DataPointer();
        if (item->TypeItem == 2) {
            // The length is kept both in the project item and in its timeline frame, so both are
            // set to the same 2000 ms.
            item->Duration = 2000;
            frames.GetFrame(i)->SetDuration(2000);
        }
        // Without transitions the items stand end to end, 3000 + 2000 + 2000 = 7000 ms, which the
        // check of the film's length counts on.
        item->Transition.Duration = 0;
        frames.GetFrame(i)->SetEffectDuration(0);
    }
    F.ProjectEditor()->GetProjectDuration();
    return slide;
}

} // namespace

TEST_F(MainWindowTest, InTheOlderVariantEachSaveCommandOpensTheDialogAtItsKind)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TOlderDialog older;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    const QString clip = MakeClip(dir, QStringLiteral("clip.mp4"), 1);
    ASSERT_FALSE(clip.isEmpty());
    AddClips(f, {clip});

    using TPage = TsTabSheet *TFormCreateVideo::*;
    // One save command and what it must lead to. Page is a pointer to member, so a row can name a
    // tab before any dialog exists. ConvBtn is the kind the driver must hold while the dialog is
    // open, empty for the general button.
    struct TRow {
        const char *Name;
        std::function<void()> Run;
        TPage Page;
        const char *ConvBtn;
    };
    const TRow rows[] = {
        {"button", [&] { FindNamed<TSpeedButton>(f, "ButtonConvert")->Click(); },
         &TFormCreateVideo::PageVideoButtons, ""},
        {"AVI", [&] { f.MenuBar().Item("MenuItemFileCreateAvi")->Click(); }, &TFormCreateVideo::PageQuality,
         "AVI"},
        {"HD", [&] { f.MenuBar().Item("MenuItemFileCreateHD")->Click(); }, &TFormCreateVideo::PageQuality,
         "HD"},
        {"devices", [&] { f.MenuBar().Item("MenuItemFileCreateDevice")->Click(); },
         &TFormCreateVideo::PagePresets, "Device"},
        {"Internet", [&] { f.MenuBar().Item("MenuItemFileCreateInternet")->Click(); },
         &TFormCreateVideo::PageSitePresets, "Internet"},
        {"other formats", [&] { f.MenuBar().Item("MenuItemFileCreateFormats")->Click(); },
         &TFormCreateVideo::PagePresets, "Other"},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        // Cleared so that a kind left by the row before cannot satisfy this one. The last row's
        // kind would otherwise also be there if a command failed to set its own.
        f.SaveVideoDriver().ConvBtn.clear();
        TPage shown = nullptr;
        QString convBtn;
        QString sizeText;
        // This flag and the next start at the failing value, so a step that never ran cannot pass
        // the checks after the command.
        bool backupDuring = true;
        bool hostAnswers = false;
        TModalAnswers answers;
        TDialogDriver driver(
            [&](TFormCreateVideo &d) {
                // Remembers which member the active page is and not the page's address, since the
                // comparison with the row happens after the dialog has gone. If none of the four
                // is active, shown stays null and the check fails.
                for (TPage page : {&TFormCreateVideo::PagePresets, &TFormCreateVideo::PageQuality,
                                   &TFormCreateVideo::PageSitePresets, &TFormCreateVideo::PageVideoButtons})
                    if (d.PageControlMain->ActivePage() == d.*page)
                        shown = page;
                convBtn = f.SaveVideoDriver().ConvBtn;
                // The project backup timer has to rest while the dialog is open. It is read here
                // for that reason, and once more after the command, when it must be running again.
                backupDuring = FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled();
                // The render host answers for the open dialog: its gauges are the dialog's.
                TMainFormRenderHost host(f);
                // 42 is written through the host, then read from the dialog's own gauge and back
                // through the host, so both ways must reach the same control. The gauge is set
                // back to 0 afterwards.
                host.SetGauge(egDialogAudio, 42);
                hostAnswers = host.CreateVideoOpen() && d.GaugeAudio->Progress() == 42 &&
                              host.Gauge(egDialogAudio) == 42;
                d.GaugeAudio->SetProgress(0);
                // The quality part may be absent, depending on the page. The text then stays
                // empty, which matters only to the HD row.
                if (d.FrameQuality)
                    sizeText = d.FrameQuality->EditFrameSize->Text();
                d.SpeedButtonExit->Click();
                return true;
            },
            20000);
        // Returns once the dialog has closed, so the values the step stored are complete for the
        // checks below.
        row.Run();
        EXPECT_EQ(driver.Opened, 1);
        EXPECT_FALSE(driver.TimedOut);
        EXPECT_EQ(shown, row.Page);
        EXPECT_EQ(convBtn, QLatin1String(row.ConvBtn));
        EXPECT_FALSE(backupDuring);
        EXPECT_TRUE(hostAnswers);
        EXPECT_TRUE(FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled());
        // The HD page starts at the 720-line size of the shipped catalogue.
        if (std::string(row.Name) == "HD") {
            EXPECT_EQ(sizeText, QStringLiteral("1280x720"));
        }
        EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(u'|').toStdString();
        EXPECT_EQ(OpenCreateVideoForm(), nullptr);
        EXPECT_EQ(OpenVideoWizard(), nullptr);
        EXPECT_FALSE(TMainFormRenderHost(f).CreateVideoOpen());
    }
}

// The older dialog's HD page takes the frame the preview shows: a clip turned a quarter first on the
// storyboard stands in a 16:9 film, as in the preview, instead of making the film upright.
TEST_F(MainWindowTest, TheOlderDialogsHdPageKeepsThePreviewsFrameForATurnedClip)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TOlderDialog older;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    const QString clip = MakeClip(dir, QStringLiteral("clip.mp4"), 1);
    ASSERT_FALSE(clip.isEmpty());
    AddClips(f, {clip});
    // The clip is 320x180, so a quarter turn makes its own shape 180x320. A film size taken from
    // the clip alone would be upright, and the expected 1280x720 tells the two apart.
    f.TimeLineControl()->Model()->FrameList()->GetFrame(0)->DataPointer()->SetAngleRotate(90);

    QString sizeText;
    TDialogDriver driver(
        [&](TFormCreateVideo &d) {
            if (d.FrameQuality)
                sizeText = d.FrameQuality->EditFrameSize->Text();
            d.SpeedButtonExit->Click();
            return true;
        },
        20000);
    f.MenuBar().Item("MenuItemFileCreateHD")->Click();
    EXPECT_EQ(driver.Opened, 1);
    EXPECT_EQ(sizeText, QStringLiteral("1280x720"));
}

// The HD page starts on the 720-line size of the project's shape and offers sizes up to Full HD:
// a 1080p clip can be saved at its own size, a 7:3 project keeps its shape.
TEST_F(MainWindowTest, TheOlderDialogsHdPageOffersFullHdAndKeepsTheProjectsShape)
{
    testsupport::TempDir dir;
    const QString clip = dir.file(QStringLiteral("full-hd.mp4"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=1920x1080:r=25:d=1"),
                                        QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                        QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       clip));
    struct Case {
        TPoint Ratio; // {0, 0}: the clip's own
        QString Start;
        TPoint Largest;
    };
    // For 7:3 the 720-line size is 720 * 7 / 3 = 1680 wide. At the full 1920 the height would be
    // 1920 * 3 / 7 = 822.9, and the expected 824 is the nearest multiple of eight.
    for (const Case &c : {Case{{0, 0}, QStringLiteral("1280x720"), {1920, 1080}},
                          Case{{7, 3}, QStringLiteral("1680x720"), {1920, 824}}}) {
        SCOPED_TRACE(c.Start.toStdString());
        TForgetBackups forget;
        TOlderDialog older;
        TMainForm &f = Make();
        f.FormShow(nullptr);
        AddClips(f, {clip});
        if (c.Ratio.X > 0) {
            // Has to exist before the ratio command runs, because it answers the form which that
            // command opens: it enters the ratio and presses the save button.
            testsupport::TFormAnswer<TFormCustomRatio> ok([&](TFormCustomRatio &D) {
                D.SetValues(c.Ratio);
                D.ButtonSaveClick(D.ButtonSave);
            });
            MI_RatioXxYClick(f, nullptr);
            ASSERT_EQ(f.ProjectEditor()->Ratio(), c.Ratio);
        }
        QString start;
        // Copied out of the dialog, because the checks run after it has closed.
        std::vector<TPoint> sizes;
        TDialogDriver driver(
            [&](TFormCreateVideo &d) {
                if (d.FrameQuality) {
                    start = d.FrameQuality->EditFrameSize->Text();
                    sizes = d.FrameQuality->FFrameSizes;
                }
                d.SpeedButtonExit->Click();
                return true;
            },
            20000);
        f.MenuBar().Item("MenuItemFileCreateHD")->Click();
        ASSERT_EQ(driver.Opened, 1);
        EXPECT_EQ(start, c.Start);
        ASSERT_FALSE(sizes.empty());
        // Every size has the project's shape, up to the largest that fits Full HD.
        for (const TPoint &size : sizes) {
            if (c.Ratio.X > 0) {
                // Dividing the difference by Ratio.Y gives the error in pixels of width, so the
                // limit allows 8 pixels. For 1920x824 at 7:3 it is |1920 * 3 - 824 * 7| = 8
                // against a limit of 24. The clip's own shape has no ratio here and skips this
                // check.
                EXPECT_LE(std::abs(size.X * c.Ratio.Y - size.Y * c.Ratio.X), 8 * c.Ratio.Y)
                    << size.X << "x" << size.Y;
            }
        }
        // Also holds the list to its order, with the largest size last.
        EXPECT_EQ(sizes.back(), c.Largest);
    }
}

TEST_F(MainWindowTest, TheOlderDialogsDvdChoiceOpensTheWizardsDvdMode)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TOlderDialog older;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    const QString clip = MakeClip(dir, QStringLiteral("clip.mp4"), 1);
    ASSERT_FALSE(clip.isEmpty());
    AddClips(f, {clip});

    for (const char *how : {"button", "item"}) {
        SCOPED_TRACE(how);
        // -1 means no wizard has been seen. Once the mode is stored, the same value stops the
        // closer from handling the wizard again on its next ticks.
        int32_t wizardMode = -1;
        int32_t wizards = 0;
        QTimer closer;
        // The wizard, like the dialog, is open while the click below is still running, so a timer
        // has to note its mode and close it.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (TFormVideoWizard *w = OpenVideoWizard(); w && w->Visible() && wizardMode < 0) {
                ++wizards;
                wizardMode = w->VideoWizardParams.Mode;
                w->CloseWizard(vwrClosed);
            }
        });
        closer.start(20);
        TDialogDriver driver(
            [&](TFormCreateVideo &d) {
                // The wizard comes only once the dialog has gone.
                EXPECT_EQ(OpenVideoWizard(), nullptr);
                // Leaves the dialog for the wizard. The step reports that it is done, so it is not
                // run again on a dialog that is closing.
                d.ButtonDVD->Click();
                return true;
            },
            20000);
        if (std::string(how) == "button")
            FindNamed<TSpeedButton>(f, "ButtonConvert")->Click();
        else
            f.MenuBar().Item("MenuItemFileCreateDVD")->Click();
        // The menu item goes straight to the wizard, so on that route the driver must not have met
        // a dialog.
        EXPECT_EQ(driver.Opened, std::string(how) == "button" ? 1 : 0);
        EXPECT_EQ(wizards, 1);
        EXPECT_EQ(wizardMode, 4);
    }
}

// What the screen holds of the wizard: the picture its window last put out, at its size. A window
// that never put out a picture has none.
QImage DvdWizardOnScreen(QWidget *Window)
{
    // Reads the pixels from the window system. QWidget::grab would draw the widget afresh and so
    // show a page even if nothing had reached the screen.
    QScreen *screen = Window->screen();
    return screen ? screen->grabWindow(Window->winId()).toImage() : QImage();
}

int32_t DvdWizardColours(const QImage &Picture)
{
    // Looks at every fourth pixel in both directions. A window of one flat colour gives 1 and an
    // empty picture gives 0.
    QSet<QRgb> colours;
    for (int y = 0; y < Picture.height(); y += 4)
        for (int x = 0; x < Picture.width(); x += 4)
            colours.insert(Picture.pixel(x, y));
    return int32_t(colours.size());
}

// The share of the window's own drawing that the screen shows as drawn; 0 without a picture.
double DvdWizardSharePainted(const QImage &OnScreen, const QImage &Drawn)
{
    // Both pictures go to the same format without transparency, so that equal colours compare as
    // equal pixel values.
    const QImage a = OnScreen.convertToFormat(QImage::Format_RGB32);
    const QImage b = Drawn.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    // A picture much smaller than the drawing counts as not shown. For a drawing of 800x600 the
    // screen's picture must be at least 720x540; the comparison then covers the part both have,
    // from the top left corner.
    if (w <= 0 || h <= 0 || w < b.width() * 9 / 10 || h < b.height() * 9 / 10)
        return 0;
    int64_t same = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            same += a.pixel(x, y) == b.pixel(x, y);
    return double(same) / (double(w) * h);
}

// The wizard opened on its DVD page, from the older dialog's DVD button, from the DVD item with the
// older dialog's variant and with the wizard's own: it stands on the screen at its size, and the
// screen shows its page, not nothing.
TEST_F(MainWindowTest, TheWizardOpenedOnItsDvdPageIsOnTheScreenAndPainted)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TOlderDialog older;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    const QString clip = MakeClip(dir, QStringLiteral("clip.mp4"), 1);
    ASSERT_FALSE(clip.isEmpty());
    AddClips(f, {clip});

    const struct {
        const char *Route;
        const char *Variant;
        bool Button;
    } routes[] = {{"the older dialog's DVD button", "expdialog=1", true},
                  {"the DVD item with the older dialog", "expdialog=1", false},
                  {"the DVD item with the wizard", "expdialog=2", false}};
    for (const auto &r : routes) {
        SCOPED_TRACE(r.Route);
        // Replaces the variant that the older object set. That object still restores the value
        // from before the test, because it saved it first.
        ExportDialogVariant = QString::fromLatin1(r.Variant);
        bool seen = false, onDvdPage = false, shownWhole = false;
        double sameAsDrawn = 0;
        QRect where, screenArea;
        QImage picture;
        QElapsedTimer since;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            TFormVideoWizard *w = OpenVideoWizard();
            if (!w || !w->Visible() || seen)
                return;
            // The time starts at the first sight of the wizard, so what the dialog took before it
            // does not use up the 10 seconds.
            if (!since.isValid())
                since.start();
            QWidget *window = w->Widget();
            onDvdPage = w->ButtonMode4->Down() && w->PageControlModes->ActivePage() == w->PageModeDVD;
            picture = DvdWizardOnScreen(window);
            // Painted once the screen shows the page as the window draws it.
            sameAsDrawn = DvdWizardSharePainted(picture, window->grab().toImage());
            // Waits for both the right page and 98 percent of equal pixels. After 10 seconds it
            // goes on with what it has, so a wizard that is not painted is closed and reported by
            // the checks instead of holding up the test.
            if ((!onDvdPage || sameAsDrawn < 0.98) && since.elapsed() < 10000)
                return;
            seen = true;
            // The window's state, place and screen are read before CloseWizard, as they describe
            // the wizard while it is open.
            shownWhole = window->isVisible() && !window->isMinimized() && window->windowOpacity() > 0.5;
            where = window->frameGeometry();
            screenArea = window->screen() ? window->screen()->geometry() : QRect();
            w->CloseWizard(vwrClosed);
        });
        watcher.start(20);
        TDialogDriver driver(
            [&](TFormCreateVideo &d) {
                d.ButtonDVD->Click();
                return true;
            },
            20000);
        if (r.Button)
            FindNamed<TSpeedButton>(f, "ButtonConvert")->Click();
        else
            f.MenuBar().Item("MenuItemFileCreateDVD")->Click();
        ASSERT_TRUE(seen);
        EXPECT_EQ(driver.Opened, r.Button ? 1 : 0);
        EXPECT_TRUE(onDvdPage);
        EXPECT_TRUE(shownWhole);
        // A window wider than the screen stands out of it at most a little on each side.
        const QRect shown = screenArea.intersected(where);
        // Compares areas: a window 1000 wide that stands out by 50 on each side still shows 900 of
        // 1000, just enough. The products are taken in 64 bits so they cannot overflow.
        EXPECT_GE(int64_t(shown.width()) * shown.height(), int64_t(where.width()) * where.height() * 9 / 10)
            << where.x() << "," << where.y() << " " << where.width() << "x" << where.height();
        EXPECT_GE(where.width(), 400);
        EXPECT_GE(where.height(), 300);
        EXPECT_GE(picture.width(), 400);
        // Needed beside the share of equal pixels: a window that draws itself blank and is shown
        // blank would match completely.
        EXPECT_GE(DvdWizardColours(picture), 8) << "the screen shows nothing of the wizard";
        EXPECT_GE(sameAsDrawn, 0.98) << "the screen does not show the wizard's page";
    }
}

TEST_F(MainWindowTest, TheOlderDialogSavesTheProjectThroughTheHdRoute)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TOlderDialog older;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    const QString clip = MakeClip(dir, QStringLiteral("clip.mp4"), 3);
    ASSERT_FALSE(clip.isEmpty());
    QImage photo(320, 180, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString photoFile = dir.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(photoFile));
    AddClips(f, {clip, photoFile});

    const QString output = dir.file(QStringLiteral("film.mp4"));
    TModalAnswers answers;
    // Queued before the command, as the answer for the file dialog that asks where to save.
    answers.File(output);
    bool ended = false;
    QString outputSize;
    TDialogDriver driver(
        [&](TFormCreateVideo &d) {
            // The step is called again at later ticks and tells by the page how far the dialog is.
            // The test on RenderForm keeps Next from being pressed again once rendering has begun.
            if (d.PageControlMain->ActivePage() == d.PageQuality && !d.RenderForm) {
                outputSize = d.FrameQuality->EditFrameSize->Text();
                d.SpeedButtonNext->Click();
                return false;
            }
            if (d.PageControlMain->ActivePage() != d.PageEndConvert)
                return false;
            ended = true;
            d.SpeedButtonExit->Click();
            return true;
        },
        300000);
    f.MenuBar().Item("MenuItemFileCreateHD")->Click();
    // Checked first, because the film and the messages mean little unless the end page was
    // reached. The message tells a timeout from a dialog that closed early.
    ASSERT_TRUE(ended) << (driver.TimedOut ? "timed out " : "") << answers.BoxTexts.join(u'|').toStdString();
    EXPECT_EQ(answers.BoxTexts, QStringList{MSG_END_CONVERT});
    ASSERT_TRUE(FileExists(output));
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 output});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const QString streams = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(streams.contains(QStringLiteral("video")) && streams.contains(QStringLiteral("audio")))
        << streams.toStdString();
    EXPECT_FALSE(outputSize.isEmpty());
}

TEST_F(MainWindowTest, TheOlderDialogsFilmHoldsTheSlideItemRenderedByTheConverter)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TOlderDialog older;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    // Full red and blue without green, a colour neither the dark cyan photo nor a black frame
    // could be taken for when the film's pixels are read.
    SlideProject(f, dir, 0xFFFF00FFu);
    ASSERT_EQ(Slides(f), 3);

    const QString output = dir.file(QStringLiteral("film.mp4"));
    TModalAnswers answers;
    answers.File(output);
    bool ended = false;
    // Pause while the slide is converted, then resume what was paused.
    enum { stWaiting, stPaused, stResumed } pause = stWaiting;
    QElapsedTimer pausedFor;
    bool heldWhilePaused = true;
    int32_t gaugeAtPause = 0;
    TDialogDriver driver(
        [&](TFormCreateVideo &d) {
            if (d.PageControlMain->ActivePage() == d.PageQuality && !d.RenderForm) {
                d.SpeedButtonNext->Click();
                // The slide's conversion starts within the click: paused there, before any of its
                // reports is served, however fast it runs.
                if (pause != stWaiting)
                    return false;
                // The slide is converted before the film is rendered, so at this moment the
                // converter works and no render form exists yet.
                EXPECT_TRUE(!d.RenderForm && d.PicToVideo && d.PicToVideo->Working());
                if (!d.PicToVideo)
                    return false;
                // The same button pauses and resumes, so the converter's state is checked after
                // both clicks.
                d.SpeedButtonPause->Click();
                EXPECT_TRUE(d.PicToVideo->Paused());
                gaugeAtPause = d.GaugePrepareFiles->Progress();
                pausedFor.start();
                pause = stPaused;
                return false;
            }
            if (pause == stPaused) {
                // Rendering needs the converted slide, so a render form appearing now would mean
                // that the pause did not hold. One sighting is enough to keep the flag false.
                heldWhilePaused = heldWhilePaused && !d.RenderForm;
                // Returning false lets the event loop run on during the 1.5 seconds, so any
                // progress that slipped through would have time to show.
                if (pausedFor.elapsed() < 1500)
                    return false;
                EXPECT_LT(d.GaugePrepareFiles->Progress(), 100);
                d.SpeedButtonPause->Click();
                EXPECT_FALSE(d.PicToVideo->Paused());
                pause = stResumed;
                return false;
            }
            if (d.PageControlMain->ActivePage() != d.PageEndConvert)
                return false;
            ended = true;
            d.SpeedButtonExit->Click();
            return true;
        },
        300000);
    f.MenuBar().Item("MenuItemFileCreateHD")->Click();
    ASSERT_TRUE(ended) << (driver.TimedOut ? "timed out " : "") << answers.BoxTexts.join(u'|').toStdString();
    EXPECT_EQ(pause, stResumed);
    EXPECT_TRUE(heldWhilePaused);
    EXPECT_LT(gaugeAtPause, 100);
    EXPECT_EQ(answers.BoxTexts, QStringList{MSG_END_CONVERT});
    ASSERT_TRUE(FileExists(output));

    const QString streams = Probe(output, QStringLiteral("stream=codec_type"));
    EXPECT_TRUE(streams.contains(QStringLiteral("video")) && streams.contains(QStringLiteral("audio")))
        << streams.toStdString();
    // The rate comes as a fraction such as "25/1". Asking for the first video stream alone
    // matters, since the sound stream would add a rate of its own and the split would give more
    // than two parts.
    const QStringList rate =
        Probe(output, QStringLiteral("stream=r_frame_rate"), QStringLiteral("v:0")).split(QLatin1Char('/'));
    ASSERT_EQ(rate.size(), 2);
    // Denominator over numerator is the length of one frame: 1 / 25 = 0.04 s. The film may differ
    // from 7 s by that much plus a millisecond.
    const double frame = rate[1].toDouble() / rate[0].toDouble();
    const double seconds = Probe(output, QStringLiteral("format=duration")).toDouble();
    EXPECT_NEAR(seconds, 7.0, frame + 1e-3);

    // Inside the slide's span (3 s to 5 s) the film shows the slide's picture.
    const QString png = dir.file(QStringLiteral("at4.png"));
    // Four seconds is the middle of the slide's span, a full second away from the clip and from
    // the photo.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-ss"), QStringLiteral("4"), QStringLiteral("-i"),
                                        output, QStringLiteral("-frames:v"), QStringLiteral("1")},
                                       png));
    const QImage at4(png);
    ASSERT_FALSE(at4.isNull());
    for (const QPoint p :
         {QPoint(at4.width() / 2, at4.height() / 2), QPoint(at4.width() / 4, at4.height() / 4)}) {
        const QRgb c = at4.pixel(p);
        // The slide was 255, 0, 255. The wide limits leave room for what video coding and colour
        // conversion change.
        EXPECT_GT(qRed(c), 200) << p.x() << "," << p.y();
        EXPECT_LT(qGreen(c), 60) << p.x() << "," << p.y();
        EXPECT_GT(qBlue(c), 200) << p.x() << "," << p.y();
    }
}

TEST_F(MainWindowTest, TheOlderDialogStopsWhenAnItemsLayerPictureCannotBeWritten)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TOlderDialog older;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    TVideoItemSlide *slide = SlideProject(f, dir, 0xFFFF00FFu);
    // The item's folder replaced by a plain file: its picture cannot be written, whoever runs this.
    const QString folder = slide->VyqTempDir();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The folder's path ends in a separator; chopping it off gives the file exactly the folder's
    // name. The folder must have been removed first, or the name would still be taken.
    testsupport::WriteFileBytes(folder.chopped(1), "x");

    const QString output = dir.file(QStringLiteral("film.mp4"));
    TModalAnswers answers;
    answers.File(output);
    bool sawEnd = false;
    TDialogDriver driver(
        [&](TFormCreateVideo &d) {
            if (d.PageControlMain->ActivePage() == d.PageQuality && !d.RenderForm) {
                d.SpeedButtonNext->Click();
                return false;
            }
            // The step does not close the dialog or report itself done, so the dialog has to close
            // by itself after the failure. If it does not, the driver cancels it after 60 seconds
            // and TimedOut fails the test.
            sawEnd = sawEnd || d.PageControlMain->ActivePage() == d.PageEndConvert;
            return false;
        },
        60000);
    f.MenuBar().Item("MenuItemFileCreateHD")->Click();
    // Done before the checks, because a failing ASSERT leaves the test at once and the file would
    // stay behind.
    QFile::remove(folder.chopped(1));
    EXPECT_FALSE(driver.TimedOut);
    EXPECT_FALSE(sawEnd);
    ASSERT_EQ(answers.BoxTexts.size(), 1) << answers.BoxTexts.join(u'|').toStdString();
    // The message counts from one: the slide stands at index 1, so it is item 2.
    EXPECT_TRUE(answers.BoxTexts[0].contains(QLatin1String("item 2"))) << answers.BoxTexts[0].toStdString();
    EXPECT_TRUE(answers.BoxTexts[0].contains(QLatin1String("could not be written")));
    EXPECT_FALSE(FileExists(output));
    EXPECT_EQ(OpenCreateVideoForm(), nullptr);
}
