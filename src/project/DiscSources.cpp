#include "src/project/DiscSources.h"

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
    qsizetype End = Source.indexOf(QLatin1Char('|'), Prefix.size());
    if (End < 0)
        End = Source.size();
    if (Source.mid(Prefix.size(), End - Prefix.size()).compare(Drive, Qt::CaseInsensitive) == 0)
        return Source;
    return Source.left(Prefix.size()) + Drive + Source.mid(End);
}
