#pragma once
// Fetching a template's content package from the template server and unpacking it into the user's
// template folder. The transfer runs on a worker thread into the process's private temporary folder;
// the worker and the one who waits for it share one owned state (stop flag, progress, error text),
// so a cancel frees nothing the worker still writes, and the worker is always joined.
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class TComponent;
class TProgressForm;

namespace postcard
{

// Milliseconds without data before the transfer gives up.
inline constexpr int32_t kTemplateDownloadReadTimeout = 10000;
// No template's content comes near this; a longer answer is not a package.
inline constexpr int64_t kMaxTemplatePackageBytes = int64_t(2) << 30;

// The package's file name from a template's ".Info" file: its second and third lines, trimmed, joined
// by "_", followed by ".dat". Empty when the file cannot be read, has fewer than three lines, or either
// line is empty or no plain file name (only letters, digits, ".", "-" and "_"; not starting with ".").
QString TemplatePackageName(const QString &InfoFile);

// The package's address: BaseUrl (ending in "/") followed by the name. Empty when either is empty:
// without a template server nothing is fetched.
QString TemplatePackageURL(const QString &BaseUrl, const QString &PackageName);

// The progress bar's position for Percent of the bar's maximum (half of it for a half-progress bar),
// rounded to the nearest integer, halves to even.
int32_t TemplateDownloadBarPosition(int32_t Percent, int32_t Max, bool IsHalfProgress);

// What the worker and its waiter share. Any thread.
class TTemplateDownloadState
{
public:
    std::atomic<bool> Stop{false};
    // Percent of the transfer, 0 while the server has not announced a length; 100 once it ended.
    std::atomic<int32_t> Progress{0};
    std::atomic<bool> Finished{false};

    QString Error() const;
    void SetError(const QString &Text);

private:
    mutable std::mutex FLock;
    QString FError;
};

// One download: fetches URL into a new file of TempFolder, checks the package signature and entry
// count ("File not found" when it is no package or holds nothing), installs its files into DstFolder
// (all of them, or, after a failure, never the template's marker) and deletes the package in every
// case. A failure sets the error text to the exception's class name,
// ": " and its message, unless the run was stopped; a stopped run ends with no error. Runs on the
// calling thread; Finished is set last.
void ExecuteTemplateDownload(const QString &URL, const QString &DstFolder, const QString &TempFolder,
                             TTemplateDownloadState &State);

// ExecuteTemplateDownload on a worker thread. The destructor stops the transfer and joins.
class TDownloadTemplateThread
{
public:
    TDownloadTemplateThread(const QString &URL, const QString &DstFolder, const QString &TempFolder,
                            std::shared_ptr<TTemplateDownloadState> State);
    ~TDownloadTemplateThread();
    TDownloadTemplateThread(const TDownloadTemplateThread &) = delete;
    TDownloadTemplateThread &operator=(const TDownloadTemplateThread &) = delete;

    TTemplateDownloadState &State() const { return *FState; }
    void WaitFor();

private:
    std::shared_ptr<TTemplateDownloadState> FState;
    std::thread FThread;
};

// Runs one download while Dialog is shown modally (main thread): the bar follows the transfer, the
// dialog closes when the worker ends, and Cancel stops it. The worker is joined before this returns.
// The error text: empty on success and after a cancel.
QString RunTemplateDownload(TProgressForm &Dialog, const QString &URL, const QString &DstFolder,
                            const QString &TempFolder, bool IsHalfProgress);

// The download of one template's content as the wizard offers it: the package named by
// TemplateFolder + Name + ".Info" from BaseUrl into UserFolder, with a progress dialog owned by
// Owner. Nothing happens when the ".Info" data or the server is missing (false). A failure shows the
// download error message. True when a download ran, whatever its outcome.
bool DownloadTemplatePackage(TComponent *Owner, const QString &TemplateFolder, const QString &Name,
                             const QString &BaseUrl, const QString &UserFolder);

// The text of the download error message for Error.
QString TemplateDownloadErrorText(const QString &Error);

} // namespace postcard
