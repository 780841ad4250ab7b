#pragma once
// The recording format lists both voice recorders show: codec, channels, rate and bit rate, each
// with its caption.
#include "src/audio/VoiceRecording.h"

#include <QString>

#include <cstdint>

class TCaptureDeviceTable;
class TComboBox;
class TLabel;

struct TVoiceFormatFields {
    TLabel *LabelCodec = nullptr;
    TLabel *LabelMode = nullptr;
    TLabel *LabelSample = nullptr;
    TLabel *LabelBitrate = nullptr;
    TComboBox *Codec = nullptr;
    TComboBox *Mode = nullptr;
    TComboBox *Sample = nullptr;
    TComboBox *Bitrate = nullptr;
    int32_t CodecCount = 0;
    // The microphone list, locked with the others.
    TComboBox *Device = nullptr;

    // The lists as a format; BlockVisible says whether the lists are shown.
    TVoiceRecordFormat Read(bool BlockVisible) const;
    void Apply(const TVoiceRecordFormat &Value) const;
    // Enables the lists unless Locked, the bit rate only for codecs that have one, and gives the
    // format as one line ("MP3 (Stereo), 44100 Hz, 128 kbit/s"); empty while locked.
    QString Update(bool Locked) const;
};

// Lists the sound devices of Devices by name and chooses the one named Stored, else the first (the
// system's default); an empty list is disabled.
void FillRecordDevices(TComboBox *List, const TCaptureDeviceTable &Devices, const QString &Stored);
// The microphone both recorders record from, by name; empty for the default.
QString StoredRecordDevice();
void StoreRecordDevice(const QString &Name);

// The chosen item's text; empty when nothing is chosen.
QString ComboItemText(const TComboBox *C);
