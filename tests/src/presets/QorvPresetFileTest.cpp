// The preset container: byte layout, round trip, damaged files and the typed readers.
#include "common/TestSupport.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "src/presets/QorvPresetFile.h"
#include "src/project/storage/SimploXML.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qorv;

namespace
{

QByteArray ReadAll(const QString &FileName)
{
    QFile f(FileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void. On failure it leaves only this function, and the
// calling test runs on.
void WriteAll(const QString &FileName, const QByteArray &Bytes)
{
    QFile f(FileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Bytes);
}

// size() counts UTF-16 units of two bytes each; neither a byte order mark nor a terminator is
// added.
QByteArray Utf16(const QString &Text)
{
    return QByteArray(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
}

template <class T> QByteArray LittleEndian(T Value)
{
    const T le = qToLittleEndian(Value);
    return QByteArray(reinterpret_cast<const char *>(&le), sizeof(le));
}

QString CatchMessage(TPresetFile &File, TStream *Stream)
{
    try {
        File.AttachStream(Stream, true);
    } catch (const EReadError &E) {
        return E.Message();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(QorvPresetFile, EmptyCatalogueIsTheCountTheTextAndAZeroPointer)
{
    testsupport::TempDir dir;
    const QString name = dir.file(QStringLiteral("Presets.dat"));
    {
        TPresetFile file;
        file.SetFileName(name);
        file.OpenFile(false, 0, false);
        file.AddElementXML(QStringLiteral("Presets"), nullptr);
        file.FlushXML();
        file.CloseFile();
    }
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Presets></Presets>");
    ASSERT_EQ(text.size(), 60);
    // The file is a 32-bit count of UTF-16 units, the text, and a 64-bit offset of that count: 4 +
    // 60 x 2 + 8 = 132 bytes. The offset is 0 because the count stands at the very start.
    const QByteArray expected = LittleEndian<int32_t>(60) + Utf16(text) + QByteArray(8, '\0');
    const QByteArray bytes = ReadAll(name);
    EXPECT_EQ(bytes.size(), 132);
    EXPECT_EQ(bytes, expected);
}

TEST(QorvPresetFile, WrittenTreeReadsBack)
{
    testsupport::TempDir dir;
    const QString name = dir.file(QStringLiteral("Presets.dat"));
    {
        TPresetFile file;
        file.SetFileName(name);
        file.OpenFile(false, 0, false);
        TElementDocXML *root = file.AddElementXML(QStringLiteral("Presets"), nullptr);
        TElementDocXML *group = file.AddElementXML(QStringLiteral("Group0"), root);
        file.WriteString(group, QStringLiteral("Name"), QStringLiteral("a<b>c"));
        // 2^40 does not fit in 32 bits, so this also checks that the full 64-bit value is stored
        // and read.
        file.WriteInteger(group, QStringLiteral("Big"), int64_t(1) << 40);
        file.WriteBoolean(group, QStringLiteral("On"), true);
        file.FlushXML();
    }
    // The value is escaped only by the document's text form, once.
    EXPECT_TRUE(ReadAll(name).contains(Utf16(QStringLiteral("<Name>a&lt;b&gt;c</Name>"))));

    TPresetFile file;
    file.SetFileName(name);
    file.OpenFile(true, 0, false);
    EXPECT_EQ(file.FileState(), Qorv::pfsOpen);
    TElementDocXML *group = file.GetElementXML(QStringLiteral("Group0"), nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(file.ReadString(group, QStringLiteral("name"), QString()), QStringLiteral("a<b>c"));
    EXPECT_EQ(file.ReadInteger(group, QStringLiteral("Big"), 0), int64_t(1) << 40);
    EXPECT_TRUE(file.ReadBoolean(group, QStringLiteral("On"), false));
    // Loading must not add the tree a second time, so the group occurs exactly once.
    EXPECT_EQ(file.SimploXML()->AsString(true).count(QStringLiteral("<Group0>")), 1);
}

TEST(QorvPresetFile, DamagedFilesReadEmptyAndRaiseWhenAttached)
{
    const QString header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<P></P>");
    const QByteArray good =
        LittleEndian<int32_t>(int32_t(header.size())) + Utf16(header) + LittleEndian<int64_t>(0);
    // The count claims 2^31 - 1 characters where only 188 bytes of text follow; reading by it
    // would ask for almost 4 GB.
    const QByteArray hugeCount =
        LittleEndian<int32_t>(0x7FFFFFFF) + QByteArray(188, 'x') + LittleEndian<int64_t>(0);
    ASSERT_EQ(hugeCount.size(), 200);
    // The count and the offset are valid here and only the text is wrong, so the message can quote
    // it as (abcd). In the other cases the brackets stay empty.
    const QByteArray foreign =
        LittleEndian<int32_t>(4) + Utf16(QStringLiteral("abcd")) + LittleEndian<int64_t>(0);
    // Cutting 20 bytes removes the offset and six characters, so the last eight bytes left are
    // text that reads as an offset far past the end. In the last case the offset 0 is in range,
    // but only one byte stands before the offset, too few for a 32-bit count.
    const struct {
        const char *Name;
        QByteArray Bytes;
        QString Message;
    } cases[] = {
        {"empty file", QByteArray(), QStringLiteral("Invalid file header ()")},
        {"cut inside the text", good.left(good.size() - 20), QStringLiteral("Invalid file header ()")},
        {"foreign text", foreign, QStringLiteral("Invalid file header (abcd)")},
        {"pointer past the end", Utf16(header) + LittleEndian<int64_t>(1000),
         QStringLiteral("Invalid file header ()")},
        {"negative pointer", Utf16(header) + LittleEndian<int64_t>(-4),
         QStringLiteral("Invalid file header ()")},
        {"count of 2^31-1 in 200 bytes", hugeCount, QStringLiteral("Invalid file header ()")},
        {"nothing at the pointer", QByteArray(1, 'x') + LittleEndian<int64_t>(0),
         QStringLiteral("Invalid file header ()")},
    };
    testsupport::TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = dir.file(QStringLiteral("bad.dat"));
        WriteAll(name, c.Bytes);
        TPresetFile file;
        file.SetFileName(name);
        // OpenFile keeps the damage to itself: no exception, state closed, no root, and ReadString
        // returns its default. AttachStream below raises EReadError for the same bytes.
        file.OpenFile(true, 0, false);
        EXPECT_EQ(file.FileState(), Qorv::pfsClosed);
        EXPECT_EQ(file.GetRoot(), nullptr);
        EXPECT_EQ(file.ReadString(nullptr, QStringLiteral("Name"), QStringLiteral("d")), QStringLiteral("d"));

        TMemoryStream stream;
        if (!c.Bytes.isEmpty())
            stream.WriteBuffer(c.Bytes.constData(), c.Bytes.size());
        EXPECT_EQ(CatchMessage(file, &stream), c.Message);
        EXPECT_EQ(file.FileState(), Qorv::pfsClosed);
    }
}

TEST(QorvPresetFile, MissingFileUnflushedFileAndClosedFlush)
{
    testsupport::TempDir dir;
    TPresetFile file;
    file.SetFileName(dir.file(QStringLiteral("none.dat")));
    // A missing file opens for reading without an exception and leaves the object closed and
    // empty, ready to take another name below.
    file.OpenFile(true, 0, false);
    EXPECT_EQ(file.FileState(), Qorv::pfsClosed);
    EXPECT_EQ(file.GetRoot(), nullptr);
    EXPECT_EQ(file.ReadInteger(nullptr, QStringLiteral("X"), 7), 7);

    // Opened for writing and closed without a flush: an empty file, which reads as empty.
    const QString name = dir.file(QStringLiteral("unflushed.dat"));
    file.SetFileName(name);
    file.OpenFile(false, 0, false);
    file.AddElementXML(QStringLiteral("Presets"), nullptr);
    file.CloseFile();
    // The file is closed by now, so this flush must leave it at 0 bytes and raise nothing.
    file.FlushXML();
    EXPECT_EQ(ReadAll(name).size(), 0);

    TPresetFile reader;
    reader.SetFileName(name);
    reader.OpenFile(true, 0, false);
    EXPECT_EQ(reader.GetRoot(), nullptr);
}

TEST(QorvPresetFile, StreamWithTrailerAndSecondDirectory)
{
    TMemoryStream stream;
    TPresetFile file;
    file.AttachStream(&stream, false);
    TElementDocXML *root = file.AddElementXML(QStringLiteral("Presets"), nullptr);
    file.WriteString(root, QStringLiteral("Name"), QStringLiteral("first"));
    file.FlushXML();
    // Adding with a null parent after a flush starts a new tree, and the second flush writes a
    // further directory with its own offset. A reader goes by the offset at the end, so it finds
    // the second name and not the first.
    root = file.AddElementXML(QStringLiteral("Presets"), nullptr);
    file.WriteString(root, QStringLiteral("Name"), QStringLiteral("second"));
    file.FlushXML();
    const char trailer[5] = {1, 2, 3, 4, 5};
    stream.WriteBuffer(trailer, sizeof(trailer));

    TPresetFile reader;
    // 5 is the length of the trailer, so the offset is looked for in the 8 bytes before it. The
    // object reports closed afterwards, yet the tree stays readable.
    reader.AttachStream(&stream, true, 5, true);
    EXPECT_EQ(reader.FileState(), Qorv::pfsClosed);
    EXPECT_EQ(reader.ReadString(nullptr, QStringLiteral("Name"), QString()), QStringLiteral("second"));
}

TEST(QorvPresetFile, ReadersTakeTheFirstAndIgnoreCase)
{
    TPresetFile file;
    TElementDocXML *root = file.AddElementXML(QStringLiteral("Preset"), nullptr);
    file.WriteString(root, QStringLiteral("NAME"), QStringLiteral("upper"));
    file.WriteString(root, QStringLiteral("Name"), QStringLiteral("second"));
    EXPECT_EQ(file.ReadString(nullptr, QStringLiteral("Name"), QString()), QStringLiteral("upper"));
    // Unlike ReadString, GetElementXML minds the case: it passes over NAME and finds the second
    // element, and a search for name finds nothing.
    EXPECT_EQ(file.GetElementXML(QStringLiteral("Name"), nullptr)->Text(), QStringLiteral("second"));
    EXPECT_EQ(file.GetElementXML(QStringLiteral("name"), nullptr), nullptr);
    EXPECT_EQ(file.GetElementXML(QString(), nullptr), nullptr);

    const struct {
        const char *Text;
        bool Default;
        // -1, 1 and TRUE read as true, 0 and false as false. Each of these rows has the opposite
        // default, so the result must come from the text. The word yes is not recognised and gives
        // back the default either way.
        bool Expected;
    } booleans[] = {{"-1", false, true},    {"1", false, true},  {"TRUE", false, true}, {"0", true, false},
                    {"false", true, false}, {"yes", true, true}, {"yes", false, false}};
    for (const auto &b : booleans) {
        SCOPED_TRACE(b.Text);
        // Each row gets a new B, because reading takes the first V of an element and would
        // otherwise keep seeing the -1 of the first row.
        TElementDocXML *e = file.AddElementXML(QStringLiteral("B"), root);
        file.WriteString(e, QStringLiteral("V"), QString::fromLatin1(b.Text));
        EXPECT_EQ(file.ReadBoolean(e, QStringLiteral("V"), b.Default), b.Expected);
    }
    file.WriteBoolean(root, QStringLiteral("Flag"), true);
    // True is stored as -1, though reading also takes 1 and TRUE.
    EXPECT_EQ(file.ReadString(root, QStringLiteral("Flag"), QString()), QStringLiteral("-1"));
    file.WriteString(root, QStringLiteral("Number"), QStringLiteral("12.5"));
    // 12.5 is not an integer, so the default comes back; the value is not cut to 12.
    EXPECT_EQ(file.ReadInteger(root, QStringLiteral("Number"), 3), 3);
}
