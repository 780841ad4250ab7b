// Edits of a clip's panel a user makes one after the other: a photo with a text over its end is
// shortened in its panel, the program asks before the text goes and Yes takes it off the timeline;
// the effect settings opened after another clip's panel put their effect on the clip selected;
// a video trimmed and sped up, then both undone, each checked on the timeline in pixels.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "TitlesSteps.h"

#include "src/clipeditors/FormEditPreset.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{

using gui::Main;

const QColor KPanelRed(0xC8, 0x32, 0x32);
const QColor KPanelBlue(0x32, 0x50, 0xC8);
const QString KPanelClip = QStringLiteral("red.mp4");
const QString KPanelPhoto = QStringLiteral("blue.png");
constexpr int KPanelClipSeconds = 6;

// The clips' count of text and picture layers on their row.
int PanelTextLayers(gui::TGuiDriver &D)
{
    return D.OnMain([] { return int(Main()->TimeLineControl()->Model()->LayersList()->Count()); });
}

// The first text layer's box on the timeline, on the screen; empty when none is drawn.
QRect PanelTextLayerBox(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *f = Main();
        const auto &shown = f->TimeLineControl()->TimeLineBlock()->LayerLayers->VisibleLayers;
        return shown.empty() ? QRect() : gui::ToScreen(*f, shown.front().Rect);
    });
}

// A clip's stored effects.
QString PanelClipEffects(gui::TGuiDriver &D, int Index)
{
    return D.OnMain([Index] {
        const TTimeLineModel &m = *Main()->TimeLineControl()->Model();
        const TFrame *frame = Index < m.FrameList()->Count() ? m.FrameList()->GetFrame(Index) : nullptr;
        return frame ? frame->DataPointer()->EffectsData : QString();
    });
}

// The slide's width on the timeline once it holds still for a moment (the row is laid out again
// after an edit).
int PanelSteadySlideWidth(gui::TGuiDriver &D, int Index)
{
    int last = -1, width = -2;
    D.WaitFor(QStringLiteral("slide %1 to hold still").arg(Index), [&] {
        last = width;
        width = gui::SlideRowBox(D, Index).width();
        if (width != last)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return width > 0 && width == last;
    });
    return width;
}

// How much of a slide's picture is grey (an effect on it) and how much Colour.
double PanelSlideShare(gui::TGuiDriver &D, int Index, const QColor &Colour)
{
    const QImage slide = D.Grab(gui::ExpectedSlideRowBox(D, Index));
    return gui::ShareNear(slide, slide.rect(), Colour, 40);
}

void PanelSelectClip(gui::TGuiDriver &D, int Index)
{
    D.Display().Click(gui::ExpectedSlideRowBox(D, Index).center());
    D.WaitFor(QStringLiteral("clip %1 selected").arg(Index), [&] {
        return D.OnMain([] { return Main()->TimeLineControl()->Model()->FrameIndex(); }) == Index;
    });
    D.Settle(300);
}

// The trim window's player position once it has its file open and stands still, else -1.
int64_t PanelTrimTime(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMyFFPlayer *p = FormCutVideo ? FormCutVideo->Player.get() : nullptr;
        return p && p->Opening() && !p->Seeking() ? p->Time() : int64_t(-1);
    });
}

void PanelOpen(gui::TGuiDriver &D)
{
    D.Click(QStringLiteral("SpeedButtonOptions"));
    D.WaitShown(QStringLiteral("FormOptions"));
    D.Settle(300);
}

} // namespace

GUI_PHASE(PanelEdits)
{
    D.Run(QStringLiteral("a red clip and a blue photo are added"), [&] {
        gui::AddFileThroughButton(D, C.File(KPanelClip), 1);
        gui::AddFileThroughButton(D, C.File(KPanelPhoto), 2);
        D.Settle(800);
        // Wide slides: a shortened photo stays easy to click and the widths to tell apart.
        gui::ZoomTimelineIn(D, [&] { return gui::SlideRowBox(D, 0).width() > 240; });
    });

    D.Run(QStringLiteral("a text laid over the photo's end"), [&] {
        // The time cursor near the photo's end: the text starts there.
        const QRect photo = gui::ExpectedSlideRowBox(D, 1);
        const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
        D.Display().Click(QPoint(photo.left() + photo.width() * 3 / 4, line.top() + 8));
        D.Settle(500);
        gui::AddTextThroughTitlesPage(D);
        D.WaitFor(QStringLiteral("the text on its row"), [&] { return !PanelTextLayerBox(D).isEmpty(); });
        gui::CloseUndoHint(D);
        D.Shot(QStringLiteral("text-over-photo"));
    });

    D.Run(QStringLiteral("the photo shortened in its panel: asked first, Yes takes the text"), [&] {
        PanelSelectClip(D, 1);
        PanelOpen(D);
        D.Click(QStringLiteral("ButtonCtgGeneral"));
        D.WaitShown(QStringLiteral("DecimalSpinEditLength"));
        const int before = PanelSteadySlideWidth(D, 1);
        D.Click(QStringLiteral("DecimalSpinEditLength"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(QStringLiteral("3"));
        D.Keys(QStringLiteral("Tab"));
        D.ClickButton(QStringLiteral("Yes"));
        D.WaitFor(QStringLiteral("the text gone from the project"), [&] { return PanelTextLayers(D) == 0; });
        D.WaitFor(QStringLiteral("the text gone from the timeline"),
                  [&] { return PanelTextLayerBox(D).isEmpty(); });
        const int after = PanelSteadySlideWidth(D, 1);
        D.Expect(after < before,
                 QStringLiteral("the photo's slide is %1 px wide, %2 before").arg(after).arg(before));
        D.Shot(QStringLiteral("photo-shortened"));
    });

    D.Run(QStringLiteral("the effect settings opened after the video's panel act on the photo"), [&] {
        PanelSelectClip(D, 0);
        PanelOpen(D);
        PanelSelectClip(D, 1);
        D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemVideoEffect")});
        D.WaitShown(QStringLiteral("BrowserImages"));
        D.Click(QStringLiteral("SpeedButtonEffectsMode"));
        D.WaitShown(QStringLiteral("ListBoxApplyedEffects"));
        D.OnMain([] {
            if (TFormEditPreset *e = Main()->EffectsPage().EditPreset())
                e->ChooseEffectType = [] { return QStringLiteral("eftGrayScaleEffect"); };
            return 0;
        });
        D.Click(QStringLiteral("BtnAddEffect"));
        D.WaitFor(QStringLiteral("the photo to hold the effect"),
                  [&] { return PanelClipEffects(D, 1).contains(QLatin1String("TGrayScaleEffect")); });
        D.Expect(!PanelClipEffects(D, 0).contains(QLatin1String("TGrayScaleEffect")),
                 QStringLiteral("the video took the effect as well"));
        D.WaitFor(QStringLiteral("the photo's slide grey"),
                  [&] { return PanelSlideShare(D, 1, KPanelBlue) < 0.02; });
        D.Expect(PanelSlideShare(D, 0, KPanelRed) > 0.05, QStringLiteral("the video's slide lost its red"));
        D.Shot(QStringLiteral("effect-on-photo"));
    });

    int full = 0, trimmed = 0;
    D.Run(QStringLiteral("the video trimmed through its panel's trim button is narrower"), [&] {
        PanelSelectClip(D, 0);
        PanelOpen(D);
        D.Click(QStringLiteral("ButtonCtgGeneral"));
        full = PanelSteadySlideWidth(D, 0);
        D.WaitShown(QStringLiteral("ButtonCut"));
        D.Click(QStringLiteral("ButtonCut"));
        D.WaitWindow(QStringLiteral("FormCutVideo"));
        // A step taken before the player has the clip open, or while it is still on the last step,
        // is dropped: each waits for the one before it.
        D.WaitFor(QStringLiteral("the trim window's player to open the clip"),
                  [&] { return PanelTrimTime(D) >= 0; });
        for (int i = 0; i < 25; ++i) {
            const int64_t before = PanelTrimTime(D);
            if (i > 0)
                D.PastDoubleClick();
            D.Click(QStringLiteral("FormCutVideo.ButtonNextStep"));
            D.WaitFor(QStringLiteral("frame step %1").arg(i + 1), [&] { return PanelTrimTime(D) > before; });
        }
        D.Click(QStringLiteral("FormCutVideo.CutBeginButton"));
        D.WaitForMain(QStringLiteral("the cut start set"),
                      [] { return FormCutVideo && FormCutVideo->CutModified; });
        D.Click(QStringLiteral("FormCutVideo.ButtonSave"));
        D.WaitFor(QStringLiteral("the trim window to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormCutVideo")); });
        D.WaitFor(QStringLiteral("a narrower slide"), [&] { return gui::SlideRowBox(D, 0).width() < full; });
        trimmed = PanelSteadySlideWidth(D, 0);
        D.Shot(QStringLiteral("trimmed"));
    });

    int faster = 0;
    D.Run(QStringLiteral("twice the speed narrows the slide to about half"), [&] {
        D.Click(QStringLiteral("ButtonCtgSpeed"));
        D.WaitShown(QStringLiteral("SpeedBox"));
        D.Click(QStringLiteral("SpeedBox"));
        D.Settle(300);
        D.Keys(QStringLiteral("Down"));
        D.Keys(QStringLiteral("Down"));
        D.Keys(QStringLiteral("Return"));
        D.WaitFor(QStringLiteral("a narrower slide"),
                  [&] { return gui::SlideRowBox(D, 0).width() < trimmed; });
        faster = PanelSteadySlideWidth(D, 0);
        // Half the length; the transition into the photo keeps its own share of the slide.
        D.Expect(faster < trimmed * 0.7 && faster > trimmed * 0.3,
                 QStringLiteral("the slide is %1 px at twice the speed, %2 before").arg(faster).arg(trimmed));
        D.Shot(QStringLiteral("faster"));
    });

    D.Run(QStringLiteral("Undo gives the speed back, Undo again the whole clip"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the trimmed width back"),
                  [&] { return std::abs(gui::SlideRowBox(D, 0).width() - trimmed) <= 1; });
        D.Shot(QStringLiteral("speed-undone"));
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the full width back"),
                  [&] { return std::abs(gui::SlideRowBox(D, 0).width() - full) <= 1; });
        D.Shot(QStringLiteral("trim-undone"));
    });

    gui::SaveAndExitStep(D, C.File(QStringLiteral("panel-edits.zerazo")));
}

TEST(GuiStory, PanelEditsAskBeforeALayerGoesActOnTheSelectedClipAndUndoInTurn)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("panel-edits"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(KPanelClip), KPanelRed, KPanelClipSeconds));
    QImage photo(320, 180, QImage::Format_RGB32);
    photo.fill(KPanelBlue);
    ASSERT_TRUE(photo.save(run.File(KPanelPhoto)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("PanelEdits")));
}
