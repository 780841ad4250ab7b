#pragma once
// The disc recorder client. It starts the recorder program ("LibAV/DVD/DVDRecorder" under the
// program folder) with the name of a private local socket in place of a window handle, waits for
// its hello and turns every method call and property access into one command that the recorder
// answers; texts travel as records, and the end of a write comes as a frame of its own, delivered
// through the event loop. Only the program the client started may connect, and only once.
#include "platform/dvd/RecorderProtocol.h"
#include "platform/vcl/Controls.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QEventLoop;
class QLocalServer;
class QLocalSocket;
class QProcess;
class TObject;
class TStringList;
class TStrings;

using TWriteDoneEvent = std::function<void(TObject *Sender, uint8_t DeviceId, bool WriteFailed)>;

class TMCDBurnerExe : public TWinControl
{
public:
    // AOwner also becomes the parent. Starts the recorder; raises Exception "Recorder not exists...
    // (<path>)" when the program is missing and "Recorder not starting..." when no hello came.
    explicit TMCDBurnerExe(TWinControl *AOwner);
    ~TMCDBurnerExe() override;

    // How long the hello may take, and any reply; a recorder that lets a reply wait longer counts as
    // gone, and every later call answers 0.
    static constexpr int32_t HelloTimeoutMs = 20000;
    static constexpr int32_t ReplyTimeoutMs = 60000;

    void RecorderConnect();
    // Closes the recorder and forgets it.
    void RecorderDisconnect();

    bool InitializeASPI(bool NoInternalASPI);
    bool SelectDevice(uint8_t DeviceIndex);
    TMedium DiscIs();
    bool UnlockDrive();
    bool DeviceIsBurner();
    bool Writable();
    // Forgets the folders and files handed over so far.
    void ClearAll();
    void AbortOperation();
    // Prepares what was handed over for writing; the recorder's size answer.
    uint32_t Prepare();
    void EraseDisc(bool Quick);
    // Starts writing; the end comes through OnWriteDone.
    bool Burn();
    bool Erasable();
    bool DeviceCan(uint8_t DeviceCapabilityID);
    void SetDeviceSpeed(uint16_t ReadSpeed, uint16_t WriteSpeed);
    // Items gets the device lines ("index,/dev/srN model").
    void GetDevices(TStrings &Items);
    // The device line of DeviceIndex, fetched anew; empty when there is none.
    QString GetDeviceName(uint8_t DeviceIndex);
    // Start building a disc image in FileName from what was handed over; the end comes through
    // OnWriteDone like a burn.
    bool BuildISOImage(const QString &FileName);
    bool BuildISOImageW(const QString &FileName);
    // Hands over a folder: DirPath on disk, DestPath on the disc, FileSpecs the file mask.
    void InsertDir(const QString &DestPath, const QString &DirPath, const QString &FileSpecs, bool Recursive,
                   bool SavePath);

    uint16_t DeviceCount();
    bool UDFBridge();
    void SetUDFBridge(bool Value);
    bool ReplaceFile();
    void SetReplaceFile(bool Value);
    QString VolumeID();
    void SetVolumeID(const QString &Value);
    uint16_t MaxWriteSpeed();
    uint16_t WriteSpeed();
    uint32_t DirsCount();
    uint32_t FilesCount();
    uint32_t BlocksWritten();
    uint32_t ImageSize();
    uint16_t ComponentStatus();
    bool FinalizeDisc();
    void SetFinalizeDisc(bool Value);
    bool ISO9660v1999FS();
    void SetISO9660v1999FS(bool Value);
    bool JolietFileSystem();
    void SetJolietFileSystem(bool Value);
    QString ErrorStringW();

    const TWriteDoneEvent &OnWriteDone() const { return FWriteDoneEvent; }
    void SetOnWriteDone(TWriteDoneEvent Value) { FWriteDoneEvent = std::move(Value); }

    // The recorder's identification text from its hello.
    const QString &RecGuidStr() const { return Rec_GUID_Str; }
    // True while connected to the recorder.
    bool Connected() const { return RecorderHandle != nullptr; }
    // The name of the socket passed to the recorder.
    QString ServerName() const;

private:
    // Sends a command and waits for its reply; 0 when not connected, the connection is lost or the
    // reply does not come in time.
    int64_t Send(uint16_t Message, int64_t LParam = 0, int64_t WParam = 0);
    int64_t SendRecord(uint32_t DwData, const QString &Text);
    int64_t Await(const QByteArray &Frame);
    bool SendBool(uint16_t Message) { return Send(Message) == 1; }
    void OnServerConnection();
    void ReadFrames();
    void WMCopyData(uint32_t DwData, const QByteArray &Data);
    void WMWriteDone(int64_t WParam, int64_t LParam);

    TWriteDoneEvent FWriteDoneEvent;
    std::unique_ptr<TStringList> FDevices;
    QString FVolumeID;
    QString FErrorStringW;
    QString Rec_GUID_Str;
    // The recorder's connection once it said hello; null while not connected.
    QLocalSocket *RecorderHandle = nullptr;

    std::unique_ptr<QLocalServer> FServer;
    std::unique_ptr<QProcess> FProcess;
    // The accepted connection of the started program.
    std::unique_ptr<QLocalSocket> FSocket;
    std::unique_ptr<recorder::TFrameReader> FReader;
    // The hello wait, while it runs.
    QEventLoop *FHelloLoop = nullptr;
    bool FReplyReceived = false;
    int64_t FReply = 0;
};
