// The dialog after a text layer was added, in the real window: what it shows of the layer, what
// each choice stores in the layer's record, the duration limits, the text reaching the layer and
// the "do not show" box.
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/mainwindow/layers/AfterAddTextLayerForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QElapsedTimer>
#include <QImage>
#include <functional>
#include <optional>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TFormAnswer;

namespace
{

// Pumps the event loop until Done holds or ten seconds have passed. Timers only fire while events
// are processed, so a plain sleep would never see the dialog's pause end. Done is asked repeatedly
// and must therefore have no side effects.
template <class F> bool WaitForTextForm(F &&Done)
{
    // The monotonic clock keeps the limit independent of changes to the system time.
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Done is asked once more, so a condition that came true in the last event pass counts as
    // success and a timeout gives false.
    return Done();
}

// The name the usage event carries for an absent animation, in the built-in language. Comparisons
// with it hold only while no other language file is loaded.
const QString NoAnimation = QString::fromUtf16(u"Без анимации");

// A window with one added text layer on a track of the given length, its record as the add
// command leaves it.
class AfterAddTextLayerTest : public MainWindowTest
{
protected:
    // The base set-up comes first and Make creates the window that F() dereferences. The offer is
    // switched on last, because without it ShowAfterAddTextLayer would return without a dialog and
    // the work inside Show would not run.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.LoadEmptyTemplate();
        f.SetShowDlgAfterAddTextLayer(true);
    }
    TMainForm &F() { return *Form; }
    // Adds the layer through the button's own handler and keeps the layer, its track and the
    // track's first record in the fields. GoogleTest's fatal assertions need a function returning
    // void, which is why nothing is returned.
    void AddText(int64_t Length)
    {
        F().ButtonAddTextClick(nullptr);
        Layer = dynamic_cast<TVyqLayerText *>(F().LayerView()->GetActiveLayer());
        ASSERT_NE(Layer, nullptr);
        ASSERT_EQ(F().TimeLineControl()->Model()->LayersList()->Count(), 1);
        Track = F().TimeLineControl()->Model()->LayersList()->GetLayer(0);
        // The length is in milliseconds and counts from CutBegin, so 6000 gives the dialog a limit
        // of 6.0 seconds.
        Track->CutEnd = Track->CutBegin + Length;
        Rec = Track->GetVyqRecFromIndex(0);
        ASSERT_NE(Rec, nullptr);
    }
    // Runs the dialog: Act works in it while it shows, then it closes as its button closes it.
    QStringList Show(const std::function<void(TFormAfterAddTextLayer &)> &Act)
    {
        // The answer has to exist before the dialog is opened below, since that call blocks until
        // the dialog closes and the callback runs in the meantime.
        TFormAnswer<TFormAfterAddTextLayer> answer([&](TFormAfterAddTextLayer &D) {
            // Sets the modal result when the callback's scope ends, after Act has finished and
            // also if Act throws. Without a result the modal loop would keep running and the test
            // would hang.
            struct TClose {
                TFormAfterAddTextLayer &D;
                ~TClose() { D.SetModalResult(D.ButtonApply->ModalResult()); }
            } close{D};
            // Checked from within the callback, while the dialog is open; the first test checks
            // the opposite after closing.
            EXPECT_TRUE(F().IsAfterAddTextLayerVisible());
            Act(D);
        });
        const QStringList sent = F().ShowAfterAddTextLayer();
        // Zero when the dialog did not come up. A test reads it to tell that from a run in which
        // Act really worked in the dialog.
        Shown = answer.Shown;
        return sent;
    }
    TVyqLayerText *Layer = nullptr;
    TLayerTrack *Track = nullptr;
    TVyqRec *Rec = nullptr;
    int32_t Shown = 0;
};

// Picks an item as the user does: the list's change handler follows.
void Pick(TComboBox *List, int32_t Index)
{
    // The index is set first because the handler reads the choice from the list. The handler is
    // then called by hand, even when the index was already the chosen one.
    List->SetItemIndex(Index);
    List->OnChange(List);
}

// Types a value and leaves the field.
void Type(TsWzDecimalSpinEdit *Edit, const QString &Text)
{
    // The text alone may be out of range; leaving the field is what limits and stores it, as when
    // 20000 becomes 10.0 for a ten-second layer.
    Edit->SetText(Text);
    Edit->OnExit(Edit);
}

} // namespace

// Writes distinct values into the layer and its record, opens the dialog and expects each control
// to show its own value. The in and out values differ throughout, so a mix-up of the two sides
// would be noticed.
TEST_F(AfterAddTextLayerTest, FillsTheControlsFromTheLayerAndItsRecord)
{
    AddText(6000);
    Layer->Text()->SetText(QStringLiteral("Happy\r\nBirthday"));
    // A record holds its animation as a set, here with a single element; an empty set means no
    // animation.
    Rec->AnimationIn = {atMoveFromCorner};
    Rec->AnimationOut = {atMoveToCorner};
    Rec->AnimTimeIn = 1500;
    Rec->AnimTimeOut = 2000;
    Rec->TypeAnimationIn = tadBounceOut;
    Rec->TypeAnimationOut = tadCubicIn;
    Rec->CornerDirectionIn = scdRightTop;
    Rec->CornerDirectionOut = scdLeftBottom;
    Show([&](TFormAfterAddTextLayer &D) {
        EXPECT_EQ(D.MemoText->Text(), QStringLiteral("Happy\r\nBirthday"));
        // Items 13 and 10 are the places of the two corner animations in the lists, the same pairs
        // the choice tables below use in the other direction.
        EXPECT_EQ(D.ComboBoxTextAnimationIn->ItemIndex(), 13);
        EXPECT_EQ(D.ComboBoxTextAnimationOut->ItemIndex(), 10);
        // Milliseconds become seconds: 1500 shows as 1.5 and 2000 as 2.0.
        EXPECT_DOUBLE_EQ(D.DecimalSpinEditTextAnimTimeIn->Value(), 1.5);
        EXPECT_DOUBLE_EQ(D.DecimalSpinEditTextAnimTimeOut->Value(), 2.0);
        // Both maxima are the whole layer, 6000 ms or 6.0 seconds, although both animations are
        // set and share that time.
        EXPECT_DOUBLE_EQ(D.DecimalSpinEditTextAnimTimeIn->MaxValue(), 6.0);
        EXPECT_DOUBLE_EQ(D.DecimalSpinEditTextAnimTimeOut->MaxValue(), 6.0);
        // The motion and corner lists are indexed by the enumeration's value: tadBounceOut is item
        // 2, tadCubicIn item 4, scdRightTop item 2 and scdLeftBottom item 1.
        EXPECT_EQ(D.TextTypeInDirection->ItemIndex(), 2);
        EXPECT_EQ(D.TextTypeOutDirection->ItemIndex(), 4);
        EXPECT_EQ(D.TextStartCornerDirection->ItemIndex(), 2);
        EXPECT_EQ(D.TextMoveToCornerDirection->ItemIndex(), 1);
        // "From a corner": the start-corner list and the motion type, one under the other.
        EXPECT_TRUE(D.PanelTextRunLineDirection->Visible());
        EXPECT_TRUE(D.TextStartCornerDirection->Visible());
        // The draw directions and the start corners share one panel, so only the list that fits
        // the animation may be visible on it.
        EXPECT_FALSE(D.TextTypeDrawDirection->Visible());
        EXPECT_TRUE(D.PanelTextTypeInDirection->Visible());
        // The second panel starts exactly where the first one ends, so neither a gap nor an
        // overlap is accepted.
        EXPECT_EQ(D.PanelTextTypeInDirection->Top(),
                  D.PanelTextRunLineDirection->Top() + D.PanelTextRunLineDirection->Height());
        EXPECT_GT(D.PanelTextAnimationOut->Top(), D.PanelTextTypeInDirection->Top());
        // "Into a corner": the target-corner list in place of the erase directions.
        EXPECT_TRUE(D.PanelTextTypeEraseDirection->Visible());
        EXPECT_TRUE(D.TextMoveToCornerDirection->Visible());
        EXPECT_FALSE(D.TextTypeEraseDirection->Visible());
        EXPECT_TRUE(D.PanelTextTypeOutDirection->Visible());
        EXPECT_GT(D.PanelTextTypeOutDirection->Top(), D.PanelTextTypeEraseDirection->Top());
    });
    // Proves that the callback ran; otherwise the expectations inside it would have been skipped
    // without a failure.
    EXPECT_EQ(Shown, 1);
    // Filling stores nothing back.
    EXPECT_EQ(Rec->AnimationIn, TLayerAnimation{atMoveFromCorner});
    EXPECT_EQ(Rec->AnimationOut, TLayerAnimation{atMoveToCorner});
    EXPECT_EQ(Rec->AnimTimeIn, 1500);
    EXPECT_EQ(Rec->AnimTimeOut, 2000);
    EXPECT_EQ(Layer->Text()->Text(), QStringLiteral("Happy\r\nBirthday"));
    // After closing, both the visibility flag and the panel's pointer to the dialog must be
    // cleared, so that nothing reaches for a dialog that is gone.
    EXPECT_FALSE(F().IsAfterAddTextLayerVisible());
    EXPECT_EQ(F().LayerOptions().AfterAddTextLayerDialog(), nullptr);
}

// Walks through the appear list in one open dialog, so each choice also has to undo what the
// previous one showed or disabled.
TEST_F(AfterAddTextLayerTest, EachAppearChoiceStoresItsOneAnimationAndShowsItsLists)
{
    struct TCase {
        int32_t Item;
        // No value stands for item 0, which must store an empty set rather than a set with some
        // animation in it.
        std::optional<TLayerAnimationType> Type;
        const char *Direction; // the list shown for it, null for none
        // Whether the panel with the motion type is shown for the item.
        bool Motion;
    };
    // Items 9 to 11 share the draw directions, and 12 and 13 the start corners. Item 14 has
    // neither a direction nor a motion type, yet its duration can be edited.
    const TCase cases[] = {
        {0, std::nullopt, nullptr, false},
        {1, atArrival, nullptr, true},
        {2, atRollInRight, nullptr, true},
        {3, atRollInLeft, nullptr, true},
        {4, atRollInTop, nullptr, true},
        {5, atRollInBottom, nullptr, true},
        {6, atRunLineHoriz, "TextRunLineHorizDirection", false},
        {7, atRunLineVert, "TextRunLineVertDirection", false},
        {8, atZoomIn, nullptr, true},
        {9, atDrawByDirection, "TextTypeDrawDirection", true},
        {10, atStretchByDirection, "TextTypeDrawDirection", true},
        {11, atUnwrappingRoll, "TextTypeDrawDirection", true},
        {12, atRunLineDiag, "TextStartCornerDirection", false},
        {13, atMoveFromCorner, "TextStartCornerDirection", true},
        {14, atCharByCharIn, nullptr, false},
    };
    AddText(7000);
    Show([&](TFormAfterAddTextLayer &D) {
        for (const TCase &c : cases) {
            SCOPED_TRACE(c.Item);
            // A disappear animation is chosen before each appear choice.
            Pick(D.ComboBoxTextAnimationOut, 1);
            // With the disappear list at 1 beforehand, a moving line has to bring it back to 0
            // itself, and another item has to leave it alone. A leftover 0 from the previous case
            // could otherwise pass as a reset.
            Pick(D.ComboBoxTextAnimationIn, c.Item);
            EXPECT_EQ(Rec->AnimationIn, c.Type ? TLayerAnimation{*c.Type} : TLayerAnimation{});
            EXPECT_EQ(D.PanelTextRunLineDirection->Visible(), c.Direction != nullptr);
            // With no direction the whole panel is hidden, and the state of the lists on it is
            // left open.
            for (TComboBox *list : {D.TextRunLineHorizDirection, D.TextRunLineVertDirection,
                                    D.TextTypeDrawDirection, D.TextStartCornerDirection})
                if (c.Direction != nullptr) {
                    EXPECT_EQ(list->Visible(), list->Name() == QLatin1String(c.Direction))
                        << list->Name().toStdString();
                }
            EXPECT_EQ(D.PanelTextTypeInDirection->Visible(), c.Motion);
            // The two running lines and the diagonal one. They are the items that exclude a
            // disappear animation.
            const bool moving = c.Item == 6 || c.Item == 7 || c.Item == 12;
            // The appear time is locked for two reasons: item 0 has nothing to time, and a moving
            // line runs for the whole layer.
            EXPECT_EQ(D.DecimalSpinEditTextAnimTimeIn->Enabled(), c.Item != 0 && !moving);
            // The moving lines take the layer's whole time: no disappearing.
            EXPECT_EQ(D.ComboBoxTextAnimationOut->Enabled(), !moving);
            EXPECT_EQ(D.DecimalSpinEditTextAnimTimeOut->Enabled(), !moving);
            // For item 6 the list falls from 1 to 0 and the record's set is emptied; for item 8
            // both keep the departure chosen before.
            EXPECT_EQ(D.ComboBoxTextAnimationOut->ItemIndex(), moving ? 0 : 1);
            EXPECT_EQ(Rec->AnimationOut, moving ? TLayerAnimation{} : TLayerAnimation{atDeparture});
            EXPECT_EQ(D.PanelTextTypeOutDirection->Visible(), !moving);
        }
    });
}

// Covers the disappear list first, then the direction, corner and motion lists. Their stored
// values are checked after the dialog has closed, which also shows that closing does not overwrite
// them.
TEST_F(AfterAddTextLayerTest, DisappearChoicesAndListsStoreIntoTheRecord)
{
    struct TCase {
        int32_t Item;
        std::optional<TLayerAnimationType> Type;
        const char *Direction;
    };
    const TCase cases[] = {
        {0, std::nullopt, nullptr},
        {1, atDeparture, nullptr},
        {6, atZoomOut, nullptr},
        {7, atEraseByDirection, "TextTypeEraseDirection"},
        {9, atFoldingRoll, "TextTypeEraseDirection"},
        {10, atMoveToCorner, "TextMoveToCornerDirection"},
    };
    AddText(7000);
    Show([&](TFormAfterAddTextLayer &D) {
        for (const TCase &c : cases) {
            SCOPED_TRACE(c.Item);
            Pick(D.ComboBoxTextAnimationOut, c.Item);
            EXPECT_EQ(Rec->AnimationOut, c.Type ? TLayerAnimation{*c.Type} : TLayerAnimation{});
            // Item 0 locks the duration and hides the motion type, as there is no animation they
            // could apply to.
            EXPECT_EQ(D.DecimalSpinEditTextAnimTimeOut->Enabled(), c.Item != 0);
            EXPECT_EQ(D.PanelTextTypeEraseDirection->Visible(), c.Direction != nullptr);
            if (c.Direction != nullptr) {
                // The erase directions and the target corners take turns on one panel: item 7
                // shows the former and item 10 the latter.
                EXPECT_EQ(D.TextTypeEraseDirection->Visible(), c.Item != 10);
                EXPECT_EQ(D.TextMoveToCornerDirection->Visible(), c.Item == 10);
            }
            EXPECT_EQ(D.PanelTextTypeOutDirection->Visible(), c.Item != 0);
        }
        // The lists store their item index as the record field's value.
        Pick(D.TextRunLineHorizDirection, 0);
        Pick(D.TextRunLineVertDirection, 1);
        Pick(D.TextTypeDrawDirection, 4);
        // The last disappear choice was item 10, so this list is hidden by now. Its handler still
        // stores the value.
        Pick(D.TextTypeEraseDirection, 3);
        Pick(D.TextStartCornerDirection, 3);
        Pick(D.TextMoveToCornerDirection, 2);
        Pick(D.TextTypeInDirection, 6);
        Pick(D.TextTypeOutDirection, 5);
        // A choice leaves the update timer running, so the refresh comes after a pause and not
        // within the handler.
        EXPECT_TRUE(D.TimerVYQUpdate->Enabled());
    });
    // Index and enumeration value side by side: 0 is hLeftToRight, 1 is vBottomToTop, 4 is
    // tdFromCenter and 3 is tdBottomToTop.
    EXPECT_EQ(Rec->RunLineHorizDirection, hLeftToRight);
    EXPECT_EQ(Rec->RunLineVertDirection, vBottomToTop);
    EXPECT_EQ(Rec->TypeDirectionIn, tdFromCenter);
    EXPECT_EQ(Rec->TypeDirectionOut, tdBottomToTop);
    EXPECT_EQ(Rec->CornerDirectionIn, scdRightBottom);
    EXPECT_EQ(Rec->CornerDirectionOut, scdRightTop);
    EXPECT_EQ(Rec->TypeAnimationIn, tadCubicInOut);
    EXPECT_EQ(Rec->TypeAnimationOut, tadCubicOut);
}

// Edits the appear time in different ways and checks both the fields, in seconds, and the record,
// in milliseconds. The two times together must fit the layer only when a disappear animation is
// chosen.
TEST_F(AfterAddTextLayerTest, DurationsStayInsideTheLayerAndAreStoredInMilliseconds)
{
    struct TCase {
        const char *Name;
        int64_t Length;
        int32_t Out; // the disappear item
        std::function<void(TsWzDecimalSpinEdit *)> Edit;
        // OutTime is the expected disappear time, which the edit of the appear time may shorten.
        int64_t In, OutTime; // the stored times
        double Shown;        // the appear field afterwards
    };
    // In the first case 2500 of 3000 ms go to the appearance, so the disappearance drops from 1000
    // to 500. In the third 20000 seconds are cut to 10000 - 100 = 9900 ms, leaving the minimum of
    // 100. Without a disappear animation the full 10000 are allowed and the stored 1000 stays
    // untouched.
    const TCase cases[] = {
        {"an appear time that leaves too little shortens the disappear time", 3000, 1,
         [](TsWzDecimalSpinEdit *E) { Type(E, QStringLiteral("2.5")); }, 2500, 500, 2.5},
        {"no disappear animation: the layer's length", 10000, 0,
         [](TsWzDecimalSpinEdit *E) { Type(E, QStringLiteral("20000")); }, 10000, 1000, 10.0},
        {"with a disappear animation: its minimum stays free", 10000, 1,
         [](TsWzDecimalSpinEdit *E) { Type(E, QStringLiteral("20000")); }, 9900, 100, 9.9},
        {"up from below the minimum gives the minimum", 10000, 0,
         [](TsWzDecimalSpinEdit *E) {
             // The text is set without leaving the field, so the click starts from a value below
             // the minimum.
             E->SetText(QStringLiteral("0.05"));
             E->UpClick();
         },
         100, 1000, 0.1},
        {"up past the maximum stops at it", 10000, 0,
         [](TsWzDecimalSpinEdit *E) {
             E->SetText(QStringLiteral("9.8"));
             E->UpClick();
         },
         10000, 1000, 10.0},
        {"down below the minimum stops at it", 10000, 0,
         [](TsWzDecimalSpinEdit *E) {
             E->SetText(QStringLiteral("0.3"));
             E->DownClick();
         },
         100, 1000, 0.1},
        {"the Enter key stores the typed value", 10000, 1,
         [](TsWzDecimalSpinEdit *E) {
             E->SetText(QStringLiteral("4"));
             // The VCL key event takes the key by reference, hence a variable; 13 is the Enter
             // key.
             uint16_t key = 13;
             E->OnKeyDown(E, key, TShiftState());
         },
         4000, 1000, 4.0},
    };
    AddText(10000);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // One layer serves all cases, so its length is set anew for each before the dialog reads
        // it.
        Track->CutEnd = Track->CutBegin + c.Length;
        // The previous case stored its results in this same record. Without the reset its
        // shortened times, such as 100, would be the next case's starting point.
        Rec->AnimationIn = {};
        Rec->AnimationOut = {};
        Rec->AnimTimeIn = 1000;
        Rec->AnimTimeOut = 1000;
        Show([&](TFormAfterAddTextLayer &D) {
            // The appear animation is chosen first because its duration is locked without one, and
            // the disappear choice precedes the edit because it decides the upper limit.
            Pick(D.ComboBoxTextAnimationIn, 1);
            Pick(D.ComboBoxTextAnimationOut, c.Out);
            c.Edit(D.DecimalSpinEditTextAnimTimeIn);
            EXPECT_DOUBLE_EQ(D.DecimalSpinEditTextAnimTimeIn->Value(), c.Shown);
            // The disappear field is compared even when no such animation is chosen; it then still
            // shows the untouched 1.0.
            EXPECT_DOUBLE_EQ(D.DecimalSpinEditTextAnimTimeOut->Value(), double(c.OutTime) / 1000.0);
        });
        EXPECT_EQ(Rec->AnimTimeIn, c.In);
        EXPECT_EQ(Rec->AnimTimeOut, c.OutTime);
    }
}

// Follows a text from the dialog's memo to the layer in three ways: at once on a change, on
// closing before the pause ends, and on leaving the memo.
TEST_F(AfterAddTextLayerTest, TheTextReachesTheLayerAtOnceAndAgainWhenTheTimerFires)
{
    AddText(7000);
    // The outer spaces and the line break tell the layer, which keeps the text as typed, from the
    // track's title, which is trimmed. In the title the CR and the LF each become a space, which
    // gives the two spaces in the middle.
    const QString text = QStringLiteral(" Happy\r\nBirthday ");
    Show([&](TFormAfterAddTextLayer &D) {
        // Adding the layer may have marked the project already, so the mark is cleared to tie the
        // later one to the text.
        F().ProjectEditor()->SetModified(false);
        D.MemoText->SetText(text);
        // The copy into the text page's memo writes the layer at once; the title and the modified
        // mark follow with it, and the dialog's pause writes the panel again when it ends.
        EXPECT_EQ(Track->Title, QStringLiteral("Happy  Birthday"));
        EXPECT_TRUE(F().ProjectEditor()->Modified());
        EXPECT_EQ(FindNamed<TMemo>(F(), "MemoText")->Text(), text);
        EXPECT_EQ(Layer->Text()->Text(), text);
        EXPECT_TRUE(D.TimerVYQUpdate->Enabled());
        // Waits for the timer to switch itself off, which shows that it fires once and does not
        // keep repeating.
        EXPECT_TRUE(WaitForTextForm([&] { return !D.TimerVYQUpdate->Enabled(); }));
        EXPECT_EQ(Layer->Text()->Text(), text);
        // A memo holds at most 255 characters.
        D.MemoText->SetText(QString(300, QLatin1Char('x')));
        EXPECT_EQ(D.MemoText->Text().size(), 255);
    });
    // Closed before the pause ended: the last text is written all the same.
    EXPECT_EQ(Layer->Text()->Text(), QString(255, QLatin1Char('x')));

    // Leaving the memo writes at once.
    Show([&](TFormAfterAddTextLayer &D) {
        D.MemoText->SetText(QStringLiteral("Now"));
        D.MemoText->OnExit(D.MemoText);
        // Read while the dialog is still open, so the write cannot come from closing it.
        EXPECT_EQ(Layer->Text()->Text(), QStringLiteral("Now"));
    });
}

// Checks the list ShowAfterAddTextLayer returns, which is the style's file name, the appear name
// and the disappear name in this order, with and without a dialog.
TEST_F(AfterAddTextLayerTest, DoNotShowStopsLaterOffersAndTheUsageEventNamesStyleAndAnimations)
{
    AddText(7000);
    QImage thumb(8, 8, QImage::Format_ARGB32);
    thumb.fill(Qt::gray);
    // The style is taken from the browser's selected image, so an entry with a file name is added
    // and selected; the picture itself does not matter.
    const int32_t item = FindNamed<TImageEnMView>(F(), "BrowserAddText")->AppendImage(thumb);
    FindNamed<TImageEnMView>(F(), "BrowserAddText")
        ->SetImageFileName(item, QStringLiteral("/styles/Neon Sign.png"));
    FindNamed<TImageEnMView>(F(), "BrowserAddText")->SetSelectedImage(item);

    QStringList sent = Show([&](TFormAfterAddTextLayer &D) {
        Pick(D.ComboBoxTextAnimationIn, 2);
        Pick(D.ComboBoxTextAnimationOut, 3);
        D.CheckBoxNoShow->SetChecked(true);
    });
    EXPECT_EQ(Shown, 1);
    // The path is gone from the style's name, and the animations are given by their list texts in
    // the built-in language.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("Neon Sign.png"), QString::fromUtf16(u"Вылет справа"),
                                 QString::fromUtf16(u"Вылет влево")}));
    EXPECT_FALSE(F().ShowDlgAfterAddTextLayer());

    // The box ticked above keeps the dialog away, so Act is empty and the animations are reported
    // as none, whatever the previous dialog chose.
    sent = Show([](TFormAfterAddTextLayer &) {});
    EXPECT_EQ(Shown, 0);
    EXPECT_EQ(sent, (QStringList{QStringLiteral("Neon Sign.png"), NoAnimation, NoAnimation}));

    // No text layer active: no dialog, the event all the same.
    F().SetShowDlgAfterAddTextLayer(true);
    // The offer is on again, which leaves the missing active layer as the only reason for no
    // dialog.
    F().LayerView()->View()->UnSelectLayer(false);
    sent = Show([](TFormAfterAddTextLayer &) {});
    EXPECT_EQ(Shown, 0);
    EXPECT_EQ(sent, (QStringList{QStringLiteral("Neon Sign.png"), NoAnimation, NoAnimation}));
}

// Builds the dialog directly, without showing it, since its texts are already in place after
// construction.
TEST_F(AfterAddTextLayerTest, TakesItsTextsAndListItemsFromTheLanguageFile)
{
    // The language has to be loaded before the dialog is constructed, because the construction is
    // what reads the texts.
    LoadLanguageFile(LANG_ENGLISH);
    {
        // The inner scope destroys the dialog before the language is switched back.
        TFormAfterAddTextLayer d(F());
        EXPECT_EQ(d.Caption(), QStringLiteral("Titles"));
        EXPECT_EQ(d.LabelTextAnimationIn->Caption(), QStringLiteral("Text appears:"));
        // Item 6 is also the running line in the table of appear choices, so translated texts must
        // keep the order of the built-in ones.
        EXPECT_EQ(d.ComboBoxTextAnimationIn->Items().Strings(6), QStringLiteral("Running line"));
        EXPECT_EQ(d.ComboBoxTextAnimationOut->Items().Strings(10), QStringLiteral("Fly out to a corner"));
        EXPECT_EQ(d.TextTypeOutDirection->Items().Strings(6), QStringLiteral("Ease in and out"));
        // The lists keep their choice.
        EXPECT_EQ(d.TextRunLineHorizDirection->ItemIndex(), 1);
        EXPECT_EQ(d.TextRunLineHorizDirection->Items().Strings(1), QStringLiteral("Right to left"));
    }
    // The loaded texts outlive this test, and others compare with the built-in ones. The checks
    // above are non-fatal, so a failed one still lets this line run.
    LoadLanguageFile(LANG_CUSTOM); // no such file: built-in texts again
}
