#include "src/postcard/TemplatePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>
#include <vector>
#include <zlib.h>

namespace postcard
{

namespace
{

constexpr qsizetype kChunk = 256 * 1024;

void ReadExactly(QIODevice &In, char *Data, qint64 Size)
{
    if (Size > 0 && In.read(Data, Size) != Size)
        throw EReadError(QStringLiteral("Stream read error"));
}

int32_t ReadInt32(QIODevice &In)
{
    char raw[4];
    ReadExactly(In, raw, 4);
    return qFromLittleEndian<int32_t>(raw);
}

int64_t ReadInt64(QIODevice &In)
{
    char raw[8];
    ReadExactly(In, raw, 8);
    return qFromLittleEndian<int64_t>(raw);
}

// A data size this entry can have: above 0 and within what the package still holds.
void CheckDataSize(QIODevice &In, int64_t Size)
{
    if (Size <= 0)
        throw ETemplatePackageError(QStringLiteral("Package entry of %1 bytes").arg(Size));
    if (Size > In.size() - In.pos())
        throw EReadError(QStringLiteral("Stream read error"));
}

// Removes what stands at Path (a link is removed, not followed) and opens a new file there.
void CreateNew(QFile &Out)
{
    const QFileInfo info(Out.fileName());
    if (info.isSymLink() || info.isFile())
        QFile::remove(Out.fileName());
    if (!Out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(Out.fileName(), Out.errorString()));
}

void WriteAll(QFile &Out, const char *Data, qint64 Size)
{
    if (Out.write(Data, Size) != Size)
        throw EWriteError(QStringLiteral("Cannot write \"%1\". %2").arg(Out.fileName(), Out.errorString()));
}

// Inflates Size bytes of In as one zlib stream into Target.
void InflateEntry(QIODevice &In, int64_t Size, const QString &Target, int64_t MaxBytes)
{
    QFile out(Target);
    CreateNew(out);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw EZDecompressionError(QStringLiteral("zlib cannot start"));
    std::vector<char> input(kChunk);
    std::vector<char> output(kChunk);
    int64_t left = Size;
    int64_t written = 0;
    try {
        bool ended = false;
        while (!ended) {
            if (z.avail_in == 0) {
                if (left == 0)
                    throw EZDecompressionError(QStringLiteral("The compressed data ends early"));
                const qint64 take = std::min<int64_t>(left, kChunk);
                ReadExactly(In, input.data(), take);
                left -= take;
                z.next_in = reinterpret_cast<Bytef *>(input.data());
                z.avail_in = static_cast<uInt>(take);
            }
            z.next_out = reinterpret_cast<Bytef *>(output.data());
            z.avail_out = static_cast<uInt>(output.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                throw EZDecompressionError(QStringLiteral("Invalid compressed data (%1)").arg(rc));
            const int64_t produced = static_cast<int64_t>(output.size() - z.avail_out);
            written += produced;
            if (written > MaxBytes)
                throw ETemplatePackageError(
                    QStringLiteral("Package entry larger than %1 bytes").arg(MaxBytes));
            WriteAll(out, output.data(), produced);
            ended = rc == Z_STREAM_END;
        }
        inflateEnd(&z);
        // Bytes after the stream's end belong to this entry and are passed over.
        if (left > 0 && !In.seek(In.pos() + left))
            throw EReadError(QStringLiteral("Stream read error"));
        out.close();
    } catch (...) {
        inflateEnd(&z);
        out.close();
        QFile::remove(Target);
        throw;
    }
}

void CopyEntryFile(const QString &Source, const QString &Target)
{
    if (QFileInfo(Source).absoluteFilePath() == QFileInfo(Target).absoluteFilePath())
        return; // copying a file onto itself leaves it as it is
    QFile in(Source);
    const bool hasSource = QFileInfo(Source).isFile() && in.open(QIODevice::ReadOnly);
    QFile out(Target);
    CreateNew(out);
    try {
        std::vector<char> buffer(kChunk);
        while (hasSource) {
            const qint64 got = in.read(buffer.data(), kChunk);
            if (got < 0)
                throw EReadError(QStringLiteral("Cannot read \"%1\"").arg(Source));
            if (got == 0)
                break;
            WriteAll(out, buffer.data(), got);
        }
        out.close();
    } catch (...) {
        out.close();
        QFile::remove(Target);
        throw;
    }
}

// The checked target of an entry below Root (which ends with "/"), with its folders made; raises when
// the name is unsafe or a folder leads out through a link.
QString PrepareTarget(const QString &Root, const QString &CanonicalRoot, const QString &Name)
{
    const QString relative = TemplateEntryPath(Name);
    if (relative.isEmpty())
        throw ETemplatePackageError(QStringLiteral("Package entry name \"%1\" leaves the folder").arg(Name));
    const qsizetype slash = relative.lastIndexOf(u'/');
    if (slash >= 0) {
        const QString folder = Root + relative.left(slash);
        if (!QDir().mkpath(folder))
            throw EInOutError(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (!real.startsWith(CanonicalRoot + u'/'))
            throw ETemplatePackageError(
                QStringLiteral("Package entry name \"%1\" leaves the folder").arg(Name));
    }
    return Root + relative;
}

} // namespace

void ReadPackageEntryName(QIODevice &Package, QString &Name)
{
    if (Package.size() - Package.pos() < 2)
        return;
    const int32_t length = ReadInt32(Package);
    if (length < 0 || length > kMaxTemplateEntryNameLength)
        throw ETemplatePackageError(QStringLiteral("Package entry name of %1 characters").arg(length));
    QByteArray raw(qsizetype(length) * 2, Qt::Uninitialized);
    ReadExactly(Package, raw.data(), raw.size());
    Name.resize(length);
    for (int32_t i = 0; i < length; ++i)
        Name[i] = QChar(qFromLittleEndian<char16_t>(raw.constData() + 2 * i));
}

int32_t TemplatePackageEntryCount(const QString &Package)
{
    QFile in(Package);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    if (in.read(kTemplatePackageSignatureSize) != QByteArray(kTemplatePackageSignature))
        return 0;
    char raw[4];
    if (in.read(raw, 4) != 4)
        return 0;
    return qFromLittleEndian<int32_t>(raw);
}

QString TemplateEntryPath(const QString &Name)
{
    QString path = Name;
    path.replace(u'\\', u'/');
    if (path.isEmpty() || path.startsWith(u'/'))
        return QString();
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") ||
            part.contains(u':') || part.contains(QChar(0)))
            return QString();
    }
    return path;
}

void UnpackTemplatePackage(const QString &Package, const QString &DstFolder, int64_t MaxEntryBytes)
{
    QFile in(Package);
    if (!in.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(Package, in.errorString()));
    QByteArray signature(kTemplatePackageSignatureSize, Qt::Uninitialized);
    ReadExactly(in, signature.data(), signature.size());
    if (signature != QByteArray(kTemplatePackageSignature))
        return;
    if (in.size() - in.pos() < 4)
        return; // a package that ends after its signature holds nothing
    const int32_t count = ReadInt32(in);
    if (count <= 0)
        return;

    QString root = QDir::fromNativeSeparators(DstFolder);
    if (!root.endsWith(u'/'))
        root += u'/';
    if (!QDir().mkpath(root))
        throw EInOutError(QStringLiteral("Cannot create folder \"%1\"").arg(root));
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();

    QStringList names;
    QString name;
    const QString separator = QStringLiteral("^^^");
    const QString copyMark = QStringLiteral("===");
    for (int32_t entry = 0; entry < count; ++entry) {
        ReadPackageEntryName(in, name);
        name.replace(separator, QStringLiteral("\\"));
        names.append(name);
        const qsizetype mark = name.indexOf(copyMark);
        if (mark >= 0) {
            const QString target = PrepareTarget(root, canonicalRoot, name.left(mark));
            bool ok = false;
            int32_t index = name.mid(mark + copyMark.size()).toInt(&ok);
            if (!ok)
                index = -1;
            if (index >= 0 && index < names.size()) {
                const QString source = TemplateEntryPath(names[index]);
                CopyEntryFile(source.isEmpty() ? QString() : root + source, target);
            }
            const int64_t size = ReadInt64(in);
            CheckDataSize(in, size);
            if (!in.seek(in.pos() + size))
                throw EReadError(QStringLiteral("Stream read error"));
        } else {
            const QString target = PrepareTarget(root, canonicalRoot, name);
            const int64_t size = ReadInt64(in);
            CheckDataSize(in, size);
            InflateEntry(in, size, target, MaxEntryBytes);
        }
    }
}

} // namespace postcard
