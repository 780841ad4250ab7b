/*
 * Downloads one clip to disk on a worker thread while a progress window waits, and turns the
 * result into a yes or no for the caller or a message for the user. FetchFootageClip first settles
 * the cases that need no transfer, then RunFetch starts the thread and blocks in WaitForDownload.
 * Worker and window share one state: the window polls its atomics, and the outcome is read under
 * the lock once the thread has been joined. After an error-free or cancelled run the answer
 * depends on the file being on disk.
 */
#include "src/mainwindow/media/FootageFetch.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/StringTable.h"
#include "src/mediapanels/FootageDownload.h"
#include "src/sharedforms/DownloadProgress.h"

#include <QFileInfo>

#include <atomic>
#include <memory>
#include <mutex>

namespace
{

// What the worker hands to the waiting window; shared so neither outlives what it writes.
struct TFetchState {
    std::atomic<int32_t> Percent{0};
    std::atomic<bool> Finished{false};
    std::mutex Lock;
    footage::TDownloadOutcome Outcome;
};

footage::TDownloadOutcome RunFetch(TProgressForm &Dialog, const QString &URL, const QString &Clip)
{
    // Both callbacks capture the pointer by value, so the state lives until the last of them is
    // destroyed.
    auto state = std::make_shared<TFetchState>();
    {
        footage::TDownloadTemplateThread thread(
            URL, Clip, GetTempPath(), [state](int32_t Percent) { state->Percent = Percent; },
            [state](const footage::TDownloadOutcome &Outcome) {
                std::lock_guard lock(state->Lock);
                state->Outcome = Outcome;
                // Set while the lock is held and after Outcome is filled, so a reader that sees
                // true and then takes the lock gets the complete outcome.
                state->Finished = true;
            });
        // The bar's position is the percentage scaled to its maximum: 50 percent of a Max of 200
        // gives 100. The product is formed in 64 bits so that a large Max cannot overflow it.
        WaitForDownload(
            Dialog, [&] { return state->Finished.load(); },
            [&](int32_t Max) { return int32_t(int64_t(state->Percent) * Max / 100); },
            [&] { thread.Stop(); });
        // The wait can end before the worker does; without this request the join at the closing
        // brace would last as long as the transfer.
        if (!state->Finished)
            thread.Stop();
    } // the thread is joined here
    std::lock_guard lock(state->Lock);
    footage::TDownloadOutcome outcome = state->Outcome;
    // A stop pressed in the window counts as a cancel even if the worker had finished by then.
    if (!state->Finished || Dialog.Stop)
        outcome.Cancelled = true;
    return outcome;
}

} // namespace

bool FetchFootageClip(TComponent *Owner, const QString &Clip, const QString &BaseUrl)
{
    if (Clip.isEmpty())
        return false;
    if (QFileInfo(Clip).isFile())
        return true;
    const QString url = FootageDownloadURL(BaseUrl, QFileInfo(Clip).fileName());
    QString error;
    if (url.isEmpty()) {
        // No server is built in: the connection is not what stops the download.
        ShowMessageBox(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_FOOTAGE_NO_SERVER"),
                                      QString::fromUtf16(u"Сервер фоновых видео не задан, поэтому фоновое "
                                                         u"видео не может быть загружено.")) +
                           QStringLiteral("\r\n\r\n(") + QFileInfo(Clip).fileName() + QLatin1Char(')'),
                       MB_ICONINFORMATION);
        return false;
    }
    try {
        TProgressForm dialog(Owner);
        PrepareDownloadProgress(dialog);
        const footage::TDownloadOutcome outcome = RunFetch(dialog, url, Clip);
        // A cancelled fetch leaves error empty, so no message appears and the check of the disk at
        // the end gives the answer.
        if (!outcome.Cancelled)
            error = outcome.Error;
    } catch (const Exception &E) {
        error = QString::fromLatin1(E.ClassName()) + QStringLiteral(": ") + E.Message();
    } catch (const std::exception &E) {
        error = QStringLiteral("Exception: ") + QString::fromUtf8(E.what());
    }
    if (!error.isEmpty()) {
        QString text = MSG_FOOTAGE_ERR_DOWNLOAD;
        text.replace(QStringLiteral("%s"), error);
        ShowMessageBox(text, MB_ICONINFORMATION);
        return false;
    }
    return QFileInfo(Clip).isFile();
}
