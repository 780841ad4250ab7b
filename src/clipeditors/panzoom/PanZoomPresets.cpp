/*
 * Names, writes, reads and lists the numbered preset files of a folder. PanZoomPresetFileName
 * builds the path that the search for a free number, the preset listing and the icon list all
 * probe, so the naming scheme lives in one place. Saving divides pixel edges by the view size and
 * loading multiplies the fractions by the size of the view that asks, so a preset can move between
 * views of different sizes. The functions keep no state and look at the disk anew on each call.
 * Exceptions caught while saving or reading names are logged and end in a plain result.
 */
#include "src/clipeditors/panzoom/PanZoomPresets.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "src/project/VideoItem.h"
#include "src/project/storage/ProjectFile.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QString RootName = QStringLiteral("PanZoomPreset");

} // namespace

QString PanZoomPresetsRoot(const QString &ProgramFolder)
{
    return ProgramFolder + QStringLiteral("Resources/PanZoomPresets/");
}

QString PanZoomPresetNamesFile(const QString &ProgramFolder)
{
    return PanZoomPresetsRoot(ProgramFolder) + QStringLiteral("MotionNamePresets.dat");
}

QString PanZoomPresetFileName(const QString &Folder, int32_t N, const QString &Ext)
{
    return Folder + QStringLiteral("Preset") + QString::number(N) + Ext;
}

QString PanZoomPresetRelativeName(const QString &FullPath, const QString &ProgramFolder)
{
    QString name = FullPath;
    // The match is case-sensitive, so a path whose folder is spelled in another case keeps its
    // full form.
    if (!ProgramFolder.isEmpty())
        name.remove(ProgramFolder, Qt::CaseSensitive);
    return name;
}

bool PanZoomPresetKeepsProportions(const QString &FileName)
{
    // Only the direct parent folder and the name without its last extension count, so
    // "Horz/Preset3.png" answers the same as "Horz/Preset3.dat", and "Preset30" does not match.
    const QFileInfo fi(FileName);
    const QString base = fi.completeBaseName();
    return fi.dir().dirName() == QStringLiteral("Horz") &&
           (base == QStringLiteral("Preset3") || base == QStringLiteral("Preset4"));
}

bool SavePanZoomPreset(const QString &FileName, const TFloatRect &Start, TPoint StartSize,
                       const TFloatRect &End, TPoint EndSize)
{
    // Checked before the file is touched, since the sizes are divisors below.
    if (StartSize.X <= 0 || StartSize.Y <= 0 || EndSize.X <= 0 || EndSize.Y <= 0)
        return false;
    try {
        TProjectFile file;
        file.SetFileName(FileName);
        file.OpenFile(false);
        if (file.FileState() != pfsOpen)
            return false;
        TElementDocXML *root = file.AddElementXML(RootName, nullptr);
        // Quotients in single precision, as the view's pixels are.
        const auto write = [&](const QString &Key, float Edge, int32_t Size) {
            file.WriteDouble(root, Key, double(Edge / float(Size)));
        };
        // Each rectangle is divided by its own view's size, horizontal edges by the width and
        // vertical ones by the height: a Left of 160 in a view 640 wide is written as 0.25.
        write(QStringLiteral("R1L"), Start.Left, StartSize.X);
        write(QStringLiteral("R1T"), Start.Top, StartSize.Y);
        write(QStringLiteral("R1R"), Start.Right, StartSize.X);
        write(QStringLiteral("R1B"), Start.Bottom, StartSize.Y);
        write(QStringLiteral("R2L"), End.Left, EndSize.X);
        write(QStringLiteral("R2T"), End.Top, EndSize.Y);
        write(QStringLiteral("R2R"), End.Right, EndSize.X);
        write(QStringLiteral("R2B"), End.Bottom, EndSize.Y);
        file.FlushXML();
        return true;
    } catch (const std::exception &) {
        LogSwallowedException("SavePanZoomPreset", FileName);
        return false;
    }
}

bool LoadPanZoomPreset(const QString &FileName, TPoint ViewSize, bool KeepProportions,
                       TPanZoomPresetRects &Rects)
{
    if (ViewSize.X <= 0 || ViewSize.Y <= 0)
        return false;
    // An unturned clip reads the rectangles as the view shows them.
    TVideoItem plain;
    TPanZoomInfo info;
    plain.LoadMotionPreset(info, FileName, ViewSize, KeepProportions);
    // Success is read from Apply, and Rects is not written before this test has passed.
    if (!info.Apply)
        return false;
    // The reverse of the division in SavePanZoomPreset: 0.25 in a view 1280 wide becomes 320.
    const auto toView = [&](const TFloatRect &R) {
        return TFloatRect{R.Left * float(ViewSize.X), R.Top * float(ViewSize.Y), R.Right * float(ViewSize.X),
                          R.Bottom * float(ViewSize.Y)};
    };
    Rects.Start = toView(info.RectBgn);
    Rects.End = toView(info.RectEnd);
    Rects.TpMotion = info.TpMotion;
    return true;
}

// Gaps are filled first: with presets 1, 2 and 4 present the result is 3. Only the ".dat" file
// counts, and nothing is reserved, so a second call before the file is saved gives the same
// number.
int32_t NextFreePanZoomPresetNumber(const QString &Folder)
{
    int32_t n = 1;
    while (FileExists(PanZoomPresetFileName(Folder, n, QStringLiteral(".dat"))))
        ++n;
    return n;
}

std::vector<TPanZoomPresetEntry> ListPanZoomPresets(const QString &Folder)
{
    std::vector<TPanZoomPresetEntry> list;
    for (int32_t n = 1; n <= 999; ++n) {
        const QString picture = PanZoomPresetFileName(Folder, n, QStringLiteral(".png"));
        // The thumbnail decides where the list ends. With pictures 1, 2 and 4 and presets 1 and 4,
        // only 1 is listed: 2 has no preset, and the missing picture 3 stops the loop before 4. A
        // newly saved preset therefore needs its picture to show up.
        if (!FileExists(picture))
            break;
        const QString preset = PanZoomPresetFileName(Folder, n, QStringLiteral(".dat"));
        if (FileExists(preset))
            list.push_back({n, picture, preset});
    }
    return list;
}

// Unlike the preset listing, a gap does not end the loop. A place in the result is thus not the
// preset's number: without icon 2, icon 3 stands at index 1.
QStringList PanZoomPresetIcons(const QString &Folder)
{
    QStringList icons;
    for (int32_t n = 1; n <= 8; ++n) {
        const QString icon = PanZoomPresetFileName(Folder, n, QStringLiteral(".spng"));
        if (FileExists(icon))
            icons.append(icon);
    }
    return icons;
}

QStringList PanZoomPresetNames(const QString &NamesFile, const QString &Language, bool SkipFirst,
                               const QString &LineBreak)
{
    QStringList names;
    if (!FileExists(NamesFile))
        return names;
    try {
        TIniFile ini(NamesFile);
        TStringList keys;
        QString section = Language.toLower();
        ini.ReadSection(section, &keys);
        // The fallback also changes section, because the values are read from it further down.
        if (keys.Count() == 0) {
            section = QStringLiteral("english");
            ini.ReadSection(section, &keys);
        }
        for (int32_t i = SkipFirst ? 1 : 0; i < keys.Count(); ++i) {
            const QString key = keys.Strings(i).trimmed();
            // Only an empty key is skipped. A key with an empty value still adds an empty name, so
            // later names keep their place.
            if (key.isEmpty())
                continue;
            // The key is passed as it was read, not trimmed. The value is trimmed before the
            // replacement, so a LineBreak put in at either end survives.
            names.append(ini.ReadString(section, keys.Strings(i), QString())
                             .trimmed()
                             .replace(QStringLiteral("||"), LineBreak));
        }
    } catch (const std::exception &) {
        // Names gathered before the exception are still returned.
        LogSwallowedException("PanZoomPresetNames", NamesFile);
    }
    return names;
}
