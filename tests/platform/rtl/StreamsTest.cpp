/*
 * Drives memory, byte-array and file streams through the same calls: buffered reads and writes,
 * seeks, resizes and whole-stream copies. Reads and writes share one position, so the tests set it
 * before a read and assert where a write or resize leaves it. File tests work inside a temporary
 * directory, and inner scopes destroy a writing stream before its file is read back or reopened.
 * Failures are checked by exception class and, for files, by the file name in the message.
 */
#include "platform/rtl/Streams.h"
#include "common/TestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using testsupport::TempDir;

namespace
{

using testsupport::ReadFileBytes;

} // namespace

TEST(Streams, ReadBufferRaisesOnShortReadAndWriteGrows)
{
    TMemoryStream m;
    m.WriteBuffer("abcdef", 6);
    EXPECT_EQ(m.Size(), 6);
    EXPECT_EQ(m.Position(), 6);
    // Two of the six bytes remain after position 4. Read may return fewer bytes than asked, so 8
    // gives 2, while ReadBuffer is all or nothing and must throw when 3 are wanted.
    m.SetPosition(4);
    char buf[8] = {};
    EXPECT_EQ(m.Read(buf, 8), 2); // plain Read returns what was there
    m.SetPosition(4);
    EXPECT_THROW(m.ReadBuffer(buf, 3), EReadError);
    // The position after the failed read is not asserted, so it is set again before the full read.
    m.SetPosition(0);
    m.ReadBuffer(buf, 6);
    EXPECT_EQ(QByteArray(buf, 6), QByteArray("abcdef"));
}

TEST(Streams, SeekOriginsAndWritePastEndZeroFills)
{
    TMemoryStream m;
    m.WriteBuffer("0123456789", 10);
    EXPECT_EQ(m.Seek(2, soBeginning), 2);
    EXPECT_EQ(m.Seek(3, soCurrent), 5);
    // Offsets from the end are added to the size: 10 - 1 = 9.
    EXPECT_EQ(m.Seek(-1, soFromEnd), 9);
    EXPECT_EQ(m.Seek(-50, soCurrent), 0); // never before the start
    // Position 12 lies two bytes past the data. Writing one byte there makes the size 13, and the
    // gap at offsets 10 and 11 must read as zeros.
    m.Seek(12, soBeginning);
    m.WriteBuffer("X", 1);
    // Fatal on mismatch, because the next line reads 13 bytes straight from Memory() and would run
    // past a smaller buffer.
    ASSERT_EQ(m.Size(), 13);
    EXPECT_EQ(QByteArray(m.Memory(), 13), QByteArray("0123456789\0\0X", 13));
}

TEST(Streams, MemorySetSizeTruncatesGrowsAndClampsPosition)
{
    TMemoryStream m;
    m.WriteBuffer("abcdef", 6);
    // The write left the position at 6, beyond the new end, so truncation has to pull it back to
    // 3.
    m.SetSize(3);
    EXPECT_EQ(m.Size(), 3);
    EXPECT_EQ(m.Position(), 3);
    // Growing again must not bring back the old "de": the two regained bytes are zero, and the
    // position stays at 3 instead of following the end.
    m.SetSize(5);
    EXPECT_EQ(QByteArray(m.Memory(), 5), QByteArray("abc\0\0", 5));
    EXPECT_EQ(m.Position(), 3);
    EXPECT_THROW(m.SetSize(-1), EStreamError);
    m.Clear();
    EXPECT_EQ(m.Size(), 0);
    EXPECT_EQ(m.Position(), 0);
}

TEST(Streams, CopyFromCountAndWholeSource)
{
    TBytesStream src(QByteArray("hello world"));
    // Skips "hello ", leaving exactly the five bytes that the counted copy takes.
    src.SetPosition(6);
    TBytesStream dst;
    EXPECT_EQ(dst.CopyFrom(&src, 5), 5);
    EXPECT_EQ(dst.Bytes(), QByteArray("world"));

    // Count 0: the whole source from its start, wherever its position was.
    src.SetPosition(8);
    TBytesStream all;
    EXPECT_EQ(all.CopyFrom(&src, 0), 11);
    EXPECT_EQ(all.Bytes(), QByteArray("hello world"));

    // A non-zero count starts at the current position, unlike count 0. Only 3 of the 11 bytes are
    // left after position 8, so asking for 5 throws instead of copying less.
    src.SetPosition(8);
    TBytesStream shortCopy;
    EXPECT_THROW(shortCopy.CopyFrom(&src, 5), EReadError);
}

TEST(Streams, FileStreamRoundTripSizeAndTruncate)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("data.bin"));
    {
        TFileStream f(path, fmCreate);
        f.WriteBuffer("0123456789", 10);
        EXPECT_EQ(f.Size(), 10);
        // Truncation moves the position from 10 to 4, and the "Z" written at the new end becomes
        // the fifth byte.
        f.SetSize(4);
        EXPECT_EQ(f.Position(), 4);
        f.Seek(0, soEnd);
        f.WriteBuffer("Z", 1);
    } // closed by its destructor
    EXPECT_EQ(ReadFileBytes(path), QByteArray("0123Z"));

    TFileStream r(path, fmOpenReadWrite | fmShareExclusive);
    // Overwrites offsets 1 and 2 in place, so "0123Z" becomes "0bc3Z" with its length unchanged.
    // Reading all five bytes then leaves nothing for the one-byte read that must throw.
    r.Seek(1, soBeginning);
    r.WriteBuffer("bc", 2);
    r.SetPosition(0);
    char buf[5];
    r.ReadBuffer(buf, 5);
    EXPECT_EQ(QByteArray(buf, 5), QByteArray("0bc3Z"));
    EXPECT_THROW(r.ReadBuffer(buf, 1), EReadError);

    // A file larger than 32-bit positions can address.
    const int64_t big = int64_t(5) * 1024 * 1024 * 1024;
    // 5 GiB is 5368709120, above the 32-bit limit of 4294967296, so a size or position cut to 32
    // bits would show up here. Only the size is set; no data is written.
    r.SetSize(big);
    EXPECT_EQ(r.Size(), big);
    EXPECT_EQ(r.Seek(-1, soEnd), big - 1);
    r.SetSize(5);
}

TEST(Streams, FileStreamOpenErrorsCarryTheMessages)
{
    TempDir dir;
    const QString missing = dir.file(QStringLiteral("missing.bin"));
    // FAIL() returns from the test without throwing, so the handler sees only what the constructor
    // raised. An exception of another type escapes and fails the test as well.
    try {
        TFileStream f(missing, fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError &e) {
        // Only the start is compared; the reason that follows the file name is left open.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(missing)))
            << e.Message().toStdString();
    }
    EXPECT_THROW(TFileStream(dir.path(), fmOpenRead), EFOpenError); // a folder is no file
    const QString badFolder = dir.file(QStringLiteral("no/such/folder/x.bin"));
    try {
        TFileStream f(badFolder, fmCreate);
        FAIL() << "created a file in a missing folder";
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(badFolder)));
    }
}

TEST(Streams, ExclusiveCreateMakesOnlyNewFiles)
{
    TempDir dir;
    const QString fresh = dir.file(QStringLiteral("fresh.bin"));
    {
        TFileStream f(fresh, fmCreate | fmExclusive);
        f.WriteBuffer("new", 3);
    }
    EXPECT_EQ(ReadFileBytes(fresh), QByteArray("new"));

    // A file, a link to a file and a link to nothing at the name: each refused, nothing written
    // anywhere, the existing contents kept.
    const QString target = dir.file(QStringLiteral("target.bin"));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("precious");
    t.close();
    const QString link = dir.file(QStringLiteral("link.bin"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString dangling = dir.file(QStringLiteral("dangling.bin"));
    const QString nowhere = dir.file(QStringLiteral("nowhere.bin"));
    // The link itself exists but its target does not, so following it during creation would make
    // nowhere.bin. The last check of this test looks for that file.
    ASSERT_TRUE(QFile::link(nowhere, dangling));
    // The first name is the file this test has just created, so a second exclusive create of the
    // same name is covered too.
    for (const QString &name : {fresh, target, link, dangling}) {
        try {
            TFileStream f(name, fmCreate | fmExclusive | fmShareExclusive);
            FAIL() << "created over " << name.toStdString();
        } catch (const EFCreateError &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(name)))
                << e.Message().toStdString();
        }
    }
    EXPECT_EQ(ReadFileBytes(fresh), QByteArray("new"));
    EXPECT_EQ(ReadFileBytes(target), QByteArray("precious"));
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST(Streams, ShareModesBetweenFileStreams)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("locked.bin"));
    {
        TFileStream owner(path, fmCreate);
        owner.WriteBuffer("keep", 4);
        // fmCreate holds the file exclusively: neither a reader nor a second creator gets in,
        // and the failed create does not empty it.
        EXPECT_THROW(TFileStream(path, fmOpenRead | fmShareDenyWrite), EFOpenError);
        EXPECT_THROW(TFileStream(path, fmCreate), EFCreateError);
        // A reader that denies nothing gets in while owner is still open. The size of 4 shows that
        // the refused fmCreate above did not truncate the file.
        TFileStream shared(path, fmOpenRead | fmShareDenyNone);
        EXPECT_EQ(shared.Size(), 4);
    }
    // Two readers that only deny writing can coexist. Both stay alive to the end of the test,
    // which is why the exclusive read-write open is refused.
    TFileStream reader1(path, fmOpenRead | fmShareDenyWrite);
    TFileStream reader2(path, fmOpenRead | fmShareDenyWrite);
    EXPECT_THROW(TFileStream(path, fmOpenReadWrite | fmShareExclusive), EFOpenError);
}

TEST(Streams, MemoryStreamFileAndStreamTransfers)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("m.bin"));
    TMemoryStream m;
    m.WriteBuffer("payload", 7);
    m.SetPosition(3);
    m.SaveToFile(path); // whole content regardless of position
    EXPECT_EQ(ReadFileBytes(path), QByteArray("payload"));

    TMemoryStream back;
    back.WriteBuffer("old content that is longer", 26);
    // Loading replaces the content instead of overwriting its start: 26 bytes shrink to 7, and the
    // position returns to 0.
    back.LoadFromFile(path);
    EXPECT_EQ(back.Size(), 7);
    EXPECT_EQ(back.Position(), 0);
    EXPECT_EQ(QByteArray(back.Memory(), 7), QByteArray("payload"));

    TBytesStream copy;
    // The test does not rewind copy between saving and loading, so LoadFromStream must take the
    // whole source and not just what follows its position.
    back.SaveToStream(&copy);
    TMemoryStream again;
    again.LoadFromStream(&copy);
    EXPECT_EQ(QByteArray(again.Memory(), int(again.Size())), QByteArray("payload"));
}

// Needs a system with /dev/full, the Linux device on which writes fail with ENOSPC.
TEST(Streams, AFailedFileWriteNamesTheFileAndTheSystemsReason)
{
    // A full device: the write error says which file and why, as the system words it.
    TFileStream full(QStringLiteral("/dev/full"), fmOpenWrite);
    const QByteArray block(4096, 'x');
    try {
        full.WriteBuffer(block.constData(), block.size());
        // Not fatal, so the memory-stream half below still runs.
        ADD_FAILURE() << "a write to a full device succeeded";
    } catch (const EWriteError &E) {
        EXPECT_TRUE(E.Message().startsWith(QLatin1String("Stream write error"))) << E.what();
        EXPECT_TRUE(E.Message().contains(QLatin1String("\"/dev/full\""))) << E.what();
        // The expected reason comes from strerror because its wording depends on the system and
        // locale.
        EXPECT_TRUE(E.Message().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << E.what();
    }
    // A memory stream has no file to name.
    TMemoryStream m;
    char c = 0;
    try {
        m.ReadBuffer(&c, 1);
        ADD_FAILURE() << "a read past the end succeeded";
    } catch (const EReadError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Stream read error"));
    }
}
