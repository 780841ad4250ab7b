// Picture files for TBitmap32, read and written through the picture-file library.
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/IEBitmap.h"
#include "platform/imageio/ImageEnIO.h"
#include "platform/rtl/Exceptions.h"

#include <QFileInfo>

void TBitmap32::LoadFromFile(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        throw EFOpenError(QStringLiteral("File not found: \"%1\"").arg(fileName));
    TIEBitmap bmp;
    TImageEnIO io(&bmp);
    if (!io.LoadFromFile(fileName, true) || bmp.IsEmpty())
        throw EReadError(QStringLiteral("Invalid image format: \"%1\"").arg(fileName));
    bmp.CopyToBitmap32(*this);
    ResetClipRect();
    Changed();
}

void TBitmap32::SaveToFile(const QString &fileName)
{
    TIEBitmap bmp;
    bmp.AssignBitmap32(*this);
    TImageEnIO io(&bmp);
    // Unknown extensions get a BMP, as a bitmap file has always been written here.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const bool known = ext == u"jpg" || ext == u"jpeg" || ext == u"png" || ext == u"bmp" || ext == u"tif" ||
                       ext == u"tiff" || ext == u"webp";
    io.SaveToFile(fileName, known ? ioUnknown : ioBMP);
}
