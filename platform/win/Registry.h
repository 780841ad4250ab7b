#pragma once
// The registry: per-user keys and typed values kept in one JSON file in the user's config folder
// ($XDG_CONFIG_HOME/QORV Software/Quorvel/registry.json), shared safely by threads and processes.
// HKEY_LOCAL_MACHINE is read-only and holds only the processor descriptions.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

using HKEY = uintptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Access rights.
constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_NOTIFY = 0x0010;
constexpr uint32_t KEY_WOW64_64KEY = 0x0100;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry
{
public:
    TRegistry();
    explicit TRegistry(uint32_t AAccess);
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY Value); // closes the open key
    // Non-zero while a key is open.
    HKEY CurrentKey() const { return FCurrentKey; }
    QString CurrentPath() const { return FCurrentPath; }
    uint32_t Access() const { return FAccess; }
    void SetAccess(uint32_t Value) { FAccess = Value; }
    // Accepted for compatibility; every write reaches the file at once.
    bool LazyWrite() const { return FLazyWrite; }
    void SetLazyWrite(bool Value) { FLazyWrite = Value; }

    // Key is relative to the open key, or to the root when it starts with "\". Key names ignore
    // letter case. CanCreate makes missing keys (never under HKEY_LOCAL_MACHINE).
    bool OpenKey(const QString &Key, bool CanCreate);
    bool OpenKeyReadOnly(const QString &Key);
    void CloseKey();
    bool KeyExists(const QString &Key);
    bool DeleteKey(const QString &Key); // with all its subkeys
    QStringList GetKeyNames();
    QStringList GetValueNames();
    bool HasSubKeys();

    bool ValueExists(const QString &Name);
    TRegDataType GetDataType(const QString &Name);
    // Size of the value's data in bytes (strings in UTF-16 with the terminating zero); -1 when missing.
    int32_t GetDataSize(const QString &Name);
    bool DeleteValue(const QString &Name);

    // Reads raise ERegistryException for a value of another type, and (except ReadString, which
    // gives "") for a missing value. Writes raise it when the key is read-only.
    QString ReadString(const QString &Name);
    void WriteString(const QString &Name, const QString &Value);
    void WriteExpandString(const QString &Name, const QString &Value);
    int32_t ReadInteger(const QString &Name);
    void WriteInteger(const QString &Name, int32_t Value);
    bool ReadBool(const QString &Name); // stored as an integer 0/1
    void WriteBool(const QString &Name, bool Value);
    double ReadFloat(const QString &Name); // stored as 8 raw bytes
    void WriteFloat(const QString &Name, double Value);
    double ReadDateTime(const QString &Name); // days since 1899-12-30, stored like a float
    void WriteDateTime(const QString &Name, double Value);
    double ReadDate(const QString &Name);
    void WriteDate(const QString &Name, double Value);
    // Copies the binary value into Buffer; returns the byte count. Raises when BufSize is too small.
    int32_t ReadBinaryData(const QString &Name, void *Buffer, int32_t BufSize);
    void WriteBinaryData(const QString &Name, const void *Buffer, int32_t BufSize);

private:
    HKEY FRootKey = HKEY_CURRENT_USER;
    HKEY FCurrentKey = 0;
    QString FCurrentPath;
    uint32_t FAccess = KEY_ALL_ACCESS;
    bool FReadOnly = false;
    bool FLazyWrite = true;
};

// The file that holds HKEY_CURRENT_USER (the folder may not exist yet).
QString RegistryFileName();
