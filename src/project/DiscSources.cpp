/*
 * Recognises disc sources by their prefix, in any case, and replaces the drive part when the disc
 * is found on another drive.
 */
#include "src/project/DiscSources.h"

#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServices.h"

namespace
{

const QLatin1String Prefix("opendvd:");

} // namespace

bool IsDiscSource(const QString &FileName)
{
    return FileName.startsWith(Prefix, Qt::CaseInsensitive);
}

QString RepointDvdSource(const QString &Source, const QString &Drive)
{
    if (Drive.isEmpty() || !IsDiscSource(Source))
        return Source;
    // The drive part ends at the first bar or at the end of the text; whatever follows is kept, so
    // "opendvd:D:|1" on drive E: becomes "opendvd:E:|1".
    qsizetype End = Source.indexOf(QLatin1Char('|'), Prefix.size());
    if (End < 0)
        End = Source.size();
    if (Source.mid(Prefix.size(), End - Prefix.size()).compare(Drive, Qt::CaseInsensitive) == 0)
        return Source;
    return Source.left(Prefix.size()) + Drive + Source.mid(End);
}

int32_t FindItemDisc(TVideoItemFile &Item)
{
    const auto &Find = VideoItemServices().FindDvdDrive;
    if (!Find)
        return -1;
    QString Drive;
    const int32_t Found =
        Item.DVDFolder.isEmpty() ? Find(0, Item.DVDDisc, Drive) : Find(1, Item.DVDFolder, Drive);
    // Only a search by label rewrites the source; a folder source keeps its path.
    if (Found >= 0 && Item.DVDFolder.isEmpty())
        Item.VideoFile = RepointDvdSource(Item.VideoFile, Drive);
    return Found;
}
