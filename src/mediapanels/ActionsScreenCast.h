#pragma once
// The link to the screen recorder, a separate program. It is started with the name of a private
// socket that only it may join; each recording it finishes comes back as one framed message
// (the window message's dwData, the path's byte count, the path in UTF-16LE), which the link hands
// to the main window as WM_COPYDATA. The main window passes every WM_COPYDATA to
// ParseWMCopyData; paths arriving close together are added to the project in one batch.
#include "platform/win/Messages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QObject;
class QProcess;
class TComponent;
class TObject;
class TTimer;
struct COPYDATASTRUCT;

// What the link needs of the main window; main thread only.
class TScreenCastHost
{
public:
    virtual ~TScreenCastHost() = default;
    // Brings a minimised editor back.
    virtual void RestoreApplication() = 0;
    // Stops the transition preview and the project preview when they play.
    virtual void StopPreviewPlaying() = 0;
    // Puts the path at the top of the project's recent recordings.
    virtual void UpdateRecentRecord(const QString &Path) = 0;
    virtual bool StartScreenShowing() const = 0;
    virtual void CloseStartScreen() = 0;
    // While adding from the start screen: window disabled, hourglass, video loading held.
    virtual void SetAddingBusy(bool Busy) = 0;
    // Queues the files by their kind (no sound recording) and starts the add timer.
    virtual void AddFiles(const QStringList &Files) = 0;
    virtual void ShowMessage(const QString &Text, uint32_t Flags) = 0;
};

class TActionsScreenCast
{
public:
    // A recorded path is at most this many characters; a longer message ends the link.
    static constexpr uint32_t kMaxPathChars = 4096;
    // Header of one framed message: dwData (8 bytes) and the byte count (4 bytes), little-endian.
    static constexpr int32_t kHeaderSize = 12;

    // MainWindow receives the WM_COPYDATA messages; the timer is owned by OwnerForm.
    TActionsScreenCast(TComponent *OwnerForm, HWND MainWindow, TScreenCastHost &Host);
    // Ends the recorder this link started, and nothing else.
    ~TActionsScreenCast();
    TActionsScreenCast(const TActionsScreenCast &) = delete;
    TActionsScreenCast &operator=(const TActionsScreenCast &) = delete;

    // "quorvel-screenrecorder" in ProgramFolder, else on the PATH; empty when there is none.
    static QString FindRecorder(const QString &ProgramFolder);
    // Starts the recorder (Program when set, else the one found); without one the user is told
    // none is installed. False when it did not start.
    bool StartScreenRecorder();
    // One WM_COPYDATA received by the main window.
    void ParseWMCopyData(TMessage &Msg);
    void TimerAddFilesTimer(TObject *Sender);
    // The socket the recorder is told to join; empty while none listens.
    QString ServerName() const;
    // One framed message as the recorder sends it.
    static QByteArray Frame(uint64_t DwData, const QByteArray &Bytes);

    // Overrides the recorder's path (tests, a user's own install).
    QString Program;
    QStringList FilesAddList;
    TTimer *TimerAddFiles = nullptr;

private:
    void TakeConnection();
    void ReadFrames();
    void Disconnect();

    TScreenCastHost &FHost;
    HWND FMainWindow;
    std::unique_ptr<QObject> FContext;
    std::unique_ptr<QLocalServer> FServer;
    std::unique_ptr<QProcess> FProcess;
    std::unique_ptr<QLocalSocket> FSocket;
    QByteArray FPending;
};
