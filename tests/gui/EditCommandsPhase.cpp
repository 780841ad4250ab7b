// The Edit menu as a user runs it: a clip and a caption are copied, pasted and duplicated, the clip
// turned a quarter clockwise (the preview shows it on its side), the clip list cleared and the
// clearing undone; the saved project opened again holds what the timeline showed.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "TitlesSteps.h"
#include "WaitSteps.h"

#include "platform/vcl/Forms.h"
#include "src/graphics/VyqLayer.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include <cstdio>

namespace
{

using gui::Main;
using gui::ToScreen;

// The clip: its left half red, its right half blue, so that a quarter turn shows as red above blue.
const QString KEditCommandsClip = QStringLiteral("halves.mp4");
// The same two colours are given to ffmpeg for the clip and searched for on the screen. Coding to
// yuv420p shifts them a little, so the searches allow for a difference instead of asking for the
// exact values.
const QColor KLeft(0xC8, 0x32, 0x32);
const QColor KRight(0x32, 0x50, 0xC8);
// Saved before the clip list is cleared; the test only asks that this file is not empty. The
// project opened again is the next one, saved after Undo.
const QString KEditCommandsProject = QStringLiteral("edit-menu.zerazo");
const QString KAfterUndo = QStringLiteral("edit-menu-undone.zerazo");
// Holds the project's state as text, written at the first save. Undo is compared with it, and so
// is the second phase, which has no other way to know what the first one left.
const QString KState = QStringLiteral("edit-menu.txt");

// Declared ahead because SelectCaption clicks the box that this function finds.
QRect CaptionBox(gui::TGuiDriver &D, size_t Index);

// Clicks the caption's box and waits until that caption alone is selected.
void SelectCaption(gui::TGuiDriver &D, size_t Index)
{
    D.Display().Click(CaptionBox(D, Index).center());
    D.WaitForMain(QStringLiteral("caption %1 alone selected").arg(Index), [Index] {
        TMainForm *f = Main();
        if (!f)
            return false;
        // Index counts the boxes drawn on the row, and each box carries the number of its layer in
        // the model. Both are checked against their lists, since the row and the model may be out
        // of step for a moment after an edit.
        const auto &shown = f->TimeLineControl()->TimeLineBlock()->LayerLayers->VisibleLayers;
        const TTimeLineModel &m = *f->TimeLineControl()->Model();
        if (shown.size() <= Index || shown[Index].Index < 0 || shown[Index].Index >= m.LayersList()->Count())
            return false;
        // Both parts are needed: one layer selected in total, and that layer being this one.
        // Otherwise the next Copy or Duplicate could take another caption.
        return m.IsLayersSelect() == 1 && m.LayersList()->GetLayer(shown[Index].Index)->Select();
    });
}

// Gives the box in screen coordinates and fails the step when the caption is not drawn. The
// caption step also calls it for that check alone and drops the result.
QRect CaptionBox(gui::TGuiDriver &D, size_t Index)
{
    const QRect r = D.OnMain([Index] {
        TMainForm *f = Main();
        if (!f || f->TimeLineControl()->TimeLineBlock()->LayerLayers->VisibleLayers.size() <= Index)
            return QRect();
        return ToScreen(*f, f->TimeLineControl()->TimeLineBlock()->LayerLayers->VisibleLayers[Index].Rect);
    });
    D.Expect(!r.isEmpty(), QStringLiteral("caption %1 is not on the layer row").arg(Index));
    return r;
}

// What the project holds: each clip's file and turn, the captions on the layer row.
struct TProjectState {
    // One entry for each clip in timeline order, the file's name and its turn, such as
    // "halves.mp4@90".
    QStringList Clips;
    int32_t Captions = 0;
    // One line that can be stored and compared: three clips, the first turned, with three captions
    // read "halves.mp4@90,halves.mp4@0,halves.mp4@0|3".
    QString Text() const { return Clips.join(QLatin1Char(',')) + QStringLiteral("|%1").arg(Captions); }
};

TProjectState State(gui::TGuiDriver &D)
{
    // Everything is read in one call on the main thread, so the clips and the captions belong to
    // the same moment.
    return D.OnMain([] {
        TProjectState s;
        TMainForm *f = Main();
        if (!f)
            return s;
        const TTimeLineModel &m = *f->TimeLineControl()->Model();
        for (int32_t i = 0; i < m.FrameList()->Count(); ++i) {
            // An item that is not a file gets an empty name, and a frame without an item the turn
            // -1. Neither can equal an entry made by Clips, so such a frame fails the comparison
            // instead of being passed over.
            const TVideoItem *item = m.FrameList()->GetFrame(i)->DataPointer();
            const auto *clip = dynamic_cast<const TVideoItemFile *>(item);
            s.Clips << QStringLiteral("%1@%2")
                           .arg(clip ? QFileInfo(clip->VideoFile).fileName() : QString())
                           .arg(item ? item->GetAngleRotate() : -1);
        }
        s.Captions = m.LayersList()->Count();
        return s;
    });
}

// The list State should give for Count copies of the clip, with the one at TurnedAt turned by 90.
// The default -1 matches no index, so no clip is turned; Clips(3, 0) is @90, @0, @0.
QStringList Clips(int Count, int TurnedAt = -1)
{
    QStringList l;
    for (int i = 0; i < Count; ++i)
        l << KEditCommandsClip + (i == TurnedAt ? QStringLiteral("@90") : QStringLiteral("@0"));
    return l;
}

void ExpectClips(gui::TGuiDriver &D, const QStringList &Want, const QString &What)
{
    // The lists are compared whole, so a wrong count, order, file or turn keeps the wait going
    // until it fails.
    D.WaitFor(What, [&] { return State(D).Clips == Want; });
}

// Where the clip's two colours sit on the preview: the centres of their boxes (null when absent).
struct THalves {
    QPoint Left, Right;
    // The clip shows turned by Angle (clockwise, a quarter at a time): its red half then lies left
    // (0), above (90), right (180) or below (-90) its blue half.
    bool Shows(int32_t Angle) const
    {
        if (Left.isNull() || Right.isNull())
            return false;
        // The way from the red centre to the blue one, with y growing downwards as on the screen.
        // Halves 80 pixels apart give (80, 0) upright and (0, 80) after a quarter clockwise, when
        // red lies above blue.
        const QPoint d = Right - Left;
        // Brings the angle into 0..359 first, because % keeps the sign in C++: -90 becomes 270 and
        // ends in the default case, and 450 becomes 90.
        switch ((Angle % 360 + 360) % 360) {
        case 0:
            // More than 20 pixels apart along one axis and less than 10 along the other: this
            // leaves room for uneven edges of the boxes but not for a clip lying the wrong way.
            return d.x() > 20 && std::abs(d.y()) < 10;
        case 90:
            return d.y() > 20 && std::abs(d.x()) < 10;
        case 180:
            return d.x() < -20 && std::abs(d.y()) < 10;
        default:
            return d.y() < -20 && std::abs(d.x()) < 10;
        }
    }
};

THalves PreviewHalves(gui::TGuiDriver &D)
{
    const QImage shot = D.Grab(D.ControlRect(QStringLiteral("VyqProjectView")));
    const QRect left = gui::ColourBox(shot, shot.rect(), KLeft, 40, 400);
    const QRect right = gui::ColourBox(shot, shot.rect(), KRight, 40, 400);
    THalves h;
    // A colour that was not found leaves its point null, and Shows then answers false for each
    // angle.
    if (!left.isEmpty())
        h.Left = left.center();
    if (!right.isEmpty())
        h.Right = right.center();
    return h;
}

void ExpectPreview(gui::TGuiDriver &D, int32_t Angle, const QString &Shot)
{
    THalves h;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The preview is grabbed once before the clock is looked at, so even a late start gets one
    // try. The loop is written out here, and not left to WaitFor, so that h keeps the last places
    // seen for the message below.
    while (!(h = PreviewHalves(D)).Shows(Angle) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The picture is taken before the check, so it is there to look at when the check fails.
    D.Shot(Shot);
    D.Expect(h.Shows(Angle),
             QStringLiteral("the preview shows red at (%1,%2) and blue at (%3,%4), not the clip "
                            "turned by %5")
                 .arg(h.Left.x())
                 .arg(h.Left.y())
                 .arg(h.Right.x())
                 .arg(h.Right.y())
                 .arg(Angle));
}

// The first clip's turn.
int32_t FirstTurn(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *f = Main();
        const TFrame *frame = f ? f->TimeLineControl()->Model()->FrameList()->GetFrame(0) : nullptr;
        // -1 stands for a missing window, frame or item; a real upright clip gives 0.
        return frame && frame->DataPointer() ? frame->DataPointer()->GetAngleRotate() : -1;
    });
}

// The clip's thumbnail on the slide row shows both of the clip's colours.
void ExpectThumbnail(gui::TGuiDriver &D, int32_t Index)
{
    QRect box;
    D.WaitFor(QStringLiteral("clip %1 on the slide row").arg(Index), [&] {
        // The box is stored from the try that succeeded, and the loop below grabs that same place
        // again and again while the thumbnail is still being drawn.
        box = gui::SlideRowBox(D, Index);
        return !box.isEmpty();
    });
    double left = 0, right = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    do {
        const QImage shot = D.Grab(box);
        left = gui::ShareNear(shot, shot.rect(), KLeft, 40);
        right = gui::ShareNear(shot, shot.rect(), KRight, 40);
        // A clip whose shape differs from the project's frame shows as a band between black bars.
        const double area = double(shot.width()) * shot.height();
        // Shares are turned back into pixel counts, so that the black bars do not matter: in a box
        // of 100 by 60, a share of 0.01 is 60 pixels and passes, while 0.005 is 30 and does not.
        // Both colours must reach 40 in the same grab.
        if (left * area >= 40 && right * area >= 40)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    } while (std::chrono::steady_clock::now() < deadline);
    // Reached only when the time has run out, so the failure is certain; the shares of the last
    // grab tell which colour was missing.
    D.Expect(false, QStringLiteral("clip %1's thumbnail shows red on %2 and blue on %3 of its box")
                        .arg(Index)
                        .arg(left, 0, 'f', 3)
                        .arg(right, 0, 'f', 3));
}

// The slide row lies whole inside the timeline, above its bottom scroll strip.
void ExpectSlideRowWhole(gui::TGuiDriver &D)
{
    D.WaitFor(QStringLiteral("the slide row whole on the timeline"), [&] {
        return D.OnMain([] {
            TMainForm *f = Main();
            if (!f)
                return false;
            const TTimeLineEx &t = *f->TimeLineControl();
            const TTimeLineLayer &slides = *t.TimeLineBlock()->LayerSlides;
            // The 12 pixels are kept free for the scroll strip: on a timeline 200 high the row
            // must end at 188 or above. A negative top would mean that the row has slid out over
            // the upper edge.
            return slides.Top() >= 0 && slides.Top() + slides.Height() <= t.Height() - 12;
        });
    });
}

void EditMenu(gui::TGuiDriver &D, const QString &Item)
{
    // The menu of the command before closes first: the bar then opens it anew.
    gui::WaitMenusClosed(D);
    D.ClickMenu({QStringLiteral("MenuBarLabel1"), Item});
}

// A click on the clip makes it the current and only selected one.
void SelectClip(gui::TGuiDriver &D, int32_t Index)
{
    D.Display().Click(gui::SlideRowBox(D, Index).center());
    D.WaitForMain(QStringLiteral("clip %1 current").arg(Index), [Index] {
        TMainForm *f = Main();
        return f && f->TimeLineControl()->Model()->FrameIndex() == Index;
    });
    // The wait above holds at once if this clip was the current one before the click, so the pause
    // gives the click time to take effect before a command follows.
    D.Settle(300);
}

void SaveProject(gui::TGuiDriver &D, const QString &Path)
{
    // An older file of this name would satisfy the waits below before anything was saved.
    QFile::remove(Path);
    D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileSaveProject")});
    // A project with a name is saved at once; a new one asks for its name first.
    D.WaitFor(QStringLiteral("the save dialog or the project file"),
              [&] { return D.IsShown(QStringLiteral("fileNameEdit")) || QFileInfo(Path).size() > 0; });
    // Asked again after the wait, since either of its two outcomes may have ended it; the name is
    // typed only when the dialog is really there.
    if (D.IsShown(QStringLiteral("fileNameEdit")))
        gui::ChooseFile(D, Path);
    D.WaitFor(QStringLiteral("the project file"), [&] { return QFileInfo(Path).size() > 0; });
}

} // namespace

// The steps run in order on one project, each taking over what the one before left: three clips
// with the first turned, then three captions, then the save, the clearing and the Undo. A new step
// that adds, turns or removes something changes what the later ones expect and what the second
// phase reads from the state file.
GUI_PHASE(EditCommands)
{
    D.Run(QStringLiteral("a clip and a caption are added"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.ClickMenu({QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectAddVideo")});
        gui::ChooseFile(D, C.File(KEditCommandsClip));
        ExpectClips(D, Clips(1), QStringLiteral("the clip on the timeline"));
        ExpectThumbnail(D, 0);
        gui::AddTextThroughTitlesPage(D);
        D.WaitFor(QStringLiteral("the caption on the layer row"), [&] { return State(D).Captions == 1; });
        gui::CloseUndoHint(D);
    });

    D.Run(QStringLiteral("Edit > Copy and Paste on the clip, then Duplicate"), [&] {
        SelectClip(D, 0);
        EditMenu(D, QStringLiteral("MenuItemEditCopyClpbrd"));
        EditMenu(D, QStringLiteral("MenuItemEditPaste"));
        ExpectClips(D, Clips(2), QStringLiteral("the pasted clip"));
        ExpectThumbnail(D, 1);
        D.Shot(QStringLiteral("clip-pasted"));
        // The copies are alike in file and turn, so the list shows that a third clip was added but
        // not where it was put in.
        SelectClip(D, 1);
        EditMenu(D, QStringLiteral("MenuItemEditDouble"));
        ExpectClips(D, Clips(3), QStringLiteral("the duplicated clip"));
        ExpectThumbnail(D, 2);
        D.WaitFor(QStringLiteral("the status to count three clips"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('3'));
        });
        D.Shot(QStringLiteral("clip-duplicated"));
    });

    D.Run(QStringLiteral("Edit > Rotate 90 degrees clockwise turns the clip on the preview"), [&] {
        SelectClip(D, 0);
        // Seen upright first, so that the turned picture below is the work of the command and was
        // not there before.
        ExpectPreview(D, 0, QStringLiteral("clip-upright"));
        EditMenu(D, QStringLiteral("MenuItemEditRotateRight"));
        // The two other clips must still read @0: the command may turn just the selected one.
        ExpectClips(D, Clips(3, 0), QStringLiteral("the first clip turned by 90"));
        ExpectPreview(D, 90, QStringLiteral("clip-turned"));
    });

    D.Run(QStringLiteral("Edit > Copy and Paste on the caption, then Duplicate"), [&] {
        // Copy and Duplicate work on what is selected, and until now that was a clip. Without this
        // click the commands would add clips instead of captions.
        SelectCaption(D, 0);
        EditMenu(D, QStringLiteral("MenuItemEditCopyClpbrd"));
        EditMenu(D, QStringLiteral("MenuItemEditPaste"));
        D.WaitFor(QStringLiteral("the pasted caption"), [&] { return State(D).Captions == 2; });
        SelectCaption(D, 0);
        EditMenu(D, QStringLiteral("MenuItemEditDouble"));
        D.WaitFor(QStringLiteral("the duplicated caption"), [&] { return State(D).Captions == 3; });
        // Three boxes on the layer row, each shown.
        for (size_t i = 0; i < 3; ++i)
            CaptionBox(D, i);
        D.Shot(QStringLiteral("captions"));
        // The clips must read as before the caption commands, the first still turned by 90.
        D.Expect(State(D).Clips == Clips(3, 0), QStringLiteral("the caption commands changed the clips"));
    });

    D.Run(QStringLiteral("Edit > Rotate 90 degrees clockwise with a caption selected turns no caption"), [&] {
        SelectCaption(D, 0);
        // Reads the angle of the first layer in the first track. A missing track or layer gives
        // -1, so both checks for 0 below fail on it as well.
        const auto captionAngle = [&] {
            return D.OnMain([] {
                TMainForm *f = Main();
                TLayerTrack *track = f ? f->TimeLineControl()->Model()->LayersList()->GetLayer(0) : nullptr;
                TVyqLayer *layer = track ? track->GetVyqLayerFromIndex(0) : nullptr;
                return layer ? double(layer->Angle()) : -1.0;
            });
        };
        D.Expect(captionAngle() == 0, QStringLiteral("the caption starts turned"));
        // A text layer is no picture: the command turns the clips still selected, if any.
        const bool offered = D.OnMain([] {
            TMainForm *f = Main();
            // The command table is asked whether the command is enabled at present, and the menu
            // is opened only if so; both answers are accepted.
            const TCommand *c = FindCommand("MenuItemEditRotateRight");
            return f && c && c->Enabled && c->Enabled(*f);
        });
        // The clip's turn is noted for the line printed below and is not checked, because a clip
        // that is still selected may turn here. The caption's angle and the count of captions are
        // what must hold.
        const int32_t before = FirstTurn(D);
        if (offered) {
            EditMenu(D, QStringLiteral("MenuItemEditRotateRight"));
            // The command has run once its menu has closed and the window has answered.
            gui::WaitMenusClosed(D);
        }
        D.Expect(captionAngle() == 0, QStringLiteral("the caption turned"));
        D.Expect(State(D).Captions == 3, QStringLiteral("the captions changed"));
        D.Shot(QStringLiteral("caption-rotate"));
        std::fprintf(stderr, "[gui] rotate with a caption selected: offered %d, first clip %d -> %d\n",
                     int(offered), before, FirstTurn(D));
    });

    D.Run(QStringLiteral("the project is saved"), [&] {
        SaveProject(D, C.File(KEditCommandsProject));
        // Written right after the save and before the clearing, with the turn the step above left,
        // so the text describes the saved project whichever way that step went.
        testsupport::WriteFileBytes(C.File(KState), State(D).Text().toUtf8());
    });

    D.Run(QStringLiteral("Edit > Clear the video list, answered Yes, and Undo"), [&] {
        EditMenu(D, QStringLiteral("MenuItemEditClear"));
        D.ClickButton(QStringLiteral("Yes"));
        ExpectClips(D, {}, QStringLiteral("the clip list empty"));
        D.Settle(500);
        // A dialog asking for a file name may come up after the clearing. It is put away with
        // Escape, since it would stand in the way of the click on Undo.
        if (D.IsShown(QStringLiteral("fileNameEdit"))) {
            D.Keys(QStringLiteral("Escape"));
            D.WaitGone(QStringLiteral("fileNameEdit"));
        }
        // The model is already empty at this point; this checks that the row drawn on the screen
        // has followed it.
        D.Expect(gui::SlideRowBox(D, 0).isEmpty(), QStringLiteral("a clip still shows on the slide row"));
        D.Shot(QStringLiteral("cleared"));
        D.Click(QStringLiteral("SpeedButtonUndo"));
        // The whole text is compared, so Undo must bring back the files, their order, the turn and
        // the captions together.
        const QString saved = QString::fromUtf8(testsupport::ReadFileBytes(C.File(KState)));
        D.WaitFor(QStringLiteral("Undo to bring back the project as saved"),
                  [&] { return State(D).Text() == saved; });
    });
    // Under three caption levels the timeline has grown, so that the slide row shows whole.
    D.Run(QStringLiteral("the clips' thumbnails come back with Undo"), [&] {
        // Comes before the thumbnails, because a row partly hidden would be grabbed together with
        // whatever covers it.
        ExpectSlideRowWhole(D);
        for (int32_t i = 0; i < 3; ++i)
            ExpectThumbnail(D, i);
        D.Shot(QStringLiteral("clear-undone"));
    });
    // Undo gave back the captions selected: the click must end up selecting the clip in their place.
    D.Run(QStringLiteral("the turned clip shows turned once picked after Undo"), [&] {
        SelectClip(D, 0);
        // Clip 0 may have been current before the click, and then SelectClip alone proves little.
        // No caption may stay selected and the clip must be, before the preview is judged.
        D.WaitForMain(QStringLiteral("the clip picked in place of the captions"), [] {
            const TTimeLineModel &m = *Main()->TimeLineControl()->Model();
            return m.IsLayersSelect() == 0 && m.FrameList()->GetFrame(0)->Select();
        });
        // The wanted angle is read from the project and not written as 90, because the step with
        // the caption may have turned the clip once more. The preview must agree with the model
        // whichever it is.
        ExpectPreview(D, FirstTurn(D), QStringLiteral("clear-undone-picked"));
    });

    D.Run(QStringLiteral("Exit"), [&] {
        // Saved again under a new name: the project Undo gave back is the one opened next.
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileSaveProjectAs")});
        gui::ChooseFile(D, C.File(KAfterUndo));
        // The program is left only when the new file has something in it, as the second phase
        // opens it.
        D.WaitFor(QStringLiteral("the project file"),
                  [&] { return QFileInfo(C.File(KAfterUndo)).size() > 0; });
        gui::ExitThroughMenu(D);
    });
}

// Runs on the project handed over by the test body and adds nothing to it. It compares the loaded
// project with the text written in the first phase, then looks at the row and the preview, so a
// project read correctly but drawn wrongly fails too.
GUI_PHASE(EditCommandsReopen)
{
    D.Run(QStringLiteral("the saved project holds the three clips, the turn and the captions"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        const QString saved = QString::fromUtf8(testsupport::ReadFileBytes(C.File(KState)));
        // The main window may show before the project is read in, so the state is asked again
        // until it matches, for up to 30 s.
        D.WaitFor(
            QStringLiteral("the saved project"), [&] { return State(D).Text() == saved; }, 30000);
    });
    D.Run(QStringLiteral("the reopened clips show their thumbnails and the turn"), [&] {
        ExpectSlideRowWhole(D);
        for (int32_t i = 0; i < 3; ++i)
            ExpectThumbnail(D, i);
        SelectClip(D, 0);
        ExpectPreview(D, FirstTurn(D), QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, EditMenuCopiesTurnsClearsAndUndoes)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("edit-commands"));
    // Two plain pictures of 160 by 180, one in each colour, are set side by side by hstack into
    // one of 320 by 180, the first input on the left. The clip has no sound and lasts 6 s.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=%1:s=160x180:r=25:d=6").arg(KLeft.name()), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=%1:s=160x180:r=25:d=6").arg(KRight.name()),
         QStringLiteral("-filter_complex"), QStringLiteral("[0:v][1:v]hstack=inputs=2"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        run.File(KEditCommandsClip)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("EditCommands")));
    ASSERT_GT(QFileInfo(run.File(KEditCommandsProject)).size(), 0) << "no saved project";
    const QString project = run.File(KAfterUndo);
    // Checked before the second phase, so that a save that went missing is reported as such and
    // not as a project that failed to open.
    ASSERT_GT(QFileInfo(project).size(), 0) << "no project saved after Undo";
    ASSERT_TRUE(run.RunPhase(QStringLiteral("EditCommandsReopen"), {project}));
}
