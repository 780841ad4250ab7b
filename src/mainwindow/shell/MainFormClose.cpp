// Closing the main window: the save question, then every worker stopped in order.
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/EventWaitThread.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/preview/Refresher.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/start/News.h"

#include <QScopeGuard>

namespace
{

// Whether closing must ask about the project: it changed, or it was never saved but has a backup.
bool SaveQuestionNeeded(TProjectVideoEditor *Editor)
{
    return Editor && (Editor->Modified() ||
                      (Editor->PrjFileName().isEmpty() && !Editor->Backups().FFileNameBkp.isEmpty()));
}

} // namespace

void TMainForm::FormCloseQuery(TObject *, bool &CanClose)
{
    CanClose = true;
    // The rating prompt follows whenever the closing goes on, unless nobody may be there to see it.
    const auto review = qScopeGuard([this, &CanClose] {
        if (CanClose && !FEndingSession)
            ShowNewReview();
    });
    try {
        if (!SaveQuestionNeeded(Editor.get()) || !ProjectHasContent())
            return;
        const bool wasPlaying = Preview().Players()->Playing();
        if (wasPlaying)
            PlaybackStop();
        TimerPrjBakup->SetEnabled(false);
        if (FEndingSession) {
            // Nobody is asked: the work goes into the backup as it is now.
            Editor->Backups().SaveProjectBkp();
            return;
        }
        const int32_t answer = ShowMessageBoxStyled(MSG_QUERY_SAVE_PROJECT, MB_YESNOCANCEL | MB_ICONQUESTION,
                                                    QString(), nullptr);
        if (FEndingSession) {
            // The session ended while the question was open: the window is closed already.
            CanClose = false;
            return;
        }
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
    if (Preview().Players()) {
        Preview().Players()->SeekAbort(false);
        Preview().Players()->TimerSeekDisable();
    }
    StopWorkerThreads();
    // The effect thumbnails stop being drawn.
    if (FEffectsPage)
        FEffectsPage->CurPrewUpdaterBreak();
    Preview().SetViewTimerEnabled(false);
    Preview().SetLoadVideoTimerEnabled(false);
    if (Preview().Players()) {
        if (Preview().Players()->Playing())
            PlaybackStop();
        Preview().Players()->PlayersStop(true);
    }
    if (Preview().VideoLayers())
        Preview().VideoLayers()->PlayersStop(true);
    FLayerOptions->StopGifAnimDemos();
    FLayerOptions->StopPictureGifDemo();
    FLayerOptions->StopPlayTytle();
    Preview().SetPositionTimerEnabled(false);
    try {
        SaveSettings();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("FormClose SaveSettings: ") + QString::fromUtf8(E.what()));
    }
    if (PreviewRefresher)
        PreviewRefresher->Shutdown();
    try {
        // Unsaved work left at the end of a session stays in its backup for the next start.
        if (Editor && !(FEndingSession && SaveQuestionNeeded(Editor.get()) && ProjectHasContent())) {
            Editor->Backups().DelFileNameBkp();
            Editor->Backups().DelFileNameBkpOld();
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("FormClose backups: ") + QString::fromUtf8(E.what()));
    }
}

void TMainForm::EndSession()
{
    if (FEndingSession)
        return;
    FEndingSession = true;
    if (AppLog)
        AppLog->LogI(QStringLiteral("EndSession"));
    Close();
    if (!AppClosing) {
        // A close in progress waits on its question: this one goes past it. Ending the run ends
        // the question's loop too, which then answers Cancel to a window that is closed already.
        try {
            bool canClose = true;
            FormCloseQuery(this, canClose);
            TCloseAction action = caHide;
            FormClose(this, action);
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("EndSession: ") + QString::fromUtf8(E.what()));
        }
    }
    if (Application)
        Application->Terminate();
}

void TMainForm::UndoRedoTestEnable()
{
    MenuBar().RefreshCommands({"MenuItemUndo", "MenuItemRedo"});
    if (FTransitionsPage)
        FTransitionsPage->TransitionButtonsTestEnable();
}

void TMainForm::StopWorkerThreads()
{
    if (EventWaitThread)
        EventWaitThread->Stop();
    StopVisibleLayerThread();
    if (PreviewRefresher)
        PreviewRefresher->Shutdown();
    StopNewsCheck();
}
