/*
 * Builds the sound browser's rows from the files under "Data/Sounds/" and answers lookups on them.
 * LoadCategories puts built-in rows first and pack rows after, and InternalCount marks the border
 * that Listing relies on later. LoadSoundCaptions fills the caption lines separately, so they can
 * be reloaded without touching the rows. After both loads, a caller takes the thumbnails of one
 * row from Listing and passes them to SortSoundThumbs, which asks the catalogue again for rows and
 * captions. The functions at the end are plain arithmetic on milliseconds and pixels and keep no
 * state.
 */
#include "src/mediapanels/SoundCatalogue.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "src/foundation/FileRoutines.h"
#include "src/media/FFmpegOptions.h"
#include "src/mediapanels/FootageCatalogue.h"
#include "src/project/layers/EditorUtils.h"
#include "src/titles/NewItemMarks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace
{

const QString kAdditions = QStringLiteral("ADDITIONS/");

// Works with or without a closing slash: "C:/App" and "C:/App/" both give "C:/App/Data/Sounds/".
QString SoundsFolder(const QString &ProgramFolder)
{
    QString folder = ProgramFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("Data/Sounds/");
}

// "key=caption" for every key with a caption (trimmed), each key prefixed.
void AppendCaptions(const TLanguageSection &Section, const QString &Prefix, QStringList &Lines)
{
    // Keys and Values run in parallel by index. A blank caption gets no line, so a later lookup
    // falls back to the key instead of showing nothing.
    for (qsizetype k = 0; k < Section.Keys.size(); ++k) {
        const QString caption = Section.Values[k].trimmed();
        if (!caption.isEmpty())
            Lines << Prefix + Section.Keys[k] + u'=' + caption;
    }
}

// Preset paths stay inside the sounds folder.
bool IsSafeSoundPath(const QString &Path)
{
    // Refuses an empty path, a drive colon, a leading slash of either kind and a ".." part. Both
    // separators are unified before the split, so "a\..\b" is caught, while "a..b" passes because
    // no whole part equals "..".
    if (Path.isEmpty() || Path.contains(u':') || Path.startsWith(u'/') || Path.startsWith(u'\\'))
        return false;
    const QStringList parts = QString(Path).replace(u'\\', u'/').split(u'/');
    return !parts.contains(QStringLiteral(".."));
}

QString WithMp3(const QString &Entry)
{
    // "door" becomes "door.mp3" and "door.wav" stays. Whatever follows the last dot counts as a
    // suffix, so "door.v2" stays as well.
    return QFileInfo(Entry).suffix().isEmpty() ? Entry + QStringLiteral(".mp3") : Entry;
}

// The values are the sounds; the keys only give access to them. Blank values fail IsSafeSoundPath
// and drop out, and backslashes become slashes so that entries compare equal to the paths Listing
// builds.
QStringList SectionSounds(TMemIniFile &Ini, const QString &Section)
{
    QStringList sounds;
    TStringList keys;
    Ini.ReadSection(Section, &keys);
    for (int32_t i = 0; i < keys.Count(); ++i) {
        if (keys.Get(i).trimmed().isEmpty())
            continue;
        const QString value = Ini.ReadString(Section, keys.Get(i), QString()).trimmed();
        if (IsSafeSoundPath(value))
            sounds << WithMp3(QString(value).replace(u'\\', u'/'));
    }
    return sounds;
}

// Keeps the closing slash, so the result can be joined directly to a name: "Base/a.mp3" gives
// "Base/", and "a.mp3" gives an empty string.
QString FolderPart(const QString &Path)
{
    const qsizetype slash = Path.lastIndexOf(u'/');
    return slash < 0 ? QString() : Path.left(slash + 1);
}

// The "=" belongs to the prefix, so "door" does not match "doorbell=...". The first matching line
// wins, which gives lines added earlier precedence over later duplicates.
QString ValueOf(const QStringList &Lines, const QString &Name)
{
    const QString prefix = Name + u'=';
    for (const QString &line : Lines)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return QString();
}

} // namespace

void TSoundCatalogue::LoadSoundCaptions(const QString &ProgramFolder, const QString &Language)
{
    const QString root = SoundsFolder(ProgramFolder);
    TLanguageNamesPass pass(Language);
    const QString names = root + QStringLiteral("SoundNames.dat");
    if (QFileInfo::exists(names)) {
        SoundCaptions.clear();
        const TLanguageSection section = pass.Read(names);
        if (!section.Keys.isEmpty()) {
            AppendCaptions(section, QString(), SoundCaptions);
        } else {
            // The second form: plain "key=caption" lines in UTF-8.
            QFile file(names);
            if (file.open(QIODevice::ReadOnly)) {
                auto decode = QStringDecoder(QStringDecoder::Utf8);
                const QString text = decode(file.readAll());
                // Splitting at the line feed leaves the carriage return of a Windows line ending
                // in place; it is removed so that it does not end up in the caption.
                for (const QString &line : text.split(u'\n'))
                    if (!line.trimmed().isEmpty())
                        SoundCaptions << QString(line).remove(u'\r');
            }
        }
    }
    // Pack captions come after the built-in ones, and their prefix keeps a pack key from colliding
    // with an equal built-in key.
    for (const QString &pack : ListPackFolders(root + kAdditions)) {
        const QString info = root + kAdditions + pack + QStringLiteral("/Info/");
        // Read for the language fallback, which carries on to the names file.
        pass.Read(info + QStringLiteral("SoundsCtgName.dat"));
        AppendCaptions(pass.Read(info + QStringLiteral("SoundNames.dat")), kAdditions, SoundCaptions);
    }
}

void TSoundCatalogue::LoadCategories(const QString &ProgramFolder, const QString &Language)
{
    const QString root = SoundsFolder(ProgramFolder);
    // One pass object serves the reads below, so the order of the files matters to its language
    // fallback.
    TLanguageNamesPass pass(Language);
    Categories.clear();
    CategoryCaptions.clear();
    Icons.clear();
    const TLanguageSection builtIn = pass.Read(root + QStringLiteral("CtgSoundNames.dat"));
    Categories = builtIn.Keys;
    AppendCaptions(builtIn, QString(), CategoryCaptions);
    // Must be taken before pack keys are appended: rows below this count are built-in, the others
    // come from packs.
    InternalCount = static_cast<int32_t>(Categories.size());

    // The skipped picture would otherwise take a place in Icons and shift the later entries by
    // one.
    for (const QString &file : QDir(root).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        if (file != QLatin1String("WavePreview.png"))
            Icons << root + file;
    const QStringList packs = ListPackFolders(root + kAdditions);
    for (const QString &pack : packs) {
        const QString info = root + kAdditions + pack + QStringLiteral("/Info/");
        const TLanguageSection section = pass.Read(info + QStringLiteral("SoundsCtgName.dat"));
        for (const QString &key : section.Keys)
            Categories << kAdditions + key;
        AppendCaptions(section, kAdditions, CategoryCaptions);
        if (QFileInfo::exists(info + QStringLiteral("Icon_ctg.png")))
            Icons << info + QStringLiteral("Icon_ctg.png");
    }

    // Gives each category a row, so a category without a preset section simply has an empty list.
    Presets.assign(static_cast<size_t>(Categories.size()), QStringList());
    const QString presets = root + QStringLiteral("SoundPresetsCtg.dat");
    if (QFileInfo::exists(presets)) {
        TMemIniFile ini(presets);
        // Built-in rows find their section by category key, whatever the order of sections in the
        // file.
        for (int32_t r = 0; r < InternalCount; ++r)
            Presets[static_cast<size_t>(r)] = SectionSounds(ini, Categories[r]);
    }
    // Pack rows are matched by position, not by name. With 5 built-in rows and a first pack of 2
    // sections, that pack fills rows 5 and 6 and the next one starts at row 7. Sections must
    // therefore follow the order of the pack's category keys.
    size_t row = static_cast<size_t>(InternalCount);
    for (const QString &pack : packs) {
        const QString file = root + kAdditions + pack + QStringLiteral("/Info/SoundPresetsCtg.dat");
        if (!QFileInfo::exists(file))
            continue;
        TMemIniFile ini(file);
        TStringList sections;
        ini.ReadSections(&sections);
        for (int32_t s = 0; s < sections.Count() && row < Presets.size(); ++s, ++row)
            Presets[row] = SectionSounds(ini, sections.Get(s));
    }
}

// An unknown key is returned unchanged, so a thumbnail has a text even without a caption file.
QString TSoundCatalogue::SoundCaption(const QString &Key) const
{
    const QString caption = ValueOf(SoundCaptions, Key);
    return caption.isEmpty() ? Key : caption;
}

QString TSoundCatalogue::CategoryCaption(const QString &Item) const
{
    const QString caption = ValueOf(CategoryCaptions, Item);
    return caption.isEmpty() ? Item : caption;
}

int32_t TSoundCatalogue::PresetRow(const QString &Top) const
{
    for (size_t r = 0; r < Presets.size(); ++r)
        if (Presets[r].contains(Top, Qt::CaseInsensitive))
            return static_cast<int32_t>(r);
    return -1;
}

std::vector<TSoundThumb> TSoundCatalogue::Listing(int32_t Row, const QString &ProgramFolder) const
{
    std::vector<TSoundThumb> thumbs;
    // Both lists are public and could differ in length, so the row is checked against each of
    // them.
    if (Row < 0 || Row >= Categories.size() || static_cast<size_t>(Row) >= Presets.size())
        return thumbs;
    const QString root = SoundsFolder(ProgramFolder);
    // A pack sound keeps its folder in the caption key and a built-in one does not:
    // "ADDITIONS/X/boom.mp3" gives "ADDITIONS/X/boom", "Base/boom.mp3" gives "boom". These forms
    // must match the keys written by LoadSoundCaptions.
    const auto addEntry = [&](const QString &Entry, bool WithFolder) {
        if (!QFileInfo(root + Entry).isFile())
            return;
        const QString name = ExtractFileNameWithoutExt(Entry);
        thumbs.push_back({Entry, WithFolder ? FolderPart(Entry) + name : name});
    };
    // This row is read from the disk for the base folder, so a sound that no preset mentions still
    // appears. Pack sounds come from their preset rows, and one listed in two rows appears twice.
    if (Categories[Row] == QLatin1String(kAllSoundsCategory)) {
        for (const QString &file : QDir(root + QStringLiteral("Base"))
                                       .entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name))
            thumbs.push_back({QStringLiteral("Base/") + file, ExtractFileNameWithoutExt(file)});
        for (size_t r = static_cast<size_t>(InternalCount); r < Presets.size(); ++r)
            for (const QString &entry : Presets[r])
                addEntry(entry, true);
        return thumbs;
    }
    for (const QString &entry : Presets[static_cast<size_t>(Row)])
        addEntry(entry, Row >= InternalCount);
    return thumbs;
}

void SortSoundThumbs(std::vector<TSoundThumb> &Thumbs, const TSoundCatalogue &Catalogue,
                     const TActionsNewSounds *NewMarks)
{
    const auto isNew = [NewMarks](const TSoundThumb &T) {
        return NewMarks && NewMarks->IsNewSoundsTopText(T.Top.toLower());
    };
    // The comparison goes to the next key only on a tie, and the stable sort keeps the listing
    // order when all three tie.
    std::stable_sort(Thumbs.begin(), Thumbs.end(), [&](const TSoundThumb &A, const TSoundThumb &B) {
        const bool newA = isNew(A);
        const bool newB = isNew(B);
        if (newA != newB)
            return newA;
        // A sound that no row lists has row -1 and so comes before those of row 0.
        const int32_t rowA = Catalogue.PresetRow(A.Top);
        const int32_t rowB = Catalogue.PresetRow(B.Top);
        if (rowA != rowB)
            return rowA < rowB;
        return CompareNaturalText(Catalogue.SoundCaption(A.Bottom), Catalogue.SoundCaption(B.Bottom), false) <
               0;
    });
}

// Drops the extension but keeps a pack's folder: "ADDITIONS/X/boom.mp3" gives "ADDITIONS/X/boom".
QString AddSoundEventValue(const QString &TopText)
{
    QString folder = FolderPart(TopText);
    if (folder == QLatin1String("base/"))
        folder.clear();
    return folder + ExtractFileNameWithoutExt(TopText);
}

int64_t SoundStepForward(int64_t Position, int64_t Length)
{
    // Near the end the step shortens: from 990 of 1000 it goes to 1000, not 1020.
    return std::min(Length, Position + kSoundStepMs);
}

int64_t SoundStepBack(int64_t Position)
{
    return std::max<int64_t>(0, Position - kSoundStepMs);
}

bool CanStepSoundBack(int64_t Position)
{
    return Position > 0;
}

bool CanStepSoundForward(int64_t Position, int64_t Maximum)
{
    // The comparison is strict, so with a Maximum of 1000 a step is offered at 969 but no longer
    // at 970.
    return Maximum - Position > kSoundStepMs;
}

QString SoundTimeText(int64_t Milliseconds)
{
    return FormatMicrosecondsTime(Milliseconds * 1000, true, true);
}

bool MediaDragStarts(const TPoint &Origin, int32_t X, int32_t Y)
{
    // From an origin of 100, a pointer at 104 is still a click and one at 105 starts the drag; one
    // axis is enough.
    return X > Origin.X + 4 || X < Origin.X - 4 || Y > Origin.Y + 4 || Y < Origin.Y - 4;
}

bool SoundDropAccepted(const TPoint &Point, int32_t MouseDx, int32_t MouseDy, const TSoundDropGeometry &G)
{
    // The press offsets widen the far limits: with TimelineHeight 300 and MouseDy 20, a Y of 320
    // is accepted and 321 is not.
    return Point.Y >= 0 && Point.Y - MouseDy <= G.TimelineHeight && Point.X >= 0 &&
           Point.X - MouseDx <= G.TimelineRight;
}

bool SoundDropOnVoiceRow(const TPoint &Point, const TSoundDropGeometry &G)
{
    // A row scrolled partly under the ruler counts only where it shows: RulerBottom 40, VoiceTop
    // 30 and VoiceHeight 50 accept Y from 40 to 80.
    return Point.Y >= std::max(G.RulerBottom, G.VoiceTop) && Point.Y <= G.VoiceTop + G.VoiceHeight;
}
