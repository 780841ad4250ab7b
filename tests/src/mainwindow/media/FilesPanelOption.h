#pragma once
// The files panel variant the next main window builds, stored as the window reads it at start; the
// older variant, the default, comes back when the scope ends.
#include "platform/win/Registry.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"

namespace testsupport
{

class TFilesPanelOptionScope
{
public:
    explicit TFilesPanelOptionScope(bool UseNew) { Store(UseNew); }
    ~TFilesPanelOptionScope() { Store(false); }
    TFilesPanelOptionScope(const TFilesPanelOptionScope &) = delete;
    TFilesPanelOptionScope &operator=(const TFilesPanelOptionScope &) = delete;

private:
    static void Store(bool UseNew)
    {
        TRegistry Reg;
        if (OpenSettingsKey(&Reg) && Reg.OpenKey(SettingsValuesKeyPath(), true))
            Reg.WriteBool(QStringLiteral("UseNewPanelFiles"), UseNew);
        ProgramOptions.UseNewPanelFiles = UseNew;
    }
};

} // namespace testsupport
