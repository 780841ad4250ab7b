// A project that keeps a file only in its bin: the files tab takes a photo and a clip, the clip goes
// onto the main row and, as an overlay, onto the video-over-video row; a background dragged to the end
// of the main row leaves the overlay where it was; the project is saved and opened again with the
// photo still in the bin; then fragments marked in the cutting tool are cancelled, and the tool asks
// first; the photo kept only in the bin, double-clicked, joins the film with its picture. A double-click
// on a bin tile (or Enter on the selected one) appends its file, and the new clip's own box on the
// storyboard shows its picture like a clip added any other way: a clip into the empty project, a photo,
// a camera's large photo stored on its side, a camera's 1080p clip with sound, and the first clip again.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "WaitSteps.h"

#include "src/cutting/DlgCuttingVideo.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/mediapanels/ProjectFilesList.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include "platform/views/ImageEnMView.h"
#include "tests/platform/imageio/Fixtures.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace
{

const QColor KBinStoryPhoto(220, 30, 30);
const QColor KBinStoryClip(30, 60, 220);
const QColor KBinStoryFootage(40, 200, 60);
const QString KBinStoryProject = QStringLiteral("bin.zerazo");
constexpr int KBinStoryClipSeconds = 6;
// Where the overlay is let go: inside the main row's clip.
constexpr int64_t KBinStoryOverlayMs = 3000;

struct TBinStorySpan {
    int64_t Begin = -1, End = -1;
    bool operator==(const TBinStorySpan &) const = default;
};

int BinStorySlides()
{
    TMainForm *F = gui::Main();
    return F ? F->TimeLineModel()->FrameList()->Count() : -1;
}

TBinStorySpan BinStoryOverlay(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *F = gui::Main();
        const TlayersList *Row = F ? F->TimeLineModel()->VideoLayersList() : nullptr;
        if (!Row || Row->Count() != 1)
            return TBinStorySpan{};
        return TBinStorySpan{Row->GetLayer(0)->CutBegin, Row->GetLayer(0)->CutEnd};
    });
}

// The bin's item whose path ends with Name, on the screen; empty when it is not shown.
QRect BinStoryItem(gui::TGuiDriver &D, const QString &Name)
{
    const QRect Bin = D.ControlRect(QStringLiteral("ImageEnFiles"));
    const QRect Item = D.OnMain([Name] {
        TFramePanelFilesNew *Panel = FilesPanelOf(*gui::Main());
        TImageEnMView *View =
            Panel && Panel->FrameProjectFiles() ? Panel->FrameProjectFiles()->ImageEnFiles : nullptr;
        if (!View)
            return QRect();
        const mediabin::TBinList &List = Panel->FrameProjectFiles()->List();
        for (int32_t I = 0; I < View->ImageCount() && I < List.Count(); ++I)
            if (List.Item(I).Path.endsWith(Name))
                return QRect(View->ImageX(I), View->ImageY(I), View->ThumbWidth(), View->ThumbHeight());
        return QRect();
    });
    return Item.isValid() ? Item.translated(Bin.topLeft()) : QRect();
}

// A point of the main row (Slides) or the video-over-video row at time Ms, on the screen.
QPoint BinStoryRowPoint(gui::TGuiDriver &D, bool Slides, int64_t Ms)
{
    const QRect Line = D.ControlRect(QStringLiteral("TimeLine"));
    const QPoint At = D.OnMain([Slides, Ms, H = Line.height()] {
        const TTimeLineBlock &B = *gui::Main()->TimeLineControl()->TimeLineBlock();
        const TTimeLineLayer &Row = Slides ? static_cast<const TTimeLineLayer &>(*B.LayerSlides)
                                           : static_cast<const TTimeLineLayer &>(*B.LayerVideoLayers);
        const int Top = std::max(Row.Top(), B.LayerTime->Bottom() + 1);
        const int Bottom = std::min(Row.Top() + Row.Height(), H - 12);
        if (Bottom - Top < 4)
            return QPoint(-1, -1);
        return QPoint(TimeLineLeftPanel + B.TimeToPx(Ms) - B.HPos(), (Top + Bottom) / 2);
    });
    D.Expect(At.y() >= 0, Slides ? QStringLiteral("the main row is not shown")
                                 : QStringLiteral("the video-over-video row is not shown"));
    return Line.topLeft() + At;
}

// The overlay's box as its times place it, a little inside, on the screen.
QRect BinStoryOverlayBox(gui::TGuiDriver &D)
{
    const QRect Line = D.ControlRect(QStringLiteral("TimeLine"));
    return D
        .OnMain([] {
            const TTimeLineBlock &B = *gui::Main()->TimeLineControl()->TimeLineBlock();
            const TlayersList &Row = *gui::Main()->TimeLineModel()->VideoLayersList();
            if (Row.Count() != 1)
                return QRect();
            const int Left = TimeLineLeftPanel + B.TimeToPx(Row.GetLayer(0)->CutBegin) - B.HPos();
            const int Right = TimeLineLeftPanel + B.TimeToPx(Row.GetLayer(0)->CutEnd) - B.HPos();
            const int Top = B.LayerVideoLayers->Top();
            return QRect(QPoint(Left + 3, Top + 6), QPoint(std::min(Right, Left + 60) - 3, Top + 26));
        })
        .translated(Line.topLeft());
}

// The box shows the overlay's picture: it differs from as much empty row after the overlay's end.
void BinStoryExpectOverlayDrawn(gui::TGuiDriver &D)
{
    const QRect Box = BinStoryOverlayBox(D);
    D.Expect(Box.width() > 4 && Box.height() > 4, QStringLiteral("the overlay has no box on the row"));
    const int64_t Past = BinStoryOverlay(D).End + 1000;
    const QRect Empty(QPoint(BinStoryRowPoint(D, false, Past).x(), Box.top()), Box.size());
    D.Expect(gui::DifferentPixels(D.Grab(Box), D.Grab(Empty)) > Box.width() * Box.height() / 4,
             QStringLiteral("the overlay is not drawn where its times are"));
}

TFormCuttingVideo *BinStoryTool()
{
    TMainForm *F = gui::Main();
    return F ? F->EditingHost().CuttingVideo : nullptr;
}

// The tool's Cancel, pressed again while a press comes before the tool takes clicks, until its
// question shows with the button Answer.
void BinStoryCancelUntilAsked(gui::TGuiDriver &D, const QString &Answer)
{
    for (int Try = 0; Try < 4 && !D.IsShown(Answer); ++Try) {
        D.Settle(500);
        // By its caption: the tool's hint has a close button of the same name.
        D.ClickButton(QStringLiteral("Cancel"));
        for (int Wait = 0; Wait < 40 && !D.IsShown(Answer); ++Wait)
            D.Settle(200);
    }
    if (!D.IsShown(Answer)) {
        const QString Windows = D.OnMain([] {
            QStringList Out;
            for (QWidget *W : QApplication::topLevelWidgets())
                if (W->isVisible())
                    Out << QString::fromLatin1(W->metaObject()->className()) + QLatin1Char(':') +
                               W->objectName() + QLatin1Char(':') + W->windowTitle();
            return Out.join(QStringLiteral(" | "));
        });
        D.Expect(false, QStringLiteral("no question; windows: ") + Windows);
    }
    D.WaitShown(Answer, 5000);
}

} // namespace

GUI_PHASE(BinProject)
{
    QImage Photo(320, 240, QImage::Format_RGB32);
    Photo.fill(KBinStoryPhoto);
    D.Expect(Photo.save(C.File(QStringLiteral("photo.png"))), QStringLiteral("the photo was not made"));
    D.Expect(gui::MakeColourClip(C.File(QStringLiteral("clip.mp4")), KBinStoryClip, KBinStoryClipSeconds),
             QStringLiteral("the clip was not made"));

    D.Run(QStringLiteral("the program options switch the files tab to the panel with the bin"),
          [&] { gui::UseFilesPanelWithBin(D); });

    D.Run(QStringLiteral("the files tab takes the photo and the clip into the bin"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.Click(QStringLiteral("ButtonAddFiles"));
        gui::ChooseFiles(D, C.Work, {QStringLiteral("photo.png"), QStringLiteral("clip.mp4")});
        D.WaitShown(QStringLiteral("ImageEnFiles"), 20000);
        gui::WaitBoxShows(D, QStringLiteral("the photo's and the clip's thumbnails"),
                          D.ControlRect(QStringLiteral("ImageEnFiles")), {KBinStoryPhoto, KBinStoryClip},
                          0.01, 30000);
    });

    D.Run(QStringLiteral("the clip dragged onto the main row, and onto the video-over-video row"), [&] {
        const QRect Clip = BinStoryItem(D, QStringLiteral("clip.mp4"));
        D.Expect(Clip.isValid(), QStringLiteral("the bin shows no clip"));
        D.Drag(Clip.center(), BinStoryRowPoint(D, true, 500), 12);
        D.WaitFor(
            QStringLiteral("one clip on the main row"),
            [&] { return D.OnMain([] { return BinStorySlides(); }) == 1; }, 20000);
        D.Settle(500);
        // The thumbnail's left edge gives the time: the pointer goes as far right of it as it was pressed.
        const QPoint Press = BinStoryItem(D, QStringLiteral("clip.mp4")).center();
        const int Offset = Press.x() - BinStoryItem(D, QStringLiteral("clip.mp4")).left();
        D.DragOnto(
            Press, [&] { return BinStoryRowPoint(D, false, KBinStoryOverlayMs) + QPoint(Offset, 0); }, 12);
        D.WaitFor(
            QStringLiteral("an overlay"), [&] { return BinStoryOverlay(D).Begin >= 0; }, 20000);
        D.Settle(500);
        const TBinStorySpan Overlay = BinStoryOverlay(D);
        D.Expect(Overlay.Begin > 1000 && Overlay.Begin < KBinStoryClipSeconds * 1000,
                 QStringLiteral("the overlay starts at %1 ms, not under the clip").arg(Overlay.Begin));
        BinStoryExpectOverlayDrawn(D);
        D.Shot(QStringLiteral("bin-overlay"));
    });

    D.Run(QStringLiteral("a background dragged to the end of the main row leaves the overlay where it was"),
          [&] {
              const TBinStorySpan Before = BinStoryOverlay(D);
              D.ClickMenu({QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectAddFootage")});
              D.WaitShown(QStringLiteral("ImageEnFootages"), 20000);
              D.Settle(500);
              // No footage server here: the first background's clip is put in place as a download would.
              const QString Clip = D.OnMain([] {
                  TFramePanelFilesNew *Panel = FilesPanelOf(*gui::Main());
                  return Panel && Panel->FrameAddFootages() ? Panel->FrameAddFootages()->FootageClip(0)
                                                            : QString();
              });
              D.Expect(!Clip.isEmpty(), QStringLiteral("the footage page lists no background"));
              const QString Made = C.File(QStringLiteral("footage.mp4"));
              D.Expect(gui::MakeColourClip(Made, KBinStoryFootage, 2) &&
                           QDir().mkpath(QFileInfo(Clip).path()) &&
                           (QFile::exists(Clip) || QFile::copy(Made, Clip)),
                       QStringLiteral("the background's clip was not put in place"));
              const QRect Browser = D.ControlRect(QStringLiteral("ImageEnFootages"));
              const QPoint From = Browser.topLeft() + D.OnMain([] {
                  TFramePanelFilesNew *Panel = FilesPanelOf(*gui::Main());
                  const TImageEnMView *View = Panel->FrameAddFootages()->ImageEnFootages;
                  return QPoint(View->ImageX(0) + View->ThumbWidth() / 2,
                                View->ImageY(0) + View->ThumbHeight() / 2);
              });
              const QRect Line = D.ControlRect(QStringLiteral("TimeLine"));
              D.Drag(From, QPoint(Line.right() - 40, BinStoryRowPoint(D, true, 0).y()), 12);
              D.WaitFor(
                  QStringLiteral("the background as a second clip"),
                  [&] { return D.OnMain([] { return BinStorySlides(); }) == 2; }, 30000);
              D.Settle(500);
              const TBinStorySpan After = BinStoryOverlay(D);
              D.Expect(After == Before, QStringLiteral("the overlay moved from %1..%2 to %3..%4 ms")
                                            .arg(Before.Begin)
                                            .arg(Before.End)
                                            .arg(After.Begin)
                                            .arg(After.End));
              BinStoryExpectOverlayDrawn(D);
              D.Shot(QStringLiteral("bin-background-dropped"));
              D.Click(QStringLiteral("ButtonBack"));
          });

    gui::SaveAndExitStep(D, C.File(KBinStoryProject));
}

GUI_PHASE(BinProjectReopen)
{
    D.Run(QStringLiteral("the project opens with the photo still in its bin"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.WaitFor(
            QStringLiteral("the two clips"), [&] { return D.OnMain([] { return BinStorySlides(); }) == 2; },
            30000);
        D.Click(QStringLiteral("ButtonFiles"));
        D.WaitShown(QStringLiteral("ImageEnFiles"), 20000);
        gui::WaitBoxShows(D, QStringLiteral("the photo's thumbnail in the bin"),
                          D.ControlRect(QStringLiteral("ImageEnFiles")), {KBinStoryPhoto}, 0.01, 30000);
        D.Expect(BinStoryItem(D, QStringLiteral("photo.png")).isValid(),
                 QStringLiteral("the bin does not list the photo"));
        D.Expect(BinStoryOverlay(D).Begin >= 0, QStringLiteral("the overlay did not come back"));
        D.Shot(QStringLiteral("bin-reopened"));
    });

    D.Run(QStringLiteral("fragments marked in the cutting tool and cancelled: the tool asks first"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel4"), QStringLiteral("MI_Cutting")});
        D.WaitWindow(QStringLiteral("FormCuttingVideo"));
        D.Click(QStringLiteral("sBitBtnAddVideo"));
        gui::ChooseFile(D, C.File(QStringLiteral("clip.mp4")));
        D.WaitShown(QStringLiteral("TimePosbar"), 20000);
        D.Settle(1000);
        D.Click(QStringLiteral("ButtonAddCutting"));
        D.WaitFor(QStringLiteral("a second fragment"),
                  [&] { return D.OnMain([] { return BinStoryTool()->Fragments().Count() == 2; }); });
        D.Settle(300);
        // Cancel asks; No keeps the tool and its fragments.
        BinStoryCancelUntilAsked(D, QStringLiteral("No"));
        D.Shot(QStringLiteral("bin-cutting-question"));
        D.Click(QStringLiteral("No"));
        D.WaitGone(QStringLiteral("No"));
        D.Expect(
            D.OnMain([] { return BinStoryTool() != nullptr && BinStoryTool()->Fragments().Count() == 2; }),
            QStringLiteral("No did not keep the tool with its fragments"));
        // Yes closes it, the project as it was.
        BinStoryCancelUntilAsked(D, QStringLiteral("Yes"));
        D.Click(QStringLiteral("Yes"));
        D.WaitForMain(
            QStringLiteral("the tool closed"), [] { return BinStoryTool() == nullptr; }, 20000);
        D.Expect(D.OnMain([] { return BinStorySlides(); }) == 2,
                 QStringLiteral("the cancelled tool changed the clips"));
    });

    D.Run(QStringLiteral("in the storyboard view, the photo kept only in the bin is double-clicked and its "
                         "clip shows the picture"),
          [&] {
              D.Click(QStringLiteral("ButtonFiles"));
              D.WaitShown(QStringLiteral("ImageEnFiles"), 20000);
              D.Click(QStringLiteral("ButtonModeStoryboard"));
              D.Settle(500);
              const QRect Tile = BinStoryItem(D, QStringLiteral("photo.png"));
              D.Expect(Tile.isValid(), QStringLiteral("the bin shows no photo"));
              D.PastDoubleClick();
              D.Display().DoubleClick(Tile.center());
              D.WaitFor(
                  QStringLiteral("the photo as a third clip"),
                  [&] { return D.OnMain([] { return BinStorySlides(); }) == 3; }, 20000);
              D.Shot(QStringLiteral("bin-photo-double-clicked"));
              gui::WaitBoxShows(D, QStringLiteral("the photo's picture on the storyboard"),
                                D.ControlRect(QStringLiteral("TimeLine")), {KBinStoryPhoto}, 0.01, 20000);
              D.Click(QStringLiteral("ButtonModeTimeLine"));
          });

    D.Run(QStringLiteral("the program ends without saving the added photo"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        D.WaitShown(QStringLiteral("No"));
        D.Click(QStringLiteral("No"));
        D.WaitProgramEnd(20000);
    });
}

TEST(GuiStory, ABinOnlyFileIsSavedABackgroundLeavesAnOverlayAndCancelledFragmentsAreAsked)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun Run(QStringLiteral("binproject"));
    ASSERT_TRUE(gui::RunAndReopen(Run, QStringLiteral("BinProject"), QStringLiteral("BinProjectReopen"),
                                  KBinStoryProject));
}

namespace
{

const QColor KDblPhoto(220, 30, 30);
const QColor KDblClip(30, 60, 220);
const QColor KDblCameraPhoto(40, 200, 60);
const QColor KDblCameraClip(230, 200, 30);

int DblSlides()
{
    TMainForm *F = gui::Main();
    return F ? F->TimeLineModel()->FrameList()->Count() : -1;
}

// The picture box of clip Index on the storyboard as drawn last, a little inside, on the screen;
// empty when the clip is not drawn.
QRect DblTile(gui::TGuiDriver &D, int Index)
{
    const QRect Line = D.ControlRect(QStringLiteral("TimeLine"));
    const QRect Box = D.OnMain([Index] {
        for (const TFrameImageInfo &I : gui::Main()->TimeLineControl()->CurrentFrames)
            if (I.Index == Index)
                return QRect(I.FrameRect.Left, I.FrameRect.Top, I.FrameRect.Width(), I.FrameRect.Height());
        return QRect();
    });
    return Box.isValid() ? Box.translated(Line.topLeft()).adjusted(3, 3, -3, -3) : QRect();
}

// The bin's index of the item whose path ends with Name; -1 when it lists none.
int DblBinIndex(const QString &Name)
{
    TFramePanelFilesNew *Panel = FilesPanelOf(*gui::Main());
    if (!Panel || !Panel->FrameProjectFiles())
        return -1;
    const mediabin::TBinList &List = Panel->FrameProjectFiles()->List();
    for (int32_t I = 0; I < List.Count(); ++I)
        if (List.Item(I).Path.endsWith(Name))
            return I;
    return -1;
}

// One way into the film from the bin: the file, its colour, how the user takes it, and how much of
// the new clip's picture box its picture covers (a portrait photo leaves bars on a wide storyboard).
struct TDblCase {
    const char *What;
    const char *File;
    QColor Colour;
    bool ByEnter;
    double MinShare, MaxShare;
};

} // namespace

GUI_PHASE(BinDoubleClick)
{
    QImage Photo(320, 240, QImage::Format_RGB32);
    Photo.fill(KDblPhoto);
    D.Expect(Photo.save(C.File(QStringLiteral("photo.png"))), QStringLiteral("the photo was not made"));
    D.Expect(gui::MakeColourClip(C.File(QStringLiteral("clip.mp4")), KDblClip, 4),
             QStringLiteral("the clip was not made"));
    // As a camera makes them: a large photo stored on its side with the tag that turns it upright,
    // and a 1080p clip with sound.
    QImage Camera(4000, 3000, QImage::Format_RGB32);
    Camera.fill(KDblCameraPhoto);
    D.Expect(
        fixtures::WriteBytes(C.File(QStringLiteral("camera.jpg")), fixtures::JpegWithOrientation(Camera, 6)),
        QStringLiteral("the camera photo was not made"));
    D.Expect(
        gui::MakeSoundingClip(C.File(QStringLiteral("camera.mp4")), KDblCameraClip, 3, QSize(1920, 1080)),
        QStringLiteral("the camera clip was not made"));

    D.Run(QStringLiteral("the program options switch the files tab to the panel with the bin"),
          [&] { gui::UseFilesPanelWithBin(D); });

    D.Run(QStringLiteral("the files tab takes the photos and the clips into the bin"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.Click(QStringLiteral("ButtonAddFiles"));
        gui::ChooseFiles(D, C.Work,
                         {QStringLiteral("photo.png"), QStringLiteral("clip.mp4"),
                          QStringLiteral("camera.jpg"), QStringLiteral("camera.mp4")});
        D.WaitShown(QStringLiteral("ImageEnFiles"), 20000);
        gui::WaitBoxShows(D, QStringLiteral("the photos' and the clips' thumbnails"),
                          D.ControlRect(QStringLiteral("ImageEnFiles")),
                          {KDblPhoto, KDblClip, KDblCameraPhoto, KDblCameraClip}, 0.01, 30000);
        D.Click(QStringLiteral("ButtonModeStoryboard"));
        D.Settle(500);
    });

    // Each case appends one clip to the storyboard; its own box is looked at, so a second clip of
    // one colour is seen as well as the first.
    const TDblCase Cases[] = {
        {"the clip double-clicked into the empty project", "clip.mp4", KDblClip, false, 0.9, 1.0},
        {"the photo double-clicked after it", "photo.png", KDblPhoto, false, 0.6, 1.0},
        {"the camera photo double-clicked, turned upright", "camera.jpg", KDblCameraPhoto, false, 0.25, 0.6},
        {"the camera clip chosen with Enter", "camera.mp4", KDblCameraClip, true, 0.9, 1.0},
        {"the first clip double-clicked again", "clip.mp4", KDblClip, false, 0.9, 1.0},
    };
    int Clips = 0;
    for (const TDblCase &Case : Cases) {
        D.Run(QStringLiteral("in the storyboard view, %1 shows its picture in its own box")
                  .arg(QLatin1String(Case.What)),
              [&] {
                  const QString Name = QLatin1String(Case.File);
                  const QRect Tile = BinStoryItem(D, Name);
                  D.Expect(Tile.isValid(), QStringLiteral("the bin shows no ") + Name);
                  D.PastDoubleClick();
                  if (Case.ByEnter) {
                      D.Display().Click(Tile.center());
                      D.WaitForMain(QStringLiteral("the bin to select ") + Name, [Name] {
                          const TFramePanelFilesNew *Panel = FilesPanelOf(*gui::Main());
                          return Panel->FrameProjectFiles()->ImageEnFiles->SelectedImage() ==
                                 DblBinIndex(Name);
                      });
                      D.WaitFor(QStringLiteral("the bin to take the keys"),
                                [&] { return D.HasFocus(QStringLiteral("ImageEnFiles")); });
                      D.Keys(QStringLiteral("Return"));
                  } else {
                      D.Display().DoubleClick(Tile.center());
                  }
                  ++Clips;
                  D.WaitFor(
                      QStringLiteral("%1 clips on the storyboard").arg(Clips),
                      [&] { return D.OnMain([] { return DblSlides(); }) == Clips; }, 20000);
                  double Share = 0;
                  D.WaitFor(
                      QStringLiteral("the new clip's picture in its box"),
                      [&] {
                          const QRect Box = DblTile(D, Clips - 1);
                          if (!Box.isValid())
                              return false;
                          const QImage Shot = D.Grab(Box);
                          Share = gui::ShareNear(Shot, Shot.rect(), Case.Colour);
                          return Share >= Case.MinShare;
                      },
                      20000);
                  D.Expect(Share <= Case.MaxShare,
                           QStringLiteral("the picture covers %1 of its box, not at most %2")
                               .arg(Share)
                               .arg(Case.MaxShare));
                  D.Shot(QStringLiteral("storyboard-") + Name);
              });
    }
    D.Click(QStringLiteral("ButtonModeTimeLine"));

    gui::SaveAndExitStep(D, C.File(QStringLiteral("bindouble.zerazo")));
}

TEST(GuiStory, ADoubleClickedBinTileIsAppendedWithItsPicture)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun Run(QStringLiteral("bindouble"));
    ASSERT_TRUE(Run.RunPhase(QStringLiteral("BinDoubleClick")));
}

namespace
{

// The preview area on the screen, right of the work pages and above the clip tools: the film's
// player or whatever covers it.
QRect HandBackArea(gui::TGuiDriver &D)
{
    const QRect Work = D.ControlRect(QStringLiteral("PanelWork"));
    const QRect Tools = D.ControlRect(QStringLiteral("PanelToolsButton"));
    return QRect(QPoint(Work.right() + 8, Work.top() + 4), QPoint(Tools.right() - 4, Tools.top() - 4));
}

QImage HandBackPreview(gui::TGuiDriver &D)
{
    return D.Grab(HandBackArea(D));
}

// The film's player is back with its buttons and draws Colour, the frame at the cursor, and not
// Absent.
void HandBackExpectFrame(gui::TGuiDriver &D, const QString &What, const QColor &Colour, const QColor &Absent)
{
    D.WaitShown(QStringLiteral("ButtonPlay"), 10000);
    D.Expect(!D.IsShown(QStringLiteral("PanelTitleSlidePreview")),
             QStringLiteral("the bin's still still covers the preview"));
    double Share = 0, Other = 1;
    D.WaitFor(
        QStringLiteral("the preview to show ") + What,
        [&] {
            const QImage Shot = HandBackPreview(D);
            if (Shot.isNull())
                return false;
            Share = gui::ShareNear(Shot, Shot.rect(), Colour);
            Other = gui::ShareNear(Shot, Shot.rect(), Absent);
            return Share > 0.05 && Other < 0.005;
        },
        10000);
}

} // namespace

// A photo clicked in the bin shows as the bin's still; once it is taken into the film the preview
// is the film's player again, and a photo deleted from the film is gone from it too.
GUI_PHASE(BinStillHandedBack)
{
    QImage Photo(320, 240, QImage::Format_RGB32);
    Photo.fill(KDblPhoto);
    D.Expect(Photo.save(C.File(QStringLiteral("photo.png"))), QStringLiteral("the photo was not made"));
    D.Expect(gui::MakeColourClip(C.File(QStringLiteral("clip.mp4")), KDblClip, 4),
             QStringLiteral("the clip was not made"));

    D.Run(QStringLiteral("the files tab with the bin takes the photo and the clip"), [&] {
        gui::UseFilesPanelWithBin(D);
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.Click(QStringLiteral("ButtonAddFiles"));
        gui::ChooseFiles(D, C.Work, {QStringLiteral("photo.png"), QStringLiteral("clip.mp4")});
        D.WaitShown(QStringLiteral("ImageEnFiles"), 20000);
        gui::WaitBoxShows(D, QStringLiteral("the photo's and the clip's thumbnails"),
                          D.ControlRect(QStringLiteral("ImageEnFiles")), {KDblPhoto, KDblClip}, 0.01, 30000);
    });

    // The first press of the double-click selects the photo, and the bin starts its still.
    D.Run(QStringLiteral("the clip clicked in the bin shows in the preview area"), [&] {
        const QRect Tile = BinStoryItem(D, QStringLiteral("clip.mp4"));
        D.Expect(Tile.isValid(), QStringLiteral("the bin shows no clip"));
        D.PastDoubleClick();
        D.Display().Click(Tile.center());
        gui::WaitBoxShows(D, QStringLiteral("the bin's still of the clip"), HandBackArea(D), {KDblClip},
                          0.05);
    });

    D.Run(QStringLiteral("the photo double-clicked into the film shows in the film's player"), [&] {
        D.PastDoubleClick();
        D.Display().DoubleClick(BinStoryItem(D, QStringLiteral("photo.png")).center());
        D.WaitFor(
            QStringLiteral("the photo in the film"),
            [&] { return D.OnMain([] { return DblSlides(); }) == 1; }, 20000);
        HandBackExpectFrame(D, QStringLiteral("the photo, the film's only clip"), KDblPhoto, KDblClip);
        D.Shot(QStringLiteral("handback-photo"));
    });

    D.Run(QStringLiteral("the clip double-clicked after it joins the film"), [&] {
        D.PastDoubleClick();
        D.Display().DoubleClick(BinStoryItem(D, QStringLiteral("clip.mp4")).center());
        D.WaitFor(
            QStringLiteral("the clip in the film"), [&] { return D.OnMain([] { return DblSlides(); }) == 2; },
            20000);
        // The bin's own player, opened by the first press, gives the area back too.
        D.WaitShown(QStringLiteral("ButtonPlay"), 10000);
        D.Expect(!D.IsShown(QStringLiteral("PanelTitleSlidePreview")),
                 QStringLiteral("the bin's clip still covers the preview"));
    });

    D.Run(QStringLiteral("the photo deleted from the film leaves the preview"), [&] {
        D.PastDoubleClick();
        D.Display().Click(BinStoryRowPoint(D, true, 500));
        gui::WaitClipCurrent(D, 0);
        D.Keys(QStringLiteral("Delete"));
        D.WaitFor(
            QStringLiteral("the photo gone from the film"),
            [&] { return D.OnMain([] { return DblSlides(); }) == 1; }, 20000);
        HandBackExpectFrame(D, QStringLiteral("the clip, the film's only clip"), KDblClip, KDblPhoto);
        D.Shot(QStringLiteral("handback-deleted"));
    });

    D.Run(QStringLiteral("the photo dragged from the bin onto the main row shows in the film's player"), [&] {
        D.PastDoubleClick();
        D.Drag(BinStoryItem(D, QStringLiteral("photo.png")).center(), BinStoryRowPoint(D, true, 500), 12);
        D.WaitFor(
            QStringLiteral("the photo in the film again"),
            [&] { return D.OnMain([] { return DblSlides(); }) == 2; }, 20000);
        D.WaitShown(QStringLiteral("ButtonPlay"), 10000);
        D.Expect(!D.IsShown(QStringLiteral("PanelTitleSlidePreview")),
                 QStringLiteral("the bin's still covers the preview after the drop"));
        D.Shot(QStringLiteral("handback-dropped"));
    });

    gui::SaveAndExitStep(D, C.File(QStringLiteral("handback.zerazo")));
}

TEST(GuiStory, APhotoTakenFromTheBinLeavesThePreviewToTheFilm)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun Run(QStringLiteral("binhandback"));
    ASSERT_TRUE(Run.RunPhase(QStringLiteral("BinStillHandedBack")));
}
