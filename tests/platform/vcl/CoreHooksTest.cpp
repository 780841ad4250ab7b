/*
 * Sends Qt events to single widgets and checks that the control, form or popup menu responsible
 * for them reacts, and that components can be reached by name through their form. Handlers and a
 * recording popup store what they receive, and the checks read it once the event call has
 * returned. Components made with new get the form as owner, so the tests delete only the menus
 * whose removal they want to observe.
 */
#include "platform/vcl/Menus.h"
#include "platform/vcl/PropertyTable.h"
#include "platform/vcl/StdCtrls.h"

#include "StdControlsSupport.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace stdtest;

namespace
{
// A control that wraps a frame with an editor inside, as composite controls do.
class TWrapped : public TWinControl
{
public:
    // The frame goes to the base class first, so Widget() can already serve as the editor's
    // parent. That parent also deletes the editor.
    explicit TWrapped(TComponent *AOwner) : TWinControl(AOwner, new QWidget)
    {
        Inner = new QLineEdit(Widget());
        Inner->setGeometry(10, 5, 80, 20);
        // The editor is a separate widget from the frame, so its mouse and key events have to be
        // routed to the control explicitly, one call for each kind.
        ReceiveInnerMouse(Inner);
        ReceiveInnerKeys(Inner);
    }
    QLineEdit *Inner;
};

// Records where it would be shown instead of running the menu's loop.
class TRecordingPopup : public TPopupMenu
{
public:
    using TPopupMenu::TPopupMenu;
    // Returning at once lets the test go on to read Shown and At after the context menu event.
    void Popup(int32_t X, int32_t Y) override
    {
        ++Shown;
        At = Point(X, Y);
    }
    int Shown = 0;
    TPoint At;
};

// X and Y are relative to W, and the screen position is derived from them, so both positions in
// the event describe the same point.
void ContextMenuAt(QWidget *W, int X, int Y)
{
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(X, Y), W->mapToGlobal(QPoint(X, Y)));
    QApplication::sendEvent(W, &e);
}
} // namespace

TEST(CoreHooks, InnerWidgetMouseAndKeysReachTheControl)
{
    TShownForm f;
    auto *w = f.Add<TWrapped>(0, 0, 100, 30);
    // Starts outside the widget, so a handler that never runs cannot pass as a click at (4, 6).
    TPoint down(-1, -1);
    int clicks = 0;
    w->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int32_t X, int32_t Y) { down = Point(X, Y); };
    w->OnClick = [&](TObject *) { ++clicks; };
    Click(w->Inner, 4, 6);
    // The point stays relative to the editor. Shifted by the editor's place at (10, 5) in the
    // frame, it would be (14, 11).
    EXPECT_EQ(down, Point(4, 6));
    EXPECT_EQ(clicks, 1);

    std::vector<uint16_t> keys;
    w->OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState) {
        keys.push_back(Key);
        if (Key == 'X')
            Key = 0; // swallowed: the editor never sees it
    };
    w->Inner->setFocus();
    Key(w->Inner, Qt::Key_A, QStringLiteral("a"));
    Key(w->Inner, Qt::Key_X, QStringLiteral("x"));
    // The handler gets key codes, so typing "a" is recorded as 'A'. X is recorded before it is
    // zeroed, which is why it is listed here yet missing from the text.
    EXPECT_EQ(keys, (std::vector<uint16_t>{'A', 'X'}));
    EXPECT_EQ(w->Inner->text(), QStringLiteral("a"));
}

TEST(CoreHooks, MainMenuSitsAboveTheClientAreaAndRunsShortcutsFirst)
{
    TShownForm f;
    auto *client = f.Add<TEdit>(0, 0, 10, 10);
    client->SetAlign(alClient);
    auto *menu = new TMainMenu(&f.Form);
    auto *file = new TMenuItem(&f.Form);
    file->SetCaption(QStringLiteral("File"));
    auto *save = new TMenuItem(&f.Form);
    save->SetCaption(QStringLiteral("Save"));
    save->SetShortCut(ShortCut('S', scCtrl));
    int saved = 0;
    save->OnClick = [&](TObject *) { ++saved; };
    file->Add(save);
    f.Form.SetMenu(menu);
    EXPECT_EQ(f.Form.MenuHeight(), 0); // no entries yet
    // The form already holds the menu, so adding the first entry has to make the bar appear and
    // push the client-aligned edit down by h.
    menu->Items()->Add(file);
    const int32_t h = f.Form.MenuHeight();
    EXPECT_GT(h, 0);
    EXPECT_EQ(client->BoundsRect(), Rect(0, h, 300, 200));
    EXPECT_EQ(menu->MenuBar()->parentWidget(), f.Form.Widget());

    client->SetFocus();
    // Goes straight to the edit, carrying the control character that Ctrl+S yields as text. The
    // edit must stay empty, which shows that the shortcut consumed the key.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    QApplication::sendEvent(client->Widget(), &press);
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(client->Text().isEmpty());
    // Without Ctrl the same key is no shortcut: saved stays at 1 and the letter is typed.
    Key(client->Widget(), Qt::Key_S, QStringLiteral("s"));
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(client->Text(), QStringLiteral("s"));

    // A freed menu leaves the form without a bar.
    delete menu;
    EXPECT_EQ(f.Form.Menu(), nullptr);
    EXPECT_EQ(client->Top(), 0);
}

TEST(CoreHooks, RightClickShowsTheNearestPopupMenu)
{
    TShownForm f;
    auto *panel = f.Add<TWinControl>(10, 10, 100, 100);
    auto *child = new TButton(&f.Form);
    child->SetParent(panel);
    child->SetBounds(5, 5, 40, 20);
    auto *menu = new TRecordingPopup(&f.Form);
    panel->SetPopupMenu(menu);

    ContextMenuAt(child->Widget(), 3, 4);
    EXPECT_EQ(menu->Shown, 1);
    // The child has no menu of its own, so the search climbs to the panel, and PopupComponent
    // names the panel rather than the widget clicked.
    EXPECT_EQ(menu->PopupComponent, panel);
    // The menu opens at the click itself, converted from the child's coordinates even though the
    // menu belongs to the panel.
    const QPoint g = child->Widget()->mapToGlobal(QPoint(3, 4));
    EXPECT_EQ(menu->At, Point(g.x(), g.y()));

    auto *own = new TRecordingPopup(&f.Form);
    child->SetPopupMenu(own);
    ContextMenuAt(child->Widget(), 3, 4);
    EXPECT_EQ(own->Shown, 1);
    // The search ends at the first menu found, so the panel's count does not move.
    EXPECT_EQ(menu->Shown, 1);
    delete own;
    // Deleting the menu must also clear the child's reference, or a later right click would use a
    // dangling pointer.
    EXPECT_EQ(child->PopupMenu(), nullptr);
}

TEST(CoreHooks, MenuItemsAndControlsAreReachedByName)
{
    TForm form(nullptr);
    form.SetName(QStringLiteral("FormMain"));
    auto *item = new TMenuItem(&form);
    item->SetName(QStringLiteral("MenuFile"));
    auto *label = new TLabel(&form);
    label->SetName(QStringLiteral("LabelTitle"));
    // Component names match without regard to case: "menufile" finds MenuFile.
    EXPECT_TRUE(SetComponentPropertyText(&form, QStringLiteral("menufile"), QStringLiteral("Caption"),
                                         QStringLiteral("File")));
    EXPECT_TRUE(SetComponentPropertyText(&form, QStringLiteral("MenuFile"), QStringLiteral("Hint"),
                                         QStringLiteral("Files")));
    EXPECT_EQ(item->Caption(), QStringLiteral("File"));
    EXPECT_EQ(item->Hint(), QStringLiteral("Files"));
    EXPECT_FALSE(SetComponentPropertyText(&form, QStringLiteral("MenuFile"), QStringLiteral("Items"),
                                          QStringLiteral("x")));
    // The label has an owner but no parent, so ownership by the form is enough for the lookup.
    EXPECT_TRUE(SetComponentPropertyText(&form, QStringLiteral("LabelTitle"), QStringLiteral("Caption"),
                                         QStringLiteral("Title")));
    QString text;
    EXPECT_TRUE(
        GetComponentPropertyText(&form, QStringLiteral("LabelTitle"), QStringLiteral("Caption"), text));
    EXPECT_EQ(text, QStringLiteral("Title"));
    // An unknown component name is reported through the result, just like the refused property
    // above.
    EXPECT_FALSE(SetComponentPropertyText(&form, QStringLiteral("Missing"), QStringLiteral("Caption"),
                                          QStringLiteral("x")));
}
