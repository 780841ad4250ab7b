// The layer pages as they change size (settings rows capped in width, style thumbnails spread,
// animation browsers as tall as their icons) and the timeline track that follows the layer chosen
// in the preview.
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ImageButton.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqText.h"
#include "src/mainwindow/shell/FileLists.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QImage>
#include <algorithm>
#include <memory>

using testsupport::AddSlide;
using testsupport::Bottom;
using testsupport::FillAnimationBrowsers;
using testsupport::FindNamed;
using testsupport::PreviewPage;

namespace
{

// Builds on the shared layer-page fixture, whose Start, AddText, AddPicture, Open and TrackOf set
// up the window these tests resize or select in. The layout tests open one sub-page through its
// tab button, change the width of the surrounding values panel and read back the geometry the
// resize handlers leave. The selection tests go through the preview's view or a track instead and
// check that the other side follows.
class LayerPageLayoutTest : public testsupport::LayerPagesTest
{
protected:
    // Open makes the layer the active one and opens its property page; the tab's handler then runs
    // directly with the button as its sender, so no mouse event is needed. A failed assertion
    // inside Open returns from Open alone, and the tab is still clicked.
    static void OpenText(TMainForm &F, TVyqLayer *Layer, TImageButton *Tab)
    {
        Open(F, Layer);
        Tab->OnClick(Tab);
    }
};

} // namespace

TEST_F(LayerPageLayoutTest, TheTextSettingsRowsFollowThePageWidthUpTo600Pixels)
{
    TMainForm &f = Start();
    OpenText(f, AddText(f), FindNamed<TImageButton>(f, "ImageButtonTextOption"));
    // The geometry below belongs to this sub-page, so the test stops here if the tab did not bring
    // it up.
    ASSERT_TRUE(FindNamed<TPanel>(f, "PanelPageTextOption")->Visible());
    // Unfolded, so that every row is laid out.
    for (TImageButton *fold : {FindNamed<TImageButton>(f, "ButtonMinimizeTitleTextBg"),
                               FindNamed<TImageButton>(f, "ButtonMinimizeTitleTextShadow"),
                               FindNamed<TImageButton>(f, "ButtonMinimizeTitleTextConture")})
        fold->OnClick(fold);
    // Controls of different classes are handled through their common base, because the checks need
    // just margins, position and width. The rows come from several sections of the page and have
    // to obey one rule.
    TControl *const rows[] = {
        FindNamed<TMemo>(f, "MemoText"),
        dynamic_cast<TControl *>(f.FindComponent(QStringLiteral("PanelTextFont"))),
        dynamic_cast<TControl *>(f.FindComponent(QStringLiteral("PanelTextTransparent"))),
        FindNamed<TPanel>(f, "PanelAnimTextBg"),
        FindNamed<TPanel>(f, "PanelTextShadow"),
        FindNamed<TPanel>(f, "PanelTextConture")};
    // The expected right margin is the larger of Left and PageWidth - Left - 600, and the row gets
    // what remains. For 1000 with left 10 that is 390 and a row of 600; for 500 with left 10 the
    // difference is negative, so the margin is 10 and the row 480. The cases 601 and 600 sit on
    // either side of the point where the margin reaches zero.
    struct TCase {
        int32_t PageWidth, Left, RowWidth, Right;
    };
    // Narrow pages leave the right margin at the left one; wide ones stop the rows at 600.
    const TCase cases[] = {{1000, 0, 600, 400},  {601, 0, 600, 1},   {600, 0, 600, 0},   {400, 0, 400, 0},
                           {1000, 10, 600, 390}, {500, 10, 480, 10}, {900, 10, 600, 290}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.PageWidth << " left " << c.Left);
        for (TControl *row : rows)
            row->Margins().SetLeft(c.Left);
        // The width is set on the container and has to reach the page inside it, which the
        // assertion on the page's width confirms before a row is measured.
        FindNamed<TPanel>(f, "PanelTextOptionValues")->SetWidth(c.PageWidth);
        // The margin change alone does not resize the page: it is laid out again as it is.
        f.PanelPageTextOptionResize(FindNamed<TPanel>(f, "PanelPageTextOption"));
        ASSERT_EQ(FindNamed<TPanel>(f, "PanelPageTextOption")->Width(), c.PageWidth);
        for (TControl *row : rows) {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->Margins().Right(), c.Right) << row->Name().toStdString();
            EXPECT_EQ(row->Width(), c.RowWidth) << row->Name().toStdString();
            EXPECT_EQ(row->Left(), c.Left) << row->Name().toStdString();
        }
    }
    // The heights stay those of the folded and unfolded sections.
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelTextShadow")->Top(),
              Bottom(FindNamed<TPanel>(f, "PanelTitleTextShadow")));
}

// A border value that the alignment would not leave behind serves as a marker: if it is gone after
// a resize the handler ran, and if it is still there the browser was skipped.
TEST_F(LayerPageLayoutTest, TheStyleThumbnailsSpreadOverTheNewWidthUnlessAStyleIsApplied)
{
    TMainForm &f = Start();
    OpenText(f, AddText(f), FindNamed<TImageButton>(f, "ImageButtonTextStyle"));
    ASSERT_TRUE(FindNamed<TPanel>(f, "PanelPageTextStyle")->Visible());
    QImage picture(109, 40, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    // Twelve thumbnails 109 pixels wide need 1308 pixels side by side, more than either width
    // tried, so they wrap into rows.
    for (int32_t i = 0; i < 12; ++i)
        FindNamed<TImageEnMView>(f, "BrowserTextStyle")->AppendImage(picture);

    // The border spread over 300 and 500 pixels; a stale border marks a browser left alone.
    constexpr int32_t Stale = 99;
    for (const int32_t width : {500, 300}) {
        SCOPED_TRACE(width);
        FindNamed<TImageEnMView>(f, "BrowserTextStyle")->SetHorizBorder(Stale);
        // Resizing the container is the trigger; the test does not call the alignment itself until
        // the border has been read.
        FindNamed<TPanel>(f, "PanelTextOptionValues")->SetWidth(width);
        ASSERT_EQ(FindNamed<TImageEnMView>(f, "BrowserTextStyle")->Width(), width);
        const int32_t spread = FindNamed<TImageEnMView>(f, "BrowserTextStyle")->HorizBorder();
        EXPECT_NE(spread, Stale);
        // Aligning once more at the same width must change nothing, which shows that the resize
        // already left the border this function computes.
        AlignImageEnThumbnailsWithBorder(FindNamed<TImageEnMView>(f, "BrowserTextStyle"));
        EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserTextStyle")->HorizBorder(), spread);
    }

    // With the view locked, a change from 300 to 450 pixels must not touch the border. The width
    // really differs from the last one, so the surviving marker is due to the lock and not to a
    // resize that did not happen.
    f.LayerOptions().SetBrowserTextStyleLockView(true);
    FindNamed<TImageEnMView>(f, "BrowserTextStyle")->SetHorizBorder(Stale);
    FindNamed<TPanel>(f, "PanelTextOptionValues")->SetWidth(450);
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserTextStyle")->HorizBorder(), Stale);
    f.LayerOptions().SetBrowserTextStyleLockView(false);
}

TEST_F(LayerPageLayoutTest, TheAnimationBrowsersAreAsTallAsTheirIconRowsAndCappedInWidth)
{
    TMainForm &f = Start();
    struct TPageCase {
        const char *Name;
        bool Text;
    };
    for (const TPageCase &page : {TPageCase{"text", true}, TPageCase{"picture", false}}) {
        SCOPED_TRACE(page.Name);
        // The cast gives both arms of the conditional a common pointer type; the two layer classes
        // are otherwise unrelated to the compiler here.
        TVyqLayer *layer = page.Text ? static_cast<TVyqLayer *>(AddText(f)) : AddPicture(f);
        TImageEnMView *in = page.Text ? FindNamed<TImageEnMView>(f, "BrowserTextAnimationIn")
                                      : FindNamed<TImageEnMView>(f, "BrowserClipartAnimationIn");
        TImageEnMView *out = page.Text ? FindNamed<TImageEnMView>(f, "BrowserTextAnimationOut")
                                       : FindNamed<TImageEnMView>(f, "BrowserClipartAnimationOut");
        TPanel *animation = page.Text ? FindNamed<TPanel>(f, "PanelTextAnimation")
                                      : FindNamed<TPanel>(f, "PanelClipartAnimation");
        TPanel *sub = page.Text ? FindNamed<TPanel>(f, "PanelPageTextAnimation")
                                : FindNamed<TPanel>(f, "PanelPageClipartAnimation");
        TPanel *values = page.Text ? FindNamed<TPanel>(f, "PanelTextOptionValues")
                                   : FindNamed<TPanel>(f, "PanelClipartOptionValues");
        TPanel *direction = page.Text ? FindNamed<TPanel>(f, "PanelTextTypeEraseDirection")
                                      : FindNamed<TPanel>(f, "PanelClipartTypeEraseDirection");
        // The metrics are fixed before the page opens, so that the expected heights can be worked
        // out: a thumbnail of 59 and a vertical border of 4 make 63 pixels per icon row.
        for (TImageEnMView *b : {in, out}) {
            b->SetThumbWidth(71);
            b->SetThumbHeight(59);
            b->SetVertBorder(4);
            b->SetSelectionWidth(2);
        }
        OpenText(f, layer,
                 page.Text ? FindNamed<TImageButton>(f, "ImageButtonTextAnimation")
                           : FindNamed<TImageButton>(f, "ImageButtonClipartAnimation"));
        ASSERT_TRUE(sub->Visible());
        // The counts are read after the page has opened and are not written into the test, so the
        // expected rows follow whatever the browsers hold at that moment.
        const int32_t icons = in->ImageCount(), outIcons = out->ImageCount();
        ASSERT_GT(outIcons, 0);
        struct TCase {
            int32_t Width, Columns;
        };
        // 360: the fifth column would leave no gap for the frame; 50: none fits, still one; 720:
        // the browser stops at 600, where the eighth column leaves too thin a gap.
        const TCase cases[] = {{400, 5}, {360, 4}, {100, 1}, {50, 1}, {720, 7}};
        // Thumbnails are 71 wide: five take 355 of 360 pixels and eight take 568 of 600, which is
        // why those columns are dropped.
        for (const TCase &c : cases) {
            SCOPED_TRACE(c.Width);
            values->SetWidth(c.Width);
            ASSERT_EQ(animation->Width(), c.Width);
            // Rounds up, so a partly filled last row counts as a row. Fifteen icons in 5 columns
            // give (15 + 4) / 5 = 3 rows and a height of 3 * 63 + 5 = 194; in 4 columns they give
            // 4 rows and 257.
            const int32_t rowsIn = (icons + c.Columns - 1) / c.Columns;
            const int32_t rowsOut = (outIcons + c.Columns - 1) / c.Columns;
            EXPECT_EQ(in->Width(), std::min(c.Width, 600));
            EXPECT_EQ(out->Width(), std::min(c.Width, 600));
            // The direction panel has its own, smaller cap: at 720 it stops at 440 while the
            // browsers stop at 600.
            EXPECT_EQ(direction->Width(), std::min(c.Width, 440));
            EXPECT_EQ(in->Height(), rowsIn * 63 + 5);
            EXPECT_EQ(out->Height(), rowsOut * 63 + 5);
            // Taller browsers push the heights outwards: the sub-page must reach the bottom of the
            // animation panel, and the values panel takes the height of the sub-page.
            EXPECT_GE(sub->Height(), Bottom(animation));
            EXPECT_EQ(values->Height(), sub->Height());
        }
        f.ButtonOptionsCloseClick(nullptr);
    }
}

TEST_F(LayerPageLayoutTest, ALayerChosenInThePreviewSelectsItsTrack)
{
    TMainForm &f = Start();
    AddSlide(f);
    TVyqLayerText *text = AddText(f);
    TVyqLayerPicture *picture = AddPicture(f);
    // Tracks are numbered in the order the layers were added, so the text is on track 0 and the
    // picture on track 1.
    ASSERT_EQ(f.TimeLineControl()->Model()->LayersList()->Count(), 2);
    TVyqView *view = f.LayerView()->View();
    // The track remembers a fainter layer than the one the preview shows.
    TrackOf(f, 0)->FirtsVyqRec()->Transparent = 0.25;
    text->SetTransparent(1.0f);
    // Adding a layer selects its track, so both the timeline and the preview are cleared first;
    // otherwise the checks could pass on a selection left from the setup.
    f.TimeLineControl()->Model()->DeselectLayers(-1);
    view->UnSelectLayer(false);

    view->SelectLayer(text, false);
    EXPECT_TRUE(TrackOf(f, 0)->Select());
    EXPECT_FALSE(TrackOf(f, 1)->Select());
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), text);
    // Selecting the layer carries the track's stored value into it: 0.25 replaces the 1.0 set
    // above.
    EXPECT_FLOAT_EQ(text->Transparent(), 0.25f);

    // With the options open, the page of the chosen layer comes with its track.
    f.LayerOptions().OpenLayerOptions();
    ASSERT_TRUE(FindNamed<TPanel>(f, "PanelTextOptions")->Visible());
    view->UnSelectLayer(false);
    view->SelectLayer(picture, false);
    EXPECT_TRUE(TrackOf(f, 1)->Select());
    EXPECT_FALSE(TrackOf(f, 0)->Select());
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), picture);
    EXPECT_TRUE(FindNamed<TPanel>(f, "PanelClipartOptions")->Visible());
    EXPECT_FALSE(FindNamed<TPanel>(f, "PanelTextOptions")->Visible());
    EXPECT_TRUE(FindNamed<TSpeedButton>(f, "ButtonDeleteClipart")->Enabled());
    EXPECT_TRUE(FindNamed<TImageEnMView>(f, "BrowserClipartAnimationIn")->Enabled());

    // The other way: a track chosen on the timeline makes its layer the preview's active one.
    f.ButtonOptionsCloseClick(nullptr);
    TrackOf(f, 0)->SetSelect(true);
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), text);
}

TEST_F(LayerPageLayoutTest, ALayerOfATitleKeepsItsSelectionWhenItsTrackIsSelected)
{
    TMainForm &f = Start();
    AddSlide(f);
    TVyqLayerText *first = AddText(f);
    // Created straight on the page and then attached to the existing track. AddVyqObjectToTimeLine
    // would give it a track of its own, and the test needs two layers sharing one.
    auto *second = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
    second->Text()->SetText(QStringLiteral("World"));
    f.AddVyqLayerToTrack(TrackOf(f, 0), second);
    ASSERT_TRUE(TrackOf(f, 0)->IsComplex());
    TVyqView *view = f.LayerView()->View();
    f.TimeLineControl()->Model()->DeselectLayers(-1);
    view->UnSelectLayer(false);
    view->SelectLayer(first, false);
    f.LayerOptions().OpenLayerOptions();

    // The second layer's track is the one already in use for the first. Selecting that track must
    // not make its first layer active again, so the active layer stays the second and the memo
    // shows its text instead of the default "Hello".
    view->UnSelectLayer(false);
    view->SelectLayer(second, false);
    EXPECT_TRUE(TrackOf(f, 0)->Select());
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), second);
    EXPECT_EQ(FindNamed<TMemo>(f, "MemoText")->Text(), QStringLiteral("World"));
}
