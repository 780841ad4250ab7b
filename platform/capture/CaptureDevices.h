#pragma once
// The computer's capture devices by friendly name, as libavdevice lists them: sound from the sound
// server ("pulse", else "alsa"), pictures from "v4l2". A table holds them with what opens each, so
// that tests can put stand-ins in (a "lavfi" source paced by "arealtime").
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct TInputOptions;
class TStandInCamera;

enum TCaptureKind : int32_t { ckVideo = 0, ckAudio = 1 };

struct TCaptureDevice {
    QString FriendlyName;
    QString Format; // libavdevice's input format
    QString Url;    // what that format opens
};

// One entry of a system device list: what opens it and what the system says it is.
struct TCaptureSource {
    QString Name;
    QString Description;
};
// ALSA's capture PCMs from its name hints, appended to Out: the name, and the description as
// libavdevice gives it (its last line; empty for a PCM defined without one). False, with the reason
// logged, when ALSA cannot list them. ALSA's listing reads the user's own configuration and can crash
// on it, so it runs in a child process (platform/ffmedia/AlsaListProgram.h), ended once Stop is set.
bool AlsaCaptureSources(std::vector<TCaptureSource> &Out, const std::atomic<bool> *Stop = nullptr);
// The entries of Format's list that are real devices, by friendly name: ALSA's cards (each once), a
// sound server's sources but its monitors, every camera.
std::vector<TCaptureDevice> RealCaptureDevices(const QString &Format,
                                               const std::vector<TCaptureSource> &Sources);

class TCaptureDeviceTable
{
public:
    // The devices the system has now; what was listed when Stop is set. It may take seconds (a
    // listing program that hangs): windows list through TDeviceListing.
    static TCaptureDeviceTable FromSystem(const std::atomic<bool> *Stop = nullptr);

    void Add(int32_t Kind, const TCaptureDevice &Device);
    const std::vector<TCaptureDevice> &Devices(int32_t Kind) const;
    // The device at Index of its kind; the kind's default device (the first) for an index out of the
    // table. False when the kind has none.
    bool Device(int32_t Kind, int32_t Index, TCaptureDevice &Out) const;
    // The first device of Kind named Name (exactly); false when there is none.
    bool Find(int32_t Kind, const QString &Name, TCaptureDevice &Out) const;
    // Takes every device of Kind named Name out, as when it is unplugged.
    void Remove(int32_t Kind, const QString &Name);
    // Stand-in cameras, listed as "lavfi" video devices by their names.
    void AddStandIn(const std::shared_ptr<TStandInCamera> &Camera);
    std::shared_ptr<TStandInCamera> StandIn(const QString &Name) const;

private:
    std::vector<TCaptureDevice> FDevices[2];
    std::vector<std::shared_ptr<TStandInCamera>> FStandIns;
};

// Appends one line per device of Kind (nothing is cleared): its friendly name, or "video=" / "audio="
// and the name WithPrefix. False when the kind has no device.
bool EnumDirectShowDevices(QStringList &Strings, int32_t Kind, bool WithPrefix,
                           const TCaptureDeviceTable &Table);
bool EnumDirectShowDevices(QStringList &Strings, int32_t Kind, bool WithPrefix);

// The encoder's input for a device: its name and "-f format".
QString CaptureInputName(const TCaptureDevice &Device);
TInputOptions CaptureInputOptions(const TCaptureDevice &Device);

// A stand-in sound source: a sine at Rate, paced as a microphone is.
TCaptureDevice SineCaptureStandIn(const QString &FriendlyName, int32_t Rate, int32_t Channels);
