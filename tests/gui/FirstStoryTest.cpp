// A new user's first session, told through the real window: three clips added through the add
// dialog, seen on the timeline and played in the preview with both ratios, a seek on the ruler, a
// caption typed, an undo, a save, a quit that drops a second change, a second start with the project
// and an export through the wizard, checked with ffprobe.
#include "DialogSteps.h"
#include "ExportVariant.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "TitlesSteps.h"

#include "platform/rtl/Streams.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace
{

// Each clip is a plain colour with a small moving test picture in its middle: the colour tells the
// clips apart on the screen, the moving middle tells frames apart.
struct TClip {
    const char *File;
    QColor Colour;
    int Tone;
};
const TClip KClips[] = {{"clip1.mp4", QColor(0xE6, 0x3C, 0x1E), 440},
                        {"clip2.mp4", QColor(0x28, 0xBE, 0x3C), 660},
                        {"clip3.mp4", QColor(0x46, 0x46, 0xE6), 880}};
constexpr int KClipSeconds = 2;
// Two default transitions of a second each overlap the three clips.
constexpr double KProjectSeconds = 3 * KClipSeconds - 2 * 1.0;

// A caption's box on the timeline: selected, and not.
const QColor KCaptionBox(217, 204, 235);
const QColor KCaptionBoxIdle(230, 221, 242);
const QString KCaption = QStringLiteral("Hello from the window");
const QString KFirstStoryProject = QStringLiteral("story.zerazo");
const QString KExportName = QStringLiteral("story-export");

// ---- what the screen shows ----

// The clips whose colour shows on Area in fewer than MinPixels pixels.
QStringList ClipsMissing(gui::TGuiDriver &D, const QString &Area, int MinPixels)
{
    const QRect r = D.ControlRect(Area);
    const QImage shot = D.Grab(r);
    QStringList missing;
    for (const TClip &c : KClips) {
        const double pixels = gui::ShareNear(shot, shot.rect(), c.Colour, 40) * r.width() * r.height();
        if (pixels < MinPixels)
            missing << QString::fromLatin1(c.File);
    }
    return missing;
}

// Six seconds of clips fill a few pixels at the first-start scale: a user zooms in with Ctrl and the
// wheel over the timeline.
void ZoomTimelineIn(gui::TGuiDriver &D)
{
    // Ctrl and the wheel until every clip shows its picture.
    gui::ZoomTimelineIn(D, [&] { return ClipsMissing(D, QStringLiteral("TimeLine"), 150).isEmpty(); });
}

void ExpectClipPictures(gui::TGuiDriver &D, const QString &Area)
{
    QStringList missing;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while ((missing = ClipsMissing(D, Area, 150)).size() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    D.Shot(Area + QStringLiteral("-clips"));
    D.Expect(missing.isEmpty(),
             QStringLiteral("%1 shows no picture of %2").arg(Area, missing.join(QStringLiteral(", "))));
}

// Seconds of a time text "hh:mm:ss.zzz" (or "hh:mm:ss"); -1 when it is none.
double Seconds(const QString &Text)
{
    static const QRegularExpression time(QStringLiteral("(\\d+):(\\d\\d):(\\d\\d)(?:[.,](\\d+))?"));
    const QRegularExpressionMatch m = time.match(Text);
    if (!m.hasMatch())
        return -1;
    double s = m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
    if (!m.captured(4).isEmpty())
        s += m.captured(4).toDouble() / std::pow(10.0, m.captured(4).size());
    return s;
}

// The ruler is the timeline's top strip; its zero is where the playhead starts, right of the row
// headers.
QPoint RulerPoint(gui::TGuiDriver &D, int FromZero)
{
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    return QPoint(line.left() + 91 + FromZero, line.top() + 8);
}

// Plays from the start with the space bar and checks that the preview shows the clips' frames and
// the time runs; stops again.
void ExpectPreviewPlays(gui::TGuiDriver &D, const QString &Label)
{
    const QRect preview = D.ControlRect(QStringLiteral("VyqProjectView"));
    // A click on the preview gives the window the keys; the space bar is the player's.
    D.Display().Click(preview.center());
    // Each play starts where the last one stopped, and the last clip fades to black over its
    // transition: a busy machine that stopped late would play only that fade. The first clip shows
    // alone for its first second, so the play starts there, from a click near the ruler's zero.
    D.Display().Click(RulerPoint(D, 4));
    D.WaitFor(QStringLiteral("the time label near the start"), [&] {
        const double at = Seconds(D.ControlText(QStringLiteral("LabelTime")));
        return at >= 0 && at < 0.5;
    });
    D.Keys(QStringLiteral("Space"));
    bool frames = false;
    double lit = 0;
    double colour = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (!frames && std::chrono::steady_clock::now() < deadline) {
        const QImage shot = D.Grab(preview);
        lit = gui::ShareNotDark(shot, shot.rect());
        colour = 0;
        for (const TClip &c : KClips)
            colour = std::max(colour, gui::ShareNear(shot, shot.rect(), c.Colour, 50));
        frames = lit > 0.25 && colour > 0.15;
        if (!frames)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    D.Shot(QStringLiteral("preview-") + Label);
    const double at = Seconds(D.ControlText(QStringLiteral("LabelTime")));
    D.Keys(QStringLiteral("Space"));
    // Stopped once the time stands still.
    QString shown;
    D.WaitFor(QStringLiteral("the preview to stop"), [&] {
        const QString now = D.ControlText(QStringLiteral("LabelTime"));
        const bool still = now == shown;
        shown = now;
        if (!still)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return still;
    });
    D.Expect(frames, QStringLiteral("the preview stays dark while playing (%1 % lit, %2 % clip colour)")
                         .arg(int(lit * 100))
                         .arg(int(colour * 100)));
    D.Expect(at > 0, QStringLiteral("the time label did not run while playing"));
}

// The ratio menu of the Project menu; done once the player's ratio button shows Caption.
void ChooseRatio(gui::TGuiDriver &D, const char *Item, const QString &Caption)
{
    D.ClickMenu(
        {QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectRatio"), QString::fromLatin1(Item)});
    D.WaitFor(QStringLiteral("the ratio button to read %1").arg(Caption),
              [&] { return D.ControlText(QStringLiteral("ButtonPrjRatio")) == Caption; });
}

// Lavender caption boxes on the timeline, in pixels.
int CaptionPixels(gui::TGuiDriver &D)
{
    const QRect r = D.ControlRect(QStringLiteral("TimeLine"));
    const QImage shot = D.Grab(r);
    const double share = gui::ShareNear(shot, shot.rect(), KCaptionBox, 6) +
                         gui::ShareNear(shot, shot.rect(), KCaptionBoxIdle, 6);
    return int(share * r.width() * r.height());
}

void AddCaption(gui::TGuiDriver &D)
{
    gui::AddTextThroughTitlesPage(D);
}

} // namespace

// ---- the first start ----

GUI_PHASE(FirstStart)
{
    D.Run(QStringLiteral("the first window shows"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        // The next start saves through the wizard, whatever the clock chose at this one.
        gui::StoreExportDialogVariant(D, false);
        D.WaitShown(QStringLiteral("ButtonAddFiles"));
        D.Settle(500);
        D.Shot(QStringLiteral("first-start"));
    });

    D.Run(QStringLiteral("every player control shows at the first-start size"), [&] {
        // The window lays itself out once shown; a busy machine takes its time.
        QStringList hidden;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            hidden.clear();
            for (const char *name : {"ButtonPlay", "ProgressBar", "ButtonPrjRatio", "LabelTime"})
                if (!D.IsFullyShown(QString::fromLatin1(name)))
                    hidden << QString::fromLatin1(name);
            if (!hidden.isEmpty())
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (!hidden.isEmpty() && std::chrono::steady_clock::now() < deadline);
        D.Expect(hidden.isEmpty(), QStringLiteral("hidden: ") + hidden.join(QStringLiteral(", ")));
    });

    D.Run(QStringLiteral("three clips are added through the files panel's add button"), [&] {
        D.Click(QStringLiteral("ButtonAddVideos"));
        D.WaitShown(QStringLiteral("fileNameEdit"));
        D.Shot(QStringLiteral("add-dialog"));
        D.Type(C.Work + QStringLiteral("/"));
        D.Keys(QStringLiteral("Return"));
        // The dialog goes into the folder and empties its name field.
        D.WaitFor(QStringLiteral("the dialog to open the folder"),
                  [&] { return D.ControlText(QStringLiteral("fileNameEdit")).isEmpty(); });
        QStringList names;
        for (const TClip &c : KClips)
            names << QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.File));
        D.Type(names.join(QLatin1Char(' ')));
        D.Keys(QStringLiteral("Return"));
        D.WaitGone(QStringLiteral("fileNameEdit"));
        D.WaitFor(QStringLiteral("the status to count three clips"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('3'));
        });
    });

    D.Run(QStringLiteral("the timeline, zoomed in with Ctrl and the wheel, shows the three clips' pictures"),
          [&] {
              ZoomTimelineIn(D);
              ExpectClipPictures(D, QStringLiteral("TimeLine"));
          });

    D.Run(QStringLiteral("the storyboard view shows the three clips' pictures"), [&] {
        D.Click(QStringLiteral("ButtonModeStoryboard"));
        ExpectClipPictures(D, QStringLiteral("TimeLine"));
        D.Click(QStringLiteral("ButtonModeTimeLine"));
        D.WaitForMain(QStringLiteral("the timeline view"),
                      [] { return gui::Main()->TimeLineControl()->Mode() == tlmTimeLine; });
    });

    D.Run(QStringLiteral("a click on the ruler moves the time label (nothing played yet)"), [&] {
        const auto shown = [&] { return Seconds(D.ControlText(QStringLiteral("LabelTime"))); };
        // The label stood at the start until now.
        D.Display().Click(RulerPoint(D, 40));
        double first = 0;
        D.WaitFor(QStringLiteral("the time label to leave the start"), [&] { return (first = shown()) > 0; });
        D.Display().Click(RulerPoint(D, 80));
        double second = first;
        D.WaitFor(QStringLiteral("the time label to move on"), [&] { return (second = shown()) != first; });
        D.Shot(QStringLiteral("ruler-seek"));
        // The scale is the user's zoom: twice as far right is twice as late.
        D.Expect(first > 0.05 && first < KProjectSeconds,
                 QStringLiteral("the time label shows %1 s after a click near the start").arg(first));
        D.Expect(std::abs(second - 2 * first) < 0.1,
                 QStringLiteral("the time label went from %1 s to %2 s for a click further right")
                     .arg(first)
                     .arg(second));
    });

    D.Run(QStringLiteral("the preview plays the clips with the ratio Automatic"),
          [&] { ExpectPreviewPlays(D, QStringLiteral("automatic")); });

    // Adding files offers no undo hint: the ratio choice, the first edit of this new project, does.
    D.Run(QStringLiteral(
              "the ratio 16:9, as the first edit, shows the undo hint at Undo, and its cross closes it; "
              "the preview plays the clips"),
          [&] {
              // Measured before the hint shows: drawn in the window, its pointer covers the button's top.
              const QRect undo = D.ControlRect(QStringLiteral("SpeedButtonUndo"));
              ChooseRatio(D, "MenuItemProjectRatio16x9", QStringLiteral("16:9"));
              // The cross sits at (218, 6) in the 235 x 60 balloon, whose bottom-left corner is the point
              // (13, 5) of the Undo button.
              const QPoint corner = undo.topLeft() + QPoint(13 + 218, 5 - 60 + 6);
              QPoint cross;
              D.WaitFor(QStringLiteral("the undo hint at the Undo button"), [&] {
                  const std::optional<QRect> shown = D.FindControl(QStringLiteral("ButtonCloseHint"));
                  cross = shown ? shown->topLeft() : QPoint();
                  return cross == corner;
              });
              D.Shot(QStringLiteral("undo-hint"));
              D.Click(QStringLiteral("ButtonCloseHint"));
              D.WaitGone(QStringLiteral("ButtonCloseHint"));
              ExpectPreviewPlays(D, QStringLiteral("16x9"));
          });

    D.Run(QStringLiteral("back to Automatic, the preview still plays"), [&] {
        ChooseRatio(D, "MenuItemProjectRatioAuto", D.OnMain([] { return QString(CAPTION_RATIO_AUTO); }));
        ExpectPreviewPlays(D, QStringLiteral("automatic-again"));
    });

    int onePixels = 0;
    D.Run(QStringLiteral("a caption is added"), [&] { AddCaption(D); });

    D.Run(QStringLiteral("the caption's text is typed"), [&] {
        QRect box;
        D.WaitFor(QStringLiteral("a caption box on the timeline"), [&] {
            const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
            box = gui::ColourBox(D.Grab(line), QRect(QPoint(), line.size()), KCaptionBox, 8, 200);
            box.translate(line.topLeft());
            return !box.isEmpty();
        });
        onePixels = CaptionPixels(D);
        D.Display().DoubleClick(box.center());
        D.WaitShown(QStringLiteral("MemoText"));
        D.Click(QStringLiteral("MemoText"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(KCaption);
        // Leaving the box keeps the text.
        D.Keys(QStringLiteral("Tab"));
        D.Settle(300);
        D.Shot(QStringLiteral("caption-typed"));
    });

    D.Run(QStringLiteral("a second caption is added and undone"), [&] {
        AddCaption(D);
        D.WaitFor(QStringLiteral("a second caption box"),
                  [&] { return CaptionPixels(D) > onePixels * 5 / 4; });
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the second caption box gone"),
                  [&] { return CaptionPixels(D) < onePixels * 9 / 8; });
        D.Shot(QStringLiteral("undone"));
    });

    D.Run(QStringLiteral("the project is saved"),
          [&] { gui::SaveProjectThroughMenu(D, C.File(KFirstStoryProject)); });

    D.Run(QStringLiteral("a second change, then Exit, and No to saving it"), [&] {
        AddCaption(D);
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        D.WaitShown(QStringLiteral("No"));
        D.Shot(QStringLiteral("save-question"));
        D.Click(QStringLiteral("No"));
        D.WaitProgramEnd(20000);
    });
}

// ---- the second start, with the project ----

GUI_PHASE(Reopen)
{
    D.Run(QStringLiteral("the window opens the project given"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        D.Settle(500);
        D.Shot(QStringLiteral("reopened"));
    });

    // A program that had to be killed leaves its backup copy, and the next start asks about it.
    D.Run(QStringLiteral("no question about a backup copy after a clean exit"), [&] {
        // The first show decides: the question comes from its timer, or the backups start at once.
        const auto timer = [](const char *Name) {
            auto *t = dynamic_cast<TTimer *>(gui::Main()->FindComponent(QString::fromLatin1(Name)));
            return t && t->Enabled();
        };
        D.WaitForMain(QStringLiteral("the first show to decide about a backup copy"),
                      [&] { return timer("TimerLoadBkp") || timer("TimerPrjBakup"); });
        if (D.OnMain([&] { return timer("TimerLoadBkp"); }))
            D.WaitShown(QStringLiteral("No"));
        if (D.IsShown(QStringLiteral("No"))) {
            D.Shot(QStringLiteral("backup-question"));
            D.Click(QStringLiteral("No"));
            D.Settle(1000);
            D.Fail(QStringLiteral("the second start asked a question (answered No)"));
        }
    });

    D.Run(QStringLiteral("the timeline shows the three clips' pictures and the caption"), [&] {
        ZoomTimelineIn(D);
        ExpectClipPictures(D, QStringLiteral("TimeLine"));
        D.Expect(CaptionPixels(D) > 200, QStringLiteral("no caption box on the timeline"));
    });

    D.Run(QStringLiteral("the video is saved through the wizard"), [&] {
        D.Click(QStringLiteral("ButtonConvert"));
        // The caption outlasts the short film: the program names it before the wizard opens.
        const QString question = D.ControlText(QStringLiteral("Message"));
        D.Expect(question.contains(QStringLiteral("past the end of the film")),
                 QStringLiteral("the question says \"%1\"").arg(question));
        D.Shot(QStringLiteral("past-the-end"));
        D.ClickButton(QStringLiteral("OK"));
        gui::SaveThroughVideoWizard(D, KExportName, C.Work, QStringLiteral("wizard"),
                                    QStringLiteral("wizard-done"));
        D.WaitFor(QStringLiteral("the wizard to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormVideoWizard")); });
    });

    D.Run(QStringLiteral("Exit closes the unchanged project without a question"),
          [&] { gui::ExitThroughMenu(D); });
}

namespace
{

// A check the parent makes on the files.
void Check(bool Ok, const QString &Message)
{
    if (!Ok)
        ADD_FAILURE() << Message.toStdString();
}

// The saved project as the program reads it: the items of its directory and the texts of its
// layer rows, each member read at its recorded place.
struct TSavedProject {
    bool Opened = false;
    // The items' files, by their real paths.
    QStringList Clips;
    QString LayersTemplate;
    // The class of each row of the layer description.
    QStringList LayerClasses;
};

QString FirstStoryReadText(TProjectFile &File, TElementDocXML *Parent, const QString &Name)
{
    TMemoryStream ms;
    if (File.ReadStream(Parent, Name, &ms) <= 0)
        return {};
    return Utf16BytesToText(QByteArray(ms.Memory(), qsizetype(ms.Size())));
}

TSavedProject ReadSavedProject(const QString &Name)
{
    TSavedProject saved;
    TProjectFile file;
    file.SetFileName(Name);
    file.OpenFile(true);
    TElementDocXML *root = file.GetRoot();
    if (!root)
        return saved;
    saved.Opened = true;
    for (const auto &child : root->Elements())
        if (child->Name() == u"Item")
            saved.Clips << QFileInfo(file.ReadString(child.get(), QStringLiteral("FileName"), QString()))
                               .canonicalFilePath();
    TElementDocXML *layers = file.GetElementXML(QStringLiteral("Layers"), root);
    if (!layers)
        return saved;
    saved.LayersTemplate = FirstStoryReadText(file, layers, QStringLiteral("StreamLayersData"));
    TDataXML rows;
    if (rows.SimploXML()->LoadFromString(
            FirstStoryReadText(file, layers, QStringLiteral("StreamLayersDataInfo"))) &&
        rows.GetRoot())
        for (const auto &row : rows.GetRoot()->Elements())
            saved.LayerClasses << rows.ReadString(row.get(), QStringLiteral("ClassName"), QString());
    return saved;
}

QJsonObject Probe(const QString &File)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                 QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), File});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

} // namespace

TEST(GuiStory, FirstSessionEditSaveReopenExport)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("first-session"));
    for (const TClip &c : KClips) {
        const QString out = run.File(QString::fromLatin1(c.File));
        ASSERT_TRUE(testsupport::RunFfmpeg(
            {QStringLiteral("-y"),
             QStringLiteral("-v"),
             QStringLiteral("error"),
             QStringLiteral("-f"),
             QStringLiteral("lavfi"),
             QStringLiteral("-i"),
             QStringLiteral("color=c=%1:s=320x180:r=25:d=%2").arg(c.Colour.name()).arg(KClipSeconds),
             QStringLiteral("-f"),
             QStringLiteral("lavfi"),
             QStringLiteral("-i"),
             QStringLiteral("testsrc=s=128x72:r=25:d=%1").arg(KClipSeconds),
             QStringLiteral("-f"),
             QStringLiteral("lavfi"),
             QStringLiteral("-i"),
             QStringLiteral("sine=f=%1:d=%2").arg(c.Tone).arg(KClipSeconds),
             QStringLiteral("-filter_complex"),
             QStringLiteral("[0][1]overlay=96:54[v]"),
             QStringLiteral("-map"),
             QStringLiteral("[v]"),
             QStringLiteral("-map"),
             QStringLiteral("2"),
             QStringLiteral("-c:v"),
             QStringLiteral("libx264"),
             QStringLiteral("-preset"),
             QStringLiteral("ultrafast"),
             QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p"),
             QStringLiteral("-c:a"),
             QStringLiteral("aac"),
             QStringLiteral("-shortest"),
             out},
            out));
    }

    ASSERT_TRUE(run.RunPhase(QStringLiteral("FirstStart")));
    const QString project = run.File(KFirstStoryProject);
    ASSERT_TRUE(QFileInfo(project).size() > 0) << "no saved project";
    const TSavedProject saved = ReadSavedProject(project);
    Check(saved.Opened, QStringLiteral("the saved project does not open"));
    for (const TClip &c : KClips) {
        const QString clip = QFileInfo(run.File(QString::fromLatin1(c.File))).canonicalFilePath();
        Check(saved.Clips.contains(clip), QStringLiteral("the saved project lacks %1; it names %2")
                                              .arg(clip, saved.Clips.join(QStringLiteral(", "))));
    }
    Check(saved.LayersTemplate.contains(KCaption),
          QStringLiteral("the saved project lacks the typed caption"));
    const qsizetype captionRows = saved.LayerClasses.count(QStringLiteral("TLayerTrack"));
    Check(captionRows == 1,
          QStringLiteral("the saved project has %1 caption tracks, not the one left after the undo")
              .arg(captionRows));
    // A failed check keeps the file beside the screenshots: the work folder goes with the run.
    if (::testing::Test::HasFailure())
        QFile::copy(project, run.ShotsDir() + QLatin1Char('/') + KFirstStoryProject);

    ASSERT_TRUE(run.RunPhase(QStringLiteral("Reopen"), {project}));
    const QString video = run.File(KExportName + QStringLiteral(".mp4"));
    ASSERT_TRUE(QFileInfo(video).size() > 0) << "no exported video";
    const QJsonObject info = Probe(video);
    QJsonObject picture, sound;
    for (const QJsonValue &s : info.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject o = s.toObject();
        if (o.value(QStringLiteral("codec_type")).toString() == QLatin1String("video"))
            picture = o;
        else if (o.value(QStringLiteral("codec_type")).toString() == QLatin1String("audio"))
            sound = o;
    }
    ASSERT_FALSE(picture.isEmpty()) << "the export has no video stream";
    Check(!sound.isEmpty(), QStringLiteral("the export has no audio stream"));
    const int width = picture.value(QStringLiteral("width")).toInt();
    const int height = picture.value(QStringLiteral("height")).toInt();
    // Automatic takes the first clip's 16:9.
    Check(width * 9 == height * 16, QStringLiteral("the export is %1x%2, not 16:9").arg(width).arg(height));
    const QString rate = picture.value(QStringLiteral("r_frame_rate")).toString();
    const QStringList fraction = rate.split(QLatin1Char('/'));
    const double fps = fraction.size() == 2 && fraction[1].toDouble() > 0
                           ? fraction[0].toDouble() / fraction[1].toDouble()
                           : 0;
    Check(fps >= 24 && fps <= 60, QStringLiteral("the export's frame rate is %1").arg(rate));
    const double duration = info.value(QStringLiteral("format"))
                                .toObject()
                                .value(QStringLiteral("duration"))
                                .toString()
                                .toDouble();
    Check(std::abs(duration - KProjectSeconds) < 0.35,
          QStringLiteral("the export lasts %1 s, the project %2 s").arg(duration).arg(KProjectSeconds));
    std::fprintf(stderr, "[gui] export: %dx%d at %s, %.2f s, %s\n", width, height, qPrintable(rate), duration,
                 sound.isEmpty() ? "no sound" : "with sound");
}
