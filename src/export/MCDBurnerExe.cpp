/*
 * Drives a disc recorder that runs as a child process, over a local socket. Connecting starts the
 * child and waits for its hello record, which sets RecorderHandle; without that handle no command
 * is sent. Each command method packs its arguments into one frame and blocks in Await until the
 * reply, a single number, has come. Longer answers such as device lists, the volume name and error
 * texts arrive as separate records before the reply and are kept in fields that the calling method
 * then reads. The end of a write is reported later, through the event loop.
 */
#include "src/export/MCDBurnerExe.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Windows.h"
#include "src/export/ChildPeerLink.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QTimer>

using namespace recorder;

namespace
{

// The log may not exist yet in programs that never made it.
using applog::LogI;

void LogError(const QString &Text)
{
    if (AppLog)
        AppLog->LogE(Text);
}

// Pads to two digits but does not cut: 10 gives "0A" and 256 gives "100".
QString Hex2(uint32_t Value)
{
    return QString::number(Value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

// The window stays hidden and serves only as an owned component. The constructor throws when the
// recorder cannot be started.
TMCDBurnerExe::TMCDBurnerExe(TWinControl *AOwner)
    : TWinControl(AOwner), FDevices(std::make_unique<TStringList>()),
      FReader(std::make_unique<TFrameReader>())
{
    SetParent(AOwner);
    SetBounds(0, 0, 400, 400);
    SetVisible(false);
    RecorderConnect();
}

TMCDBurnerExe::~TMCDBurnerExe()
{
    RecorderDisconnect();
}

QString TMCDBurnerExe::ServerName() const
{
    return FServer ? FServer->fullServerName() : QString();
}

// Does nothing when a recorder is already connected. Otherwise it returns only with RecorderHandle
// set, or throws an exception.
void TMCDBurnerExe::RecorderConnect()
{
    LogI(QStringLiteral("RecorderConnect Bgn [Handle = %1]").arg(ServerName()));
    if (RecorderHandle)
        return;
    const QString Path = ProgramFolder + QStringLiteral("LibAV/DVD/DVDRecorder");
    if (!QFileInfo(Path).isFile())
        throw Exception(QStringLiteral("Recorder not exists... (") + Path + QLatin1Char(')'));

    // A connection left from an earlier start is not trusted again.
    RecorderDisconnect();
    QString Error;
    FServer = childlink::Listen(QStringLiteral("rec"), Error);
    if (!FServer)
        throw Exception(QStringLiteral("Recorder not starting... (") + Error + QLatin1Char(')'));
    // The server object is the context of the connections made here and in OnServerConnection, so
    // they end when RecorderDisconnect destroys it.
    QObject::connect(FServer.get(), &QLocalServer::newConnection, FServer.get(),
                     [this] { OnServerConnection(); });

    FProcess = childlink::MakeChild(Path, *FServer, {});

    QEventLoop Loop;
    QTimer Timer;
    Timer.setSingleShot(true);
    QObject::connect(&Timer, &QTimer::timeout, &Loop, &QEventLoop::quit);
    // No hello can come from a program that did not start or has ended.
    QObject::connect(FProcess.get(), &QProcess::finished, &Loop, &QEventLoop::quit);
    QObject::connect(FProcess.get(), &QProcess::errorOccurred, &Loop, &QEventLoop::quit);
    // Lets ReadFrames end the wait as soon as the hello is in. The loop is a local variable, so
    // the pointer must be cleared before this method returns.
    FHelloLoop = &Loop;
    FProcess->start();
    Timer.start(HelloTimeoutMs);
    // A start that fails at once can signal before the loop runs, and that quit would be lost; the
    // state check avoids waiting out the whole timeout for it.
    if (!RecorderHandle && FProcess->state() != QProcess::NotRunning)
        Loop.exec();
    FHelloLoop = nullptr;
    if (!RecorderHandle) {
        // When the constructor is the caller, the exception keeps the destructor from running, so
        // the child and the server are ended here first.
        RecorderDisconnect();
        throw Exception(QStringLiteral("Recorder not starting..."));
    }
    LogI(QStringLiteral("RecorderConnect End"));
}

// Also runs before the first start, when socket, process and server are all still empty.
void TMCDBurnerExe::RecorderDisconnect()
{
    if (FSocket && FSocket->state() == QLocalSocket::ConnectedState) {
        FSocket->write(CloseFrame());
        FSocket->waitForBytesWritten(1000);
    }
    // Cleared before the child is ended, so no command can be sent while the connection is being
    // taken down.
    RecorderHandle = nullptr;
    // The recorder ends on the close frame or on the lost connection; a hung one is ended.
    childlink::EndChild(FProcess.get(), FSocket.get());
    // The order matters: EndChild above still needs process and socket, and the server goes last
    // because the connections hang on it.
    FSocket.reset();
    FProcess.reset();
    FServer.reset();
}

void TMCDBurnerExe::OnServerConnection()
{
    if (!FServer ||
        !childlink::TakeChildConnection(*FServer, FProcess.get(), FSocket, QStringLiteral("TMCDBurnerExe")))
        return;
    QObject::connect(FSocket.get(), &QLocalSocket::readyRead, FServer.get(), [this] { ReadFrames(); });
    // Bytes may have arrived before readyRead was connected, and no new signal would announce
    // them, so they are read now.
    ReadFrames();
}

// Called from the readyRead signal and from Await. It takes everything the socket holds and
// handles each complete frame in the order sent, which is why a record is stored before the reply
// that follows it.
void TMCDBurnerExe::ReadFrames()
{
    if (!FSocket)
        return;
    FReader->Append(FSocket->readAll());
    recorder::TFrame Frame;
    while (FReader->Next(Frame)) {
        switch (Frame.Kind) {
        case fkReply:
            FReply = Frame.LParam;
            FReplyReceived = true;
            break;
        case fkRecord:
            WMCopyData(Frame.DwData, Frame.Data);
            break;
        case fkWriteDone: {
            // Delivered through the event loop, never inside a command's wait.
            const int64_t W = Frame.WParam, L = Frame.LParam;
            // With the server as its target, a queued call is dropped if the connection is taken
            // down before it runs. Queuing also lets the handler send commands of its own without
            // nesting inside Await.
            QMetaObject::invokeMethod(
                FServer.get(), [this, W, L] { WMWriteDone(W, L); }, Qt::QueuedConnection);
            break;
        }
        default:
            break;
        }
    }
    if (RecorderHandle && FHelloLoop)
        FHelloLoop->quit();
}

// Stores a record where the waiting command will look for it. Exceptions are logged and go no
// further, so one bad record does not keep ReadFrames from the frames behind it.
void TMCDBurnerExe::WMCopyData(uint32_t DwData, const QByteArray &Data)
{
    const bool Logged = DwData == 1 || DwData == 3 || DwData == rkDevices || DwData == rkReannounce;
    try {
        const QString Text = RecordText(Data);
        if (Logged) {
            LogI(QStringLiteral("TMCDBurnerExe.WMCopyData Bgn"));
            LogI(QStringLiteral("TMCDBurnerExe.WMCopyData dwData= $") + Hex2(DwData));
            LogI(QStringLiteral("TMCDBurnerExe.WMCopyData Msg.From=") + ServerName());
            LogI(QStringLiteral("TMCDBurnerExe.WMCopyData lpData=") + Text);
        }
        switch (DwData) {
        case rkHello:
            RecorderHandle = FSocket.get();
            Rec_GUID_Str = Data.isEmpty() ? QString() : Text;
            break;
        case rkDevices:
            FDevices->SetText(Text);
            break;
        case rkVolumeID:
            FVolumeID = Text;
            break;
        case rkErrorText:
            FErrorStringW = Text;
            break;
        // Sets the handle again, for instance after Await has cleared it on a timeout, but only
        // when the text equals the one sent with the hello.
        case rkReannounce:
            if (Text == Rec_GUID_Str)
                RecorderHandle = FSocket.get();
            break;
        default:
            break;
        }
        if (Logged)
            LogI(QStringLiteral("TEncoder.WMCopyData End"));
    } catch (const std::exception &E) {
        LogError(QStringLiteral("TEncoder.WMCopyData Exception [dwData= $") + Hex2(DwData) +
                 QStringLiteral("] ") + QString::fromLocal8Bit(E.what()));
    }
}

// Only the low byte of WParam is passed on, so 0x102 arrives as 2, and only an LParam of exactly 1
// counts as success.
void TMCDBurnerExe::WMWriteDone(int64_t WParam, int64_t LParam)
{
    if (FWriteDoneEvent)
        FWriteDoneEvent(this, uint8_t(WParam & 0xFF), LParam == 1);
}

// Sends one frame and blocks until its reply. The result is 0 without a connection, after a
// timeout or when the connection is lost, so callers cannot tell these from a real reply of 0.
int64_t TMCDBurnerExe::Await(const QByteArray &Frame)
{
    if (!RecorderHandle || !FSocket || FSocket->state() != QLocalSocket::ConnectedState)
        return 0;
    // Cleared before writing, so the reply to an earlier command cannot end this wait.
    FReplyReceived = false;
    FReply = 0;
    FSocket->write(Frame);
    QElapsedTimer Clock;
    Clock.start();
    // Records the recorder sends while it handles the command are read in this wait, before the
    // reply; everything else waits for the event loop.
    while (!FReplyReceived && FSocket && FSocket->state() == QLocalSocket::ConnectedState) {
        // One time limit covers the whole exchange: writing, records and reply share it, and each
        // pass waits only for what is left.
        const qint64 Left = ReplyTimeoutMs - Clock.elapsed();
        if (Left <= 0) {
            // A late reply would be taken for the next command's: the recorder counts as gone.
            LogI(QStringLiteral("TMCDBurnerExe: the recorder did not answer in time"));
            // From here on every command returns 0 at once, until a reannounce record or a new
            // connection sets the handle again.
            RecorderHandle = nullptr;
            break;
        }
        // The frame may still sit in the socket's buffer; it has to go out before waiting for an
        // answer makes sense.
        if (FSocket->bytesToWrite() > 0)
            FSocket->waitForBytesWritten(int(Left));
        else if (FSocket->waitForReadyRead(int(Left)))
            ReadFrames();
    }
    return FReplyReceived ? FReply : 0;
}

// LParam comes before WParam here, while CommandFrame takes them the other way round. Commands
// with a single argument pass it as LParam.
int64_t TMCDBurnerExe::Send(uint16_t Message, int64_t LParam, int64_t WParam)
{
    return Await(CommandFrame(Message, WParam, LParam));
}

int64_t TMCDBurnerExe::SendRecord(uint32_t DwData, const QString &Text)
{
    return Await(RecordFrame(DwData, Text));
}

bool TMCDBurnerExe::InitializeASPI(bool NoInternalASPI)
{
    return Send(cmInitializeASPI, NoInternalASPI ? 1 : 0) == 1;
}
bool TMCDBurnerExe::SelectDevice(uint8_t DeviceIndex)
{
    return Send(cmSelectDevice, DeviceIndex) == 1;
}
TMedium TMCDBurnerExe::DiscIs()
{
    // Keeps the low byte of the reply. Without an answer the result is the medium with the value
    // 0.
    return TMedium(uint8_t(Send(cmDiscIs) & 0xFF));
}
bool TMCDBurnerExe::UnlockDrive()
{
    return SendBool(cmUnlockDrive);
}
bool TMCDBurnerExe::DeviceIsBurner()
{
    return SendBool(cmDeviceIsBurner);
}
bool TMCDBurnerExe::Writable()
{
    return SendBool(cmWritable);
}
void TMCDBurnerExe::ClearAll()
{
    Send(cmClearAll);
}
void TMCDBurnerExe::AbortOperation()
{
    Send(cmAbortOperation);
}
uint32_t TMCDBurnerExe::Prepare()
{
    return uint32_t(Send(cmPrepare));
}
void TMCDBurnerExe::EraseDisc(bool Quick)
{
    Send(cmEraseDisc, Quick ? 1 : 0);
}
bool TMCDBurnerExe::Burn()
{
    return SendBool(cmBurn);
}
bool TMCDBurnerExe::Erasable()
{
    return SendBool(cmErasable);
}
bool TMCDBurnerExe::DeviceCan(uint8_t DeviceCapabilityID)
{
    return Send(cmDeviceCan, DeviceCapabilityID) == 1;
}
void TMCDBurnerExe::SetDeviceSpeed(uint16_t ReadSpeed, uint16_t WriteSpeed)
{
    // The write speed travels as LParam and the read speed as WParam, the reverse of this method's
    // own parameter order.
    Send(cmSetDeviceSpeed, WriteSpeed, ReadSpeed);
}

void TMCDBurnerExe::GetDevices(TStrings &Items)
{
    Items.Clear();
    // The list is emptied first, so names from an earlier call cannot pass for this answer. A
    // devices record fills it during Send, and the reply only says whether there is anything to
    // take.
    FDevices->Clear();
    if (Send(cmDeviceList, 0) > 0)
        Items.AddStrings(*FDevices);
}

QString TMCDBurnerExe::GetDeviceName(uint8_t DeviceIndex)
{
    FDevices->Clear();
    // An index beyond the list gives an empty name: with two devices, 0 and 1 are valid and 2 is
    // not.
    if (Send(cmDeviceList, 1) > 0 && DeviceIndex < FDevices->Count())
        return FDevices->Strings(DeviceIndex);
    return QString();
}

bool TMCDBurnerExe::BuildISOImage(const QString &FileName)
{
    // The file name needs a record because a command frame carries only numbers. The W variant
    // below differs only in the kind of record.
    return SendRecord(rkBuildISOImage, FileName) == 1;
}
bool TMCDBurnerExe::BuildISOImageW(const QString &FileName)
{
    return SendRecord(rkBuildISOImageW, FileName) == 1;
}

void TMCDBurnerExe::InsertDir(const QString &DestPath, const QString &DirPath, const QString &FileSpecs,
                              bool Recursive, bool SavePath)
{
    // The record has no field names, so the order of the five lines is what tells them apart; the
    // two flags travel as "1" or "0". The reply is not looked at, so a failure is not reported
    // here.
    TStringList Lines;
    Lines.Add(DestPath);
    Lines.Add(DirPath);
    Lines.Add(FileSpecs);
    Lines.Add(Recursive ? QStringLiteral("1") : QStringLiteral("0"));
    Lines.Add(SavePath ? QStringLiteral("1") : QStringLiteral("0"));
    SendRecord(rkInsertDir, Lines.Text());
}

uint16_t TMCDBurnerExe::DeviceCount()
{
    // A count of 0 can also mean that the recorder did not answer. The same holds for the other
    // numeric queries below.
    return uint16_t(Send(cmDeviceCount));
}
bool TMCDBurnerExe::UDFBridge()
{
    return SendBool(cmGetUDFBridge);
}
void TMCDBurnerExe::SetUDFBridge(bool Value)
{
    Send(cmSetUDFBridge, Value ? 1 : 0);
}
bool TMCDBurnerExe::ReplaceFile()
{
    return SendBool(cmGetReplaceFile);
}
void TMCDBurnerExe::SetReplaceFile(bool Value)
{
    Send(cmSetReplaceFile, Value ? 1 : 0);
}

QString TMCDBurnerExe::VolumeID()
{
    // Cleared first because the text comes in a record of its own: if none arrives, the result is
    // empty and not the name from an earlier call.
    FVolumeID.clear();
    return Send(cmGetVolumeID) > 0 ? FVolumeID : QString();
}

void TMCDBurnerExe::SetVolumeID(const QString &Value)
{
    // Uses the same record kind in which the recorder sends the name back. FVolumeID is not
    // touched; the next VolumeID call asks the recorder again.
    SendRecord(rkVolumeID, Value);
}
uint16_t TMCDBurnerExe::MaxWriteSpeed()
{
    return uint16_t(Send(cmMaxWriteSpeed));
}
uint16_t TMCDBurnerExe::WriteSpeed()
{
    return uint16_t(Send(cmWriteSpeed));
}
uint32_t TMCDBurnerExe::DirsCount()
{
    return uint32_t(Send(cmDirsCount));
}
uint32_t TMCDBurnerExe::FilesCount()
{
    return uint32_t(Send(cmFilesCount));
}
uint32_t TMCDBurnerExe::BlocksWritten()
{
    return uint32_t(Send(cmBlocksWritten));
}
uint32_t TMCDBurnerExe::ImageSize()
{
    return uint32_t(Send(cmImageSize));
}
uint16_t TMCDBurnerExe::ComponentStatus()
{
    return uint16_t(Send(cmComponentStatus));
}
bool TMCDBurnerExe::FinalizeDisc()
{
    return SendBool(cmGetFinalizeDisc);
}
void TMCDBurnerExe::SetFinalizeDisc(bool Value)
{
    Send(cmSetFinalizeDisc, Value ? 1 : 0);
}
bool TMCDBurnerExe::ISO9660v1999FS()
{
    return SendBool(cmGetISO9660v1999FS);
}
void TMCDBurnerExe::SetISO9660v1999FS(bool Value)
{
    Send(cmSetISO9660v1999FS, Value ? 1 : 0);
}
bool TMCDBurnerExe::JolietFileSystem()
{
    return SendBool(cmGetJolietFileSystem);
}
void TMCDBurnerExe::SetJolietFileSystem(bool Value)
{
    Send(cmSetJolietFileSystem, Value ? 1 : 0);
}

QString TMCDBurnerExe::ErrorStringW()
{
    // Works like VolumeID: the text arrives as a record during Send and is returned only when the
    // reply is above 0.
    FErrorStringW.clear();
    return Send(cmErrorString) > 0 ? FErrorStringW : QString();
}
