/*
 * Starts the recorder as a child process, cuts the bytes it sends into messages and collects the
 * recording paths they carry. Control goes round through the main window: TakeConnection adopts
 * the child's socket, ReadFrames sends each whole frame as WM_COPYDATA, and ParseWMCopyData gets
 * it back from the window and queues the path. A 100 ms timer then hands the queue to the host.
 * Disconnect empties the link's members, so it runs before a new start and on destruction.
 */
#include "src/mediapanels/ActionsScreenCast.h"

#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/export/ChildPeerLink.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

namespace
{

const QString kRecorderName = QStringLiteral("quorvel-screenrecorder");

void LogInfo(const QString &Text)
{
    if (AppLog)
        AppLog->LogI(Text);
}

} // namespace

TActionsScreenCast::TActionsScreenCast(TComponent *OwnerForm, HWND MainWindow, TScreenCastHost &Host)
    : FHost(Host), FMainWindow(MainWindow), FContext(std::make_unique<QObject>())
{
    TimerAddFiles = new TTimer(OwnerForm);
    TimerAddFiles->SetEnabled(false);
    TimerAddFiles->SetInterval(100);
    TimerAddFiles->SetOnTimer([this](TObject *S) { TimerAddFilesTimer(S); });
}

TActionsScreenCast::~TActionsScreenCast()
{
    Disconnect();
    delete TimerAddFiles;
}

QString TActionsScreenCast::FindRecorder(const QString &ProgramFolder)
{
    if (!ProgramFolder.isEmpty()) {
        const QFileInfo Local(QDir(ProgramFolder).filePath(kRecorderName));
        if (Local.isFile() && Local.isExecutable())
            return Local.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(kRecorderName);
}

QByteArray TActionsScreenCast::Frame(uint64_t DwData, const QByteArray &Bytes)
{
    // Bytes 0 to 7 hold the id and 8 to 11 the payload's size, the layout ReadFrames takes apart;
    // a 20-byte path makes a frame of 32 bytes.
    QByteArray Out(kHeaderSize, '\0');
    qToLittleEndian<quint64>(DwData, Out.data());
    qToLittleEndian<quint32>(static_cast<quint32>(Bytes.size()), Out.data() + 8);
    return Out + Bytes;
}

QString TActionsScreenCast::ServerName() const
{
    return FServer && FServer->isListening() ? FServer->fullServerName() : QString();
}

bool TActionsScreenCast::StartScreenRecorder()
{
    const QString Path = Program.isEmpty() ? FindRecorder(ProgramFolder) : Program;
    if (Path.isEmpty()) {
        FHost.ShowMessage(ReadLangString(QStringLiteral("ActionsScreenCast"),
                                         QStringLiteral("MSG_NO_SCREEN_RECORDER"),
                                         QStringLiteral("Программа записи экрана не установлена.")),
                          MB_ICONINFORMATION);
        return false;
    }
    // One recorder at a time: a new start replaces the link to the last one.
    Disconnect();
    QString Error;
    FServer = childlink::Listen(QStringLiteral("scr"), Error);
    if (!FServer) {
        LogInfo(QStringLiteral("Screen recorder link: ") + Error);
        return false;
    }
    // Connected before the child starts, so that even a quick recorder finds the handler in place.
    QObject::connect(FServer.get(), &QLocalServer::newConnection, FContext.get(),
                     [this] { TakeConnection(); });
    FProcess = childlink::MakeChild(Path, *FServer, {});
    FProcess->start();
    if (!FProcess->waitForStarted(5000)) {
        LogInfo(QStringLiteral("Screen recorder did not start: ") + FProcess->errorString());
        FProcess.reset();
        FServer.reset();
        return false;
    }
    return true;
}

void TActionsScreenCast::TakeConnection()
{
    if (!FServer ||
        !childlink::TakeChildConnection(*FServer, FProcess.get(), FSocket, QStringLiteral("Screen recorder")))
        return;
    QObject::connect(FSocket.get(), &QLocalSocket::readyRead, FContext.get(), [this] { ReadFrames(); });
    // Bytes that came before the connect above raise no further readyRead, so they are fetched
    // now.
    ReadFrames();
}

void TActionsScreenCast::ReadFrames()
{
    if (!FSocket)
        return;
    // The socket is a byte stream: one read may bring half a frame or several. With 15 bytes
    // pending and a size field of 20 the loop stops, as 32 are needed, and the 15 stay for the
    // next call.
    FPending += FSocket->readAll();
    while (FPending.size() >= kHeaderSize) {
        const uint64_t DwData = qFromLittleEndian<quint64>(FPending.constData());
        const uint32_t Size = qFromLittleEndian<quint32>(FPending.constData() + 8);
        if (Size > 2 * kMaxPathChars) {
            // Not a recorder's path: the link ends rather than buffer without bound.
            LogInfo(QStringLiteral("Screen recorder sent %1 bytes; link closed").arg(Size));
            FPending.clear();
            FSocket->abort();
            return;
        }
        if (FPending.size() < kHeaderSize + qsizetype(Size))
            return;
        // The payload is copied and its frame removed before the message goes out, so a handler
        // that leads back into ReadFrames does not meet the same frame again.
        QByteArray Bytes = FPending.mid(kHeaderSize, Size);
        FPending.remove(0, kHeaderSize + Size);
        COPYDATASTRUCT Data;
        Data.dwData = static_cast<uintptr_t>(DwData);
        Data.cbData = Size;
        Data.lpData = Bytes.data();
        // SendMessage returns only when the window has handled the message, so Data and Bytes may
        // live on this stack.
        SendMessage(FMainWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&Data));
    }
}

void TActionsScreenCast::Disconnect()
{
    // EndChild is given the socket too, so it comes before the resets.
    if (FProcess)
        childlink::EndChild(FProcess.get(), FSocket.get());
    FSocket.reset();
    FProcess.reset();
    FServer.reset();
    // Half a frame left from the old recorder would otherwise be read as the start of the next
    // one's first header.
    FPending.clear();
}

void TActionsScreenCast::ParseWMCopyData(TMessage &Msg)
{
    const auto *Data = reinterpret_cast<const COPYDATASTRUCT *>(Msg.LParam);
    if (Data == nullptr || Data->dwData != 0)
        return;
    FHost.RestoreApplication();
    // The window is already restored here, so a message without a path still brings the editor
    // back. The size is tested again because a WM_COPYDATA need not have come through ReadFrames.
    if (Data->cbData > 2 * kMaxPathChars || (Data->cbData > 0 && Data->lpData == nullptr))
        return;
    // cbData counts bytes, the string UTF-16 units: 40 bytes give 20, and an odd last byte is
    // dropped.
    const QString Path = QString::fromUtf16(static_cast<const char16_t *>(Data->lpData),
                                            static_cast<qsizetype>(Data->cbData / 2));
    // Only a recording that exists as a regular file is taken: no folders, devices or pipes.
    const QFileInfo Info(Path);
    if (Path.isEmpty() || !Info.isAbsolute() || !Info.isFile())
        return;
    FHost.StopPreviewPlaying();
    FilesAddList << Info.absoluteFilePath();
    // Off and on again restarts the 100 ms: paths arriving at 0 and 60 ms go out together at about
    // 160 ms.
    TimerAddFiles->SetEnabled(false);
    TimerAddFiles->SetEnabled(true);
    FHost.UpdateRecentRecord(Info.absoluteFilePath());
}

void TActionsScreenCast::TimerAddFilesTimer(TObject *)
{
    TimerAddFiles->SetEnabled(false);
    try {
        FHost.StopPreviewPlaying();
        if (FHost.StartScreenShowing()) {
            FHost.CloseStartScreen();
            FHost.SetAddingBusy(true);
        }
        FHost.AddFiles(FilesAddList);
    } catch (...) {
        LogSwallowedException("TActionsScreenCast.TimerAddFilesTimer", FilesAddList.join(QLatin1Char(';')));
    }
    // Reached after an exception too, so the busy state ends either way; a batch that failed is
    // dropped, not retried.
    FHost.SetAddingBusy(false);
    FilesAddList.clear();
}
