/*
 * Exercises the control layer from layout and parenting to input, painting, messages, named
 * properties, the clipboard and threads. Layout tests work on bounds alone, while the input and
 * paint tests send events to the Qt widget behind a control or grab its image and compare pixels.
 * Tests that need keyboard focus show a form and pump events until the window is active and the
 * control focused. Handlers mostly append to a local log, so the checks cover the order of events
 * as well as their number.
 */
#include "platform/vcl/Controls.h"
#include "VclTestSupport.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PropertyTable.h"

#include "platform/rtl/Exceptions.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

// Coordinates are local to the control's widget. sendEvent delivers before it returns, so the
// handlers have already run when the caller checks its log.
void SendMouse(TControl *C, QEvent::Type Type, int X, int Y, Qt::MouseButton Button = Qt::LeftButton)
{
    const QPointF local(X, Y);
    const QPointF global = C->Widget()->mapToGlobal(local);
    // Qt reports the buttons held after the event, so a release of the sole button carries none.
    const Qt::MouseButtons buttons =
        Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Button);
    QMouseEvent e(Type, local, global, Button, buttons, Qt::NoModifier);
    QApplication::sendEvent(C->Widget(), &e);
}

void ClickAt(TControl *C, int X, int Y)
{
    SendMouse(C, QEvent::MouseButtonPress, X, Y);
    SendMouse(C, QEvent::MouseButtonRelease, X, Y);
}

// The RGB32 format drops alpha, which lets pixels be compared with opaque colours; the
// translucency test converts its own image instead.
QImage Grab(TControl *C)
{
    return C->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts its own destruction, to see who frees it.
class TCountedControl : public TWinControl
{
public:
    TCountedControl(TComponent *AOwner, int *Destroyed) : TWinControl(AOwner), FDestroyed(Destroyed) {}
    ~TCountedControl() override { ++*FDestroyed; }

private:
    // Points to the test's counter, which must outlive the control because the destructor writes
    // to it.
    int *FDestroyed;
};

} // namespace

// ---- layout

struct TAlignChild {
    TAlign Align;
    TRect Start; // bounds before aligning
    TRect Expected;
    bool Visible = true;
    int Margin = -1; // AlignWithMargins with this margin on every side when >= 0
};

// One layout to run: Children are added in list order, and Name becomes the test's suffix, so it
// must be unique and made of letters and digits.
struct TAlignCase {
    const char *Name;
    std::vector<TAlignChild> Children;
};

// GoogleTest finds this function by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TAlignCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class TAlignTest : public ::testing::TestWithParam<TAlignCase>
{
};

TEST_P(TAlignTest, ChildrenTakeTheirSidesInVclOrder)
{
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 400, 300);
    std::vector<TControl *> kids;
    // Alignment is held back until all children are in place. Otherwise the first child would be
    // moved on being added, and the later ones would be ordered against its changed bounds rather
    // than its Start.
    parent.DisableAlign();
    for (const TAlignChild &c : GetParam().Children) {
        auto *k = new TWinControl(&parent);
        k->SetBoundsRect(c.Start);
        k->SetVisible(c.Visible);
        // A margin of 0 still turns AlignWithMargins on; a negative one leaves it off.
        if (c.Margin >= 0) {
            k->SetAlignWithMargins(true);
            k->Margins().SetBounds(c.Margin, c.Margin, c.Margin, c.Margin);
        }
        k->SetAlign(c.Align);
        k->SetParent(&parent);
        kids.push_back(k);
    }
    // This one pass lays out all children together, so each Expected describes the finished
    // layout.
    parent.EnableAlign();
    for (size_t i = 0; i < kids.size(); ++i) {
        const TRect r = kids[i]->BoundsRect();
        const TRect e = GetParam().Children[i].Expected;
        EXPECT_EQ(r, e) << "child " << i << ": got " << r.Left << "," << r.Top << "," << r.Width() << "x"
                        << r.Height();
    }
}

// In TopBottomClient the client child starts at 50 and gets 300 - 50 - 30 = 220 in height. In
// Margins the top child is 400 - 2 * 5 = 390 wide and uses 5 + 40 + 5 = 50 rows, so the client
// child begins at 50 + 2 = 52 and is 250 - 2 * 2 = 246 high. In BottomsNearestEdgeFirst the child
// reaching down to 290 is placed at 270 before the one reaching 220 goes to 250.
INSTANTIATE_TEST_SUITE_P(
    Layout, TAlignTest,
    ::testing::Values(TAlignCase{"TopBottomClient",
                                 {{alTop, Bounds(7, 7, 10, 50), Bounds(0, 0, 400, 50)},
                                  {alBottom, Bounds(0, 0, 10, 30), Bounds(0, 270, 400, 30)},
                                  {alClient, Bounds(0, 0, 10, 10), Bounds(0, 50, 400, 220)}}},
                      // Top and bottom come first, so left and right get the height between them.
                      TAlignCase{"LeftRightInsideTop",
                                 {{alLeft, Bounds(0, 0, 60, 10), Bounds(0, 40, 60, 260)},
                                  {alRight, Bounds(0, 0, 80, 10), Bounds(320, 40, 80, 260)},
                                  {alTop, Bounds(0, 0, 10, 40), Bounds(0, 0, 400, 40)},
                                  {alClient, Bounds(0, 0, 10, 10), Bounds(60, 40, 260, 260)}}},
                      // Two on one side stack by their current position, not by list order.
                      TAlignCase{"TopsByPosition",
                                 {{alTop, Bounds(0, 100, 10, 20), Bounds(0, 30, 400, 20)},
                                  {alTop, Bounds(0, 5, 10, 30), Bounds(0, 0, 400, 30)}}},
                      TAlignCase{"BottomsNearestEdgeFirst",
                                 {{alBottom, Bounds(0, 200, 10, 20), Bounds(0, 250, 400, 20)},
                                  {alBottom, Bounds(0, 260, 10, 30), Bounds(0, 270, 400, 30)}}},
                      TAlignCase{"HiddenTakesNoSpace",
                                 {{alTop, Bounds(0, 0, 10, 50), Bounds(0, 0, 10, 50), false},
                                  {alClient, Bounds(0, 0, 10, 10), Bounds(0, 0, 400, 300)}}},
                      TAlignCase{"Margins",
                                 {{alTop, Bounds(0, 0, 10, 40), Bounds(5, 5, 390, 40), true, 5},
                                  {alClient, Bounds(0, 0, 10, 10), Bounds(2, 52, 396, 246), true, 2}}},
                      TAlignCase{"UnalignedStays",
                                 {{alNone, Bounds(13, 17, 21, 25), Bounds(13, 17, 21, 25)}}}),
    [](const ::testing::TestParamInfo<TAlignCase> &I) { return std::string(I.param.Name); });

// Expected holds the child's bounds after the parent has grown by 100 in both directions.
struct TAnchorCase {
    const char *Name;
    TAnchors Anchors;
    TRect Expected; // child first at (10, 10, 100x50) in 400x300, parent then 500x400
};

void PrintTo(const TAnchorCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class TAnchorTest : public ::testing::TestWithParam<TAnchorCase>
{
};

TEST_P(TAnchorTest, ParentResizeMovesOrStretchesChild)
{
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 400, 300);
    auto *child = new TWinControl(&parent);
    child->SetParent(&parent);
    child->SetBounds(10, 10, 100, 50);
    // The anchors are set while the parent is 400x300, so a right anchor keeps the distance 400 -
    // 110 = 290 from the child's right edge.
    child->SetAnchors(GetParam().Anchors);
    parent.SetBounds(0, 0, 500, 400);
    EXPECT_EQ(child->BoundsRect(), GetParam().Expected);
    // Back to the first size: the child is where it started, even after passing through a size
    // smaller than the child.
    parent.SetBounds(0, 0, 50, 20);
    // At a parent width of 50 a child anchored left and right would be 50 - 10 - 290 = -250 wide.
    // Returning to 100 therefore needs the original distances, not ones measured again from the
    // squeezed child.
    parent.SetBounds(0, 0, 400, 300);
    EXPECT_EQ(child->BoundsRect(), Bounds(10, 10, 100, 50));
}

// A right anchor without a left one shifts the child by the 100 gained, 10 to 110; both together
// stretch it, 100 to 200. Without anchors the centre scales: 60 * 500 / 400 = 75, less half the
// width gives 25, and 35 * 400 / 300 = 46 rounded down, less 25 gives 21.
INSTANTIATE_TEST_SUITE_P(
    Layout, TAnchorTest,
    ::testing::Values(TAnchorCase{"LeftTop", {akLeft, akTop}, Bounds(10, 10, 100, 50)},
                      TAnchorCase{"RightBottom", {akRight, akBottom}, Bounds(110, 110, 100, 50)},
                      TAnchorCase{"LeftRight", {akLeft, akRight, akTop}, Bounds(10, 10, 200, 50)},
                      TAnchorCase{"All", {akLeft, akTop, akRight, akBottom}, Bounds(10, 10, 200, 150)},
                      // No anchors: the centre keeps its relative place (60,35 → 75,46).
                      TAnchorCase{"None", {}, Bounds(25, 21, 100, 50)}),
    [](const ::testing::TestParamInfo<TAnchorCase> &I) { return std::string(I.param.Name); });

TEST(ControlsLayout, ConstraintsLimitBothHandAndAlignment)
{
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 400, 300);
    auto *side = new TWinControl(&parent);
    side->Constraints().SetMaxWidth(100);
    side->Constraints().SetMinHeight(40);
    side->SetParent(&parent);
    // The limits apply to bounds set by hand: 250 is cut to 100 and 10 is raised to 40.
    side->SetBounds(0, 0, 250, 10);
    EXPECT_EQ(side->Width(), 100);
    EXPECT_EQ(side->Height(), 40);
    // alClient would give 400x300, but the maximum width still holds, so the control stays at the
    // left, 100 wide.
    side->SetAlign(alClient);
    EXPECT_EQ(side->BoundsRect(), Bounds(0, 0, 100, 300));
    // An aligned child's own size change re-aligns its siblings.
    auto *top = new TWinControl(&parent);
    top->SetParent(&parent);
    top->SetBounds(0, 0, 10, 30);
    // The top control takes its 30 rows first, leaving 300 - 30 = 270 for the client one.
    top->SetAlign(alTop);
    EXPECT_EQ(side->BoundsRect(), Bounds(0, 30, 100, 270));
    top->SetHeight(60);
    EXPECT_EQ(side->BoundsRect(), Bounds(0, 60, 100, 240));
}

// ---- parent, visibility, enabling, lifetime

TEST(ControlsTree, ParentVisibleAndEnabledReachTheWidgets)
{
    TForm form(nullptr);
    auto *panel = new TWinControl(&form);
    auto *inner = new TCustomControl(&form);
    panel->SetParent(&form);
    inner->SetParent(panel);
    EXPECT_EQ(form.ControlCount(), 1);
    EXPECT_EQ(panel->Controls(0), inner);
    EXPECT_EQ(inner->Widget()->parentWidget(), panel->Widget());
    EXPECT_EQ(inner->ParentForm(), &form);
    EXPECT_THROW(panel->Controls(1), EListError);
    // inner is already a child of panel, so making it panel's parent would form a loop.
    EXPECT_THROW(panel->SetParent(inner), EInvalidOperation);

    form.Show();
    EXPECT_TRUE(inner->Showing());
    // Visible is the control's own flag and stays set, while Showing also depends on the parents
    // being shown.
    panel->Hide();
    EXPECT_FALSE(inner->Showing());
    EXPECT_TRUE(inner->Visible());
    panel->Show();
    EXPECT_TRUE(inner->Showing());

    panel->SetEnabled(false);
    EXPECT_FALSE(inner->Widget()->isEnabled());
    panel->SetEnabled(true);
    EXPECT_TRUE(inner->Widget()->isEnabled());

    // Moving to another parent leaves the first one's list.
    inner->SetParent(&form);
    EXPECT_EQ(panel->ControlCount(), 0);
    EXPECT_EQ(form.ControlCount(), 2);
    // Index 0 is the back of the stacking order and the last index the front, so both calls
    // reorder the Controls list.
    inner->SendToBack();
    EXPECT_EQ(form.Controls(0), inner);
    inner->BringToFront();
    EXPECT_EQ(form.Controls(1), inner);
    form.Hide();
}

TEST(ControlsTree, ParentFreesItsChildrenAndAChildFreedFirstLeavesTheList)
{
    int destroyed = 0;
    {
        TWinControl owner(nullptr); // owns both children
        auto *parent = new TWinControl(&owner);
        auto *a = new TCountedControl(&owner, &destroyed);
        auto *b = new TCountedControl(nullptr, &destroyed); // no owner: only the parent frees it
        a->SetParent(parent);
        b->SetParent(parent);
        // Deleting a takes it out of both lists. The owner is left with parent alone, since b was
        // made without an owner.
        delete a;
        EXPECT_EQ(parent->ControlCount(), 1);
        EXPECT_EQ(owner.ComponentCount(), 1);
        delete parent;
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(owner.ComponentCount(), 0);
    }
    // The count stays at 2 once the owner has gone too, so neither child was freed twice.
    EXPECT_EQ(destroyed, 2);
}

TEST(ControlsTree, ParentFontAndColorFollowTheParent)
{
    TWinControl parent(nullptr);
    auto *child = new TWinControl(&parent);
    auto *own = new TWinControl(&parent);
    // Following the parent's colour is asked for here, and own, which does not ask, keeps
    // clBtnFace. The font needs no such call: child picks up size 14 by default.
    child->SetParentColor(true);
    child->SetParent(&parent);
    own->SetParent(&parent);
    // The font is edited in place and FontChanged follows to make the edit count. From then on
    // ParentFont is false, so the parent's later SetFont leaves the 20 alone.
    own->Font().Size = 20;
    own->FontChanged();
    TFont f;
    f.Name = QStringLiteral("Noto Sans");
    f.Size = 14;
    parent.SetFont(f);
    parent.SetColor(clRed);
    EXPECT_EQ(child->Font().Size, 14);
    EXPECT_EQ(child->Color(), clRed);
    EXPECT_EQ(own->Font().Size, 20);
    EXPECT_FALSE(own->ParentFont());
    EXPECT_EQ(own->Color(), clBtnFace);
}

// ---- mouse, keys, painting

TEST(ControlsInput, PressAndReleaseInsideClickOnceAndDoubleClickDoesNotClickTwice)
{
    TForm form(nullptr);
    auto *c = new TCustomControl(&form);
    c->SetParent(&form);
    c->SetBounds(10, 10, 50, 30);
    std::vector<std::string> log;
    c->OnMouseDown = [&](TObject *, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        // An entry reads as button, double flag and position: "down0d@1,1" is a left press at (1,
        // 1) that arrived as a double click.
        log.push_back("down" + std::to_string(b) + (s.Contains(ssDouble) ? "d" : "") + "@" +
                      std::to_string(x) + "," + std::to_string(y));
    };
    c->OnMouseUp = [&](TObject *, TMouseButton, TShiftState, int32_t, int32_t) { log.push_back("up"); };
    c->OnClick = [&](TObject *Sender) {
        EXPECT_EQ(Sender, c);
        log.push_back("click");
    };
    c->OnDblClick = [&](TObject *) { log.push_back("dbl"); };

    ClickAt(c, 5, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"down0@5,6", "up", "click"}));

    log.clear();
    SendMouse(c, QEvent::MouseButtonPress, 5, 5);
    // x = 80 is beyond the control's width of 50. The release still reports "up" because the press
    // began here, but no click follows, and neither does one after a right press.
    SendMouse(c, QEvent::MouseButtonRelease, 80, 5); // released outside
    SendMouse(c, QEvent::MouseButtonPress, 5, 5, Qt::RightButton);
    SendMouse(c, QEvent::MouseButtonRelease, 5, 5, Qt::RightButton);
    EXPECT_EQ(log, (std::vector<std::string>{"down0@5,5", "up", "down1@5,5", "up"}));

    log.clear();
    ClickAt(c, 1, 1);
    // The second press arrives as a double click and logs "down0d" and "dbl"; its release adds
    // "up" without another "click", unlike a speed button, which clicks both times.
    SendMouse(c, QEvent::MouseButtonDblClick, 1, 1);
    SendMouse(c, QEvent::MouseButtonRelease, 1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"down0@1,1", "up", "click", "down0d@1,1", "dbl", "up"}));
}

TEST(ControlsInput, KeyPreviewLetsTheFormSwallowKeysFirst)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto *c = new TCustomControl(&form);
    c->SetParent(&form);
    c->SetBounds(0, 0, 50, 50);
    form.Show();
    // Activation comes from the window system some time after Show, and the control gets keyboard
    // focus only in an active window, so both are waited for in this order.
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == form.Widget(); }, 3000));
    c->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return c->Focused(); }, 3000));

    std::vector<std::string> log;
    c->OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState) { log.push_back("ctl" + std::to_string(Key)); };
    c->OnKeyPress = [&](TObject *, QChar &Key) { log.push_back(std::string("press") + char(Key.unicode())); };
    form.OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState s) {
        log.push_back("form" + std::to_string(Key) + (s.Contains(ssCtrl) ? "c" : ""));
        // Setting Key to 0 marks the key as used up, so Escape is logged by the form and never
        // reaches the control.
        if (Key == VK_ESCAPE)
            Key = 0;
    };
    // Keys are sent to the control's own widget, not to the form, so a "form" entry shows that the
    // preview took place on the way.
    auto press = [&](int key, const QString &text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(c->Widget(), &e);
    };
    press(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(log, (std::vector<std::string>{"ctl65", "pressa"})); // no preview yet
    log.clear();
    form.SetKeyPreview(true);
    press(Qt::Key_Escape, QStringLiteral("\x1b"));
    // F2 carries no text, so it gives key-down entries from the form and the control but no
    // "press" entry.
    press(Qt::Key_F2, QString(), Qt::ControlModifier);
    EXPECT_EQ(log, (std::vector<std::string>{"form27", "form113c", "ctl113"}));
    form.Hide();
}

namespace
{
// A control over a Qt widget of its own, as the standard controls are built.
class TLineControl : public TWinControl
{
public:
    // The line edit is handed to the base class as the control's widget, which is what makes the
    // cast in Line valid.
    explicit TLineControl(TComponent *AOwner) : TWinControl(AOwner, new QLineEdit) {}
    QLineEdit *Line() const { return static_cast<QLineEdit *>(Widget()); }
};
} // namespace

TEST(ControlsInput, KeyPressCanSwallowOrReplaceTheCharacterAWrappedWidgetGets)
{
    TForm form(nullptr);
    auto *edit = new TLineControl(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 100, 20);
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == form.Widget(); }, 3000));
    edit->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return edit->Focused(); }, 3000));
    // A null character swallows the key and any other value replaces it, so "a", "1", "b" end up
    // as "AB".
    edit->OnKeyPress = [](TObject *, QChar &Key) {
        if (Key.isDigit())
            Key = QChar();
        else
            Key = Key.toUpper();
    };
    for (const char *t : {"a", "1", "b"}) {
        // The digit borrows Key_A as its key code; the handler sees the event's text, so the code
        // does not matter for it.
        QKeyEvent e(QEvent::KeyPress, Qt::Key_A + (t[0] == '1' ? 0 : t[0] - 'a'), Qt::NoModifier,
                    QString::fromLatin1(t));
        QApplication::sendEvent(edit->Widget(), &e);
    }
    EXPECT_EQ(edit->Line()->text(), QStringLiteral("AB"));
    form.Hide();
}

TEST(ControlsPaint, OnPaintDrawsOnTheCanvasAndGraphicControlsShowTheParentAround)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 80);
    form.SetColor(clBlue);
    auto *custom = new TCustomControl(&form);
    custom->SetParent(&form);
    custom->SetBounds(0, 0, 40, 40);
    custom->SetColor(clLime);
    // Painting happens on the control's own canvas in its own coordinates, so the red square
    // covers 10 to 19 both ways inside the lime background.
    custom->OnPaint = [custom](TObject *) {
        TCanvas *cv = custom->Canvas();
        cv->Brush().Color = clRed;
        cv->FillRect(Rect(10, 10, 20, 20));
    };
    // The graphic control starts at x = 50. Form pixel (55, 5) falls in its yellow square, while
    // (70, 30) is inside its bounds but unpainted and shows the form's blue.
    auto *graphic = new TGraphicControl(&form);
    graphic->SetParent(&form);
    graphic->SetBounds(50, 0, 40, 40);
    graphic->OnPaint = [graphic](TObject *) {
        graphic->Canvas()->Brush().Color = clYellow;
        graphic->Canvas()->FillRect(Rect(0, 0, 10, 10));
    };
    form.Show();
    const QImage img = Grab(&form);
    EXPECT_EQ(img.pixelColor(15, 15), QColor(255, 0, 0));  // drawn
    EXPECT_EQ(img.pixelColor(5, 5), QColor(0, 255, 0));    // the control's own background
    EXPECT_EQ(img.pixelColor(55, 5), QColor(255, 255, 0)); // graphic control's drawing
    EXPECT_EQ(img.pixelColor(70, 30), QColor(0, 0, 255));  // the form shows through it
    EXPECT_EQ(img.pixelColor(45, 70), QColor(0, 0, 255));
    // Outside a paint event the canvas still measures text.
    EXPECT_GT(custom->Canvas()->TextWidth(QStringLiteral("Wide text")), 10);
    form.Hide();
}

TEST(ControlsPaint, ATranslucentFormKeepsThePaintedAlpha)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 60, 40);
    form.SetBorderStyle(bsNone);
    form.SetTranslucent(true);
    form.OnPaint = [&form](TObject *) {
        form.Canvas()->Brush().Color = clRed;
        form.Canvas()->FillRect(Rect(0, 0, 10, 10));
    };
    form.Show();
    // Grab is not used here because its RGB32 image would lose the alpha that is being checked.
    const QImage img = form.Widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 0, 0, 255));
    EXPECT_EQ(img.pixelColor(30, 30).alpha(), 0);
    form.Hide();
}

TEST(ControlsPaint, AFormPlacedOnAWindowBlendsIntoItWithItsAlphaAndOpacity)
{
    TForm window(nullptr);
    window.SetBounds(0, 0, 80, 60);
    window.SetBorderStyle(bsNone);
    window.SetColor(clBlue);
    // layer is declared after window and so destroyed first, leaving its owner's list in time. In
    // the opposite order window would try to delete an object on the stack.
    TForm layer(&window);
    layer.SetTranslucent(true);
    layer.SetParent(&window);
    layer.SetBounds(0, 0, 80, 60);
    layer.OnPaint = [&layer](TObject *) {
        layer.Canvas()->Brush().Color = clRed;
        layer.Canvas()->FillRect(Rect(0, 0, 10, 10));
    };
    window.Show();
    layer.Show();
    // What the layer leaves unpainted is the window's, not a hole.
    QImage img = Grab(&window);
    EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(40, 40), QColor(0, 0, 255));

    // Half the opacity: the drawing and the window behind it mixed.
    layer.SetAlphaBlendValue(128);
    // With opacity 128 of 255 the red square gives 128 red and leaves 255 - 128 = 127 of the blue
    // behind it; the tolerance of 3 allows for rounding. Pixel (40, 40) stays pure blue, as the
    // layer painted nothing there.
    layer.SetAlphaBlend(true);
    img = Grab(&window);
    EXPECT_NEAR(img.pixelColor(5, 5).red(), 128, 3);
    EXPECT_NEAR(img.pixelColor(5, 5).blue(), 127, 3);
    EXPECT_EQ(img.pixelColor(40, 40), QColor(0, 0, 255));
    // The value is still 128, but with AlphaBlend off it has no effect and the square is fully red
    // again.
    layer.SetAlphaBlend(false);
    EXPECT_EQ(Grab(&window).pixelColor(5, 5), QColor(255, 0, 0));
}

// ---- messages and properties by name

namespace
{
class TMessageForm : public TForm
{
public:
    using TForm::TForm;
    std::vector<std::pair<WPARAM, LPARAM>> Got;
    // Takes one private message for itself and passes the rest on, since the form's normal
    // handling depends on the inherited WndProc.
    void WndProc(TMessage &Message) override
    {
        if (Message.Msg == WM_USER + 7) {
            Got.emplace_back(Message.WParam, Message.LParam);
            // Perform hands this value back to its caller, which is where the test's 42 comes
            // from.
            Message.Result = 42;
            return;
        }
        TForm::WndProc(Message);
    }
};
} // namespace

TEST(ControlsMessages, PostedAndPerformedMessagesReachTheHandler)
{
    auto form = std::make_unique<TMessageForm>(nullptr);
    // The negative LParam also checks that its sign survives the queue.
    ASSERT_TRUE(PostMessage(form->Handle(), WM_USER + 7, 1, -2));
    EXPECT_TRUE(form->Got.empty()); // queued, not delivered at once
    ASSERT_TRUE(PumpUntil([&] { return !form->Got.empty(); }, 3000));
    EXPECT_EQ(form->Got[0], (std::pair<WPARAM, LPARAM>{1, -2}));
    // Perform calls the handler directly and returns its result, so no events need pumping here.
    EXPECT_EQ(form->Perform(WM_USER + 7, 3, 4), 42);
    EXPECT_EQ(FindControl(form->Handle()), form.get());
    // A message posted to a freed form is dropped.
    HWND h = form->Handle();
    // The handle is saved first because the form is gone by the time the queued message would be
    // delivered; pumping events must then find no control for it.
    PostMessage(h, WM_USER + 7, 5, 6);
    form.reset();
    QApplication::processEvents();
    EXPECT_EQ(FindControl(h), nullptr);
}

TEST(ControlsProperties, TextPropertiesAreSetByComponentAndPropertyName)
{
    TForm form(nullptr);
    form.SetName(QStringLiteral("FormMain"));
    auto *panel = new TCustomControl(&form);
    panel->SetName(QStringLiteral("PanelTop"));
    panel->SetParent(&form);

    // Component and property names match without regard to case, as "paneltop" and "caption" show.
    EXPECT_TRUE(SetComponentPropertyText(&form, QStringLiteral("paneltop"), QStringLiteral("caption"),
                                         QStringLiteral("Открыть")));
    EXPECT_EQ(panel->Caption(), QStringLiteral("Открыть"));
    EXPECT_TRUE(SetComponentPropertyText(&form, QStringLiteral("PanelTop"), QStringLiteral("Hint"),
                                         QStringLiteral("Opens")));
    EXPECT_EQ(panel->Hint(), QStringLiteral("Opens"));
    // The root form answers to its own name too, although it is not among the components it owns.
    EXPECT_TRUE(SetComponentPropertyText(&form, QStringLiteral("FormMain"), QStringLiteral("Caption"),
                                         QStringLiteral("Main")));
    EXPECT_EQ(form.Widget()->windowTitle(), QStringLiteral("Main"));
    QString v;
    // Text and Caption read the same value, so what was stored under one name comes back under the
    // other.
    EXPECT_TRUE(GetComponentPropertyText(&form, QStringLiteral("PanelTop"), QStringLiteral("Text"), v));
    EXPECT_EQ(v, QStringLiteral("Открыть"));

    // An unknown property, an unknown component and an empty component name each return false
    // instead of throwing.
    EXPECT_FALSE(SetComponentPropertyText(&form, QStringLiteral("PanelTop"), QStringLiteral("Items"), v));
    EXPECT_FALSE(SetComponentPropertyText(&form, QStringLiteral("Missing"), QStringLiteral("Caption"), v));
    EXPECT_FALSE(SetComponentPropertyText(&form, QString(), QStringLiteral("Caption"), v));
}

// ---- clipboard

// The system adds the program's name after a window's title, so a caption that begins with it shows
// without that beginning; the form keeps its caption as set.
TEST(ControlsProperties, AWindowTitleNamesTheProgramOnce)
{
    // The display name is shared by the whole process, so it is saved here and put back at the end
    // for the tests that run later.
    const QString saved = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
    // The name is dropped only if " - " and some further text follow it. "Quorvel - " would leave
    // an empty title and so stays whole, and "Quorvelle" merely begins with the same letters.
    const struct {
        const char *Caption, *Title;
    } cases[] = {
        {"Quorvel - Save Video", "Save Video"},
        {"Save Video", "Save Video"},
        {"Quorvel", "Quorvel"},
        {"Quorvel - ", "Quorvel - "},
        {"Quorvelle - Notes", "Quorvelle - Notes"},
    };
    for (const auto &c : cases) {
        TForm form(nullptr);
        form.SetCaption(QString::fromUtf8(c.Caption));
        EXPECT_EQ(form.Widget()->windowTitle(), QString::fromUtf8(c.Title)) << c.Caption;
        EXPECT_EQ(form.Caption(), QString::fromUtf8(c.Caption));
    }
    QGuiApplication::setApplicationDisplayName(saved);
}

TEST(ClipboardTest, TextAndPrivateFormatsRoundTripAndOpenGathersThem)
{
    TClipboard *cb = Clipboard();
    cb->SetAsText(QStringLiteral("hello"));
    EXPECT_TRUE(cb->HasFormat(CF_UNICODETEXT));
    EXPECT_FALSE(cb->HasFormat(768));
    EXPECT_EQ(cb->AsText(), QStringLiteral("hello"));

    const QByteArray xml("<?xml version=\"1.0\"?><clip/>");
    cb->SetBuffer(768, xml);
    EXPECT_TRUE(cb->HasFormat(768));
    EXPECT_FALSE(cb->HasFormat(CF_TEXT)); // a put outside Open replaces everything
    EXPECT_EQ(cb->GetBuffer(768), xml);
    // A format that was never put yields an empty buffer, not an error.
    EXPECT_TRUE(cb->GetBuffer(769).isEmpty());

    // Puts between Open and Close add to one another, so the private format and the text are both
    // present afterwards.
    cb->Open();
    cb->SetBuffer(768, xml);
    cb->SetAsText(QStringLiteral("both"));
    cb->Close();
    EXPECT_TRUE(cb->HasFormat(768));
    EXPECT_EQ(cb->AsText(), QStringLiteral("both"));

    cb->Clear();
    EXPECT_FALSE(cb->HasFormat(768));
}

// Qt's widget lists belong to the main thread: a drawn control asked for on another thread is
// refused before any widget is made, and one made on the main thread still is.
TEST(ControlsThreads, ADrawnControlIsMadeOnlyOnTheMainThread)
{
    // Each maker builds its control on the stack, so it is destroyed again before the call returns
    // and leaves no widget behind.
    const std::vector<std::function<void()>> makers = {
        [] { TCustomControl c(nullptr); },
        [] { TPaintBox c(nullptr); },
    };
    const qsizetype widgets = QApplication::allWidgets().size();
    for (size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        bool refused = false;
        // The exception is caught inside the thread, since one that escapes a std::thread ends the
        // process. The flag is read only after join, so the two threads never touch it at once.
        std::thread worker([&] {
            try {
                makers[i]();
            } catch (const EInvalidOperation &) {
                refused = true;
            }
        });
        worker.join();
        EXPECT_TRUE(refused);
        // An unchanged count shows that the refusal came before a widget was made, or at least
        // that none was left registered.
        EXPECT_EQ(QApplication::allWidgets().size(), widgets);
        EXPECT_NO_THROW(makers[i]());
    }
}
