#pragma once
// Fetching one footage clip: the served file is the tag "PLVC" followed by the clip, whose first
// 64 KiB are scrambled by XOR with a byte derived from the position. The transfer runs on a worker
// thread into the process's private temporary folder; only an unpacked clip reaches its place.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

inline constexpr const char kFootageTag[] = "PLVC";
inline constexpr qsizetype kFootageScrambledBytes = 64 * 1024;
// No footage clip is near this size; a larger reply is not one.
inline constexpr int64_t kMaxFootageDownloadBytes = int64_t(1) << 31;

// The byte the body's byte at Position is combined with.
uint8_t FootageScrambleByte(qsizetype Position);
// Scrambles or unscrambles (the same operation) the leading stretch of a clip's body in place.
void ScrambleFootageBody(QByteArray &Body);
// The served form of a clip.
QByteArray PackFootage(const QByteArray &Clip);

// Writes the clip of a served file to DstFile, replacing it. False, with nothing written, when the
// file has no tag or cannot be read; raises nothing.
bool UnpackFootageFile(const QString &PackedFile, const QString &DstFile);

// The address of a clip on the footage server: Server (a setting) with the clip's file name
// appended. Empty unless Server is an https address: no server is built in.
QString FootageDownloadURL(const QString &Server, const QString &ClipFile);

namespace footage
{

struct TDownloadOutcome {
    bool Cancelled = false;
    // Empty when the clip is in place or the user cancelled.
    QString Error;
    bool Succeeded() const { return !Cancelled && Error.isEmpty(); }
};

// Fetches URL into DstFile through a temporary file in TempFolder, reporting percent done (0 while
// the size is unknown) to Progress on the calling thread. Stop cuts the transfer. A failure leaves
// neither a partial DstFile nor the temporary file.
TDownloadOutcome DownloadFootage(const QString &URL, const QString &DstFile, const QString &TempFolder,
                                 const std::function<void(int32_t)> &Progress, const std::atomic<bool> &Stop);

// One download on a worker thread. Progress is called on the worker; Done once, on the worker,
// when it ends. The destructor stops the transfer and joins the thread.
class TDownloadTemplateThread
{
public:
    TDownloadTemplateThread(const QString &URL, const QString &DstFile, const QString &TempFolder,
                            std::function<void(int32_t)> Progress,
                            std::function<void(const TDownloadOutcome &)> Done);
    ~TDownloadTemplateThread();
    TDownloadTemplateThread(const TDownloadTemplateThread &) = delete;
    TDownloadTemplateThread &operator=(const TDownloadTemplateThread &) = delete;

    void Stop() { FStop = true; }
    bool Finished() const { return FFinished; }
    // Valid once Finished.
    TDownloadOutcome Outcome() const;

private:
    std::atomic<bool> FStop{false};
    std::atomic<bool> FFinished{false};
    mutable std::mutex FLock;
    TDownloadOutcome FOutcome;
    std::thread FThread;
};

} // namespace footage
