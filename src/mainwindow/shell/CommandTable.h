#pragma once
// The main window's commands: each once, with the menu item and the tool button that run it, its
// text, key, handler and the rule that enables it. The menu tree, the tool buttons' clicks and the
// keys are made from this table; adding a command is one row and its handler.
#include <QString>
#include <cstdint>
#include <span>
#include <string_view>

class TMainForm;
class TObject;

enum TCommandFlag : uint16_t {
    cfHidden = 1,
    cfAutoCheck = 2,
    cfRadio = 4,
    cfChecked = 8,
    // Off until its owner enables it (undo and redo follow the history).
    cfDisabled = 16,
    // Its state is set by its owner, not when its menu opens.
    cfOwnState = 32,
    // A tool button without a menu item: Name is the button's.
    cfToolButton = 64,
};

using TCommandHandler = void (*)(TMainForm &Form, TObject *Sender);
using TCommandRule = bool (*)(TMainForm &Form);

struct TCommand {
    // The menu item's component name (or the tool button's, for cfToolButton); empty for a separator.
    const char *Name;
    // The menu item it sits in; null for a top-level item and for a tool button.
    const char *Parent;
    // The built-in caption ("-" for a separator); the language file's entry replaces it.
    const char16_t *Caption;
    uint16_t ShortCut;
    int32_t Tag;
    uint16_t Flags;
    TCommandHandler OnClick;
    TCommandRule Enabled;
    // The tool button that runs the same command, null for none.
    const char *Button = nullptr;

    bool IsSeparator() const { return !Name || !*Name; }
};

// Every command of the main window in menu order; tool-button-only commands at the end.
std::span<const TCommand> MainWindowCommands();
// The command with that menu item or tool button name; null when there is none.
const TCommand *FindCommand(std::string_view Name);
// Commands whose windows are not built yet: shown disabled with MenuItemNotAvailableHint.
std::span<const char *const> CommandsNotAvailableYet();
bool IsNotAvailableYet(std::string_view Name);
std::span<const char *const> CommandsNotAvailableYetForClips();
// True for a command that acts on layers and tracks but not yet on clips, while only clips are
// selected: it is off then, with MenuItemNotAvailableHint.
bool IsNotAvailableYetForClips(TMainForm &Form, std::string_view Name);
// The entry of the language file that holds a component's caption.
QString CommandLanguageKey(const char *ComponentName);
// The hint of menu items whose windows are not built yet; such items stay disabled.
QString MenuItemNotAvailableHint();
