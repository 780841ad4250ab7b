// The window's own menu bar: a row of labels in the title bar, each dropping down the menu of one
// top-level item of the menu tree; the tree itself made from the command table; the refresh of each
// menu as it opens; the navigation between the bar's menus while one is open; the menu keys.
#include "src/mainwindow/shell/MenuBarPart.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Messages.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ToolEntries.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/project/ProjectVideoEditor.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace
{

// Background of a lit label; a transparent label does not show it.
constexpr TColor MenuLabelColor = TColor(0xEDC888);

// A lit label is an opaque one. There is no separate flag: LabelMouseDown looks at Transparent()
// to find the labels it has to reset.
void Highlight(TsLabel *Label, bool On)
{
    Label->SetTransparent(!On);
    Label->Repaint();
}

// Null for a component of another class. The first cast is unchecked, so Sender must at least be a
// TComponent.
TsLabel *AsLabel(TObject *Sender)
{
    return dynamic_cast<TsLabel *>(static_cast<TComponent *>(Sender));
}

// Ends in a slash because file names are appended to it directly.
QString LanguageFolder()
{
    return ProgramFolderOrOwn() + QStringLiteral("Lang/");
}

// Watches the open bar menu: Left and Right move to the neighbouring menu, the pointer over another
// label of the bar switches to its menu, Alt ends the navigation.
class TMenuBarHook : public QObject
{
public:
    TMenuBarHook(TMenuBarPart &Bar, TMainForm &Form) : FBar(Bar), FForm(Form) {}

    // Compared with each move, so that an event without a change of position does not switch
    // menus. InstallMenuHook fills it before the menu opens.
    QPoint LastPoint;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // An exception must not travel into Qt's event delivery. After logging, the event goes on
        // to the menu.
        try {
            return Filter(qobject_cast<QMenu *>(Watched), Event);
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("MenuBarHookProc: ") + QString::fromUtf8(E.what()));
        }
        return false;
    }

private:
    bool Filter(QMenu *Menu, QEvent *Event)
    {
        if (!Menu)
            return false;
        TsLabel *target = nullptr;
        switch (Event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(Event);
            int k = key->key();
            if (k == Qt::Key_Alt) {
                FBar.ReleaseMenuHook();
                return false;
            }
            // The arrows are exchanged for right-to-left layouts, so the code below can treat
            // Right as "higher index" whichever side that is on.
            if (Menu->layoutDirection() == Qt::RightToLeft) {
                if (k == Qt::Key_Left)
                    k = Qt::Key_Right;
                else if (k == Qt::Key_Right)
                    k = Qt::Key_Left;
            }
            // Right opens the sub-menu of the selected item if there is one, and QMenu does that
            // itself; only without a sub-menu does it lead to the next bar menu.
            QAction *selected = Menu->activeAction();
            // The watched menu is the bar's own: keys inside its sub-menus go to those.
            if (k == Qt::Key_Right && !(selected && selected->menu()))
                target = FBar.FindNeighbourLabel(true);
            else if (k == Qt::Key_Left)
                target = FBar.FindNeighbourLabel(false);
            break;
        }
        case QEvent::MouseMove: {
            // The menu gets the mouse events even outside its own area, so the label under the
            // pointer has to be found from the screen position.
            const QPoint p = static_cast<QMouseEvent *>(Event)->globalPosition().toPoint();
            if (p != LastPoint) {
                LastPoint = p;
                if (QWidget *w = QApplication::widgetAt(p))
                    target = dynamic_cast<TsLabel *>(TControl::FromWidget(w));
            }
            break;
        }
        default:
            break;
        }
        TPanel *bar = FForm.MenuBarPanel();
        // Filters out labels elsewhere in the window, disabled ones and the one whose menu is
        // already open. The last shows in the Tags: with entry 1 open the panel has 2, and label 1
        // gives 1 + 1 == 2.
        if (!target || !target->Enabled() || target->Parent() != bar || target->Tag() + 1 == bar->Tag() ||
            !target->OnMouseDown)
            return false;
        const int32_t index = int32_t(target->Tag());
        // Must come before the close: it ends the watching and frees the open index, so that
        // LabelMouseDown does not take the next opening for a repeated one.
        FBar.ReleaseMenuHook();
        // The open menu ends; the message opens the next one once it is gone.
        Menu->close();
        PostMessage(FForm.Handle(), WM_MENU_ITEM_CLICK, WPARAM(index), 0);
        // Consumed, so that the menu being closed does not handle the same key or move.
        return true;
    }

    // The part that owns the hook; not to be confused with the part's own FBar, which is its list
    // of labels and popups.
    TMenuBarPart &FBar;
    TMainForm &FForm;
};

} // namespace

TMenuBarPart::TMenuBarPart(TMainForm &Form) : FForm(Form) {}

TMenuBarPart::~TMenuBarPart() = default;

// Builds the menu tree from the command table in one pass. A parent is looked up among the items
// made so far, so in the table each parent must stand before its children; otherwise the pass ends
// with an exception.
void TMenuBarPart::CreateMenu()
{
    FMainMenu = new TMainMenu(&FForm);
    FMainMenu->SetName(QStringLiteral("MainMenu"));
    const std::span<const TCommand> commands = MainWindowCommands();
    // Parallel to the command table: entry i belongs to command i. Commands that are only tool
    // buttons keep a null entry, and Item() skips those.
    FItems.assign(commands.size(), nullptr);
    for (size_t i = 0; i < commands.size(); ++i) {
        const TCommand &c = commands[i];
        if (c.Flags & cfToolButton)
            continue;
        auto *item = new TMenuItem(&FForm);
        if (!c.IsSeparator())
            item->SetName(QString::fromLatin1(c.Name));
        item->SetCaption(QString::fromUtf16(c.Caption));
        if (c.ShortCut)
            item->SetShortCut(c.ShortCut);
        item->SetTag(c.Tag);
        item->SetVisible(!(c.Flags & cfHidden));
        item->SetAutoCheck(c.Flags & cfAutoCheck);
        item->SetRadioItem(c.Flags & cfRadio);
        // All radio items get the same group. As usual in VCL menus, checking one then unchecks
        // its siblings of that group.
        if (c.Flags & cfRadio)
            item->SetGroupIndex(1);
        const bool later = !c.IsSeparator() && IsNotAvailableYet(c.Name);
        if (later)
            item->SetHint(MenuItemNotAvailableHint());
        // A command without a parent becomes a top-level item, and with that a label of the bar.
        TMenuItem *parent = c.Parent ? Item(c.Parent) : FMainMenu->Items();
        if (!parent)
            throw Exception(QStringLiteral("Menu item without its parent: ") + QString::fromLatin1(c.Name));
        parent->Add(item);
        // Checked only after Add, because a radio item finds the siblings it has to uncheck
        // through its parent.
        if (c.Flags & cfChecked)
            item->SetChecked(true);
        if (later || (c.Flags & cfDisabled))
            item->SetEnabled(false);
        // An item that is not available yet gets no handler at all, besides being disabled.
        if (c.OnClick && !later) {
            // The handler is copied, so the lambda holds the function itself and not a reference
            // to the loop's command.
            const TCommandHandler run = c.OnClick;
            item->OnClick = [this, run](TObject *Sender) { run(FForm, Sender); };
        }
        FItems[i] = item;
    }
    // Started by LabelMouseDown once a menu has been popped up; its tick, 20 ms later, stops it
    // and releases the hook.
    FReleaseTimer = new TTimer(&FForm);
    FReleaseTimer->SetName(QStringLiteral("TimerReleaseMenuHooks"));
    FReleaseTimer->SetEnabled(false);
    FReleaseTimer->SetInterval(20);
    FReleaseTimer->SetOnTimer([this](TObject *Sender) { FForm.TimerReleaseMenuHooksTimer(Sender); });
}

// Connects the window's buttons to the same handlers as the menu. An entry is either a tool button
// of its own, named by Name, or a menu command whose Button names its double. Names without a
// control in the window are passed over.
void TMenuBarPart::WireToolButtons()
{
    for (const TCommand &c : MainWindowCommands()) {
        const char *name = (c.Flags & cfToolButton) ? c.Name : c.Button;
        if (!name)
            continue;
        auto *button = dynamic_cast<TControl *>(FForm.FindComponent(QString::fromLatin1(name)));
        if (!button)
            continue;
        // A button of a window still to come stays off whatever the selection.
        if ((c.Flags & cfToolButton) && IsNotAvailableYet(name)) {
            button->SetHint(MenuItemNotAvailableHint());
            button->SetShowHint(true);
            button->SetEnabled(false);
            continue;
        }
        if (!c.OnClick)
            continue;
        const TCommandHandler run = c.OnClick;
        button->OnClick = [this, run](TObject *Sender) { run(FForm, Sender); };
        // Only the starting state; ApplyRule sets it anew for commands that have a rule.
        if (c.Flags & cfDisabled)
            button->SetEnabled(false);
    }
}

// Needs the items made by CreateMenu. The hint set here matters beyond the disabling:
// SetItemEnabled refuses to enable an item that carries it.
void TMenuBarPart::WireLanguageMenu()
{
    const std::pair<const char *, int32_t> items[] = {{"MI_English", LANG_ENGLISH},
                                                      {"MI_French", LANG_FRENCH},
                                                      {"MI_German", LANG_GERMAN},
                                                      {"MI_Italian", LANG_ITALIAN}};
    for (const auto &[name, index] : items) {
        TMenuItem *item = Item(name);
        // A language without its file cannot be chosen.
        if (item && !QFileInfo::exists(LanguageFolder() + LanguageFileNameOf(index))) {
            item->SetHint(MenuItemNotAvailableHint());
            item->SetEnabled(false);
        }
    }
}

// Finds an item through its position in the table, which works whether it still hangs in the main
// menu or has been moved to a popup. Null for unknown names, separators, tool buttons and before
// CreateMenu.
TMenuItem *TMenuBarPart::Item(std::string_view Name) const
{
    const std::span<const TCommand> commands = MainWindowCommands();
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] && !commands[i].IsSeparator() && Name == commands[i].Name)
            return FItems[i];
    return nullptr;
}

// Evaluates a command's rule once and gives the result to its menu item and its button, so the two
// follow the same rule. Commands without a rule keep their state.
void TMenuBarPart::ApplyRule(const TCommand &Command)
{
    if (!Command.Enabled || Command.IsSeparator())
        return;
    // Stays false if the rule throws: that command is then disabled, and the refresh goes on with
    // the others.
    bool enabled = false;
    try {
        enabled = Command.Enabled(FForm);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("Menu refresh of %1: %2")
                             .arg(QString::fromLatin1(Command.Name), QString::fromUtf8(E.what())));
    }
    // Items of windows that are not built yet stay disabled whatever the project's state.
    enabled = enabled && !IsNotAvailableYet(Command.Name);
    // A command whose clip part is still to come says so while clips are what is selected.
    const std::span<const char *const> forClips = CommandsNotAvailableYetForClips();
    // Has to run before SetItemEnabled, which reads the hint. For the listed commands the hint
    // comes and goes with the selection: set, it keeps the item disabled; emptied, it lets the
    // rule decide again.
    if (std::any_of(forClips.begin(), forClips.end(),
                    [&Command](const char *N) { return std::string_view(N) == Command.Name; }))
        if (TMenuItem *item = Item(Command.Name))
            item->SetHint(IsNotAvailableYetForClips(FForm, Command.Name) ? MenuItemNotAvailableHint()
                                                                         : QString());
    if (!(Command.Flags & cfToolButton))
        SetItemEnabled(Command.Name, enabled);
    // For a tool button entry the button bears the command's own name; otherwise it is the
    // optional double of the menu item.
    const char *button = (Command.Flags & cfToolButton) ? Command.Name : Command.Button;
    if (button)
        if (auto *b = dynamic_cast<TControl *>(FForm.FindComponent(QString::fromLatin1(button))))
            b->SetEnabled(enabled);
}

// Refreshes single commands outside a menu's opening; names that are not in the table are ignored.
void TMenuBarPart::RefreshCommands(std::initializer_list<const char *> Names)
{
    for (const char *name : Names)
        if (const TCommand *c = FindCommand(name))
            ApplyRule(*c);
}

void TMenuBarPart::SetItemEnabled(std::string_view Name, bool Enabled)
{
    // The "not available" hint outranks the caller: with it, the item ends up disabled even for
    // Enabled true.
    if (TMenuItem *item = Item(Name))
        item->SetEnabled(Enabled && item->Hint() != MenuItemNotAvailableHint());
}

// Returns points. Qt reports -1 for whichever of point and pixel size was not set, so pixels are
// the second choice and are converted: 20 pixels at 120 per inch are 20 * 72 / 120 = 12. With
// neither size it throws.
int32_t TMenuBarPart::GetSystemMenuFontSize()
{
    const QFont font = QApplication::font("QMenu");
    if (font.pointSizeF() > 0)
        return int32_t(std::lround(font.pointSizeF()));
    if (font.pixelSize() <= 0)
        throw Exception(QString::fromUtf16(u"Не удалось получить системные параметры шрифта."));
    // Window screen, then Screen, then 96: the first value above zero is used, so the divisor is
    // never zero.
    int32_t ppi = 0;
    if (QScreen *s = MainForm && MainForm->Widget() ? MainForm->Widget()->screen() : nullptr)
        ppi = int32_t(std::lround(s->logicalDotsPerInch()));
    if (ppi <= 0 && Screen)
        ppi = Screen->PixelsPerInch();
    if (ppi <= 0)
        ppi = 96;
    return int32_t(std::lround(double(std::abs(font.pixelSize())) * 72.0 / ppi));
}

// Null outside the bar, so callers can pass a Tag minus 1 or a message's index unchecked.
TsLabel *TMenuBarPart::Label(int32_t Index) const
{
    return Index >= 0 && size_t(Index) < FBar.size() ? FBar[size_t(Index)].mLabel : nullptr;
}

// FOpenIndex can be passed as it is: -1, for no open menu, gives null.
TPopupMenu *TMenuBarPart::Popup(int32_t Index) const
{
    return Index >= 0 && size_t(Index) < FBar.size() ? FBar[size_t(Index)].PopupMenu : nullptr;
}

// Auto-size serves only to measure the caption. It is off again before the 20 extra pixels are
// added, or the label would shrink back to its text.
void TMenuBarPart::SizeLabel(TsLabel *Label) const
{
    Label->SetAutoSize(true);
    const int32_t width = Label->Width() + 20;
    Label->SetAutoSize(false);
    Label->SetWidth(width);
}

// Runs after CreateMenu and moves the sub-items from the main menu into the popups. They remain
// the same objects, so the pointers in FItems stay valid and Item() still finds them. The
// top-level items stay behind, empty, as the source of the captions.
void TMenuBarPart::BuildMenuBar()
{
    TPanel *panel = FForm.MenuBarPanel();
    TMenuItem *root = FMainMenu->Items();
    FBar.assign(size_t(root->Count()), THorizMenuItem{});
    FFontSize = int32_t(std::lround(GetSystemMenuFontSize() * double(ScreenScale)));
    int32_t left = 0;
    for (int32_t i = 0; i < root->Count(); ++i) {
        TMenuItem *item = root->Items(i);
        auto *label = new TsLabel(panel);
        label->SetName(QStringLiteral("MenuBarLabel%1").arg(i));
        label->SetParent(panel);
        // Left-aligned labels keep the order of their Left: each new one goes after the others.
        label->SetLeft(left);
        FBar[size_t(i)].mLabel = label;
        TFont font = label->Font();
        font.Name = FForm.Font().Name;
        font.Size = FFontSize;
        font.Height = 0;
        font.Color = clBlack;
        label->SetFont(font);
        label->SkinData().SetCustomFont(true);
        label->SkinData().SetCustomColor(true);
        label->SetColor(MenuLabelColor);
        label->SetTransparent(true);
        label->SetCaption(QString(item->Caption()).remove(QLatin1Char('&')));
        // Hidden top-level items get a label too, so that label, popup and item keep the same
        // index; FindNeighbourLabel steps over them.
        label->SetVisible(item->Visible());
        label->SetTag(i);
        label->SetAlign(alLeft);
        label->SetAlignment(taCenter);
        label->SetLayout(tlCenter);
        label->Margins().SetBounds(0, 2, 0, 2);
        label->SetAlignWithMargins(true);
        SizeLabel(label);
        left += label->Width() + label->Margins().Left() + label->Margins().Right();
        // The events go through the window's methods, which hand them back to this part, so the
        // labels and the window's other callers share one path.
        label->OnMouseEnter = [this](TObject *Sender) { FForm.MenuBarLabelMouseEnter(Sender); };
        label->OnMouseLeave = [this](TObject *Sender) { FForm.MenuBarLabelMouseLeave(Sender); };
        label->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                    int32_t Y) { FForm.MenuBarLabelMouseDown(Sender, Button, Shift, X, Y); };

        auto *popup = new TPopupMenu(panel);
        popup->SetName(QStringLiteral("MenuBarPopup%1").arg(i));
        popup->OnPopup = [this](TObject *Sender) { FForm.MenuBarPopupMenuPopup(Sender); };
        popup->SetImages(FMainMenu->Images());
        popup->SetTag(i);
        FBar[size_t(i)].PopupMenu = popup;
        // Last to first, each to the front: the order stays.
        for (int32_t k = item->Count() - 1; k >= 0; --k) {
            TMenuItem *sub = item->Items(k);
            // Removed first, so the item has one parent at a time, and from the end, so k stays
            // valid as the list gets shorter.
            item->Remove(sub);
            popup->Items()->Insert(0, sub);
        }
        if (QMenu *menu = popup->Items()->SubMenu()) {
            QFont f = menu->font();
            // At least 1, since QFont takes no point size of zero or below.
            f.setPointSize(std::max(1, FFontSize));
            menu->setFont(f);
        }
    }
    // The window keeps no native menu bar.
    FForm.SetMenu(nullptr);
}

// Gives the labels a new size and lays the row out again; the popups keep their font. The size is
// used as given, without the ScreenScale factor that BuildMenuBar applies.
void TMenuBarPart::SetFontSize(int32_t Size)
{
    FFontSize = Size;
    int32_t left = 0;
    for (const THorizMenuItem &h : FBar) {
        TFont font = h.mLabel->Font();
        font.Size = FFontSize;
        font.Height = 0;
        h.mLabel->SetFont(font);
        SizeLabel(h.mLabel);
        // The widths have changed, so each label is placed anew after the one before it: widths of
        // 60 and 75 put the third label at 135.
        h.mLabel->SetLeft(left);
        left += h.mLabel->Width() + h.mLabel->Margins().Left() + h.mLabel->Margins().Right();
    }
}

// Ends the state in which hovering opens menus. ReleaseMenuHook resets only FOpenIndex, while the
// panel's Tag and the lit label stay until this is called with no menu showing.
void TMenuBarPart::ClearOpenHighlight()
{
    TPanel *panel = FForm.MenuBarPanel();
    const bool open = FOpenPopup && FOpenPopup->ActiveMenu();
    if (panel->Tag() <= 0 || open)
        return;
    if (TsLabel *label = Label(int32_t(panel->Tag() - 1))) {
        label->SetTransparent(true);
        label->Repaint();
    }
    panel->SetTag(0);
}

// With the panel's Tag at 0 the label is only lit. Above 0 a menu is in use, and entering another
// label moves on to its menu.
void TMenuBarPart::LabelMouseEnter(TObject *Sender)
{
    TsLabel *label = AsLabel(Sender);
    if (!label)
        return;
    TPanel *panel = FForm.MenuBarPanel();
    if (panel->Tag() < 1) {
        Highlight(label, true);
        return;
    }
    // The Tag is one above the open index: 3 means label 2.
    if (TsLabel *open = Label(int32_t(panel->Tag() - 1)))
        Highlight(open, false);
    FForm.MenuBarLabelMouseDown(label, mbLeft, TShiftState(), 0, 0);
}

void TMenuBarPart::LabelMouseLeave(TObject *Sender)
{
    TsLabel *label = AsLabel(Sender);
    // With a menu open the highlight belongs to that menu's label, so it is not taken away when
    // the pointer leaves.
    if (label && FForm.MenuBarPanel()->Tag() == 0)
        Highlight(label, false);
}

// Every opening of a bar menu passes here, whether by click, hovering or message. First the
// highlight moves to the label, then the menu opens, unless it counts as open already.
void TMenuBarPart::LabelMouseDown(TObject *Sender)
{
    TsLabel *label = AsLabel(Sender);
    if (!label)
        return;
    TPanel *panel = FForm.MenuBarPanel();
    const int32_t i = int32_t(label->Tag());
    for (const THorizMenuItem &h : FBar)
        if (h.mLabel != label && !h.mLabel->Transparent())
            Highlight(h.mLabel, false);
    if (label->Transparent())
        Highlight(label, true);
    const TPoint at = panel->ClientToScreen(TPoint{label->Left(), label->Top() + label->Height() + 1});
    // FOpenIndex keeps its value until ReleaseMenuHook, so a second press on the same label does
    // not pop the menu up twice.
    if (FOpenIndex == i)
        return;
    if (i < 0 || size_t(i) >= FBar.size())
        return;
    // Two records of the open menu: the Tag counts from 1 with 0 for none, FOpenIndex from 0 with
    // -1 for none. Both are set before the hook, which works with them.
    panel->SetTag(i + 1);
    FOpenIndex = i;
    FForm.InstallMenuHook();
    // Stopped so that a tick left over from the previous menu cannot remove the new hook; started
    // again after Popup returns.
    FReleaseTimer->SetEnabled(false);
    FBar[size_t(i)].PopupMenu->Popup(at.X, at.Y);
    FReleaseTimer->SetEnabled(true);
}

// Brings the items up to date as the menu opens. The cases are positions in the bar, so the order
// of top-level commands in the table must match them; other positions have no refresh.
void TMenuBarPart::PopupMenuPopup(TObject *Sender)
{
    auto *popup = dynamic_cast<TPopupMenu *>(static_cast<TComponent *>(Sender));
    if (!popup)
        return;
    FOpenPopup = popup;
    switch (popup->Tag()) {
    case 0:
        FForm.MainMenuFileDrawItem(popup);
        break;
    case 1:
        FForm.MainMenuEditDrawItem(popup);
        break;
    case 2:
        FForm.MainMenuProjectDrawItem(popup);
        break;
    case 3:
        FForm.MainMenuVideoDrawItem(popup);
        break;
    case 5:
        FForm.MI_SettingsDrawItem(popup);
        break;
    default:
        break;
    }
}

namespace
{

// The top-level item a command sits under.
const char *TopLevelOf(const TCommand &Command)
{
    const TCommand *c = &Command;
    // Climbs from parent to parent, so a command in a nested sub-menu also ends at its bar menu.
    // An unknown parent ends the climb with null.
    while (c && c->Parent)
        c = FindCommand(c->Parent);
    return c ? c->Name : nullptr;
}

} // namespace

// Applies the rules of all commands below one top-level item, nested ones included. Entries
// flagged cfOwnState or cfToolButton are left out. TopLevel must not be null, since it is turned
// into a string_view.
void TMenuBarPart::RefreshMenu(const char *TopLevel)
{
    const std::string_view top(TopLevel);
    for (const TCommand &c : MainWindowCommands()) {
        if (!c.Enabled || c.IsSeparator() || (c.Flags & (cfOwnState | cfToolButton)))
            continue;
        const char *owner = TopLevelOf(c);
        if (owner && top == owner)
            ApplyRule(c);
    }
}

void TMenuBarPart::RefreshRatioChecks()
{
    // The ratio items show the project's choice.
    const TRatioChoice choice =
        CurrentRatioChoice(FForm.ProjectEditor()->AutoRatio(), FForm.ProjectEditor()->Ratio());
    const std::pair<const char *, TRatioChoice> ratios[] = {
        {"MenuItemProjectRatioAuto", rcAuto}, {"MenuItemProjectRatio16x9", rc16x9},
        {"MenuItemProjectRatio4x3", rc4x3},   {"MenuItemProjectRatio1x1", rc1x1},
        {"MenuItemProjectRatio9x16", rc9x16}, {"MenuItemProjectRatioXxY", rcXxY}};
    // Every ratio item is written, checked or not, so no old mark is left behind.
    for (const auto &[name, c] : ratios)
        if (TMenuItem *item = Item(name))
            item->SetChecked(c == choice);
}

void TMenuBarPart::RefreshLanguageChecks()
{
    // English is the starting value and stands for any index the switch does not list.
    const char *name = "MI_English";
    switch (LanguageIndex) {
    case 1:
        name = "MI_French";
        break;
    case 2:
        name = "MI_German";
        break;
    case 3:
        name = "MI_Italian";
        break;
    default:
        break;
    }
    if (TMenuItem *item = Item(name))
        item->SetChecked(true);
}

void TMenuBarPart::UpdatePasteCommand()
{
    // Goes through the command's rule, so a button named in its table entry follows along with the
    // menu item.
    RefreshCommands({"MenuItemEditPaste"});
}

// Expects FOpenIndex to be set already, as it picks the menu to watch. The one hook object is
// reused for later menus.
void TMenuBarPart::InstallMenuHook()
{
    if (!FHook)
        FHook = std::make_unique<TMenuBarHook>(*this, FForm);
    auto *hook = static_cast<TMenuBarHook *>(FHook.get());
    hook->LastPoint = QCursor::pos();
    if (TPopupMenu *popup = Popup(FOpenIndex))
        if (QMenu *menu = popup->Items()->SubMenu())
            menu->installEventFilter(hook);
}

// Cleans all bar menus, not just the open one; Qt ignores the removal of a filter that is not
// there. FOpenIndex goes to -1 in any case, which lets the same label open again.
void TMenuBarPart::ReleaseMenuHook()
{
    if (FHook)
        for (const THorizMenuItem &h : FBar)
            if (QMenu *menu = h.PopupMenu->Items()->SubMenu())
                menu->removeEventFilter(FHook.get());
    FOpenIndex = -1;
}

// Goes round the bar past hidden and disabled labels. With 5 menus and 4 open, forward gives (4 +
// 1) % 5 = 0; with 0 open, back gives (0 - 1 + 5) % 5 = 4.
TsLabel *TMenuBarPart::FindNeighbourLabel(bool Forward) const
{
    const int32_t n = int32_t(FBar.size());
    if (n == 0)
        return nullptr;
    int32_t i = FOpenIndex;
    for (int32_t step = 0; step < n; ++step) {
        i = Forward ? (i + 1) % n : (i - 1 + n) % n;
        // One full round without a usable label: the open menu has no neighbour.
        if (i == FOpenIndex)
            return nullptr;
        TsLabel *label = FBar[size_t(i)].mLabel;
        if (label->Visible() && label->Enabled())
            return label;
    }
    return nullptr;
}

// Second half of a switch begun in the hook: the old menu has closed by then, and the label is
// opened as if pressed.
void TMenuBarPart::OpenByMessage(int32_t Index)
{
    if (TsLabel *label = Label(Index))
        FForm.MenuBarLabelMouseDown(label, mbLeft, TShiftState(), 0, 0);
}

// Stops the timer so that each opened menu gets a single tick.
void TMenuBarPart::ReleaseTimerTimer()
{
    FReleaseTimer->SetEnabled(false);
    FForm.ReleaseMenuHook();
}

// The popups have to be asked because the items now hang there and no longer in the main menu. The
// first popup that takes the keys ends the search.
bool TMenuBarPart::RunShortCut(uint16_t Keys)
{
    for (const THorizMenuItem &h : FBar)
        if (h.PopupMenu && h.PopupMenu->IsShortCut(Keys))
            return true;
    return false;
}

// Copies the captions of the top-level items, which stayed in the main menu, onto the labels again
// and fits the widths to the new texts. The second limit keeps the loop within the labels that
// were built.
void TMenuBarPart::RefreshCaptions()
{
    TMenuItem *root = FMainMenu->Items();
    for (int32_t i = 0; i < root->Count() && size_t(i) < FBar.size(); ++i) {
        TsLabel *label = FBar[size_t(i)].mLabel;
        label->SetCaption(QString(root->Items(i)->Caption()).remove(QLatin1Char('&')));
        SizeLabel(label);
    }
}

// ---- The window's names for the bar's work ----

TMenuBarPart &TMainForm::MenuBar() const
{
    // Dereferenced unchecked, so the part must exist before this is called.
    return *FMenuBar;
}

int32_t TMainForm::GetSystemMenuFontSize()
{
    return TMenuBarPart::GetSystemMenuFontSize();
}

void TMainForm::BuildMenuBar()
{
    FMenuBar->BuildMenuBar();
    // This item draws itself, so it gets its handler once the bar stands. Item() finds it although
    // it may have moved into a popup.
    if (TMenuItem *item = FMenuBar->Item("MI_RemovingPauses"))
        item->OnDrawItem = [this](TObject *Sender, TCanvas *Canvas, const TRect &Rect, bool) {
            RemovePausesDrawItem(*this, Sender, Canvas, Rect);
        };
}

void TMainForm::MenuBarLabelMouseEnter(TObject *Sender)
{
    FMenuBar->LabelMouseEnter(Sender);
}

void TMainForm::MenuBarLabelMouseLeave(TObject *Sender)
{
    FMenuBar->LabelMouseLeave(Sender);
}

void TMainForm::MenuBarLabelMouseDown(TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t)
{
    // Button, shift state and position are dropped here, which is why the bar can call this with
    // dummy values.
    FMenuBar->LabelMouseDown(Sender);
}

void TMainForm::MenuBarPopupMenuPopup(TObject *Sender)
{
    FMenuBar->PopupMenuPopup(Sender);
}

void TMainForm::MainMenuFileDrawItem(TObject *)
{
    // The name must equal that of the top-level command in the table; a name that matches none
    // refreshes nothing.
    FMenuBar->RefreshMenu("MainMenuFile");
}

void TMainForm::MainMenuEditDrawItem(TObject *)
{
    FMenuBar->RefreshMenu("MainMenuEdit");
}

void TMainForm::UpdatePasteCommand()
{
    FMenuBar->UpdatePasteCommand();
}

void TMainForm::MainMenuProjectDrawItem(TObject *)
{
    FMenuBar->RefreshMenu("MainMenuProject");
    // The rules only enable and disable, so the check marks need this step of their own.
    FMenuBar->RefreshRatioChecks();
}

void TMainForm::MainMenuVideoDrawItem(TObject *)
{
    FMenuBar->RefreshMenu("MainMenuVideo");
}

void TMainForm::MI_SettingsDrawItem(TObject *)
{
    // Only the mark is refreshed here. Which languages can be chosen was settled by
    // WireLanguageMenu.
    FMenuBar->RefreshLanguageChecks();
}

void TMainForm::InstallMenuHook()
{
    FMenuBar->InstallMenuHook();
}

void TMainForm::ReleaseMenuHook()
{
    FMenuBar->ReleaseMenuHook();
}

TsLabel *TMainForm::FindNeighbourMenuLabel(bool Forward) const
{
    return FMenuBar->FindNeighbourLabel(Forward);
}

void TMainForm::MenuItemClickMessage(int32_t Index)
{
    FMenuBar->OpenByMessage(Index);
}

void TMainForm::TimerReleaseMenuHooksTimer(TObject *)
{
    // The timer's tick takes the way round: from here to the part, which stops the timer and calls
    // the window's ReleaseMenuHook, which leads back to the part.
    FMenuBar->ReleaseTimerTimer();
}

void TMainForm::RefreshMenuBarCaptions()
{
    FMenuBar->RefreshCaptions();
}
