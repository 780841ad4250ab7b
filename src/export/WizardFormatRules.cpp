/*
 * Turns the wizard's choices into preset and frame settings without needing a window. ApplyQuality
 * maps the checked radio to a preset index through three helpers and makes that preset the
 * device's default, while FitPresetFrame reshapes one preset's frame, asking its codec which sizes
 * it takes. StoreUserPreset keeps edited settings as the preset with tag 1, and the quality rule
 * and the frame fitting treat that preset apart. The text functions filter keys and rebuild typed
 * text. The catalogue functions give groups and devices fixed English names, for which display
 * names are read from an INI file.
 */
#include "src/export/WizardFormatRules.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "src/export/ExportUtils.h"
#include "src/foundation/StringTable.h"
#include "src/presets/QorvCodecs.h"
#include "src/presets/QorvVideoPresets.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

using namespace Qorv;

namespace
{

// StoreUserPreset sets this tag; ApplyQuality, FitPresetFrame and IsUserPreset recognise the
// user's preset by it, not by its position.
constexpr int32_t UserPresetTag = 1;

// Restores a codec's 4K flag when a fitting step is left, also by an exception.
class TSupport4KScope
{
public:
    // The flag is saved here, so the scope has to be created before the flag is changed.
    explicit TSupport4KScope(TVideoCodec &Codec) : FCodec(Codec), FSaved(Codec.Support4K) {}
    ~TSupport4KScope() { FCodec.Support4K = FSaved; }
    // A copy would write the saved flag back a second time, possibly over a newer value.
    TSupport4KScope(const TSupport4KScope &) = delete;
    TSupport4KScope &operator=(const TSupport4KScope &) = delete;

private:
    TVideoCodec &FCodec;
    bool FSaved;
};

// Nearest multiple of 8, while StoredFrameSize rounds up: 817 / 8 is 102.1, which gives 816.
int32_t RoundToEight(double Value)
{
    return int32_t(Round(Value / 8)) * 8;
}

// QChar::isDigit takes digits of any script; the key filters add their own limit to ASCII.
bool IsNumberChar(QChar C)
{
    return C.isDigit() || C == QLatin1Char(',') || C == QLatin1Char('-') || C == QLatin1Char('.') ||
           C == FormatSettings.DecimalSeparator;
}

bool IsEditKey(QChar Key)
{
    // Copy, backspace, paste and cut as the edit box hands them over.
    return Key == QChar(3) || Key == QChar(8) || Key == QChar(22) || Key == QChar(24);
}

// The Latin "x" is not listed because both callers accept it before they ask here.
bool IsFrameSizeSeparator(QChar C)
{
    switch (C.unicode()) {
    case u'*':
    case u'-':
    case u'?':
    case u'X':
    case u'\u0425': // Х
    case u'\u0427': // Ч
    case u'\u0445': // х
    case u'\u0447': // ч
        return true;
    default:
        return false;
    }
}

} // namespace

// Three presets with the user's at index 2 leave two real steps, so low goes off and optimal, high
// and manual stay. With two presets, the user's at index 1, only optimal and manual stay.
TQualityRadios QualityRadiosFor(int32_t PresetCount, int32_t UserPreset)
{
    TQualityRadios r;
    r.Low = PresetCount > 2;
    r.Optimal = PresetCount > 0;
    r.High = PresetCount > 1;
    r.Manual = UserPreset >= 0;
    // The user preset is not a quality step of its own.
    if (r.Low && r.Manual && PresetCount == 3)
        r.Low = false;
    if (r.High && r.Manual && PresetCount == 2)
        r.High = false;
    return r;
}

// Has to run before QualityPresetIndex: a low that is checked but disabled would match no branch
// there and end up at the preset meant for high.
TQualityChoice CheckedQualityAfter(const TQualityRadios &Radios, TQualityChoice Checked)
{
    if ((Checked == qcLow && !Radios.Low) || (Checked == qcHigh && !Radios.High))
        return qcOptimal;
    return Checked;
}

// With four presets and the user's at index 3, the start index 3 drops to 2: high gives 2, optimal
// 1, low 0 and manual 3.
int32_t QualityPresetIndex(int32_t PresetCount, int32_t UserPreset, const TQualityRadios &Radios,
                           TQualityChoice Checked)
{
    int32_t i = PresetCount - 1;
    // The user's preset, kept last, is not "high".
    if (UserPreset == i && i > 0)
        --i;
    // The enabled radios matter as much as the checked one. A single preset has no high, so
    // optimal skips its step down and stays at 0 instead of becoming -1.
    if (Radios.Low && Checked == qcLow)
        i -= 2;
    else if (Radios.High && Radios.Optimal && Checked == qcOptimal)
        i -= 1;
    else if (Radios.Manual && Checked == qcManual)
        i = UserPreset;
    return i;
}

TQualityChoice ApplyQuality(TDevicePresets &Device, TQualityChoice Checked, TQualityRadios &Radios)
{
    const int32_t n = Device.CountPresets();
    const int32_t u = Device.GetPresetWithTag(UserPresetTag);
    Radios = QualityRadiosFor(n, u);
    const TQualityChoice checked = CheckedQualityAfter(Radios, Checked);
    Device.SetDefaultPreset(QualityPresetIndex(n, u, Radios, checked));
    return checked;
}

// A 1280x720 original at 4:3 gives 960x720. A 1920x1080 one at 2.35 would be 2536 wide, so without
// 4K it becomes 1920 wide and 1920 / 2.35 = 817 high, rounded to 816. At 0.5625 a height of 720
// becomes the width and the height is 720 / 0.5625 = 1280.
TFrameSize FitFrameToProportions(TVideoCodec &Codec, int32_t OriginalW, int32_t OriginalH, float Proportions)
{
    // Codec is the caller's object, so a flag left raised would outlast this call. It stays raised
    // for the size queries below.
    const TSupport4KScope keep4K(Codec);
    TFrameSize size{OriginalW, OriginalH};
    if (OriginalW > 1920 && OriginalH > 1080)
        Codec.Support4K = true;
    const double p = Proportions;
    if (p >= 1) {
        size.W = RoundToEight(size.H * p);
        if (!Codec.Support4K && size.W > 1920) {
            size.W = 1920;
            size.H = RoundToEight(1920 / p);
        }
    } else {
        size.W = size.H;
        size.H = RoundToEight(size.W / p);
    }
    if (Codec.SupportFrameSize(size.W, size.H))
        return size;
    try {
        TStringList sizes;
        if (Codec.GetFrameSizeValues(&sizes) && sizes.Count() > 0) {
            const int32_t index =
                FindNearestSizeIndex(sizes.ToQStringList(), FrameSizeToText(size.W, size.H));
            if (index >= 0) {
                // The computed size serves as the default, so a list entry that cannot be read
                // leaves it in place.
                const auto [w, h] = ParseFrameSizeText(sizes[index], size.W, size.H);
                size = {w, h};
            }
        }
    } catch (const std::exception &) {
        // The computed size is kept.
        LogSwallowedException("FitFrameToProportions");
    }
    return size;
}

bool IsUserPreset(const TPreset &Preset)
{
    return Preset.Tag == UserPresetTag;
}

void FitPresetFrame(TPreset &Preset, float Proportions)
{
    // Written as a negation so that NaN is turned away along with zero and negative values; the
    // fitting divides by this number. The user's preset keeps the frame the user chose.
    if (!(Proportions > 0) || Preset.Tag == UserPresetTag)
        return;
    TVideoCodec *codec = FormatManager().SearchVideoCodec(Preset.OO);
    if (codec == nullptr)
        return;
    // Starts from the original frame, not from the last fitted one, so repeated fits with changing
    // proportions do not add up their rounding.
    const TFrameSize size = FitFrameToProportions(*codec, Preset.OO.VideoFrameOriginalW,
                                                  Preset.OO.VideoFrameOriginalH, Proportions);
    Preset.OO.VideoFrameW = size.W;
    Preset.OO.VideoFrameH = size.H;
}

QString SizeEstimateText(int64_t VideoBitrate, int64_t AudioBitrate, int64_t DurationMs)
{
    // Bits per second times seconds, divided by 8 * 1024, gives kilobytes: 8,192,000 bit/s over 60
    // s is 60000, shown as "59"; over 2 s it is 2000, shown as "2.0".
    const int64_t k = Round(double(VideoBitrate + AudioBitrate) * (double(DurationMs) / 1000) / 8192);
    if (k < 5120) {
        QString text = FloatToStrF(double(k) / 1024, ffFixed, 15, 1);
        return text.replace(FormatSettings.DecimalSeparator, QLatin1Char('.'));
    }
    return IntToStr(Round(double(k) / 1024));
}

QString FrameSizeInfoText(int32_t W, int32_t H, const QString &RateText, const QString &SizeText)
{
    const QString rate =
        RateText.isEmpty() ? QString() : QStringLiteral(", ") + RateText + QLatin1Char(' ') + CAPTION_FPS_2;
    return IntToStr(W) + QStringLiteral(" x ") + IntToStr(H) + rate + QStringLiteral("  \u2014  ") +
           SizeText + QLatin1Char(' ') + CAPTION_VW_MB;
}

QString FormatHintText(const QString &SpecLabel)
{
    // The order decides when a label matches several entries, since the first match wins.
    const std::pair<const char *, const QString *> hints[] = {
        {"mp4info", &CAPTION_VW_INFO_FORMAT_MP4},   {"aviinfo", &CAPTION_VW_INFO_FORMAT_AVI},
        {"mkvinfo", &CAPTION_VW_INFO_FORMAT_MKV},   {"wmvinfo", &CAPTION_VW_INFO_FORMAT_WMV},
        {"mpeginfo", &CAPTION_VW_INFO_FORMAT_MPEG}, {"hevcinfo", &CAPTION_VW_INFO_FORMAT_HEVC},
        {"video4K", &CAPTION_VW_INFO_FORMAT_4K},
    };
    for (const auto &[label, text] : hints)
        if (ContainsTextNoCase(QString::fromLatin1(label), SpecLabel))
            return *text;
    return QString();
}

QString DVDQualityHintText(TQualityChoice Checked)
{
    switch (Checked) {
    case qcLow:
        return CAPTION_VW_MEMO_DVD_1;
    case qcOptimal:
        return CAPTION_VW_MEMO_DVD_2;
    case qcHigh:
        return CAPTION_VW_MEMO_DVD_3;
    default:
        return QString();
    }
}

QString NumberCharsOf(const QString &Text)
{
    QString result;
    for (QChar c : Text)
        if (IsNumberChar(c))
            result += c;
    return result;
}

float NumberOfText(const QString &Text, float Default)
{
    return TextToSingleDef(NumberCharsOf(Text), Default);
}

// For "25" and the items 23.976, 24 and 29.97 the distances are 1024, 1000 and 4970, so the answer
// is 1. An item without a number counts as Default.
int32_t FindNearestValueIndex(const TStrings &List, const QString &Text, float Default)
{
    if (List.Count() == 0)
        return -1;
    // Whole thousandths make the distances exact to compare, so ties are real ties.
    const int64_t target = Round(double(NumberOfText(Text, Default)) * 1000);
    int32_t best = -1;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int32_t i = 0; i < List.Count(); ++i) {
        const int64_t value = Round(double(NumberOfText(List[i], Default)) * 1000);
        const int64_t distance = std::llabs(value - target);
        // Strictly less, so the earlier item wins a tie: 27 between 24 and 30 picks 24.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QChar FilterFrameSizeKey(QChar Key)
{
    if (IsEditKey(Key) || (Key.isDigit() && Key.unicode() < 128) || Key == QLatin1Char('x'))
        return Key;
    if (IsFrameSizeSeparator(Key))
        return QLatin1Char('x');
    return QChar();
}

// Pasted text passes the key filter as one paste key, so its characters are sorted out here. "1280
// * 720" becomes "1280x720".
QString CleanFrameSizeText(const QString &Text)
{
    QString result;
    for (QChar c : Text) {
        if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char('x'))
            result += c;
        else if (IsFrameSizeSeparator(c))
            result += QLatin1Char('x');
    }
    return result;
}

QChar FilterBitrateKey(QChar Key)
{
    if (IsEditKey(Key) || (Key.isDigit() && Key.unicode() < 128))
        return Key;
    return QChar();
}

// An old unit is dropped before the new one is added, so cleaning twice does not double it,
// provided Unit has no number characters.
QString CleanBitrateText(const QString &Text, const QString &Unit)
{
    return NumberCharsOf(Text) + QLatin1Char(' ') + Unit;
}

// 1366x766 becomes 1368x768; sizes that are already multiples of 4 stay as they are.
TFrameSize StoredFrameSize(const QString &Text)
{
    const auto [w, h] = ParseFrameSizeText(Text, 640, 480);
    const auto up4 = [](int32_t v) { return int32_t(std::ceil(double(v) / 4)) * 4; };
    return {up4(w), up4(h)};
}

bool StoreUserPreset(TDevicePresets &Device, const TPreset &Taken, const TPreset &Edited)
{
    if (Edited.EqualsPreset(&Taken))
        return false;
    // Reusing the tagged preset keeps the device at one user preset. QualityPresetIndex relies on
    // it being the last one.
    TPreset *user = Device.GetPreset(Device.GetPresetWithTag(UserPresetTag));
    if (user == nullptr)
        user = Device.GetPreset(Device.AddPreset(std::make_unique<TPreset>(&Device)));
    user->CopyFrom(&Edited);
    // Set after the copy, so the tag holds whatever tag Edited carried.
    user->Tag = UserPresetTag;
    return true;
}

void RenameWizardCatalogue(TDatabasePresets &Database)
{
    // Groups are counted from the end, 1 being the last: of five groups, FromEnd 2 is index 3.
    // Adding a group at the end of a section therefore shifts which ones get renamed.
    const auto renameGroup = [&Database](int32_t Section, int32_t FromEnd, const char *Name) {
        const int32_t count = Database.CountGroups(Section);
        if (TGroupDevices *group = Database.GetGroup(Section, count - FromEnd))
            group->Name = QString::fromLatin1(Name);
    };
    const auto renameDevice = [&Database](const char *Label, const char *Name) {
        if (TDevicePresets *device = Database.GetDevice(QString::fromLatin1(Label))) {
            device->FullName = QString::fromLatin1(Name);
            device->ShortName = device->FullName;
        }
    };
    renameGroup(2, 1, "Your website");
    renameDevice("usersite", "Your website");
    renameGroup(1, 1, "Other");
    renameGroup(1, 2, "Players");
    renameGroup(1, 3, "Consoles");
    renameDevice("game-consoles", "Consoles");
    renameDevice("tv-players", "TV");
}

void ReadCategoryNames(const QString &FileName, const QString &Language, TStringList &Names)
{
    Names.Clear();
    if (!FileExists(FileName))
        return;
    TMemIniFile ini(FileName);
    const QString language = Language.toLower();
    // The choice is made for the whole section: a key missing from an existing language section is
    // not looked up in "english", and CategoryDisplayName then shows the name itself.
    const QString section = ini.SectionExists(language) ? language : QStringLiteral("english");
    TStringList keys;
    ini.ReadSection(section, &keys);
    for (int32_t i = 0; i < keys.Count(); ++i) {
        const QString key = keys[i].trimmed();
        // The value is looked up by the key as the file gave it; the trimmed form is only for the
        // result.
        const QString value = ini.ReadString(section, keys[i], QString()).trimmed();
        if (!key.isEmpty() && !value.isEmpty())
            Names.Add(key + QLatin1Char('=') + value);
    }
}

QString CategoryDisplayName(const TStringList &Names, const QString &Name)
{
    const QString value = Names.Values(Name);
    return value.isEmpty() ? Name : value;
}
