/*
 * Prepares a progress window, then runs it modally while a timer polls the caller's callbacks.
 * Each tick looks at the window's Stop flag before Finished, so a cancel wins when both hold at
 * once. The callbacks run on the thread that shows the window, so a slow one freezes it.
 */
#include "src/sharedforms/DownloadProgress.h"

#include "platform/vcl/SkinControls.h"
#include "src/foundation/ProgressForm.h"

#include <QTimer>

void PrepareDownloadProgress(TProgressForm &Dialog)
{
    if (ProgressForm) {
        Dialog.SetCaption(ProgressForm->Caption());
        Dialog.CancelBtn->SetCaption(ProgressForm->CancelBtn->Caption());
        Dialog.GroupBox1->SetCaption(ProgressForm->GroupBox1->Caption());
    }
    Dialog.SetSettingsDlg(nullptr, true);
    Dialog.CancelBtn->SetEnabled(true);
    Dialog.ProgressBar->SetMax(100);
}

void WaitForDownload(TProgressForm &Dialog, const std::function<bool()> &Finished,
                     const std::function<int32_t(int32_t Max)> &Position, const std::function<void()> &Stop)
{
    // Ticks can still come between Close and the return of ShowModal; this flag makes them do
    // nothing, so Stop is called at most once.
    bool closed = false;
    QTimer watch;
    watch.setInterval(30);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (closed)
            return;
        if (Dialog.Stop) {
            Stop();
            closed = true;
            Dialog.Close();
            return;
        }
        const int32_t max = Dialog.ProgressBar->Max();
        if (Finished()) {
            // Cancel goes first: closing with Cancel offered would count as a cancel.
            Dialog.CancelBtn->SetEnabled(false);
            Dialog.ProgressBar->SetPosition(max);
            closed = true;
            Dialog.Close();
            return;
        }
        Dialog.ProgressBar->SetPosition(Position(max));
    });
    watch.start();
    Dialog.ShowModal();
    watch.stop();
}
