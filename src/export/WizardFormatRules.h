#pragma once
// Rules of the save-video wizard's first page and of its expert settings that need no window:
// which quality radio picks which preset, how a preset's frame is fitted to the project's
// proportions, the size estimate, the format hints, the number and key filters of the settings
// dialog, the user preset an applied change is stored in, and the display names of categories.
#include <QChar>
#include <QString>
#include <cstdint>

class TStrings;
class TStringList;

namespace Qorv
{
class TDatabasePresets;
class TDevicePresets;
class TPreset;
class TVideoCodec;
} // namespace Qorv

// The four quality radios of a device (the same rule for the DVD radios).
enum TQualityChoice : int32_t { qcLow, qcOptimal, qcHigh, qcManual };

struct TQualityRadios {
    bool Low = false;
    bool Optimal = false;
    bool High = false;
    // Shown only while enabled.
    bool Manual = false;
};

// Enabled radios for a device with PresetCount presets whose user preset (kept last) is at
// UserPreset, -1 for none.
TQualityRadios QualityRadiosFor(int32_t PresetCount, int32_t UserPreset);
// The radio that stays checked: a disabled low or high falls back to optimal.
TQualityChoice CheckedQualityAfter(const TQualityRadios &Radios, TQualityChoice Checked);
// The preset the checked radio stands for: high the last non-user preset, optimal the one before
// it, low the one before that, manual the user preset. Out of range (no presets) gives -1 or less.
int32_t QualityPresetIndex(int32_t PresetCount, int32_t UserPreset, const TQualityRadios &Radios,
                           TQualityChoice Checked);
// The whole rule on a device: makes the chosen preset its default; answers the checked radio after
// the fall-back (Radios gets the enabled states). No change without presets.
TQualityChoice ApplyQuality(Qorv::TDevicePresets &Device, TQualityChoice Checked, TQualityRadios &Radios);

struct TFrameSize {
    int32_t W = 0;
    int32_t H = 0;
};

// The preset's original frame fitted to Proportions (width / height, above 0): the height kept for
// wide frames (at most 1920 wide without 4K), the width taken as height for tall ones, multiples of
// 8, then the codec's nearest listed size when the codec does not take the result. The codec's 4K
// flag is raised for a 4K original while fitting and restored afterwards.
TFrameSize FitFrameToProportions(Qorv::TVideoCodec &Codec, int32_t OriginalW, int32_t OriginalH,
                                 float Proportions);
// Fits the device's default preset in place when the proportions are set, the page is the formats
// or sites list and the preset is not the user's; a codec unknown to the program's format manager
// leaves it unchanged.
void FitPresetFrame(Qorv::TPreset &Preset, float Proportions);

// Whether Preset holds the settings the user made in the wizard (frame size among them).
bool IsUserPreset(const Qorv::TPreset &Preset);

// Estimated file size in megabytes for the bit rates (bits per second) over DurationMs: one
// decimal below 5 MB ("1.9", always with a point), else a whole number ("58").
QString SizeEstimateText(int64_t VideoBitrate, int64_t AudioBitrate, int64_t DurationMs);
// "W x H, rate fps  —  size MB"; without a rate "W x H  —  size MB".
QString FrameSizeInfoText(int32_t W, int32_t H, const QString &RateText, const QString &SizeText);
// The one-line description of a format chosen by the first hint label found in SpecLabel (letter
// case ignored); empty when it has none.
QString FormatHintText(const QString &SpecLabel);
// The DVD hint of a quality radio; empty for manual.
QString DVDQualityHintText(TQualityChoice Checked);

// Index of the first item whose number (read from its digits, commas, hyphens and points, times
// 1000, rounded) is nearest to that of Text (Default when Text has none); -1 for an empty list.
int32_t FindNearestValueIndex(const TStrings &List, const QString &Text, float Default);
// Text with only digits, commas, hyphens, points and the decimal separator left.
QString NumberCharsOf(const QString &Text);
// The number of NumberCharsOf(Text), "." or the locale's separator as decimal point; Default when
// there is none.
float NumberOfText(const QString &Text, float Default);

// Keys typed into the frame-size box: control keys (copy, paste, cut, backspace), digits and "x"
// pass; "*", "-", "?", "X" and the Cyrillic х, ч, Х, Ч become "x"; anything else gives a null char.
QChar FilterFrameSizeKey(QChar Key);
// The frame-size text rebuilt the same way: separators become "x", digits and "x" stay.
QString CleanFrameSizeText(const QString &Text);
// Keys typed into the bit-rate box: control keys and digits pass, others give a null char.
QChar FilterBitrateKey(QChar Key);
// The bit-rate text rebuilt from its number characters, a blank and Unit.
QString CleanBitrateText(const QString &Text, const QString &Unit);
// The frame size Apply stores: "WxH" (640x480 when unreadable), each rounded up to a multiple of 4.
TFrameSize StoredFrameSize(const QString &Text);

// Stores Edited as Device's user preset (tag 1, appended only when the device has none) when it
// encodes differently from Taken; true when it did.
bool StoreUserPreset(Qorv::TDevicePresets &Device, const Qorv::TPreset &Taken, const Qorv::TPreset &Edited);

// Renames the fixed groups and devices of the wizard's catalogue to their category keys ("Your
// website", "Other", "Players", "Consoles", "TV"); what is missing is skipped.
void RenameWizardCatalogue(Qorv::TDatabasePresets &Database);

// Fills Names with key=value lines from the INI file FileName: the section Language in lower case,
// else "english"; keys and values trimmed, empty ones left out. A missing file leaves it empty.
void ReadCategoryNames(const QString &FileName, const QString &Language, TStringList &Names);
// The display name stored for Name, or Name itself.
QString CategoryDisplayName(const TStringList &Names, const QString &Name);
