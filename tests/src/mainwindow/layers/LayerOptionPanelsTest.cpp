// The text and picture property pages: what they enable and show for the active layer, the track
// selection and the chosen animations, their heights, the tabs' scrolling, the wide lists, and the
// page that follows the timeline's selection.
#include "src/mainwindow/layers/LayerOptionsPanel.h"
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
#include "src/timelinecontrol/TimeLineEx.h"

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
    ASSERT_TRUE(FindNamed<TPanel>(f, "PanelTextOptions")->Visible());
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelTextOptions")->Parent(),
              FindNamed<TPanel>(f, "PanelContainerOptions"));
    EXPECT_FALSE(f.SidePages()->Visible());
    EXPECT_EQ(FindNamed<TMemo>(f, "MemoText")->Text(), QStringLiteral("Hello"));
    EXPECT_TRUE(FindNamed<TMemo>(f, "MemoText")->Enabled());
    EXPECT_TRUE(FindNamed<TImageEnMView>(f, "BrowserTextAnimationIn")->Enabled());
    FindNamed<TsCheckBox>(f, "CheckBoxTextShadow")->SetChecked(true);
    FindNamed<TSpeedButton>(f, "ButtonFontStyle1")->SetDown(true);

    // The layer goes, and with it the track's selection: the page shows neither, and closes.
    f.LayerView()->View()->UnSelectLayer(true);
    EXPECT_FALSE(TrackOf(f, 0)->Select());
    EXPECT_FALSE(FindNamed<TPanel>(f, "PanelContainerOptions")->Visible());
    EXPECT_FALSE(f.LayerOptions().UpdatingLayerComponents());
    EXPECT_EQ(FindNamed<TMemo>(f, "MemoText")->Text(), CAPTION_TEXT_DEF);
    EXPECT_FALSE(FindNamed<TMemo>(f, "MemoText")->Enabled());
    for (TControl *c : std::initializer_list<TControl *>{
             FindNamed<TsComboBox>(f, "ComboBoxFonts"), FindNamed<TSpeedButton>(f, "ButtonFontAlign3"),
             FindNamed<TShape>(f, "ShapeTextSolid"), FindNamed<TsComboBox>(f, "ComboBoxTextGradientStyle"),
             FindNamed<TPosbar>(f, "ThickTextConture"), FindNamed<TLabel>(f, "LabelTextTransparent"),
             FindNamed<TsCheckBox>(f, "CheckBoxTextShadow")})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    EXPECT_FALSE(FindNamed<TsCheckBox>(f, "CheckBoxTextShadow")->Checked());
    EXPECT_EQ(FindNamed<TsCheckBox>(f, "CheckBoxTextShadow")->Tag(), 0);
    EXPECT_FALSE(FindNamed<TSpeedButton>(f, "ButtonFontStyle1")->Down());
    EXPECT_EQ(FindNamed<TShape>(f, "ShapeTextSolid")->Brush().Color, TColor(0x808080));
    EXPECT_FALSE(FindNamed<TImageEnMView>(f, "BrowserTextAnimationIn")->Enabled());
    EXPECT_FALSE(FindNamed<TsWzDecimalSpinEdit>(f, "DecimalSpinEditTextAnimTimeIn")->Enabled());
    EXPECT_FALSE(FindNamed<TsWzDecimalSpinEdit>(f, "DecimalSpinEditTextAnimTimeOut")->Enabled());
    EXPECT_FALSE(FindNamed<TSpeedButton>(f, "ButtonDeleteText")->Enabled());
    EXPECT_FALSE(FindNamed<TPosbar>(f, "TrackBarTextAlpha")->Enabled());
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
        FindNamed<TImageEnMView>(f, "BrowserTextAnimationIn")->SetSelectedImage(c.In);
        FindNamed<TImageEnMView>(f, "BrowserTextAnimationOut")->SetSelectedImage(c.Out);
        f.UpdateLayerOptionsPanels();
        EXPECT_TRUE(FindNamed<TImageEnMView>(f, "BrowserTextAnimationIn")->Enabled());
        EXPECT_EQ(FindNamed<TsWzDecimalSpinEdit>(f, "DecimalSpinEditTextAnimTimeIn")->Enabled(), c.InTime);
        EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserTextAnimationOut")->Enabled(), c.OutBrowser);
        EXPECT_EQ(FindNamed<TsWzDecimalSpinEdit>(f, "DecimalSpinEditTextAnimTimeOut")->Enabled(), c.OutTime);
    }
    // Appearance 6 puts its own direction in the slot; the target corner takes the erase slot.
    FindNamed<TImageEnMView>(f, "BrowserTextAnimationIn")->SetSelectedImage(6);
    FindNamed<TImageEnMView>(f, "BrowserTextAnimationOut")->SetSelectedImage(10);
    f.UpdateLayerOptionsPanels();
    EXPECT_TRUE(FindNamed<TsComboBox>(f, "TextRunLineHorizDirection")->Visible());
    EXPECT_FALSE(FindNamed<TsComboBox>(f, "TextTypeDrawDirection")->Visible());
    EXPECT_TRUE(FindNamed<TsComboBox>(f, "TextMoveToCornerDirection")->Visible());
    EXPECT_FALSE(FindNamed<TsComboBox>(f, "TextTypeEraseDirection")->Visible());
}

TEST_F(LayerOptionPanelsTest, AComplexPictureTrackKeepsItsAppearanceWithoutAnActivePicture)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    AddPicture(f);
    TrackOf(f, 0)->SetSelect(true);
    Open(f, picture);
    ASSERT_TRUE(FindNamed<TPanel>(f, "PanelClipartOptions")->Visible());
    EXPECT_TRUE(FindNamed<TSpeedButton>(f, "ButtonDeleteClipart")->Enabled());

    f.LayerView()->View()->UnSelectLayer(true);
    EXPECT_FALSE(FindNamed<TSpeedButton>(f, "ButtonDeleteClipart")->Enabled());
    EXPECT_FALSE(FindNamed<TsCheckBox>(f, "CheckBoxClipartProp")->Enabled());
    EXPECT_FALSE(FindNamed<TImageEnMView>(f, "BrowserClipartAnimationIn")->Enabled());

    auto *second = VyqCreate<TVyqLayerPicture>(PreviewPage(f)->Layers());
    f.AddVyqLayerToTrack(TrackOf(f, 0), second);
    ASSERT_TRUE(TrackOf(f, 0)->IsComplex());
    // The track selected on the timeline with no picture of it active in the preview.
    Open(f, picture);
    TrackOf(f, 0)->SetSelect(true);
    f.LayerView()->View()->UnSelectLayer(false);
    f.UpdateLayerOptionsPanels();
    EXPECT_FALSE(FindNamed<TSpeedButton>(f, "ButtonDeleteClipart")->Enabled());
    EXPECT_TRUE(FindNamed<TImageEnMView>(f, "BrowserClipartAnimationIn")->Enabled());
}

TEST_F(LayerOptionPanelsTest, AVideoPictureShowsItsSoundAndTheGeneralTabEndsUnderIt)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    picture->Image()->SetIsVideo(true);
    Open(f, picture);
    const int32_t margin = int32_t(std::nearbyint(5.0 * double(ScreenScale)));
    ASSERT_TRUE(FindNamed<TPanel>(f, "PanelPageClipartOption")->Visible());
    EXPECT_TRUE(FindNamed<TPanel>(f, "PanelClipartAudio")->Visible());
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelPageClipartOption")->Height(),
              Bottom(FindNamed<TPanel>(f, "PanelClipartAudio")) + margin);
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelClipartOptionValues")->Height(),
              FindNamed<TPanel>(f, "PanelPageClipartOption")->Height());

    // A still picture without a mask section ends at the proportions box.
    picture->Image()->SetIsVideo(false);
    f.UpdateLayerOptionsPanels();
    EXPECT_FALSE(FindNamed<TPanel>(f, "PanelClipartAudio")->Visible());
    ASSERT_FALSE(FindNamed<TPanel>(f, "PanelClipartMask")->Visible());
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelPageClipartOption")->Height(),
              Bottom(FindNamed<TsCheckBox>(f, "CheckBoxClipartProp")) + margin);
    FindNamed<TPanel>(f, "PanelClipartMask")->SetVisible(true);
    f.UpdateLayerOptionsPanels();
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelPageClipartOption")->Height(),
              Bottom(FindNamed<TPanel>(f, "PanelClipartMask")) + margin);
    EXPECT_GT(Bottom(FindNamed<TPanel>(f, "PanelClipartMask")),
              Bottom(FindNamed<TsCheckBox>(f, "CheckBoxClipartProp")));
}

TEST_F(LayerOptionPanelsTest, ClickingTheChosenTabKeepsTheScrollAndAnotherScrollsToTheTop)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    // Shown: the scroll bars follow the sizes of shown windows only.
    f.Show();
    Open(f, picture);
    // A short box, so that every tab scrolls.
    FindNamed<TPanel>(f, "PanelContainerOptions")->SetAlign(alNone);
    FindNamed<TPanel>(f, "PanelContainerOptions")->SetHeight(60);
    FindNamed<TPanel>(f, "PanelClipartOptions")->Realign();
    TImageButton *const tabs[] = {FindNamed<TImageButton>(f, "ImageButtonClipartOption"),
                                  FindNamed<TImageButton>(f, "ImageButtonClipartAnimation"),
                                  FindNamed<TImageButton>(f, "ImageButtonClipartSpeed"),
                                  FindNamed<TImageButton>(f, "ButtonCtgImprovement"),
                                  FindNamed<TImageButton>(f, "ButtonCtgQuality")};
    ASSERT_TRUE(FindNamed<TImageButton>(f, "ButtonCtgImprovement")->Visible());
    TControlScrollBar &bar = FindNamed<TScrollBox>(f, "ScrollBoxPageClipart")->VertScrollBar();
    for (TImageButton *tab : tabs) {
        SCOPED_TRACE(tab->Name().toStdString());
        tab->OnClick(tab);
        EXPECT_TRUE(tab->Down());
        EXPECT_EQ(tab->Font().Color, TColor(0xF8F8F8));
        bar.SetPosition(20);
        ASSERT_EQ(bar.Position(), 20);
        tab->OnClick(tab);
        EXPECT_EQ(bar.Position(), 20);
        TImageButton *other = tab == FindNamed<TImageButton>(f, "ImageButtonClipartOption")
                                  ? FindNamed<TImageButton>(f, "ImageButtonClipartSpeed")
                                  : FindNamed<TImageButton>(f, "ImageButtonClipartOption");
        other->OnClick(other);
        EXPECT_EQ(bar.Position(), 0);
        EXPECT_FALSE(tab->Down());
        EXPECT_FALSE(tab->Font().Style.Contains(fsBold));
    }
    // Any other sender opens the general tab.
    FindNamed<TImageButton>(f, "ImageButtonClipartAnimation")
        ->OnClick(FindNamed<TImageButton>(f, "ImageButtonClipartAnimation"));
    f.ImageButtonClipartOptionClick(&f);
    EXPECT_TRUE(FindNamed<TImageButton>(f, "ImageButtonClipartOption")->Down());
    EXPECT_TRUE(FindNamed<TPanel>(f, "PanelPageClipartOption")->Visible());
    EXPECT_FALSE(FindNamed<TPanel>(f, "PanelPageClipartAnimation")->Visible());
}

TEST_F(LayerOptionPanelsTest, AFoldedSectionOpensUnderItsTitleAndTheSettingsGrow)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f, QStringLiteral("Hello"));
    Open(f, layer);
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelPageTextOption")->Height(),
              Bottom(FindNamed<TPanel>(f, "PanelTitleTextConture")) + 8);
    FindNamed<TImageButton>(f, "ButtonMinimizeTitleTextShadow")
        ->OnClick(FindNamed<TImageButton>(f, "ButtonMinimizeTitleTextShadow"));
    EXPECT_TRUE(FindNamed<TPanel>(f, "PanelTextShadow")->Visible());
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelTextShadow")->Top(),
              Bottom(FindNamed<TPanel>(f, "PanelTitleTextShadow")));
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelTitleTextConture")->Top(),
              Bottom(FindNamed<TPanel>(f, "PanelTextShadow")));
    FindNamed<TImageButton>(f, "ButtonMinimizeTitleTextConture")
        ->OnClick(FindNamed<TImageButton>(f, "ButtonMinimizeTitleTextConture"));
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelPageTextOption")->Height(),
              Bottom(FindNamed<TPanel>(f, "PanelTextConture")) + 3);
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelTextOptionValues")->Height(),
              FindNamed<TPanel>(f, "PanelPageTextOption")->Height());
    FindNamed<TImageButton>(f, "ButtonMinimizeTitleTextShadow")
        ->OnClick(FindNamed<TImageButton>(f, "ButtonMinimizeTitleTextShadow"));
    EXPECT_FALSE(FindNamed<TPanel>(f, "PanelTextShadow")->Visible());
}

TEST_F(LayerOptionPanelsTest, AWideEasingListOpensUnderTheCombosRightEdge)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    TrackOf(f, 0)->SetSelect(true);
    f.Show();
    Open(f, picture);
    FindNamed<TImageButton>(f, "ImageButtonClipartAnimation")
        ->OnClick(FindNamed<TImageButton>(f, "ImageButtonClipartAnimation"));
    TsComboBox *box = FindNamed<TsComboBox>(f, "ClipartTypeInDirection");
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
    ASSERT_TRUE(FindNamed<TPanel>(f, "PanelClipartOptions")->Visible());

    TrackOf(f, 0)->SetSelect(true);
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), text);
    EXPECT_TRUE(FindNamed<TPanel>(f, "PanelTextOptions")->Visible());
    EXPECT_FALSE(FindNamed<TPanel>(f, "PanelClipartOptions")->Visible());
    EXPECT_EQ(FindNamed<TPanel>(f, "PanelTextOptions")->Parent(),
              FindNamed<TPanel>(f, "PanelContainerOptions"));
    EXPECT_EQ(FindNamed<TMemo>(f, "MemoText")->Text(), QStringLiteral("Hello"));
    EXPECT_TRUE(FindNamed<TMemo>(f, "MemoText")->Enabled());

    TrackOf(f, 1)->SetSelect(true);
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), picture);
    EXPECT_TRUE(FindNamed<TPanel>(f, "PanelClipartOptions")->Visible());
    EXPECT_FALSE(FindNamed<TPanel>(f, "PanelTextOptions")->Visible());

    // Closed, the pages stay closed while the selection moves.
    f.ButtonOptionsCloseClick(nullptr);
    EXPECT_TRUE(FindNamed<TPageControl>(f, "PageControl")->Visible());
    TrackOf(f, 0)->SetSelect(true);
    EXPECT_FALSE(FindNamed<TPanel>(f, "PanelContainerOptions")->Visible());
}
