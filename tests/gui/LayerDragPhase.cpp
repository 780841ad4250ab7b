// A layer on the preview moved with the mouse: a clip, a video laid over it through the Project menu
// (a caption while that command is missing), the layer dragged on the preview, Undo and Redo, checked
// in the preview's pixels, then saved and opened again, where the layer shows at its new place.
#include "GuiPhase.h"
#include "TestSupport.h"

#include "src/mainwindow/shell/CommandTable.h"

#include <QColor>
#include <QFileInfo>

namespace
{

const QColor KClipColour(0x1E, 0x28, 0x78);
const QColor KOverlayColour(0xF0, 0xDC, 0x14);
const QColor KLetters(255, 255, 255);
const QString KClip = QStringLiteral("ground.mp4");
const QString KOverlay = QStringLiteral("overlay.mp4");
const QString KProject = QStringLiteral("dragged.zerazo");
// Under real pointer input the layer does not follow the pointer yet (it jumps aside, and the saved
// project shows it shrunk); the offscreen window tests, which send the events to the view, see it
// follow.
const QString KDragFix =
    QStringLiteral("a drag under real pointer input that moves the layer with the pointer");
// How far the hand drags the layer, in screen pixels.
const QPoint KBy(60, 40);

// What stands for the layer on the preview: the overlay's colour, or the caption's letters.
struct TLayerLook {
    QColor Colour;
    int Tolerance;
};

// The layer's box on the preview, in screen coordinates; empty when it does not show.
QRect LayerBox(gui::TGuiDriver &D, const TLayerLook &Look)
{
    const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
    QRect box = gui::ColourBox(D.Grab(page), QRect(QPoint(), page.size()), Look.Colour, Look.Tolerance, 40);
    if (!box.isEmpty())
        box.translate(page.topLeft());
    return box;
}

QRect WaitLayerBox(gui::TGuiDriver &D, const TLayerLook &Look, const QString &What)
{
    QRect box;
    D.WaitFor(What, [&] {
        box = LayerBox(D, Look);
        return !box.isEmpty();
    });
    return box;
}

// The layer shows with its box's middle near At (a few pixels of rounding; the selection's handles
// widen the box on every side alike).
void ExpectLayerAt(gui::TGuiDriver &D, const TLayerLook &Look, QPoint At, const QString &Shot)
{
    QRect box;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        box = LayerBox(D, Look);
        if ((!box.isEmpty() && (box.center() - At).manhattanLength() <= 8) ||
            std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    D.Shot(Shot);
    D.Expect(!box.isEmpty() && (box.center() - At).manhattanLength() <= 8,
             QStringLiteral("the layer shows at %1,%2, not at %3,%4")
                 .arg(box.center().x())
                 .arg(box.center().y())
                 .arg(At.x())
                 .arg(At.y()));
}

void AddFileThroughDialog(gui::TGuiDriver &D, const QString &Path)
{
    D.WaitShown(QStringLiteral("fileNameEdit"));
    D.Settle(500);
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(Path);
    D.Keys(QStringLiteral("Return"));
    D.WaitGone(QStringLiteral("fileNameEdit"));
}

// The overlay when the Project menu lays videos over the film, else a caption.
TLayerLook AddLayer(gui::TGuiDriver &D, const gui::TPhaseContext &C)
{
    if (!IsNotAvailableYet("MenuItemProjectAddVideoLayer")) {
        D.ClickMenu({QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectAddVideoLayer")});
        AddFileThroughDialog(D, C.File(KOverlay));
        return {KOverlayColour, 40};
    }
    qInfo("SKIPPED: Project > Overlay video on video is not available yet; a caption is dragged instead");
    D.ClickMenu({QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectAddTitle")});
    return {KLetters, 30};
}

TLayerLook SavedLook()
{
    return IsNotAvailableYet("MenuItemProjectAddVideoLayer") ? TLayerLook{KLetters, 30}
                                                             : TLayerLook{KOverlayColour, 40};
}

} // namespace

GUI_PHASE(LayerDrag)
{
    D.Run(QStringLiteral("a clip is added"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.Click(QStringLiteral("ButtonAddFiles"));
        AddFileThroughDialog(D, C.File(KClip));
        D.WaitFor(QStringLiteral("the status to count one clip"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('1'));
        });
    });

    TLayerLook look;
    QRect start;
    D.Run(QStringLiteral("a layer is laid over the clip"), [&] {
        look = AddLayer(D, C);
        start = WaitLayerBox(D, look, QStringLiteral("the layer on the preview"));
        D.Shot(QStringLiteral("layer-added"));
    });

    D.Run(
        QStringLiteral("the layer is dragged on the preview"),
        [&] {
            // A click makes it the preview's layer; the drag, well after it (no double click), moves it.
            D.Display().Click(start.center());
            D.Settle(1200);
            start = WaitLayerBox(D, look, QStringLiteral("the selected layer on the preview"));
            D.Drag(start.center(), start.center() + KBy);
            ExpectLayerAt(D, look, start.center() + KBy, QStringLiteral("dragged"));
        },
        KDragFix);

    D.Run(
        QStringLiteral("Undo puts it back, Redo moves it again"),
        [&] {
            D.Click(QStringLiteral("SpeedButtonUndo"));
            ExpectLayerAt(D, look, start.center(), QStringLiteral("undone"));
            D.Click(QStringLiteral("SpeedButtonRedo"));
            ExpectLayerAt(D, look, start.center() + KBy, QStringLiteral("redone"));
        },
        KDragFix);

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        const QString path = C.File(KProject);
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileSaveProject")});
        D.WaitShown(QStringLiteral("fileNameEdit"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(path);
        D.Keys(QStringLiteral("Return"));
        D.WaitGone(QStringLiteral("fileNameEdit"));
        D.WaitFor(QStringLiteral("the project file"), [&] { return QFileInfo(path).size() > 0; });
        // Where it was dragged to, for the next start.
        testsupport::WriteFileBytes(C.File(QStringLiteral("dragged-at.txt")),
                                    QStringLiteral("%1 %2")
                                        .arg(start.center().x() + KBy.x())
                                        .arg(start.center().y() + KBy.y())
                                        .toUtf8());
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        D.WaitProgramEnd(20000);
    });
}

GUI_PHASE(LayerDragReopen)
{
    D.Run(
        QStringLiteral("the saved project shows the layer where it was dragged"),
        [&] {
            D.WaitShown(QStringLiteral("MainForm"), 30000);
            const QStringList at =
                QString::fromUtf8(testsupport::ReadFileBytes(C.File(QStringLiteral("dragged-at.txt"))))
                    .split(' ');
            D.Expect(at.size() == 2, QStringLiteral("no place written by the first start"));
            ExpectLayerAt(D, SavedLook(), QPoint(at[0].toInt(), at[1].toInt()), QStringLiteral("reopened"));
        },
        KDragFix);
    D.Run(QStringLiteral("Exit"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        D.WaitProgramEnd(20000);
    });
}

TEST(GuiStory, ALayerDraggedOnThePreviewIsUndoneRedoneAndSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("layer-drag"));
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=%1:s=320x180:r=25:d=4").arg(KClipColour.name()), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        run.File(KClip)));
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=%1:s=160x90:r=25:d=4").arg(KOverlayColour.name()), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        run.File(KOverlay)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("LayerDrag")));
    const QString project = run.File(KProject);
    ASSERT_GT(QFileInfo(project).size(), 0) << "no saved project";
    ASSERT_TRUE(run.RunPhase(QStringLiteral("LayerDragReopen"), {project}));
}
