// What a user is not asked about stays as it was: three clips, an effect dragged onto the first turns
// the preview grey at once (and stays grey through a seek), a 3 s transition after the first clip
// keeps its length when the last clip is divided, and the save-video window opened and left with
// Escape changes nothing, so Exit asks no question. The saved project holds the 3 s transition.
#include "ExportVariant.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "TitlesSteps.h"
#include "WaitSteps.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace
{

using gui::Main;
using gui::ToScreen;

// File is a bare name inside the run's folder. Colour serves twice: the clip is generated in it,
// and the preview is later compared with it.
struct TClip {
    const char *File;
    QColor Colour;
};
// The order is the order on the timeline, so an index here is also a slide index. The colours lie
// far apart by the sum that Near uses: red to green 300, red to blue 330, green to blue 230. With
// its limit of 60, no reading can match two clips.
const TClip KClips[] = {{"red.mp4", QColor(0xC8, 0x32, 0x32)},
                        {"green.mp4", QColor(0x32, 0xB4, 0x46)},
                        {"blue.mp4", QColor(0x32, 0x50, 0xC8)}};
const QString KEditsStayPutProject = QStringLiteral("stay-put.zerazo");
// Carries the project's Text() from the phase that saves to the phase that reopens.
const QString KEditsStayPutState = QStringLiteral("stay-put.txt");
// The shipped black-and-white preset.
const QString KGreyPreset = QStringLiteral("83002952530127531");

// Callers ask again at each step instead of keeping a box, because zooming, adding and dividing
// move the slides. TransitionBox picks the transition that belongs to slide Index.
QRect SlideBox(gui::TGuiDriver &D, int32_t Index, bool TransitionBox = false)
{
    return TransitionBox ? gui::ExpectedTransitionBox(D, Index) : gui::ExpectedSlideRowBox(D, Index);
}

// What the project holds: each clip's cut and the transition after it, whether the first clip's
// stack turns it grey, and whether the project counts as changed.
struct TEditsStayPutProjectState {
    // One entry for each clip, cut and transition split by a slash, such as "6000/3000".
    QStringList Clips;
    bool Grey = false;
    // Kept out of Text(), so a text taken around the save does not depend on when the flag clears.
    bool Modified = false;
    // Two clips with the first one grey read "6000/3000,6000/0|1". Comparing this one string
    // covers the clip count, cuts, transitions and the effect together.
    QString Text() const { return Clips.join(QLatin1Char(',')) + QStringLiteral("|%1").arg(Grey); }
};

// Takes the whole snapshot inside one OnMain call and returns it by value, so the fields belong to
// the same moment and can be compared after further edits.
TEditsStayPutProjectState EditsStayPutState(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TEditsStayPutProjectState s;
        TMainForm *f = Main();
        // An empty state makes the polling steps go on waiting while there is no main window yet.
        if (!f)
            return s;
        const TTimeLineModel &m = *f->TimeLineControl()->Model();
        for (int32_t i = 0; i < m.FrameList()->Count(); ++i) {
            const TVideoItem *item = m.FrameList()->GetFrame(i)->DataPointer();
            // A frame with no item adds no entry, so the number of Clips counts real clips and not
            // frames.
            if (!item)
                continue;
            s.Clips << QStringLiteral("%1/%2").arg(item->GetCutDuration()).arg(item->Transition.Duration);
            if (i == 0)
                s.Grey = item->EffectsData.contains(QStringLiteral("TGrayScaleEffect"));
        }
        // With no project editor the flag reads as false.
        s.Modified = f->ProjectEditor() && f->ProjectEditor()->Modified();
        return s;
    });
}

// Reads the part after the slash in the first entry: "6000/3000" gives 3000. An empty project
// gives -1, which can't be mistaken for a transition of length 0.
int32_t FirstTransition(gui::TGuiDriver &D)
{
    const QStringList clips = EditsStayPutState(D).Clips;
    return clips.isEmpty() ? -1 : clips.front().section(QLatin1Char('/'), 1).toInt();
}

// The middle of the preview: the clip's colour, or grey once the preset is on it.
QColor PreviewMiddle(gui::TGuiDriver &D)
{
    // Averages the central quarter of each side, which keeps borders out and evens out single
    // pixels. A 640 by 360 grab is read from (240, 135) over 160 by 90 pixels.
    const QImage shot = D.Grab(D.ControlRect(QStringLiteral("VyqProjectView")));
    const QRect middle(shot.width() * 3 / 8, shot.height() * 3 / 8, shot.width() / 4, shot.height() / 4);
    return gui::MeanColour(shot, middle);
}

// Video decoding rarely gives three equal channels, so a spread of 16 still counts as grey; the
// red clip's is 150. The lower limit on red turns away a black preview, whose spread is 0 although
// no picture is shown.
bool IsGrey(const QColor &C)
{
    const int spread = std::max({C.red(), C.green(), C.blue()}) - std::min({C.red(), C.green(), C.blue()});
    return spread <= 16 && C.red() > 24;
}

// Adds up the three channel differences. (190, 60, 55) against the red clip's (200, 50, 50) gives
// 25 and fits.
bool Near(const QColor &A, const QColor &B)
{
    return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue()) < 60;
}

// Polls because the picture follows an edit or a seek with a delay. When the ten seconds run out,
// it falls through to the same check, so the failure message names the last colour seen.
void StayPutExpectPreview(gui::TGuiDriver &D, const std::function<bool(const QColor &)> &Fits,
                          const QString &Want, const QString &Shot)
{
    // Sampled before the loop, so a preview that already fits costs no sleep.
    QColor c = PreviewMiddle(D);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Fits(c) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        c = PreviewMiddle(D);
    }
    // Taken before the check, so a failing run leaves its picture too.
    D.Shot(Shot);
    D.Expect(Fits(c), QStringLiteral("the preview's middle is %1, not %2").arg(c.name(), Want));
}

void ExpectGreyPreview(gui::TGuiDriver &D, const QString &Shot)
{
    StayPutExpectPreview(D, IsGrey, QStringLiteral("grey"), Shot);
}

// Index must be valid in KClips. The clip's file name stands in the failure message as the wanted
// colour.
void ExpectClipPreview(gui::TGuiDriver &D, int Index, const QString &Shot)
{
    StayPutExpectPreview(
        D, [Index](const QColor &C) { return Near(C, KClips[Index].Colour); },
        QString::fromLatin1(KClips[Index].File), Shot);
}

// Video > Apply effects, the favourites, and the black-and-white preset's thumbnail index.
int32_t ShowGreyPreset(gui::TGuiDriver &D)
{
    D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemVideoEffect")});
    D.WaitShown(QStringLiteral("BrowserImages"));
    // The row's centre is mapped to screen coordinates, since the click is made on the display and
    // not on the list.
    const QPoint row = D.OnMain([] {
        TListBox &list = *Main()->EffectsPage().ListBoxPresetCategoryesList;
        const TRect r = list.ItemRect(0);
        return list.Widget()->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    });
    D.Display().Click(row);
    // Set by the polling below. The thumbnails are searched afresh at each try, so a list that is
    // still filling is handled, and -1 means not found yet.
    int32_t index = -1;
    D.WaitFor(QStringLiteral("the black-and-white preset among the thumbnails"), [&] {
        index = D.OnMain([] {
            TImageEnMView &v = *Main()->EffectsPage().BrowserImages;
            for (int32_t i = 0; i < v.ImageCount(); ++i)
                if (v.ImageFileName(i).contains(KGreyPreset))
                    return i;
            return -1;
        });
        return index >= 0;
    });
    return index;
}

} // namespace

// Has to run before the main phase, which waits for FormVideoWizard after choosing the export menu
// item. Leaving through Exit ends this phase with the choice stored.
GUI_PHASE(EditsStayPutVariant)
{
    D.Run(QStringLiteral("the stored export window is the save-video wizard"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        gui::StoreExportDialogVariant(D, false);
        gui::ExitThroughMenu(D);
    });
}

GUI_PHASE(EditsStayPut)
{
    D.Run(QStringLiteral("three clips are added and the timeline zoomed in"), [&] {
        QStringList names;
        for (const TClip &c : KClips)
            names << QString::fromLatin1(c.File);
        gui::AddFilesThroughButton(D, C.Work, names, int(names.size()));
        // Slides at least 120 pixels wide give the later clicks, drops and menus a comfortable
        // target.
        gui::ZoomTimelineIn(D, [&] { return SlideBox(D, 0).width() >= 120; });
        // Selecting the first clip and seeing its red gives the baseline: grey in the next step
        // must then come from the effect.
        D.Display().Click(SlideBox(D, 0).center());
        ExpectClipPreview(D, 0, QStringLiteral("added"));
    });

    D.Run(QStringLiteral("an effect dragged onto the first clip turns the preview grey at once"), [&] {
        // Comes before the cell lookup, because it is what opens the page and finds the
        // thumbnail's index.
        const int32_t index = ShowGreyPreset(D);
        const QPoint from = gui::BrowserCellCentre(D, QStringLiteral("BrowserImages"), index);
        D.Drag(from, SlideBox(D, 0).center(), 16);
        // The project is checked before the picture, so a drop that missed is told apart from a
        // preview that did not redraw.
        D.WaitFor(QStringLiteral("the first clip's stack to hold the preset"),
                  [&] { return EditsStayPutState(D).Grey; });
        gui::CloseUndoHint(D);
        ExpectGreyPreview(D, QStringLiteral("effect-dropped"));
    });

    D.Run(QStringLiteral("the preview stays grey after a seek away and back"), [&] {
        D.Display().Click(SlideBox(D, 1).center());
        // Seeing green here proves that the preview left the first clip and that the effect did
        // not spread. Without it, the next grey could be a picture left over from before.
        ExpectClipPreview(D, 1, QStringLiteral("seek-away"));
        D.Display().Click(SlideBox(D, 0).center());
        ExpectGreyPreview(D, QStringLiteral("seek-back"));
    });

    D.Run(QStringLiteral("a 3 s transition after the first clip from its right-click menu"), [&] {
        // The menu is opened on the transition's box, not on the slide, which is what the third
        // argument asks for.
        D.ContextMenu(SlideBox(D, 0, true).center(),
                      {QStringLiteral("MI_EffectsDurations"), QStringLiteral("MI_EffectsDur3")});
        D.WaitFor(QStringLiteral("the first transition to last 3 s"),
                  [&] { return FirstTransition(D) == 3000; });
    });

    D.Run(QStringLiteral("the last clip divided keeps the first transition at 3 s"), [&] {
        const QRect box = SlideBox(D, 2);
        // The middle of the clip leaves a part on both sides of the cut. The click and the menu
        // use the same point.
        const QPoint at(box.left() + box.width() / 2, box.center().y());
        D.Display().Click(at);
        // The menu acts after the third clip has become current, so the divide falls on that one
        // and not on the clip selected before.
        gui::WaitClipCurrent(D, 2);
        D.ContextMenu(at, {QStringLiteral("PopupMenuTimeLineDivide")});
        D.WaitFor(QStringLiteral("four clips"), [&] { return EditsStayPutState(D).Clips.size() == 4; });
        // The clip count can reach four before follow-up work is done; the pause lets a late
        // change to the first transition show.
        D.Settle(300);
        D.Shot(QStringLiteral("divided"));
        D.Expect(FirstTransition(D) == 3000,
                 QStringLiteral("the first transition lasts %1 ms after the divide").arg(FirstTransition(D)));
    });

    D.Run(QStringLiteral("the project is saved"), [&] {
        gui::SaveProjectThroughMenu(D, C.File(KEditsStayPutProject));
        // Written from the live project after the save was asked for, so the reopened project is
        // measured against what the program held.
        testsupport::WriteFileBytes(C.File(KEditsStayPutState), EditsStayPutState(D).Text().toUtf8());
        D.WaitFor(QStringLiteral("the project to count as saved"),
                  [&] { return !EditsStayPutState(D).Modified; });
    });

    D.Run(QStringLiteral("the save-video wizard opened and left with Escape changes nothing"), [&] {
        // Taken after the save has cleared the changed flag, so a flag set later comes from the
        // wizard.
        const TEditsStayPutProjectState before = EditsStayPutState(D);
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileCreateFormats")});
        D.WaitWindow(QStringLiteral("FormVideoWizard"), 30000);
        // Escape goes to whichever window has the keyboard, so being shown is not enough.
        D.WaitFor(QStringLiteral("the wizard to have the keys"),
                  [&] { return D.WindowActive(QStringLiteral("FormVideoWizard")); });
        D.Shot(QStringLiteral("wizard"));
        D.Keys(QStringLiteral("Escape"));
        D.WaitFor(QStringLiteral("the wizard to close on Escape"),
                  [&] { return !D.WindowShown(QStringLiteral("FormVideoWizard")); });
        D.Settle(300);
        const TEditsStayPutProjectState after = EditsStayPutState(D);
        D.Expect(
            after.Text() == before.Text(),
            QStringLiteral("the wizard changed the project from %1 to %2").arg(before.Text(), after.Text()));
        // Needs its own check, because Text() leaves the flag out.
        D.Expect(!after.Modified, QStringLiteral("the wizard marked the project changed"));
    });

    D.Run(QStringLiteral("Exit ends the program without asking to save"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        // A question about saving would keep the program running, so this wait running out is how
        // one would be noticed.
        D.WaitProgramEnd(20000);
    });
}

GUI_PHASE(EditsStayPutReopen)
{
    D.Run(QStringLiteral("the saved project holds the 3 s transition and the grey clip"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        const QString saved = QString::fromUtf8(testsupport::ReadFileBytes(C.File(KEditsStayPutState)));
        // Loading may still be going on once the main window shows, and a text read too early
        // would list fewer clips.
        D.WaitFor(
            QStringLiteral("the four clips"), [&] { return EditsStayPutState(D).Clips.size() == 4; }, 30000);
        const QString now = EditsStayPutState(D).Text();
        D.Expect(now == saved, QStringLiteral("reopened as %1, saved as %2").arg(now, saved));
        // Matching the saved text shows that nothing was lost; this pins the length itself to 3000
        // ms.
        D.Expect(FirstTransition(D) == 3000, QStringLiteral("the saved first transition is not 3 s"));
        ExpectGreyPreview(D, QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, EditsAndTheSaveVideoWindowLeaveWhatTheyWereNotAskedToChange)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("edits-stay-put"));
    // The clips must exist in the run's folder first, as the phase adds them by these names.
    for (const TClip &c : KClips)
        ASSERT_TRUE(gui::MakeColourClip(run.File(QString::fromLatin1(c.File)), c.Colour, 6));
    // A failed assertion ends the test here, so the main phase never starts with the wrong export
    // window stored.
    ASSERT_TRUE(run.RunPhase(QStringLiteral("EditsStayPutVariant")));
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("EditsStayPut"), QStringLiteral("EditsStayPutReopen"),
                                  KEditsStayPutProject));
}
