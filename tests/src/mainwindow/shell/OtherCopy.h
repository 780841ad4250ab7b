#pragma once
// Another running copy of the program, for the tests of what copies leave each other.
#include "platform/win/Mailslot.h"
#include "src/project/ProjectBackups.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport
{

// Another running copy, a process of its own, that holds a backup as a copy does (by the lock); it is
// killed with SIGKILL, as a crash ends it, when this goes.
class TOtherCopy
{
public:
    explicit TOtherCopy(const QString &Backup)
    {
        const QByteArray lock = QFile::encodeName(TBackupHold::LockName(Backup));
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        FChild = ::fork();
        if (FChild == 0) {
            const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        pollfd p{ready[0], POLLIN, 0};
        char ok = 0;
        FHolds = FChild > 0 && ::poll(&p, 1, 10000) == 1 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    ~TOtherCopy() { Kill(); }
    TOtherCopy(const TOtherCopy &) = delete;
    TOtherCopy &operator=(const TOtherCopy &) = delete;

    bool Holds() const { return FHolds; }
    // Returns once the process is gone.
    void Kill()
    {
        if (FChild <= 0)
            return;
        ::kill(FChild, SIGKILL);
        int status = 0;
        ::waitpid(FChild, &status, 0);
        FChild = -1;
        FHolds = false;
    }

private:
    pid_t FChild = -1;
    bool FHolds = false;
};

// A second copy hands Paths over on the mailslot Slot: a thread stands for its process while this
// one serves the slot. True when the copy's send was taken.
inline bool HandOverFromAnotherCopy(const QStringList &Paths, const QString &Slot)
{
    std::atomic<bool> done{false};
    bool sent = false;
    std::thread other([&] {
        sent = SendToRunningCopy(Paths, Slot);
        done = true;
    });
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    other.join();
    return sent;
}

} // namespace testsupport
