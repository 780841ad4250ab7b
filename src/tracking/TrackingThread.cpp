#include "src/tracking/TrackingThread.h"

#include "platform/net/IdHTTP.h"
#include "platform/net/IdMultipartFormData.h"
#include "platform/net/lkJSON.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/SyncObjs.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/SettingsKey.h"

#include <QFileInfo>
#include <QStringEncoder>

#include <chrono>

const QString TrackingGateValueName = QStringLiteral("TrackingGateUrl");

namespace
{
const QString CrLf = QStringLiteral("\r\n");
constexpr int32_t JsonReadTimeout = 10000;
constexpr int32_t ExceptionFormReadTimeout = 5000;
constexpr int32_t OldLogReadTimeout = 10000;
constexpr uint64_t LogCreateRetryMs = 5000;
// An idle thread looks this often at Terminate, which wakes nobody.
constexpr std::chrono::milliseconds IdleCheck{500};

QString FormAddress(const QString &Address)
{
    return Address +
           (Address.contains(QLatin1Char('?')) ? QStringLiteral("&form=1") : QStringLiteral("?form=1"));
}

// An entry of the log starts with a mark such as "[+]" or "[-]".
bool IsEntryStart(const QString &Line)
{
    return Line.size() >= 4 && Line[0] == QLatin1Char('[') && Line[2] == QLatin1Char(']');
}

QByteArray Utf16LE(const QString &Text)
{
    QStringEncoder enc(QStringConverter::Utf16LE);
    return enc.encode(Text);
}
} // namespace

QString GetTrackingGateAddress()
{
    try {
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(SettingsKeyPath()) && reg.ValueExists(TrackingGateValueName))
            return Trim(reg.ReadString(TrackingGateValueName));
    } catch (const std::exception &) {
        // No readable address: nothing is sent.
        LogSwallowedException("GetTrackingGateAddress");
    }
    return QString();
}

TTrackingThread::TTrackingThread(const QString &PathForLogs, int32_t ATimeZone, const QString &AHeaderStr)
    : TThread(true), TimeZone(ATimeZone), HeaderStr(AHeaderStr),
      CriticalSection(std::make_unique<TCriticalSection>()), LogPath(PathForLogs)
{
}

TTrackingThread::~TTrackingThread()
{
    // The thread body uses the members below; it must have ended before they go.
    if (Started() && !Finished()) {
        Stop();
        WaitFor();
    }
    LogFileStream.reset();
}

TDateTime TTrackingThread::GateTime() const
{
    return Now() + (3 - TimeZone) / 24.0;
}

void TTrackingThread::AddMessage(const QString &Name, TTrackingMessageType MessageType, bool LineBreak,
                                 const QString &Values)
{
    TTrackingMessage m;
    m.DateTime = GateTime();
    m.MessageName = Name;
    m.MessageType = MessageType;
    m.MessageLineBreak = LineBreak;
    m.MessageValues = Values;
    CriticalSection->Enter();
    Messages.push_back(std::move(m));
    CriticalSection->Leave();
    Wake();
}

void TTrackingThread::Stop()
{
    FStopRequested = true;
    Wake();
}

void TTrackingThread::Wake()
{
    {
        std::lock_guard lock(FWakeMutex);
    }
    FWake.notify_all();
}

void TTrackingThread::WaitForMessage()
{
    TTrackingMessage next;
    std::unique_lock lock(FWakeMutex);
    FWake.wait_for(lock, IdleCheck, [&] { return FStopRequested || Terminated() || GetNextMessage(next); });
}

void TTrackingThread::DelMessage(int32_t Index)
{
    CriticalSection->Enter();
    if (Index >= 0 && static_cast<size_t>(Index) < Messages.size())
        Messages.erase(Messages.begin() + Index);
    CriticalSection->Leave();
}

bool TTrackingThread::GetNextMessage(TTrackingMessage &Message)
{
    CriticalSection->Enter();
    const bool found = !Messages.empty();
    if (found)
        Message = Messages.front();
    CriticalSection->Leave();
    return found;
}

QString TTrackingThread::FormatLogTime(TDateTime Value)
{
    uint16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(Value, y, mo, d, h, mi, s, ms);
    return QString::asprintf("%02u.%02u.%04u %u:%02u:%02u", unsigned(d), unsigned(mo), unsigned(y),
                             unsigned(h), unsigned(mi), unsigned(s));
}

void TTrackingThread::Execute()
{
    LogNow(QStringLiteral("BEGIN APP"), tmtLog, false, QString(), true);
    LogNow(QStringLiteral("UserID"), tmtLog, true, HeaderStr, true);
    const QString oldLogs = SendOldLogs();
    LogNow(QStringLiteral("Send_Old_Logs"), tmtLog, false, oldLogs, true);
    try {
        for (;;) {
            TTrackingMessage m;
            if (GetNextMessage(m)) {
                DelMessage(0);
                try {
                    if (m.MessageType == tmtLog) {
                        WriteLogLine(m.DateTime, m.MessageName, m.MessageType, m.MessageLineBreak,
                                     m.MessageValues, true);
                    } else if (m.MessageName != QLatin1String("Exception_Show")) {
                        const bool ok = SendToWeb(m.MessageName, m.MessageValues, QString());
                        WriteLogLine(m.DateTime, m.MessageName, m.MessageType, m.MessageLineBreak,
                                     m.MessageValues, ok);
                    } else {
                        // Logged first, so the log posted along with it already holds it.
                        WriteLogLine(m.DateTime, m.MessageName, tmtLog, m.MessageLineBreak, m.MessageValues,
                                     true);
                        if (!SendToWeb(m.MessageName, m.MessageValues, QString()))
                            WriteLogLine(m.DateTime, m.MessageName, m.MessageType, m.MessageLineBreak,
                                         m.MessageValues, false);
                    }
                } catch (...) {
                    // The entry is gone either way; there is no retry within a run.
                    LogSwallowedException("TTrackingThread.Execute");
                }
            }
            if (FStopRequested || Terminated()) {
                TTrackingMessage next;
                if (!GetNextMessage(next))
                    break;
            }
            WaitForMessage();
        }
    } catch (...) {
        // An error outside the handling of one entry ends the loop; the run still logs its end.
        LogSwallowedException("TTrackingThread.Execute");
    }
    LogNow(QStringLiteral("END APP"), tmtLog, false, QString(), true);
}

void TTrackingThread::LogNow(const QString &Name, TTrackingMessageType MessageType, bool LineBreak,
                             const QString &Values, bool Sent)
{
    WriteLogLine(GateTime(), Name, MessageType, LineBreak, Values, Sent);
}

void TTrackingThread::WriteLogLine(TDateTime DateTime, const QString &Name, TTrackingMessageType MessageType,
                                   bool LineBreak, const QString &Values, bool Sent)
{
    try {
        if (LogFile.isEmpty()) {
            const QString path = IncludeTrailingPathDelimiter(LogPath);
            if (!DirectoryExists(path) && !CreateDir(ExcludeTrailingPathDelimiter(path)))
                return;
            int32_t n = 1;
            for (;; ++n) {
                const QFileInfo fi(path + QStringLiteral("Log%1.log").arg(n));
                if (!fi.exists() && !fi.isSymLink())
                    break;
            }
            LogFile = path + QStringLiteral("Log%1.log").arg(n);
        }
        if (!LogFileStream) {
            if (FCreateFirstTry == 0)
                FCreateFirstTry = GetTickCount64();
            for (;;) {
                try {
                    LogFileStream = std::make_unique<TFileStream>(LogFile, fmCreate | fmShareExclusive);
                    break;
                } catch (const Exception &) {
                    if (GetTickCount64() - FCreateFirstTry >= LogCreateRetryMs) {
                        LogSwallowedException("TTrackingThread.WriteLogLine", LogFile);
                        return;
                    }
                    Sleep(50);
                }
            }
        }
        LogFileStream->Seek(0, soEnd);

        const QString mark = MessageType == tmtLog ? QStringLiteral("[ ] ") : QStringLiteral("[!] ");
        QString line = (Sent ? QStringLiteral("[+]") : QStringLiteral("[-]")) + mark +
                       FormatLogTime(DateTime) + QStringLiteral(" - ") + Name;
        if (LineBreak)
            line += CrLf + Values + CrLf + CrLf;
        else if (!Values.isEmpty())
            line += QStringLiteral(": ") + Values + CrLf;
        else
            line += CrLf;
        const QByteArray bytes = Utf16LE(line);
        LogFileStream->WriteBuffer(bytes.constData(), bytes.size());
    } catch (...) {
        // A lost log line does not stop the message itself.
        LogSwallowedException("TTrackingThread.WriteLogLine");
    }
}

QString TTrackingThread::BuildJSONText(const QString &Name, const QString &Text)
{
    TStringList lines;
    lines.SetText(Text);
    auto members = std::make_unique<TlkJSONobject>();
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const QString line = lines[i];
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        members->Add(line.left(eq), line.mid(eq + 1));
    }
    TlkJSONobject message;
    message.Add(Name, std::move(members));
    return TlkJSON::GenerateText(&message);
}

bool TTrackingThread::SendMessageToWebEx(const QString &Name, const QString &Values, const QString &Header,
                                         const QString &LogFile, TStream *LogStream, QString &Response)
{
    Response.clear();
    QString text = Header + QStringLiteral("; ") + Values;
    text.replace(QStringLiteral("; "), CrLf);
    text = Trim(text);
    const bool attach = Name == QLatin1String("Exception_Show") && !Header.isEmpty() &&
                        LogStream != nullptr && !LogFile.isEmpty() && LogStream->Size() > 0;
    const QString json = BuildJSONText(Name, text);
    if (json.isEmpty())
        return false;
    const QString address = GetTrackingGateAddress();
    if (address.isEmpty())
        return false;
    try {
        TIdHTTP http;
        http.SetHandleRedirects(true);
        if (!attach) {
            http.Request.ContentType = QStringLiteral("application/json");
            http.Request.CharSet = QStringLiteral("utf-8");
            http.SetReadTimeout(JsonReadTimeout);
            TBytesStream body(json.toUtf8());
            Response = http.Post(address, &body);
        } else {
            TIdMultiPartFormDataStream form;
            form.AddFormField(QStringLiteral("json"), json, QStringLiteral("utf-8"),
                              QStringLiteral("application/json"));
            form.AddObject(QStringLiteral("filename"), QStringLiteral("application/octet-stream"), QString(),
                           LogStream, LogFile);
            http.SetReadTimeout(ExceptionFormReadTimeout);
            Response = http.Post(FormAddress(address), &form);
        }
        return true;
    } catch (const std::exception &) {
        LogSwallowedException("TTrackingThread.SendMessageToWebEx", Name);
        return false;
    }
}

bool TTrackingThread::SendToWeb(const QString &Name, const QString &Values, const QString &Header)
{
    if (!FoundConnection)
        return false;
    try {
        QString response;
        const bool ok = SendMessageToWebEx(Name, Values, Header.isEmpty() ? HeaderStr : Header, LogFile,
                                           LogFileStream.get(), response);
        FoundConnection = ok;
        return ok;
    } catch (const std::exception &) {
        LogSwallowedException("TTrackingThread.SendToWeb", Name);
        return false;
    }
}

QString TTrackingThread::SendOldLogs()
{
    try {
        TStringList names;
        ListFolderContents(LogPath, nullptr, &names, -1, false, false);
        const QString folder = IncludeTrailingPathDelimiter(LogPath);
        for (int32_t f = 0; f < names.Count(); ++f) {
            const QString file = folder + names[f];
            if (file.toLower() == LogFile.toLower())
                continue;
            // Only plain files of the log folder itself; a link could lead anywhere on the machine.
            const QFileInfo fi(file);
            if (fi.isSymLink() || !fi.isFile())
                continue;
            TStringList lines;
            try {
                lines.LoadFromFile(file, TEncoding::Unicode);
            } catch (const Exception &) {
                LogSwallowedException("TTrackingThread.SendOldLogs", file);
                continue;
            }
            DeleteFile(file);

            const QString text = lines.Text();
            const int at = text.indexOf(QLatin1String(" - UserID"));
            if (at < 0)
                continue;
            QString header = text.mid(at + 9);
            const int bracket = header.indexOf(QLatin1Char('['));
            if (bracket >= 0)
                header.truncate(bracket);
            header = Trim(header);
            if (header.isEmpty())
                continue;

            bool failed = false;
            for (int32_t i = 0; i < lines.Count(); ++i) {
                const QString first = lines[i];
                if (!first.startsWith(QLatin1String("[-][!]")))
                    continue;
                int32_t end = i + 1;
                while (end < lines.Count() && !IsEntryStart(lines[end]))
                    ++end;
                QString values;
                if (end == i + 1) {
                    const int colon = first.indexOf(QLatin1String(": "));
                    if (colon >= 0)
                        values = Trim(first.mid(colon + 2));
                } else {
                    QStringList block;
                    for (int32_t k = i + 1; k < end; ++k)
                        block << lines[k];
                    values = Trim(block.join(CrLf));
                }
                const int dash = first.indexOf(QLatin1String(" - "));
                const QString name =
                    dash >= 0 ? first.mid(dash + 3).section(QLatin1Char(':'), 0, 0) : QString();
                const QString date = dash > 7 ? first.mid(7, dash - 7) : QString();
                if (!name.isEmpty() && !date.isEmpty()) {
                    values += QStringLiteral("; UserDate=") + date;
                    if (!SendToWeb(name, values, header)) {
                        failed = true;
                        break;
                    }
                    lines.Put(i, QStringLiteral("[+]") + first.mid(3));
                }
                i = end - 1;
            }
            if (lines.Count() > 0 && !failed)
                FoundConnection = SendOldLogToWeb(QStringLiteral("Log_User"), lines, header);
            if (failed && lines.Count() > 0)
                lines.SaveToFile(file, TEncoding::Unicode);
        }
    } catch (const Exception &E) {
        return QString::fromLatin1(E.ClassName()) + QStringLiteral(": ") + E.Message();
    } catch (const std::exception &E) {
        return QStringLiteral("Exception: ") + QString::fromLocal8Bit(E.what());
    }
    return QStringLiteral("No error");
}

bool TTrackingThread::SendOldLogToWeb(const QString &Name, const TStringList &Lines, const QString &Header)
{
    const QString log = Lines.Text();
    if (!FoundConnection || Trim(log).isEmpty())
        return false;
    bool ok = false;
    try {
        QString text = (Header.isEmpty() ? HeaderStr : Header) + CrLf +
                       (log.contains(QLatin1String(" - END APP")) ? QStringLiteral("Successful=1")
                                                                  : QStringLiteral("Successful=0"));
        text.replace(QStringLiteral("; "), CrLf);
        text = Trim(text);
        const QString json = BuildJSONText(Name, text);
        const QString address = GetTrackingGateAddress();
        if (!json.isEmpty() && !address.isEmpty()) {
            TIdMultiPartFormDataStream form;
            form.AddFormField(QStringLiteral("json"), json, QStringLiteral("utf-8"),
                              QStringLiteral("application/json"));
            form.AddFormField(QStringLiteral("log"), log, QStringLiteral("utf-8"),
                              QStringLiteral("application/octet-stream"));
            TIdHTTP http;
            http.SetHandleRedirects(true);
            http.SetReadTimeout(OldLogReadTimeout);
            http.Post(FormAddress(address), &form);
            ok = true;
        }
    } catch (const std::exception &) {
        LogSwallowedException("TTrackingThread.SendOldLogToWeb", Name);
        ok = false;
    }
    FoundConnection = ok;
    return ok;
}
