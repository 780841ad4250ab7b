// The layer pages as they change size (settings rows capped in width, style thumbnails spread,
// animation browsers as tall as their icons) and the timeline track that follows the layer chosen
// in the preview.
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
#include "src/timeline/control/TimeLineEx.h"

#include <QImage>
#include <algorithm>
#include <memory>

using testsupport::Bottom;
using testsupport::FillAnimationBrowsers;
using testsupport::PreviewPage;

namespace
{

class LayerPageLayoutTest : public testsupport::LayerPagesTest
{
protected:
    // A photo slide: the timeline selects layer tracks only beside slides.
    static void AddSlide(TMainForm &F)
    {
        auto item = std::make_unique<TVideoItemPhoto>();
        item->Duration = 5000;
        TFrameList *frames = F.TimeLineControl()->Model()->FrameList();
        auto *frame = new TFrame(frames);
        frame->SetDataPointer(item.get());
        frame->SetDuration(5000);
        frames->AddFrame(frame);
        F.ProjectEditor()->List.push_back(std::move(item));
    }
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
    OpenText(f, AddText(f), f.ImageButtonTextOption);
    ASSERT_TRUE(f.PanelPageTextOption->Visible());
    // Unfolded, so that every row is laid out.
    for (TImageButton *fold :
         {f.ButtonMinimizeTitleTextBg, f.ButtonMinimizeTitleTextShadow, f.ButtonMinimizeTitleTextConture})
        fold->OnClick(fold);
    TControl *const rows[] = {
        f.MemoText,
        dynamic_cast<TControl *>(f.FindComponent(QStringLiteral("PanelTextFont"))),
        dynamic_cast<TControl *>(f.FindComponent(QStringLiteral("PanelTextTransparent"))),
        f.PanelAnimTextBg,
        f.PanelTextShadow,
        f.PanelTextConture};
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
        f.PanelTextOptionValues->SetWidth(c.PageWidth);
        // The margin change alone does not resize the page: it is laid out again as it is.
        f.PanelPageTextOptionResize(f.PanelPageTextOption);
        ASSERT_EQ(f.PanelPageTextOption->Width(), c.PageWidth);
        for (TControl *row : rows) {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->Margins().Right(), c.Right) << row->Name().toStdString();
            EXPECT_EQ(row->Width(), c.RowWidth) << row->Name().toStdString();
            EXPECT_EQ(row->Left(), c.Left) << row->Name().toStdString();
        }
    }
    // The heights stay those of the folded and unfolded sections.
    EXPECT_EQ(f.PanelTextShadow->Top(), Bottom(f.PanelTitleTextShadow));
}

TEST_F(LayerPageLayoutTest, TheStyleThumbnailsSpreadOverTheNewWidthUnlessAStyleIsApplied)
{
    TMainForm &f = Start();
    OpenText(f, AddText(f), f.ImageButtonTextStyle);
    ASSERT_TRUE(f.PanelPageTextStyle->Visible());
    QImage picture(109, 40, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    for (int32_t i = 0; i < 12; ++i)
        f.BrowserTextStyle->AppendImage(picture);

    // The border spread over 300 and 500 pixels; a stale border marks a browser left alone.
    constexpr int32_t Stale = 99;
    for (const int32_t width : {500, 300}) {
        SCOPED_TRACE(width);
        f.BrowserTextStyle->SetHorizBorder(Stale);
        f.PanelTextOptionValues->SetWidth(width);
        ASSERT_EQ(f.BrowserTextStyle->Width(), width);
        const int32_t spread = f.BrowserTextStyle->HorizBorder();
        EXPECT_NE(spread, Stale);
        AlignImageEnThumbnailsWithBorder(f.BrowserTextStyle);
        EXPECT_EQ(f.BrowserTextStyle->HorizBorder(), spread);
    }

    f.FBrowserTextStyleLockView = true;
    f.BrowserTextStyle->SetHorizBorder(Stale);
    f.PanelTextOptionValues->SetWidth(450);
    EXPECT_EQ(f.BrowserTextStyle->HorizBorder(), Stale);
    f.FBrowserTextStyleLockView = false;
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
        TVyqLayer *layer = page.Text ? static_cast<TVyqLayer *>(AddText(f)) : AddPicture(f);
        TImageEnMView *in = page.Text ? f.BrowserTextAnimationIn : f.BrowserClipartAnimationIn;
        TImageEnMView *out = page.Text ? f.BrowserTextAnimationOut : f.BrowserClipartAnimationOut;
        TPanel *animation = page.Text ? f.PanelTextAnimation : f.PanelClipartAnimation;
        TPanel *sub = page.Text ? f.PanelPageTextAnimation : f.PanelPageClipartAnimation;
        TPanel *values = page.Text ? f.PanelTextOptionValues : f.PanelClipartOptionValues;
        TPanel *direction = page.Text ? f.PanelTextTypeEraseDirection : f.PanelClipartTypeEraseDirection;
        for (TImageEnMView *b : {in, out}) {
            b->SetThumbWidth(71);
            b->SetThumbHeight(59);
            b->SetVertBorder(4);
            b->SetSelectionWidth(2);
        }
        OpenText(f, layer, page.Text ? f.ImageButtonTextAnimation : f.ImageButtonClipartAnimation);
        ASSERT_TRUE(sub->Visible());
        const int32_t icons = in->ImageCount(), outIcons = out->ImageCount();
        ASSERT_GT(outIcons, 0);
        struct TCase {
            int32_t Width, Columns;
        };
        // 360: the fifth column would leave no gap for the frame; 50: none fits, still one; 720:
        // the browser stops at 600, where the eighth column leaves too thin a gap.
        const TCase cases[] = {{400, 5}, {360, 4}, {100, 1}, {50, 1}, {720, 7}};
        for (const TCase &c : cases) {
            SCOPED_TRACE(c.Width);
            values->SetWidth(c.Width);
            ASSERT_EQ(animation->Width(), c.Width);
            const int32_t rowsIn = (icons + c.Columns - 1) / c.Columns;
            const int32_t rowsOut = (outIcons + c.Columns - 1) / c.Columns;
            EXPECT_EQ(in->Width(), std::min(c.Width, 600));
            EXPECT_EQ(out->Width(), std::min(c.Width, 600));
            EXPECT_EQ(direction->Width(), std::min(c.Width, 440));
            EXPECT_EQ(in->Height(), rowsIn * 63 + 5);
            EXPECT_EQ(out->Height(), rowsOut * 63 + 5);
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
    ASSERT_EQ(f.TimeLineControl()->Model()->LayersList()->Count(), 2);
    TVyqView *view = f.LayerView()->View();
    // The track remembers a fainter layer than the one the preview shows.
    TrackOf(f, 0)->FirtsVyqRec()->Transparent = 0.25;
    text->SetTransparent(1.0f);
    f.TimeLineControl()->Model()->DeselectLayers(-1);
    view->UnSelectLayer(false);

    view->SelectLayer(text, false);
    EXPECT_TRUE(TrackOf(f, 0)->Select());
    EXPECT_FALSE(TrackOf(f, 1)->Select());
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), text);
    EXPECT_FLOAT_EQ(text->Transparent(), 0.25f);

    // With the options open, the page of the chosen layer comes with its track.
    f.OpenLayerOptions();
    ASSERT_TRUE(f.PanelTextOptions->Visible());
    view->UnSelectLayer(false);
    view->SelectLayer(picture, false);
    EXPECT_TRUE(TrackOf(f, 1)->Select());
    EXPECT_FALSE(TrackOf(f, 0)->Select());
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), picture);
    EXPECT_TRUE(f.PanelClipartOptions->Visible());
    EXPECT_FALSE(f.PanelTextOptions->Visible());
    EXPECT_TRUE(f.ButtonDeleteClipart->Enabled());
    EXPECT_TRUE(f.BrowserClipartAnimationIn->Enabled());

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
    auto *second = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
    second->Text()->SetText(QStringLiteral("World"));
    f.AddVyqLayerToTrack(TrackOf(f, 0), second);
    ASSERT_TRUE(TrackOf(f, 0)->IsComplex());
    TVyqView *view = f.LayerView()->View();
    f.TimeLineControl()->Model()->DeselectLayers(-1);
    view->UnSelectLayer(false);
    view->SelectLayer(first, false);
    f.OpenLayerOptions();

    view->UnSelectLayer(false);
    view->SelectLayer(second, false);
    EXPECT_TRUE(TrackOf(f, 0)->Select());
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), second);
    EXPECT_EQ(f.MemoText->Text(), QStringLiteral("World"));
}
