/*
 * Downloads a template's content package and installs it while a progress dialog waits.
 * DownloadTemplatePackage builds the URL from the template's ".Info" file, and RunTemplateDownload
 * starts the worker thread and polls it. The worker runs ExecuteTemplateDownload and talks to the
 * dialog's side only through the shared TTemplateDownloadState: Progress, Finished and the error
 * come out, Stop goes in. An empty error means success or a stop by the user.
 */
#include "src/postcard/TemplateDownload.h"

#include "platform/net/IdHTTP.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Windows.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/StringTable.h"
#include "src/postcard/TemplateCatalogue.h"
#include "src/postcard/TemplatePackage.h"
#include "src/sharedforms/DownloadProgress.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace postcard
{

namespace
{

bool IsPlainFileName(const QString &Text)
{
    // With the characters allowed below, this keeps the name to one path segment: no separator can
    // occur, and neither "." nor ".." passes.
    if (Text.isEmpty() || Text.startsWith(u'.') || Text.size() > 200)
        return false;
    return std::all_of(Text.begin(), Text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'.' || u == u'-' || u == u'_';
    });
}

int32_t RoundHalfEven(double Value)
{
    return static_cast<int32_t>(std::nearbyint(Value));
}

} // namespace

QString TemplatePackageName(const QString &InfoFile)
{
    QFile file(InfoFile);
    // An ".Info" file is a few short lines; a large one is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(u'\n');
    // A closing newline leaves an empty last element, which must not count as a line: "a", "b" and
    // a newline are two lines, too few for the test below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() <= 2)
        return QString();
    // Trimming also takes off the carriage return that a Windows line end leaves behind.
    const QString second = lines[1].trimmed();
    const QString third = lines[2].trimmed();
    if (!IsPlainFileName(second) || !IsPlainFileName(third))
        return QString();
    // Second line "beach" and third line "v2" give "beach_v2.dat"; the first line is not used.
    return second + u'_' + third + QStringLiteral(".dat");
}

QString TemplatePackageURL(const QString &BaseUrl, const QString &PackageName)
{
    // An empty package name is how TemplatePackageName reports failure; it is passed on as an
    // empty URL, which DownloadTemplatePackage tests.
    if (BaseUrl.isEmpty() || PackageName.isEmpty())
        return QString();
    QString base = BaseUrl;
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + QString::fromLatin1(QUrl::toPercentEncoding(PackageName));
}

int32_t TemplateDownloadBarPosition(int32_t Percent, int32_t Max, bool IsHalfProgress)
{
    // At 50 percent and a Max of 200 the bar stands at 100, or at 50 with IsHalfProgress, where a
    // finished download ends in the middle of the bar.
    const double share = double(Percent) / 100.0 * double(Max);
    return RoundHalfEven(IsHalfProgress ? share / 2.0 : share);
}

QString TTemplateDownloadState::Error() const
{
    // The worker writes the text while another thread may ask for it, so the copy is made under
    // the lock.
    std::lock_guard lock(FLock);
    return FError;
}

void TTemplateDownloadState::SetError(const QString &Text)
{
    std::lock_guard lock(FLock);
    FError = Text;
}

// Runs on the worker thread. Failures caught here go into State as text, because an exception
// leaving a std::thread ends the program.
void ExecuteTemplateDownload(const QString &URL, const QString &DstFolder, const QString &TempFolder,
                             TTemplateDownloadState &State)
{
    State.SetError(QString());
    bool stopped = false;
    QString package;
    try {
        if (TempFolder.isEmpty() || !QDir().mkpath(TempFolder))
            throw EInOutError(QStringLiteral("No temporary folder for the download"));
        package = QDir(TempFolder)
                      .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".dat"));
        {
            // A fresh random name and fmExclusive keep this download from writing into an existing
            // file. The block closes the stream before the package is opened for installing or
            // removed.
            TFileStream stream(package, fmCreate | fmExclusive);
            TIdHTTP http;
            http.SetHandleRedirects(true);
            http.SetReadTimeout(kTemplateDownloadReadTimeout);
            http.SetMaxContentLength(kMaxTemplatePackageBytes);
            int64_t lastMax = 0;
            http.OnWorkBegin = [&](TWorkMode Mode, int64_t Max) {
                if (Mode == wmRead)
                    lastMax = Max;
            };
            http.OnWork = [&](TWorkMode Mode, int64_t Count) {
                // Without an announced length lastMax stays 0 and Progress is left alone, which
                // also avoids dividing by zero. Otherwise 512 of 2048 bytes give 25.
                if (Mode == wmRead && lastMax > 0)
                    State.Progress =
                        std::clamp(RoundHalfEven(double(Count) / double(lastMax) * 100.0), 0, 100);
            };
            http.SetStopFlag(&State.Stop);
            try {
                http.Get(URL, &stream);
            } catch (...) {
                // Noted before the exception goes on, so that a download broken off by the user is
                // not reported as an error below.
                stopped = State.Stop;
                throw;
            }
            stopped = State.Stop;
        }
        // The bar is full once the transfer ends; installing adds no progress of its own.
        State.Progress = 100;
        if (!stopped) {
            if (TemplatePackageEntryCount(package) >= 1)
                InstallTemplatePackage(package, DstFolder, TempFolder, {}, &State.Stop);
            else
                State.SetError(QStringLiteral("File not found"));
        }
    } catch (const Exception &E) {
        // State.Stop is asked again because a stop may also come during the installation, after
        // stopped was taken.
        if (!stopped && !State.Stop)
            State.SetError(QString::fromLatin1(E.ClassName()) + QStringLiteral(": ") + E.Message());
    } catch (const std::exception &E) {
        if (!stopped && !State.Stop)
            State.SetError(QStringLiteral("Exception: ") + QString::fromLocal8Bit(E.what()));
    }
    // Success, failure and stop all pass here, so the temporary package goes each time. The name
    // is empty when the folder could not be made.
    if (!package.isEmpty())
        QFile::remove(package);
    State.Progress = 100;
    // Set last: the waiting side takes it as the end, so the error and the progress have to be in
    // place before.
    State.Finished = true;
}

TDownloadTemplateThread::TDownloadTemplateThread(const QString &URL, const QString &DstFolder,
                                                 const QString &TempFolder,
                                                 std::shared_ptr<TTemplateDownloadState> State)
    : FState(std::move(State))
{
    // The thread holds copies of the strings and its own share of the state, so it does not depend
    // on the caller's arguments or on this object's members.
    FThread = std::thread([URL, DstFolder, TempFolder, state = FState] {
        ExecuteTemplateDownload(URL, DstFolder, TempFolder, *state);
    });
}

TDownloadTemplateThread::~TDownloadTemplateThread()
{
    // Stop comes before the join; otherwise the destructor would sit out the whole download.
    FState->Stop = true;
    WaitFor();
}

void TDownloadTemplateThread::WaitFor()
{
    // Joining twice would throw. RunTemplateDownload waits itself and the destructor waits again,
    // so the second call must do nothing.
    if (FThread.joinable())
        FThread.join();
}

QString RunTemplateDownload(TProgressForm &Dialog, const QString &URL, const QString &DstFolder,
                            const QString &TempFolder, bool IsHalfProgress)
{
    auto state = std::make_shared<TTemplateDownloadState>();
    Dialog.Stop = false;
    Dialog.ProgressBar->SetPosition(0);
    TDownloadTemplateThread thread(URL, DstFolder, TempFolder, state);
    WaitForDownload(
        Dialog, [&] { return state->Finished.load(); },
        [&](int32_t Max) { return TemplateDownloadBarPosition(state->Progress, Max, IsHalfProgress); },
        [&] { state->Stop = true; });
    // The wait can end before the worker does; asking it to stop keeps the join below short.
    if (!state->Finished)
        state->Stop = true;
    // The error is read only after the join, when the worker can no longer change it.
    thread.WaitFor();
    return state->Error();
}

QString TemplateDownloadErrorText(const QString &Error)
{
    QString text = MSG_POSTCARD_ERR_DOWNLOAD;
    // Every "%s" in the message is replaced by the error text.
    text.replace(QStringLiteral("%s"), Error);
    return text;
}

bool DownloadTemplatePackage(TComponent *Owner, const QString &TemplateFolder, const QString &Name,
                             const QString &BaseUrl, const QString &UserFolder)
{
    if (!QDir(TemplateFolder).exists())
        return false;
    const QString info = FindTemplateFile(TemplateFolder, Name, QStringLiteral(".Info"));
    const QString url = TemplatePackageURL(BaseUrl, TemplatePackageName(info));
    // A missing or unusable ".Info" file ends here too, since it yields no package name.
    if (url.isEmpty())
        return false;
    QString error;
    try {
        // The dialog lives only inside the try, so it is gone before the message box appears.
        TProgressForm dialog(Owner);
        PrepareDownloadProgress(dialog);
        error = RunTemplateDownload(dialog, url, UserFolder, GetTempPath(), false);
    } catch (const Exception &E) {
        error = QString::fromLatin1(E.ClassName()) + QStringLiteral(": ") + E.Message();
    }
    if (!error.isEmpty())
        ShowMessageBoxStyled(TemplateDownloadErrorText(error), 64, QString(), nullptr);
    // True means that a download was attempted, even if it failed or was stopped; false means that
    // it could not be started for lack of a folder or a URL.
    return true;
}

} // namespace postcard
