// The window's periodic work: the project backup.
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"

namespace
{
// The periodic backup, and the moment after an edit at which its backup is written.
constexpr uint32_t BackupPeriodMs = 20000;
constexpr uint32_t BackupAfterEditMs = 250;
} // namespace

void TMainForm::TimerPrjBakupTimer(TObject *)
{
    TimerPrjBakup->SetEnabled(false);
    // A playing preview is not interrupted: the next tick tries again. Nor does the tick soon after
    // an edit hold the window up for slide pictures still being made (a periodic one waits for
    // them as a save does): it comes again soon.
    const bool afterEdit = TimerPrjBakup->Interval() != BackupPeriodMs;
    bool written = false;
    if ((!Preview().Players() || !Preview().Players()->Playing()) && Editor &&
        (!afterEdit || Editor->WaitForSlidePictures(0))) {
        try {
            Editor->SaveProjectBkp();
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("TimerPrjBakupTimer: ") + QString::fromUtf8(E.what()));
        }
        written = true;
    }
    if (written)
        TimerPrjBakup->SetInterval(BackupPeriodMs);
    TimerPrjBakup->SetEnabled(true);
}

void TMainForm::BackupAfterEdit()
{
    // Only the interval: a timer held off (a save, an open, a dialog that changes the project)
    // stays off, and writes soon once it runs again.
    if (TimerPrjBakup && !AppClosing)
        TimerPrjBakup->SetInterval(BackupAfterEditMs);
}
