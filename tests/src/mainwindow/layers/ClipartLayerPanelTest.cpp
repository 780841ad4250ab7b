// The picture page bound to the active picture layer: its category buttons, the transparency
// slider's drag, the track's improvements and filters, and the contour colour.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/rtl/Streams.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqImage.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerPreviews.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/layers/LayerFilters.h"
#include "src/titles/TextLayerRules.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

using testsupport::FindNamed;
using testsupport::LayerPagesTest;
using testsupport::PreviewPage;

namespace
{

using ClipartLayerPanelTest = LayerPagesTest;

// Names the visible buttons of the category column. The result follows the fixed order of this
// list and not the screen position, so the tests can compare it with a literal list.
QStringList ShownButtons(TMainForm &F)
{
    QStringList shown;
    for (const char *name : {"ImageButtonClipartOption", "ImageButtonClipartSpeed",
                             "ImageButtonClipartAnimation", "ButtonCtgImprovement", "ButtonCtgQuality"})
        if (FindNamed<TImageButton>(F, name)->Visible())
            shown << QString::fromLatin1(name);
    return shown;
}

// Drags the transparency slider from its begin through Positions to its end.
void DragAlpha(TMainForm &F, std::initializer_list<int32_t> Positions)
{
    // The slider's handlers are called directly and in the order of a real drag. The begin call
    // has to see the old position, as a drag that ends where it began must leave no undo step.
    auto *bar = FindNamed<TPosbar>(F, "TrackBarClipartAlpha");
    F.LayerOptions().TrackBarClipartAlphaChangePosBegin(bar);
    for (int32_t p : Positions) {
        // The position is set before the handler runs, as the handler takes the new value from the
        // slider.
        bar->SetPosition(p);
        F.LayerOptions().TrackBarClipartAlphaChange(bar);
    }
    F.LayerOptions().TrackBarClipartAlphaChangePosEnd(bar);
}

} // namespace

// Compares the column for an active picture with the one for an empty selection, and checks that
// the page falls back to its neutral state.
TEST_F(ClipartLayerPanelTest, TheCategoryButtonsFollowTheLayer)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    Open(f, picture);
    // One click handler serves the category buttons and tells them apart by the sender. Choosing
    // the quality page first makes the later return to the general one observable.
    f.LayerOptions().ImageButtonClipartOptionClick(FindNamed<TImageButton>(f, "ButtonCtgQuality"));
    EXPECT_EQ(ShownButtons(f), (QStringList{"ImageButtonClipartOption", "ImageButtonClipartAnimation",
                                            "ButtonCtgImprovement", "ButtonCtgQuality"}));

    // Nothing active and no track chosen: two buttons, the general tab, zero times, icon 0.
    f.LayerView()->View()->UnSelectLayer(false);
    // The layer and its track are deselected separately; with the track still chosen this would
    // not be the empty state.
    f.TimeLineControl()->Model()->LayersDeselect(-1);
    f.LayerOptions().LayerToClipartPanel();
    EXPECT_EQ(ShownButtons(f), (QStringList{"ImageButtonClipartOption", "ImageButtonClipartAnimation"}));
    EXPECT_TRUE(FindNamed<TImageButton>(f, "ImageButtonClipartOption")->Down());
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserClipartAnimationIn")->SelectedImage(), 0);
    // Zero as far as the edit goes down.
    auto *timeIn = FindNamed<TsWzDecimalSpinEdit>(f, "DecimalSpinEditClipartAnimTimeIn");
    // The edit cannot go below its minimum, so a time of zero shows as that minimum.
    EXPECT_EQ(timeIn->Value(), timeIn->MinValue());
    // The updating state must be over once the page is filled, also when there was no layer to
    // fill it from.
    EXPECT_FALSE(f.LayerOptions().UpdatingLayerComponents());
}

// Brings the page into four states in turn within one window and checks which buttons show and
// that they close up. Hidden buttons must leave no gap.
TEST_F(ClipartLayerPanelTest, TheButtonColumnStacksFiveFourTwoAndTwoButtons)
{
    TMainForm &f = Start();
    // The directory and the gif in it are removed when this object goes out of scope, so it has to
    // outlive the cases that load the file.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString gif = QDir(temp.path()).filePath(QStringLiteral("moving.gif"));
    testsupport::WriteThreeFrameGif(gif);
    struct TCase {
        const char *Name;
        // Brings the page into the state of the case. The functions capture the window and the
        // gif's path by reference and run in the loop below, not while the table is built.
        std::function<void()> Show;
        QStringList Column;
    };
    const TCase cases[] = {
        {"video layer",
         [&] {
             // There is no video file involved: an ordinary picture layer gets a bitmap size and
             // the video mark, and is then put on the timeline for 7000 ms.
             auto *layer = VyqCreate<TVyqLayerPicture>(PreviewPage(f)->Layers());
             layer->Bitmap()->SetSize(160, 90);
             layer->Image()->SetIsVideo(true);
             f.AddVyqObjectToTimeLine(layer, 7000);
             Open(f, layer);
         },
         {"ImageButtonClipartOption", "ImageButtonClipartSpeed", "ImageButtonClipartAnimation",
          "ButtonCtgImprovement", "ButtonCtgQuality"}},
        {"still picture",
         [&] { Open(f, AddPicture(f)); },
         {"ImageButtonClipartOption", "ImageButtonClipartAnimation", "ButtonCtgImprovement",
          "ButtonCtgQuality"}},
        {"animated gif",
         [&] {
             TVyqLayerPicture *layer = AddPicture(f);
             // The gif replaces the content of a picture that is already on the timeline. The
             // check after it makes sure the layer really counts as animated, or the case would
             // repeat the still picture.
             ASSERT_TRUE(layer->Image()->LoadImageEn(gif, false));
             ASSERT_TRUE(layer->Image()->AnimatedGIF());
             Open(f, layer);
         },
         {"ImageButtonClipartOption", "ImageButtonClipartAnimation"}},
        {"nothing",
         [&] {
             // Earlier cases leave layers, tracks and a video selection behind, so each kind of
             // selection is cleared before the page is filled.
             f.LayerView()->View()->UnSelectLayer(false);
             f.TimeLineControl()->Model()->LayersDeselect(-1);
             f.TimeLineControl()->Model()->DeselectVideoLayers(-1);
             f.LayerOptions().LayerToClipartPanel();
         },
         {"ImageButtonClipartOption", "ImageButtonClipartAnimation"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Show();
        // Fatal, because the positions below mean nothing if the wrong buttons are visible.
        ASSERT_EQ(ShownButtons(f), c.Column);
        // Top to bottom without gaps: the column is as many buttons high as it shows.
        int32_t top = 0;
        for (const QString &name : c.Column) {
            SCOPED_TRACE(name.toStdString());
            // The temporary byte array lives until the end of the full expression, so the pointer
            // is valid during the call.
            const auto *b = FindNamed<TImageButton>(f, name.toLatin1().constData());
            EXPECT_TRUE(b->Visible());
            EXPECT_EQ(b->Top(), top);
            // With four buttons of height h the expected tops are 0, h, 2h and 3h, and the sum
            // ends at 4h.
            top += b->Height();
        }
        // Also requires the visible buttons to be equally high, since the sum is compared with
        // multiples of the first one's height.
        EXPECT_EQ(top, int32_t(c.Column.size()) *
                           FindNamed<TImageButton>(f, "ImageButtonClipartOption")->Height());
    }
}

// Follows one drag into the layer, the track's record, the label, the history and the stored
// layers, then undoes it.
TEST_F(ClipartLayerPanelTest, ATransparencyDragIsOneStepIntoLayerRecordAndTemplate)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    Open(f, picture);
    TLayerTrack *track = TrackOf(f, 0);
    // Counted after the picture was added and opened, so the steps of the preparation stay out of
    // the comparison.
    const int32_t records = f.History()->Count();

    DragAlpha(f, {10, 25, 40});

    EXPECT_FLOAT_EQ(picture->Transparent(), 0.4f);
    // The record holds the layer's float widened to double. That is slightly off the double 0.4,
    // so a comparison with 0.4 itself would fail.
    EXPECT_DOUBLE_EQ(track->FirtsVyqRec()->Transparent, double(0.4f));
    EXPECT_EQ(FindNamed<TLabel>(f, "LabelClipartAlpha")->Caption(), QStringLiteral("40 %"));
    // Three positions were passed but only one record was added, so the moves in between are not
    // recorded.
    EXPECT_EQ(f.History()->Count(), records + 1);
    EXPECT_TRUE(f.ProjectEditor()->Modified());
    // Read before SaveTemplate writes the layers again. Equal data afterwards means the end of the
    // drag had already stored them.
    const QString stored = f.ProjectEditor()->LayersData();
    f.SaveTemplate();
    EXPECT_EQ(f.ProjectEditor()->LayersData(), stored);

    // A drag back to where it began leaves no step.
    DragAlpha(f, {70, 40});
    // The drag went from 40 to 70 and back to 40, so the begin and end values are equal.
    EXPECT_EQ(f.History()->Count(), records + 1);

    f.SpeedButtonUndoClick();
    // Undo may put new layer objects on the page, so the layer is taken from there and not through
    // the old pointer.
    auto *back = dynamic_cast<TVyqLayerPicture *>(PreviewPage(f)->Layers()->Items(0));
    ASSERT_NE(back, nullptr);
    // One Undo leads from 40 percent straight to 0. A step left by the second drag would have
    // stopped it at 40.
    EXPECT_FLOAT_EQ(back->Transparent(), 0);
}

// Goes both ways: first the track's data fill the page, then a tick on the page is written back to
// the track.
TEST_F(ClipartLayerPanelTest, TheTracksImprovementsAndFiltersFillThePageAndAreWrittenBack)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    TLayerTrack *track = TrackOf(f, 0);
    auto *sharpness = FindNamed<TsComboBox>(f, "SharpnessBox");
    auto *sharpnessBar = FindNamed<TPosbar>(f, "SharpnessBar");
    auto *noiseBar = FindNamed<TPosbar>(f, "NoiseBar");

    // Without filters: none chosen, levels 2 and 3, the bars off.
    Open(f, picture);
    // The track has no filter object at first, and the page must cope with that by showing its
    // defaults.
    EXPECT_EQ(sharpness->ItemIndex(), 0);
    EXPECT_EQ(sharpnessBar->Position(), 2);
    EXPECT_EQ(noiseBar->Position(), 3);
    EXPECT_FALSE(sharpnessBar->Enabled());
    // The bar and the number edit show the same level, so both have to be filled.
    EXPECT_EQ(FindNamed<TsWzDecimalSpinEdit>(f, "NoiseLevelEdit")->Value(), 3);

    // The filter object is created here because the pointer is empty for a new track. Writing to
    // the track directly means the page knows nothing of it until it is filled again.
    track->LayerImproveData.Filters = std::make_shared<TLayerFilters>();
    track->LayerImproveData.Filters->FSharpnessFilter.FilterType = sftConvolution;
    track->LayerImproveData.Filters->FSharpnessFilter.Radius = 4;
    track->LayerImproveData.AutoContrastAndSatur = true;
    f.LayerToClipartPanel();
    // The convolution filter is item 2 of the list, and its radius of 4 appears as the bar's
    // position.
    EXPECT_EQ(sharpness->ItemIndex(), 2);
    EXPECT_EQ(sharpnessBar->Position(), 4);
    EXPECT_TRUE(sharpnessBar->Enabled());
    // Only sharpening was set. The filter object exists now, but its noise part is still off, so
    // that bar stays disabled.
    EXPECT_FALSE(noiseBar->Enabled());
    EXPECT_TRUE(FindNamed<TsCheckBox>(f, "AutoContrastAndSaturBox")->Checked());

    // The page back into the track: the improve icon follows.
    FindNamed<TsCheckBox>(f, "AutoLevelsBox")->SetChecked(true);
    f.SettingsPanelToClipart();
    EXPECT_TRUE(track->LayerImproveData.AutoLevels);
    // The icon on the track must appear without a further call, so writing the page back has to
    // update it too.
    EXPECT_TRUE(track->ImproveIconVisible());
}

// Clicks the colour shape twice, first with a cancelled colour dialog and then with an accepted
// one, to show that only the accepted one changes anything.
TEST_F(ClipartLayerPanelTest, AContourColourIsOneStepThatTurnsTheContourOn)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    Open(f, picture);
    TVyqEffectConture *conture = FirstConture(*picture);
    ASSERT_NE(conture, nullptr);
    // Switched off beforehand; with the contour already on, the click's effect on it could not be
    // seen.
    conture->SetEnable(false);
    const int32_t records = f.History()->Count();
    // The answer is prepared before the click, because the handler opens the dialog and waits for
    // it. The second argument tells whether the colour is accepted.
    testsupport::AnswerColourDialog(QColor(0x12, 0x34, 0x56), false);
    f.ShapeClipartContureMouseDown(nullptr, mbLeft, TShiftState{}, 1, 1);
    EXPECT_EQ(f.History()->Count(), records);
    EXPECT_FALSE(conture->Enable());

    testsupport::AnswerColourDialog(QColor(0x12, 0x34, 0x56), true);
    f.ShapeClipartContureMouseDown(nullptr, mbLeft, TShiftState{}, 1, 1);
    EXPECT_EQ(f.History()->Count(), records + 1);
    // The accepted colour and the switching on share a single step, so one Undo would take back
    // both.
    EXPECT_TRUE(conture->Enable());
    EXPECT_EQ(conture->Color(), Color32(0x12, 0x34, 0x56));
    EXPECT_TRUE(FindNamed<TsCheckBox>(f, "CheckBoxClipartConture")->Checked());
    // The shape's brush uses the Windows colour form, so the layer's colour is converted before
    // comparing.
    EXPECT_EQ(FindNamed<TShape>(f, "ShapeClipartConture")->Brush().Color,
              WinColor(Color32(0x12, 0x34, 0x56)));
}

// Drives the filter controls through their own events and counts the history after each action:
// every visit to a list, every drag and every typed level adds one step.
TEST_F(ClipartLayerPanelTest, FilterChoicesAndLevelsReachTheTrackOneStepEach)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    Open(f, picture);
    TLayerTrack *track = TrackOf(f, 0);
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *sharpness = FindNamed<TsComboBox>(f, "SharpnessBox");
    auto *noise = FindNamed<TsComboBox>(f, "NoiseBox");
    const int32_t records = f.History()->Count();
    // A complete visit to a list: enter, one or more choices, leave. The choices in between are
    // expected to fall into one step.
    const auto choose = [&](TsComboBox *Box, std::initializer_list<int32_t> Indexes) {
        Box->OnEnter(Box);
        for (int32_t i : Indexes) {
            Box->SetItemIndex(i);
            Box->OnChange(Box);
        }
        Box->OnExit(Box);
    };
    // The begin event gets the position before the move, so it runs before the new one is set. The
    // moving and end events get the target.
    const auto drag = [&](const char *Name, int32_t To) {
        auto *bar = FindNamed<TPosbar>(f, Name);
        bar->OnChangePosBegin(bar, msProgress, bar->Position());
        bar->SetPosition(To);
        bar->OnChangePosMoving(bar, msProgress, To);
        bar->OnChangePosEnd(bar, msNone, To);
    };

    // Sharp focus runs on the processor; the vivid contour asks for the graphics card's check.
    choose(sharpness, {1});
    // The first choice has to create the filter object, which the lines below dereference.
    ASSERT_NE(track->LayerImproveData.Filters, nullptr);
    EXPECT_FALSE(f.LayerPreviews().GpuFilterCheckPending());
    choose(sharpness, {2, 2});
    EXPECT_TRUE(f.LayerPreviews().GpuFilterCheckPending());
    // One step for the first visit and one for the second, although the second made two choices.
    EXPECT_EQ(f.History()->Count(), records + 2);
    EXPECT_TRUE(FindNamed<TPosbar>(f, "SharpnessBar")->Enabled());

    drag("SharpnessBar", 3);
    // Position 3 became the radius, while the type, the alpha and the core belong to list item 2
    // and must survive the drag.
    const TSharpnessFilter &s = track->LayerImproveData.Filters->FSharpnessFilter;
    EXPECT_EQ(s.FilterType, sftConvolution);
    EXPECT_FLOAT_EQ(s.alpha, 4);
    EXPECT_EQ(s.TypeCoreConvolution, 2);
    EXPECT_EQ(s.Radius, 3);
    EXPECT_EQ(f.History()->Count(), records + 3);
    EXPECT_TRUE(track->ImproveIconVisible());

    choose(noise, {1});
    drag("NoiseBar", 3);
    // The noise filter does not store the bar's position as it is: position 3 gives a window size
    // of 7.
    EXPECT_EQ(track->LayerImproveData.Filters->FNoiseReductionFilter.MaxWindowSize, 7);
    // The noise choice brings the count to four and the drag to five.
    EXPECT_EQ(f.History()->Count(), records + 5);

    // A typed 9 is the edit's maximum, 5, from the first change to leaving the edit one step.
    auto *level = FindNamed<TsWzDecimalSpinEdit>(f, "NoiseLevelEdit");
    // The limit already applies in the change event, so the typed 9 arrives as 5. Leaving the edit
    // must not add a second step for the same value.
    level->OnEnter(level);
    level->SetText(QStringLiteral("9"));
    level->OnChange(level);
    level->OnExit(level);
    EXPECT_EQ(FindNamed<TPosbar>(f, "NoiseBar")->Position(), 5);
    EXPECT_EQ(track->LayerImproveData.Filters->FNoiseReductionFilter.Radius, 5);
    EXPECT_EQ(f.History()->Count(), records + 6);

    // The graphics card failed: its sharpening and any noise removal are turned off.
    p.FiltersReset();
    // The lists have to follow the reset, or the page would show filters the track no longer has.
    EXPECT_EQ(sharpness->ItemIndex(), 0);
    EXPECT_EQ(noise->ItemIndex(), 0);
    EXPECT_EQ(track->LayerImproveData.Filters->FSharpnessFilter.FilterType, sftNone);
    // With no filter chosen the bar and the number edit are both locked again, as on a page
    // without filters.
    EXPECT_FALSE(FindNamed<TPosbar>(f, "SharpnessBar")->Enabled());
    EXPECT_FALSE(FindNamed<TsWzDecimalSpinEdit>(f, "SharpnessLevelEdit")->Enabled());
}

// A filter choice without its box's enter, or after another step while the box kept the focus, is
// a step of its own; one Undo takes back only the last choice.
TEST_F(ClipartLayerPanelTest, AFilterChoiceAfterAnotherStepOrWithoutItsBoxsEnterIsAStepOfItsOwn)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    Open(f, picture);
    TLayerTrack *track = TrackOf(f, 0);
    const struct {
        const char *Box;
        bool Sharpness;
        // The two cases use different values on purpose: both run on the same layer, and a second
        // drag to 30 would change nothing and leave no step.
        int32_t Alpha;
    } cases[] = {{"SharpnessBox", true, 30}, {"NoiseBox", false, 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Box);
        auto *box = FindNamed<TsComboBox>(f, c.Box);
        // Reads the filter type through the track on each call, because undo and redo can exchange
        // the filter object. A missing object counts as 0, the same as no filter.
        const auto type = [&] {
            const auto &filters = track->LayerImproveData.Filters;
            return filters == nullptr ? 0
                   : c.Sharpness      ? int32_t(filters->FSharpnessFilter.FilterType)
                                      : int32_t(filters->FNoiseReductionFilter.FilterType);
        };
        const auto choose = [&](int32_t Index) {
            box->SetItemIndex(Index);
            box->OnChange(box);
        };
        // Starts each case with an empty history, so the counts below are absolute.
        f.ClearHistory();
        // The list was not entered, yet the choice must be recorded: one step.
        choose(1);
        ASSERT_NE(type(), 0);
        EXPECT_EQ(f.History()->Count(), 1);
        // The second step is the choice of 0 and the third the drag. The list is not left in
        // between, so it still counts as entered.
        box->OnEnter(box);
        choose(0);
        DragAlpha(f, {c.Alpha});
        EXPECT_EQ(f.History()->Count(), 3);
        // Must become the fourth step. Merged into the visit's earlier choice, it would be undone
        // together with the drag or not at all.
        choose(1);
        box->OnExit(box);
        EXPECT_EQ(f.History()->Count(), 4);
        f.SpeedButtonUndoClick();
        // Back to no filter, which was the state after the drag and before the last choice.
        EXPECT_EQ(type(), 0);
        f.SpeedButtonRedoClick();
        EXPECT_NE(type(), 0);
    }
}

// Every tick and choice of the picture page applies as it changes, as the slider does: the layer
// and the stored layers follow at once, in one undo step that gives the layer back as it was; the
// page filled again shows what the layer holds.
TEST_F(ClipartLayerPanelTest, EveryTickAndChoiceOfThePageAppliesAsItChangesInOneStep)
{
    // The mask case needs a picture file on disk, so a small white one is written to a directory
    // that lasts for the whole test.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString mask = QDir(temp.path()).filePath(QStringLiteral("mask.png"));
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(mask));
    }
    using TRead = std::function<int32_t(TMainForm &, TVyqLayerPicture &)>;
    struct TCase {
        const char *Name;
        // The name of a check box or of a list; the loop finds out which of the two it is.
        const char *Control;
        // What the active layer holds of the control.
        TRead Held;
    };
    // Looks the record up on each call instead of keeping a pointer, since Undo may have replaced
    // it.
    const auto record = [](TMainForm &F, TVyqLayerPicture &) { return TrackOf(F, 0)->FirtsVyqRec(); };
    const TCase cases[] = {
        {"Shadow", "CheckBoxClipartShadow",
         [](TMainForm &, TVyqLayerPicture &L) { return int32_t(FirstShadow(L)->Enable()); }},
        {"Outline", "CheckBoxClipartConture",
         [](TMainForm &, TVyqLayerPicture &L) { return int32_t(FirstConture(L)->Enable()); }},
        {"Keep proportions", "CheckBoxClipartProp",
         [](TMainForm &, TVyqLayerPicture &L) { return int32_t(L.Prop()); }},
        {"Mask", "CheckBoxClipartMask",
         [](TMainForm &, TVyqLayerPicture &L) { return int32_t(L.Image()->MaskApply()); }},
        {"Running line across", "ClipartRunLineHorizDirection",
         [&](TMainForm &F, TVyqLayerPicture &L) { return int32_t(record(F, L)->RunLineHorizDirection); }},
        {"Running line up or down", "ClipartRunLineVertDirection",
         [&](TMainForm &F, TVyqLayerPicture &L) { return int32_t(record(F, L)->RunLineVertDirection); }},
        {"Drawn in from", "ClipartTypeDrawDirection",
         [&](TMainForm &F, TVyqLayerPicture &L) { return int32_t(record(F, L)->TypeDirectionIn); }},
        {"Coming in from the corner", "ClipartStartCornerDirection",
         [&](TMainForm &F, TVyqLayerPicture &L) { return int32_t(record(F, L)->CornerDirectionIn); }},
        {"Wiped out towards", "ClipartTypeEraseDirection",
         [&](TMainForm &F, TVyqLayerPicture &L) { return int32_t(record(F, L)->TypeDirectionOut); }},
        {"Going out to the corner", "ClipartMoveToCornerDirection",
         [&](TMainForm &F, TVyqLayerPicture &L) { return int32_t(record(F, L)->CornerDirectionOut); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new window for each case, so no change or history of an earlier control carries over.
        TMainForm &f = Start();
        Open(f, AddPicture(f));
        // Asks for the active layer afresh, because the object can be another one after Undo.
        const auto active = [&f] {
            return dynamic_cast<TVyqLayerPicture *>(f.LayerView()->GetActiveLayer());
        };
        // The same name is looked up under both types; the one that does not fit gives null, and
        // the code below branches on that.
        auto *box = FindNamed<TsCheckBox>(f, c.Control);
        auto *list = FindNamed<TsComboBox>(f, c.Control);
        ASSERT_TRUE(box != nullptr || list != nullptr);
        const auto shown = [&] { return box != nullptr ? int32_t(box->Checked()) : list->ItemIndex(); };
        ASSERT_NE(active(), nullptr);
        const int32_t held = c.Held(f, *active());
        // Page and layer must agree before the change, or their agreement afterwards would prove
        // little.
        ASSERT_EQ(shown(), held);
        // What a save writes.
        const auto saved = [&f] {
            // The template is saved first so that the stream contains the current layers. The
            // bytes are copied out, as the stream ends with this function.
            f.SaveTemplate();
            TMemoryStream stream;
            EXPECT_TRUE(f.ProjectEditor()->SaveProjectToStream(&stream));
            return QByteArray(stream.Memory(), qsizetype(stream.Size()));
        };
        const QByteArray stored = saved();
        const int32_t records = f.History()->Count();
        // The user's click or choice.
        if (box != nullptr) {
            // The mask's file name is entered before the tick, since the tick applies the mask at
            // once.
            if (box == FindNamed<TsCheckBox>(f, "CheckBoxClipartMask"))
                FindNamed<TEdit>(f, "EditClipartMask")->SetText(mask);
            // Changing a check box in code triggers its click handler by itself, while a list
            // needs the explicit call below.
            box->SetChecked(!box->Checked());
        } else {
            // Item 1 turns into 0 and anything else into 1, so the choice differs from the current
            // one whatever the list started with.
            list->SetItemIndex(list->ItemIndex() == 1 ? 0 : 1);
            list->OnChange(list);
        }
        EXPECT_NE(c.Held(f, *active()), held);
        EXPECT_EQ(c.Held(f, *active()), shown());
        // The directions are written with an animation only; the boxes always.
        if (box != nullptr) {
            EXPECT_NE(saved(), stored);
        }
        // Exactly one step, although the project was also saved in between for the check boxes:
        // saving must not add to the history.
        EXPECT_EQ(f.History()->Count(), records + 1);
        // The page filled again from the layer shows the change.
        f.LayerOptions().LayerToClipartPanel();
        // Filling the page must read the new value from the layer and not reset the control to a
        // default.
        EXPECT_EQ(shown(), c.Held(f, *active()));
        f.SpeedButtonUndoClick();
        // The layer is taken from the page and opened again after Undo, so the controls are filled
        // from the restored one.
        Open(f, dynamic_cast<TVyqLayer *>(PreviewPage(f)->Layers()->Items(0)));
        ASSERT_NE(active(), nullptr);
        EXPECT_EQ(c.Held(f, *active()), held);
        EXPECT_EQ(shown(), held);
    }
}
