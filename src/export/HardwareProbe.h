#pragma once
// Which hardware codecs of the libraries work on this machine: found once at start-up by really
// encoding and decoding a short clip that ships with the program, for the vendors whose graphics
// adapters are present. Read for the whole run; the settings offer a vendor's switch only when one
// of its two answers is true.
#include <QString>
#include <QStringList>

struct THardwareCodecSupport {
    bool NvidiaDecoder = false;
    bool NvidiaEncoder = false;
    bool IntelDecoder = false;
    bool IntelEncoder = false;
    bool AmdDecoder = false; // never set: no decoder of that vendor is tested
    bool AmdEncoder = false;
};
extern THardwareCodecSupport HardwareCodecSupport;

struct TAdapterFlags {
    bool Nvidia = false;
    bool Intel = false;
    bool Amd = false;
};

// The vendors named by the descriptions of the display devices (case ignored): "nvidia", "intel",
// and "amd radeon" (other AMD adapters do not count).
TAdapterFlags AdapterFlagsFromDescriptions(const QStringList &Descriptions);
// Descriptions of the graphics adapters under a DRM class folder ("/sys/class/drm"): one per card
// folder, made from the PCI vendor id of its device.
QStringList DisplayDeviceDescriptions(const QString &DrmFolder = QStringLiteral("/sys/class/drm"));

// Runs the probe: the adapters of DrmFolder, the test clip ClipFile ("Resources/Qorv Software.265"
// under the program folder when empty). Test files go to the private temporary folder and are
// deleted at once.
void ProbeHardwareEncoders(const QString &DrmFolder = QStringLiteral("/sys/class/drm"),
                           const QString &ClipFile = QString());
