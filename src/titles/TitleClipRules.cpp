/*
 * Works out template paths and the first frame height from the arguments alone, apart from one
 * check for a file on disk.
 */
#include "src/titles/TitleClipRules.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QFileInfo>

QString QueuedTitleTemplate(const QString &Name, const std::function<QString(const QString &)> &ByName)
{
    const QString packed = Name + QStringLiteral(".brtz");
    if (!Name.isEmpty() && QFileInfo(packed).isFile())
        return packed;
    return ByName ? ByName(ExtractFileName(Name)) : QString();
}

QString TitleTemplateOf(const QString &TitleFile)
{
    const QString ext = ExtractFileExt(TitleFile);
    if (ext.isEmpty())
        return TitleFile;
    QString result = TitleFile;
    result.replace(ext, QStringLiteral(".brtz"));
    return result;
}

// Ratio wins over Picture when both are usable. A 16 : 9 ratio gives 720 / 16 * 9 = 405, which is
// raised to 406.
int32_t FirstTitleFrameHeight(TPoint Picture, TPoint Ratio)
{
    int64_t height = 0;
    if (Ratio.X > 0 && Ratio.Y > 0)
        height = Round(720.0 / Ratio.X * Ratio.Y);
    else if (Picture.X > 0 && Picture.Y > 0)
        height = Round(720.0 / (double(Picture.X) / double(Picture.Y)));
    if (height % 2 != 0)
        ++height;
    return int32_t(height);
}
