/*
 * Runs one helper process at a time, to check a login or upload a video, and turns its status
 * texts into fields and callbacks. Start listens on a local socket before it launches the helper;
 * the helper's hello is answered with the password, and later records pass through ReadFrames to
 * Status. Login answers land in LoginChesk, which WaitLogin polls, while upload events are queued
 * to the callbacks. EndHelper is the shared teardown and also runs before each start, so a new
 * check or upload ends the previous helper.
 */
#include "src/export/UploadHelperLink.h"

#include "platform/dvd/RecorderProtocol.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/export/ChildPeerLink.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/ProgramConsts.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <QUrl>

using namespace recorder;

namespace
{

using applog::LogI;

// The whole number at the start of Text, leading blanks allowed; Default when there is none.
int32_t LeadingNumber(const QString &Text, int32_t Default)
{
    const QString t = Text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && (t[n].isDigit() || (n == 0 && t[n] == QLatin1Char('-'))))
        ++n;
    // toInt decides what counts: "12 MB" gives 12, while "-" alone, an empty text or a number too
    // large for 32 bits gives Default.
    bool ok = false;
    const int32_t v = t.left(n).toInt(&ok);
    return ok ? v : Default;
}

const QString SettingsKey = QStringLiteral("\\Software\\QORV Software\\Quorvel\\Settings");

} // namespace

TUploadStatus ParseUploadStatus(const QString &Text)
{
    TUploadStatus s;
    if (Text.contains(QLatin1String("ErrorToLogin"))) {
        s.Kind = TUploadStatusKind::LoginRefused;
    } else if (Text.contains(QLatin1String("LoginOk"))) {
        s.Kind = TUploadStatusKind::LoginOk;
    } else if (Text.contains(QLatin1String("ErrorConnect"))) {
        s.Kind = TUploadStatusKind::ConnectError;
    } else if (Text.contains(QLatin1String("PostVideoOk"))) {
        s.Kind = TUploadStatusKind::Posted;
        s.Url = QString(Text).remove(QStringLiteral("PostVideoOk: ")).trimmed();
    } else if (const qsizetype at = Text.indexOf(QLatin1String("SivePostVideo")); at >= 0) {
        s.Kind = TUploadStatusKind::Size;
        // 14 skips the 13 letters of the keyword and its colon: "SivePostVideo: 2048" leaves "
        // 2048", whose blank LeadingNumber trims.
        s.Number = LeadingNumber(Text.mid(at + 14), 100);
    } else if (const qsizetype at = Text.indexOf(QLatin1String("Position")); at >= 0) {
        s.Kind = TUploadStatusKind::Position;
        QString rest = Text.mid(at + 8);
        if (rest.startsWith(QLatin1Char(':')))
            rest.remove(0, 1);
        s.Number = LeadingNumber(rest, 0);
    }
    return s;
}

bool IsWebAddress(const QString &Url)
{
    const QUrl u(Url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !u.host().isEmpty();
}

void StoreUploadLogin(TRegistry &Settings, const QString &Login)
{
    Settings.SetRootKey(HKEY_CURRENT_USER);
    if (Settings.OpenKey(SettingsKey, true)) {
        Settings.WriteString(QStringLiteral("FRest"), Login);
        Settings.CloseKey();
    }
}

// A missing key or value gives an empty login. A stored "user;-;abc" comes back as "user".
QString StoredUploadLogin(TRegistry &Settings)
{
    Settings.SetRootKey(HKEY_CURRENT_USER);
    QString login;
    if (Settings.OpenKeyReadOnly(SettingsKey)) {
        if (Settings.ValueExists(QStringLiteral("FRest")))
            login = Settings.ReadString(QStringLiteral("FRest"));
        Settings.CloseKey();
    }
    // An older store kept the password after ";-;": it is not taken.
    return login.section(QStringLiteral(";-;"), 0, 0);
}

TUploadHelperLink::TUploadHelperLink()
    : FReader(std::make_unique<TFrameReader>()), FContext(std::make_unique<QObject>())
{
    OpenUrl = [](const QString &Url) { ShellOpen(Url); };
}

TUploadHelperLink::~TUploadHelperLink()
{
    EndHelper();
}

QString TUploadHelperLink::ServerName() const
{
    return FServer ? FServer->fullServerName() : QString();
}

bool TUploadHelperLink::Connected() const
{
    // The socket alone is not enough: the hello must have been read too. The socket's current
    // state is not looked at.
    return FSocket && FHello;
}

int64_t TUploadHelperLink::HelperProcessId() const
{
    return FProcess && FProcess->state() != QProcess::NotRunning ? FProcess->processId() : 0;
}

bool TUploadHelperLink::Start(const QStringList &Arguments, const QString &Password)
{
    // Must come before FPassword is set below, because the teardown clears it.
    EndHelper();
    const QString path = Program.isEmpty() ? ProgramFolder + QStringLiteral("ZUdazAvoz") : Program;
    if (!QFileInfo(path).isExecutable()) {
        LogI(QStringLiteral("TUploadHelperLink: no helper at ") + path);
        return false;
    }
    QString error;
    FServer = childlink::Listen(QStringLiteral("upl"), error);
    if (!FServer) {
        LogI(QStringLiteral("TUploadHelperLink: ") + error);
        return false;
    }
    QObject::connect(FServer.get(), &QLocalServer::newConnection, FServer.get(),
                     [this] { OnServerConnection(); });
    FPassword = Password;
    // A fresh reader, so that bytes left from an earlier helper cannot mix with the new one's
    // frames.
    FReader = std::make_unique<TFrameReader>();
    FProcess = childlink::MakeChild(path, *FServer, Arguments);
    FProcess->start();
    if (!FProcess->waitForStarted(10000)) {
        EndHelper();
        return false;
    }
    return true;
}

// Also called when nothing has been started, so both pointers may be null. LoginChesk, FZUdazAvoz
// and URLVideo are left alone, which lets WaitLogin return its answer after the teardown.
void TUploadHelperLink::EndHelper()
{
    FPassword.clear();
    FHello = false;
    childlink::EndChild(FProcess.get(), FSocket.get());
    // Qt makes an accepted socket a child of its server by default, so the socket is released
    // before the server.
    FSocket.reset();
    FProcess.reset();
    FServer.reset();
}

bool TUploadHelperLink::CheckSiteLogin(const QString &Login, const QString &Password)
{
    // Reset before the start, so that an old answer is not taken for the new one. If Start fails
    // it stays -1 with no process, and WaitLogin then gives 2 at once.
    LoginChesk = -1;
    return Start({Login}, Password);
}

int32_t TUploadHelperLink::WaitLogin(int32_t TimeoutMs)
{
    if (LoginChesk == -1 && FProcess) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(FProcess.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (LoginChesk != -1)
                loop.quit();
        });
        // ReadFrames changes LoginChesk from inside the loop without a signal, so the value is
        // looked at every 20 ms.
        poll.start(20);
        timer.start(TimeoutMs);
        // For a process that has already ended, finished would not come again and the loop would
        // run until the timeout.
        if (FProcess->state() != QProcess::NotRunning)
            loop.exec();
        // A helper that ended may have said its answer just before.
        ReadFrames();
    }
    if (LoginChesk == -1)
        LoginChesk = 2;
    // The check is over: its helper is not needed any more.
    EndHelper();
    return LoginChesk;
}

bool TUploadHelperLink::StartUpload(const QString &Login, const QString &Password, const QString &FileName,
                                    bool Retry)
{
    const QFileInfo file(FileName);
    // For "trip.final.mp4" a retry sends "trip.final.mp4" and a first attempt "trip.final".
    const QString title = Retry ? file.fileName() : file.completeBaseName();
    FZUdazAvoz = Start(
        {Login, title, QStringLiteral(" "), QStringLiteral("Entertainment"), QStringLiteral("1"), FileName},
        Password);
    return FZUdazAvoz;
}

void TUploadHelperLink::Terminate()
{
    if (FSocket && FSocket->state() == QLocalSocket::ConnectedState) {
        FSocket->write(RecordFrame(urTerminate, QStringLiteral("Terminate")));
        // Gives the record up to a second to leave before the teardown drops the socket.
        FSocket->waitForBytesWritten(1000);
    }
    EndHelper();
}

bool TUploadHelperLink::OpenUploadedVideo(const QString &Url)
{
    if (!IsWebAddress(Url)) {
        LogI(QStringLiteral("TUploadHelperLink: not a web address, not opened: ") + Url);
        return false;
    }
    // True means the address was accepted, even when OpenUrl has been emptied and nothing opens.
    if (OpenUrl)
        OpenUrl(Url.trimmed());
    return true;
}

void TUploadHelperLink::OnServerConnection()
{
    if (!FServer || !childlink::TakeChildConnection(*FServer, FProcess.get(), FSocket,
                                                    QStringLiteral("TUploadHelperLink")))
        return;
    QObject::connect(FSocket.get(), &QLocalSocket::readyRead, FServer.get(), [this] { ReadFrames(); });
    // Data that came before readyRead was connected raises no new signal, so it is read here.
    ReadFrames();
}

void TUploadHelperLink::ReadFrames()
{
    if (!FSocket)
        return;
    FReader->Append(FSocket->readAll());
    recorder::TFrame frame;
    while (FSocket && FReader->Next(frame)) {
        if (frame.Kind != fkRecord)
            continue;
        const QString text = RecordText(frame.Data);
        if (frame.DwData == urHello) {
            // Status records that come before this point are ignored.
            FHello = true;
            ZUdazAvoz_GUID_Str = frame.Data.isEmpty() ? QString() : text;
            FSocket->write(RecordFrame(urPassword, FPassword));
            FSocket->flush();
            // The password goes out once per start; a second hello would get an empty one.
            FPassword.clear();
        } else if (frame.DwData == urStatus && FHello) {
            Status(text);
        }
    }
}

void TUploadHelperLink::Queue(std::function<void()> Call)
{
    // The dialog hears of a status after the socket's handler has returned, so that it may end or
    // restart the helper.
    QMetaObject::invokeMethod(FContext.get(), std::move(Call), Qt::QueuedConnection);
}

void TUploadHelperLink::Status(const QString &Text)
{
    const TUploadStatus s = ParseUploadStatus(Text);
    switch (s.Kind) {
    case TUploadStatusKind::LoginRefused:
        LoginChesk = 0;
        break;
    case TUploadStatusKind::LoginOk:
        LoginChesk = 1;
        break;
    case TUploadStatusKind::ConnectError:
        LoginChesk = 2;
        // Tested when the status arrives, so a failure during a login check shows only in
        // LoginChesk.
        if (FZUdazAvoz)
            Queue([this] {
                if (OnConnectError)
                    OnConnectError();
            });
        break;
    case TUploadStatusKind::Posted:
        URLVideo = s.Url;
        // Set before the call is queued, so OnPosted already finds the upload marked as over.
        FZUdazAvoz = false;
        // The address is copied because s is gone when the queued call runs. The callback is
        // tested only then, so it may be set or cleared in between.
        Queue([this, Url = s.Url] {
            if (OnPosted)
                OnPosted(Url);
        });
        break;
    case TUploadStatusKind::Size:
        Queue([this, n = s.Number] {
            if (OnUploadSize)
                OnUploadSize(n);
        });
        break;
    case TUploadStatusKind::Position:
        Queue([this, n = s.Number] {
            if (OnUploadPosition)
                OnUploadPosition(n);
        });
        break;
    case TUploadStatusKind::None:
        break;
    }
}
