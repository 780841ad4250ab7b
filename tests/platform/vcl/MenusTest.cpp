/*
 * Exercises the menu item tree together with the Qt menus and actions that mirror it. Items are
 * added, renamed, hidden and freed on the item side, and the QMenu is read back to see that it
 * followed. Further tests cover ownership, radio groups, shortcuts and their mapping to Qt, a real
 * popup driven by a timer, and an item that paints over its own place in the menu.
 */
#include "platform/vcl/Menus.h"

#include "StdControlsSupport.h"

#include "platform/rtl/Exceptions.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
TMenuItem *NewItem(TComponent *Owner, const char *Caption)
{
    auto *item = new TMenuItem(Owner);
    item->SetCaption(QString::fromUtf8(Caption));
    return item;
}
} // namespace

TEST(Menus, ItemsAddInsertDeleteAndShowInTheMenu)
{
    TPopupMenu menu(nullptr);
    TMenuItem *a = NewItem(nullptr, "A");
    TMenuItem *c = NewItem(nullptr, "C");
    menu.Items()->Add(a);
    menu.Items()->Add(c);
    menu.Items()->Insert(1, NewItem(nullptr, "B"));
    menu.Items()->Add(NewItem(nullptr, "-"));
    ASSERT_EQ(menu.Items()->Count(), 4);
    EXPECT_EQ(menu.Items()->Items(1)->Caption(), QStringLiteral("B"));
    EXPECT_EQ(c->MenuIndex(), 2);
    EXPECT_TRUE(menu.Items()->Items(3)->IsLine());
    QMenu *q = menu.Items()->SubMenu();
    ASSERT_EQ(q->actions().size(), 4);
    EXPECT_EQ(q->actions()[1]->text(), QStringLiteral("B"));
    EXPECT_TRUE(q->actions()[3]->isSeparator());
    // A line shows no "-" (a separator with a text is a section heading).
    EXPECT_TRUE(q->actions()[3]->text().isEmpty());
    EXPECT_EQ(menu.Items()->Items(3)->Caption(), QStringLiteral("-"));
    // The caption alone decides whether an item is a line, so changing it must switch the existing
    // action both ways.
    menu.Items()->Items(3)->SetCaption(QStringLiteral("D"));
    EXPECT_FALSE(q->actions()[3]->isSeparator());
    EXPECT_EQ(q->actions()[3]->text(), QStringLiteral("D"));
    menu.Items()->Items(3)->SetCaption(QStringLiteral("-"));

    menu.Items()->Delete(1);
    EXPECT_EQ(q->actions().size(), 3);
    EXPECT_THROW(menu.Items()->Items(5), EListError);
    // An item that already sits in a menu cannot be added a second time.
    EXPECT_THROW(menu.Items()->Add(a), EInvalidOperation);

    // Sub-items build a sub-menu; freeing an item takes it out of its parent.
    a->Add(NewItem(nullptr, "A1"));
    ASSERT_NE(a->SubMenu(), nullptr);
    EXPECT_EQ(a->Action()->menu(), a->SubMenu());
    delete c;
    // A and the line remain: B was deleted by index, C by freeing it.
    EXPECT_EQ(menu.Items()->Count(), 2);
    a->SetVisible(false);
    a->SetEnabled(false);
    EXPECT_FALSE(q->actions()[0]->isVisible());
    EXPECT_FALSE(q->actions()[0]->isEnabled());
}

TEST(Menus, OwnerFreesItemsThatAreStillInAMenu)
{
    TComponent owner(nullptr);
    auto *menu = new TMainMenu(&owner);
    TMenuItem *file = NewItem(&owner, "&File");
    menu->Items()->Add(file);
    file->Add(NewItem(&owner, "Open"));
    ASSERT_EQ(menu->MenuBar()->actions().size(), 1);
    EXPECT_EQ(menu->MenuBar()->actions()[0]->text(), QStringLiteral("&File"));
    // Each item must unlink itself from its parent as it goes, or the parent would be left holding
    // a freed pointer: Open leaves File, then File leaves the menu.
    owner.DestroyComponents(); // items go first (last created), then the menu
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Menus, RadioItemsOfOneGroupCheckOneAtATime)
{
    TPopupMenu menu(nullptr);
    std::vector<TMenuItem *> items;
    for (int i = 0; i < 4; ++i) {
        TMenuItem *item = NewItem(nullptr, "x");
        item->SetRadioItem(true);
        // Items 0 to 2 share group 1; item 3 is alone in group 2.
        item->SetGroupIndex(i < 3 ? 1 : 2);
        item->SetAutoCheck(true);
        menu.Items()->Add(item);
        items.push_back(item);
    }
    items[3]->SetChecked(true);
    items[0]->SetChecked(true);
    items[1]->Action()->trigger(); // a user's choice
    EXPECT_FALSE(items[0]->Checked());
    EXPECT_TRUE(items[1]->Checked());
    EXPECT_TRUE(items[3]->Checked()); // another group
    items[1]->Action()->trigger();    // choosing it again keeps it checked
    EXPECT_TRUE(items[1]->Checked());
    // A checkable QAction outside an exclusive group toggles off when triggered again, so the
    // action's own state has to be kept in step too.
    EXPECT_TRUE(items[1]->Action()->isChecked());
}

TEST(Menus, ClickRunsOnClickOnlyWhenEnabledAndShortCutsFindTheirItem)
{
    TPopupMenu menu(nullptr);
    TMenuItem *parent = NewItem(nullptr, "Edit");
    TMenuItem *copy = NewItem(nullptr, "Copy");
    menu.Items()->Add(parent);
    parent->Add(copy);
    copy->SetShortCut(ShortCut('C', scCtrl));
    EXPECT_EQ(copy->Action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    int clicks = 0;
    copy->OnClick = [&](TObject *S) {
        EXPECT_EQ(S, copy);
        ++clicks;
    };
    // IsShortCut does more than search: it runs the matching item, and this call is the one click
    // counted at the end.
    EXPECT_TRUE(menu.IsShortCut(ShortCut('C', scCtrl)));
    EXPECT_FALSE(menu.IsShortCut(ShortCut('C', scAlt)));
    copy->SetEnabled(false);
    // Neither this call nor the shortcut further down may count while the item is disabled.
    copy->Click();
    // The language walk reaches the item's texts by name.
    EXPECT_TRUE(copy->SetPropertyText(QStringLiteral("caption"), QStringLiteral("Kopieren")));
    EXPECT_TRUE(copy->SetPropertyText(QStringLiteral("Hint"), QStringLiteral("Copy it")));
    // Names match without regard to case, as "caption" showed, but an unknown name is refused.
    EXPECT_FALSE(copy->SetPropertyText(QStringLiteral("Text"), QStringLiteral("x")));
    EXPECT_EQ(copy->Action()->text(), QStringLiteral("Kopieren"));
    QString hint;
    ASSERT_TRUE(copy->GetPropertyText(QStringLiteral("Hint"), hint));
    EXPECT_EQ(hint, QStringLiteral("Copy it"));
    EXPECT_FALSE(menu.IsShortCut(ShortCut('C', scCtrl)));
    EXPECT_EQ(clicks, 1);
}

struct TShortCutCase {
    TShortCut Value;
    const char *Expected;
};

class TShortCutTest : public ::testing::TestWithParam<TShortCutCase>
{
};

TEST_P(TShortCutTest, MapsToTheQtSequence)
{
    EXPECT_EQ(ShortCutToKeySequence(GetParam().Value).toString(), QString::fromLatin1(GetParam().Expected));
}

// Function key codes are consecutive, so VK_F1 + 4 is F5. Both scNone and a code without a Qt key
// map to an empty sequence.
INSTANTIATE_TEST_SUITE_P(Keys, TShortCutTest,
                         ::testing::Values(TShortCutCase{ShortCut(VK_DELETE, 0), "Del"},
                                           TShortCutCase{ShortCut(VK_F1 + 4, scShift), "Shift+F5"},
                                           TShortCutCase{ShortCut('Z', scCtrl | scShift), "Ctrl+Shift+Z"},
                                           TShortCutCase{ShortCut(VK_ADD, scCtrl), "Ctrl+Num++"},
                                           TShortCutCase{ShortCut(VK_SPACE, scAlt), "Alt+Space"},
                                           TShortCutCase{scNone, ""}, TShortCutCase{ShortCut(0x07, 0), ""}));

TEST(Menus, PopupShowsAtTheScreenPointAndRunsTheChosenItem)
{
    TPopupMenu menu(nullptr);
    TMenuItem *item = NewItem(nullptr, "Go");
    menu.Items()->Add(item);
    int popups = 0, clicks = 0;
    menu.OnPopup = [&](TObject *) { ++popups; };
    item->OnClick = [&](TObject *) { ++clicks; };
    QPoint shownAt;
    // Popup() does not return until the menu closes, so the timer must be armed beforehand; its
    // callback runs inside the popup's event loop.
    QTimer::singleShot(50, [&] {
        QMenu *m = menu.ActiveMenu();
        ASSERT_NE(m, nullptr);
        shownAt = m->pos();
        m->actions()[0]->trigger();
        // trigger() runs the action without closing the menu; without this close, Popup() would
        // keep waiting.
        m->close();
    });
    menu.Popup(120, 80);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shownAt, QPoint(120, 80));
    EXPECT_EQ(menu.ActiveMenu(), nullptr);
}

TEST(Menus, AnItemDrawsOverItselfAfterTheMenuDrewIt)
{
    TPopupMenu menu(nullptr);
    TMenuItem *plain = NewItem(nullptr, "Plain");
    TMenuItem *badged = NewItem(nullptr, "Badged");
    menu.Items()->Add(plain);
    menu.Items()->Add(badged);
    std::vector<TRect> drawn;
    badged->OnDrawItem = [&](TObject *Sender, TCanvas *Canvas, const TRect &R, bool) {
        EXPECT_EQ(Sender, badged);
        EXPECT_NE(Canvas, nullptr);
        drawn.push_back(R);
    };
    QMenu *widget = menu.Items()->SubMenu();
    // The menu is never popped up here, so it is polished and sized by hand to have a layout
    // before it is grabbed.
    widget->ensurePolished();
    widget->adjustSize();
    const QImage picture = widget->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Only the badged item has a handler, so one grab records one rectangle.
    ASSERT_EQ(drawn.size(), 1u);
    const QRect geometry = widget->actionGeometry(badged->Action());
    EXPECT_EQ(drawn[0].Left, geometry.left());
    EXPECT_EQ(drawn[0].Top, geometry.top());
    // QRect::bottom() is the last pixel inside, TRect::Bottom the first one past it.
    EXPECT_EQ(drawn[0].Bottom, geometry.bottom() + 1);
    // A hidden item draws nothing.
    badged->SetVisible(false);
    // The rectangle from the first grab must go, or the empty check could not hold.
    drawn.clear();
    widget->adjustSize();
    (void)widget->grab();
    EXPECT_TRUE(drawn.empty());
}
