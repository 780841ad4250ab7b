// The first-use overlays over the real window: each rings the thumbnail, the list rows and the
// timeline rows it points at where the window draws them, and still does after the window changed
// its size.
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Registry.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/sharedforms/HintOverlays.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QCoreApplication>
#include <QSize>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

using testsupport::AddFilesAndWait;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::WaitFor;

namespace
{

// The fixture shows a 1280 by 800 main window with three media files in it. Its helpers work out
// expected places from the controls' own geometry at the moment they are called, so the same check
// holds after a resize.
class HintOverlayPlacesTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const mediatest::TMediaFiles *media = mediatest::MediaFiles();
        if (media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.SetBounds(0, 0, 1280, 800);
        f.Show();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {media->Clip, media->Jpeg, media->Png}, 3));
    }
    // A rectangle of Control's client area in the window's client co-ordinates.
    TRect InWindow(TControl *Control, const TRect &R) const
    {
        // Only the top left corner goes through screen co-ordinates; width and height are carried
        // over unchanged, so control and window must use the same pixel scale.
        const TPoint a = Form->ScreenToClient(Control->ClientToScreen(TPoint{R.Left, R.Top}));
        return TRect{a.X, a.Y, a.X + R.Width(), a.Y + R.Height()};
    }
    // The thumbnail in column Col and row Row of View as it draws it, 2 pixels out on every side.
    TRect Ring(TImageEnMView *View, int32_t Col, int32_t Row) const
    {
        // A border precedes each column. With a border of 5 and thumbnails 100 wide, column 1
        // starts at 5 + 1 * 105 = 110. Only the vertical place takes scrolling into account, so
        // the view must not be scrolled sideways.
        const int32_t x = View->HorizBorder() + Col * (View->ThumbWidth() + View->HorizBorder());
        const int32_t y =
            View->VertBorder() + Row * (View->ThumbHeight() + View->VertBorder()) - View->ViewY();
        return InWindow(View, TRect{x - 2, y - 2, x + View->ThumbWidth() + 2, y + View->ThumbHeight() + 2});
    }
    // The top and bottom of a timeline row in the window.
    std::pair<int32_t, int32_t> RowSpan(const TTimeLineLayer &Row) const
    {
        TTimeLineEx *timeline = Form->TimeLineControl();
        // The strip is one pixel wide because the caller needs just its top and bottom.
        const TRect r = InWindow(timeline, TRect{0, Row.Top(), 1, Row.Bottom()});
        return {r.Top, r.Bottom};
    }
    static void Forget(THintOverlayKind Kind)
    {
        // Deletes the stored value of this overlay kind, so that one left by an earlier run cannot
        // affect whether the overlay opens. If the key cannot be opened, nothing is deleted.
        TRegistry reg;
        if (OpenSettingsKey(&reg))
            reg.DeleteValue(HintOverlayValueName(Kind));
    }
};

void ExpectRect(const TRect &Actual, const TRect &Expected, const char *What)
{
    // The check is not fatal, so the other targets and the second window size are still compared
    // after a mismatch.
    EXPECT_EQ(Actual, Expected) << What << ": " << Actual.Left << "," << Actual.Top << " - " << Actual.Right
                                << "," << Actual.Bottom << " for " << Expected.Left << "," << Expected.Top
                                << " - " << Expected.Right << "," << Expected.Bottom;
}

} // namespace

// Each case queues its checks first and then calls the handler that opens the overlay. The checks
// run from the event loop while that handler is still busy, and they close the overlay so that it
// can return.
TEST_F(HintOverlayPlacesTest, EveryOverlayRingsWhatItPointsAtBeforeAndAfterTheWindowChangedItsSize)
{
    TMainForm &f = *Form;
    TLayerOptionsPanel &layers = f.LayerOptions();
    TTimeLineBlock &block = *f.TimeLineControl()->TimeLineBlock();
    auto *texts = FindNamed<TImageEnMView>(f, "BrowserAddText");
    ASSERT_NE(texts, nullptr);
    using TTargets = std::vector<THintOverlay::TTarget>;
    // The row spot's top and bottom are the row's.
    const auto expectRow = [this](const TRect &Spot, const TTimeLineLayer &Row, const char *What) {
        const auto [top, bottom] = RowSpan(Row);
        EXPECT_EQ(Spot.Top, top) << What;
        EXPECT_EQ(Spot.Bottom, bottom) << What;
    };
    // The marked thumbnail is the first or the second of its row, by the browser's width.
    const auto expectRingInRow = [this](const TRect &Place, TImageEnMView *View, int32_t Row,
                                        const char *What) {
        // Both candidates are computed again at each check, because a narrower browser may move
        // the marked thumbnail to the other column.
        const TRect first = Ring(View, 0, Row), second = Ring(View, 1, Row);
        EXPECT_TRUE(Place == first || Place == second)
            << What << ": " << Place.Left << "," << Place.Top << " - " << Place.Right << "," << Place.Bottom
            << " for " << first.Left << "," << first.Top << " or " << second.Left << "," << second.Top;
    };
    // Show opens the overlay and comes back once it is closed; Check runs in between, once for
    // each window size.
    struct TCase {
        THintOverlayKind Kind;
        std::function<void()> Show;
        std::function<void(const TTargets &)> Check;
    };
    // The order matters: all cases share one window, and the TextTitles case does not click the
    // Titles button itself but continues on the page the Titles case left open.
    const std::vector<TCase> cases = {
        {THintOverlayKind::Transition,
         [&] {
             dynamic_cast<TImageButton *>(f.FindComponent(QStringLiteral("ButtonTransitions")))
                 ->OnClick(nullptr);
             // The timer's handler is called by hand, so the test need not wait for the interval
             // to pass.
             f.TransitionsPage().TimerTransitionHintTimer(nullptr);
         },
         [&](const TTargets &T) {
             TImageEnMView *view = f.TransitionsPage().ImageEnMViewTransitions;
             // The ring is expected in the second row, in the second column if there is one and
             // otherwise in the first. With three columns that is the thumbnail at index 1 * 3 + 1
             // = 4.
             ExpectRect(T[0].Rect, Ring(view, view->ColumnCount() > 1 ? 1 : 0, 1), "transition");
         }},
        {THintOverlayKind::Effects,
         [&] {
             dynamic_cast<TImageButton *>(f.FindComponent(QStringLiteral("ButtonEffects")))->OnClick(nullptr);
             // The ringed effect is in the second row, so enough thumbnails must be there first. A
             // failed assertion leaves only this lambda, and the hint handler is then not called.
             ASSERT_TRUE(WaitFor([&] { return f.EffectsPage().BrowserImages->ImageCount() > 3; }));
             f.EffectsPage().TimerEffectsHintTimer(nullptr);
         },
         [&](const TTargets &T) {
             TListBox *list = f.EffectsPage().ListBoxPresetCategoryesList;
             // A one-pixel rectangle at the list's client origin is enough, as only the left and
             // top edges of this target are compared.
             const TRect rows = InWindow(list, TRect{0, 0, 1, 1});
             EXPECT_EQ(T[0].Rect.Left, rows.Left);
             EXPECT_EQ(T[0].Rect.Top, rows.Top);
             ExpectRect(T[1].Rect, Ring(f.EffectsPage().BrowserImages, 0, 1), "effect");
         }},
        {THintOverlayKind::Titles,
         [&] {
             f.ButtonTitlesClick(nullptr);
             layers.ButtonsTitleClick(2);
             layers.TimerTitlesHintTimer(nullptr);
         },
         [&](const TTargets &T) {
             expectRingInRow(T[0].Rect, layers.ImageEnTitles(), 0, "title");
             EXPECT_EQ(T[1].Rect.Left, InWindow(f.TimeLineControl(), TRect{91, 0, 92, 1}).Left);
             expectRow(T[1].Rect, *block.LayerSlides, "clips row");
             expectRow(T[2].Rect, *block.LayerLayers, "layers row");
         }},
        {THintOverlayKind::TextTitles,
         [&] {
             layers.ButtonsTitleClick(1);
             layers.TimerTextTitlesHintTimer(nullptr);
         },
         [&](const TTargets &T) {
             expectRingInRow(T[0].Rect, texts, 1, "text");
             expectRow(T[1].Rect, *block.LayerLayers, "layers row");
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(HintOverlayValueName(c.Kind).toStdString());
        // The previous case left the window at 1100 by 720, so the starting size is set again
        // before the next overlay opens.
        f.SetBounds(0, 0, 1280, 800);
        QCoreApplication::processEvents();
        Forget(c.Kind);
        bool checked = false;
        // This must be queued before Show is called, since Show does not return while the overlay
        // is open. Capturing by reference works because the callback runs while this loop pass is
        // still on the stack.
        QTimer::singleShot(0, [&] {
            THintOverlay *o = OpenHintOverlay(c.Kind);
            // A failure here leaves only the callback; checked then stays false and the
            // expectation after Show fails too.
            ASSERT_NE(o, nullptr);
            // The first size equals the current one and tests the places as opened; the second
            // tests them after a resize. Targets is read afresh each time.
            for (const QSize size : {QSize(1280, 800), QSize(1100, 720)}) {
                SCOPED_TRACE(size.width());
                f.SetBounds(0, 0, size.width(), size.height());
                QCoreApplication::processEvents();
                c.Check(o->Targets);
            }
            checked = true;
            // Ending the modal state lets the handler called by Show return.
            o->SetModalResult(mrCancel);
        });
        c.Show();
        EXPECT_TRUE(checked);
    }
}
