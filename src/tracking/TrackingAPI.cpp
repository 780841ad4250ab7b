#include "src/tracking/TrackingAPI.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"
#include "src/tracking/TrackingThread.h"

#include <QRandomGenerator>
#include <QStringList>

TTrackingAPI *TrackingAPI = nullptr;

namespace
{
const QString CRLF = QStringLiteral("\r\n");
const QString DisabledValueName = QStringLiteral("TrackingDisabled");
} // namespace

TTrackingAPI::TTrackingAPI() : WindowTimesHelper(std::make_unique<TWindowTimesHelper>())
{
    ResetState();
}

TTrackingAPI::~TTrackingAPI()
{
    StopThread();
}

void TTrackingAPI::ResetState()
{
    FInitComplete = false;
    FProjectID.clear();
    FProjectVersion.clear();
    FProjectABVersion.clear();
    FHardID.clear();
    FMacID.clear();
    FSessionID.clear();
    FirstException = true;
    WindowTimesHelper->Clear();
}

void TTrackingAPI::MakeIdentifiers(bool WithSession, const QString &UserAddID)
{
    FHardID = GetVolumeSerialText() + UserAddID;
    FMacID = GetMacAddressText() + UserAddID;
    if (WithSession)
        FSessionID = Md5Hex(FHardID + FMacID + DateTimeToStr(Now()) +
                            QString::number(QRandomGenerator::global()->bounded(2147483647)));
}

QString TTrackingAPI::BuildHeader() const
{
    return QStringList{QStringLiteral("ID-Project=") + FProjectID,
                       QStringLiteral("ID-Version=") + FProjectVersion,
                       QStringLiteral("ID-AB=") + FProjectABVersion,
                       QStringLiteral("HardID=") + FHardID,
                       QStringLiteral("MacID=") + FMacID,
                       QStringLiteral("SessionID=") + FSessionID}
        .join(CRLF);
}

bool TTrackingAPI::InitSDK(const QString &ProjectID, const QString &ProjectVersion,
                           const QString &ProjectABVersion, const QString &PathForLogs,
                           const QString &UserAddID)
{
    if (IsInit() || !IsEnabledAPIInRegistry())
        return FInitComplete;
    StopThread();
    ResetState();
    MakeIdentifiers(true, UserAddID);
    FProjectID = ProjectID;
    FProjectVersion = ProjectVersion;
    FProjectABVersion = ProjectABVersion;
    if (!FProjectID.isEmpty() && !FProjectVersion.isEmpty()) {
        FillSystemInformation(FSystemInformation);
        auto thread =
            std::make_unique<TTrackingThread>(PathForLogs, FSystemInformation.OSTimezone, BuildHeader());
        thread->Start();
        {
            std::lock_guard<std::mutex> lock(FThreadLock);
            FTrackingThread = std::move(thread);
            FInitComplete = true;
        }
        Queue(QStringLiteral("Hello_Tracking"), true, false, QString());
        if (FSystemInformation.FoundInformation) {
            const TSystemInformationTracking &i = FSystemInformation;
            const QStringList lines{
                QStringLiteral("OSVersion=") + i.OSVersion,
                QStringLiteral("OSBits=") + i.OSBits,
                QStringLiteral("OSLang=") + QString::number(i.OSLangID),
                QStringLiteral("OSZone=") + QString::number(i.OSTimezone),
                QStringLiteral("ScreenSize=") + i.ScreenSize,
                QStringLiteral("ScreenPPI=") + i.ScreenPPI,
                QStringLiteral("ScreenMonitors=") + QString::number(i.ScreenCountMonitors),
                QStringLiteral("CPUVendor=") + i.CPUVendor,
                QStringLiteral("CPUModel=") + i.CPUModel,
                QStringLiteral("CPUCore=") + QString::number(i.CPUCoreCount),
                QStringLiteral("RAM=") + QString::number(i.RAMSize),
                QStringLiteral("GPUVendor=") + i.GPUVendor,
                QStringLiteral("GPUModel=") + i.GPUModel,
                QStringLiteral("GPUDrivers=") + i.GPUFoundDrivers,
                QStringLiteral("GPUOpenGL=") + i.GPUOpenGLVersion,
                QStringLiteral("AntivirusVendor=") + i.AntivirusVendor,
                QStringLiteral("AntivirusVendor2=") + i.AntivirusVendor2,
                QStringLiteral("EnvApps=") + i.EnvironmentApps,
            };
            Queue(QStringLiteral("SystemInfo"), true, true, lines.join(CRLF));
        }
    }
    return FInitComplete;
}

bool TTrackingAPI::FinalSDK()
{
    if (!IsInit())
        return false;
    Queue(QStringLiteral("GoodBye_Tracking"), true, false, QString());
    StopThread();
    ResetState();
    return true;
}

bool TTrackingAPI::IsInit() const
{
    std::lock_guard<std::mutex> lock(FThreadLock);
    return FInitComplete && FTrackingThread != nullptr;
}

void TTrackingAPI::Queue(const QString &Name, bool Web, bool LineBreak, const QString &Values)
{
    std::lock_guard<std::mutex> lock(FThreadLock);
    if (FInitComplete && FTrackingThread)
        FTrackingThread->AddMessage(Name, Web ? tmtAll : tmtLog, LineBreak, Values);
}

void TTrackingAPI::StopThread()
{
    std::unique_ptr<TTrackingThread> thread;
    {
        std::lock_guard<std::mutex> lock(FThreadLock);
        thread = std::move(FTrackingThread);
        FInitComplete = false;
    }
    if (!thread)
        return;
    // The sender drains its queue before it ends; each post is bounded by its read time-out.
    thread->Stop();
    thread->WaitFor();
}

void TTrackingAPI::SendEvent(const QString &EventName, const QString &Value1, const QString &Value2,
                             const QString &Value3, const QString &Value4, const QString &Value5,
                             const QString &Value6, const QString &Value7, const QString &Value8)
{
    if (EventName.isEmpty() || !IsInit())
        return;
    QString values = QStringLiteral("EventName=") + EventName;
    const QString *all[] = {&Value1, &Value2, &Value3, &Value4, &Value5, &Value6, &Value7, &Value8};
    for (int k = 0; k < 8; ++k)
        if (!all[k]->isEmpty())
            values += CRLF + QStringLiteral("Value%1=").arg(k + 1) + *all[k];
    Queue(QStringLiteral("Events"), true, true, values);
}

void TTrackingAPI::SendException(const Exception *E, const QString &FormName, const QString &ControlName)
{
    if (E == nullptr)
        return;
    SendException(QString::fromLatin1(E->ClassName()), E->Message(), FormName, ControlName);
}

void TTrackingAPI::SendException(const QString &ExceptClass, const QString &ExceptMessage,
                                 const QString &FormName, const QString &ControlName)
{
    if (ExceptClass.isEmpty() || !IsInit())
        return;
    const QString values =
        QStringList{QStringLiteral("Class=") + ExceptClass, QStringLiteral("Message=") + ExceptMessage,
                    QStringLiteral("Form=") + FormName, QStringLiteral("Control=") + ControlName}
            .join(CRLF);
    Queue(QStringLiteral("Exception_Show"), FirstException, true, values);
    FirstException = false;
}

void TTrackingAPI::SendOpenWindow(const QString &Window)
{
    if (!IsInit())
        return;
    WindowTimesHelper->OpenWindow(Window);
    Queue(QStringLiteral("Open_Window"), true, false, QStringLiteral("Window=") + Window);
}

void TTrackingAPI::SendCloseWindow(const QString &Window)
{
    if (!IsInit())
        return;
    const int64_t seconds = WindowTimesHelper->CloseWindow(Window);
    Queue(QStringLiteral("Close_Window"), true, false,
          QStringLiteral("Window=") + Window + QStringLiteral("; Duration=") + QString::number(seconds));
}

void TTrackingAPI::SendLogMessage(const QString &Str)
{
    if (IsInit())
        Queue(Str, false, false, QString());
}

void TTrackingAPI::SendUnistallEvent(const QString &ProjectID, const QString &ProjectVersion,
                                     const QString &ProjectABVersion, const QString &UserAddID)
{
    try {
        if (!IsEnabledAPIInRegistry())
            return;
        FProjectID = ProjectID;
        FProjectVersion = ProjectVersion;
        FProjectABVersion = ProjectABVersion;
        MakeIdentifiers(false, UserAddID);
        QString response;
        TTrackingThread::SendMessageToWebEx(QStringLiteral("Unistall_Event"), QString(), BuildHeader(),
                                            QString(), nullptr, response);
    } catch (...) {
        // Uninstalling goes on whatever happens here.
        LogSwallowedException("TTrackingAPI.SendUnistallEvent");
    }
}

bool TTrackingAPI::IsEnabledAPIInRegistry()
{
    // Nothing is sent until the user switched it on: no value, or one that cannot be read, is off.
    try {
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (!reg.OpenKeyReadOnly(SettingsKeyPath()) || !reg.ValueExists(DisabledValueName))
            return false;
        return reg.ReadInteger(DisabledValueName) == 0;
    } catch (...) {
        LogSwallowedException("TTrackingAPI.IsEnabledAPIInRegistry");
        return false;
    }
}

void TTrackingAPI::DisableAPIInRegistry()
{
    try {
        TRegistry reg;
        if (OpenSettingsKey(&reg))
            reg.WriteInteger(DisabledValueName, 1);
    } catch (...) {
        LogSwallowedException("TTrackingAPI.DisableAPIInRegistry");
    }
}

void TTrackingAPI::EnableAPIInRegistry()
{
    try {
        TRegistry reg;
        if (OpenSettingsKey(&reg))
            reg.WriteInteger(DisabledValueName, 0);
    } catch (...) {
        LogSwallowedException("TTrackingAPI.EnableAPIInRegistry");
    }
}

void TrackingAPIInitialization()
{
    if (TrackingAPI == nullptr)
        TrackingAPI = new TTrackingAPI();
}

void TrackingAPIFinalization()
{
    delete TrackingAPI;
    TrackingAPI = nullptr;
}
