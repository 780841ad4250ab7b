// The text and picture property pages: what they enable and show for the active layer, the track
// selection and the chosen animations, their heights, the tabs' scrolling, the wide lists, and the
// page that follows the timeline's selection.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <cmath>

using testsupport::Bottom;
using testsupport::FillAnimationBrowsers;
using testsupport::FindNamed;
using testsupport::PreviewPage;

using LayerOptionPanelsTest = testsupport::LayerPagesTest;

TEST_F(LayerOptionPanelsTest, WithoutALayerOrTrackTheTextPageIsNeutralAndDisabled)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f, QStringLiteral("Hello"));
    TrackOf(f, 0)->SetSelect(true);
    Open(f, layer);
    ASSERT_TRUE(f.PanelTextOptions->Visible());
    EXPECT_EQ(f.PanelTextOptions->Parent(), f.PanelContainerOptions);
    EXPECT_FALSE(FindNamed<TPageControl>(f, "PageControl")->Visible());
    EXPECT_EQ(f.MemoText->Text(), QStringLiteral("Hello"));
    EXPECT_TRUE(f.MemoText->Enabled());
    EXPECT_TRUE(f.BrowserTextAnimationIn->Enabled());
    f.CheckBoxTextShadow->SetChecked(true);
    f.ButtonFontStyle1->SetDown(true);

    // The layer goes first (the track keeps the page open), then the track.
    f.LayerView()->View()->UnSelectLayer(true);
    ASSERT_TRUE(f.PanelContainerOptions->Visible());
    TrackOf(f, 0)->SetSelect(false);
    EXPECT_FALSE(f.FUpdatingLayerComponents);
    EXPECT_EQ(f.MemoText->Text(), CAPTION_TEXT_DEF);
    EXPECT_FALSE(f.MemoText->Enabled());
    for (TControl *c : std::initializer_list<TControl *>{
             f.ComboBoxFonts, f.ButtonFontAlign3, f.ShapeTextSolid, f.ComboBoxTextGradientStyle,
             f.ThickTextConture, f.LabelTextTransparent, f.CheckBoxTextShadow})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    EXPECT_FALSE(f.CheckBoxTextShadow->Checked());
    EXPECT_EQ(f.CheckBoxTextShadow->Tag(), 0);
    EXPECT_FALSE(f.ButtonFontStyle1->Down());
    EXPECT_EQ(f.ShapeTextSolid->Brush().Color, TColor(0x808080));
    EXPECT_FALSE(f.BrowserTextAnimationIn->Enabled());
    EXPECT_FALSE(f.DecimalSpinEditTextAnimTimeIn->Enabled());
    EXPECT_FALSE(f.DecimalSpinEditTextAnimTimeOut->Enabled());
    EXPECT_FALSE(f.ButtonDeleteText->Enabled());
    EXPECT_FALSE(f.TrackBarTextAlpha->Enabled());
}

TEST_F(LayerOptionPanelsTest, TheChosenAppearanceEnablesTheTimesAndTheDisappearance)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f, QStringLiteral("Hello"));
    TrackOf(f, 0)->SetSelect(true);
    Open(f, layer);
    struct TCase {
        int32_t In, Out;
        bool InTime, OutBrowser, OutTime;
    };
    // The run lines (6, 7, 12) leave no disappearance; none (0) only has no appearance time.
    const TCase cases[] = {{0, 3, false, true, true},  {6, 3, true, false, false},
                           {7, 3, true, false, false}, {12, 3, true, false, false},
                           {2, 0, true, true, false},  {13, 10, true, true, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.In);
        f.BrowserTextAnimationIn->SetSelectedImage(c.In);
        f.BrowserTextAnimationOut->SetSelectedImage(c.Out);
        f.UpdateLayerOptionsPanels();
        EXPECT_TRUE(f.BrowserTextAnimationIn->Enabled());
        EXPECT_EQ(f.DecimalSpinEditTextAnimTimeIn->Enabled(), c.InTime);
        EXPECT_EQ(f.BrowserTextAnimationOut->Enabled(), c.OutBrowser);
        EXPECT_EQ(f.DecimalSpinEditTextAnimTimeOut->Enabled(), c.OutTime);
    }
    // Appearance 6 puts its own direction in the slot; the target corner takes the erase slot.
    f.BrowserTextAnimationIn->SetSelectedImage(6);
    f.BrowserTextAnimationOut->SetSelectedImage(10);
    f.UpdateLayerOptionsPanels();
    EXPECT_TRUE(f.TextRunLineHorizDirection->Visible());
    EXPECT_FALSE(f.TextTypeDrawDirection->Visible());
    EXPECT_TRUE(f.TextMoveToCornerDirection->Visible());
    EXPECT_FALSE(f.TextTypeEraseDirection->Visible());
}

TEST_F(LayerOptionPanelsTest, AComplexPictureTrackKeepsItsAppearanceWithoutAnActivePicture)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    AddPicture(f);
    TrackOf(f, 0)->SetSelect(true);
    Open(f, picture);
    ASSERT_TRUE(f.PanelClipartOptions->Visible());
    EXPECT_TRUE(f.ButtonDeleteClipart->Enabled());

    f.LayerView()->View()->UnSelectLayer(true);
    EXPECT_FALSE(f.ButtonDeleteClipart->Enabled());
    EXPECT_FALSE(f.CheckBoxClipartProp->Enabled());
    EXPECT_FALSE(f.BrowserClipartAnimationIn->Enabled());

    auto *second = VyqCreate<TVyqLayerPicture>(PreviewPage(f)->Layers());
    f.AddVyqLayerToTrack(TrackOf(f, 0), second);
    ASSERT_TRUE(TrackOf(f, 0)->IsComplex());
    TrackOf(f, 0)->SetSelect(true);
    f.LayerView()->View()->UnSelectLayer(true);
    f.UpdateLayerOptionsPanels();
    EXPECT_FALSE(f.ButtonDeleteClipart->Enabled());
    EXPECT_TRUE(f.BrowserClipartAnimationIn->Enabled());
}

TEST_F(LayerOptionPanelsTest, AVideoPictureShowsItsSoundAndTheGeneralTabEndsUnderIt)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    picture->Image()->SetIsVideo(true);
    Open(f, picture);
    const int32_t margin = int32_t(std::nearbyint(5.0 * double(ScreenScale)));
    ASSERT_TRUE(f.PanelPageClipartOption->Visible());
    EXPECT_TRUE(f.PanelClipartAudio->Visible());
    EXPECT_EQ(f.PanelPageClipartOption->Height(), Bottom(f.PanelClipartAudio) + margin);
    EXPECT_EQ(f.PanelClipartOptionValues->Height(), f.PanelPageClipartOption->Height());

    // A still picture without a mask section ends at the proportions box.
    picture->Image()->SetIsVideo(false);
    f.UpdateLayerOptionsPanels();
    EXPECT_FALSE(f.PanelClipartAudio->Visible());
    ASSERT_FALSE(f.PanelClipartMask->Visible());
    EXPECT_EQ(f.PanelPageClipartOption->Height(), Bottom(f.CheckBoxClipartProp) + margin);
    f.PanelClipartMask->SetVisible(true);
    f.UpdateLayerOptionsPanels();
    EXPECT_EQ(f.PanelPageClipartOption->Height(), Bottom(f.PanelClipartMask) + margin);
    EXPECT_GT(Bottom(f.PanelClipartMask), Bottom(f.CheckBoxClipartProp));
}

TEST_F(LayerOptionPanelsTest, ClickingTheChosenTabKeepsTheScrollAndAnotherScrollsToTheTop)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    // Shown: the scroll bars follow the sizes of shown windows only.
    f.Show();
    Open(f, picture);
    // A short box, so that every tab scrolls.
    f.PanelContainerOptions->SetAlign(alNone);
    f.PanelContainerOptions->SetHeight(60);
    f.PanelClipartOptions->Realign();
    TImageButton *const tabs[] = {f.ImageButtonClipartOption, f.ImageButtonClipartAnimation,
                                  f.ImageButtonClipartSpeed, f.ButtonCtgImprovement, f.ButtonCtgQuality};
    ASSERT_TRUE(f.ButtonCtgImprovement->Visible());
    TControlScrollBar &bar = f.ScrollBoxPageClipart->VertScrollBar();
    for (TImageButton *tab : tabs) {
        SCOPED_TRACE(tab->Name().toStdString());
        tab->OnClick(tab);
        EXPECT_TRUE(tab->Down());
        EXPECT_EQ(tab->Font().Color, TColor(0xF8F8F8));
        bar.SetPosition(20);
        ASSERT_EQ(bar.Position(), 20);
        tab->OnClick(tab);
        EXPECT_EQ(bar.Position(), 20);
        TImageButton *other =
            tab == f.ImageButtonClipartOption ? f.ImageButtonClipartSpeed : f.ImageButtonClipartOption;
        other->OnClick(other);
        EXPECT_EQ(bar.Position(), 0);
        EXPECT_FALSE(tab->Down());
        EXPECT_FALSE(tab->Font().Style.Contains(fsBold));
    }
    // Any other sender opens the general tab.
    f.ImageButtonClipartAnimation->OnClick(f.ImageButtonClipartAnimation);
    f.ImageButtonClipartOptionClick(&f);
    EXPECT_TRUE(f.ImageButtonClipartOption->Down());
    EXPECT_TRUE(f.PanelPageClipartOption->Visible());
    EXPECT_FALSE(f.PanelPageClipartAnimation->Visible());
}

TEST_F(LayerOptionPanelsTest, AFoldedSectionOpensUnderItsTitleAndTheSettingsGrow)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f, QStringLiteral("Hello"));
    Open(f, layer);
    EXPECT_EQ(f.PanelPageTextOption->Height(), Bottom(f.PanelTitleTextConture) + 8);
    f.ButtonMinimizeTitleTextShadow->OnClick(f.ButtonMinimizeTitleTextShadow);
    EXPECT_TRUE(f.PanelTextShadow->Visible());
    EXPECT_EQ(f.PanelTextShadow->Top(), Bottom(f.PanelTitleTextShadow));
    EXPECT_EQ(f.PanelTitleTextConture->Top(), Bottom(f.PanelTextShadow));
    f.ButtonMinimizeTitleTextConture->OnClick(f.ButtonMinimizeTitleTextConture);
    EXPECT_EQ(f.PanelPageTextOption->Height(), Bottom(f.PanelTextConture) + 3);
    EXPECT_EQ(f.PanelTextOptionValues->Height(), f.PanelPageTextOption->Height());
    f.ButtonMinimizeTitleTextShadow->OnClick(f.ButtonMinimizeTitleTextShadow);
    EXPECT_FALSE(f.PanelTextShadow->Visible());
}

TEST_F(LayerOptionPanelsTest, AWideEasingListOpensUnderTheCombosRightEdge)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    TrackOf(f, 0)->SetSelect(true);
    f.Show();
    Open(f, picture);
    f.ImageButtonClipartAnimation->OnClick(f.ImageButtonClipartAnimation);
    TsComboBox *box = f.ClipartTypeInDirection;
    box->SetAlign(alNone);
    box->SetWidth(80);
    box->Items().Add(QStringLiteral("A very long easing name that never fits the box"));
    auto *combo = static_cast<QComboBox *>(box->Widget());
    box->SetDroppedDown(true);
    QWidget *popup = combo->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_GT(box->DroppedWidth(), 80);
    EXPECT_GT(popup->width(), combo->width());
    const QRect list = popup->geometry();
    EXPECT_EQ(list.x() + list.width(), combo->mapToGlobal(QPoint(combo->width(), 0)).x());
    box->SetDroppedDown(false);
}

TEST_F(LayerOptionPanelsTest, SelectingALayerTrackShowsItsPage)
{
    TMainForm &f = Start();
    TVyqLayerText *text = AddText(f, QStringLiteral("Hello"));
    TVyqLayerPicture *picture = AddPicture(f);
    Open(f, picture);
    ASSERT_TRUE(f.PanelClipartOptions->Visible());

    TrackOf(f, 0)->SetSelect(true);
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), text);
    EXPECT_TRUE(f.PanelTextOptions->Visible());
    EXPECT_FALSE(f.PanelClipartOptions->Visible());
    EXPECT_EQ(f.PanelTextOptions->Parent(), f.PanelContainerOptions);
    EXPECT_EQ(f.MemoText->Text(), QStringLiteral("Hello"));
    EXPECT_TRUE(f.MemoText->Enabled());

    TrackOf(f, 1)->SetSelect(true);
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), picture);
    EXPECT_TRUE(f.PanelClipartOptions->Visible());
    EXPECT_FALSE(f.PanelTextOptions->Visible());

    // Closed, the pages stay closed while the selection moves.
    f.ButtonOptionsCloseClick(nullptr);
    EXPECT_TRUE(FindNamed<TPageControl>(f, "PageControl")->Visible());
    TrackOf(f, 0)->SetSelect(true);
    EXPECT_FALSE(f.PanelContainerOptions->Visible());
}
