#pragma once
// The main window's menu: the menu tree and tool-button commands made from the command table, the
// bar of labels in the title bar that drops each top-level item's menu, the refresh of a menu as it
// opens, the navigation between the bar's menus, the menu keys and the captions' retranslation.
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

class TMainForm;
class TMainMenu;
class TMenuItem;
class TObject;
class TPopupMenu;
class TsLabel;
class TTimer;
class QObject;
struct TCommand;

class TMenuBarPart
{
public:
    explicit TMenuBarPart(TMainForm &Form);
    ~TMenuBarPart();
    TMenuBarPart(const TMenuBarPart &) = delete;
    TMenuBarPart &operator=(const TMenuBarPart &) = delete;

    // Makes the menu tree from the command table, with every item's click, key and state.
    void CreateMenu();
    // Gives the tool buttons of the table their clicks (once the form resource made them).
    void WireToolButtons();
    // The language items a language without its file cannot choose.
    void WireLanguageMenu();

    TMainMenu *MainMenu() const { return FMainMenu; }
    // The menu item of a command, by its component name; null when the table has none.
    TMenuItem *Item(std::string_view Name) const;
    // Applies the enabled rule of the named commands to their menu items and tool buttons.
    void RefreshCommands(std::initializer_list<const char *> Names);
    void SetItemEnabled(std::string_view Name, bool Enabled);

    // The bar: one label and one drop-down menu per top-level item, in the tree's order.
    void BuildMenuBar();
    static int32_t GetSystemMenuFontSize();
    int32_t Count() const { return int32_t(FBar.size()); }
    TsLabel *Label(int32_t Index) const;
    TPopupMenu *Popup(int32_t Index) const;
    int32_t OpenIndex() const { return FOpenIndex; }
    TPopupMenu *OpenPopup() const { return FOpenPopup; }
    int32_t FontSize() const { return FFontSize; }
    // The desktop's menu font changed: labels re-sized and laid out again.
    void SetFontSize(int32_t Size);
    // The label of the menu last opened loses its highlight once the menu is gone.
    void ClearOpenHighlight();

    void LabelMouseEnter(TObject *Sender);
    void LabelMouseLeave(TObject *Sender);
    void LabelMouseDown(TObject *Sender);
    void PopupMenuPopup(TObject *Sender);
    // Refresh of a top-level item's menu for the project's state, run as it opens.
    void RefreshMenu(const char *TopLevel);
    void RefreshRatioChecks();
    void RefreshLanguageChecks();
    void UpdatePasteCommand();

    void InstallMenuHook();
    void ReleaseMenuHook();
    TsLabel *FindNeighbourLabel(bool Forward) const;
    void OpenByMessage(int32_t Index);
    void ReleaseTimerTimer();
    // Runs the item of a key combination, in the bar's order; true when one ran.
    bool RunShortCut(uint16_t Keys);
    // The labels take the top-level items' captions again (after a language switch).
    void RefreshCaptions();

private:
    struct THorizMenuItem {
        TsLabel *mLabel = nullptr;
        TPopupMenu *PopupMenu = nullptr;
    };
    void ApplyRule(const TCommand &Command);
    void SizeLabel(TsLabel *Label) const;

    TMainForm &FForm;
    TMainMenu *FMainMenu = nullptr;
    // Parallel to the command table; null for tool-button-only rows.
    std::vector<TMenuItem *> FItems;
    std::vector<THorizMenuItem> FBar;
    int32_t FFontSize = 9;
    int32_t FOpenIndex = -1;
    TPopupMenu *FOpenPopup = nullptr;
    // Releases the navigation 20 ms after a bar menu closed.
    TTimer *FReleaseTimer = nullptr;
    std::unique_ptr<QObject> FHook;
};
