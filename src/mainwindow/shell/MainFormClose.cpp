// Closing the main window: the save question, then every worker stopped in order.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/shell/EventWaitThread.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/preview/Refresher.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"

#include <QScopeGuard>

void TMainForm::FormCloseQuery(TObject *, bool &CanClose)
{
    CanClose = true;
    // The rating prompt follows whenever the closing goes on.
    const auto review = qScopeGuard([this, &CanClose] {
        if (CanClose)
            ShowNewReview();
    });
    try {
        const bool needed = Editor && (Editor->Modified() || (Editor->PrjFileName().isEmpty() &&
                                                              !Editor->Backups().FFileNameBkp.isEmpty()));
        if (!needed || !ProjectHasContent())
            return;
        const bool wasPlaying = FFPlayers->Playing();
        if (wasPlaying)
            PlaybackStop();
        TimerPrjBakup->SetEnabled(false);
        const int32_t answer = ShowMessageBoxStyled(MSG_QUERY_SAVE_PROJECT, MB_YESNOCANCEL | MB_ICONQUESTION,
                                                    QString(), nullptr);
        if (answer == IDCANCEL) {
            CanClose = false;
            TimerPrjBakup->SetEnabled(true);
            if (wasPlaying)
                PlaybackStart();
            return;
        }
        if (answer != IDYES)
            return;
        if (!Editor->PrjFileName().isEmpty()) {
            // A save that fails keeps the window and the backups: the work is nowhere else.
            if (!SaveProjectUnderItsName())
                CanClose = false;
            return;
        }
        MenuItemFileSaveProjectAsClick(nullptr);
        if (Editor->Modified() || Editor->PrjFileName().isEmpty())
            CanClose = false;
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("FormCloseQuery: ") + QString::fromUtf8(E.what()));
    }
}

void TMainForm::FormClose(TObject *, TCloseAction &)
{
    SendWorkEndEvent();
    TimerPrjBakup->SetEnabled(false);
    AppClosing = true;
    if (FFPlayers) {
        FFPlayers->SeekAbort(false);
        FFPlayers->TimerSeekDisable();
    }
    StopWorkerThreads();
    TimerView->SetEnabled(false);
    TimerLoadVideo->SetEnabled(false);
    if (FFPlayers) {
        if (FFPlayers->Playing())
            PlaybackStop();
        FFPlayers->PlayersStop(true);
    }
    if (fPlayerVideoLayers)
        fPlayerVideoLayers->PlayersStop(true);
    TimerPosition->SetEnabled(false);
    try {
        SaveSettings();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("FormClose SaveSettings: ") + QString::fromUtf8(E.what()));
    }
    if (PreviewRefresher)
        PreviewRefresher->Shutdown();
    try {
        if (Editor) {
            Editor->Backups().DelFileNameBkp();
            Editor->Backups().DelFileNameBkpOld();
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("FormClose backups: ") + QString::fromUtf8(E.what()));
    }
}

void TMainForm::UndoRedoTestEnable()
{
    SpeedButtonUndo->SetEnabled(CanUndo());
    MenuItemUndo->SetEnabled(SpeedButtonUndo->Enabled());
    SpeedButtonRedo->SetEnabled(CanRedo());
    MenuItemRedo->SetEnabled(SpeedButtonRedo->Enabled());
}

void TMainForm::StopWorkerThreads()
{
    if (EventWaitThread)
        EventWaitThread->Stop();
    StopVisibleLayerThread();
    if (PreviewRefresher)
        PreviewRefresher->Shutdown();
}
