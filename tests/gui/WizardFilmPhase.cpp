// A film made whole in the project wizard: two photos and two clips, a start and an end title, a
// track, dissolves between the clips and the Old photo effect. The film is played through in the
// main window, its time and playhead moving, and saved through the save-video wizard; the saved
// frames show the titles and each photo and clip in its place. Its name starts with StartScreen, so
// the run leaves the start screen to it.
#include "DialogSteps.h"
#include "ExportVariant.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "TitlesSteps.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/start/ProjectWizard.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <QWidget>

namespace
{

using gui::Main;

// Each medium is one luminance pattern, which the Old photo effect's tint and dust leave standing.
enum class TFilmPattern { LeftLight, TopLight, RightLight, BottomLight };

// One source file of the film. The array below is what makes the files, chooses them in the wizard
// and checks the saved frames, so one entry carries a medium through the whole test.
struct TFilmMedium {
    // A bare name in the run's work folder. The parent creates the file there and the phase picks
    // it by the same name.
    const char *File;
    TFilmPattern Pattern;
    // True makes a two-second video of the pattern, false a single still picture.
    bool Clip;
};

// The order matters: the files are chosen in this order and the saved frames are compared in it,
// by index. No two entries share a pattern, so a medium in the wrong place fails its check. The
// wait for four files and the wait for six slides count on the length of this array.
const TFilmMedium KFilmMedia[] = {{"film-photo-left.png", TFilmPattern::LeftLight, false},
                                  {"film-clip-top.mp4", TFilmPattern::TopLight, true},
                                  {"film-photo-right.png", TFilmPattern::RightLight, false},
                                  {"film-clip-bottom.mp4", TFilmPattern::BottomLight, true}};
const char *const KFilmTrack = "film-tone.mp3";
// No extension here; the test finds the saved film by this name followed by a dot and whatever
// comes after it.
const char *const KFilmExport = "wizard-film";
// Written by the phase and read back by the test body, this text file carries the slide times from
// one to the other.
const char *const KFilmSlides = "film-slides.txt";
const char *const KFilmProject = "film-project.zerazo";
// The Old photo preset of the favourites.
const char *const KOldPhotoPreset = "83002952721697171";

// Builds an ffmpeg filter graph from two plain colour sources stacked side by side or one above
// the other: 160 + 160 wide, or 90 + 90 high. Each source has its size as ":s=", and the test body
// inserts the rate and duration of a clip at that mark, so the mark has to stay in both sources.
QString FilmPatternFilter(TFilmPattern Pattern)
{
    // A light half and a dark half, at 320x180.
    switch (Pattern) {
    case TFilmPattern::LeftLight:
        return QStringLiteral("color=c=white:s=160x180[a];color=c=black:s=160x180[b];[a][b]hstack");
    case TFilmPattern::RightLight:
        return QStringLiteral("color=c=black:s=160x180[a];color=c=white:s=160x180[b];[a][b]hstack");
    case TFilmPattern::TopLight:
        return QStringLiteral("color=c=white:s=320x90[a];color=c=black:s=320x90[b];[a][b]vstack");
    case TFilmPattern::BottomLight:
        return QStringLiteral("color=c=black:s=320x90[a];color=c=white:s=320x90[b];[a][b]vstack");
    }
    // Reached only by a value outside the enumerators; the switch covers the four patterns.
    return {};
}

// Mean brightness from 0 to 255 with the usual 0.299/0.587/0.114 weights. The area has to lie
// within the image, since pixels are read by position without clipping.
double FilmMeanLuma(const QImage &Image, const QRect &Area)
{
    double sum = 0;
    int count = 0;
    // QRect's bottom and right are the last row and column inside the area, hence <=. Every second
    // pixel each way is enough for flat halves and reads a quarter of them.
    for (int y = Area.top(); y <= Area.bottom(); y += 2)
        for (int x = Area.left(); x <= Area.right(); x += 2) {
            const QRgb p = Image.pixel(x, y);
            sum += 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            ++count;
        }
    // An empty area gives 0 instead of a division by zero.
    return count ? sum / count : 0;
}

// Whether the frame shows the pattern: the light half clearly brighter than the dark one.
bool FilmShowsPattern(const QImage &Frame, TFilmPattern Pattern)
{
    // Areas are shares of the frame, so the saved film may have another size than the media. In a
    // 320x180 frame, left covers x 32 to 111 and right x 208 to 287, each 48 pixels clear of the
    // middle.
    const int w = Frame.width(), h = Frame.height();
    // The inner part of each half: a pan or zoom moves the edge a little.
    const QRect left(w / 10, h / 4, w / 4, h / 2), right(w - w / 10 - w / 4, h / 4, w / 4, h / 2);
    // In the same 320x180 frame, top covers y 18 to 62 and bottom y 117 to 161, with the edge at y
    // 90 between them.
    const QRect top(w / 4, h / 10, w / 2, h / 4), bottom(w / 4, h - h / 10 - h / 4, w / 2, h / 4);
    // Only the difference of the two halves counts, not their absolute brightness, so a tint over
    // the whole frame does not matter. A frame of another axis fails too: with the top half light,
    // the left and right areas have nearly equal means, far from the margin of 60.
    switch (Pattern) {
    case TFilmPattern::LeftLight:
        return FilmMeanLuma(Frame, left) > FilmMeanLuma(Frame, right) + 60;
    case TFilmPattern::RightLight:
        return FilmMeanLuma(Frame, right) > FilmMeanLuma(Frame, left) + 60;
    case TFilmPattern::TopLight:
        return FilmMeanLuma(Frame, top) > FilmMeanLuma(Frame, bottom) + 60;
    case TFilmPattern::BottomLight:
        return FilmMeanLuma(Frame, bottom) > FilmMeanLuma(Frame, top) + 60;
    }
    return false;
}

// A title card: some light text or art over its ground, not a plain or a dark picture.
bool FilmShowsTitle(const QImage &Frame)
{
    // Gathers the sum and the sum of squares in one pass, which gives the variance as the mean of
    // squares less the square of the mean. The frame must not be empty, because the count is a
    // divisor; the test body asserts that before it calls.
    double sum = 0, squares = 0;
    int count = 0, light = 0;
    for (int y = 0; y < Frame.height(); y += 2)
        for (int x = 0; x < Frame.width(); x += 2) {
            const QRgb p = Frame.pixel(x, y);
            const double l = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            sum += l;
            squares += l * l;
            light += l > 60 ? 1 : 0;
            ++count;
        }
    const double mean = sum / count;
    // Both conditions are needed. A plain white card has enough light samples but a variance of 0;
    // a nearly black picture with a few specks lacks light samples. Variance above 100 means a
    // spread of more than 10 levels, and of the 14400 samples of a 320x180 frame more than 288
    // must be brighter than 60.
    return squares / count - mean * mean > 100 && light > count / 50;
}

// Looks a control up by its own name and its owner's, so a control of the same name on another
// form does not answer. A control that is not found counts as disabled, which lets the callers
// poll this until the state arrives.
bool FilmEnabled(gui::TGuiDriver &D, const char *Name)
{
    return D.OnMain([Name] {
        for (QWidget *w : QApplication::allWidgets())
            if (const TControl *c = TControl::FromWidget(w);
                c && c->Name() == QString::fromLatin1(Name) && c->Owner() &&
                c->Owner()->Name() == QStringLiteral("FormWizardProject"))
                return c->Enabled();
        return false;
    });
}

// Finds the wizard among the visible top-level windows, or gives null when it is not open. It
// walks live widgets, so call it inside OnMain, as the callers here do, and keep the pointer no
// longer than that call.
TFormWizardProject *FilmWizard()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<TFormWizardProject *>(TControl::FromWidget(w)); f && w->isVisible())
            return f;
    return nullptr;
}

// Gives -1 while no wizard is visible, which keeps a closed wizard apart from an open one with an
// empty list.
int32_t FilmWizardFiles(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TFormWizardProject *f = FilmWizard();
        return f ? int32_t(f->FileItems.size()) : -1;
    });
}

// Goes through the title wizard with its defaults. ButtonNext serves twice: the first click leads
// to the page that has ButtonBack, the second one finishes, after which the button goes away with
// its window. The enabled delete button back in the project wizard is the proof that a title now
// exists.
void FilmAddTitle(gui::TGuiDriver &D, const char *AddButton, const char *DeleteButton)
{
    D.Click(QStringLiteral("FormWizardProject.") + QString::fromLatin1(AddButton));
    D.WaitShown(QStringLiteral("FormTitleWizard.ButtonNext"));
    D.Click(QStringLiteral("FormTitleWizard.ButtonNext"));
    // Waiting for ButtonBack keeps the second click from landing on the first page.
    D.WaitShown(QStringLiteral("FormTitleWizard.ButtonBack"), 30000);
    D.Settle(500);
    D.Click(QStringLiteral("FormTitleWizard.ButtonNext"));
    D.WaitGone(QStringLiteral("FormTitleWizard.ButtonNext"), 30000);
    D.WaitFor(QString::fromLatin1(AddButton) + QStringLiteral(" made a title"),
              [&] { return FilmEnabled(D, DeleteButton); });
}

// Shown must name a control of the page to come that the present page does not show, since its
// appearance is the only sign that the page has turned.
void FilmNextPage(gui::TGuiDriver &D, const char *Shown)
{
    D.Click(QStringLiteral("FormWizardProject.ButtonNext"));
    D.WaitShown(QStringLiteral("FormWizardProject.") + QString::fromLatin1(Shown));
    D.Settle(300);
}

// One reading of the player. The defaults stand when there is no main form: not playing, with
// positions of -1 that no progress check can take for movement.
struct TFilmPlayState {
    bool Playing = false;
    int32_t Position = -1;
    int32_t Bar = -1;
    QString Time;
    int64_t Duration = 0;
};

// Reads all the values within a single OnMain call, so that they belong together; separate calls
// could see the film move on in between.
TFilmPlayState FilmPlayState(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TFilmPlayState s;
        TMainForm *f = Main();
        if (!f)
            return s;
        s.Playing = f->Preview().Players() && f->Preview().Players()->Playing();
        s.Position = f->Preview().Position();
        // The playhead on the timeline and the time under the preview.
        s.Bar = int32_t(f->TimeLineControl()->TimeLineBlock()->TimePosition());
        if (auto *label = dynamic_cast<TLabel *>(f->FindComponent(QStringLiteral("LabelTime"))))
            s.Time = label->Caption();
        s.Duration = f->ProjectEditor()->GetProjectDuration();
        return s;
    });
}

} // namespace

// The test runs this phase before the film phase and in the same run, so that ButtonConvert later
// leads to the save-video wizard.
GUI_PHASE(WizardFilmVariant)
{
    D.Run(QStringLiteral("the stored export window is the save-video wizard"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        gui::StoreExportDialogVariant(D, false);
        gui::ExitThroughMenu(D);
    });
}

// The steps follow the wizard's page order: files, titles, music, transitions, effects, Finish.
// Each one leaves the wizard on the page from which the next step's FilmNextPage goes on, so they
// cannot be reordered.
GUI_PHASE(StartScreenWizardFilm)
{
    D.Run(QStringLiteral("the project wizard opens from the new-project choice"), [&] {
        D.WaitShown(QStringLiteral("MainForm.ButtonNewProject"), 30000);
        D.Click(QStringLiteral("MainForm.ButtonNewProject"));
        D.WaitShown(QStringLiteral("FormCreateProject.ButtonWizardProject"));
        D.Click(QStringLiteral("FormCreateProject.ButtonWizardProject"));
        D.WaitShown(QStringLiteral("FormWizardProject.ButtonAddPhotos1"));
    });

    D.Run(QStringLiteral("two photos and two clips go onto the files page"), [&] {
        QStringList names;
        // The names are listed in array order, the order in which the saved frames are checked
        // later.
        for (const TFilmMedium &m : KFilmMedia)
            names << QString::fromLatin1(m.File);
        D.Click(QStringLiteral("FormWizardProject.ButtonAddPhotos1"));
        gui::ChooseFiles(D, C.Work, names);
        D.WaitFor(QStringLiteral("four files"), [&] { return FilmWizardFiles(D) == 4; });
    });

    D.Run(QStringLiteral("a start and an end title"), [&] {
        // Both titles are made on this one page, so the page is turned only once.
        FilmNextPage(D, "ButtonAddTitleBgn");
        FilmAddTitle(D, "ButtonAddTitleBgn", "ButtonDelTitleBgn");
        FilmAddTitle(D, "ButtonAddTitleEnd", "ButtonDelTitleEnd");
        D.Shot(QStringLiteral("film-titles"));
    });

    D.Run(QStringLiteral("a track"), [&] {
        FilmNextPage(D, "ButtonAddMusicFromFile");
        D.Click(QStringLiteral("FormWizardProject.ButtonAddMusicFromFile"));
        gui::ChooseFile(D, C.File(QString::fromLatin1(KFilmTrack)));
        D.WaitShown(QStringLiteral("FormWizardProject.ListBoxMusic"));
    });

    D.Run(QStringLiteral("dissolves between the clips"), [&] {
        FilmNextPage(D, "ButtonDissolvingTransition");
        D.Click(QStringLiteral("FormWizardProject.ButtonDissolvingTransition"), 0.6, 0.5);
        D.WaitFor(QStringLiteral("the dissolve choice"), [&] {
            return D.OnMain([] {
                TFormWizardProject *f = FilmWizard();
                return f && f->ButtonDissolvingTransition->Checked();
            });
        });
    });

    D.Run(QStringLiteral("the Old photo effect"), [&] {
        FilmNextPage(D, "BrowserEffects");
        // Set from inside the wait below and used by the click after it. It stays -1 as long as
        // the wizard or the preset is not there, and the wait goes on polling.
        int index = -1;
        D.WaitFor(QStringLiteral("the Old photo preset listed"), [&] {
            index = D.OnMain([] {
                TFormWizardProject *f = FilmWizard();
                if (!f)
                    return -1;
                for (int32_t i = 0; i < f->BrowserEffects->ImageCount(); ++i)
                    if (f->BrowserEffects->ImageFileName(i).contains(QLatin1String(KOldPhotoPreset)))
                        return i;
                return -1;
            });
            return index >= 0;
        });
        D.Display().Click(gui::BrowserCellCentre(D, QStringLiteral("BrowserEffects"), index));
        // The button that clears an effect becomes enabled once there is one to clear, so it
        // confirms the click on the cell.
        D.WaitFor(QStringLiteral("the effect taken"),
                  [&] { return FilmEnabled(D, "SpeedButtonEffectClear"); });
        D.Settle(800);
        D.Shot(QStringLiteral("film-effect"));
    });

    D.Run(QStringLiteral("Finish builds the film onto the storyboard"), [&] {
        D.Click(QStringLiteral("FormWizardProject.ButtonFinish"));
        D.WaitGone(QStringLiteral("FormWizardProject.ButtonFinish"), 30000);
        // Six slides are the four media plus the two titles.
        D.WaitFor(
            QStringLiteral("the six slides"),
            [&] { return D.OnMain([] { return Main()->TimeLineModel()->FrameList()->Count(); }) == 6; },
            60000);
        D.WaitGone(QStringLiteral("FormProgressEvent.ButtonCancel"), 30000);
        D.WaitShown(QStringLiteral("ButtonAddFiles"));
        D.Settle(800);
        // Where each slide stands, for the parent's look at the saved frames.
        const QString slides = D.OnMain([] {
            // Each slide starts where the one before ends less the transition they share.
            QString text;
            TFrameList &list = *Main()->TimeLineModel()->FrameList();
            // Running start time in milliseconds. With three slides of 5000 and transitions of
            // 1000, the starts are 0, 4000 and 8000, since each shared second is counted once.
            int64_t start = 0;
            for (int32_t i = 0; i < list.Count(); ++i)
                if (const TVideoItem *item = list.GetFrame(i)->DataPointer()) {
                    // One line per slide: type, start and duration, parted by blanks, as the test
                    // body's stream reads them back.
                    text += QStringLiteral("%1 %2 %3\n").arg(item->TypeItem).arg(start).arg(item->Duration);
                    // The last slide has no successor to overlap, so its transition is not taken
                    // off.
                    start += item->Duration - (i + 1 < list.Count() ? item->Transition.Duration : 0);
                }
            return text;
        });
        QFile file(C.File(QString::fromLatin1(KFilmSlides)));
        // A write of more than zero bytes is asked for, so an empty list of slides fails here as
        // well. The file is closed when the step ends and the QFile goes out of scope, before the
        // parent reads it.
        D.Expect(file.open(QIODevice::WriteOnly) && file.write(slides.toUtf8()) > 0,
                 QStringLiteral("the slide times could not be written"));
    });

    D.Run(QStringLiteral("the film plays through, its time and playhead moving"), [&] {
        gui::CloseUndoHint(D);
        // Taken before Play is pressed, as the base for the movement check and for the film's
        // duration.
        const TFilmPlayState start = FilmPlayState(D);
        D.Click(QStringLiteral("ButtonPlay"));
        D.WaitFor(
            QStringLiteral("the time and the playhead to move"),
            [&] {
                const TFilmPlayState s = FilmPlayState(D);
                // The player, the timeline's playhead and the time label are checked together; a
                // playhead or label that stood still while the film ran would fail the step.
                return s.Playing && s.Position > start.Position + 1000 && s.Bar > start.Bar + 1000 &&
                       s.Time != start.Time;
            },
            30000);
        D.Shot(QStringLiteral("film-playing"));
        const int64_t duration = start.Duration;
        // The player must have stopped and be within the last second. Stopped alone would also
        // hold for a film that broke off midway. The time limit grows with the film: one of 20000
        // ms may take 4 * 20000 + 30000 = 110000 ms.
        D.WaitFor(
            QStringLiteral("the film played to its end"),
            [&] {
                const TFilmPlayState s = FilmPlayState(D);
                return !s.Playing && s.Position >= duration - 1000;
            },
            int(duration) * 4 + 30000);
    });

    D.Run(QStringLiteral("the film is saved through the save-video wizard"), [&] {
        D.Click(QStringLiteral("ButtonConvert"));
        gui::SaveThroughVideoWizard(D, QString::fromLatin1(KFilmExport), C.Work,
                                    QStringLiteral("film-wizard"), QStringLiteral("film-saved"));
        D.WaitFor(QStringLiteral("the wizard to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormVideoWizard")); });
    });

    gui::SaveAndExitStep(D, C.File(QString::fromLatin1(KFilmProject)));
}

TEST(GuiStory, AFilmFromTheProjectWizardPlaysThroughAndSavesItsTitlesAndPictures)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("wizard-film"));
    for (const TFilmMedium &m : KFilmMedia) {
        // The list ends with "-i", so the filter graph has to be the first argument added below.
        QStringList args{QStringLiteral("-y"), QStringLiteral("-v"),    QStringLiteral("error"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i")};
        // Replace changes both sources: "color=c=white:s=160x180" becomes
        // "color=c=white:r=25:d=2:s=160x180". Without a duration a colour source never ends, so
        // ffmpeg would not stop; the still picture ends through its limit of one frame instead.
        if (m.Clip)
            args << FilmPatternFilter(m.Pattern).replace(QStringLiteral(":s="),
                                                         QStringLiteral(":r=25:d=2:s="))
                 << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                 << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
        else
            args << FilmPatternFilter(m.Pattern) << QStringLiteral("-frames:v") << QStringLiteral("1");
        ASSERT_TRUE(testsupport::RunFfmpeg(args, run.File(QString::fromLatin1(m.File)))) << m.File;
    }
    ASSERT_TRUE(gui::MakeTone(run.File(QString::fromLatin1(KFilmTrack)), 4));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("WizardFilmVariant")));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("StartScreenWizardFilm"), {}, 600000));

    const QStringList exported =
        QDir(run.Work()).entryList({QString::fromLatin1(KFilmExport) + QStringLiteral(".*")}, QDir::Files);
    // Exactly one match is required, so that the frames below surely come from the film just
    // saved.
    ASSERT_EQ(exported.size(), 1) << "no saved film";
    const QString film = run.File(exported.front());
    QFile slidesFile(run.File(QString::fromLatin1(KFilmSlides)));
    ASSERT_TRUE(slidesFile.open(QIODevice::ReadOnly));
    QTextStream slides(&slidesFile);
    // Title card, the media in the order chosen, title card.
    int medium = 0, titles = 0, index = 0;
    while (!slides.atEnd()) {
        int kind = 0;
        qint64 start = 0, length = 0;
        slides >> kind >> start >> length;
        // The newline after the last record means atEnd is still false there; the next read finds
        // no number, the status changes and the loop ends.
        if (slides.status() != QTextStream::Ok || length <= 0)
            break;
        // The middle of a slide is clear of its dissolves. A slide that starts at 4000 and lasts
        // 5000 is read at 6.5 s; with transitions of 1000 it stands alone from 5 s to 8 s.
        const double at = double(start + length / 2) / 1000.0;
        const QString png = run.File(QStringLiteral("film-frame-%1.png").arg(index));
        ASSERT_TRUE(
            testsupport::RunFfmpeg({QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                                    QStringLiteral("-ss"), QString::number(at, 'f', 3), QStringLiteral("-i"),
                                    film, QStringLiteral("-frames:v"), QStringLiteral("1")},
                                   png));
        const QImage frame(png);
        // A seek beyond the end of the film may leave no picture, and the checks below need one
        // with pixels.
        ASSERT_FALSE(frame.isNull()) << "no frame at " << at << " s";
        // Index 0 is the start title, indexes 1 to 4 take the media, and at index 5 medium has
        // reached 4, which makes it the end title. The second condition also keeps medium within
        // the array in the else branch.
        const bool titleSlot = index == 0 || medium == int(std::size(KFilmMedia));
        if (titleSlot) {
            EXPECT_TRUE(FilmShowsTitle(frame)) << "the title at " << at << " s does not show";
            ++titles;
        } else {
            EXPECT_TRUE(FilmShowsPattern(frame, KFilmMedia[medium].Pattern))
                << KFilmMedia[medium].File << " does not show at " << at << " s";
            ++medium;
        }
        ++index;
    }
    // The loop alone would pass an empty or short list of slides. These counts demand both titles
    // and all the media, and a surplus slide would count as a third title.
    EXPECT_EQ(titles, 2);
    EXPECT_EQ(medium, int(std::size(KFilmMedia)));
}
