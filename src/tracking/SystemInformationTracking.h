#pragma once
// What the usage-tracking client tells about the machine: the system, screens, processor, memory,
// graphics adapter and security products, the two machine identifiers, the MD5 text digest and the
// open times of windows.
#include "platform/rtl/DateTime.h"

#include <QString>
#include <cstdint>
#include <vector>

// "Unkown" is spelled as the gate expects it.
extern const QString UnknownInfoText;

struct TSystemInformationTracking {
    bool FoundInformation = false;
    QString OSVersion;
    QString OSBits;
    int32_t OSLangID = 0;
    int32_t OSTimezone = 0;
    QString ScreenSize;
    QString ScreenPPI;
    int32_t ScreenCountMonitors = 0;
    QString CPUVendor;
    QString CPUModel;
    int32_t CPUCoreCount = 0;
    int32_t RAMSize = 0;
    QString GPUVendor;
    QString GPUModel;
    QString GPUFoundDrivers;
    QString GPUOpenGLVersion;
    QString AntivirusVendor;
    QString AntivirusVendor2;
    QString EnvironmentApps;
};

// Fills Info on the calling thread (it makes and drops a temporary OpenGL context there). False when
// a step failed with an exception; the fields filled so far stay.
bool FillSystemInformation(TSystemInformationTracking &Info);

// Local offset from UTC in whole hours without daylight saving, truncated toward zero.
int32_t GetTimeZoneHours();
// The Windows language id of the user's interface language (1033 English, 1049 Russian …); 0 when
// the language has none here.
int32_t GetUILanguageID();
// "<system name> <version> <kernel release>", or "Unkown" when the kernel does not answer.
QString GetOSVersionText();
// The processor fields from the description in the machine's registry.
void ReadCPUInformation(TSystemInformationTracking &Info);
// Sets CPUVendor, CPUModel and CPUCoreCount from a processor name and the number of processors.
void SetProcessorInformation(TSystemInformationTracking &Info, const QString &Name, int32_t Count);
// The graphics fields from a temporary OpenGL context; "Unkown" where it cannot be made.
void ReadGPUInformation(TSystemInformationTracking &Info);
// Sets the graphics fields from OpenGL's vendor, renderer and version texts.
void SetGPUInformation(TSystemInformationTracking &Info, const QString &Vendor, const QString &Renderer,
                       const QString &Version);
// The vendor of the first known security product among the running processes, or "Unkown".
QString DetectAntivirusByProcess();
// The names of the security products the system registers; this system has no such register, so
// the result is Default.
QString GetWmiAntivirusNames(const QString &Default);

// Machine identifier 1: an unsigned decimal number derived from the machine id (/etc/machine-id),
// the same on every run and for no other program; empty when there is no machine id.
QString GetVolumeSerialText();
// Machine identifier 2: the hardware address of the first network adapter, else GetVolumeSerialText.
QString GetMacAddressText();
// The hardware address of adapter number Adapter (physical adapters first, in interface order) as
// twelve upper-case hexadecimal digits; empty when there is no such adapter.
QString GetMacAddressOfAdapter(int32_t Adapter);
// MD5 of Text taken as 7-bit ASCII (others become "?"), as 32 lower-case hexadecimal digits.
QString Md5Hex(const QString &Text);
// Md5Hex of GetVolumeSerialText; empty when that is empty.
QString GetSystemVolumeSerialHash();

struct TWindowStartTime {
    QString Window;
    TDateTime StartTime = 0;
};

class TWindowTimesHelper
{
public:
    TWindowTimesHelper() = default;
    ~TWindowTimesHelper() { Clear(); }

    void OpenWindow(const QString &Window);
    // Whole seconds since the latest opening of Window, whose entry is removed; 0 when none.
    int64_t CloseWindow(const QString &Window);
    void Clear() { Windows.clear(); }

    std::vector<TWindowStartTime> Windows;
};
