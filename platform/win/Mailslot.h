#pragma once
// The hand-over of files from a second copy of the program to the first: the first copy's mailslot
// is a per-user local socket server (owner-only access) that takes short messages, the letter "e"
// followed by an absolute path, or several with a zero character between them; each accepted message signals
// the mailslot's event. A copy started with a file sends it with SendToRunningCopy and ends when a running
// copy took it.
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

class QLocalServer;

// An auto-reset event: a wait that reports the signal consumes it. Callable from any thread.
class TInstanceEvent
{
public:
    void SetEvent();
    // True when the event was signalled within TimeoutMs milliseconds.
    bool WaitFor(uint32_t TimeoutMs);

private:
    std::mutex FMutex;
    std::condition_variable FCond;
    bool FSignaled = false;
};

// Largest message taken, in bytes of its UTF-8 text.
constexpr int32_t MaxMailslotMessage = 16384;
// Messages kept waiting at most; later ones are refused until they are read.
constexpr int32_t MaxWaitingMailslotMessages = 64;

class TInstanceMailslot
{
public:
    // Listens on Name (a socket path; DefaultMailslotName() when empty). When a running copy holds
    // the name already (its lock file Name + ".lock" is locked) the mailslot stays closed; a socket
    // file a crashed copy left is replaced. When the default folder is refused the mailslot stays
    // closed too, Refusal() says why and a warning is logged: the copy runs on its own.
    // Made and used on the main thread: messages arrive through its event loop.
    explicit TInstanceMailslot(const QString &Name = QString());
    ~TInstanceMailslot();
    TInstanceMailslot(const TInstanceMailslot &) = delete;
    TInstanceMailslot &operator=(const TInstanceMailslot &) = delete;

    // False when another copy holds the name or the socket could not be made.
    bool IsOpen() const;
    const QString &Name() const { return FName; }
    // Why the default name was refused; empty otherwise.
    const QString &Refusal() const { return FRefusal; }
    // The next waiting message ("e" + one path, or several with a zero character between them),
    // empty when none waits.
    QString ReadMailslotMessage();
    // Signalled once for each accepted message.
    TInstanceEvent &Event() { return FEvent; }

private:
    bool Accept(const QString &Message);
    void Listen();
    void TakeConnections();

    // Before FName: the default name's refusal is written while FName is made.
    QString FRefusal;
    QString FName;
    std::unique_ptr<QLocalServer> FServer;
    std::mutex FMutex;
    std::deque<QString> FMessages;
    TInstanceEvent FEvent;
    int32_t FConnections = 0;
    int FLockFile = -1;
};

// The mailslot of this user on Display: "<folder>/quorvel-instance-<display>", the display with
// characters other than letters, digits, '.', '-' and '_' made '_' ("none" without a display). The
// folder is RuntimeDir when not empty, else the per-user folder "<TempDir>/quorvel-<uid>", made
// 0700 when missing. A folder that is a link, not this user's or open to others is refused: the
// answer is empty and Refusal (when given) says why.
QString MailslotNameFor(const QString &RuntimeDir, const QString &TempDir, const QString &Display,
                        QString *Refusal = nullptr);

// MailslotNameFor with $XDG_RUNTIME_DIR, the temporary folder and $DISPLAY ($WAYLAND_DISPLAY
// when that is unset).
QString DefaultMailslotName(QString *Refusal = nullptr);

// Sends "e" + the absolute form of Path to the copy listening on Name (the default when empty).
// True when that copy took the message within TimeoutMs; false when no copy runs, it refused, the
// default folder is refused, or the socket under the name belongs to another user.
bool SendToRunningCopy(const QString &Path, const QString &Name = QString(), int32_t TimeoutMs = 3000);
// Sends Paths, made absolute, as one message: "e" and the paths with a zero character between them,
// so that the copy takes them in together; those that do not fit go in the next message. True when
// that copy took them all.
bool SendToRunningCopy(const QStringList &Paths, const QString &Name = QString(), int32_t TimeoutMs = 3000);
