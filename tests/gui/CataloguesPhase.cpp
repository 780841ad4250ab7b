// The transitions and effects pages as a user meets them: two clips, the transitions page from its
// side button and a transition double-clicked onto the first clip (its mark on the timeline takes the
// new icon), then Video > Apply effects and a black-and-white preset double-clicked onto the clip, which
// turns the preview grey. The saved project opened again holds both.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace
{

using gui::Main;

// A test clip is a file name, relative to the run's folder, with the one colour it is filled with.
// The same table makes the files, adds them and judges the preview.
struct TClip {
    const char *File;
    QColor Colour;
};
// The order matters: the first entry becomes clip 0, which receives the transition and the preset,
// and ExpectPreview compares against its colour. CataloguesReopen waits for exactly two clips, so
// another entry here needs a change there too.
const TClip KClips[] = {{"red.mp4", QColor(0xC8, 0x32, 0x32)}, {"green.mp4", QColor(0x32, 0xB4, 0x46)}};
const QString KCataloguesProject = QStringLiteral("catalogues.zerazo");
// Carries the expected state from the first phase to the second: SaveAndExit writes it and
// CataloguesReopen compares the reopened project with it.
const QString KState = QStringLiteral("catalogues.txt");
// The shipped black-and-white preset.
const QString KGreyPreset = QStringLiteral("83002952530127531");

// Only the corner is mapped; the size is passed separately because QRect built from two corners
// counts the second one as inside. With Left 10 and Right 42 the width is 32, where two corners
// would give 33.
QRect ToScreen(const QWidget *W, const TRect &R)
{
    return QRect(W->mapToGlobal(QPoint(R.Left, R.Top)), QSize(R.Right - R.Left, R.Bottom - R.Top));
}

// The clip's box on the slide row (TransitionBox: the transition mark after it), on the screen.
QRect SlideBox(gui::TGuiDriver &D, int32_t Index, bool TransitionBox = false)
{
    // The box is read afresh on each call, on the main thread, because zooming moves and widens
    // the slides. Callers should not keep a box across a zoom.
    const QRect r = D.OnMain([Index, TransitionBox] {
        TMainForm *f = Main();
        if (!f)
            return QRect();
        // Only slides in the visible list are searched, so a clip that is in the project but not
        // in that list gives an empty box, the same as a clip that does not exist.
        for (const TSlideDrawInfo &s : f->TimeLineControl()->TimeLineBlock()->LayerSlides->VisibleSlides)
            if (s.Index == Index)
                return ToScreen(f->TimeLineControl()->Widget(), TransitionBox ? s.TransitionRect : s.Rect);
        return QRect();
    });
    // A slide that was found but whose box has no width or height fails here too, with the same
    // message.
    D.Expect(!r.isEmpty(), QStringLiteral("clip %1 is not on the timeline").arg(Index));
    return r;
}

// The middle of a browser's thumbnail on the screen.
QPoint ThumbCentre(gui::TGuiDriver &D, TImageEnMView *(*View)(TMainForm &), int32_t Index)
{
    // Index is not checked here, so callers make sure it is not negative first. The point (-1, -1)
    // stands for a missing main form and fails the check below.
    const QPoint at = D.OnMain([View, Index] {
        TMainForm *f = Main();
        if (!f)
            return QPoint(-1, -1);
        TImageEnMView &v = *View(*f);
        // Scrolling comes before the coordinates are read, so that the point belongs to the
        // thumbnail's place after the scroll. Read the other way round, the point could be where
        // the thumbnail used to be.
        v.ScrollToImage(Index);
        return v.Widget()->mapToGlobal(
            QPoint(v.ImageX(Index) + v.ThumbWidth() / 2, v.ImageY(Index) + v.ThumbHeight() / 2));
    });
    D.Expect(at.x() >= 0, QStringLiteral("no thumbnail %1").arg(Index));
    return at;
}

// This and EffectsView share one signature so that ThumbCentre can take either as a plain function
// pointer and call it on the main thread.
TImageEnMView *TransitionsView(TMainForm &F)
{
    return F.TransitionsPage().ImageEnMViewTransitions;
}

TImageEnMView *EffectsView(TMainForm &F)
{
    return F.EffectsPage().BrowserImages;
}

// What the project holds for the first clip: its transition and whether its stack turns it grey.
struct TProjectState {
    int32_t Clips = 0;
    // Stays -1 while there is no clip, so an empty project cannot be taken for one whose first
    // clip has transition 0.
    int32_t Transition = -1;
    bool Grey = false;
    // One line that can be stored and compared whole: two clips, transition 17 and a grey stack
    // give "2|17|1".
    QString Text() const { return QStringLiteral("%1|%2|%3").arg(Clips).arg(Transition).arg(Grey); }
};

// Copies plain values out on the main thread, so no pointer into the project is used by the test's
// own thread. Without a main form the defaults come back, which lets the waits simply ask again.
TProjectState State(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TProjectState s;
        TMainForm *f = Main();
        if (!f)
            return s;
        const TTimeLineModel &m = *f->TimeLineControl()->Model();
        s.Clips = m.FrameList()->Count();
        if (s.Clips > 0) {
            const TVideoItem *item = m.FrameList()->GetFrame(0)->DataPointer();
            s.Transition = item->Transition.Index;
            // Grey is read from the stored effects text by the effect's class name. It tells that
            // some greyscale effect is on the clip, not which preset brought it.
            s.Grey = item->EffectsData.contains(QStringLiteral("TGrayScaleEffect"));
        }
        return s;
    });
}

// The middle of the preview: the clip's colour, or grey once the preset is on it (the preset's
// vignette darkens only the edges).
QColor PreviewMiddle(gui::TGuiDriver &D)
{
    const QImage shot = D.Grab(D.ControlRect(QStringLiteral("VyqProjectView")));
    // The middle quarter of each side: in a 640 by 360 preview it starts at (240, 135) and
    // measures 160 by 90.
    const QRect middle(shot.width() * 3 / 8, shot.height() * 3 / 8, shot.width() / 4, shot.height() / 4);
    return gui::MeanColour(shot, middle);
}

// Grey means that the channels lie within 16 of each other. (100, 110, 104) has a spread of 10 and
// passes; the red clip has 200 - 50 = 150 and does not. The lower bound on red keeps a black
// preview, whose spread is 0, from passing as grey.
bool IsGrey(const QColor &C)
{
    const int spread = std::max({C.red(), C.green(), C.blue()}) - std::min({C.red(), C.green(), C.blue()});
    return spread <= 16 && C.red() > 24;
}

// Polls the picture for up to ten seconds, since the preview may be drawn later than the project
// changes. For the clip's own colour the three channel differences must add up to less than 60:
// (190, 60, 60) is 30 away from the red clip and fits, while a grey of (110, 110, 110) is 210
// away.
void ExpectPreview(gui::TGuiDriver &D, bool Grey, const QString &Shot)
{
    QColor c;
    const auto fits = [&] {
        // Kept outside the lambda so that the last colour read is still there for the message.
        c = PreviewMiddle(D);
        return Grey ? IsGrey(c)
                    : std::abs(c.red() - KClips[0].Colour.red()) +
                              std::abs(c.green() - KClips[0].Colour.green()) +
                              std::abs(c.blue() - KClips[0].Colour.blue()) <
                          60;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // One read decides, so the message names the colour that was judged.
    bool ok = fits();
    while (!ok && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ok = fits();
    }
    // Taken before the verdict, so a preview that never fitted leaves a picture as well.
    D.Shot(Shot);
    D.Expect(ok, QStringLiteral("the preview's middle is %1, not %2").arg(c.name(), Grey ? "grey" : "red"));
}

// The transition mark after the first clip (its icon and length).
QImage MarkIcon(gui::TGuiDriver &D)
{
    const QRect mark = SlideBox(D, 0, true);
    // The same bound at which ZoomTimelineIn stops. That function gives up quietly after its last
    // turn, so a mark that is still too narrow is reported here.
    D.Expect(mark.width() > 32, QStringLiteral("the transition mark is only %1 px wide").arg(mark.width()));
    return D.Grab(mark);
}

// Distinct colours in a picture, counted roughly: an icon has many, a blank mark a few.
int ColourCount(const QImage &Image)
{
    QList<QRgb> seen;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            // Keeps the upper four bits of each channel and drops alpha, so 0x32 and 0x3F count as
            // one shade and light noise adds few colours. Neighbours across a step, such as 0x3F
            // and 0x40, still count as two.
            const QRgb c = Image.pixel(x, y) & 0xF0F0F0;
            if (!seen.contains(c))
                seen << c;
        }
    return int(seen.size());
}

// Counts the pixels whose three channel differences add up to more than 48. (100, 100, 100)
// against (120, 115, 110) is 45 and does not count; against (120, 120, 110) it is 50 and does.
// Only the area both pictures cover is compared, so a difference in size adds nothing and an empty
// picture gives 0.
int Difference(const QImage &A, const QImage &B)
{
    int n = 0;
    for (int y = 0; y < std::min(A.height(), B.height()); ++y)
        for (int x = 0; x < std::min(A.width(), B.width()); ++x) {
            const QColor a = A.pixelColor(x, y), b = B.pixelColor(x, y);
            // The comparison binds tighter than the assignment, so each pixel adds 1 or 0, not its
            // sum.
            n += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                     std::abs(a.blue() - b.blue()) >
                 48;
        }
    return n;
}

void AddClips(gui::TGuiDriver &D, const gui::TPhaseContext &C)
{
    // The names keep the order of KClips, because the later steps take clip 0 to be the red one.
    QStringList names;
    for (const TClip &c : KClips)
        names << QString::fromLatin1(c.File);
    gui::AddFilesThroughButton(D, C.Work, names, int(names.size()));
}

// Ctrl and the wheel over the timeline, until each clip is wide enough to show its transition's icon.
void ZoomTimelineIn(gui::TGuiDriver &D)
{
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    // The wheel goes to what lies under the pointer, so the pointer has to be on the timeline
    // before the first turn.
    D.Display().MoveTo(line.center());
    // At most eight turns, and none if the mark is already wide enough.
    for (int i = 0; i < 8; ++i) {
        const int width = SlideBox(D, 0, true).width();
        if (width > 32)
            break;
        // Ctrl is held only around the one wheel notch, which X reports as a press and release of
        // a button. It is released before the wait so that it does not alter later clicks.
        D.Display().KeyDown(0xffe3);
        D.Display().ButtonDown(4);
        D.Display().ButtonUp(4);
        D.Display().KeyUp(0xffe3);
        // Waits for this turn to take effect before the next width is read. Without it the loop
        // would see the old width and zoom further than needed.
        D.WaitFor(QStringLiteral("the timeline to zoom in"),
                  [&] { return SlideBox(D, 0, true).width() > width; });
    }
}

// The state is read after saving and before leaving: nothing changes the project in between, and
// the model is gone once the program ends.
void SaveAndExit(gui::TGuiDriver &D, const gui::TPhaseContext &C)
{
    gui::SaveProjectThroughMenu(D, C.File(KCataloguesProject));
    testsupport::WriteFileBytes(C.File(KState), State(D).Text().toUtf8());
    gui::ExitThroughMenu(D);
}

} // namespace

// The steps build on each other: the clip selected in the first step takes the transition and the
// preset, and markBefore and chosen carry results from one step to later ones.
GUI_PHASE(Catalogues)
{
    D.Run(QStringLiteral("two clips are added and the timeline zoomed in"), [&] {
        AddClips(D, C);
        ZoomTimelineIn(D);
        D.Display().Click(SlideBox(D, 0).center());
        ExpectPreview(D, false, QStringLiteral("added"));
    });

    QImage markBefore;
    D.Run(QStringLiteral("the first clip's transition mark shows its icon"), [&] {
        // The icon may appear some time after the clip does, so its colours are awaited before the
        // reference picture is taken. A blank reference would make the later change prove nothing
        // about the new icon.
        D.WaitFor(QStringLiteral("an icon on the transition mark"),
                  [&] { return ColourCount(MarkIcon(D)) >= 6; });
        markBefore = MarkIcon(D);
    });

    int32_t chosen = -1;
    D.Run(QStringLiteral(
              "the transitions button opens the transitions and a double click gives one to the clip"),
          [&] {
              // The caption under the icon.
              D.Click(QStringLiteral("ButtonTransitions"), 0.5, 0.85);
              D.WaitShown(QStringLiteral("ImageEnMViewTransitions"));
              // Read before choosing: giving the clip the transition it already has would change
              // neither the model nor the mark, and the waits that follow could not tell a working
              // double click from a dead one.
              const int32_t before = State(D).Transition;
              // A transition other than the clip's, a few thumbnails in.
              const auto [index, tag] = D.OnMain([before] {
                  TImageEnMView &v = *TransitionsView(*Main());
                  // The position in the browser and the transition's number are different things:
                  // the position says where to click, the tag is what the project stores. If
                  // thumbnail 4 carries the clip's present transition, thumbnail 5 is taken.
                  for (int32_t i = 4; i < v.ImageCount(); ++i)
                      if (int32_t(v.ImageTag(i)) != before)
                          return std::pair<int32_t, int32_t>(i, int32_t(v.ImageTag(i)));
                  return std::pair<int32_t, int32_t>(-1, -1);
              });
              D.Expect(index >= 0, QStringLiteral("the transitions page shows too few transitions"));
              // Kept for the check after Undo and Redo.
              chosen = tag;
              D.Display().DoubleClick(ThumbCentre(D, &TransitionsView, index));
              D.WaitFor(QStringLiteral("the first clip to take transition %1").arg(tag),
                        [&] { return State(D).Transition == tag; });
              D.Settle(400);
              D.Shot(QStringLiteral("transition-given"));
          });

    D.Run(QStringLiteral("the transition mark shows the new icon"), [&] {
        QImage after;
        D.WaitFor(QStringLiteral("the mark to change"), [&] {
            // Assigned inside the wait so that the colour check below judges the very picture that
            // was found to differ.
            after = MarkIcon(D);
            return Difference(markBefore, after) > 40;
        });
        D.Expect(ColourCount(after) >= 6, QStringLiteral("the new mark shows no icon"));
    });

    D.Run(
        QStringLiteral("the chosen transition plays between the sample pictures in place of the player"),
        [&] {
            D.WaitShown(QStringLiteral("PicShowPreview"));
            D.Expect(!D.IsShown(QStringLiteral("VyqProjectView")),
                     QStringLiteral("the project player still shows"));
            // Once the first run is over, play runs it again the other way round.
            D.WaitFor(QStringLiteral("the first run to end"), [&] {
                return D.ControlText(QStringLiteral("LabelTransitionTime")).endsWith(QLatin1String("02.000"));
            });
            D.Click(QStringLiteral("ButtonTransitionPlay"));
            const QRect box = D.ControlRect(QStringLiteral("PicShowPreview"));
            QImage a, b;
            // Each try takes a new pair of pictures a quarter of a second apart, so a pair that
            // falls on a still moment only leads to another try. Sleeping here holds up the test's
            // thread, not the one that draws.
            D.WaitFor(QStringLiteral("the transition to move"), [&] {
                a = D.Grab(box);
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                b = D.Grab(box);
                return Difference(a, b) > 100;
            });
            D.Shot(QStringLiteral("transition-preview"));
            D.Expect(gui::ShareNotDark(b, b.rect()) > 0.5, QStringLiteral("the transition preview is dark"));
        });

    D.Run(QStringLiteral("Video > Apply effects and a black-and-white preset turn the clip grey"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemVideoEffect")});
        D.WaitShown(QStringLiteral("BrowserImages"));
        // The favourites hold the preset.
        const QPoint row = D.OnMain([] {
            TListBox &list = *Main()->EffectsPage().ListBoxPresetCategoryesList;
            const TRect r = list.ItemRect(0);
            return list.Widget()->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        });
        D.Display().Click(row);
        int32_t index = -1;
        // The search is repeated because the thumbnails may not have been replaced yet when the
        // click on the row returns.
        D.WaitFor(QStringLiteral("the black-and-white preset among the thumbnails"), [&] {
            index = D.OnMain([] {
                TImageEnMView &v = *EffectsView(*Main());
                for (int32_t i = 0; i < v.ImageCount(); ++i)
                    if (v.ImageFileName(i).contains(KGreyPreset))
                        return i;
                return -1;
            });
            return index >= 0;
        });
        D.Display().DoubleClick(ThumbCentre(D, &EffectsView, index));
        // The project is checked before the picture, so a failure tells whether the preset was not
        // taken or was taken and not shown.
        D.WaitFor(QStringLiteral("the clip's stack to hold the preset"), [&] { return State(D).Grey; });
        ExpectPreview(D, true, QStringLiteral("grey"));
    });

    D.Run(QStringLiteral("Undo gives the clip its colour back, Redo the grey"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the preset to go"), [&] { return !State(D).Grey; });
        ExpectPreview(D, false, QStringLiteral("undone"));
        D.Click(QStringLiteral("SpeedButtonRedo"));
        D.WaitFor(QStringLiteral("the preset to come back"), [&] { return State(D).Grey; });
        ExpectPreview(D, true, QStringLiteral("redone"));
        // Undo and Redo were meant for the preset alone, so the transition given earlier must
        // still be there.
        D.Expect(State(D).Transition == chosen, QStringLiteral("the transition went with the preset"));
    });

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] { SaveAndExit(D, C); });
}

// Five clips; four times along the film a transition's place is clicked and a tile double-clicked:
// each place takes its tile and the others keep theirs, the marks drawn after each.
const QColor KPlaceColours[] = {QColor(0xC8, 0x32, 0x32), QColor(0x32, 0xB4, 0x46), QColor(0x32, 0x46, 0xC8),
                                QColor(0xC8, 0xB4, 0x32), QColor(0xB4, 0x32, 0xC8)};

// Used both by the test that makes the files and by the phase that adds them, so the names agree.
// The number in each name, from 0, is the index of its colour in KPlaceColours.
QStringList PlaceClipNames()
{
    QStringList names;
    for (size_t i = 0; i < std::size(KPlaceColours); ++i)
        names << QStringLiteral("place%1.mp4").arg(i);
    return names;
}

// One entry for each clip in film order; entry i is the transition drawn after clip i.
std::vector<int32_t> Transitions(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        std::vector<int32_t> all;
        const TTimeLineModel &m = *Main()->TimeLineControl()->Model();
        for (int32_t i = 0; i < m.FrameList()->Count(); ++i)
            all.push_back(m.FrameList()->GetFrame(i)->EffectIndex());
        return all;
    });
}

GUI_PHASE(TransitionPlaces)
{
    D.Run(QStringLiteral("five clips are added and the timeline zoomed in"), [&] {
        gui::AddFilesThroughButton(D, C.Work, PlaceClipNames(), int(std::size(KPlaceColours)));
        ZoomTimelineIn(D);
        D.Click(QStringLiteral("ButtonTransitions"), 0.5, 0.85);
        D.WaitShown(QStringLiteral("ImageEnMViewTransitions"));
    });
    // The expected transitions, starting from what the clips were given when added. Each turn
    // changes one entry, and the whole list is then compared with the project.
    std::vector<int32_t> given = Transitions(D);
    // Five clips have four places between them. The last clip's own entry is never set, but it is
    // still compared.
    for (int32_t place = 0; place < 4; ++place)
        D.Run(QStringLiteral("the place after clip %1 is clicked and a tile double-clicked").arg(place + 1),
              [&] {
                  // A tile none of the clips has, a few further on for each place.
                  const auto [index, tag] = D.OnMain([&given, place] {
                      TImageEnMView &v = *TransitionsView(*Main());
                      // The search starts at thumbnails 4, 7, 10 and 13 for the four places and
                      // skips tags already in the list. Each double click therefore brings a
                      // transition that no clip has, and one that lands on the wrong place shows
                      // up.
                      for (int32_t i = 4 + 3 * place; i < v.ImageCount(); ++i)
                          if (std::find(given.begin(), given.end(), int32_t(v.ImageTag(i))) == given.end())
                              return std::pair<int32_t, int32_t>(i, int32_t(v.ImageTag(i)));
                      return std::pair<int32_t, int32_t>(-1, -1);
                  });
                  D.Expect(index >= 0, QStringLiteral("the transitions page shows too few transitions"));
                  D.Display().Click(SlideBox(D, place, true).center());
                  D.Settle(300);
                  // The marks as the click left them drawn (the one clicked selected).
                  std::vector<QImage> marks;
                  // Taken after the click, not before it: the click also moves the selection, and
                  // that change in drawing would otherwise be counted as a changed mark on places
                  // that were left alone.
                  for (int32_t i = 0; i < 4; ++i)
                      marks.push_back(D.Grab(SlideBox(D, i, true)));
                  D.Display().DoubleClick(ThumbCentre(D, &TransitionsView, index));
                  // Updated before the comparison below, which then expects the new tile here and
                  // the old values elsewhere.
                  given[size_t(place)] = tag;
                  D.WaitFor(
                      QStringLiteral("the place after clip %1 to take transition %2").arg(place + 1).arg(tag),
                      [&] { return Transitions(D)[size_t(place)] == tag; });
                  D.Settle(300);
                  D.Shot(QStringLiteral("place-%1").arg(place + 1));
                  const std::vector<int32_t> now = Transitions(D);
                  for (size_t i = 0; i < now.size(); ++i)
                      D.Expect(now[i] == given[i], QStringLiteral("clip %1 has transition %2, not %3")
                                                       .arg(i + 1)
                                                       .arg(now[i])
                                                       .arg(given[i]));
                  // The mark clicked shows its new icon; the others are drawn as they were.
                  D.WaitFor(QStringLiteral("the mark after clip %1 to change").arg(place + 1), [&] {
                      return Difference(marks[size_t(place)], D.Grab(SlideBox(D, place, true))) > 40;
                  });
                  // Read once, without waiting: these marks should not have changed at all, so
                  // there is nothing to wait for.
                  for (int32_t i = 0; i < 4; ++i)
                      if (i != place)
                          D.Expect(Difference(marks[size_t(i)], D.Grab(SlideBox(D, i, true))) < 40,
                                   QStringLiteral("the mark after clip %1 changed").arg(i + 1));
                  D.PastDoubleClick();
              });
    gui::SaveAndExitStep(D, C.File(QStringLiteral("places.zerazo")));
}

GUI_PHASE(CataloguesReopen)
{
    D.Run(QStringLiteral("the saved project holds the transition and the grey preset"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        const QString saved = QString::fromUtf8(testsupport::ReadFileBytes(C.File(KState)));
        // The project may still be loading when the window shows, and until then State reports
        // fewer clips. Comparing earlier would fail on a half-loaded project.
        D.WaitFor(
            QStringLiteral("the two clips"), [&] { return State(D).Clips == 2; }, 30000);
        const QString now = State(D).Text();
        // One comparison covers the number of clips, the first clip's transition and its greyscale
        // effect.
        D.Expect(now == saved, QStringLiteral("reopened as %1, saved as %2").arg(now, saved));
        ExpectPreview(D, true, QStringLiteral("reopened"));
        D.WaitFor(QStringLiteral("an icon on the transition mark"),
                  [&] { return ColourCount(MarkIcon(D)) >= 6; });
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, ATransitionAndAGreyPresetAreGivenFromTheirPagesAndSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("catalogues"));
    for (const TClip &c : KClips)
        ASSERT_TRUE(gui::MakeColourClip(run.File(QString::fromLatin1(c.File)), c.Colour, 6));
    // The second phase depends on the first: it needs both the project and the state file that the
    // first one leaves in the run's folder.
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("Catalogues"), QStringLiteral("CataloguesReopen"),
                                  KCataloguesProject));
}

TEST(GuiStory, TransitionsChosenOneAfterAnotherLandOnThePlacesClicked)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("transition-places"));
    const QStringList names = PlaceClipNames();
    // Names and colours run in parallel, one colour for each name, so the index fits both.
    for (int i = 0; i < names.size(); ++i)
        ASSERT_TRUE(gui::MakeColourClip(run.File(names[i]), KPlaceColours[i], 6));
    // A single phase: the places are checked while the program runs, and the project it saves is
    // not opened again.
    ASSERT_TRUE(run.RunPhase(QStringLiteral("TransitionPlaces")));
}
