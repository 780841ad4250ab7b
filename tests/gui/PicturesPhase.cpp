// A sticker laid over a clip from the pictures page: the page opened by its side button, a sticker
// dragged onto the preview, an in-animation chosen on its picture page, Undo and Redo of both, checked
// on the preview's pixels and the animation browser, and the saved project read back.
#include "GuiPhase.h"
#include "TestSupport.h"
#include "TitlesSteps.h"

#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/titles/LayerTracks.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineEx.h"

#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

namespace
{

const QColor KClipColour(0x14, 0x50, 0x28);
const QString KClip = QStringLiteral("meadow.mp4");
const QString KProject = QStringLiteral("stickered.zerazo");
// The in-animation chosen: an item that leaves the out-animation alone.
constexpr int KAnimation = 2;

TMainForm *TheMainForm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = dynamic_cast<TMainForm *>(TControl::FromWidget(w)))
            return form;
    return nullptr;
}

// The preview's picture layers and the first one's in-animation item, on the window's thread.
struct TPictureState {
    int Pictures = 0;
    int AnimationIn = -1;
};

TPictureState Pictures(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TPictureState s;
        TMainForm *f = TheMainForm();
        TVyqView *view = f != nullptr ? f->LayerView()->View() : nullptr;
        if (view == nullptr || view->Pages() == nullptr)
            return s;
        for (int32_t p = 0; p < view->Pages()->Count(); ++p) {
            auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(p));
            for (int32_t i = 0; page != nullptr && i < page->Layers()->Count(); ++i) {
                auto *layer = dynamic_cast<TVyqLayerPicture *>(page->Layers()->Items(i));
                if (layer == nullptr)
                    continue;
                if (s.Pictures++ > 0)
                    continue;
                TLayerTrack *track = f->TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer);
                PVyqRec rec =
                    track != nullptr ? track->GetVyqRecFromIndex(track->VyqLayerFind(layer)) : nullptr;
                if (rec != nullptr)
                    s.AnimationIn = AnimationInItem(rec->AnimationIn, false);
            }
        }
        return s;
    });
}

// The share of the preview's page that is not the clip: what the sticker covers.
double StickerShare(gui::TGuiDriver &D)
{
    const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
    return 1.0 - gui::ShareNear(D.Grab(page), QRect(QPoint(), page.size()), KClipColour, 30);
}

// The saved project's layers document holds a picture layer.
bool SavedPicture(const QString &Project)
{
    TVyqProjectView view(nullptr);
    if (!gui::LoadSavedLayers(Project, view))
        return false;
    for (int32_t p = 0; p < view.View()->Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(view.View()->Pages()->Items(p));
        for (int32_t i = 0; page != nullptr && i < page->Layers()->Count(); ++i)
            if (dynamic_cast<TVyqLayerPicture *>(page->Layers()->Items(i)) != nullptr)
                return true;
    }
    return false;
}

} // namespace

GUI_PHASE(Pictures)
{
    D.Run(QStringLiteral("a clip is added"), [&] {
        // The window lays itself out after it shows: the button is pressed once it stays uncovered.
        D.WaitFor(
            QStringLiteral("the add button shown whole"),
            [&] { return D.IsFullyShown(QStringLiteral("ButtonAddFiles")); }, 30000);
        D.Settle(500);
        D.Click(QStringLiteral("ButtonAddFiles"));
        D.WaitShown(QStringLiteral("fileNameEdit"));
        D.Settle(500);
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(C.File(KClip));
        D.Keys(QStringLiteral("Return"));
        D.WaitGone(QStringLiteral("fileNameEdit"));
        D.WaitFor(QStringLiteral("the status to count one clip"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('1'));
        });
    });

    double bare = 0;
    D.Run(QStringLiteral("the pictures page opens from its side button"), [&] {
        D.Click(QStringLiteral("ButtonLayers"));
        D.WaitShown(QStringLiteral("BrowserPictures"));
        D.WaitShown(QStringLiteral("ListCtgPictures"));
        D.Settle(500);
        D.Shot(QStringLiteral("pictures-page"));
        D.WaitFor(QStringLiteral("the clip on the preview"), [&] { return StickerShare(D) < 0.05; });
        bare = StickerShare(D);
    });

    D.Run(QStringLiteral("a sticker dragged onto the preview lies over the clip"), [&] {
        const QPoint from = gui::BrowserCellCentre(D, QStringLiteral("BrowserPictures"), 1);
        const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
        D.Drag(from, page.center(), 16);
        D.WaitFor(QStringLiteral("a picture layer"), [&] { return Pictures(D).Pictures == 1; });
        D.WaitFor(QStringLiteral("the sticker on the preview"),
                  [&] { return StickerShare(D) > bare + 0.01; });
        D.Shot(QStringLiteral("sticker-dropped"));
    });

    D.Run(QStringLiteral("an in-animation is chosen on the picture page"), [&] {
        if (!D.IsShown(QStringLiteral("ImageButtonClipartAnimation"))) {
            const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
            D.Display().DoubleClick(page.center());
        }
        D.WaitShown(QStringLiteral("ImageButtonClipartAnimation"));
        D.Click(QStringLiteral("ImageButtonClipartAnimation"));
        D.Display().Click(gui::BrowserCellCentre(D, QStringLiteral("BrowserClipartAnimationIn"), KAnimation));
        D.WaitFor(QStringLiteral("the layer's in-animation"),
                  [&] { return Pictures(D).AnimationIn == KAnimation; });
        D.Shot(QStringLiteral("animation-chosen"));
    });

    D.Run(QStringLiteral("Undo takes back the animation, then the sticker; Redo gives both again"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the animation undone"), [&] { return Pictures(D).AnimationIn == 0; });
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the sticker undone"), [&] { return Pictures(D).Pictures == 0; });
        D.WaitFor(QStringLiteral("the preview without the sticker"),
                  [&] { return StickerShare(D) < bare + 0.005; });
        D.Click(QStringLiteral("SpeedButtonRedo"));
        D.WaitFor(QStringLiteral("the sticker redone"), [&] { return Pictures(D).Pictures == 1; });
        D.Click(QStringLiteral("SpeedButtonRedo"));
        D.WaitFor(QStringLiteral("the animation redone"),
                  [&] { return Pictures(D).AnimationIn == KAnimation; });
        D.WaitFor(QStringLiteral("the sticker back on the preview"),
                  [&] { return StickerShare(D) > bare + 0.01; });
    });

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        const QString path = C.File(KProject);
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileSaveProject")});
        D.WaitShown(QStringLiteral("fileNameEdit"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(path);
        D.Keys(QStringLiteral("Return"));
        D.WaitGone(QStringLiteral("fileNameEdit"));
        D.WaitFor(QStringLiteral("the project file"), [&] { return QFileInfo(path).size() > 0; });
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        D.WaitProgramEnd(20000);
    });
}

TEST(GuiStory, AStickerDraggedOntoThePreviewTakesAnAnimationUndoesAndIsSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("pictures"));
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=%1:s=320x180:r=25:d=4").arg(KClipColour.name()), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        run.File(KClip)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("Pictures")));
    EXPECT_TRUE(SavedPicture(run.File(KProject))) << "no picture layer in the saved project";
}
