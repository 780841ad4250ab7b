// The trim and crop dialogs as a user reaches them from the timeline's tool strip: two frame steps and
// a new cut start, then Undo and Redo, checked in the project's length the status bar shows and in the
// saved project; then a crop to the clip's red left half, checked on the preview (the blue right half
// goes), through Undo and Redo and in the saved project's crop record; last a photo's duration set
// in its own window.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "platform/vcl/Controls.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/DlgCrop.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <chrono>
#include <thread>
#include <utility>

namespace
{

// The test body makes the clip and the photo under these names through run.File, and the phases
// find them through C.File. The project and the crop record are written by the first phase for the
// second, so a name changed in one place must change in the others too.
const QString KClipWindowsClip = QStringLiteral("halves.mp4");
const QString KClipWindowsProject = QStringLiteral("trimmed.zerazo");
const QString KCrop = QStringLiteral("crop.txt");
const QString KClipWindowsPhoto = QStringLiteral("still.png");
// The clip's two halves, 160 pixels wide each.
const QColor KLeft(0xC8, 0x32, 0x32);
// Both colours repeat the ones given to ffmpeg in the test body, 0xC83232 and 0x3250C8. They lie
// 150 apart in red and in blue, so the tolerance of 40 used in the looks takes in the shifts of
// encoding without confusing the halves.
const QColor KRight(0x32, 0x50, 0xC8);
// Serves both as the width typed into the crop window and as the width expected in the crop
// record, so it must stay equal to the width of one ffmpeg source (s=160x180).
constexpr int KHalf = 160;

// Gives the label's text as it stands. The steps compare these texts for equality and never turn
// them into times, so a change counts once it alters what the label shows.
QString Length(gui::TGuiDriver &D)
{
    return D.ControlText(QStringLiteral("LabelPrjDuration"));
}

// The share of the preview showing Colour.
double PreviewShare(gui::TGuiDriver &D, const QColor &Colour)
{
    // The share is taken of the whole control, not of the picture inside it, so the callers
    // compare it with low limits rather than with one half.
    const QImage shot = D.Grab(D.ControlRect(QStringLiteral("VyqProjectView")));
    return gui::ShareNear(shot, shot.rect(), Colour, 40);
}

// The preview shows the red half and, as Right asks, the blue one or none of it, on two looks apart
// (a frame drawn while the view changes shape may match for a moment).
bool PreviewShows(gui::TGuiDriver &D, bool Right, int TimeoutMs = 10000)
{
    // Red is asked for in both modes, so an empty or black preview does not pass as one whose blue
    // half is gone. A blue share of 0.05 passes in neither mode: too little for a shown half (over
    // 0.1), too much for a cropped one (under 0.005).
    const auto shows = [&] {
        const double right = PreviewShare(D, KRight);
        return PreviewShare(D, KLeft) > 0.1 && (Right ? right > 0.1 : right < 0.005);
    };
    // The steady clock keeps the limit right if the system time is set meanwhile. The limit is
    // looked at between rounds, so a round begun just before it still ends with its second look.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (shows()) {
            // A second look that fails does not end the wait: the loop goes on, and a later pair
            // of matching looks can still succeed.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (shows())
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // Running out of time is an answer, not a failure, so the Undo and Redo step can keep the
    // result and have it judged later.
    return false;
}

// What ends the failure message, so it is worded to follow "the preview does not show".
void ClipWindowsExpectPreview(gui::TGuiDriver &D, bool Right, const QString &What)
{
    D.Expect(PreviewShows(D, Right), QStringLiteral("the preview does not show ") + What);
}

// The first clip's thumbnail on the timeline shows the red half and, as Right asks, the blue one or
// none of it.
bool ThumbnailShows(gui::TGuiDriver &D, bool Right, int TimeoutMs = 10000)
{
    // The row's box is asked for at each look, so the grab follows a row that moves while the
    // timeline is laid out. The limits for a shown colour are lower than the preview's, 0.05
    // instead of 0.1, and a single matching look is enough.
    const auto shows = [&] {
        const QImage shot = D.Grab(gui::ExpectedSlideRowBox(D, 0));
        const double right = gui::ShareNear(shot, shot.rect(), KRight, 40);
        return gui::ShareNear(shot, shot.rect(), KLeft, 40) > 0.05 && (Right ? right > 0.05 : right < 0.005);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (shows())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// The first clip's crop record as "apply x y w h".
QString ClipCrop(gui::TGuiDriver &D)
{
    // The model is read on the main thread and leaves it only as a finished string, so no pointer
    // to a frame or an item outlives the call. MainForm and its timeline must exist by then. With
    // no clip, or a frame without an item, the string is empty, which matches neither "0..." nor
    // "1 0 ...".
    return D.OnMain([] {
        const TTimeLineModel &m = *MainForm->TimeLineControl()->Model();
        const TFrame *frame = m.FrameList()->Count() > 0 ? m.FrameList()->GetFrame(0) : nullptr;
        const TVideoItem *item = frame ? frame->DataPointer() : nullptr;
        if (!item)
            return QString();
        const TCropInfo &c = item->CropInfo;
        // An applied crop at X 0, Y 0 with width 160 and height 180 reads "1 0 0 160 180". The
        // callers rely on this order: the first character tells whether the crop applies, and
        // section 3, counted from 0, is the width.
        return QStringLiteral("%1 %2 %3 %4 %5").arg(int(c.FApply)).arg(c.X).arg(c.Y).arg(c.W).arg(c.H);
    });
}

// Once the tool strip's button applies to the selected clip.
void WaitToolEnabled(gui::TGuiDriver &D, const QString &Button)
{
    // Polls on the main thread until the button is enabled. A missing component, or one that is no
    // TControl, counts as not ready yet, so a wrong name shows up as a wait that does not end
    // well.
    D.WaitFor(QStringLiteral("the tool %1 to apply to the clip").arg(Button), [&] {
        return D.OnMain([Button] {
            auto *b = dynamic_cast<TControl *>(MainForm->FindComponent(Button));
            // While the button is disabled, each poll calls the form's own
            // SpeedButtonsToolsTestEnable and then reads the state again, so the wait does not
            // hang on some other event making that call.
            if (b && !b->Enabled())
                MainForm->SpeedButtonsToolsTestEnable();
            return b && b->Enabled();
        });
    });
}

// The position of an editor's player once it has its file open, else -1. Main thread only.
int64_t OpenPlayerTime(TMyFFPlayer *Player)
{
    // A player in the middle of a seek also gives -1. A wait for "later than before" therefore
    // cannot end on a position read during the seek, and ">= 0" means open and at rest.
    return Player && Player->Opening() && !Player->Seeking() ? Player->Time() : int64_t(-1);
}

// Makes the trip to the main thread that OpenPlayerTime needs. A trim window that does not exist
// gives -1 as well, so callers need no check of their own.
int64_t TrimPlayerTime(gui::TGuiDriver &D)
{
    return D.OnMain([] { return FormCutVideo ? OpenPlayerTime(FormCutVideo->Player.get()) : int64_t(-1); });
}

} // namespace

// The steps form one chain and cannot be reordered: each starts from the project the one before
// has left. The lengths and the crop record are kept in variables outside the steps, because later
// steps compare with them and the last one writes them to files for the second start.
GUI_PHASE(ClipWindows)
{
    QString full;
    D.Run(QStringLiteral("a clip is added and selected"), [&] {
        gui::AddFileThroughButton(D, C.File(KClipWindowsClip), 1);
        // Both halves must be seen before anything is cropped, or the later check that the blue
        // one is gone would prove nothing.
        D.Expect(ThumbnailShows(D, true), QStringLiteral("the clip's thumbnail does not show both halves"));
        full = Length(D);
        D.Shot(QStringLiteral("added"));
    });

    D.Run(QStringLiteral("the trim tool opens the trim window, two frame steps set the cut start"), [&] {
        WaitToolEnabled(D, QStringLiteral("SpeedButtonToolsCut"));
        D.Click(QStringLiteral("SpeedButtonToolsCut"));
        D.WaitWindow(QStringLiteral("FormCutVideo"));
        // The first step compares with the position read just before it, so the player must be
        // open by then; a position of -1 would let the mere opening of the file pass for a frame
        // step.
        D.WaitFor(QStringLiteral("the trim window's player to open the clip"),
                  [&] { return TrimPlayerTime(D) >= 0; });
        // Each press is confirmed by a later player position before the next one, so the cut start
        // lies two steps in. At the clip's 25 frames a second that is 2 x 40 = 80 ms.
        for (int i = 0; i < 2; ++i) {
            const int64_t before = TrimPlayerTime(D);
            // The second press falls on the same button, and without this pause the two could be
            // taken for a double click.
            if (i > 0)
                D.PastDoubleClick();
            D.Click(QStringLiteral("FormCutVideo.ButtonNextStep"));
            D.WaitFor(QStringLiteral("frame step %1").arg(i + 1), [&] { return TrimPlayerTime(D) > before; });
        }
        D.Click(QStringLiteral("FormCutVideo.CutBeginButton"));
        // Saving waits for CutModified, so the window is not closed before the press on the cut
        // start has been handled.
        D.WaitForMain(QStringLiteral("the cut start set"),
                      [] { return FormCutVideo && FormCutVideo->CutModified; });
        D.Shot(QStringLiteral("trim-window"));
        D.Click(QStringLiteral("FormCutVideo.ButtonSave"));
        D.WaitFor(QStringLiteral("the trim window to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormCutVideo")); });
        D.WaitFor(QStringLiteral("a shorter project than ") + full, [&] { return Length(D) != full; });
        D.Shot(QStringLiteral("trimmed"));
    });

    // Read at the start of the next step, once the trim step has seen the label change. It is
    // needed again after the crop, to show that undoing the crop leaves the trim alone.
    QString trimmed;
    D.Run(QStringLiteral("Undo gives the whole clip back, Redo the cut"), [&] {
        trimmed = Length(D);
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the length back at ") + full, [&] { return Length(D) == full; });
        D.Click(QStringLiteral("SpeedButtonRedo"));
        D.WaitFor(QStringLiteral("the length again at ") + trimmed, [&] { return Length(D) == trimmed; });
        D.Shot(QStringLiteral("redone"));
    });

    QString cropped;
    D.Run(QStringLiteral("the crop tool opens the crop window, a narrower frame keeps the red half"), [&] {
        ClipWindowsExpectPreview(D, true, QStringLiteral("both halves"));
        // A record starting with "0" means that a clip is there and its crop does not apply; the
        // empty record of a missing clip fails here too.
        D.Expect(ClipCrop(D).startsWith(QLatin1Char('0')), QStringLiteral("the clip is cropped already"));
        WaitToolEnabled(D, QStringLiteral("SpeedButtonToolsCrop"));
        D.Click(QStringLiteral("SpeedButtonToolsCrop"));
        D.WaitWindow(QStringLiteral("FormCrop"));
        D.WaitForMain(QStringLiteral("the crop window's player to open the clip"),
                      [] { return FormCrop && OpenPlayerTime(FormCrop->Player.get()) >= 0; });
        // Width 160 at X 0 frames the left half of the 320 pixel wide picture, which is the red
        // one.
        const std::pair<const char *, int> fields[] = {{"FormCrop.CropWEdit", KHalf},
                                                       {"FormCrop.CropXEdit", 0}};
        for (const auto &[edit, value] : fields) {
            const QString name = QString::fromLatin1(edit);
            gui::TypeIntoField(D, name, QString::number(value));
            // The field must show the number before the next field is typed into or Apply is
            // pressed, so no typed value is still on its way.
            D.WaitFor(QStringLiteral("%1 to show %2").arg(name).arg(value),
                      [&] { return D.ControlText(name) == QString::number(value); });
        }
        // The width was confirmed before X was typed. It is read once more here, so a width
        // altered in answer to the new X is noticed before Apply.
        D.Expect(D.ControlText(QStringLiteral("FormCrop.CropWEdit")) == QString::number(KHalf),
                 QStringLiteral("the width field shows ") +
                     D.ControlText(QStringLiteral("FormCrop.CropWEdit")));
        D.Shot(QStringLiteral("crop-window"));
        D.Click(QStringLiteral("FormCrop.ButtonApply"));
        D.WaitFor(QStringLiteral("the crop window to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormCrop")); });
        cropped = ClipCrop(D);
        // Checked are the apply flag, X 0 and the width; Y and the height are left open. The whole
        // record is kept all the same, so Redo and the reopened project must match it in all five
        // numbers.
        D.Expect(cropped.startsWith(QStringLiteral("1 0 ")) &&
                     cropped.section(QLatin1Char(' '), 3, 3) == QString::number(KHalf),
                 QStringLiteral("the clip's crop is ") + cropped);
        ClipWindowsExpectPreview(D, false, QStringLiteral("the red half alone"));
        D.Expect(ThumbnailShows(D, false), QStringLiteral("the clip's thumbnail is not cropped"));
        D.Shot(QStringLiteral("cropped"));
    });

    // The two looks at the preview are kept here and judged in a step of their own, so a preview
    // that does not follow is reported apart from a crop record that does not.
    bool undoneShown = false, redoneShown = false;
    D.Run(QStringLiteral("Undo gives the whole picture back, Redo the crop"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("Undo to take the crop away"),
                  [&] { return ClipCrop(D).startsWith(QLatin1Char('0')); });
        // Undo must take back the crop and nothing more: a length other than the trimmed one would
        // mean that the earlier cut was undone with it.
        D.Expect(Length(D) == trimmed, QStringLiteral("Undo of the crop changed the length"));
        undoneShown = PreviewShows(D, true);
        D.Click(QStringLiteral("SpeedButtonRedo"));
        D.WaitFor(QStringLiteral("Redo to give the crop ") + cropped, [&] { return ClipCrop(D) == cropped; });
        redoneShown = PreviewShows(D, false);
        D.Shot(QStringLiteral("crop-redone"));
    });
    D.Run(QStringLiteral("the preview follows the crop's Undo and Redo"), [&] {
        D.Expect(undoneShown, QStringLiteral("the preview kept the crop after Undo"));
        D.Expect(redoneShown, QStringLiteral("the preview lost the crop after Redo"));
    });

    QString saved;
    D.Run(QStringLiteral("a photo's trim opens the duration window, a longer duration lengthens the project"),
          [&] {
              gui::AddFileThroughButton(D, C.File(KClipWindowsPhoto), 2);
              // Taken after the photo is added, so it differs from the trimmed length and is the
              // value Undo of the new duration must return to.
              const QString before = Length(D);
              const QRect photo = gui::ExpectedSlideRowBox(D, 1);
              D.Display().Click(photo.center());
              // The same tool button opens FormCutVideo for the clip and FormCutPhoto for the
              // photo, so the photo (row 1, counted from 0) must be the current one before the
              // button is pressed.
              gui::WaitClipCurrent(D, 1);
              WaitToolEnabled(D, QStringLiteral("SpeedButtonToolsCut"));
              D.Click(QStringLiteral("SpeedButtonToolsCut"));
              D.WaitWindow(QStringLiteral("FormCutPhoto"));
              gui::TypeIntoField(D, QStringLiteral("FormCutPhoto.EditDuration"), QStringLiteral("30"));
              D.Shot(QStringLiteral("photo-window"));
              D.Click(QStringLiteral("FormCutPhoto.ButtonSave"));
              D.WaitFor(QStringLiteral("the duration window to close"),
                        [&] { return !D.WindowShown(QStringLiteral("FormCutPhoto")); });
              D.WaitFor(QStringLiteral("a longer project than ") + before,
                        [&] { return Length(D) != before; });
              const QString longer = Length(D);
              D.Click(QStringLiteral("SpeedButtonUndo"));
              D.WaitFor(QStringLiteral("the length back at ") + before, [&] { return Length(D) == before; });
              D.Click(QStringLiteral("SpeedButtonRedo"));
              D.WaitFor(QStringLiteral("the length again at ") + longer, [&] { return Length(D) == longer; });
              // Set after Redo has brought the longer duration back, since that is the state the
              // project is saved in.
              saved = longer;
              D.Shot(QStringLiteral("photo-longer"));
          });

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        gui::SaveProjectThroughMenu(D, C.File(KClipWindowsProject));
        testsupport::WriteFileBytes(C.File(QStringLiteral("lengths.txt")), (full + '\n' + saved).toUtf8());
        testsupport::WriteFileBytes(C.File(KCrop), cropped.toUtf8());
        gui::ExitThroughMenu(D);
    });
}

// Runs as a separate start, so nothing held in the first phase's variables reaches it; the lengths
// and the crop record come from the two files written there.
GUI_PHASE(ClipWindowsReopen)
{
    D.Run(QStringLiteral("the saved project keeps the trimmed lengths and the crop"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        const QStringList lengths =
            QString::fromUtf8(testsupport::ReadFileBytes(C.File(QStringLiteral("lengths.txt")))).split('\n');
        D.Expect(lengths.size() == 2, QStringLiteral("no lengths written by the first start"));
        // The project may still be loading, so the length is waited for. Once it matches, the
        // clips are in the timeline and the crop record can be read with a single look.
        D.WaitFor(QStringLiteral("the length ") + lengths.value(1),
                  [&] { return Length(D) == lengths.value(1); });
        const QString cropped = QString::fromUtf8(testsupport::ReadFileBytes(C.File(KCrop)));
        D.Expect(ClipCrop(D) == cropped,
                 QStringLiteral("reopened with the crop %1, saved with %2").arg(ClipCrop(D), cropped));
        ClipWindowsExpectPreview(D, false, QStringLiteral("the red half alone on reopening"));
        D.Expect(ThumbnailShows(D, false), QStringLiteral("the reopened clip's thumbnail is not cropped"));
        // The opened project settles before the menu is used.
        D.Settle(1500);
        D.Shot(QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, TrimAndCropAClipFromTheTimeline)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("clip-windows"));
    // Two 160x180 sources of 4 seconds are stacked side by side into one 320x180 picture; out0 is
    // the name lavfi expects for its first output. The sine gives the clip a sound track. If
    // ffmpeg fails, the test ends here, before any phase runs.
    ASSERT_TRUE(
        testsupport::RunFfmpeg({QStringLiteral("-y"),
                                QStringLiteral("-v"),
                                QStringLiteral("error"),
                                QStringLiteral("-f"),
                                QStringLiteral("lavfi"),
                                QStringLiteral("-i"),
                                QStringLiteral("color=c=0xC83232:s=160x180:r=25:d=4[l];"
                                               "color=c=0x3250C8:s=160x180:r=25:d=4[r];[l][r]hstack[out0]"),
                                QStringLiteral("-f"),
                                QStringLiteral("lavfi"),
                                QStringLiteral("-i"),
                                QStringLiteral("sine=frequency=440:duration=4"),
                                QStringLiteral("-shortest"),
                                QStringLiteral("-c:v"),
                                QStringLiteral("libx264"),
                                QStringLiteral("-preset"),
                                QStringLiteral("ultrafast"),
                                QStringLiteral("-pix_fmt"),
                                QStringLiteral("yuv420p"),
                                QStringLiteral("-c:a"),
                                QStringLiteral("aac")},
                               run.File(KClipWindowsClip)));
    // The photo is one green frame of the clip's size. Its colour is more than 40 away from both
    // halves in at least one channel, so it is not mistaken for the red or the blue.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("color=c=0x32B446:s=320x180"),
                                        QStringLiteral("-frames:v"), QStringLiteral("1")},
                                       run.File(KClipWindowsPhoto)));
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("ClipWindows"), QStringLiteral("ClipWindowsReopen"),
                                  KClipWindowsProject));
}
