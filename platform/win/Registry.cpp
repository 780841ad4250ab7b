/*
 * Keeps a registry of keys and typed values in a per-user JSON file, beside a machine tree built
 * in memory. A TRegistry holds only its root, access and the path of the open key; its reads and
 * writes hand that path to the one TStore, which walks the tree from the root again. A read
 * reloads the cached tree when the file has changed. A write takes the mutex, then the lock file,
 * reloads if needed, applies the change and saves the whole tree. Functions passed to the store
 * run under its mutex, which is not recursive, so they must not call the store again.
 */
#include "platform/win/Registry.h"
#include "platform/rtl/SwallowedException.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// The writers' lock between processes: a lock the kernel holds on an open file, so a writer that
// dies lets go at once. A lock file naming its owner's process could outlive it for half a minute
// when that process number was soon given to another process of the same program.
class TRegistryFileLock
{
public:
    // O_CLOEXEC matters for the lock: a program started from this one would otherwise inherit the
    // open file and keep the lock held. A failed open leaves FFd at -1, which TryLock reports as
    // false.
    explicit TRegistryFileLock(const QString &Path)
        : FFd(::open(QFile::encodeName(Path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
    }
    // Closing the descriptor releases the lock. The lock file itself stays on disk, so later
    // writers lock the same file.
    ~TRegistryFileLock()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TRegistryFileLock(const TRegistryFileLock &) = delete;
    TRegistryFileLock &operator=(const TRegistryFileLock &) = delete;

    // Polls with a non-blocking flock, since a blocking one has no time limit. The first try comes
    // at once; with TimeoutMs 10000 there are up to 2001 tries with 2000 sleeps of 5 ms between
    // them.
    bool TryLock(int32_t TimeoutMs)
    {
        if (FFd < 0)
            return false;
        for (int32_t waited = 0;; waited += 5) {
            if (::flock(FFd, LOCK_EX | LOCK_NB) == 0)
                return true;
            // A lock held elsewhere or an interrupted call is worth another try; other errors
            // would not go away by waiting.
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= TimeoutMs)
                return false;
            QThread::msleep(5);
        }
    }

private:
    int FFd;
};

// These strings are stored in the file as each value's type, so changing one would make existing
// values read as rdUnknown.
const QLatin1String kSz("REG_SZ");
const QLatin1String kExpandSz("REG_EXPAND_SZ");
const QLatin1String kDword("REG_DWORD");
const QLatin1String kBinary("REG_BINARY");

struct TRegValue {
    QString Name;
    QString Type;
    // A JSON string for the two text types, a number for REG_DWORD and a string of hex digits for
    // REG_BINARY.
    QJsonValue Data;
};

// One key: its values and subkeys; names compare without letter case and keep their first spelling.
struct TRegNode {
    QString Name;
    std::vector<TRegValue> Values;
    // Nodes are held by pointer, so a TRegNode pointer stays valid while its siblings' vector
    // grows.
    std::vector<std::unique_ptr<TRegNode>> Keys;

    TRegNode *FindKey(const QString &KeyName) const
    {
        for (const auto &k : Keys)
            if (k->Name.compare(KeyName, Qt::CaseInsensitive) == 0)
                return k.get();
        return nullptr;
    }
    // The pointer goes into the Values vector: adding or erasing a value can make it invalid.
    TRegValue *FindValue(const QString &ValueName)
    {
        for (auto &v : Values)
            if (v.Name.compare(ValueName, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }
};

// QByteArray::fromHex skips characters it does not know, so damaged data would decode to wrong
// bytes without this check. Empty text passes, which lets a binary value of zero bytes remain a
// binary value.
bool IsHex(const QString &Text)
{
    if (Text.size() % 2 != 0)
        return false;
    for (QChar c : Text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    return true;
}

// Judges the stored type and the data together, because the file can be edited by hand: a
// REG_DWORD holding text, or 1.5, is rdUnknown.
TRegDataType TypeOf(const TRegValue &V)
{
    if (V.Type == kSz && V.Data.isString())
        return rdString;
    if (V.Type == kExpandSz && V.Data.isString())
        return rdExpandString;
    if (V.Type == kDword && V.Data.isDouble()) {
        const double d = V.Data.toDouble();
        // Takes both the signed and the unsigned 32-bit range. The range is tested before the
        // cast, as converting a double too large for int64_t is undefined.
        if (d >= -2147483648.0 && d <= 4294967295.0 && d == static_cast<double>(static_cast<int64_t>(d)))
            return rdInteger;
        return rdUnknown;
    }
    if (V.Type == kBinary && V.Data.isString() && IsHex(V.Data.toString()))
        return rdBinary;
    return rdUnknown;
}

// --- the file -----------------------------------------------------------------------------------

std::unique_ptr<TRegNode> NodeFromJson(const QString &Name, const QJsonObject &Obj)
{
    // Types and data are not checked on loading; TypeOf does that when a value is used. A value
    // with a type name unknown here therefore survives a load and a save.
    auto node = std::make_unique<TRegNode>();
    node->Name = Name;
    const QJsonObject values = Obj.value(QLatin1String("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QJsonObject v = it.value().toObject();
        if (node->FindValue(it.key()))
            continue; // a hand-edited duplicate in another letter case: the first wins
        node->Values.push_back(
            {it.key(), v.value(QLatin1String("type")).toString(), v.value(QLatin1String("data"))});
    }
    const QJsonObject keys = Obj.value(QLatin1String("keys")).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        // Segments drops empty parts and splits at backslashes, so no path could reach a key with
        // such a name. Skipped keys are not in the tree, and the next save leaves them out of the
        // file.
        if (it.key().isEmpty() || it.key().contains(QLatin1Char('\\')) || node->FindKey(it.key()))
            continue;
        node->Keys.push_back(NodeFromJson(it.key(), it.value().toObject()));
    }
    return node;
}

// An empty key is still written, as an empty object under its name, so it exists again after
// loading. QJsonObject sorts its names, so after a reload keys and values are listed in that order
// rather than in the order they were added.
QJsonObject NodeToJson(const TRegNode &Node)
{
    QJsonObject values;
    for (const auto &v : Node.Values)
        values.insert(v.Name, QJsonObject{{QLatin1String("type"), v.Type}, {QLatin1String("data"), v.Data}});
    QJsonObject keys;
    for (const auto &k : Node.Keys)
        keys.insert(k->Name, NodeToJson(*k));
    QJsonObject obj;
    if (!keys.isEmpty())
        obj.insert(QLatin1String("keys"), keys);
    if (!values.isEmpty())
        obj.insert(QLatin1String("values"), values);
    return obj;
}

// What identifies one version of the file; every save renames a new file over it.
struct TFileStamp {
    bool Exists = false;
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    int64_t MTimeNs = 0;
    int64_t CTimeNs = 0;
    bool operator==(const TFileStamp &) const = default;
};

// Any failure of stat counts as a missing file and gives the default stamp.
TFileStamp StampOf(const QString &Path)
{
    TFileStamp s;
    struct stat st {
    };
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0)
        return s;
    s.Exists = true;
    s.Dev = st.st_dev;
    s.Ino = st.st_ino;
    s.Size = st.st_size;
    s.MTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The change time catches an edit in place that keeps the size and puts the modification time
    // back.
    s.CTimeNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

bool WriteAll(int Fd, const QByteArray &Data)
{
    const char *p = Data.constData();
    qsizetype left = Data.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // interrupted call is repeated.
        const ssize_t n = ::write(Fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Flushes the folder entry, so that a finished rename survives a power failure. It is best effort:
// by then the new file is in place, and an error here does not fail the save.
void SyncFolder(const QString &Folder)
{
    const int fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString ProcessorName()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // The read is limited to 1 MiB. Only the first "model name" is used; where the system lists
    // none, the result is empty.
    const QStringList lines = QString::fromUtf8(f.read(1 << 20)).split(QLatin1Char('\n'));
    QStringList names;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("model name")))
            names << line.section(QLatin1Char(':'), 1).trimmed();
    return names.isEmpty() ? QString() : names.first();
}

// Makes HARDWARE\DESCRIPTION\System\CentralProcessor with one subkey for each hardware thread:
// with four threads, "0" to "3", all carrying the same processor name. The tree is never saved,
// and the writing methods refuse its root.
std::unique_ptr<TRegNode> MachineTree()
{
    auto root = std::make_unique<TRegNode>();
    TRegNode *n = root.get();
    for (const char *name : {"HARDWARE", "DESCRIPTION", "System", "CentralProcessor"}) {
        n->Keys.push_back(std::make_unique<TRegNode>());
        n = n->Keys.back().get();
        n->Name = QLatin1String(name);
    }
    const QString cpu = ProcessorName();
    const int count = std::max(1, QThread::idealThreadCount());
    for (int i = 0; i < count; ++i) {
        auto core = std::make_unique<TRegNode>();
        core->Name = QString::number(i);
        core->Values.push_back({QStringLiteral("ProcessorNameString"), kSz, cpu});
        n->Keys.push_back(std::move(core));
    }
    return root;
}

[[noreturn]] void RaiseGetFailed(const QString &Name)
{
    throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(Name));
}
[[noreturn]] void RaiseSetFailed(const QString &Name)
{
    throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(Name));
}
[[noreturn]] void RaiseInvalidType(const QString &Name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(Name));
}

// The user's tree, cached from the file and re-read whenever the file changes. One mutex serves the
// threads of this process; the lock file next to the registry file serves the processes.
class TStore
{
public:
    static TStore &Instance()
    {
        static TStore store;
        return store;
    }

    // Fn gets the root node, or nullptr for a root that is neither of the two known ones. It must
    // return copies: once the mutex is released, the next reload can free the nodes. No file lock
    // is needed, because a save replaces the file in one step.
    template <class F> auto Read(HKEY Root, F Fn)
    {
        std::lock_guard lock(FMutex);
        return Fn(TreeFor(Root));
    }

    // Fn(root) changes the tree and returns true when something changed; it may raise.
    template <class F> bool Write(const QString &ValueName, F Fn)
    {
        // Held through the wait for the file lock too, so the other threads' reads can stall for
        // as long as another process keeps that lock.
        std::lock_guard lock(FMutex);
        const QString path = RegistryFileName();
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder))
            RaiseSetFailed(ValueName);
        // A separate file is locked because each save puts a new file under the registry's name; a
        // lock on the old one would no longer keep other writers out.
        TRegistryFileLock fileLock(path + QStringLiteral(".lock"));
        if (!fileLock.TryLock(10000))
            RaiseSetFailed(ValueName);
        // Must come after the lock is taken. A tree loaded earlier could lack what another process
        // has just saved, and saving it would undo that change.
        Refresh(path, true);
        bool changed = false;
        try {
            changed = Fn(*FUser);
            // Save runs only after a real change, so opening an existing key or writing an equal
            // value leaves the file alone.
            if (changed)
                Save(path, folder, ValueName);
        } catch (...) {
            FStamp = TFileStamp(); // the tree may differ from the file now: re-read next time
            // A default stamp equals that of a missing file. No file has size -1, so this one
            // matches nothing and the reload happens in that case too.
            FStamp.Size = -1;
            throw;
        }
        return changed;
    }

private:
    TRegNode *TreeFor(HKEY Root)
    {
        if (Root == HKEY_CURRENT_USER) {
            Refresh(RegistryFileName(), false);
            return FUser.get();
        }
        if (Root == HKEY_LOCAL_MACHINE) {
            // Built on first use and kept for the life of the process.
            if (!FMachine)
                FMachine = MachineTree();
            return FMachine.get();
        }
        return nullptr;
    }

    // Locked tells whether the caller holds the file lock already. Taking it again through a
    // second descriptor would conflict with the first, even within one process.
    void Refresh(const QString &Path, bool Locked)
    {
        // Taken before the file is read. If the file is replaced in between, the older stamp is
        // kept, and the next call sees a difference and reads again.
        const TFileStamp stamp = StampOf(Path);
        if (FUser && Path == FPath && stamp == FStamp)
            return;
        FPath = Path;
        FStamp = stamp;
        FUser = std::make_unique<TRegNode>();
        if (!stamp.Exists)
            return;
        QFile f(Path);
        QJsonParseError err{};
        QJsonDocument doc;
        if (f.open(QIODevice::ReadOnly))
            doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (f.isOpen() && err.error == QJsonParseError::NoError && doc.isObject()) {
            FUser = NodeFromJson(QString(), doc.object());
            return;
        }
        f.close();
        // A damaged or unreadable file is kept aside for inspection and the registry starts empty.
        std::unique_ptr<TRegistryFileLock> fileLock;
        if (!Locked) {
            fileLock = std::make_unique<TRegistryFileLock>(Path + QStringLiteral(".lock"));
            // Without the lock the file is not moved, and this call goes on with an empty tree.
            if (!fileLock->TryLock(2000))
                return;
            // Another process may have replaced the file during the wait. The new one must not be
            // set aside; FStamp still holds the old stamp, so the next call loads it.
            if (!(StampOf(Path) == stamp))
                return;
        }
        qWarning("Registry file %s is damaged or unreadable; kept as .bad", qPrintable(Path));
        const QString bad = Path + QStringLiteral(".bad");
        // QFile::rename does not replace an existing file, so the previous .bad goes first and
        // only the latest is kept.
        QFile::remove(bad);
        QFile::rename(Path, bad);
        // Once the file is moved away this is the stamp of a missing file, which matches the empty
        // tree, so later reads do not reload.
        FStamp = StampOf(Path);
    }

    void Save(const QString &Path, const QString &Folder, const QString &ValueName)
    {
        const QByteArray data = QJsonDocument(NodeToJson(*FUser)).toJson(QJsonDocument::Indented);
        // Temporaries left by a writer that died: only a lock holder writes them, so none is live.
        const QString base = QFileInfo(Path).fileName();
        const QStringList stale = QDir(Folder).entryList({base + QStringLiteral(".tmp*")}, QDir::Files);
        for (const QString &name : stale)
            QFile::remove(Folder + QLatin1Char('/') + name);
        // The temporary file lies in the same folder because rename cannot cross file systems.
        const QString tmp = Path + QStringLiteral(".tmp") + QString::number(::getpid());
        const QByteArray tmpName = QFile::encodeName(tmp);
        const int fd =
            ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            RaiseSetFailed(ValueName);
        // The data must reach the disk before the rename; otherwise a crash could leave the
        // registry's name on an incomplete file.
        const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
        const bool closed = ::close(fd) == 0;
        // Rename is tried only when writing and closing succeeded, so on any failure the old file
        // remains. The raise passes through Write, which drops the stamp, as the tree in memory
        // already holds the unsaved change.
        if (!written || !closed || ::rename(tmpName.constData(), QFile::encodeName(Path).constData()) != 0) {
            ::unlink(tmpName.constData());
            RaiseSetFailed(ValueName);
        }
        SyncFolder(Folder);
        // Still under the file lock, so this is the stamp of the file just saved, and our own save
        // does not cause a reload.
        FStamp = StampOf(Path);
    }

    std::mutex FMutex;
    QString FPath;
    TFileStamp FStamp;
    // Null until the first Refresh. FStamp and FPath say which version of which file it was loaded
    // from.
    std::unique_ptr<TRegNode> FUser;
    std::unique_ptr<TRegNode> FMachine;
};

// Leading, trailing and doubled backslashes vanish: "\Software\\App\" gives "Software" and "App".
// An empty key gives an empty list, which means the root itself.
QStringList Segments(const QString &Key)
{
    return Key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// Gives nullptr when a part is missing or Root is null, and Root itself for an empty path.
TRegNode *Walk(TRegNode *Root, const QStringList &Path)
{
    TRegNode *n = Root;
    for (const QString &s : Path) {
        if (!n)
            return nullptr;
        n = n->FindKey(s);
    }
    return n;
}

// Changed is set when a key is made but never cleared, so the caller starts it at false.
TRegNode *WalkCreate(TRegNode &Root, const QStringList &Path, bool &Changed)
{
    TRegNode *n = &Root;
    for (const QString &s : Path) {
        TRegNode *next = n->FindKey(s);
        if (!next) {
            auto made = std::make_unique<TRegNode>();
            made->Name = s;
            next = made.get();
            n->Keys.push_back(std::move(made));
            Changed = true;
        }
        n = next;
    }
    return n;
}

// A handle only marks that a key is open, with 0 meaning none; the key is found by FCurrentPath.
// Counting up before use makes the first one 0x1001.
std::atomic<HKEY> GNextHandle{0x1000};

QString BytesToHex(const void *Data, int32_t Size)
{
    return QString::fromLatin1(QByteArray(static_cast<const char *>(Data), Size).toHex());
}

} // namespace

QString RegistryFileName()
{
    // Worked out anew on each access, which is why Refresh compares the path as well as the stamp.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/QORV Software/Quorvel/registry.json");
}

TRegistry::TRegistry() = default;

TRegistry::TRegistry(uint32_t AAccess) : FAccess(AAccess) {}

TRegistry::~TRegistry()
{
    CloseKey();
}

void TRegistry::SetRootKey(HKEY Value)
{
    // Setting the same root again keeps the open key. Another root closes it, since its path
    // belongs to the old tree.
    if (Value == FRootKey)
        return;
    CloseKey();
    FRootKey = Value;
}

namespace
{

// Absolute path of Key: from the root when it starts with "\" or nothing is open, else below
// the open key.
QStringList AbsolutePath(const QString &Key, HKEY CurrentKey, const QString &CurrentPath)
{
    // With "Software\App" open, "Options" means "Software\App\Options", while "\Options" means
    // "Options" under the root.
    if (Key.startsWith(QLatin1Char('\\')) || CurrentKey == 0)
        return Segments(Key);
    return Segments(CurrentPath) + Segments(Key);
}

} // namespace

bool TRegistry::OpenKey(const QString &Key, bool CanCreate)
{
    const QStringList path = AbsolutePath(Key, FCurrentKey, FCurrentPath);
    // Without the right to set values or create subkeys, or outside HKEY_CURRENT_USER, CanCreate
    // is ignored and the key must exist already.
    const bool readOnly =
        (FAccess & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) == 0 || FRootKey != HKEY_CURRENT_USER;
    bool ok = false;
    if (CanCreate && !readOnly) {
        try {
            TStore::Instance().Write(Key, [&](TRegNode &root) {
                bool changed = false;
                WalkCreate(root, path, changed);
                return changed;
            });
            ok = true;
        } catch (const ERegistryException &) {
            LogSwallowedException("TRegistry.OpenKey", Key);
            ok = false;
        }
    } else {
        ok = TStore::Instance().Read(FRootKey, [&](TRegNode *root) { return Walk(root, path) != nullptr; });
    }
    // A failed open leaves the previously open key and its path as they were.
    if (!ok)
        return false;
    // The path was worked out before this point because a relative Key needs the old FCurrentPath,
    // which CloseKey clears.
    CloseKey();
    FCurrentKey = ++GNextHandle;
    FCurrentPath = path.join(QLatin1Char('\\'));
    FReadOnly = readOnly;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &Key)
{
    const QStringList path = AbsolutePath(Key, FCurrentKey, FCurrentPath);
    if (!TStore::Instance().Read(FRootKey, [&](TRegNode *root) { return Walk(root, path) != nullptr; }))
        return false;
    CloseKey();
    FCurrentKey = ++GNextHandle;
    FCurrentPath = path.join(QLatin1Char('\\'));
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    // With no key open, the value methods work on the root's own values.
    FCurrentKey = 0;
    FCurrentPath.clear();
    FReadOnly = false;
}

bool TRegistry::KeyExists(const QString &Key)
{
    const QStringList path = AbsolutePath(Key, FCurrentKey, FCurrentPath);
    return TStore::Instance().Read(FRootKey, [&](TRegNode *root) { return Walk(root, path) != nullptr; });
}

bool TRegistry::DeleteKey(const QString &Key)
{
    const QStringList path = AbsolutePath(Key, FCurrentKey, FCurrentPath);
    // An empty path would mean the root itself, which has no parent to be erased from.
    if (path.isEmpty() || FRootKey != HKEY_CURRENT_USER)
        return false;
    try {
        return TStore::Instance().Write(Key, [&](TRegNode &root) {
            TRegNode *parent = Walk(&root, path.mid(0, path.size() - 1));
            if (!parent)
                return false;
            for (auto it = parent->Keys.begin(); it != parent->Keys.end(); ++it) {
                if ((*it)->Name.compare(path.last(), Qt::CaseInsensitive) == 0) {
                    // Frees the node with all its values and subkeys. Returning at once matters,
                    // as the erase makes the iterator invalid.
                    parent->Keys.erase(it);
                    return true;
                }
            }
            return false;
        });
    } catch (const ERegistryException &) {
        LogSwallowedException("TRegistry.DeleteKey", Key);
        return false;
    }
}

namespace
{

// Runs Fn on the value (or nullptr) under the open key of the given registry state.
template <class F>
auto WithValue(HKEY Root, HKEY CurrentKey, const QString &CurrentPath, const QString &Name, F Fn)
{
    // The key is looked up afresh on each call, so one deleted since it was opened gives Fn a
    // nullptr instead of a dangling node.
    const QStringList path = CurrentKey ? Segments(CurrentPath) : QStringList();
    return TStore::Instance().Read(Root, [&](TRegNode *root) {
        TRegNode *node = Walk(root, path);
        return Fn(node ? node->FindValue(Name) : nullptr);
    });
}

template <class F> auto WithNode(HKEY Root, HKEY CurrentKey, const QString &CurrentPath, F Fn)
{
    const QStringList path = CurrentKey ? Segments(CurrentPath) : QStringList();
    return TStore::Instance().Read(Root, [&](TRegNode *root) { return Fn(Walk(root, path)); });
}

} // namespace

QStringList TRegistry::GetKeyNames()
{
    return WithNode(FRootKey, FCurrentKey, FCurrentPath, [](TRegNode *node) {
        QStringList names;
        // A key that no longer exists gives an empty list, the same as a key without subkeys.
        if (node)
            for (const auto &k : node->Keys)
                names << k->Name;
        return names;
    });
}

QStringList TRegistry::GetValueNames()
{
    return WithNode(FRootKey, FCurrentKey, FCurrentPath, [](TRegNode *node) {
        QStringList names;
        if (node)
            for (const auto &v : node->Values)
                names << v.Name;
        return names;
    });
}

bool TRegistry::HasSubKeys()
{
    return WithNode(FRootKey, FCurrentKey, FCurrentPath,
                    [](TRegNode *node) { return node && !node->Keys.empty(); });
}

bool TRegistry::ValueExists(const QString &Name)
{
    return WithValue(FRootKey, FCurrentKey, FCurrentPath, Name, [](TRegValue *v) { return v != nullptr; });
}

TRegDataType TRegistry::GetDataType(const QString &Name)
{
    return WithValue(FRootKey, FCurrentKey, FCurrentPath, Name,
                     [](TRegValue *v) { return v ? TypeOf(*v) : rdUnknown; });
}

int32_t TRegistry::GetDataSize(const QString &Name)
{
    return WithValue(FRootKey, FCurrentKey, FCurrentPath, Name, [](TRegValue *v) -> int32_t {
        // -1 tells a missing value from one of unknown type, which gives 0.
        if (!v)
            return -1;
        switch (TypeOf(*v)) {
        case rdString:
        case rdExpandString:
            // Counts two bytes for each UTF-16 unit and a closing zero: "abc" gives (3 + 1) * 2 =
            // 8.
            return int32_t((v->Data.toString().size() + 1) * 2);
        case rdInteger:
            return 4;
        case rdBinary:
            // Two hex digits stand for one byte, so "0aff" gives 2.
            return int32_t(v->Data.toString().size() / 2);
        default:
            return 0;
        }
    });
}

bool TRegistry::DeleteValue(const QString &Name)
{
    if (FReadOnly || FRootKey != HKEY_CURRENT_USER)
        return false;
    const QStringList path = FCurrentKey ? Segments(FCurrentPath) : QStringList();
    try {
        return TStore::Instance().Write(Name, [&](TRegNode &root) {
            TRegNode *node = Walk(&root, path);
            if (!node)
                return false;
            for (auto it = node->Values.begin(); it != node->Values.end(); ++it) {
                if (it->Name.compare(Name, Qt::CaseInsensitive) == 0) {
                    node->Values.erase(it);
                    return true;
                }
            }
            return false;
        });
    } catch (const ERegistryException &) {
        LogSwallowedException("TRegistry.DeleteValue", Name);
        return false;
    }
}

namespace
{

void PutValue(HKEY Root, HKEY CurrentKey, const QString &CurrentPath, bool ReadOnly, const QString &Name,
              const QString &Type, const QJsonValue &Data)
{
    // Refused before the store is touched, so no lock is taken for a write that cannot happen.
    if (ReadOnly || Root != HKEY_CURRENT_USER)
        RaiseSetFailed(Name);
    const QStringList path = CurrentKey ? Segments(CurrentPath) : QStringList();
    TStore::Instance().Write(Name, [&](TRegNode &root) {
        TRegNode *node = Walk(&root, path);
        if (!node)
            RaiseSetFailed(Name); // the open key was deleted meanwhile
        if (TRegValue *v = node->FindValue(Name)) {
            // Returning false skips the save, so writing the same value again does not rewrite the
            // file.
            if (v->Type == Type && v->Data == Data)
                return false;
            // The type is replaced along with the data, so a write can turn a text value into a
            // number. The name keeps its first spelling.
            v->Type = Type;
            v->Data = Data;
        } else {
            node->Values.push_back({Name, Type, Data});
        }
        return true;
    });
}

// Binary data of the value, raising as a typed read does.
QByteArray BinaryOf(HKEY Root, HKEY CurrentKey, const QString &CurrentPath, const QString &Name)
{
    return WithValue(Root, CurrentKey, CurrentPath, Name, [&](TRegValue *v) {
        if (!v)
            RaiseGetFailed(Name);
        if (TypeOf(*v) != rdBinary)
            RaiseInvalidType(Name);
        return QByteArray::fromHex(v->Data.toString().toLatin1());
    });
}

double ReadDouble(HKEY Root, HKEY CurrentKey, const QString &CurrentPath, const QString &Name)
{
    const QByteArray bytes = BinaryOf(Root, CurrentKey, CurrentPath, Name);
    if (bytes.size() != qsizetype(sizeof(double)))
        RaiseInvalidType(Name);
    double d = 0;
    // Copied byte by byte in the machine's own order: on a little-endian machine 1.0 is stored as
    // "000000000000f03f". The copy also avoids reading a double from unaligned memory.
    std::memcpy(&d, bytes.constData(), sizeof d);
    return d;
}

} // namespace

QString TRegistry::ReadString(const QString &Name)
{
    return WithValue(FRootKey, FCurrentKey, FCurrentPath, Name, [&](TRegValue *v) {
        // A missing value reads as empty text here, whereas the integer and floating-point reads
        // raise.
        if (!v)
            return QString();
        const TRegDataType t = TypeOf(*v);
        if (t != rdString && t != rdExpandString)
            RaiseInvalidType(Name);
        // Text of type REG_EXPAND_SZ comes back as stored, with no variables expanded.
        return v->Data.toString();
    });
}

void TRegistry::WriteString(const QString &Name, const QString &Value)
{
    PutValue(FRootKey, FCurrentKey, FCurrentPath, FReadOnly, Name, kSz, Value);
}

void TRegistry::WriteExpandString(const QString &Name, const QString &Value)
{
    PutValue(FRootKey, FCurrentKey, FCurrentPath, FReadOnly, Name, kExpandSz, Value);
}

int32_t TRegistry::ReadInteger(const QString &Name)
{
    return WithValue(FRootKey, FCurrentKey, FCurrentPath, Name, [&](TRegValue *v) {
        if (!v)
            RaiseGetFailed(Name);
        if (TypeOf(*v) != rdInteger)
            RaiseInvalidType(Name);
        // Going through uint32_t folds the unsigned range into the signed one: 4294967295 reads as
        // -1, and -5 stays -5.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(v->Data.toDouble())));
    });
}

void TRegistry::WriteInteger(const QString &Name, int32_t Value)
{
    PutValue(FRootKey, FCurrentKey, FCurrentPath, FReadOnly, Name, kDword, Value);
}

bool TRegistry::ReadBool(const QString &Name)
{
    return ReadInteger(Name) != 0;
}

void TRegistry::WriteBool(const QString &Name, bool Value)
{
    WriteInteger(Name, Value ? 1 : 0);
}

double TRegistry::ReadFloat(const QString &Name)
{
    return ReadDouble(FRootKey, FCurrentKey, FCurrentPath, Name);
}

void TRegistry::WriteFloat(const QString &Name, double Value)
{
    // Stored as eight bytes of REG_BINARY. Dates and times use the same form, so ReadFloat can
    // read what WriteDateTime wrote.
    WriteBinaryData(Name, &Value, sizeof Value);
}

double TRegistry::ReadDateTime(const QString &Name)
{
    return ReadFloat(Name);
}

void TRegistry::WriteDateTime(const QString &Name, double Value)
{
    WriteFloat(Name, Value);
}

double TRegistry::ReadDate(const QString &Name)
{
    return ReadFloat(Name);
}

void TRegistry::WriteDate(const QString &Name, double Value)
{
    WriteFloat(Name, Value);
}

int32_t TRegistry::ReadBinaryData(const QString &Name, void *Buffer, int32_t BufSize)
{
    // A missing value gives 0, whereas BinaryOf would raise.
    if (!ValueExists(Name))
        return 0;
    const QByteArray bytes = BinaryOf(FRootKey, FCurrentKey, FCurrentPath, Name);
    // Data larger than the buffer raises and nothing is copied; there is no partial read.
    if (bytes.size() > BufSize)
        RaiseInvalidType(Name);
    if (!bytes.isEmpty())
        std::memcpy(Buffer, bytes.constData(), size_t(bytes.size()));
    return int32_t(bytes.size());
}

void TRegistry::WriteBinaryData(const QString &Name, const void *Buffer, int32_t BufSize)
{
    // A negative size is refused because QByteArray would take it to mean zero-terminated text. A
    // null Buffer is accepted with size 0 and stores an empty value.
    if (BufSize < 0 || (BufSize > 0 && !Buffer))
        RaiseSetFailed(Name);
    PutValue(FRootKey, FCurrentKey, FCurrentPath, FReadOnly, Name, kBinary, BytesToHex(Buffer, BufSize));
}
