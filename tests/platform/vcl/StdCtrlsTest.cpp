/*
 * Exercises the standard edit, memo, combo, list, button and label controls through both of their
 * faces: the VCL-style properties and events, and the Qt widget that Widget() returns. A test
 * usually changes one side and checks the other, counting events to tell changes made by the
 * program from those made by the user. Input is sent straight to widgets, after waiting for focus
 * where the control needs it. Modal tests queue their input on a timer before calling ShowModal,
 * because that call does not return until the form closes.
 */
#include "platform/vcl/StdCtrls.h"

#include "StdControlsSupport.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/common/MainThreadWait.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace stdtest;

TEST(StdEdit, TextTypedOrSetFiresOnChangeAndNumbersOnlyDropsLetters)
{
    TShownForm f;
    auto *edit = f.Add<TEdit>(10, 10, 100, 24);
    int changes = 0;
    edit->OnChange = [&](TObject *S) {
        EXPECT_EQ(S, edit);
        ++changes;
    };
    edit->SetText(QStringLiteral("ab"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(static_cast<QLineEdit *>(edit->Widget())->text(), QStringLiteral("ab"));

    edit->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return edit->Focused(); }, 3000));
    // The caret is put after "ab" so that the typed character is appended.
    edit->SetSelStart(2);
    Key(edit->Widget(), Qt::Key_C, QStringLiteral("c"));
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
    EXPECT_EQ(changes, 2);

    // The x is dropped and the 7 accepted, giving "abc7", and Backspace takes the 7 away again.
    // Had the x been let in, "abcx" would be left. The test also shows that Backspace, which
    // arrives with a text of its own, is not filtered as a non-digit.
    edit->SetNumbersOnly(true);
    Key(edit->Widget(), Qt::Key_X, QStringLiteral("x"));
    Key(edit->Widget(), Qt::Key_7, QStringLiteral("7"));
    Key(edit->Widget(), Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));

    // OnKeyPress may swallow a character before the edit sees it.
    edit->SetNumbersOnly(false);
    // The handler receives the character by reference; setting it to the null character drops the
    // key.
    edit->OnKeyPress = [](TObject *, QChar &K) {
        if (K == u'q')
            K = QChar();
    };
    Key(edit->Widget(), Qt::Key_Q, QStringLiteral("q"));
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));

    edit->SelectAll();
    EXPECT_EQ(edit->SelLength(), 3);
    EXPECT_EQ(edit->SelText(), QStringLiteral("abc"));
}

TEST(StdEdit, TextPropertiesAreReachedByName)
{
    TEdit edit(nullptr);
    // Property names are matched without regard to case, and a name the control does not have
    // returns false instead of throwing.
    EXPECT_TRUE(edit.SetPropertyText(QStringLiteral("texthint"), QStringLiteral("Search")));
    EXPECT_TRUE(edit.SetPropertyText(QStringLiteral("Text"), QStringLiteral("abc")));
    EXPECT_FALSE(edit.SetPropertyText(QStringLiteral("Items"), QStringLiteral("x")));
    EXPECT_EQ(static_cast<QLineEdit *>(edit.Widget())->placeholderText(), QStringLiteral("Search"));
    QString value;
    ASSERT_TRUE(edit.GetPropertyText(QStringLiteral("TextHint"), value));
    EXPECT_EQ(value, QStringLiteral("Search"));
    EXPECT_EQ(edit.Text(), QStringLiteral("abc"));
}

TEST(StdMemo, LinesEditTheTextAndTheTextJoinsLinesWithCrLf)
{
    TMemo memo(nullptr);
    int changes = 0;
    memo.OnChange = [&](TObject *) { ++changes; };
    EXPECT_EQ(memo.Lines().Count(), 0);
    memo.Lines().Add(QStringLiteral("one"));
    memo.Lines().Add(QStringLiteral("two"));
    // Text puts CR LF between lines only, while Lines().Text() further down also ends the last
    // line with one. The Qt widget keeps a bare line feed, so the control converts in both
    // directions.
    EXPECT_EQ(memo.Text(), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(static_cast<QPlainTextEdit *>(memo.Widget())->toPlainText(), QStringLiteral("one\ntwo"));
    // The lines go from one, two to one, mid, two, then first, mid, two, and deleting index 2
    // leaves first, mid.
    memo.Lines().Insert(1, QStringLiteral("mid"));
    memo.Lines().SetStrings(0, QStringLiteral("first"));
    memo.Lines().Delete(2);
    EXPECT_EQ(memo.Lines().Text(), QStringLiteral("first\r\nmid\r\n"));
    // Two Adds, the Insert, the SetStrings and the Delete each fire OnChange exactly once.
    EXPECT_EQ(changes, 5);
    // Two lines are left, so index 2 is the first one past the end.
    EXPECT_THROW(memo.Lines().Get(2), EListError);
    EXPECT_THROW(memo.Lines().Delete(-1), EListError);

    // A trailing line break adds no empty line.
    memo.SetText(QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(memo.Lines().Count(), 2);
    memo.Lines().Clear();
    EXPECT_EQ(memo.Text(), QString());

    // Typing in the widget reaches Text.
    static_cast<QPlainTextEdit *>(memo.Widget())->setPlainText(QStringLiteral("x\ny"));
    EXPECT_EQ(memo.Text(), QStringLiteral("x\r\ny"));
    EXPECT_TRUE(memo.SetPropertyText(QStringLiteral("Lines"), QStringLiteral("p\r\nq")));
    // Assigning the Lines property by name replaces the whole text, so index 1 is the second of
    // the two new lines.
    EXPECT_EQ(memo.Lines()[1], QStringLiteral("q"));
}

TEST(StdComboBox, ItemsKeepNothingPickedAndOnlyTheUserFiresOnChange)
{
    TShownForm f;
    auto *combo = f.Add<TComboBox>(10, 10, 120, 24);
    combo->SetStyle(csDropDownList);
    int changes = 0, selects = 0;
    combo->OnChange = [&](TObject *) { ++changes; };
    combo->OnSelect = [&](TObject *) { ++selects; };
    combo->Items().Add(QStringLiteral("Red"));
    combo->Items().AddObject(QStringLiteral("Green"), combo);
    combo->Items().Add(QStringLiteral("Blue"));
    // A QComboBox makes the first item added to an empty box current by itself; this control has
    // to stay at -1 until something is picked.
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Items().Objects(1), combo);

    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), QStringLiteral("Green"));
    EXPECT_EQ(changes, 0);
    // Setting the text of a drop-down list picks the item with that text, here index 2.
    combo->SetText(QStringLiteral("Blue"));
    EXPECT_EQ(combo->ItemIndex(), 2);
    // With three items, index 7 is out of range and clears the choice instead of throwing.
    combo->SetItemIndex(7);
    EXPECT_EQ(combo->ItemIndex(), -1);

    combo->SetItemIndex(0);
    combo->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return combo->Focused(); }, 3000));
    Key(combo->Widget(), Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), QStringLiteral("Green"));
    // The counters are never reset, so a count of one also proves that none of the earlier
    // SetItemIndex and SetText calls fired an event.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selects, 1);
}

TEST(StdComboBox, EditableBoxReportsTypingAndEachKeyOnce)
{
    TShownForm f;
    auto *combo = f.Add<TComboBox>(10, 10, 120, 24);
    combo->Items().Add(QStringLiteral("alpha"));
    int changes = 0;
    std::vector<QChar> pressed;
    combo->OnChange = [&](TObject *) { ++changes; };
    combo->OnKeyPress = [&](TObject *, QChar &K) {
        pressed.push_back(K);
        if (K == u'!')
            K = QChar();
    };
    combo->SetFocus();
    // No style is set, so the box is editable by default; lineEdit() would be null otherwise.
    // Keyboard focus rests on this inner line edit, which is why the wait and the keys go there
    // and not to the combo.
    QLineEdit *line = static_cast<QComboBox *>(combo->Widget())->lineEdit();
    ASSERT_TRUE(PumpUntil([&] { return line->hasFocus(); }, 3000));
    Key(line, Qt::Key_Z, QStringLiteral("z"));
    Key(line, Qt::Key_Exclam, QStringLiteral("!"));
    Key(line, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(combo->Text(), QStringLiteral("z"));
    // Only the z alters the text: the exclamation mark is swallowed by the handler and Return
    // inserts nothing.
    EXPECT_EQ(changes, 1);
    // Qt hands a key that the line edit ignores on to its parent, the combo, so a key could be
    // seen twice. The exact list shows that each one is reported once, including the swallowed
    // one.
    EXPECT_EQ(pressed, (std::vector<QChar>{u'z', u'!', u'\r'}));
    // The typed text equals no item, so no index is picked.
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST(StdComboBox, OwnerDrawnBoxDrawsThePickedItemThroughOnDrawItem)
{
    TShownForm f;
    auto *combo = f.Add<TComboBox>(10, 10, 120, 30);
    combo->SetStyle(csOwnerDrawFixed);
    combo->Items().Add(QStringLiteral("a"));
    combo->Items().Add(QStringLiteral("b"));
    combo->SetItemIndex(1);
    std::vector<int> drawn;
    bool edit = false;
    // The handler notes which item it is asked for and whether the state marks the closed box's
    // own field as opposed to a row of the list.
    combo->OnDrawItem = [&](TWinControl *C, int32_t Index, const TRect &R, TOwnerDrawState State) {
        EXPECT_EQ(C, combo);
        drawn.push_back(Index);
        edit = State.Contains(odComboBoxEdit);
        combo->Canvas()->Brush().Color = clRed;
        combo->Canvas()->FillRect(R);
    };
    // No events are run between setting the handler and this grab, so the single recorded draw
    // comes from the grab itself: item 1 alone, not the whole list.
    const QImage image = Grab(combo->Widget());
    ASSERT_EQ(drawn, std::vector<int>{1});
    EXPECT_TRUE(edit);
    EXPECT_EQ(QColor(image.pixel(30, 15)), QColor(Qt::red));
}

TEST(StdListBox, SelectionFollowsItemIndexAndMultiSelect)
{
    TListBox list(nullptr);
    for (const char *s : {"a", "b", "c", "d"})
        list.Items().Add(QString::fromLatin1(s));
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(2);
    EXPECT_TRUE(list.Selected(2));
    EXPECT_EQ(list.SelCount(), 1);
    // Index -1 removes the selection as well as the current item.
    list.SetItemIndex(-1);
    EXPECT_EQ(list.SelCount(), 0);

    list.SetMultiSelect(true);
    list.SetSelected(0, true);
    list.SetSelected(3, true);
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_FALSE(list.Selected(1));
    // Four items have indexes 0 to 3, so 4 throws; a bad index is not simply reported as
    // unselected.
    EXPECT_THROW(list.Selected(4), EListError);
    list.Items().Delete(0);
    EXPECT_EQ(list.Items().Text(), QStringLiteral("b\r\nc\r\nd\r\n"));
    // Assigning by name replaces the three remaining items, leaving two.
    EXPECT_TRUE(list.SetPropertyText(QStringLiteral("Items"), QStringLiteral("x\r\ny")));
    EXPECT_EQ(list.Count(), 2);
}

// A list style, the heights its handler would report, a point to probe, and the expected row and
// bounds. Bottom1 is exclusive: a row from 10 to 40 is 30 high.
struct TListHeightCase {
    TListBoxStyle Style;
    std::vector<int32_t> Heights; // measured per item (variable style only)
    int32_t Y;                    // client point probed
    int32_t Expected;             // ItemAtPos with Existing
    int32_t Top1, Bottom1;        // ItemRect(1)
};

class TListHeightTest : public ::testing::TestWithParam<TListHeightCase>
{
};

TEST_P(TListHeightTest, OwnerDrawnRowsHaveTheirHeightsAndHitTests)
{
    const TListHeightCase &c = GetParam();
    TShownForm f;
    auto *list = f.Add<TListBox>(0, 0, 120, 150);
    list->SetStyle(c.Style);
    list->SetItemHeight(20);
    // The handler is set before any item is added, so that it can be asked about every row. It
    // indexes Heights directly, so each case needs one height for each of the three rows.
    list->OnMeasureItem = [&](TWinControl *, int32_t Index, int32_t &H) { H = c.Heights[Index]; };
    for (int i = 0; i < 3; ++i)
        list->Items().Add(QString::number(i));
    // Pending events are run so that the rows are laid out before positions are asked for.
    QApplication::processEvents();
    EXPECT_EQ(list->ItemAtPos(TPoint{5, c.Y}, true), c.Expected);
    const TRect r = list->ItemRect(1);
    EXPECT_EQ(r.Top, c.Top1);
    EXPECT_EQ(r.Bottom, c.Bottom1);
    // In every case the rows end at 60, so 140 is in the empty area below them. With Existing that
    // gives -1; without it, the position after the last row, which equals the item count of 3.
    EXPECT_EQ(list->ItemAtPos(TPoint{5, 140}, true), -1);
    EXPECT_EQ(list->ItemAtPos(TPoint{5, 140}, false), 3);
}

// Fixed rows ignore the measured heights and are 20 high, so 45 falls in row 2 (40 to 60).
// Measured rows span 0 to 10, 10 to 40 and 40 to 60, so 35 hits row 1 and 45 hits row 2.
INSTANTIATE_TEST_SUITE_P(Styles, TListHeightTest,
                         ::testing::Values(TListHeightCase{lbOwnerDrawFixed, {10, 30, 20}, 45, 2, 20, 40},
                                           TListHeightCase{lbOwnerDrawVariable, {10, 30, 20}, 35, 1, 10, 40},
                                           TListHeightCase{
                                               lbOwnerDrawVariable, {10, 30, 20}, 45, 2, 10, 40}));

TEST(StdListBox, OwnerDrawingAndMouseEventsSeeTheClickedRow)
{
    TShownForm f;
    auto *list = f.Add<TListBox>(0, 0, 120, 100);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    for (int i = 0; i < 3; ++i)
        list->Items().Add(QString::number(i));
    std::vector<std::pair<int, bool>> drawn;
    list->OnDrawItem = [&](TWinControl *, int32_t Index, const TRect &R, TOwnerDrawState State) {
        drawn.emplace_back(Index, State.Contains(odSelected));
        list->Canvas()->Brush().Color = Index == 1 ? clBlue : clLime;
        list->Canvas()->FillRect(R);
    };
    std::vector<std::string> log;
    // The log records the row under the pointer and the current row at the moment of the press, so
    // the order of selection and event can be read from it.
    list->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        log.push_back("down" + std::to_string(list->ItemAtPos(TPoint{X, Y}, true)) + "/" +
                      std::to_string(list->ItemIndex()));
    };
    list->OnClick = [&](TObject *) { log.push_back("click" + std::to_string(list->ItemIndex())); };
    // A QListWidget receives its mouse events on the viewport, and the viewport's coordinates are
    // the ones rows are measured in.
    QWidget *viewport = static_cast<QListWidget *>(list->Widget())->viewport();
    Click(viewport, 10, 30);
    // With rows 20 high, y = 30 is in row 1. The selection has already moved there when
    // OnMouseDown runs, and OnClick follows once.
    EXPECT_EQ(log, (std::vector<std::string>{"down1/1", "click1"}));

    const QImage image = Grab(viewport);
    EXPECT_EQ(QColor(image.pixel(10, 30)), QColor(Qt::blue));
    // clLime is full green, which is what Qt calls green; clGreen would be a darker shade.
    EXPECT_EQ(QColor(image.pixel(10, 50)), QColor(Qt::green));
    // Rows may be painted more than once, before and after the click, so the test looks for an
    // entry instead of comparing the whole list.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::make_pair(1, true)), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::make_pair(0, false)), drawn.end());
}

TEST(StdListBox, InvalidateDrawsTheRowsAgain)
{
    TShownForm f;
    auto *list = f.Add<TListBox>(0, 0, 120, 100);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    list->Items().Add(QStringLiteral("a"));
    int32_t draws = 0;
    list->OnDrawItem = [&](TWinControl *, int32_t, const TRect &R, TOwnerDrawState) {
        ++draws;
        list->Canvas()->FillRect(R);
    };
    // The row has to be painted once first, so that a draw counted after the reset is a repeat.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return draws > 0; }, 5000));
    // Rows drawn from the caller's data change only on Invalidate: it must reach the rows.
    draws = 0;
    list->Invalidate();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return draws > 0; }, 5000));
}

TEST(StdButtons, CheckBoxAndRadioFireOnClickWhenSetAndRadiosStayInTheirParent)
{
    // r1 and r2 share a parent while r3 has another, so checking r3 must leave r1 alone and
    // checking r2 must clear r1 only.
    TWinControl groupA(nullptr), groupB(nullptr);
    auto *r1 = new TRadioButton(&groupA);
    auto *r2 = new TRadioButton(&groupA);
    auto *r3 = new TRadioButton(&groupB);
    r1->SetParent(&groupA);
    r2->SetParent(&groupA);
    r3->SetParent(&groupB);
    std::vector<TObject *> clicks;
    for (TRadioButton *r : {r1, r2, r3})
        r->OnClick = [&](TObject *S) { clicks.push_back(S); };
    r1->SetChecked(true);
    r3->SetChecked(true);
    r2->SetChecked(true);
    EXPECT_FALSE(r1->Checked());
    EXPECT_TRUE(r2->Checked());
    EXPECT_TRUE(r3->Checked());
    // Each radio reports being checked, in the order it happened. The silent clearing of r1 when
    // r2 is checked adds no entry.
    EXPECT_EQ(clicks, (std::vector<TObject *>{r1, r3, r2}));
    // A user's click on a checked radio leaves it checked; the program may still clear it.
    static_cast<QAbstractButton *>(r2->Widget())->click();
    EXPECT_TRUE(r2->Checked());
    r2->SetChecked(false);
    EXPECT_FALSE(r2->Checked());

    TCheckBox box(nullptr);
    int boxClicks = 0;
    box.OnClick = [&](TObject *) { ++boxClicks; };
    box.SetChecked(true);
    // Setting the value it already has fires nothing, so the two clicks counted below are the
    // first SetChecked and the user's click that clears the box.
    box.SetChecked(true);
    static_cast<QAbstractButton *>(box.Widget())->click();
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(boxClicks, 2);
    box.SetState(cbGrayed);
    EXPECT_EQ(box.State(), cbGrayed);
    // Grayed is a third state and does not count as checked.
    EXPECT_FALSE(box.Checked());
}

namespace
{

// The darkest grey level of a control's drawn pixels: its text on a light face.
int DarkestLevel(TControl *C)
{
    const QImage img = C->Widget()->grab().toImage();
    // Starting from white means that an image without pixels yields 255, the lightest level.
    int darkest = 255;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            darkest = std::min(darkest, qGray(img.pixel(x, y)));
    return darkest;
}

} // namespace

// A disabled control shows it, whatever colour its font was given: its text is drawn greyed.
TEST(StdButtons, DisabledControlsDrawTheirTextGreyedWhateverTheirFontColour)
{
    TShownForm f;
    auto *button = f.Add<TButton>(10, 10, 100, 28);
    button->SetCaption(QStringLiteral("Next"));
    auto *label = f.Add<TLabel>(10, 50, 100, 20);
    label->SetCaption(QStringLiteral("Total"));
    for (TControl *c : std::initializer_list<TControl *>{button, label}) {
        // The font is changed on a copy and handed back with SetFont. Its colour is explicitly
        // black, so a disabled control has to override it to look grey.
        TFont font = c->Font();
        font.Color = clBlack;
        c->SetFont(font);
        SCOPED_TRACE(c->Caption().toStdString());
        const int enabled = DarkestLevel(c);
        c->SetEnabled(false);
        const int disabled = DarkestLevel(c);
        // The first limit makes sure that dark text was really drawn; without it a blank control
        // could not be told from a greyed one. The second asks for a clear difference: with
        // enabled text at 0, disabled text must be lighter than 40.
        EXPECT_LT(enabled, 60);
        EXPECT_GT(disabled, enabled + 40);
        c->SetEnabled(true);
        // Enabling again must bring back the same level, so greying must not have overwritten the
        // font's own colour.
        EXPECT_EQ(DarkestLevel(c), enabled);
    }
}

TEST(StdButtons, ButtonClickSetsTheFormsModalResult)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto *ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetModalResult(mrOk);
    ok->SetCaption(QStringLiteral("OK"));
    int clicks = 0;
    ok->OnClick = [&](TObject *) { ++clicks; };
    // The click is queued before ShowModal because that call blocks; the timer fires inside its
    // event loop, and the button's modal result then ends it.
    QTimer::singleShot(50, [&] { static_cast<QAbstractButton *>(ok->Widget())->click(); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(static_cast<QAbstractButton *>(ok->Widget())->text(), QStringLiteral("OK"));
}

// Escape in a field presses the form's Cancel button when one is offered; otherwise it stays a key.
TEST(StdButtons, EscapePressesTheShownEnabledCancelButton)
{
    // The conditions of one attempt and the number of presses expected from it. KeyDownTakes makes
    // the field's OnKeyDown consume the key.
    struct TCase {
        const char *Name;
        bool Cancel, Visible, Enabled, KeyDownTakes;
        int Clicks;
    };
    // Each later row changes exactly one condition of the first, so a failing row points at the
    // condition that was not honoured.
    const TCase cases[] = {
        {"a cancel button", true, true, true, false, 1},
        {"no button marked cancel", false, true, true, false, 0},
        {"a hidden cancel button", true, false, true, false, 0},
        {"a disabled cancel button", true, true, false, false, 0},
        {"the field's own handler takes Escape", true, true, true, true, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TShownForm f;
        auto *panel = f.Add<TPanel>(0, 0, 300, 200);
        auto *edit = new TEdit(&f.Form);
        edit->SetParent(panel);
        edit->SetBounds(10, 10, 100, 24);
        auto *button = new TButton(&f.Form);
        // The button sits in a panel, not directly on the form, so the search for a Cancel button
        // has to reach nested controls.
        button->SetParent(panel);
        button->SetBounds(10, 50, 80, 28);
        button->SetCancel(c.Cancel);
        button->SetVisible(c.Visible);
        button->SetEnabled(c.Enabled);
        int clicks = 0;
        button->OnClick = [&](TObject *) { ++clicks; };
        edit->OnKeyDown = [&](TObject *, uint16_t &K, TShiftState) {
            if (c.KeyDownTakes && K == VK_ESCAPE)
                K = 0;
        };
        edit->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return edit->Focused(); }, 3000));
        Key(edit->Widget(), Qt::Key_Escape, QStringLiteral("\x1b"));
        EXPECT_EQ(clicks, c.Clicks);
    }
}

// Escape in a modal window is Cancel: its Cancel button when it has one, else the window closes
// with mrCancel; a control that takes Escape itself keeps it.
TEST(StdButtons, EscapeCancelsAModalWindow)
{
    // What the dialog contains and the result ShowModal must return. mrYes stands for a dialog
    // that Escape did not close, since only the test itself sets that value.
    struct TCase {
        const char *Name;
        bool Field, CancelButton, FieldTakes;
        TModalResult Result;
    };
    const TCase cases[] = {
        {"nothing focused", false, false, false, mrCancel},
        {"a field focused, no cancel button", true, false, false, mrCancel},
        {"a cancel button with its own result", true, true, false, mrAbort},
        {"the field's own handler takes Escape", true, false, true, mrYes},
    };
    TShownForm owner;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TForm dialog(&owner.Form);
        dialog.SetBounds(0, 0, 240, 120);
        TEdit *edit = nullptr;
        if (c.Field) {
            edit = new TEdit(&dialog);
            edit->SetParent(&dialog);
            edit->SetBounds(10, 10, 100, 24);
            edit->OnKeyDown = [&](TObject *, uint16_t &K, TShiftState) {
                if (c.FieldTakes && K == VK_ESCAPE)
                    K = 0;
            };
        }
        if (c.CancelButton) {
            auto *button = new TButton(&dialog);
            button->SetParent(&dialog);
            button->SetBounds(10, 50, 80, 28);
            button->SetCancel(true);
            // mrAbort differs from the window's own mrCancel, so the result tells whether the
            // button or the window answered the key.
            button->SetModalResult(mrAbort);
        }
        bool stillOpen = false;
        // ShowModal blocks, so the key is sent from a timer that fires once its event loop is
        // running.
        QTimer::singleShot(0, [&] {
            if (edit) {
                edit->SetFocus();
                PumpUntil([&] { return edit->Focused(); }, 3000);
            }
            // Where the window system delivers a key: the focused widget, else the window.
            QWidget *target = QApplication::focusWidget();
            // The focused widget may be missing or belong to the owner form; in both cases the
            // dialog's own widget gets the key.
            Key(target && target->window() == dialog.Widget() ? target : dialog.Widget(), Qt::Key_Escape,
                QStringLiteral("\x1b"));
            // A window that takes Escape as Cancel closes within the wait; one that does not stays.
            const bool closing =
                PumpUntil([&] { return dialog.ModalResult() != mrNone; }, c.Result == mrYes ? 300 : 3000);
            stillOpen = !closing;
            if (!closing)
                dialog.SetModalResult(mrYes);
        });
        EXPECT_EQ(dialog.ShowModal(), c.Result);
        EXPECT_EQ(stillOpen, c.Result == mrYes);
    }
}

TEST(StdLabel, AutoSizeFollowsTheTextAndWordWrapKeepsTheWidth)
{
    TLabel label(nullptr);
    label.SetCaption(QStringLiteral("Short"));
    const int32_t shortWidth = label.Width();
    label.SetCaption(QStringLiteral("A much longer caption"));
    EXPECT_GT(label.Width(), shortWidth);
    const int32_t oneLine = label.Height();
    EXPECT_GT(oneLine, 0);

    // With word wrap, automatic sizing works on the height only: the width stays at the 40 it was
    // given and the text runs to more than twice the height of one line.
    label.SetWordWrap(true);
    label.SetWidth(40);
    label.SetCaption(QStringLiteral("A much longer caption that wraps"));
    EXPECT_EQ(label.Width(), 40);
    EXPECT_GT(label.Height(), 2 * oneLine);

    // Automatic sizing is switched off before the small bounds are set, so that the next caption
    // leaves them alone.
    label.SetAutoSize(false);
    label.SetBounds(0, 0, 10, 10);
    label.SetCaption(QStringLiteral("Other"));
    EXPECT_EQ(label.Width(), 10);
    EXPECT_TRUE(label.SetPropertyText(QStringLiteral("Caption"), QStringLiteral("Translated")));
    EXPECT_EQ(label.Caption(), QStringLiteral("Translated"));
}
