#pragma once
// The program's settings key in the per-user registry, and the window placements stored in it.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

class TRegistry;

// Path of the settings key under HKEY_CURRENT_USER: "\Software\<company>\<product>".
QString SettingsKeyPath();

// The key under it that holds the program's stored settings values: SettingsKeyPath() + "\Settings".
QString SettingsValuesKeyPath();

// Sets Reg's root to HKEY_CURRENT_USER and opens the settings key, creating it when missing.
// Never raises: a null Reg or a failure while opening gives false. The caller owns Reg.
bool OpenSettingsKey(TRegistry *Reg);

// Writes <FormName>_WS (0 normal, 2 minimised or maximised) under HKEY_CURRENT_USER
// "Software\QORV Software\" + SubKey, and, only in the normal state, <FormName>_L/_T/_W/_H from
// Bounds. Nothing is written when the key cannot be opened; write errors propagate.
void SaveFormPlacement(const QString &FormName, bool NormalState, const TRect &Bounds, const QString &SubKey);

// The same for any form with Name(), WindowState(), Left(), Top(), Width() and Height();
// window states count from the normal state as 0.
template <class TFormLike> void SaveFormPlacement(TFormLike *Form, const QString &SubKey)
{
    if (Form == nullptr)
        return;
    const bool normal = static_cast<int>(Form->WindowState()) == 0;
    SaveFormPlacement(Form->Name(), normal, Bounds(Form->Left(), Form->Top(), Form->Width(), Form->Height()),
                      SubKey);
}
