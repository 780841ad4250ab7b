#include "platform/win/Mailslot.h"

#include "platform/win/PrivateTemp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A message on the wire: its length as 4 bytes, least significant first, then its UTF-8 text.
constexpr int32_t HeaderSize = 4;
// The reply of a copy that took the message.
constexpr char AcceptedReply = 'k';
// A sender that has not finished its message by then is cut off.
constexpr int32_t SenderTimeoutMs = 5000;
constexpr int32_t MaxConnections = 16;

// What one sender has sent so far.
struct TReceived {
    QByteArray Bytes;
    bool Answered = false;
};

uint32_t ReadLength(const QByteArray &Bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(Bytes.constData());
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The text of a well-formed message, or empty: valid UTF-8, "e" then one or more absolute paths
// with a zero character between them.
QString DecodeMessage(const QByteArray &Payload)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(Payload);
    if (decoder.hasError() || text.size() < 3 || text.at(0) != QLatin1Char('e'))
        return QString();
    for (const QStringView path : QStringView(text).mid(1).split(QChar(0)))
        if (path.size() < 2 || path.at(0) != QLatin1Char('/'))
            return QString();
    return text;
}

// Why Folder may not hold the mailslot, empty when it may: it must be a real folder (no link) of
// this user that nobody else can enter or write.
QString RefusedFolder(const QString &Folder)
{
    struct stat st {
    };
    if (::lstat(QFile::encodeName(Folder).constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("not a folder");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("owned by another user");
    if ((st.st_mode & 077) != 0)
        return QStringLiteral("open to other users (mode %1)")
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return QString();
}

} // namespace

void TInstanceEvent::SetEvent()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FSignaled = true;
    }
    FCond.notify_one();
}

bool TInstanceEvent::WaitFor(uint32_t TimeoutMs)
{
    std::unique_lock<std::mutex> lock(FMutex);
    if (!FCond.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [this] { return FSignaled; }))
        return false;
    FSignaled = false;
    return true;
}

QString MailslotNameFor(const QString &RuntimeDir, const QString &TempDir, const QString &Display,
                        QString *Refusal)
{
    QString folder = RuntimeDir;
    if (folder.isEmpty()) {
        folder = PrivateTempParent(TempDir);
        // EEXIST is judged below with the folder found there.
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    const QString why = RefusedFolder(folder);
    if (!why.isEmpty()) {
        if (Refusal)
            *Refusal = folder + QStringLiteral(": ") + why;
        return QString();
    }
    QString display = Display.isEmpty() ? QStringLiteral("none") : Display;
    for (QChar &c : display)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_')
            c = u'_';
    return QDir::cleanPath(folder) + QStringLiteral("/quorvel-instance-") + display;
}

QString DefaultMailslotName(QString *Refusal)
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    return MailslotNameFor(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), display, Refusal);
}

TInstanceMailslot::TInstanceMailslot(const QString &Name)
    : FName(Name.isEmpty() ? DefaultMailslotName(&FRefusal) : Name), FServer(std::make_unique<QLocalServer>())
{
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    FServer->setMaxPendingConnections(MaxConnections);
    QObject::connect(FServer.get(), &QLocalServer::newConnection, FServer.get(),
                     [this] { TakeConnections(); });
    if (FName.isEmpty()) {
        qWarning("Hand-over of files from other copies is off: %s", qPrintable(FRefusal));
        return;
    }
    Listen();
}

TInstanceMailslot::~TInstanceMailslot()
{
    // Senders still connected are cut off without reaching back into this object.
    for (QLocalSocket *socket : FServer->findChildren<QLocalSocket *>())
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
    FServer.reset();
    if (FLockFile >= 0)
        ::close(FLockFile);
}

void TInstanceMailslot::Listen()
{
    // The copy that holds the lock beside the socket owns the name; the kernel lets go of it when
    // that copy ends, however it ends. Only then may a socket file left behind be replaced.
    // The lock may lie in the shared temporary folder: a link or a file of another user planted
    // under its name is not opened through, nor used.
    const QByteArray lockName = QFile::encodeName(FName + QStringLiteral(".lock"));
    FLockFile = ::open(lockName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (FLockFile < 0 && errno == EEXIST)
        FLockFile = ::open(lockName.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (FLockFile < 0)
        return;
    struct stat st {
    };
    if (::fstat(FLockFile, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(FLockFile);
        FLockFile = -1;
        return;
    }
    if (::flock(FLockFile, LOCK_EX | LOCK_NB) != 0) {
        ::close(FLockFile);
        FLockFile = -1;
        return;
    }
    QLocalServer::removeServer(FName);
    FServer->listen(FName);
}

bool TInstanceMailslot::IsOpen() const
{
    return FServer->isListening();
}

QString TInstanceMailslot::ReadMailslotMessage()
{
    std::lock_guard<std::mutex> lock(FMutex);
    if (FMessages.empty())
        return QString();
    QString text = std::move(FMessages.front());
    FMessages.pop_front();
    return text;
}

bool TInstanceMailslot::Accept(const QString &Message)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (static_cast<int32_t>(FMessages.size()) >= MaxWaitingMailslotMessages)
            return false;
        FMessages.push_back(Message);
    }
    FEvent.SetEvent();
    return true;
}

void TInstanceMailslot::TakeConnections()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        if (FConnections >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++FConnections;
        auto received = std::make_shared<TReceived>();
        QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
            --FConnections;
            socket->deleteLater();
        });
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
            if (received->Answered)
                return;
            received->Bytes += socket->readAll();
            if (received->Bytes.size() < HeaderSize)
                return;
            const uint32_t length = ReadLength(received->Bytes);
            if (length == 0 || length > uint32_t(MaxMailslotMessage)) {
                socket->abort();
                return;
            }
            if (received->Bytes.size() < HeaderSize + qsizetype(length))
                return;
            received->Answered = true;
            const QString text = DecodeMessage(received->Bytes.mid(HeaderSize, length));
            if (!text.isEmpty() && Accept(text)) {
                socket->write(&AcceptedReply, 1);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
        // A sender that stalls is cut off.
        QTimer::singleShot(SenderTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

namespace
{

bool SendPayload(const QByteArray &payload, const QString &Name, int32_t TimeoutMs)
{
    if (payload.size() > MaxMailslotMessage)
        return false;
    const QString name = Name.isEmpty() ? DefaultMailslotName() : Name;
    if (name.isEmpty())
        return false;
    // A socket another user made under the name must not receive this user's paths.
    const QFileInfo slotFile(name);
    if (!slotFile.exists() || slotFile.ownerId() != ::getuid())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    const auto length = static_cast<uint32_t>(payload.size());
    const char header[HeaderSize] = {char(length & 0xFF), char((length >> 8) & 0xFF),
                                     char((length >> 16) & 0xFF), char((length >> 24) & 0xFF)};
    socket.write(header, HeaderSize);
    socket.write(payload);
    if (!socket.waitForBytesWritten(TimeoutMs))
        return false;
    // The copy answers once it took the message, or hangs up.
    QByteArray reply;
    while (reply.isEmpty() && socket.waitForReadyRead(TimeoutMs))
        reply += socket.readAll();
    return reply.startsWith(AcceptedReply);
}

} // namespace

bool SendToRunningCopy(const QString &Path, const QString &Name, int32_t TimeoutMs)
{
    return SendPayload((QStringLiteral("e") + QFileInfo(Path).absoluteFilePath()).toUtf8(), Name, TimeoutMs);
}

bool SendToRunningCopy(const QStringList &Paths, const QString &Name, int32_t TimeoutMs)
{
    QByteArray payload;
    for (const QString &path : Paths) {
        const QByteArray one = QFileInfo(path).absoluteFilePath().toUtf8();
        // A message that is full goes, and the rest follows in the next.
        if (!payload.isEmpty() && payload.size() + 1 + one.size() > MaxMailslotMessage) {
            if (!SendPayload(payload, Name, TimeoutMs))
                return false;
            payload.clear();
        }
        payload += payload.isEmpty() ? QByteArray("e") : QByteArray(1, '\0');
        payload += one;
    }
    return payload.isEmpty() || SendPayload(payload, Name, TimeoutMs);
}
