// A layer on the preview moved with the mouse: a clip, a video laid over it through the Project menu,
// the layer dragged on the preview, Undo and Redo, checked in the preview's pixels, a frame step and a
// saved frame, then the project saved and opened again, where the layer shows at its new place and
// size.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "TestSupport.h"

#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

namespace
{

const QColor KClipColour(0x1E, 0x28, 0x78);
const QColor KOverlayColour(0xF0, 0xDC, 0x14);
const QString KLayerDragClip = QStringLiteral("ground.mp4");
const QSize KClipSize(320, 180);
const QString KOverlay = QStringLiteral("overlay.mp4");
const QString KLayerDragProject = QStringLiteral("dragged.zerazo");
const QString KFrame = QStringLiteral("frame.png");
// How far the hand drags the layer, in screen pixels.
const QPoint KBy(60, 40);

// The overlay's box on the preview, in screen coordinates; empty when it does not show.
QRect LayerBox(gui::TGuiDriver &D)
{
    const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
    QRect box = gui::ColourBox(D.Grab(page), QRect(QPoint(), page.size()), KOverlayColour, 40, 40);
    if (!box.isEmpty())
        box.translate(page.topLeft());
    return box;
}

// Once the preview shows the clip and the layer's box holds still (the first frames come before the
// preview takes the project's shape).
QRect WaitLayerBox(gui::TGuiDriver &D, const QString &What)
{
    QRect box;
    D.WaitFor(What, [&] {
        const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
        if (gui::ColourBox(D.Grab(page), QRect(QPoint(), page.size()), KClipColour, 30, 400).isEmpty())
            return false;
        const QRect before = LayerBox(D);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        box = LayerBox(D);
        return !box.isEmpty() && box == before;
    });
    return box;
}

// The layer shows with its box's middle near At and, when Size is given, that size (a few pixels of
// rounding; the selection's handles widen the box on every side alike).
// Where the layer should be, read again at each look: a window that is still being laid out moves
// the preview's page.
using TLayerPlace = std::function<std::pair<QPoint, QSize>()>;

void ExpectLayerAt(gui::TGuiDriver &D, const TLayerPlace &Place, const QString &Shot)
{
    QRect box;
    QPoint At;
    QSize Size;
    const auto fits = [&] {
        std::tie(At, Size) = Place();
        return !box.isEmpty() && (box.center() - At).manhattanLength() <= 8 &&
               (Size.isEmpty() ||
                (std::abs(box.width() - Size.width()) <= 4 && std::abs(box.height() - Size.height()) <= 4));
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool fitted = false;
    for (;;) {
        box = LayerBox(D);
        fitted = fits();
        if (fitted || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    D.Shot(Shot);
    D.Expect(fitted, QStringLiteral("the layer shows at %1,%2 in %3x%4, not at %5,%6 in %7x%8")
                         .arg(box.center().x())
                         .arg(box.center().y())
                         .arg(box.width())
                         .arg(box.height())
                         .arg(At.x())
                         .arg(At.y())
                         .arg(Size.width())
                         .arg(Size.height()));
}

void ExpectLayerAt(gui::TGuiDriver &D, QPoint At, const QString &Shot, QSize Size = QSize())
{
    ExpectLayerAt(
        D, [At, Size] { return std::make_pair(At, Size); }, Shot);
}

} // namespace

GUI_PHASE(LayerDrag)
{
    D.Run(QStringLiteral("a clip is added"),
          [&] { gui::AddFileThroughButton(D, C.File(KLayerDragClip), 1); });

    QRect start;
    D.Run(QStringLiteral("Project > Overlay video on video lays the overlay over the clip"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectAddVideoLayer")});
        gui::ChooseFile(D, C.File(KOverlay));
        start = WaitLayerBox(D, QStringLiteral("the overlay on the preview"));
        D.Shot(QStringLiteral("layer-added"));
    });

    D.Run(QStringLiteral("the layer is dragged on the preview"), [&] {
        // A click makes it the preview's layer and leaves it in place; the drag, well after it (no
        // double click), moves it as far as the pointer went.
        D.Display().Click(start.center());
        D.Settle(1200);
        ExpectLayerAt(D, start.center(), QStringLiteral("clicked"), start.size());
        D.Drag(start.center(), start.center() + KBy);
        ExpectLayerAt(D, start.center() + KBy, QStringLiteral("dragged"), start.size());
    });

    D.Run(QStringLiteral("Undo puts it back, Redo moves it again"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        ExpectLayerAt(D, start.center(), QStringLiteral("undone"), start.size());
        D.Click(QStringLiteral("SpeedButtonRedo"));
        ExpectLayerAt(D, start.center() + KBy, QStringLiteral("redone"), start.size());
    });

    D.Run(QStringLiteral("a step shows the next frame with the layer in place"), [&] {
        const QString before = D.ControlText(QStringLiteral("LabelTime"));
        D.Click(QStringLiteral("ButtonNextStep"));
        D.WaitFor(QStringLiteral("the time to move on from ") + before,
                  [&] { return D.ControlText(QStringLiteral("LabelTime")) != before; });
        ExpectLayerAt(D, start.center() + KBy, QStringLiteral("stepped"), start.size());
    });

    D.Run(QStringLiteral("the frame is saved with the layer"), [&] {
        const QString path = C.File(KFrame);
        D.Click(QStringLiteral("ButtonFrameSave"));
        gui::ChooseFile(D, path);
        D.WaitWindow(QStringLiteral("FormFinalSave"));
        D.Shot(QStringLiteral("frame-saved"));
        // No window manager draws a title bar here: the window is closed as its close button would.
        D.OnMain([] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *form = dynamic_cast<TCustomForm *>(TControl::FromWidget(top));
                    form != nullptr && top->isVisible() && form->Name() == QLatin1String("FormFinalSave"))
                    form->Close();
            return true;
        });
        D.WaitFor(QStringLiteral("the saved-frame window to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormFinalSave")); });
        const QImage frame(path);
        // The frame at the clip's own size, with the overlay printed on it where the preview shows it.
        const QSize shown = D.ControlRect(QStringLiteral("VyqProjectView")).size();
        D.Expect(frame.size() == KClipSize, QStringLiteral("the saved frame is %1x%2, the clip %3x%4")
                                                .arg(frame.width())
                                                .arg(frame.height())
                                                .arg(KClipSize.width())
                                                .arg(KClipSize.height()));
        // The overlay where it was dragged to, from the preview's pixels to the frame's.
        const QPoint onPreview =
            start.center() + KBy - D.ControlRect(QStringLiteral("VyqProjectView")).topLeft();
        const QPoint at(onPreview.x() * frame.width() / std::max(shown.width(), 1),
                        onPreview.y() * frame.height() / std::max(shown.height(), 1));
        const QRect box = gui::ColourBox(frame, frame.rect(), KOverlayColour, 40, 40);
        D.Expect(!box.isEmpty() && (box.center() - at).manhattanLength() <= 8,
                 QStringLiteral("the saved frame shows the overlay at %1,%2, not at %3,%4")
                     .arg(box.center().x())
                     .arg(box.center().y())
                     .arg(at.x())
                     .arg(at.y()));
    });

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        gui::SaveProjectThroughMenu(D, C.File(KLayerDragProject));
        // Where it was dragged to and its size, as parts of the preview's page: the next start may
        // lay the window out with a page of another size (a window manager places it anew).
        const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
        const QPoint at = start.center() + KBy - page.topLeft();
        testsupport::WriteFileBytes(C.File(QStringLiteral("dragged-at.txt")),
                                    QStringLiteral("%1 %2 %3 %4")
                                        .arg(double(at.x()) / page.width())
                                        .arg(double(at.y()) / page.height())
                                        .arg(double(start.width()) / page.width())
                                        .arg(double(start.height()) / page.height())
                                        .toUtf8());
        gui::ExitThroughMenu(D);
    });
}

GUI_PHASE(LayerDragReopen)
{
    D.Run(QStringLiteral("the saved project shows the layer where it was dragged, at its size"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        const QStringList at =
            QString::fromUtf8(testsupport::ReadFileBytes(C.File(QStringLiteral("dragged-at.txt"))))
                .split(' ');
        D.Expect(at.size() == 4, QStringLiteral("no place written by the first start"));
        const double x = at.value(0).toDouble(), y = at.value(1).toDouble();
        const double w = at.value(2).toDouble(), h = at.value(3).toDouble();
        ExpectLayerAt(
            D,
            [&] {
                const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
                return std::make_pair(
                    page.topLeft() +
                        QPoint(int(std::lround(x * page.width())), int(std::lround(y * page.height()))),
                    QSize(int(std::lround(w * page.width())), int(std::lround(h * page.height()))));
            },
            QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, ALayerDraggedOnThePreviewIsUndoneRedoneAndSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("layer-drag"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(KLayerDragClip), KClipColour, 4, KClipSize));
    ASSERT_TRUE(gui::MakeColourClip(run.File(KOverlay), KOverlayColour, 4, QSize(160, 90)));
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("LayerDrag"), QStringLiteral("LayerDragReopen"),
                                  KLayerDragProject));
}
