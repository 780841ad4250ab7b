#pragma once
// A stand-in microphone whose sound the test hands over itself: a "lavfi" device reading a named
// pipe, so that its reads block until the test writes, as a microphone's do until its next block.
#include "platform/capture/CaptureDevices.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace capturetest
{

class THeldMicrophone
{
public:
    static constexpr int32_t Rate = 44100;

    explicit THeldMicrophone(const QString &Folder) : FPath(Folder + QStringLiteral("/mic.raw"))
    {
        FMade = ::mkfifo(FPath.toUtf8().constData(), 0600) == 0;
        // A write after the device closed fails instead of ending the test program.
        FOldPipe = std::signal(SIGPIPE, SIG_IGN);
    }
    ~THeldMicrophone()
    {
        Unplug();
        std::signal(SIGPIPE, FOldPipe);
    }
    THeldMicrophone(const THeldMicrophone &) = delete;
    THeldMicrophone &operator=(const THeldMicrophone &) = delete;

    bool Made() const { return FMade; }
    TCaptureDevice Device() const
    {
        return {QStringLiteral("Held microphone"), QStringLiteral("lavfi"),
                QStringLiteral("amovie=") + FPath + QStringLiteral(":f=s16le")};
    }

    // Waits until the device has opened the pipe (at most 10 s): raw mono 16-bit sound at Rate
    // follows. False when the device never opened it.
    bool Plug()
    {
        QElapsedTimer T;
        T.start();
        while (FFd < 0 && T.elapsed() < 10000) {
            FFd = ::open(FPath.toUtf8().constData(), O_WRONLY | O_NONBLOCK);
            if (FFd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (FFd < 0)
            return false;
        return true;
    }
    // The device passes sound on in blocks of this many samples.
    static constexpr int32_t BlockSamples = 1024;

    // Hands over Blocks whole blocks of a tone, while Listening() (a device that is closed reads
    // no more); false when not all went.
    bool Speak(int32_t Blocks, const std::function<bool()> &Listening)
    {
        QByteArray S(qsizetype(Blocks) * BlockSamples * 2, Qt::Uninitialized);
        for (qsizetype I = 0; I < S.size() / 2; ++I) {
            const auto V = int16_t((I / 50) % 2 ? 8000 : -8000);
            qToLittleEndian(V, S.data() + 2 * I);
        }
        return Write(S, Listening);
    }
    // The device's next read ends.
    void Unplug()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    bool Write(const QByteArray &Bytes, const std::function<bool()> &Listening)
    {
        for (qsizetype Done = 0; Done < Bytes.size();) {
            const ssize_t N = ::write(FFd, Bytes.constData() + Done, size_t(Bytes.size() - Done));
            if (N < 0 && (errno == EINTR || errno == EAGAIN)) {
                if (!Listening())
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (N <= 0)
                return false;
            Done += N;
        }
        return true;
    }

    QString FPath;
    bool FMade = false;
    int FFd = -1;
    void (*FOldPipe)(int) = SIG_DFL;
};

} // namespace capturetest
