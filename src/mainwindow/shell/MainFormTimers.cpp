// The window's periodic work: the project backup.
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"

void TMainForm::TimerPrjBakupTimer(TObject *)
{
    TimerPrjBakup->SetEnabled(false);
    // A playing preview is not interrupted; the next tick tries again.
    if (!Preview().Players() || !Preview().Players()->Playing()) {
        try {
            Editor->SaveProjectBkp();
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("TimerPrjBakupTimer: ") + QString::fromUtf8(E.what()));
        }
    }
    TimerPrjBakup->SetEnabled(true);
}
