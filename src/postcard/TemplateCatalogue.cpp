/*
 * Lists the postcard templates of a folder and gathers what the browser shows of each: demo
 * length, placeholder counts and whether content is still to be downloaded. LoadTemplateCatalogue
 * drives this, taking lower-case names from ListTemplateNames and finding each file again through
 * FindTemplateFile, which ignores letter case. Files that cannot be read are logged and give zeros
 * or empty texts, so one bad template does not end the listing. The remaining functions look up
 * display names and music titles in INI files and do the small sums behind the texts, volumes and
 * badge.
 */
#include "src/postcard/TemplateCatalogue.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "src/foundation/TimeTexts.h"
#include "src/project/PostcardTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace postcard
{

namespace
{

// The INI section to read: Language's, else "english".
QString NamesSection(TCustomIniFile &Ini, const QString &Language)
{
    const QString section = Language.toLower();
    return Ini.SectionExists(section) ? section : QStringLiteral("english");
}

} // namespace

QString FindTemplateFile(const QString &Folder, const QString &Name, const QString &Ext)
{
    const QString wanted = Name + Ext;
    const QString exact = Folder + wanted;
    // The exact spelling is tried first, which spares listing the folder when it matches.
    if (QFileInfo(exact).isFile())
        return exact;
    const QDir dir(Folder);
    // Sorted by name, so among files that differ only in letter case the choice does not hang on
    // the order of the directory.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return Folder + entry;
    // This path names no file; callers have to test it or let the open fail.
    return exact;
}

QStringList ListTemplateNames(const QString &Folder)
{
    QStringList names;
    const QStringList entries = QDir(Folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString &entry : entries)
        if (IsVideoPostCard(entry))
            names << entry.left(entry.size() - 4).toLower();
    // Sorted after lower-casing; sorting the raw file names would put all capitals before the
    // small letters.
    std::sort(names.begin(), names.end());
    return names;
}

bool ShowsTemplatesLoadingPanel(int32_t Count)
{
    // The limit itself still counts as few: 15 templates show no panel, 16 do.
    return Count > kTemplatesWithoutLoadingPanel;
}

bool TemplateContentInstalled(const QString &ProgramFolder, const QString &UserFolder, const QString &Name)
{
    const QString ext = QStringLiteral(".vptex");
    // An empty UserFolder is skipped, since the bare file name would otherwise be looked up in the
    // current directory.
    return QFileInfo(FindTemplateFile(ProgramFolder, Name, ext)).isFile() ||
           (!UserFolder.isEmpty() && QFileInfo(FindTemplateFile(UserFolder, Name, ext)).isFile());
}

TRequiredNumberFiles ReadTemplateRequirements(const QString &ProgramFolder, const QString &UserFolder,
                                              const QString &Name)
{
    TRequiredNumberFiles required;
    required.NeedDownloadContent = !TemplateContentInstalled(ProgramFolder, UserFolder, Name);
    // The counts are read into locals and copied only on success, so a project that fails halfway
    // leaves zeros. NeedDownloadContent is set before and survives the failure.
    int32_t video = 0, photo = 0, audio = 0;
    try {
        if (LoadFileCountForReplace(FindTemplateFile(ProgramFolder, Name, QStringLiteral(".vpt")), video,
                                    photo, audio)) {
            required.VideoCount = video;
            required.PhotoCount = photo;
            required.AudioCount = audio;
        }
    } catch (const Exception &) {
        LogSwallowedException("ReadTemplateRequirements", Name);
    }
    return required;
}

int64_t TemplateDemoDuration(const QString &DemoFile)
{
    if (!QFileInfo(DemoFile).isFile())
        return 0;
    try {
        TFFDecoder decoder;
        if (!decoder.LoadFile(DemoFile))
            return 0;
        int64_t us = 0;
        TVideoStreamInfo video;
        if (decoder.VideoStreamCount() > 0 && decoder.GetFirstVideoStreamInfo(video) &&
            video.DurationScaled > 0)
            us = video.DurationScaled;
        else
            us = decoder.GetFileStreamInfo().Duration;
        decoder.CloseFile();
        // Both durations are in microseconds: 12345678 gives 12345 ms. A negative length counts as
        // 0.
        return std::max<int64_t>(0, us / 1000);
    } catch (const Exception &) {
        LogSwallowedException("TemplateDemoDuration", DemoFile);
    }
    return 0;
}

std::vector<TTemplateEntry> LoadTemplateCatalogue(const QString &ProgramFolder, const QString &UserFolder,
                                                  const std::function<void(int32_t, int32_t)> &Progress)
{
    const QStringList names = ListTemplateNames(ProgramFolder);
    std::vector<TTemplateEntry> entries;
    entries.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Called with 0 to n - 1 before the work on each template; no call with n marks the end.
        if (Progress)
            Progress(int32_t(i), int32_t(names.size()));
        TTemplateEntry entry;
        entry.Name = names[i];
        entry.Info.Duration =
            TemplateDemoDuration(FindTemplateFile(ProgramFolder, entry.Name, QStringLiteral(".mp4")));
        entry.Required = ReadTemplateRequirements(ProgramFolder, UserFolder, entry.Name);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void TTemplateNames::Load(const QString &NamesFile, const QString &Language)
{
    if (!QFileInfo(NamesFile).isFile())
        return;
    FPairs.clear();
    try {
        TMemIniFile ini(NamesFile, TEncoding::UTF8);
        const QString section = NamesSection(ini, Language);
        TStringList keys;
        ini.ReadSection(section, &keys);
        if (keys.Count() > 0) {
            for (int32_t i = 0; i < keys.Count(); ++i) {
                const QString key = keys[i].trimmed();
                if (key.isEmpty())
                    continue;
                // The value is asked for under the key as read, while the stored pair gets the
                // trimmed one. A key without a value is left out, so DisplayName falls back to the
                // template's own name.
                const QString value = ini.ReadString(section, keys[i], QString()).trimmed();
                if (!value.isEmpty())
                    FPairs << key + u'=' + value;
            }
        } else {
            // Reached only when the section has no keys at all, not when its values are empty.
            // Lines are taken whole, so some may have no "="; DisplayName passes over those.
            QFile file(NamesFile);
            if (file.open(QIODevice::ReadOnly))
                for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
                    if (!line.trimmed().isEmpty())
                        FPairs << line.trimmed();
        }
    } catch (const Exception &) {
        LogSwallowedException("TTemplateNames.Load", NamesFile);
    }
}

QString TTemplateNames::DisplayName(const QString &Name) const
{
    for (const QString &pair : FPairs) {
        // Split at the first "=", so a display name may hold one itself: "beach=Sun=Sea" gives
        // "Sun=Sea". The first matching pair wins.
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0 || pair.left(eq).compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = pair.mid(eq + 1);
        return value.isEmpty() ? Name : value;
    }
    return Name;
}

QString GetTemplateMusicTitle(const QString &CatalogueFile, const QString &Language,
                              const QString &TemplateName, int32_t Index)
{
    if (!QFileInfo(CatalogueFile).isFile() || Index < 0)
        return QString();
    try {
        TMemIniFile ini(CatalogueFile, TEncoding::UTF8);
        const QString section = NamesSection(ini, Language);
        TStringList keys;
        ini.ReadSection(section, &keys);
        // Index counts from 0 and the keys from 1: index 2 of "beach" looks for "beach(3)".
        const QString numbered = TemplateName + u'(' + QString::number(Index + 1) + u')';
        for (int32_t i = 0; i < keys.Count(); ++i) {
            const QString k = keys[i].trimmed();
            // Unlike DisplayName, this comparison minds letter case. For index 0 the bare and the
            // numbered key are equal, and the earlier one in the section is taken.
            const bool match = Index == 0 ? (k == TemplateName || k == numbered) : k == numbered;
            if (match)
                return ini.ReadString(section, keys[i], QString()).trimmed();
        }
    } catch (const Exception &) {
        LogSwallowedException("GetTemplateMusicTitle", CatalogueFile);
    }
    return QString();
}

QString FormatTemplateDuration(int64_t Ms)
{
    // Whole seconds are cut, not rounded: 3725999 ms is 3725 s and reads "01:02:05". Negative
    // input reads "00:00:00".
    const int64_t seconds = std::max<int64_t>(0, Ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int32_t TemplateTrackVolume(int32_t VolumeTrack, int32_t ListVolume)
{
    // The product is formed in double, so it cannot overflow an int32_t. In the default rounding
    // mode 25 × 50 / 100 = 12.5 gives 12, and 75 × 50 / 100 = 37.5 gives 38.
    return static_cast<int32_t>(std::nearbyint(double(VolumeTrack) * double(ListVolume) / 100.0));
}

QString TemplateDemoTimeText(int64_t PtsUs, int64_t DurationMs)
{
    // The two arguments have different units, hence the different divisors: 5900000 µs and 12000
    // ms are 5 and 12 seconds.
    return SecToTimeStr(std::max<int64_t>(0, PtsUs) / 1000000, false) + QStringLiteral(" / ") +
           SecToTimeStr(std::max<int64_t>(0, DurationMs) / 1000, false);
}

bool DownloadBadgeHit(int32_t Right, int32_t Bottom, int32_t Width, int32_t Height, int32_t X, int32_t Y)
{
    // Both ends count as hits, and the area is two pixels smaller than the badge each way: Right
    // 100 and Width 20 accept X from 79 to 96.
    return X >= Right - Width - 1 && X <= Right - 4 && Y >= Bottom - Height - 1 && Y <= Bottom - 4;
}

} // namespace postcard
