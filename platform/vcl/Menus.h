#pragma once
// Menus: TMenuItem trees shown by a menu bar (TMainMenu) or a context menu (TPopupMenu). Each item owns
// one QAction; an item with sub-items also owns the QMenu that lists them.
#include "platform/vcl/Component.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QKeySequence;

// Virtual key code in the low byte, modifiers in the high bits.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

// Builds a shortcut from a virtual key code and the sc… modifier bits.
constexpr TShortCut ShortCut(uint16_t Key, uint16_t Modifiers)
{
    return static_cast<TShortCut>((Key & 0xFF) | Modifiers);
}
// The matching Qt key sequence (empty for scNone or a key without a Qt equivalent).
QKeySequence ShortCutToKeySequence(TShortCut Value);

class TMenu;
class TCustomImageList;
class TChangeLink;
class TCanvas;
struct TRect;

// Drawing of an item after the menu drew it: the item, the menu's canvas, the item's rectangle in
// it, and whether the item is highlighted.
using TMenuDrawItemEvent =
    std::function<void(TObject *Sender, TCanvas *ACanvas, const TRect &ARect, bool Selected)>;

class TMenuItem : public TComponent
{
public:
    explicit TMenuItem(TComponent *AOwner);
    // Frees the sub-items and leaves the parent item.
    ~TMenuItem() override;

    // "-" makes a separator.
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    // Checking a radio item unchecks the other radio items of its GroupIndex under the same parent.
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value);
    uint8_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(uint8_t Value);
    // Clicking toggles Checked (a radio item only checks itself).
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    // Index into the menu's image list; kept for the drawing code, -1 for none.
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    const QString &Hint() const { return FHint; }
    void SetHint(const QString &Value);
    TNotifyEvent OnClick;
    // Runs after the menu has drawn the item, to draw over it.
    TMenuDrawItemEvent OnDrawItem;

    // Sub-items; the parent frees them. Raises EListError for a bad index, EInvalidOperation for an
    // item that already has a parent.
    void Add(TMenuItem *Item);
    void Insert(int32_t Index, TMenuItem *Item);
    // Frees the sub-item at Index.
    void Delete(int32_t Index);
    // Detaches Item without freeing it.
    void Remove(TMenuItem *Item);
    // Frees every sub-item.
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TMenuItem *Items(int32_t Index) const;
    int32_t IndexOf(const TMenuItem *Item) const;
    TMenuItem *Parent() const { return FParent; }
    // Position under the parent, -1 without one.
    int32_t MenuIndex() const;
    bool IsLine() const { return FCaption == QStringLiteral("-"); }

    // Caption and Hint by name (case-insensitive), for the language walk; false for other names.
    bool SetPropertyText(const QString &Name, const QString &Value);
    bool GetPropertyText(const QString &Name, QString &Value) const;

    // What a user's click does: AutoCheck, then OnClick. Does nothing while disabled.
    virtual void Click();

    QAction *Action() const { return FAction.get(); }
    // The sub-menu, created with the first sub-item.
    QMenu *SubMenu() const { return FSubMenu.get(); }

private:
    friend class TMenu;
    friend class TMainMenu;
    friend class TPopupMenu;
    void UncheckSiblings();
    void Rebuild();
    // Shows the picture of ImageIndex from the menu's Images on this item and its sub-items.
    void UpdateIcons();
    TMenu *RootMenu() const;
    void AttachTo(QMenuBar *Bar);

    QString FCaption;
    QString FHint;
    TShortCut FShortCut = scNone;
    bool FChecked = false;
    bool FRadioItem = false;
    bool FAutoCheck = false;
    uint8_t FGroupIndex = 0;
    int32_t FImageIndex = -1;
    bool FVisible = true;
    bool FEnabled = true;
    TMenuItem *FParent = nullptr;
    TMenu *FMenu = nullptr; // set on the root item only
    std::vector<TMenuItem *> FItems;
    std::unique_ptr<QAction> FAction;
    std::unique_ptr<QMenu> FSubMenu;
};

class TMenu : public TComponent
{
public:
    explicit TMenu(TComponent *AOwner);
    ~TMenu() override;
    // The root item; its sub-items are the menu's entries.
    TMenuItem *Items() const { return FItems.get(); }
    // Searches the whole tree for an enabled, visible item with this shortcut.
    TMenuItem *FindItem(TShortCut Value) const;
    // Runs the item of a shortcut: true when one was found and clicked.
    bool IsShortCut(TShortCut Value);
    // Pictures of the items' ImageIndex.
    TCustomImageList *Images() const { return FImages; }
    void SetImages(TCustomImageList *Value);

protected:
    // Called when the root's entries change.
    virtual void ItemsChanged() {}
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TMenuItem;
    std::unique_ptr<TMenuItem> FItems;
    TCustomImageList *FImages = nullptr;
    std::unique_ptr<TChangeLink> FImageChangeLink;
};

// The menu bar; the form that shows it places MenuBar() above its client area.
class TMainMenu : public TMenu
{
public:
    explicit TMainMenu(TComponent *AOwner);
    ~TMainMenu() override;
    QMenuBar *MenuBar() const { return FBar.get(); }

protected:
    void ItemsChanged() override;

private:
    friend class TCustomForm;
    std::unique_ptr<QMenuBar> FBar;
    // Set by the form that shows the bar: its height may change.
    std::function<void()> FOnItemsChanged;
};

class TPopupMenu : public TMenu
{
public:
    explicit TPopupMenu(TComponent *AOwner);
    ~TPopupMenu() override;
    // Shows the menu at screen coordinates and returns when it closes; OnPopup runs first. The chosen
    // item's OnClick runs before Popup returns.
    virtual void Popup(int32_t X, int32_t Y);
    // The control the menu was last shown for; set by whoever shows it.
    TComponent *PopupComponent = nullptr;
    TNotifyEvent OnPopup;
    // The menu widget while Popup runs (nullptr otherwise): lets callers close it.
    QMenu *ActiveMenu() const { return FActive; }

private:
    QMenu *FActive = nullptr;
};
