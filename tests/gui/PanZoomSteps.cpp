/*
 * Drives the pan-zoom stories through the real window, in two runs of the program. The first phase
 * adds a medium, checks that it stands still, sets a preset in the motion editor, measures the
 * movement, then saves the project and writes the clip's motion text to a state file. The reopen
 * phase compares the loaded clip with that file and measures the movement again. Movement is
 * judged from pixels: the preview is read at two places of the clip and the boxes of its brightest
 * part are compared. Both phases work on clip 0 and depend on the fixture's colours.
 */
#include "PanZoomSteps.h"

#include "FileSteps.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "platform/vcl/Controls.h"
#include "src/clipeditors/hints/FormHintPanZoomType.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gui
{

namespace
{

// Each poll that finds the button disabled has the main form work out its tool buttons again, then
// reads the state afresh. A name that finds no control counts as not enabled, so the wait goes on.
void WaitToolEnabled(TGuiDriver &D, const QString &Button)
{
    D.WaitFor(QStringLiteral("the tool %1 to apply to the clip").arg(Button), [&] {
        return D.OnMain([Button] {
            auto *b = dynamic_cast<TControl *>(Main()->FindComponent(Button));
            if (b && !b->Enabled())
                Main()->SpeedButtonsToolsTestEnable();
            return b && b->Enabled();
        });
    });
}

// The box of the picture's brightest part (lighter than halfway between its darkest and lightest
// pixels): it keeps its place through the project's fades and moves with a pan or a zoom.
QRect BrightBox(const QImage &Image)
{
    // The 32-bit format makes each scan line an array of QRgb, which the casts below rely on.
    const QImage a = Image.convertToFormat(QImage::Format_RGB32);
    const auto sum = [](QRgb P) { return qRed(P) + qGreen(P) + qBlue(P); };
    // 765 is the largest possible sum, 3 x 255, so the first pixel already sets both bounds.
    int low = 765, high = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            low = std::min(low, sum(p[x]));
            high = std::max(high, sum(p[x]));
        }
    }
    // Stays empty for a picture of one even colour: low equals high and no pixel is strictly above
    // their middle.
    QRect box;
    // In the fixture's own colours white sums to 765, yellow to 510 and blue to 330. With black in
    // the picture the limit is 382 and yellow counts as bright too; without black it is 547 and
    // only white does.
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (sum(p[x]) > (low + high) / 2)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// Clicks the ruler above clip 0 at Share of the clip's width and returns the preview once it is
// still. For a box 200 pixels wide, 0.75 clicks 150 pixels from its left edge. The arrival check
// divides by the whole project's length, so it fits only while this clip fills the project.
QImage PreviewAt(TGuiDriver &D, double Share, const QString &Shot)
{
    const QRect box = ExpectedSlideRowBox(D, 0);
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    D.Display().Click(QPoint(box.left() + int(box.width() * Share), line.top() + 8));
    // The preview's place follows the ruler's click; the picture is read once it holds still there.
    D.WaitFor(QStringLiteral("the preview to go to %1 of the clip").arg(Share), [&] {
        return D.OnMain([Share] {
            const double length = double(Main()->ProjectEditor()->ProjectDuration());
            // The comparison is strict, so a preview still at position 0 does not pass for a Share
            // of 0.1.
            return length > 0 && std::abs(Main()->Preview().Position() / length - Share) < 0.1;
        });
    });
    const QImage shown = WaitPreviewStill(D);
    D.Shot(Shot);
    return shown;
}

} // namespace

// Gives "apply index name", for example "1 2 Name", or an empty text without a clip. The same text
// is checked after OK and kept in the state file, so a change of its form affects both phases. The
// main window must exist.
QString FirstClipMotion(TGuiDriver &D)
{
    return D.OnMain([] {
        const TTimeLineModel &m = *Main()->TimeLineControl()->Model();
        const TFrame *frame = m.FrameList()->Count() > 0 ? m.FrameList()->GetFrame(0) : nullptr;
        const TVideoItem *item = frame ? frame->DataPointer() : nullptr;
        if (!item)
            return QString();
        const TPanZoomInfo &p = item->PanZoomInfo;
        return QStringLiteral("%1 %2 %3").arg(int(p.Apply)).arg(p.PresetIndex).arg(p.PresetName);
    });
}

// The clip has to be current and the tool enabled before the button is clicked. The hint is waited
// for, not merely looked for, so this suits only a showing of the editor that offers it.
void OpenPanZoomEditor(TGuiDriver &D, const QString &Editor, const QString &Preview, const QColor &Colour)
{
    D.Display().Click(ExpectedSlideRowBox(D, 0).center());
    WaitClipCurrent(D, 0);
    WaitToolEnabled(D, QStringLiteral("SpeedButtonToolsPanZoom"));
    D.Click(QStringLiteral("SpeedButtonToolsPanZoom"));
    D.WaitWindow(Editor);
    D.Shot(QStringLiteral("editor"));
    // A first showing offers the effect-type hint just under the effect-type box; it goes before the
    // box is checked.
    D.WaitFor(
        QStringLiteral("the effect-type hint"),
        [&] { return D.OnMain([] { return IsHintPanZoomTypeVisible(); }); }, 10000);
    D.Shot(QStringLiteral("type-hint"));
    D.OnMain([] {
        CloseHintPanZoomType();
        return true;
    });
    D.WaitFor(
        QStringLiteral("the effect-type hint to go"),
        [&] { return D.OnMain([] { return !IsHintPanZoomTypeVisible(); }); }, 10000);
    for (const QString &view : {QStringLiteral("Image32Start"), QStringLiteral("Image32End"), Preview})
        D.WaitFor(QStringLiteral("the editor's %1 to show the clip").arg(view), [&] {
            // The view is named through its editor, and at least a tenth of it must be near the
            // clip's colour, so an empty or black view keeps the wait going.
            const QImage shot = D.Grab(D.ControlRect(Editor + QLatin1Char('.') + view));
            return ShareNear(shot, shot.rect(), Colour, 40) > 0.1;
        });
    for (const char *control : {"ComboBoxPresets", "ButtonSave", "ButtonClose", "ProgressBar"})
        D.Expect(D.IsFullyShown(Editor + QLatin1Char('.') + QLatin1String(control)),
                 QStringLiteral("the editor's %1 is not wholly on the window").arg(control));
}

// Expects the editor to be open and leaves it closed. With CheckPreview false the preset is still
// picked and stored, but the preview's reaction is not tested.
void PickPresetAndOk(TGuiDriver &D, const QString &Editor, const QString &Preview, bool CheckPreview)
{
    // The fixture's yellow corner lies outside the second preset's first window.
    const QString preview = Editor + QLatin1Char('.') + Preview;
    const QColor yellow(255, 255, 0);
    // Grabbed before the list opens, as the baseline for the yellow corner.
    const QImage before = D.Grab(D.ControlRect(preview));
    D.Click(Editor + QStringLiteral(".ComboBoxPresets"));
    D.WaitForMain(QStringLiteral("the preset list open"),
                  [] { return QApplication::activePopupWidget() != nullptr; });
    // Keys go to the open list, hence the wait for the popup before them and the wait for its
    // closing after them.
    D.Keys(QStringLiteral("Down"));
    D.Keys(QStringLiteral("Down"));
    D.Keys(QStringLiteral("Return"));
    D.WaitForMain(QStringLiteral("the preset list closed"),
                  [] { return QApplication::activePopupWidget() == nullptr; });
    const double was = ShareNear(before, before.rect(), yellow, 60);
    if (CheckPreview) {
        // A visible corner is required first: were the share 0, no later share could be below a
        // quarter of it. The corner is 1600 of the fixture's 57600 pixels, about 0.028, so it
        // would have to fall below about 0.007.
        D.Expect(was > 0.002, QStringLiteral("the editor's preview shows no yellow corner (%1)").arg(was));
        D.WaitFor(QStringLiteral("the editor's preview to follow the preset"), [&] {
            const QImage after = D.Grab(D.ControlRect(preview));
            return ShareNear(after, after.rect(), yellow, 60) < was / 4;
        });
    }
    D.Shot(QStringLiteral("preset"));
    D.Click(Editor + QStringLiteral(".ButtonSave"));
    D.WaitFor(QStringLiteral("the editor to close"), [&] { return !D.WindowShown(Editor); });
}

// Returns, in pixels, the summed differences in left, top, width and height of the bright box
// between 0.1 and 0.75 of the clip. A box going from 130,60 60x60 to 110,50 80x80 gives 20 + 10 +
// 20 + 20 = 70.
int PreviewChangeOverClip(TGuiDriver &D, const QColor &Colour, const QString &Shot)
{
    // A click that comes while a reopened film still places itself can be lost: the start is
    // looked at again, a few times at most, until it shows the clip.
    QImage start = PreviewAt(D, 0.1, Shot + QStringLiteral("-start"));
    for (int again = 0; again < 3 && ShareNear(start, start.rect(), Colour, 40) <= 0.05; ++again)
        start = PreviewAt(D, 0.1, Shot + QStringLiteral("-start-again"));
    const QImage end = PreviewAt(D, 0.75, Shot + QStringLiteral("-end"));
    D.Expect(ShareNear(start, start.rect(), Colour, 40) > 0.05,
             QStringLiteral("the preview does not show the clip"));
    const QRect a = BrightBox(start);
    const QRect b = BrightBox(end);
    // Two empty boxes would differ by 0 and pass for a clip that stands still.
    D.Expect(!a.isEmpty() && !b.isEmpty(), QStringLiteral("the preview shows no bright part"));
    return std::abs(a.left() - b.left()) + std::abs(a.top() - b.top()) + std::abs(a.width() - b.width()) +
           std::abs(a.height() - b.height());
}

// How much of the clip's slide on the timeline shows its colour.
static double PanZoomSlideColourShare(TGuiDriver &D, const QColor &Colour)
{
    const QImage slide = D.Grab(SlideRowBox(D, 0));
    return ShareNear(slide, slide.rect(), Colour, 40);
}

void PanZoomStoryPhase(TGuiDriver &D, const TPhaseContext &C, const TPanZoomStory &S)
{
    // Kept outside the steps because the first one sets it and the preset step compares against
    // it.
    double slideShare = 0;
    D.Run(QStringLiteral("a %1 is added and shows no motion").arg(S.Noun), [&] {
        AddFileThroughButton(D, C.File(S.Medium), 1);
        D.WaitFor(QStringLiteral("the %1's picture on its slide").arg(S.Noun),
                  [&] { return (slideShare = PanZoomSlideColourShare(D, S.Colour)) > 0.1; });
        const int change = PreviewChangeOverClip(D, S.Colour, QStringLiteral("still"));
        // The limit covers all four differences together, leaving room for a pixel or two of
        // drawing noise.
        D.Expect(change <= 2,
                 QStringLiteral("the %1 moves before any motion is set (%2)").arg(S.Noun).arg(change));
    });

    D.Run(QStringLiteral("the pan-zoom tool opens the editor showing the %1").arg(S.Noun),
          [&] { OpenPanZoomEditor(D, S.Editor, S.Preview, S.Colour); });

    D.Run(QStringLiteral("a preset picked from the list and OK give the %1 its motion").arg(S.Noun), [&] {
        PickPresetAndOk(D, S.Editor, S.Preview, S.PresetInPreview);
        const QString motion = FirstClipMotion(D);
        // The motion must be applied, with a preset index other than 0 and a name: "1 2 Name"
        // passes, while "0 2 Name", "1 0 Name" and "1 2 " do not.
        D.Expect(motion.startsWith(QStringLiteral("1 ")) && !motion.startsWith(QStringLiteral("1 0 ")) &&
                     !motion.endsWith(u' '),
                 QStringLiteral("the %1's motion after OK is \"%2\"").arg(S.Noun, motion));
        const int change = PreviewChangeOverClip(D, S.Colour, QStringLiteral("moving"));
        D.Expect(change > 20,
                 QStringLiteral("the preview barely changes over the %1 (%2)").arg(S.Noun).arg(change));
        // The slide keeps a picture of the clip: the start of the motion, not a black box.
        D.Settle(1500);
        const double share = PanZoomSlideColourShare(D, S.Colour);
        D.Shot(QStringLiteral("moving-slide"));
        // A zoom may change how much of the colour is seen, so a third of the earlier share is
        // enough: after 0.6 it must stay above 0.2.
        D.Expect(share > slideShare / 3, QStringLiteral("the %1's slide shows %2 of its colour, %3 before")
                                             .arg(S.Noun)
                                             .arg(share)
                                             .arg(slideShare));
    });

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        SaveProjectThroughMenu(D, C.File(S.Project));
        // Written before the exit, since the text is read from the running program.
        testsupport::WriteFileBytes(C.File(S.State), FirstClipMotion(D).toUtf8());
        ExitThroughMenu(D);
    });
}

// Needs the project and the state file left by the first phase, with the project being opened at
// the start.
void PanZoomStoryReopenPhase(TGuiDriver &D, const TPhaseContext &C, const TPanZoomStory &S)
{
    D.Run(QStringLiteral("the saved project holds the %1's motion").arg(S.Noun), [&] {
        // The window comes first, because reading the motion goes through it.
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        const QString saved = QString::fromUtf8(testsupport::ReadFileBytes(C.File(S.State)));
        // The motion text is empty until the project's clip is loaded, so comparing earlier would
        // fail for no reason.
        D.WaitFor(
            QStringLiteral("the %1").arg(S.Noun), [&] { return !FirstClipMotion(D).isEmpty(); }, 30000);
        // This compares only the apply flag, index and name; that the picture really moves is
        // tested below.
        D.Expect(FirstClipMotion(D) == saved,
                 QStringLiteral("reopened as %1, saved as %2").arg(FirstClipMotion(D), saved));
        WaitPreviewStill(D);
        // A reopened film fetches its pictures afresh, and a still preview may show the old picture
        // until the motion's frame comes: the two places are looked at again until it does.
        int change = 0;
        D.WaitFor(
            QStringLiteral("the reopened preview to move between two places"),
            [&] { return (change = PreviewChangeOverClip(D, S.Colour, QStringLiteral("reopened"))) > 20; },
            30000);
    });
    D.Run(QStringLiteral("Exit"), [&] { ExitThroughMenu(D); });
}

// The blue ground must match the story's Colour. The white square, centred at 160,90, is what the
// bright box follows, and the yellow one is the corner a preset has to push out of view.
QString PanZoomFixtureFilter()
{
    return QStringLiteral("color=c=0x3250C8:s=320x180,drawbox=x=130:y=60:w=60:h=60:color=white:t=fill,"
                          "drawbox=x=10:y=10:w=40:h=40:color=yellow:t=fill");
}

} // namespace gui
