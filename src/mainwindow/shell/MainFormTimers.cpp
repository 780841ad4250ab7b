// The window's periodic work: the project backup.
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"

void TMainForm::TimerPrjBakupTimer(TObject *)
{
    if (!Editor || !Editor->Modified() || !ProjectHasContent())
        return;
    TimerPrjBakup->SetEnabled(false);
    try {
        // An unsaved project's backup gets a fresh name in the backup folder, remembered for the
        // next start; a saved project's lies beside it.
        if (Editor->PrjFileName().isEmpty() && Editor->Backups().FFileNameBkp.isEmpty())
            Editor->Backups().GenFileNameBkp();
        Editor->SaveProjectBkp();
        if (Editor->PrjFileName().isEmpty() && !Editor->Backups().FFileNameBkp.isEmpty()) {
            TRegistry reg;
            if (OpenSettingsKey(&reg))
                reg.WriteString(QStringLiteral("LastBackupFile"), Editor->Backups().FFileNameBkp);
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TimerPrjBakupTimer: ") + QString::fromUtf8(E.what()));
    }
    TimerPrjBakup->SetEnabled(true);
}
