#pragma once
// The link to the upload helper, a separate program that checks the user's login on the video site
// and uploads a finished video. The helper is started by argument list with the name of a private
// local socket in place of a window; only the started process may connect, and only once. Both
// sides talk in the disc recorder's frames: from the helper records of kind 1 (hello) and 6
// (status text), to it the password record right after its hello and the "Terminate" record.
// The password travels only over that socket: never in the arguments, never stored. Status texts
// are matched by keyword; only http and https addresses are ever opened.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QLocalServer;
class QObject;
class QLocalSocket;
class QProcess;
class TRegistry;
namespace recorder
{
class TFrameReader;
}

// Record kinds of the helper's conversation.
enum TUploadRecord : uint32_t { urHello = 1, urStatus = 6, urTerminate = 256, urPassword = 257 };

// What a status text says: the first keyword it holds, in this order.
enum class TUploadStatusKind {
    None,
    LoginRefused, // "ErrorToLogin"
    LoginOk,      // "LoginOk"
    ConnectError, // "ErrorConnect"
    Posted,       // "PostVideoOk: " and the video's address
    Size,         // "SivePostVideo: " and the upload's size (100 when no number)
    Position      // "Position: " and the position (0 when no number)
};

struct TUploadStatus {
    TUploadStatusKind Kind = TUploadStatusKind::None;
    int32_t Number = 0;
    QString Url;
};

TUploadStatus ParseUploadStatus(const QString &Text);
// Whether Url may be opened: an http or https address with a host.
bool IsWebAddress(const QString &Url);

// The login kept between runs ("FRest" under "Settings" of the program's key): the login alone.
void StoreUploadLogin(TRegistry &Settings, const QString &Login);
QString StoredUploadLogin(TRegistry &Settings);

class TUploadHelperLink
{
public:
    TUploadHelperLink();
    // Ends the helper this link started, and nothing else.
    ~TUploadHelperLink();
    TUploadHelperLink(const TUploadHelperLink &) = delete;
    TUploadHelperLink &operator=(const TUploadHelperLink &) = delete;

    // No answer to a login check within this time counts as "no answer from the server".
    static constexpr int32_t LoginTimeoutMs = 60000;

    // The helper's path; ProgramFolder + "ZUdazAvoz" when empty.
    QString Program;

    // Starts the login check; false when the helper cannot be started.
    bool CheckSiteLogin(const QString &Login, const QString &Password);
    // Waits, serving the event loop, until the login check answers: 0 refused, 1 accepted, 2 no
    // answer (also when the helper ends or the time is up).
    int32_t WaitLogin(int32_t TimeoutMs = LoginTimeoutMs);
    // Starts the upload of FileName: Retry names it with its extension (a new attempt after an
    // interruption), else by its name alone. False when the helper cannot be started.
    bool StartUpload(const QString &Login, const QString &Password, const QString &FileName, bool Retry);
    // Sends "Terminate" to a connected helper, then ends our helper if it does not end by itself.
    void Terminate();

    // Opens Url with the desktop when it is a web address; false, opening nothing, otherwise.
    bool OpenUploadedVideo(const QString &Url);

    // -1 waiting, 0 refused, 1 accepted, 2 no answer or connection failed.
    int32_t LoginChesk = -1;
    // An upload has started and not yet reported success.
    bool FZUdazAvoz = false;
    // The helper's identification text from its hello.
    QString ZUdazAvoz_GUID_Str;
    // The uploaded video's address.
    QString URLVideo;

    // Status events, queued on the main thread.
    std::function<void(int32_t Maximum)> OnUploadSize;
    std::function<void(int32_t Position)> OnUploadPosition;
    std::function<void(const QString &Url)> OnPosted;
    std::function<void()> OnConnectError;
    // How an address is opened (the desktop's handler by default).
    std::function<void(const QString &Url)> OpenUrl;

    // The socket name handed to the helper; empty before a start.
    QString ServerName() const;
    bool Connected() const;
    // The helper's process id, 0 when none runs.
    int64_t HelperProcessId() const;

private:
    bool Start(const QStringList &Arguments, const QString &Password);
    void EndHelper();
    void OnServerConnection();
    void ReadFrames();
    void Status(const QString &Text);
    void Queue(std::function<void()> Call);

    std::unique_ptr<QLocalServer> FServer;
    std::unique_ptr<QProcess> FProcess;
    std::unique_ptr<QLocalSocket> FSocket;
    std::unique_ptr<recorder::TFrameReader> FReader;
    QString FPassword;
    bool FHello = false;
    // Status events are queued through this object; none comes after the link is gone.
    std::unique_ptr<QObject> FContext;
};
