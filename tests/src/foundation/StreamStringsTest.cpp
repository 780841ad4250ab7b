#include "src/foundation/StreamStrings.h"
#include "common/TestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

using testsupport::ReadFileBytes;

using testsupport::WriteFileBytes;

// Hands out numbered names in a test folder, as the temporary-file manager does.
struct TempNames {
    explicit TempNames(const testsupport::TempDir &dir) : Dir(dir) {}
    QString operator()(const QString &ext)
    {
        ++Counter;
        Given << Dir.file(QString::number(Counter) + ext);
        return Given.last();
    }
    const testsupport::TempDir &Dir;
    int Counter = 0;
    QStringList Given;
};

TEST(StreamStrings, StringLayoutAndRoundTrip)
{
    TBytesStream s;
    WriteUnicodeStr(&s, QString());
    WriteUnicodeStr(&s, QStringLiteral("Ab"));
    // One character outside the BMP is two code units.
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    WriteUnicodeStr(&s, clef);
    EXPECT_EQ(s.Bytes(), QByteArray("\0\0\0\0"
                                    "\2\0\0\0A\0b\0"
                                    "\2\0\0\0\x34\xD8\x1E\xDD",
                                    20));

    s.SetPosition(0);
    QString a = QStringLiteral("old"), b, c;
    ReadUnicodeStr(&s, a);
    ReadUnicodeStr(&s, b);
    ReadUnicodeStr(&s, c);
    EXPECT_EQ(a, QString());
    EXPECT_EQ(b, QStringLiteral("Ab"));
    EXPECT_EQ(c, clef);
    EXPECT_EQ(s.Position(), s.Size());
}

TEST(StreamStrings, EndOfStreamAndDamagedStrings)
{
    // One byte left: nothing read, nothing moved, the target keeps its value.
    TBytesStream oneByte(QByteArray("\x07", 1));
    QString text = QStringLiteral("kept");
    ReadUnicodeStr(&oneByte, text);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_EQ(oneByte.Position(), 0);

    // A negative count reads as the empty text.
    TBytesStream negative(QByteArray("\xFF\xFF\xFF\xFFxx", 6));
    ReadUnicodeStr(&negative, text);
    EXPECT_TRUE(text.isEmpty());

    // Counts that run past the end are refused and consume nothing.
    const QByteArray damaged[] = {QByteArray("\x05\0\0\0A\0B\0", 8), QByteArray("\x05\0", 2),
                                  QByteArray("\xFF\xFF\xFF\x7F", 4)};
    for (const QByteArray &bytes : damaged) {
        TBytesStream s(bytes);
        text = QStringLiteral("kept");
        EXPECT_THROW(ReadUnicodeStr(&s, text), EReadError);
        EXPECT_EQ(text, QStringLiteral("kept"));
        EXPECT_EQ(s.Position(), 0);
    }
}

TEST(StreamStrings, StoredFilesReadBackInOrder)
{
    testsupport::TempDir src;
    testsupport::TempDir out;
    const QByteArray clip("\0\1\2clip bytes", 13);
    WriteFileBytes(src.file("clip.final.MP4"), clip);
    WriteFileBytes(src.file("empty.wav"), QByteArray());

    TMemoryStream s;
    WriteFileToStream(&s, src.file("clip.final.MP4"));
    WriteFileToStream(&s, src.file("missing.png"));
    WriteFileToStream(&s, src.file("empty.wav"));
    WriteFileToStream(&s, src.file("clip.final.MP4"));
    const int64_t end = s.Position();

    s.SetPosition(0);
    TempNames names(out);
    const QString first = ReadFileFromStream(&s, std::ref(names));
    EXPECT_EQ(first, out.file("1.MP4"));
    EXPECT_EQ(ReadFileBytes(first), clip);
    // Files without content come back as their bare stored names.
    EXPECT_EQ(ReadFileFromStream(&s, std::ref(names)), QStringLiteral("missing.png"));
    EXPECT_EQ(ReadFileFromStream(&s, std::ref(names)), QStringLiteral("empty.wav"));
    const QString second = ReadFileFromStream(&s, std::ref(names));
    EXPECT_EQ(second, out.file("2.MP4"));
    EXPECT_EQ(ReadFileBytes(second), clip);
    EXPECT_EQ(s.Position(), end);
}

TEST(StreamStrings, StoredFileIsNeverWrittenThroughANameThatIsTaken)
{
    testsupport::TempDir src;
    testsupport::TempDir out;
    WriteFileBytes(src.file("a.png"), QByteArray("picture"));
    TMemoryStream s;
    WriteFileToStream(&s, src.file("a.png"));
    WriteFileToStream(&s, src.file("a.png"));
    WriteFileToStream(&s, src.file("a.png"));

    // A link at the first name, a file at the second: both left as they are; the records after
    // them still read.
    const QString target = out.file("target.txt");
    WriteFileBytes(target, QByteArray("precious"));
    ASSERT_TRUE(QFile::link(target, out.file("1.png")));
    WriteFileBytes(out.file("2.png"), QByteArray("left here"));
    s.SetPosition(0);
    TempNames names(out);
    EXPECT_EQ(ReadFileFromStream(&s, std::ref(names)), out.file("1.png"));
    EXPECT_EQ(ReadFileFromStream(&s, std::ref(names)), out.file("2.png"));
    EXPECT_EQ(ReadFileBytes(target), QByteArray("precious"));
    EXPECT_EQ(ReadFileBytes(out.file("2.png")), QByteArray("left here"));
    EXPECT_EQ(ReadFileBytes(ReadFileFromStream(&s, std::ref(names))), QByteArray("picture"));
    EXPECT_EQ(s.Position(), s.Size());
}

TEST(StreamStrings, TruncatedStoredFileIsRefused)
{
    testsupport::TempDir src;
    testsupport::TempDir out;
    WriteFileBytes(src.file("a.jpg"), QByteArray(100, 'x'));
    TMemoryStream whole;
    WriteFileToStream(&whole, src.file("a.jpg"));

    // Cut inside the content, inside the size field and inside the name.
    for (int64_t keep : {whole.Size() - 1, int64_t(4 + 10 + 3), int64_t(6)}) {
        TBytesStream cut(QByteArray(whole.Memory(), keep));
        TempNames names(out);
        EXPECT_THROW(ReadFileFromStream(&cut, std::ref(names)), EReadError) << keep;
        EXPECT_TRUE(names.Given.isEmpty()) << keep;
        EXPECT_EQ(cut.Position(), 0) << keep;
    }
}

} // namespace
