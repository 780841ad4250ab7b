/*
 * Decides from the catalogue's file date and a stored registry date whether the user's library is
 * out of date, and if so rebuilds it. The user's tracks and favourites are lifted out of the old
 * catalogue first, the other files are copied, and the merged catalogue is saved after them. The
 * date is stored last, so a failure on the way leaves the refresh due.
 */
#include "src/audio/PrepareMusicLibrary.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/win/Registry.h"
#include "src/audio/QorvMusicLibrary.h"
#include "src/foundation/SettingsKey.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace
{

const QString DateValue = QStringLiteral("LastUpdateTrackBase");
const QString Catalogue = QStringLiteral("Tracks.dat");

// Every file of the installed tree but the catalogue, each replacing its namesake in one step; the
// user's own files stay. False at the first file that cannot be copied.
bool CopyFilesBesideCatalogue(const QString &Src, const QString &Dst)
{
    QDirIterator It(Src, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString From = It.next();
        const QString Relative = QDir(Src).relativeFilePath(From);
        // The path is relative to the root, so a file of the same name in a subfolder is still
        // copied.
        if (Relative == Catalogue)
            continue;
        const QString To = Dst + Relative;
        if (!QDir().mkpath(QFileInfo(To).absolutePath()))
            return false;
        const QString Part = To + QStringLiteral(".part");
        // QFile::copy refuses to overwrite, so a part file left by an interrupted run has to go
        // first.
        QFile::remove(Part);
        if (!QFile::copy(From, Part))
            return false;
        if (std::rename(QFile::encodeName(Part).constData(), QFile::encodeName(To).constData()) != 0) {
            QFile::remove(Part);
            return false;
        }
    }
    return true;
}

// Copies by value, because the pointers a search returns die with the library that owns the
// tracks.
std::vector<TLibraryTrack> Copies(const TDynArrayOfLibraryTracks &Tracks)
{
    std::vector<TLibraryTrack> R;
    for (const TLibraryTrack *T : Tracks)
        R.push_back(*T);
    return R;
}

// The pointers stay good while the vector is neither resized nor destroyed.
TDynArrayOfLibraryTracks Pointers(std::vector<TLibraryTrack> &Tracks)
{
    TDynArrayOfLibraryTracks R;
    for (TLibraryTrack &T : Tracks)
        R.push_back(&T);
    return R;
}

} // namespace

bool PrepareMusicLibrary(const TFormMusicLibraryParams &Params)
{
    const QString Src = IncludeTrailingPathDelimiter(Params.SrcPath);
    const QString Dst = IncludeTrailingPathDelimiter(Params.DstAppDataPath);
    TDateTime SrcDate = 0;
    const bool HasSource = FileAge(Src + Catalogue, SrcDate);
    bool Needed = !QFileInfo(Dst + Catalogue).isFile();
    TRegistry Reg;
    const bool KeyOpen = OpenSettingsKey(&Reg);
    if (!Needed)
        Needed = !KeyOpen || !Reg.ValueExists(DateValue) || SrcDate > Reg.ReadDate(DateValue);
    if (!Needed)
        return true;
    // Without an installed catalogue there is nothing to refresh from: the user's stays.
    if (!HasSource)
        return false;

    const QString Language = Params.Language.isEmpty() ? QStringLiteral("russian") : Params.Language;
    std::vector<TLibraryTrack> Favorites, UserTracks;
    {
        TQorvMusicLibrary Old;
        Old.LoadFromFolder(Dst, Language, false);
        Favorites = Copies(Old.SearchFavoritesTracks());
        UserTracks = Copies(Old.SearchUserTracks());
    }
    if (!QDir().mkpath(Dst) || !CopyFilesBesideCatalogue(Src, Dst))
        return false;
    TQorvMusicLibrary New;
    New.LoadFromFolder(Src, Language, false);
    // User tracks go in before the favourites: SetUserTracks does not carry the favourite mark
    // over, and SetFavoritesTracks can mark just what is already in the list.
    New.SetUserTracks(Pointers(UserTracks));
    New.SetFavoritesTracks(Pointers(Favorites));
    if (!New.SaveToFolder(Dst))
        return false;
    if (KeyOpen)
        Reg.WriteDate(DateValue, SrcDate);
    return true;
}
