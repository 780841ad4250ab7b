#pragma once
// Small system services: clocks, threads ids, message-box flags, special folders, shell open and
// processes, mapped onto Linux.
#include "platform/win/Messages.h"
#include <QString>
#include <cstdint>
#include <vector>

// Milliseconds of a steady clock; the 32-bit count wraps after about 49.7 days.
uint32_t GetTickCount();
uint64_t GetTickCount64();
void Sleep(uint32_t Milliseconds);

// Kernel id of the calling thread; stable for the thread's life.
uint32_t GetCurrentThreadId();
// Id of the process's main thread (the thread that runs main()).
extern const uint32_t MainThreadID;

// Message-box flags: buttons, icons, default button, modality.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
constexpr uint32_t MB_ICONHAND = 0x10;
constexpr uint32_t MB_ICONERROR = MB_ICONHAND;
constexpr uint32_t MB_ICONSTOP = MB_ICONHAND;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr uint32_t MB_ICONASTERISK = 0x40;
constexpr uint32_t MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr uint32_t MB_DEFBUTTON1 = 0x000;
constexpr uint32_t MB_DEFBUTTON2 = 0x100;
constexpr uint32_t MB_DEFBUTTON3 = 0x200;
constexpr uint32_t MB_APPLMODAL = 0x0000;
constexpr uint32_t MB_SYSTEMMODAL = 0x1000;
constexpr uint32_t MB_TASKMODAL = 0x2000;
constexpr uint32_t MB_TOPMOST = 0x40000;
constexpr uint32_t MB_TYPEMASK = 0xF;
constexpr uint32_t MB_ICONMASK = 0xF0;
constexpr uint32_t MB_DEFMASK = 0xF00;
constexpr uint32_t MB_MODEMASK = 0x3000;

// Message-box results (button ids).
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDABORT = 3;
constexpr int32_t IDRETRY = 4;
constexpr int32_t IDIGNORE = 5;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;
constexpr int32_t IDCLOSE = 8;

// Show commands (ShellExecute and window showing).
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_NORMAL = 1;
constexpr int32_t SW_SHOWMINIMIZED = 2;
constexpr int32_t SW_SHOWMAXIMIZED = 3;
constexpr int32_t SW_SHOWNOACTIVATE = 4;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_MINIMIZE = 6;
constexpr int32_t SW_RESTORE = 9;

// Shell folder ids.
constexpr int32_t CSIDL_DESKTOP = 0;
constexpr int32_t CSIDL_PERSONAL = 5; // documents
constexpr int32_t CSIDL_MYDOCUMENTS = CSIDL_PERSONAL;
constexpr int32_t CSIDL_MYMUSIC = 13;
constexpr int32_t CSIDL_MYVIDEO = 14;
constexpr int32_t CSIDL_DESKTOPDIRECTORY = 16;
constexpr int32_t CSIDL_APPDATA = 26;
constexpr int32_t CSIDL_LOCAL_APPDATA = 28;
constexpr int32_t CSIDL_MYPICTURES = 39;

// The folder of a shell folder id, with a trailing "/", made when Create is set and it is missing.
// Empty for an unknown id or when the folder is missing and could not be made.
QString GetSpecialFolderPath(int32_t Csidl, bool Create);
// The process's private temporary folder, with a trailing "/" (see TPrivateTempFolder in
// PrivateTemp.h): made mode 0700 on the first call, removed with its contents at normal exit.
// Raises EInOutError when it cannot be made.
QString GetTempPath();
// The value of an environment variable; the Windows names APPDATA, LOCALAPPDATA, TEMP, TMP and
// USERPROFILE give the matching folders here (without a trailing "/"). Empty when unset.
QString GetEnvironmentVariable(const QString &Name);
// Replaces each "%Name%" by GetEnvironmentVariable(Name); unknown names stay as written.
QString ExpandEnvironmentStrings(const QString &Text);

// Opens a document, folder or address with the desktop's handler (xdg-open), or starts a program
// with Parameters split into arguments (no shell involved). "explorer.exe" with "/select,<path>"
// or "/open,<path>" opens the folder. Result above 32 on success; 2 (file not found) for a missing
// local file; 31 (no association) when nothing could be started.
intptr_t ShellExecute(HWND Wnd, const QString &Operation, const QString &File, const QString &Parameters,
                      const QString &Directory, int32_t ShowCmd);
constexpr intptr_t SE_ERR_FNF = 2;
constexpr intptr_t SE_ERR_NOASSOC = 31;

// Running processes, read from /proc.
struct TProcessEntry {
    int64_t ProcessID = 0;
    QString ExeFile; // file name of the executable
    QString ExePath; // full path when known, else the file name
};
std::vector<TProcessEntry> ListProcesses();
// Ends every process (other than the calling one) whose executable file name or full path equals
// Name, ignoring letter case and a trailing ".exe" on Name: SIGTERM, then SIGKILL after
// TimeoutMs. The result is whether the last matching process ended; false when none matched.
bool TerminateProcessesByName(const QString &Name, uint32_t TimeoutMs = 2000);
