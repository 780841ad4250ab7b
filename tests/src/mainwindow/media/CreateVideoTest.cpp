// The create-video commands: the empty-project message, the save-video items and button opening the
// wizard in their modes and leaving the project as it was, and an export through the wizard with the
// real driver.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/dvd/DvdReader.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizard.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/CreateVideoSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <memory>
#include <vector>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TModalAnswers;

namespace
{

using testsupport::AddClips;
using testsupport::Slides;
using testsupport::TForgetBackups;
using testsupport::WaitFor;

// Writes a small one-colour picture into the test's folder. QImage::save takes the format from the
// suffix of Name, so the name needs one Qt can write, such as a.jpg; a failed save gives an empty
// path.
QString MakePhoto(const testsupport::TempDir &Dir, const QString &Name)
{
    QImage img(160, 90, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString path = Dir.file(Name);
    return img.save(path) ? path : QString();
}

// Two clips of 2 s with a tone, small and quick to read.
QStringList MakeClips(const testsupport::TempDir &Dir)
{
    QStringList clips;
    for (const char *name : {"one.mp4", "two.mp4"}) {
        const QString path = Dir.file(QLatin1String(name));
        // One failed run gives up both clips: the empty list then fails the callers' check for
        // two, so no test goes on with a single clip. Each clip has 25 frames a second for 2 s, so
        // 50 pictures.
        if (!testsupport::RunFfmpeg(
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=s=160x90:r=25:d=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                 QStringLiteral("-i"), QStringLiteral("sine=f=440:d=2"), QStringLiteral("-c:v"),
                 QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                 QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                 QStringLiteral("aac"), QStringLiteral("-shortest")},
                path))
            return {};
        clips << path;
    }
    return clips;
}

// Drives the open wizard from the event loop: Step runs at each tick while the wizard shows and
// returns true once it is done with it. The wizard still open after TimeoutMs is closed.
class TWizardDriver
{
public:
    // The driver has to exist before the command is clicked, since the click comes back only after
    // the wizard has closed and the ticks do the work in between. The connection holds a pointer
    // to this object; it ends with FTimer, which is a member, so no tick can reach a destroyed
    // driver.
    TWizardDriver(std::function<bool(TFormVideoWizard &)> AStep, int TimeoutMs) : FStep(std::move(AStep))
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this, TimeoutMs] { Tick(TimeoutMs); });
        FTimer.start();
        FClock.start();
    }
    // True once the step has finished with the wizard now open, or that wizard timed out. Tick
    // clears it when another wizard shows, so one driver can serve several openings in a row.
    bool Done = false;
    // Stays set once a wizard ran out of time; a later opening doesn't clear it.
    bool TimedOut = false;
    // Counts wizard windows, not ticks or calls of the step: three commands run one after another
    // under the same driver give 3.
    int32_t Opened = 0;

private:
    // Looks for the wizard, counts it if it is new, runs the step and last checks the time. A step
    // that finishes in this tick has set Done, so it can't be reported as late even if it ran past
    // the limit.
    void Tick(int TimeoutMs)
    {
        TFormVideoWizard *wizard = OpenVideoWizard();
        if (!wizard || !wizard->Visible())
            return;
        // A wizard made later may take the address of one closed before: each is marked on its
        // own window.
        QWidget *window = wizard->Widget();
        // A property never set reads as an invalid QVariant, whose toBool is false, so a fresh
        // window counts as new.
        if (!window->property("driven").toBool()) {
            window->setProperty("driven", true);
            ++Opened;
            Done = false;
            // The limit runs from the moment this wizard is first seen. Time spent before it
            // opened, or on an earlier wizard, doesn't count: with 20000 each opening gets its own
            // 20 s.
            FClock.restart();
        }
        // A box the step opens runs a loop of its own; the step is not entered again meanwhile.
        if (!Done && !FBusy) {
            FBusy = true;
            Done = FStep(*wizard);
            FBusy = false;
        }
        // Closing the wizard lets the command that opened it return, so a stuck test fails on its
        // checks instead of hanging. Done is set first to keep the step away from a wizard that is
        // being closed.
        if (!Done && FClock.elapsed() > TimeoutMs) {
            TimedOut = true;
            Done = true;
            wizard->CloseWizard(vwrClosed);
        }
    }
    // May be called many times for one wizard: false asks for another call at a later tick, which
    // is how a step waits without blocking the event loop.
    std::function<bool(TFormVideoWizard &)> FStep;
    bool FBusy = false;
    QTimer FTimer;
    QElapsedTimer FClock;
};

// Gives the number, from 1 to 4, of the first mode button that is pressed, or 0 when none is. The
// Button column of the mode test uses the same numbers.
int32_t DownModeButton(const TFormVideoWizard &W)
{
    const TsSpeedButton *buttons[] = {W.ButtonMode1, W.ButtonMode2, W.ButtonMode3, W.ButtonMode4};
    for (int32_t i = 0; i < 4; ++i)
        if (buttons[i]->Down())
            return i + 1;
    return 0;
}

// The streams of a media file as ffprobe lists them.
struct TProbe {
    // The zeros and false remain where ffprobe gave no value, so a file that can't be read fails
    // the size, sound and length checks.
    int32_t Width = 0;
    int32_t Height = 0;
    bool Audio = false;
    double Seconds = 0;
};
// Asks ffprobe for bare key=value lines, without section headings, and picks out the few keys
// needed. A line such as width=160 splits at the first equals sign into the key width and the
// value 160.
TProbe CreateProbe(const QString &File)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_type,width,height:format=duration"), QStringLiteral("-of"),
             QStringLiteral("default=nw=1"), File});
    TProbe r;
    // False also when ffprobe couldn't be started, not only after 30 s; the untouched record is
    // returned in both cases.
    if (!p.waitForFinished(30000))
        return r;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        // Only the first width that isn't zero is kept, so a further stream can't replace the size
        // of the first picture stream. The height follows the same rule.
        if (key == QLatin1String("width") && r.Width == 0)
            r.Width = value.toInt();
        else if (key == QLatin1String("height") && r.Height == 0)
            r.Height = value.toInt();
        else if (key == QLatin1String("codec_type") && value == QLatin1String("audio"))
            r.Audio = true;
        else if (key == QLatin1String("duration"))
            r.Seconds = value.toDouble();
    }
    return r;
}

// The coded picture buffer the video stream of File declares: its peak rate and buffer, in bits.
struct TCpb {
    // Stays -1 when the stream declares no such buffer, which tells a missing declaration from one
    // that holds 0.
    int64_t MaxBitRate = -1;
    int64_t BufferSize = -1;
};
TCpb CpbOf(const QString &File)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("v"), QStringLiteral("-show_entries"), QStringLiteral("stream_side_data"),
             QStringLiteral("-of"), QStringLiteral("default=nw=1"), File});
    TCpb r;
    if (!p.waitForFinished(30000))
        return r;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        // Converted for every line, whatever its key: text that is no number gives 0, which does
        // no harm because only the two keys below are stored.
        const qlonglong value = line.section(QLatin1Char('='), 1).trimmed().toLongLong();
        if (key == QLatin1String("max_bitrate"))
            r.MaxBitRate = value;
        else if (key == QLatin1String("buffer_size"))
            r.BufferSize = value;
    }
    return r;
}

// The first two programs are looked up on the search path, the recorder as a file below
// ProgramFolder. That folder is joined without a separator, so it has to end in one.
bool HaveDiscTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dvdauthor")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xorriso")).isEmpty() &&
           QFileInfo(ProgramFolder + QStringLiteral("LibAV/DVD/DVDRecorder")).isFile();
}

// How a save through the wizard ended.
struct TWizardRun {
    // Set only by the step itself, on the final page with no job left. A run closed by the time
    // limit keeps it false and FinalMode at -1.
    bool ReachedFinal = false;
    bool TimedOut = false;
    int32_t FinalMode = -1;
    QString FinalName;
};

// Opens the wizard through Item, lets Choose set up the first page, saves, and closes the wizard as a
// user would: on the final page, once the job's end reached the driver.
TWizardRun SaveThroughWizard(TMainForm &F, TMenuItem *Item,
                             const std::function<void(TFormVideoWizard &)> &Choose)
{
    TWizardRun run;
    bool saved = false;
    // The step works in two phases told apart by saved: the first call sets up the page and
    // presses Save, the later ones wait for the end. The 300000 ms cover both, so the whole export
    // has five minutes from the time the wizard shows.
    TWizardDriver driver(
        [&](TFormVideoWizard &w) {
            if (!saved) {
                saved = true;
                Choose(w);
                w.ButtonSave->Click();
                return false;
            }
            // Both conditions are needed: the page says what the user sees, the job pointer
            // whether the driver still holds the export. Closing on the page alone could come
            // before the driver has dropped its job.
            if (w.PageControlMain->ActivePage() != w.PageFinal || F.SaveVideoDriver().Job())
                return false;
            // The results are copied before the close button is pressed, while the wizard is sure
            // to be there.
            run.ReachedFinal = true;
            run.FinalMode = w.FinalFileMode;
            run.FinalName = w.FinalFileName;
            w.ButtonCloseBottom2->Click();
            return true;
        },
        300000);
    // Returns once the wizard has closed, so run is complete when the next line adds the driver's
    // timeout.
    Item->Click();
    run.TimedOut = driver.TimedOut;
    return run;
}

} // namespace

TEST_F(MainWindowTest, AnEmptyProjectGetsTheMessageAndNoWizard)
{
    TMainForm &f = Make();
    ASSERT_EQ(f.TimeLineControl()->Model()->FrameList()->Count(), 0);
    const std::vector<std::pair<const char *, std::function<void()>>> commands = {
        {"button", [&] { FindNamed<TSpeedButton>(f, "ButtonConvert")->Click(); }},
        {"AVI item", [&] { f.MenuBar().Item("MenuItemFileCreateAvi")->Click(); }},
        {"Internet item", [&] { f.MenuBar().Item("MenuItemFileCreateInternet")->Click(); }},
    };
    // A wizard that opened after all would be closed and counted.
    TWizardDriver driver(
        [](TFormVideoWizard &w) {
            w.CloseWizard(vwrClosed);
            return true;
        },
        20000);
    for (const auto &[name, run] : commands) {
        TModalAnswers answers;
        // One OK is queued for each command. AllUsed then shows that a box came up, and the count
        // of texts that no second one followed.
        answers.Box(IDOK);
        // Switched off by hand so that its state tells something: the same timer is expected to
        // run again after a command that does open the wizard.
        FindNamed<TTimer>(f, "TimerPrjBakup")->SetEnabled(false);
        run();
        EXPECT_TRUE(answers.AllUsed()) << name;
        ASSERT_EQ(answers.BoxTexts.size(), 1) << name;
        EXPECT_TRUE(answers.BoxTexts[0].startsWith(CAPTION_MSG_ADD_CLIP)) << name;
        // Nothing else happened: the backup timer was not touched.
        EXPECT_FALSE(FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled()) << name;
        EXPECT_TRUE(f.InternetExportSource().isEmpty()) << name;
    }
    // The one driver watched all three commands, so this covers them together.
    EXPECT_EQ(driver.Opened, 0);
}

// Runs each command on a project with one photo, which is enough to get past the empty-project
// message, and compares what the open wizard shows with a table row.
TEST_F(MainWindowTest, EachSaveVideoCommandOpensTheWizardInItsMode)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    AddClips(f, {MakePhoto(dir, QStringLiteral("a.jpg"))});

    struct TRow {
        const char *Name;
        std::function<void()> Run;
        int32_t Mode; // of the wizard's record once shown (6 opens the further groups and becomes 1)
        // As DownModeButton counts them. It can differ from Mode: the AVI row has mode 5 and list
        // 5, yet the first button is down.
        int32_t Button;
        int32_t ListMode; // 999: the list of further groups
    };
    const TRow rows[] = {
        {"button", [&] { FindNamed<TSpeedButton>(f, "ButtonConvert")->Click(); }, 1, 1, 1},
        {"AVI", [&] { f.MenuBar().Item("MenuItemFileCreateAvi")->Click(); }, 5, 1, 5},
        {"DVD", [&] { f.MenuBar().Item("MenuItemFileCreateDVD")->Click(); }, 4, 4, 4},
        {"HD", [&] { f.MenuBar().Item("MenuItemFileCreateHD")->Click(); }, 1, 1, 1},
        {"devices", [&] { f.MenuBar().Item("MenuItemFileCreateDevice")->Click(); }, 2, 2, 2},
        {"Internet", [&] { f.MenuBar().Item("MenuItemFileCreateInternet")->Click(); }, 3, 3, 3},
        {"other formats", [&] { f.MenuBar().Item("MenuItemFileCreateFormats")->Click(); }, 1, 1, 999},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        // No row expects -1, so a wizard that never opened fails these checks and can't pass on
        // values left from the row before.
        int32_t mode = -1, button = -1, listMode = -1;
        QString tracker;
        TModalAnswers answers;
        // Made anew for each row, so Opened starts at 0 and has to end at 1.
        TWizardDriver driver(
            [&](TFormVideoWizard &w) {
                mode = w.VideoWizardParams.Mode;
                button = DownModeButton(w);
                listMode = int32_t(w.ListBoxFormats->Tag());
                // Has to be read inside the step, because the source is empty again by the time
                // the command returns.
                tracker = f.InternetExportSource();
                EXPECT_EQ(w.VideoWizardParams.TitleForm, CAPTION_SAVE_VIDEO);
                EXPECT_EQ(w.VideoWizardParams.ProjectFileName, f.ProjectEditor()->Name);
                EXPECT_EQ(w.VideoWizardParams.ProjectDurationInMs, f.ProjectEditor()->GetProjectDuration());
                w.CloseWizard(vwrClosed);
                return true;
            },
            20000);
        // Off before the command, so finding it on afterwards proves that the command started it
        // again.
        FindNamed<TTimer>(f, "TimerPrjBakup")->SetEnabled(false);
        row.Run();
        EXPECT_EQ(driver.Opened, 1);
        EXPECT_FALSE(driver.TimedOut);
        EXPECT_EQ(mode, row.Mode);
        EXPECT_EQ(button, row.Button);
        EXPECT_EQ(listMode, row.ListMode);
        EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(u'|').toStdString();
        // The Internet item says where it started only while its wizard is open.
        EXPECT_EQ(tracker, row.Name == std::string("Internet") ? QStringLiteral("MainMenu") : QString());
        EXPECT_TRUE(f.InternetExportSource().isEmpty());
        EXPECT_TRUE(FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled());
        // No wizard may be left over, or the next row's driver would find it and count it as its
        // own.
        EXPECT_EQ(OpenVideoWizard(), nullptr);
    }
}

// Opening the wizard and closing it leaves the project as it was, byte for byte and unmodified,
// even where a transition is longer than half a clip (the edits keep that from happening).
TEST_F(MainWindowTest, OpeningAndClosingTheWizardLeavesTheProjectAsItWas)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    AddClips(f, {MakePhoto(dir, QStringLiteral("a.jpg")), MakePhoto(dir, QStringLiteral("b.jpg"))});
    TFrameList *frames = f.TimeLineControl()->Model()->FrameList();
    // Half of these lengths is 1000 and 300 ms, so the transition of 1500 ms set below is too long
    // for both slides, and longer than the whole second one.
    const int64_t lengths[] = {2000, 600};
    for (int32_t i = 0; i < 2; ++i) {
        TFrame *slide = frames->GetFrame(i);
        // Length and transition are written both to the slide's data and through the slide's
        // setters, so the two places agree before the first snapshot.
        slide->DataPointer()->Duration = lengths[i];
        slide->SetDuration(int32_t(lengths[i]));
        slide->DataPointer()->Transition.Duration = 1500;
        slide->SetEffectDuration(1500);
    }
    // Comes before the first snapshot, so anything it changes is on both sides of the later
    // comparisons.
    InitTimesOffset(*f.ProjectEditor());
    // Saves the project to memory and returns a copy of the bytes, which outlives the stream. Two
    // results can be compared directly to find any change in what would be written.
    const auto saved = [&] {
        TMemoryStream stream;
        f.ProjectEditor()->SaveProject(&stream, false);
        return QByteArray(stream.Memory(), qsizetype(stream.Size()));
    };
    const QByteArray before = saved();
    // Cleared after the first snapshot, so a flag found later can only come from what follows.
    f.ProjectEditor()->SetModified(false);

    int64_t shownDuration = -1;
    TWizardDriver driver(
        [&](TFormVideoWizard &w) {
            shownDuration = w.VideoWizardParams.ProjectDurationInMs;
            w.CloseWizard(vwrClosed);
            return true;
        },
        20000);
    for (const char *item : {"MenuItemFileCreateAvi", "MenuItemFileCreateHD"}) {
        SCOPED_TRACE(item);
        f.MenuBar().Item(item)->Click();
        // One slide is checked through its data and the other through its own method, so a
        // shortened transition would show in either place.
        EXPECT_EQ(frames->GetFrame(0)->DataPointer()->Transition.Duration, 1500);
        EXPECT_EQ(frames->GetFrame(1)->EffectDuration(), 1500);
        EXPECT_FALSE(f.ProjectEditor()->Modified());
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(shownDuration, f.ProjectEditor()->GetProjectDuration());
    }
    FindNamed<TSpeedButton>(f, "ButtonConvert")->Click();
    // Two menu items and the button, all handled by the same driver.
    EXPECT_EQ(driver.Opened, 3);
    EXPECT_FALSE(f.ProjectEditor()->Modified());
    EXPECT_EQ(saved(), before);
}

TEST_F(MainWindowTest, TheProjectIsSavedAsAnMp4ThroughTheWizard)
{
    testsupport::TempDir dir;
    const QStringList clips = MakeClips(dir);
    ASSERT_EQ(clips.size(), 2);
    TForgetBackups forget;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    AddClips(f, clips);

    const QString folder = dir.file(QStringLiteral("videos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Filled inside the step, since the preset is reached through the wizard's active device, and
    // used after the wizard has closed.
    TPoint presetSize;
    TModalAnswers answers;
    const TWizardRun run =
        SaveThroughWizard(f, f.MenuBar().Item("MenuItemFileCreateHD"), [&](TFormVideoWizard &w) {
            // The MP4 entry of the formats list, the name and the folder typed in.
            TStrings &items = w.ListBoxFormats->Items();
            // Found by its text, so the test doesn't depend on the place of MP4 in the list. The
            // click handler is called by hand after the index is set, to make the wizard act on
            // the choice.
            for (int32_t i = 0; i < items.Count(); ++i)
                if (items[i] == QLatin1String("MP4")) {
                    w.ListBoxFormats->SetItemIndex(i);
                    w.ListBoxFormatsClick(w.ListBoxFormats);
                    break;
                }
            // Typed without a suffix; the file is expected as holiday.mp4.
            w.EditFileName->SetText(QStringLiteral("holiday"));
            w.EditPath->SetText(folder);
            // Read after the MP4 entry was chosen, so it describes the device now active. The
            // expected size is worked out from its default preset instead of being written here as
            // fixed numbers.
            if (const Qorv::TPreset *preset = w.ActiveDevice->GetPreset(w.ActiveDevice->GetDefaultPreset()))
                presetSize = ExportFrameSize(
                    QStringLiteral("%1x%2").arg(preset->OO.VideoFrameW).arg(preset->OO.VideoFrameH),
                    preset->OO.VideoCodec);
        });
    ASSERT_TRUE(run.ReachedFinal) << (run.TimedOut ? "timed out" : "")
                                  << answers.BoxTexts.join(u'|').toStdString();
    EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(u'|').toStdString();

    const QString output = folder + QStringLiteral("/holiday.mp4");
    // Stops here if there is no file, as the probe would only report zeros.
    ASSERT_TRUE(FileExists(output));
    const TProbe probe = CreateProbe(output);
    EXPECT_EQ(probe.Width, presetSize.X);
    EXPECT_EQ(probe.Height, presetSize.Y);
    EXPECT_TRUE(probe.Audio);
    // The two clips less the transition between them.
    EXPECT_NEAR(probe.Seconds, f.ProjectEditor()->GetProjectDuration() / 1000.0, 0.3);
    // Nothing of the job is left in the chosen folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(MainWindowTest, TheProjectIsSavedAsADvdFolderThroughTheWizard)
{
    testsupport::TempDir dir;
    const QStringList clips = MakeClips(dir);
    ASSERT_EQ(clips.size(), 2);
    TForgetBackups forget;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    AddClips(f, clips);

    // The folder picker the DVD entry opens is given this folder.
    const QString chosen = dir.file(QStringLiteral("disc"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    TModalAnswers answers;
    // Queued before the wizard opens, because the dialog comes up while the step is running the
    // wizard. The count of dialogs checked below shows that it was asked for once.
    answers.File(chosen);

    const TWizardRun run =
        SaveThroughWizard(f, f.MenuBar().Item("MenuItemFileCreateDVD"), [](TFormVideoWizard &w) {
            EXPECT_EQ(w.PageControlModes->ActivePage(), w.PageModeDVD);
            w.ListBoxFormats->SetItemIndex(1); // DVD folders
            w.ListBoxFormatsClick(w.ListBoxFormats);
        });
    ASSERT_TRUE(run.ReachedFinal) << (run.TimedOut ? "timed out" : "")
                                  << answers.BoxTexts.join(u'|').toStdString();
    EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(u'|').toStdString();
    EXPECT_EQ(answers.FileDialogs, 1);
    EXPECT_EQ(run.FinalMode, 2);
    // The name reported is the inner folder with its closing slash, not the folder that was
    // picked.
    EXPECT_EQ(run.FinalName, chosen + QStringLiteral("/DVD_VIDEO/VIDEO_TS/"));

    std::vector<TDvdTitleInfo> titles;
    // The reader returns an error text, so an empty one means success and a failure prints its
    // reason.
    ASSERT_EQ(ReadDvdTitles(chosen + QStringLiteral("/DVD_VIDEO"), titles), QString());
    // Has to stop the test when it fails, since the checks below read titles[0].
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_NEAR(titles[0].Length, f.ProjectEditor()->GetProjectDuration() / 1000.0, 0.5);
    EXPECT_TRUE(titles[0].Pal);
    EXPECT_TRUE(titles[0].Wide);
    EXPECT_FALSE(titles[0].Audios.empty());
    // Only the DVD folder is left where the user chose.
    EXPECT_EQ(QDir(chosen).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"DVD_VIDEO"});
    // Players need the stream's peak rate and decoder buffer.
    const TCpb cpb = CpbOf(chosen + QStringLiteral("/DVD_VIDEO/VIDEO_TS/VTS_01_1.VOB"));
    // Both are in bits: 9.8 million a second at the peak, and a buffer of 224 × 8192 = 1835008,
    // which is 224 KiB.
    EXPECT_EQ(cpb.MaxBitRate, 9800000);
    EXPECT_EQ(cpb.BufferSize, 1835008);
}

TEST_F(MainWindowTest, TheProjectIsSavedAsADiscImageThroughTheWizard)
{
    // Checked before any clip is made, so a machine without these programs skips at once and
    // doesn't fail.
    if (!HaveDiscTools())
        GTEST_SKIP() << "dvdauthor, xorriso or the recorder program is missing";
    testsupport::TempDir dir;
    const QStringList clips = MakeClips(dir);
    ASSERT_EQ(clips.size(), 2);
    TForgetBackups forget;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    AddClips(f, clips);

    // The image dialog is given a name in this folder.
    const QString chosen = dir.file(QStringLiteral("images"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    const QString image = chosen + QStringLiteral("/holiday.iso");
    TModalAnswers answers;
    // Here the dialog answers with a file name; the DVD folder test answers with a folder.
    answers.File(image);

    const TWizardRun run =
        SaveThroughWizard(f, f.MenuBar().Item("MenuItemFileCreateDVD"), [](TFormVideoWizard &w) {
            w.ListBoxFormats->SetItemIndex(2); // an image
            w.ListBoxFormatsClick(w.ListBoxFormats);
        });
    ASSERT_TRUE(run.ReachedFinal) << (run.TimedOut ? "timed out" : "")
                                  << answers.BoxTexts.join(u'|').toStdString();
    EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(u'|').toStdString();
    EXPECT_EQ(answers.FileDialogs, 1);
    EXPECT_EQ(run.FinalMode, 3);
    // The path given in the dialog has to come back unchanged, with no folder or second suffix
    // added.
    EXPECT_EQ(run.FinalName, image);

    // The image alone is left where the user chose; it carries the label and opens as a DVD.
    EXPECT_EQ(QDir(chosen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"holiday.iso"});
    QString label;
    // This reader reports success as a bool and hands the label back through its argument, unlike
    // ReadDvdTitles, which returns the error text.
    ASSERT_TRUE(ReadDvdVolumeLabel(image, label));
    EXPECT_EQ(label, QStringLiteral("DVD Video"));
    std::vector<TDvdTitleInfo> titles;
    // Given the image file itself, where the folder test passes the DVD_VIDEO folder; the same
    // reader takes both.
    ASSERT_EQ(ReadDvdTitles(image, titles), QString());
    ASSERT_EQ(titles.size(), 1u);
    // The project length is in milliseconds and the title's in seconds, hence the division. Half a
    // second either way is allowed: a project of 3500 ms passes with 3.0 to 4.0 s.
    EXPECT_NEAR(titles[0].Length, f.ProjectEditor()->GetProjectDuration() / 1000.0, 0.5);
    EXPECT_TRUE(titles[0].Pal);
    EXPECT_TRUE(titles[0].Wide);
    EXPECT_FALSE(titles[0].Audios.empty());
}
