#include "src/tracking/SystemInformationTracking.h"

#include "platform/net/IdHashMessageDigest.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/tracking/OpenGLHelper.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QNetworkInterface>
#include <QScreen>
#include <QSysInfo>
#include <QTimeZone>
#include <algorithm>
#include <sys/utsname.h>

const QString UnknownInfoText = QStringLiteral("Unkown");

namespace
{
constexpr uint32_t kGlVendor = 0x1F00;
constexpr uint32_t kGlRenderer = 0x1F01;
constexpr uint32_t kGlVersion = 0x1F02;

QByteArray ReadSmallFile(const QString &Name)
{
    QFile f(Name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.read(1 << 16);
}

// Values travel in "name=value" lines where "; " also ends an item, so neither may appear inside.
QString OneLine(QString S)
{
    S.replace(QLatin1Char('\r'), QLatin1Char(' '));
    S.replace(QLatin1Char('\n'), QLatin1Char(' '));
    S.replace(QLatin1Char(';'), QLatin1Char(','));
    return S;
}

QString OsReleaseValue(const QByteArray &Text, const char *Key)
{
    const QByteArray prefix = QByteArray(Key) + '=';
    for (const QByteArray &line : Text.split('\n'))
        if (line.startsWith(prefix)) {
            QByteArray v = line.mid(prefix.size()).trimmed();
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            return QString::fromUtf8(v);
        }
    return QString();
}

// Windows language ids of the languages a user is likely to run; others give 0.
int32_t LanguageIdOf(const QLocale &L)
{
    switch (L.language()) {
    case QLocale::English:
        return L.territory() == QLocale::UnitedKingdom ? 2057 : 1033;
    case QLocale::Russian:
        return 1049;
    case QLocale::German:
        return 1031;
    case QLocale::French:
        return 1036;
    case QLocale::Italian:
        return 1040;
    case QLocale::Spanish:
        return 3082;
    case QLocale::Polish:
        return 1045;
    case QLocale::Czech:
        return 1029;
    case QLocale::Dutch:
        return 1043;
    case QLocale::Portuguese:
        return L.territory() == QLocale::Portugal ? 2070 : 1046;
    case QLocale::Ukrainian:
        return 1058;
    case QLocale::Turkish:
        return 1055;
    case QLocale::Japanese:
        return 1041;
    case QLocale::Chinese:
        return L.territory() == QLocale::Taiwan ? 1028 : 2052;
    case QLocale::Korean:
        return 1042;
    case QLocale::Swedish:
        return 1053;
    case QLocale::Finnish:
        return 1035;
    case QLocale::Danish:
        return 1030;
    case QLocale::NorwegianBokmal:
        return 1044;
    case QLocale::Hungarian:
        return 1038;
    case QLocale::Greek:
        return 1032;
    case QLocale::Romanian:
        return 1048;
    case QLocale::Bulgarian:
        return 1026;
    case QLocale::Hebrew:
        return 1037;
    case QLocale::Arabic:
        return 1025;
    default:
        return 0;
    }
}

// Physical adapters first (they keep their address across runs), then the others; loopback and
// adapters without an address never count.
std::vector<QByteArray> AdapterAddresses()
{
    std::vector<QByteArray> physical, other;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        QByteArray hex = i.hardwareAddress().toLatin1().toUpper();
        hex.replace(':', "");
        if (hex.size() != 12 || hex == "000000000000")
            continue;
        const bool isPhysical = QFileInfo::exists(QStringLiteral("/sys/class/net/%1/device").arg(i.name()));
        (isPhysical ? physical : other).push_back(hex);
    }
    physical.insert(physical.end(), other.begin(), other.end());
    return physical;
}

struct TAntivirusProcesses {
    std::vector<const char *> Processes;
    const char *Vendor;
};
} // namespace

int32_t GetTimeZoneHours()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid())
        return 0;
    return zone.standardTimeOffset(QDateTime::currentDateTime()) / 3600;
}

int32_t GetUILanguageID()
{
    const QStringList ui = QLocale::system().uiLanguages();
    return LanguageIdOf(ui.isEmpty() ? QLocale::system() : QLocale(ui.first()));
}

QString GetOSVersionText()
{
    utsname u{};
    if (::uname(&u) != 0)
        return UnknownInfoText;
    const QByteArray rel = ReadSmallFile(QStringLiteral("/etc/os-release"));
    QString name = OsReleaseValue(rel, "NAME");
    if (name.isEmpty())
        name = QString::fromUtf8(u.sysname);
    const QString version = OsReleaseValue(rel, "VERSION_ID");
    QStringList parts{name};
    if (!version.isEmpty())
        parts << version;
    parts << QString::fromUtf8(u.release);
    return OneLine(parts.join(QLatin1Char(' ')));
}

void SetProcessorInformation(TSystemInformationTracking &Info, const QString &Name, int32_t Count)
{
    if (Name.isEmpty() || Count <= 0) {
        Info.CPUVendor = UnknownInfoText;
        Info.CPUModel = UnknownInfoText;
        Info.CPUCoreCount = 0;
        return;
    }
    QString n = Name;
    for (const char *noise : {"(R)", "(TM)", "(r)", "(tm)", "CPU", "Processor"})
        n.replace(QLatin1String(noise), QString(), Qt::CaseSensitive);
    n.replace(QLatin1String("  "), QLatin1String(" "));
    n = OneLine(n);
    const int space = n.indexOf(QLatin1Char(' '));
    Info.CPUVendor = space >= 0 ? n.left(space) : n;
    Info.CPUModel = space >= 0 ? n.mid(space + 1) : n;
    Info.CPUCoreCount = Count;
}

void ReadCPUInformation(TSystemInformationTracking &Info)
{
    QString name;
    int32_t count = 0;
    try {
        const QString base = QStringLiteral("\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor");
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKeyReadOnly(base + QStringLiteral("\\0")))
            name = reg.ReadString(QStringLiteral("ProcessorNameString"));
        reg.CloseKey();
        if (name.isEmpty() && reg.OpenKeyReadOnly(base))
            name = reg.ReadString(QStringLiteral("ProcessorNameString"));
        reg.CloseKey();
        while (reg.KeyExists(base + QLatin1Char('\\') + QString::number(count)))
            ++count;
    } catch (const std::exception &) {
        // An unreadable description counts as none.
        LogSwallowedException("ReadCPUInformation");
    }
    SetProcessorInformation(Info, name, count);
}

void SetGPUInformation(TSystemInformationTracking &Info, const QString &Vendor, const QString &Renderer,
                       const QString &Version)
{
    Info.GPUVendor = OneLine(Vendor);
    QString model = Renderer;
    model.replace(QLatin1String("(R)"), QString());
    model.replace(QLatin1String("(TM)"), QString());
    Info.GPUModel = OneLine(model);
    Info.GPUFoundDrivers = UnknownInfoText;
    const int space = Version.indexOf(QLatin1Char(' '));
    Info.GPUOpenGLVersion = OneLine(space >= 0 ? Version.left(space) : Version);
}

void ReadGPUInformation(TSystemInformationTracking &Info)
{
    Info.GPUVendor = UnknownInfoText;
    Info.GPUModel = UnknownInfoText;
    Info.GPUFoundDrivers = UnknownInfoText;
    Info.GPUOpenGLVersion = UnknownInfoText;
    TOpenGLHelper gl;
    if (!gl.Active())
        return;
    SetGPUInformation(Info, gl.GetString(kGlVendor), gl.GetString(kGlRenderer), gl.GetString(kGlVersion));
}

QString DetectAntivirusByProcess()
{
    static const std::vector<TAntivirusProcesses> table = {
        {{"ekrn.exe"}, "ESET"},
        {{"avp.exe"}, "Kaspersky"},
        {{"drweb.exe"}, "Dr.Web"},
        {{"cis.exe"}, "Comodo"},
        {{"AvastUI.exe"}, "Avast"},
        {{"dwengine.exe", "dwservice.exe", "dwarkdaemon.exe"}, "Dr.Web"},
        {{"QHWathdog.exe", "QHActiveDefense.exe"}, "360 Total Security"},
        {{"AVGIDSAgent.exe", "AVGSvc.exe"}, "AVG Anti-Virus"},
        {{"PSUAMain.exe", "PSUAService.exe"}, "Panda"},
        {{"Avira.Systray.exe", "Avira.ServiceHost.exe"}, "Avira"},
        {{"vsserv.exe", "BPCorrelationService.exe"}, "BitDefender"},
        {{"NortonSecurity.exe"}, "NortonSecurity"},
    };
    const std::vector<TProcessEntry> processes = ListProcesses();
    for (const TAntivirusProcesses &row : table)
        for (const char *name : row.Processes) {
            const QString wanted = QString::fromLatin1(name).toUpper();
            for (const TProcessEntry &p : processes)
                if (p.ExeFile.toUpper() == wanted || p.ExePath.toUpper() == wanted)
                    return QString::fromLatin1(row.Vendor);
        }
    return UnknownInfoText;
}

QString GetWmiAntivirusNames(const QString &Default)
{
    return Default;
}

bool FillSystemInformation(TSystemInformationTracking &Info)
{
    Info.FoundInformation = false;
    Info.OSVersion = UnknownInfoText;
    Info.OSBits = UnknownInfoText;
    Info.OSLangID = 0;
    Info.OSTimezone = 0;
    try {
        Info.OSVersion = GetOSVersionText();
        if (Info.OSVersion != UnknownInfoText) {
            Info.OSBits = QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"))
                              ? QStringLiteral("x64")
                              : QStringLiteral("x32");
            Info.OSLangID = GetUILanguageID();
            Info.OSTimezone = GetTimeZoneHours();
        }

        if (qGuiApp != nullptr) {
            if (const QScreen *s = QGuiApplication::primaryScreen()) {
                const QSize size = s->size() * s->devicePixelRatio();
                Info.ScreenSize = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
                Info.ScreenPPI = QString::number(qRound(s->logicalDotsPerInch())) + QStringLiteral("ppi");
            }
            Info.ScreenCountMonitors = static_cast<int32_t>(QGuiApplication::screens().size());
        }

        ReadCPUInformation(Info);

        for (const QByteArray &line : ReadSmallFile(QStringLiteral("/proc/meminfo")).split('\n'))
            if (line.startsWith("MemTotal:")) {
                const qint64 kib = line.mid(9).trimmed().split(' ').value(0).toLongLong();
                Info.RAMSize = static_cast<int32_t>(std::min<qint64>(kib / 1024, INT32_MAX));
            }

        ReadGPUInformation(Info);

        Info.AntivirusVendor = DetectAntivirusByProcess();
        Info.AntivirusVendor2 = GetWmiAntivirusNames(Info.AntivirusVendor);
        Info.EnvironmentApps.clear();
        Info.FoundInformation = true;
        return true;
    } catch (const std::exception &) {
        LogSwallowedException("FillSystemInformation");
        return false;
    }
}

QString GetVolumeSerialText()
{
    QByteArray id = ReadSmallFile(QStringLiteral("/etc/machine-id")).trimmed();
    if (id.isEmpty())
        id = ReadSmallFile(QStringLiteral("/var/lib/dbus/machine-id")).trimmed();
    if (id.isEmpty())
        return QString();
    // The machine id is never sent as it is: a keyed digest gives this program its own number.
    const QByteArray digest =
        QCryptographicHash::hash(id + "/quorvel-usage-tracking", QCryptographicHash::Sha256);
    uint32_t serial = 0;
    for (int i = 0; i < 4; ++i)
        serial = (serial << 8) | static_cast<uint8_t>(digest[i]);
    return QString::number(serial);
}

QString GetMacAddressOfAdapter(int32_t Adapter)
{
    const std::vector<QByteArray> all = AdapterAddresses();
    if (Adapter < 0 || static_cast<size_t>(Adapter) >= all.size())
        return QString();
    return QString::fromLatin1(all[Adapter]);
}

QString GetMacAddressText()
{
    try {
        const QString mac = GetMacAddressOfAdapter(0);
        if (!mac.isEmpty())
            return mac;
    } catch (const std::exception &) {
        LogSwallowedException("GetMacAddressText");
    }
    return GetVolumeSerialText();
}

QString Md5Hex(const QString &Text)
{
    return TIdHashMessageDigest5().HashStringAsHex(Text).toLower();
}

QString GetSystemVolumeSerialHash()
{
    const QString serial = GetVolumeSerialText();
    return serial.isEmpty() ? QString() : Md5Hex(serial);
}

void TWindowTimesHelper::OpenWindow(const QString &Window)
{
    Windows.push_back({Window, Now()});
}

int64_t TWindowTimesHelper::CloseWindow(const QString &Window)
{
    for (auto it = Windows.rbegin(); it != Windows.rend(); ++it)
        if (it->Window == Window) {
            const TDateTime start = it->StartTime;
            Windows.erase(std::next(it).base());
            const TDateTime now = Now();
            return now > start ? SecondsBetween(now, start) : 0;
        }
    return 0;
}
