/*
 * Builds menu trees on Qt: each item owns a QAction that mirrors its caption, shortcut, check
 * state and icon, and a change to a list of sub-items goes through Rebuild, which refills the
 * QMenu or, through ItemsChanged, the menu bar. Parent links lead up to the root, the one item
 * that knows its menu, and icons are looked up along that path. Clicks reported by Qt and
 * shortcuts run by IsShortCut both end in Click. A parent frees its sub-items, and each leaves the
 * parent's list from its own destructor, so the menus drop an action before it is destroyed.
 */
#include "platform/vcl/Menus.h"

#include "platform/gr32/Canvas.h"
#include "platform/vcl/ImgList.h"

#include "platform/rtl/Exceptions.h"

#include <QIcon>
#include <QPixmap>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace
{
// Keys of the numeric pad carry this bit until they become a key combination.
constexpr int KKeypadBit = 0x40000000;
// 0x6D and 0xBD both map to Qt::Key_Minus; the extra bit keeps the pad key apart until
// ShortCutToKeySequence turns it into Qt::KeypadModifier.
constexpr int KeypadKey(int Key)
{
    return Key | KKeypadBit;
}

// Returns 0 for a code without an entry, which ShortCutToKeySequence answers with an empty
// sequence.
int VirtualKeyToQt(uint16_t Key)
{
    // Qt's codes for digits and capital letters are their ASCII values, so 0x53 is both 'S' and
    // Qt::Key_S.
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z'))
        return Key;
    if (Key >= 0x70 && Key <= 0x87) // F1 … F24
        return Qt::Key_F1 + (Key - 0x70);
    if (Key >= 0x60 && Key <= 0x69) // numeric pad digits
        return KeypadKey(Qt::Key_0 + (Key - 0x60));
    switch (Key) {
    case 0x08:
        return Qt::Key_Backspace;
    case 0x09:
        return Qt::Key_Tab;
    case 0x0D:
        return Qt::Key_Return;
    case 0x1B:
        return Qt::Key_Escape;
    case 0x20:
        return Qt::Key_Space;
    case 0x21:
        return Qt::Key_PageUp;
    case 0x22:
        return Qt::Key_PageDown;
    case 0x23:
        return Qt::Key_End;
    case 0x24:
        return Qt::Key_Home;
    case 0x25:
        return Qt::Key_Left;
    case 0x26:
        return Qt::Key_Up;
    case 0x27:
        return Qt::Key_Right;
    case 0x28:
        return Qt::Key_Down;
    case 0x2D:
        return Qt::Key_Insert;
    case 0x2E:
        return Qt::Key_Delete;
    case 0x6A:
        return KeypadKey(Qt::Key_Asterisk);
    case 0x6B:
        return KeypadKey(Qt::Key_Plus);
    case 0x6D:
        return KeypadKey(Qt::Key_Minus);
    case 0x6E:
        return KeypadKey(Qt::Key_Period);
    case 0x6F:
        return KeypadKey(Qt::Key_Slash);
    case 0xBB:
        return Qt::Key_Equal;
    case 0xBC:
        return Qt::Key_Comma;
    case 0xBD:
        return Qt::Key_Minus;
    case 0xBE:
        return Qt::Key_Period;
    default:
        return 0;
    }
}
// Name of the action property that holds the item as a void pointer; the TMenuItem constructor
// writes it and TItemsMenu reads it back.
const char *const ItemProperty = "qvMenuItem";

// A menu that lets its items draw over themselves once it has drawn them.
class TItemsMenu : public QMenu
{
protected:
    void paintEvent(QPaintEvent *Event) override
    {
        QMenu::paintEvent(Event);
        QPainter painter(this);
        TCanvas canvas(&painter);
        for (QAction *action : actions()) {
            // The pointer was stored from a TMenuItem pointer, so the cast back must name the same
            // type. An action without the property gives null and is skipped.
            auto *item = static_cast<TMenuItem *>(action->property(ItemProperty).value<void *>());
            if (!item || !item->OnDrawItem || !action->isVisible())
                continue;
            const QRect r = actionGeometry(action);
            if (!r.isValid() || !Event->rect().intersects(r))
                continue;
            // Keeps painter settings made by one handler from reaching the next item.
            painter.save();
            // QRect's right and bottom are the last pixels inside, while TRect ends one past them:
            // an entry 100 wide at x 0 has right() 99 and gets Right 100.
            item->OnDrawItem(item, &canvas, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                             activeAction() == action);
            painter.restore();
        }
    }
};

} // namespace

QKeySequence ShortCutToKeySequence(TShortCut Value)
{
    // For 0x4053 the low byte 0x53 gives Qt::Key_S and the scCtrl bit adds ControlModifier, so the
    // result is Ctrl+S.
    const int key = VirtualKeyToQt(Value & 0xFF);
    if (Value == scNone || key == 0)
        return {};
    Qt::KeyboardModifiers mods;
    if (key & KKeypadBit)
        mods |= Qt::KeypadModifier;
    if (Value & scShift)
        mods |= Qt::ShiftModifier;
    if (Value & scCtrl)
        mods |= Qt::ControlModifier;
    if (Value & scAlt)
        mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key & ~KKeypadBit)));
}

// ---- TMenuItem ----

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner), FAction(std::make_unique<QAction>())
{
    QAction *action = FAction.get();
    // The shortcut is only shown here: the form runs menu shortcuts itself, in the window system's
    // order (before the focused control's key events).
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setProperty(ItemProperty, QVariant::fromValue(static_cast<void *>(this)));
    // The action is also the connection's context, so the lambda cannot run once the action is
    // gone. Click is virtual, so overrides see the user's clicks too.
    QObject::connect(action, &QAction::triggered, action, [this] { Click(); });
}

TMenuItem::~TMenuItem()
{
    // Sub-items go first, while the list and the sub-menu they leave through Remove still exist.
    Clear();
    if (FParent)
        FParent->Remove(this);
    // The sub-menu goes before the action that points to it.
    FAction->setMenu(static_cast<QMenu *>(nullptr));
    FSubMenu.reset();
}

void TMenuItem::SetCaption(const QString &Value)
{
    // IsLine reads FCaption, so the caption is stored before the action is updated.
    FCaption = Value;
    FAction->setSeparator(IsLine());
    // A separator with a text is drawn as a section heading showing it.
    FAction->setText(IsLine() ? QString() : Value);
}

void TMenuItem::SetShortCut(TShortCut Value)
{
    FShortCut = Value;
    FAction->setShortcut(ShortCutToKeySequence(Value));
}

// Only checking a radio item touches its siblings; they come back here with false, so the calls do
// not go on in circles.
void TMenuItem::SetChecked(bool Value)
{
    FChecked = Value;
    // Qt shows a check only on a checkable action; once made checkable, the action stays so.
    if (Value)
        FAction->setCheckable(true);
    FAction->setChecked(Value);
    if (Value && FRadioItem)
        UncheckSiblings();
}

void TMenuItem::UncheckSiblings()
{
    // Without a parent there is no group yet; Insert settles it once the parent is known.
    if (!FParent)
        return;
    for (TMenuItem *item : FParent->FItems)
        if (item != this && item->FRadioItem && item->FGroupIndex == FGroupIndex && item->FChecked)
            item->SetChecked(false);
}

void TMenuItem::SetRadioItem(bool Value)
{
    FRadioItem = Value;
    if (Value)
        FAction->setCheckable(true);
    if (Value && FChecked)
        UncheckSiblings();
}

void TMenuItem::SetGroupIndex(uint8_t Value)
{
    FGroupIndex = Value;
    // A checked radio item that moves to another group wins there, and the item checked before
    // loses its check.
    if (FRadioItem && FChecked)
        UncheckSiblings();
}

void TMenuItem::SetVisible(bool Value)
{
    FVisible = Value;
    FAction->setVisible(Value);
}

void TMenuItem::SetEnabled(bool Value)
{
    FEnabled = Value;
    FAction->setEnabled(Value);
}

void TMenuItem::SetHint(const QString &Value)
{
    FHint = Value;
    FAction->setStatusTip(Value);
}

bool TMenuItem::SetPropertyText(const QString &Name, const QString &Value)
{
    if (Name.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
        SetCaption(Value);
    else if (Name.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0)
        SetHint(Value);
    else
        return false;
    return true;
}

bool TMenuItem::GetPropertyText(const QString &Name, QString &Value) const
{
    if (Name.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
        Value = FCaption;
    else if (Name.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0)
        Value = FHint;
    else
        return false;
    return true;
}

void TMenuItem::Add(TMenuItem *Item)
{
    Insert(Count(), Item);
}

void TMenuItem::Insert(int32_t Index, TMenuItem *Item)
{
    if (!Item)
        return;
    // Both checks come before any change, so an exception leaves the tree as it was. With three
    // sub-items, indexes 0 to 3 are accepted and 3 appends.
    if (Item->FParent)
        throw EInvalidOperation(QStringLiteral("Menu inserted twice"));
    if (Index < 0 || Index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FItems.insert(FItems.begin() + Index, Item);
    // The next calls need this link: UncheckSiblings finds the group through it and UpdateIcons
    // climbs it to the image list.
    Item->FParent = this;
    if (Item->FRadioItem && Item->FChecked)
        Item->UncheckSiblings();
    Item->UpdateIcons();
    Rebuild();
}

void TMenuItem::Delete(int32_t Index)
{
    TMenuItem *item = Items(Index);
    delete item; // leaves FItems through Remove
}

void TMenuItem::Remove(TMenuItem *Item)
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    // An item of another parent is ignored and keeps its FParent.
    if (it == FItems.end())
        return;
    FItems.erase(it);
    Item->FParent = nullptr;
    Rebuild();
}

void TMenuItem::Clear()
{
    // Each deleted item erases itself from FItems through Remove, which is what ends this loop.
    while (!FItems.empty())
        delete FItems.back();
}

TMenuItem *TMenuItem::Items(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[static_cast<size_t>(Index)];
}

int32_t TMenuItem::IndexOf(const TMenuItem *Item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

int32_t TMenuItem::MenuIndex() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    // The check state is settled before OnClick, so the handler reads the new value. A radio item
    // is set to true whatever its state, so a second click cannot leave its group unchecked.
    if (FAutoCheck)
        SetChecked(FRadioItem ? true : !FChecked);
    else
        FAction->setChecked(FChecked); // Qt toggled a checkable action on its own
    if (OnClick)
        OnClick(this);
}

// Lists the sub-items' actions in the sub-menu (or, for a main menu's root, in the bar).
void TMenuItem::Rebuild()
{
    // A popup menu's root has a sub-menu from its constructor and goes on to refill it; a main
    // menu's root stops after telling its menu.
    if (FMenu) {
        FMenu->ItemsChanged();
        if (!FSubMenu)
            return; // a main menu's root shows through the bar only
    }
    if (!FSubMenu && !FItems.empty()) {
        FSubMenu = std::make_unique<TItemsMenu>();
        FAction->setMenu(FSubMenu.get());
    }
    if (!FSubMenu)
        return;
    // QMenu::clear deletes only actions the menu owns; these belong to their items and survive the
    // refill.
    FSubMenu->clear();
    for (TMenuItem *item : FItems)
        FSubMenu->addAction(item->FAction.get());
}

void TMenuItem::SetImageIndex(int32_t Value)
{
    FImageIndex = Value;
    UpdateIcons();
}

// Null while the topmost item is not the root of a menu.
TMenu *TMenuItem::RootMenu() const
{
    const TMenuItem *item = this;
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

// A missing menu, a missing image list and a null image all end in an empty icon. Sub-items
// follow, because inserting an item gives its whole subtree a new root.
void TMenuItem::UpdateIcons()
{
    const TMenu *menu = RootMenu();
    const QImage image = menu && menu->Images() ? menu->Images()->GetImage(FImageIndex) : QImage();
    FAction->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    for (TMenuItem *item : FItems)
        item->UpdateIcons();
}

void TMenuItem::AttachTo(QMenuBar *Bar)
{
    Bar->clear();
    for (TMenuItem *item : FItems)
        Bar->addAction(item->FAction.get());
}

// ---- TMenu ----

TMenu::TMenu(TComponent *AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr))
{
    FItems->FMenu = this;
}

void TMenu::SetImages(TCustomImageList *Value)
{
    if (Value == FImages)
        return;
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value) {
        Value->FreeNotification(this);
        if (!FImageChangeLink) {
            FImageChangeLink = std::make_unique<TChangeLink>();
            FImageChangeLink->OnChange = [this](TObject *) { FItems->UpdateIcons(); };
        }
        Value->RegisterChanges(FImageChangeLink.get());
    } else if (FImageChangeLink && FImageChangeLink->Sender()) {
        // FImages is already null here, so the list to leave is found through the link.
        FImageChangeLink->Sender()->UnRegisterChanges(FImageChangeLink.get());
    }
    FItems->UpdateIcons();
}

void TMenu::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        // Cleared before the refresh, so that UpdateIcons does not ask a list that is going away.
        FImages = nullptr;
        FItems->UpdateIcons();
    }
}

TMenu::~TMenu()
{
    FItems->Clear();
    FItems->FMenu = nullptr;
}

namespace
{
// Searches depth first, so a match in a sub-menu comes before a later sibling. A hidden or
// disabled item takes its whole subtree out of the search.
TMenuItem *FindShortCut(TMenuItem *Parent, TShortCut Value)
{
    for (int32_t i = 0; i < Parent->Count(); ++i) {
        TMenuItem *item = Parent->Items(i);
        if (!item->Visible() || !item->Enabled())
            continue;
        if (item->ShortCut() == Value)
            return item;
        if (TMenuItem *found = FindShortCut(item, Value))
            return found;
    }
    return nullptr;
}
} // namespace

TMenuItem *TMenu::FindItem(TShortCut Value) const
{
    // Items without a shortcut hold scNone, so a search for it would return the first of them.
    if (Value == scNone)
        return nullptr;
    return FindShortCut(FItems.get(), Value);
}

bool TMenu::IsShortCut(TShortCut Value)
{
    TMenuItem *item = FindItem(Value);
    if (!item)
        return false;
    item->Click();
    return true;
}

// ---- TMainMenu ----

TMainMenu::TMainMenu(TComponent *AOwner) : TMenu(AOwner), FBar(std::make_unique<QMenuBar>()) {}

TMainMenu::~TMainMenu()
{
    // The bar lets go of the actions before the items that own them are freed.
    FBar->clear();
    // Cleared here and not left to ~TMenu, because each removal calls ItemsChanged, which reaches
    // this class's version and needs FBar only while this destructor runs.
    Items()->Clear();
}

void TMainMenu::ItemsChanged()
{
    // The bar is refilled before the callback, so the form can measure the new contents.
    if (FBar)
        Items()->AttachTo(FBar.get());
    if (FOnItemsChanged)
        FOnItemsChanged();
}

// ---- TPopupMenu ----

TPopupMenu::TPopupMenu(TComponent *AOwner) : TMenu(AOwner)
{
    // The root always has its menu so that an empty popup menu can still be shown.
    Items()->FSubMenu = std::make_unique<TItemsMenu>();
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int32_t X, int32_t Y)
{
    // The handler may add or hide entries, so the menu is tested for content only afterwards.
    if (OnPopup)
        OnPopup(this);
    QPointer<QMenu> menu = Items()->SubMenu();
    if (!menu || menu->isEmpty())
        return;
    FActive = menu;
    menu->exec(QPoint(X, Y));
    FActive = nullptr;
}
