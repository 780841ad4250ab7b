// The text page's single controls and both pages' animation combos: each gesture one undo step,
// the combos storing their tables' values.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqStroke.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/titles/TextLayerRules.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

using testsupport::AnswerColourDialog;
using testsupport::FindNamed;
using testsupport::LayerPagesTest;

namespace
{
using TextPageControlsTest = LayerPagesTest;
} // namespace

// The bar's three callbacks are called by hand in the order of a real drag. Begin and end bracket
// the gesture, and whatever the moves between them change has to fall under one undo record.
TEST_F(TextPageControlsTest, AShadowDragIsOneStepThatShowsTheShadow)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f);
    Open(f, layer);
    TVyqEffectShadow *shadow = FirstShadow(*layer);
    ASSERT_NE(shadow, nullptr);
    // Switching the shadow off directly adds no record, and it lets the test see that the drag
    // turns it on again.
    shadow->SetEnable(false);
    const float angle = shadow->Angle();
    const int32_t records = f.History()->Count();
    auto *bar = FindNamed<TPosbar>(f, "AngleTextShadow");

    bar->OnChangePosBegin(bar, msProgress, bar->Position());
    for (int64_t p : {40, 80, 90}) {
        // The position is set before the moving callback, as the bar itself would have it, so a
        // handler may read either the bar or the passed value.
        bar->SetPosition(p);
        bar->OnChangePosMoving(bar, msProgress, p);
    }
    bar->OnChangePosEnd(bar, msNone, 90);

    EXPECT_EQ(f.History()->Count(), records + 1);
    EXPECT_TRUE(shadow->Enable());
    EXPECT_NE(shadow->Angle(), angle);
    EXPECT_TRUE(FindNamed<TsCheckBox>(f, "CheckBoxTextShadow")->Checked());
    // The flag must be down after the gesture. While it is up, changes on the page count as a
    // refill and are not recorded, so a flag left up would swallow the next edit.
    EXPECT_FALSE(f.LayerOptions().UpdatingLayerComponents());
}

// A colour counts as an edit only if it differs from the current one. Picking the present colour
// again, even with the dialog accepted, must not leave an empty undo step.
TEST_F(TextPageControlsTest, AFillColourIsOneStepAndTheSameColourRecordsNothing)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f);
    Open(f, layer);
    auto *swatch = FindNamed<TShape>(f, "ShapeTextSolid");
    const int32_t records = f.History()->Count();

    // The answer has to be set up before the press, because the mouse handler asks for the colour
    // during the call. It is given afresh for each press.
    AnswerColourDialog(QColor(0x20, 0x40, 0x60), true);
    f.LayerOptions().ShapeTextSolidMouseDown(swatch, mbLeft, TShiftState{}, 1, 1);
    EXPECT_EQ(f.History()->Count(), records + 1);
    EXPECT_EQ(layer->Fill()->Solid(), Color32(0x20, 0x40, 0x60));

    AnswerColourDialog(QColor(0x20, 0x40, 0x60), true);
    f.LayerOptions().ShapeTextSolidMouseDown(swatch, mbLeft, TShiftState{}, 1, 1);
    EXPECT_EQ(f.History()->Count(), records + 1);

    // A stroke colour turns the stroke on.
    layer->Stroke()->SetEnable(false);
    AnswerColourDialog(QColor(0xFF, 0, 0), true);
    // No sender is passed here, so the handler must find the stroke of the active layer without
    // it. The record count goes up by one even though both the colour and the on state change.
    f.LayerOptions().ShapeTextContureMouseDown(nullptr, mbLeft, TShiftState{}, 1, 1);
    EXPECT_EQ(f.History()->Count(), records + 2);
    EXPECT_TRUE(layer->Stroke()->Enable());
    EXPECT_EQ(layer->Stroke()->Solid(), Color32(0xFF, 0, 0));
}

// The focus marks the limits of the undo step: entering the box starts it and leaving it ends it,
// so browsing through several fonts is undone at once.
TEST_F(TextPageControlsTest, TwoFontChangesWhileTheBoxKeepsTheFocusAreOneStep)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f);
    Open(f, layer);
    auto *fonts = FindNamed<TsComboBox>(f, "ComboBoxFonts");
    // The loop below picks items 0 and 1, so the machine must offer at least two fonts.
    ASSERT_GE(fonts->Items().Count(), 2);
    const int32_t records = f.History()->Count();
    fonts->OnEnter(fonts);
    for (int32_t i : {0, 1}) {
        fonts->SetItemIndex(i);
        f.LayerOptions().ComboBoxFontsChange(fonts);
    }
    fonts->OnExit(fonts);
    EXPECT_EQ(f.History()->Count(), records + 1);
    // The last font chosen wins, and the layer stores it by name as it stands in the list.
    EXPECT_EQ(layer->Text()->Font(), fonts->Items()[1]);
}

// Each row pairs a combo with its change handler and the record field it writes. One loop then
// checks the list's length, the stored value and the undo count for all of them.
TEST_F(TextPageControlsTest, AnimationCombosStoreTheirTablesValuesOncePerChange)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f);
    Open(f, layer);
    TVyqRec *rec = TrackOf(f, 0)->FirtsVyqRec();
    ASSERT_NE(rec, nullptr);
    const int32_t records = f.History()->Count();
    TLayerOptionsPanel &p = f.LayerOptions();
    struct TCase {
        const char *Combo;
        int32_t Items, Index;
        // The handler and the reader are kept as functions, so the field is read anew at the time
        // of each check and not when the table is built.
        std::function<void(TObject *)> Change;
        std::function<int32_t()> Stored;
    };
    // Each index must differ from the value the track starts with, since an unchanged value adds
    // no record and the count would fall behind. The second row uses the picture page's combo with
    // the text page's handler, so that handler has to serve both pages.
    const TCase cases[] = {
        {"TextTypeInDirection", 7, 6, [&](TObject *S) { p.TextTypeInDirectionChange(S); },
         [&] { return int32_t(rec->TypeAnimationIn); }},
        {"ClipartTypeOutDirection", 7, 2, [&](TObject *S) { p.TextTypeOutDirectionChange(S); },
         [&] { return int32_t(rec->TypeAnimationOut); }},
        {"TextTypeDrawDirection", 5, 4, [&](TObject *S) { p.TextTypeDrawDirectionChange(S); },
         [&] { return int32_t(rec->TypeDirectionIn); }},
        {"TextStartCornerDirection", 4, 1, [&](TObject *S) { p.TextStartCornerDirectionChange(S); },
         [&] { return int32_t(rec->CornerDirectionIn); }},
        {"TextRunLineHorizDirection", 2, 0, [&](TObject *S) { p.TextRunLineHorizDirectionChange(S); },
         [&] { return int32_t(rec->RunLineHorizDirection); }},
        {"TextMoveToCornerDirection", 4, 3, [&](TObject *S) { p.TextMoveToCornerDirectionChange(S); },
         [&] { return int32_t(rec->CornerDirectionOut); }},
    };
    // The count is carried through the loop: every row adds one record, so after the six rows it
    // stands at records + 6.
    int32_t expected = records;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Combo);
        auto *box = FindNamed<TsComboBox>(f, c.Combo);
        EXPECT_EQ(box->Items().Count(), c.Items);
        box->SetItemIndex(c.Index);
        c.Change(box);
        EXPECT_EQ(c.Stored(), c.Index);
        EXPECT_EQ(f.History()->Count(), ++expected);
        // The same item again records nothing.
        c.Change(box);
        EXPECT_EQ(f.History()->Count(), expected);
    }
    // The loop compares plain numbers; these lines tie them to the named values, so reordering an
    // enumeration or a list shows up here. Item 6 is tadCubicInOut, item 4 tdFromCenter and item 0
    // hLeftToRight.
    EXPECT_EQ(rec->TypeAnimationIn, tadCubicInOut);
    EXPECT_EQ(rec->TypeDirectionIn, tdFromCenter);
    EXPECT_EQ(rec->RunLineHorizDirection, hLeftToRight);
    // The page filled again shows what was stored.
    f.LayerToTextPanel();
    // This is the way back, from the stored value to the item shown. The two directions have to
    // agree, or opening a layer would show a wrong choice.
    EXPECT_EQ(FindNamed<TsComboBox>(f, "TextTypeInDirection")->ItemIndex(), 6);
    EXPECT_EQ(FindNamed<TsComboBox>(f, "TextTypeDrawDirection")->ItemIndex(), 4);
}

// A section can be folded by its header panel or by the title label lying on it, and both ways
// must end in a single toggle.
TEST_F(TextPageControlsTest, EachSectionHeaderShowsItsTitleAndAPressOnEitherFoldsIt)
{
    TMainForm &f = Start();
    Open(f, AddText(f));
    const struct {
        const char *Header, *Title, *Section;
    } cases[] = {{"PanelTitleTextBg", "LabelTitleTextBg", "PanelAnimTextBg"},
                 {"PanelTitleTextShadow", "LabelTitleTextShadow", "PanelTextShadow"},
                 {"PanelTitleTextConture", "LabelTitleTextConture", "PanelTextConture"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Header);
        auto *header = FindNamed<TPanel>(f, c.Header);
        auto *title = FindNamed<TLabel>(f, c.Title);
        auto *section = FindNamed<TPanel>(f, c.Section);
        EXPECT_EQ(title->Parent(), header);
        EXPECT_FALSE(title->Caption().trimmed().isEmpty());
        EXPECT_TRUE(title->Visible());
        // The title covers more than half of the header, so many presses meant for the header land
        // on the label and have to work there as well.
        EXPECT_GT(title->Width(), header->Width() / 2);
        // The sections start folded. The first press toggles, so from an open section the checks
        // below would come out reversed.
        ASSERT_FALSE(section->Visible());
        header->OnMouseDown(header, mbLeft, TShiftState{ssLeft}, 3, 3);
        EXPECT_TRUE(section->Visible());
        // A press on the title folds it once.
        QWidget *w = title->Widget();
        // Real mouse events go to the label's widget here, so the path from label to section is
        // tested too. If label and header both acted on one press, the section would toggle twice
        // and still be visible.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        EXPECT_FALSE(section->Visible());
    }
}

// The buttons carry a picture and no caption, so the test draws each one and counts coloured
// pixels. It finds a missing, blank or badly placed picture without comparing against a stored
// image.
TEST_F(TextPageControlsTest, EveryPipetteButtonShowsItsDropper)
{
    TMainForm &f = Start();
    Open(f, AddText(f));
    for (const char *name : {"ButtonPipetteTextSolid", "ButtonPipetteTextShadow", "ButtonPipetteTextConture",
                             "ButtonPipetteClipartConture"}) {
        SCOPED_TRACE(name);
        auto *b = FindNamed<TSpeedButton>(f, name);
        EXPECT_TRUE(b->Caption().isEmpty());
        // A fixed size keeps the pixel counts comparable between the buttons, whatever the layout
        // gave them.
        b->SetBounds(0, 0, 28, 28);
        const QImage shot = b->Widget()->grab().toImage();
        // The picture's dark blue against the light face, from the top right to the bottom left.
        int32_t ink = 0, topRight = 0, bottomLeft = 0;
        for (int32_t y = 0; y < shot.height(); ++y)
            for (int32_t x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A pixel counts as ink when its blue exceeds its red by at least 30 and its
                // brightest channel is at most 200. So (20, 40, 90) counts, while a light (230,
                // 235, 245) is skipped on both grounds.
                if (c.blue() - c.red() < 30 || c.value() > 200)
                    continue;
                ++ink;
                // The comparisons add 0 or 1. In a shot 28 pixels wide and high, the top right
                // quarter is x from 14 and y below 14.
                topRight += x >= shot.width() / 2 && y < shot.height() / 2;
                bottomLeft += x < shot.width() / 2 && y >= shot.height() / 2;
            }
        // The total shows that something is drawn, and the two quarters that it runs along the
        // diagonal. A picture squeezed into one corner would fail one of them.
        EXPECT_GT(ink, 30);
        EXPECT_GT(topRight, 5);
        EXPECT_GT(bottomLeft, 5);
    }
}

TEST_F(TextPageControlsTest, TheFillRowsColourControlsEndAtThePickerThatKeepsItsPlaceUnlessTheRowIsNarrower)
{
    TMainForm &f = Start();
    Open(f, AddText(f));
    auto *row = FindNamed<TPanel>(f, "PanelBgAnimText1");
    auto *pipette = FindNamed<TSpeedButton>(f, "ButtonPipetteTextSolid");
    auto *solid = FindNamed<TShape>(f, "ShapeTextSolid");
    auto *gradient1 = FindNamed<TShape>(f, "ShapeTextGradient1");
    auto *gradient2 = FindNamed<TShape>(f, "ShapeTextGradient2");
    auto *style = FindNamed<TsComboBox>(f, "ComboBoxTextGradientStyle");
    auto *texture = FindNamed<TSpeedButton>(f, "ButtonTextTexture");
    // Scaled in the same way as the design, the sum is 268 at a scale of 1.
    const int32_t designLeft = int32_t(std::lround((110 + 150 + 8) * double(ScreenScale)));
    const int32_t w = pipette->Width();
    auto *values = FindNamed<TPanel>(f, "PanelTextOptionValues");
    // The fill section unfolded.
    auto *header = FindNamed<TPanel>(f, "PanelTitleTextBg");
    // The section starts folded, and it is opened so that the row is laid out as the user sees it.
    header->OnMouseDown(header, mbLeft, TShiftState{ssLeft}, 3, 3);
    ASSERT_TRUE(FindNamed<TPanel>(f, "PanelAnimTextBg")->Visible());
    for (const bool narrow : {false, true}) {
        SCOPED_TRACE(narrow);
        // The row follows the page's width.
        values->SetWidth(values->Width() + (narrow ? designLeft + w - 40 : designLeft + w + 60) -
                         row->Width());
        const int32_t width = row->Width();
        // The picker fits at its design place when one spare pixel remains to its right. With a
        // picker 28 wide at scale 1 the limit is 268 + 28 + 1 = 297: the wide pass gives 356 and
        // the narrow one 256. The check makes sure both cases are really reached.
        ASSERT_EQ(width < designLeft + w + 1, narrow) << width << " " << values->Width();
        f.LayerOptions().PanelBgAnimText1Resize(row);
        // At its design place while it fits, else ending one pixel inside the row.
        const int32_t left = std::min(designLeft, width - 1 - w), right = left + w;
        EXPECT_EQ(pipette->Left(), left);
        // The solid swatch stops 8 pixels before the picker, while the gradient pair and the style
        // list run on to the picker's right edge.
        EXPECT_EQ(solid->Left() + solid->Width(), left - 8);
        EXPECT_EQ(gradient2->Left() + gradient2->Width(), right);
        EXPECT_EQ(gradient1->Width(), gradient2->Width());
        // The two gradient swatches are equally wide and keep at least 10 pixels between them, in
        // the narrow row too.
        EXPECT_LE(gradient1->Left() + gradient1->Width() + 10, gradient2->Left());
        EXPECT_EQ(style->Left() + style->Width(), right);
        EXPECT_EQ(texture->Width(), style->Width());
        // One resize of the fill row also places the shadow and outline pickers and sizes their
        // swatches, so the three sections stay in line.
        for (const char *name : {"ButtonPipetteTextShadow", "ButtonPipetteTextConture"})
            EXPECT_EQ(FindNamed<TSpeedButton>(f, name)->Left(), left) << name;
        for (const char *name : {"ShapeTextShadow", "ShapeTextConture"})
            EXPECT_EQ(FindNamed<TShape>(f, name)->Width(), solid->Width()) << name;
    }
}

// The gradient comes first and the solid fill second, so the test covers the growth as well as the
// return to one line.
TEST_F(TextPageControlsTest, TheGradientTakesASecondLineForItsStyleList)
{
    TMainForm &f = Start();
    Open(f, AddText(f));
    auto *row = FindNamed<TPanel>(f, "PanelBgAnimText2");
    auto *section = FindNamed<TPanel>(f, "PanelAnimTextBg");
    const auto scaled = [](int32_t V) { return int32_t(std::lround(V * double(ScreenScale))); };
    const struct {
        const char *Radio;
        // Both heights differ by the same 27 units, 55 - 28 and 119 - 92: the section grows by
        // exactly what its row gains.
        int32_t Row, Section;
    } cases[] = {{"RadioButtonTextGradient", 55, 119}, {"RadioButtonTextSolid", 28, 92}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Radio);
        // Both radio buttons go through this one click handler, so the radio passed in makes the
        // difference.
        f.LayerOptions().RadioButtonTextSolidClick(FindNamed<TsRadioButton>(f, c.Radio));
        EXPECT_EQ(row->Height(), scaled(c.Row));
        EXPECT_EQ(section->Height(), scaled(c.Section));
    }
}

// PipetteClick returns true when it has used up the click and false when the click should go on to
// its control. An armed picker is disarmed in either case, but only a click on the preview may
// change the layer.
TEST_F(TextPageControlsTest, APipetteTakesThePreviewsColourInOneStepAndAClickElsewhereOnlyDisarms)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f);
    Open(f, layer);
    layer->Stroke()->SetEnable(false);
    auto *pipette = FindNamed<TSpeedButton>(f, "ButtonPipetteTextConture");
    TLayerOptionsPanel &p = f.LayerOptions();
    TVyqProjectView *view = f.LayerView();
    const int32_t records = f.History()->Count();
    TMsg msg;
    msg.message = WM_LBUTTONDOWN;
    // The message packs y into the high half and x into the low one, so this is the point x = 4, y
    // = 3, the same one whose colour is read below.
    msg.lParam = LPARAM((3 << 16) | 4);

    // Armed, then a click on another control: disarmed, the click goes on, nothing recorded.
    pipette->SetDown(true);
    // Pressing the button down is enough to arm the picker; no further call is needed.
    ASSERT_TRUE(p.PipetteArmed());
    msg.hwnd = FindNamed<TShape>(f, "ShapeTextSolid");
    EXPECT_FALSE(p.PipetteClick(msg));
    EXPECT_FALSE(p.PipetteArmed());
    EXPECT_EQ(f.History()->Count(), records);
    // Not armed: the picker leaves the click alone.
    msg.hwnd = view;
    EXPECT_FALSE(p.PipetteClick(msg));

    // The pixel is read before the click, since the picked outline colour may alter the preview
    // afterwards. Without a readable pixel the rest is skipped, while the disarming checks above
    // have already run.
    const TColor pixel = GetWindowPixel(view, 4, 3);
    if (pixel == CLR_INVALID)
        GTEST_SKIP() << "the preview has no picture here";
    pipette->SetDown(true);
    EXPECT_TRUE(p.PipetteClick(msg));
    EXPECT_FALSE(p.PipetteArmed());
    EXPECT_EQ(f.History()->Count(), records + 1);
    // A picked colour acts like one from the dialog: it turns the stroke on. The check box and the
    // swatch have to follow within the same step.
    EXPECT_TRUE(layer->Stroke()->Enable());
    EXPECT_EQ(layer->Stroke()->Solid(), Color32(pixel));
    EXPECT_TRUE(FindNamed<TsCheckBox>(f, "CheckBoxTextConture")->Checked());
    EXPECT_EQ(FindNamed<TShape>(f, "ShapeTextConture")->Brush().Color, pixel);
    // Undone, the stroke is off again.
    f.SpeedButtonUndoClick();
    // The layer is taken from the timeline again, because the undo may have replaced the object.
    auto *undone = dynamic_cast<TVyqLayerText *>(
        f.TimeLineControl()->Model()->LayersList()->GetLayer(0)->GetVyqLayerFromIndex(0));
    ASSERT_NE(undone, nullptr);
    EXPECT_FALSE(undone->Stroke()->Enable());
}

// The steps of a drag rewrite only the dragged layer's part of the stored texts; each step leaves
// the texts a store of the whole document writes.
TEST_F(TextPageControlsTest, TheStepsOfATransparencyDragStoreWhatAWholeStoreWrites)
{
    // The dragged layer is the middle one of three, so a partial rewrite has to keep the text both
    // before and after it intact.
    TMainForm &f = Start();
    TVyqLayerText *first = AddText(f);
    // Letters outside ASCII take more than one byte in UTF-8, and the brackets and the ampersand
    // are markup characters. A rewrite that miscounted the length of this earlier layer would
    // damage the text and fail the comparison.
    first->Text()->SetText(QStringLiteral("\u043F\u00BB\u0457 <b> & more"));
    TVyqLayerText *layer = AddText(f);
    AddText(f);
    Open(f, layer);
    auto *bar = FindNamed<TPosbar>(f, "TrackBarTextAlpha");
    bar->OnChangePosBegin(bar, msProgress, bar->Position());
    for (int64_t p : {90, 55, 100, 70}) {
        bar->SetPosition(p);
        bar->OnChangePosMoving(bar, msProgress, p);
        // The bar counts in percent and the layer in fractions, so 55 becomes 0.55.
        EXPECT_FLOAT_EQ(layer->Transparent(), float(p) / 100);
        // Both texts are copied before SaveTemplate, which writes the whole document over them.
        // Taken afterwards, they would be compared with themselves.
        const QString text = f.ProjectEditor()->LayersData();
        const QString params = f.ProjectEditor()->VyqParamsLayers;
        // Without this check, two empty parameter texts would pass as equal.
        EXPECT_TRUE(params.contains(QLatin1String("VyqLayer_3")));
        f.SaveTemplate();
        EXPECT_EQ(text, f.ProjectEditor()->LayersData()) << p;
        EXPECT_EQ(params, f.ProjectEditor()->VyqParamsLayers) << p;
    }
    // The drag is closed at 70, the last position of the loop, so the begun gesture does not stay
    // open.
    bar->OnChangePosEnd(bar, msNone, 70);
}
